/*
 * Reads the two-record header of a JWK figure: the text record, then nine numbers. DataInit also
 * refills the text-type table from the JWC defaults, converted to tenths.
 */
#include "documents/JwkUnit.h"

#include <cmath>

using namespace jwcrecords;

namespace {

constexpr int kHeaderRecords = 2;
constexpr int kNumberFields = 9;

// Rounds half away from zero: 2.25 mm gives 23.
std::uint16_t Tenths(double Millimetres) { return static_cast<std::uint16_t>(std::lround(Millimetres * 10)); }

}  // namespace

TJwkData::TJwkData() : TJwDosDocument(kJwkSignature, "JWK", kHeaderRecords) { DataInit(); }

void TJwkData::DataInit() {
  Enthd = TEntJwkHeader{};
  ClearRecords();
  EntMjtp.assign(kMojiTypes, TEntJwcMojiType{});
  for (int K = 0; K < kJwcMojiTypeDefaults; ++K) {
    const TJwcMojiTypeDefault& D = JwcMojiTypeDef[K];
    // Default K fills entry K + 1, so entry 0 stays zeroed.
    EntMjtp[K + 1] = {D.penNo, Tenths(D.width), Tenths(D.height), Tenths(D.dist)};
  }
}

void TJwkData::DataFree() {
  DataInit();
  // ClearRecords runs after DataInit, so the table DataInit just filled ends up empty.
  ClearRecords();
}

bool TJwkData::ReadHeader(RecordReader& In) {
  if (!ReadTitle(In) || !ReadNumbers(In, kNumberFields)) return false;
  TEntJwkHeader& H = Enthd;
  FieldCursor F(H.para);
  F(H.lineCount, H.arcCount, H.tenCount, H.mojiCount);
  F(H.org_x, H.org_y, H.dispScale, H.strSpace, H.scale);
  // A missing field reads as 0 and so becomes 1.0.
  if (H.scale <= 1e-14) H.scale = 1.0f;
  H.para.clear();
  return true;
}
