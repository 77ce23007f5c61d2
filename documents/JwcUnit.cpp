/*
 * Reads the four-record header of a JWC drawing into Enthd. ReadHeader takes the text record, sets
 * scaleF from jwID, then reads three numeric records in file order. Each numeric record is split
 * into para and converted field by field by its own member through FieldCursor, and para is
 * cleared before the next one. dataUnit is derived last from the paper size code and drawWidth.
 */
#include "documents/JwcUnit.h"

#include <utility>

using namespace jwcrecords;

namespace {

constexpr int kHeaderRecords = 4;

// Paper length in millimetres for a paper size code; drawWidth itself for an
// unknown code, so that dataUnit becomes 1.0.
double PaperLength(std::int32_t Psize, std::int32_t DrawWidth) {
  // For example, psize 3 with drawWidth 518 gives 420 / 518 ≈ 0.811. Codes 5 to 7 fall to the
  // default and give 1.0.
  switch (Psize) {
    case 0: return 1189;
    case 1: return 841;
    case 2: return 594;
    case 3: return 420;
    case 4: return 297;
    case 8: return 1682;
    case 9: return 2378;
    case 10: return 3364;
    case 11: return 4756;
    case 12: return 10000;
    case 13: return 50000;
    case 14: return 100000;
    default: return DrawWidth;
  }
}

}  // namespace

// Called here, DataInit resolves to this class's override, so a new document already holds the
// defaults.
TJwcData::TJwcData() : TJwDosDocument(kJwcSignature, "JWC", kHeaderRecords) { DataInit(); }

void TJwcData::DataInit() {
  Enthd = TEntJwcHeader{};
  ClearRecords();
  EntVten.clear();
  EntLgrp.clear();
  EntLay.clear();
}

bool TJwcData::ReadHeader(RecordReader& In) {
  if (!ReadTitle(In)) return false;
  // Index 22 is the 23rd character. A jwID that is shorter gives false, overriding the default of
  // true.
  Enthd.scaleF = Enthd.jwID.size() > 22 && Enthd.jwID[22] == u'f';

  // The field counts match the conversions: record 2 takes 5+4+5+4+1+6+5+2 = 32, record 3 takes 28
  // and record 4 takes 22.
  const std::pair<int, void (TJwcData::*)()> NumberRecords[] = {
      {32, &TJwcData::ConvertRecord2}, {28, &TJwcData::ConvertRecord3}, {22, &TJwcData::ConvertRecord4}};
  for (const auto& [Fields, Convert] : NumberRecords) {
    if (!ReadNumbers(In, Fields)) return false;
    (this->*Convert)();
    Enthd.para.clear();
  }
  // drawWidth cannot be 0 here, because ConvertRecord2 replaces 0 with 518.
  Enthd.dataUnit = static_cast<float>(PaperLength(Enthd.psize, Enthd.drawWidth) / Enthd.drawWidth);
  return true;
}

void TJwcData::ConvertRecord2() {
  TEntJwcHeader& H = Enthd;
  FieldCursor F(H.para);
  F(H.lineCount, H.arcCount, H.mojiCount, H.tenCount, H.vtenCount);
  F(H.curFno, H.curMfno, H.curMlcol, H.curMpcol);
  F(H.wLayScale, H.wLayNo, H.psize, H.lcol, H.ltyp);
  F(H.plotOrgX, H.plotOrgY, H.lpitch1, H.lpitch2);
  F(H.drawtime, H.penWidth);
  F(H.gridX, H.gridY, H.gridOrgX, H.gridOrgY, H.gridScale);
  F(H.drawWidth, H.flgPthin);
  // A missing or unconvertible field also reads as 0, and so becomes 518.
  if (H.drawWidth == 0) H.drawWidth = 518;
}

void TJwcData::ConvertRecord3() {
  TEntJwcHeader& H = Enthd;
  FieldCursor F(H.para);
  F(H.mvDist, H.mtDist, H.arLen, H.arAng);
  F(H.locMR, H.flgMconma, H.flgMzeros, H.typLside, H.mvUnit, H.mvKeta);
  F(H.sOfsetXL, H.sOfsetXM, H.sOfsetXR, H.sOfsetYD, H.sOfsetYM, H.sOfsetYT);
  F(H.s1len, H.sOrgXm, H.sOrgYm);
  F(H.dlinDistB, H.dlinDist);
  F(H.svScrnOX, H.svScrnOY, H.svScrnScl);
}

void TJwcData::ConvertRecord4() {
  TEntJwcHeader& H = Enthd;
  FieldCursor F(H.para);
  // Each address is segment * 16 + offset; for example, segment 0x6000 with offset 0x10 gives
  // 0x60010.
  F.Address(H.sBufAdr1);
  F.Address(H.sBufAdr2);
  F(H.subZm0X, H.subZm0Y, H.subZm0S, H.subZm1X, H.subZm1Y, H.subZm1S, H.subZm2X, H.subZm2Y, H.subZm2S);
  F(H.subZm3X, H.subZm3Y, H.subZm3S, H.subZm4X, H.subZm4Y, H.subZm4S);
  F(H.hiIdo, H.hiHi, H.hiTaka);
  F(H.flgHok, H.flg25Dm);
}
