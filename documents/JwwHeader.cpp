// The header section of a JWW file: one list of its fields, in file order,
// that reads the header and writes it. A row present only from some version
// on is gated by the file's version when reading and by the output version
// when writing.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "documents/JwFormat.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

namespace {

// A table as the visitor Io takes it: to be filled when reading, const when
// writing.
template <class Io, class T>
using FieldOf = typename Io::template Rec<T>;

// nMaxDrawWid below -100 selects the 1/100 mm width mode; the back-up value
// is decoded from the ranges Jw_cad uses.
void DeriveLineWidthMode(TEntJwwHeader& H) {
  const std::int32_t W = H.nMaxDrawWid;
  H.bSenHaba100 = W < -100;
  if (W >= -100) H.nMaxDrawWidBak = W;
  else if (W >= -500 && W <= -401) H.nMaxDrawWidBak = W + 400;
  else if (W >= -300 && W <= -201) H.nMaxDrawWidBak = -W - 200;
  else H.nMaxDrawWidBak = -100;
}

std::int32_t ClampColor(std::int32_t C) { return C < 0 || C > 0xFFFFFF ? 0 : C; }
template <class T>
T Clamp(T V, T Lo, T Hi) {
  return V < Lo ? Lo : V > Hi ? Hi : V;
}

// An SXF table name as a save writes it: cleaned, and one that is blank
// after cleaning, or that of a line type written as the default, replaced by
// prefix and number. Scratch holds it unless it is Name itself: a header has
// some 300 of these names, so they are made without a string of their own.
std::u16string_view SxfNameWritten(const ArchiveOut& Out, std::u16string_view Name, std::u16string_view Prefix, int K,
                                   bool Default, std::u16string& Scratch) {
  // Cleaning leaves a blank name blank, so most names (blank ones) are never cleaned.
  if (!Default && !IsBlankText(Name)) {
    if (Out.WritesAsItIs(Name)) return Name;
    Scratch = Out.CleanText(Name);
    if (!IsBlankText(Scratch)) return Scratch;
  }
  Scratch.assign(Prefix);
  Scratch += IntToText(K);
  return Scratch;
}

// From version 6.00 the print resolution shares the field with the flag
// digit, 0 standing for the default. A negative digit (only a corrupt field
// gives one) would read back as a different digit after the resolution is
// added, so it is written as 0: a save followed by a reload and another save
// then writes the same value.
std::int32_t PackedPrintField(const TEntJwwHeader& H, std::int32_t Ver) {
  if (Ver < kVerPrintDpi) return H.nPrtDispOnlyNonDraw;
  const std::int64_t Dpi = H.nPrtDpi > 0 ? std::int64_t{H.nPrtDpi} : 1;
  return static_cast<std::int32_t>(10 * Dpi + std::max(H.nPrtDispOnlyNonDraw, 0));
}

// User-defined SXF line types need 2, 4, 6 or 8 segments; others are written
// as a default dash pattern.
bool ValidSegments(std::int32_t S) { return S == 2 || S == 4 || S == 6 || S == 8; }

// Reads the header: every field raw, in file order; short reads leave
// fields as they were. The repairs of a read happen here.
class HeaderIn {
 public:
  template <class T>
  using Rec = T;

  HeaderIn(ArchiveIn& In, std::int32_t Ver) : In_(In), R_(In.reader()), Ver_(Ver) {}
  std::int32_t Ver() const { return Ver_; }

  template <class... T>
  void operator()(T&... V) {
    (R_.Get(V), ...);
  }
  template <class T, std::size_t N>
  void Each(std::array<T, N>& A) {
    for (T& V : A) R_.Get(V);
  }
  // A field that a save writes otherwise (clamped, fixed or replaced) reads
  // as it stands.
  template <class T, class W>
  void WrittenAs(T& V, const W&) {
    R_.Get(V);
  }
  template <class T, std::size_t N, class W>
  void EachWrittenAs(std::array<T, N>& A, const W&) {
    Each(A);
  }
  template <std::size_t N>
  void Reserved(std::optional<std::array<std::uint8_t, N>>& Block, std::uint8_t) {
    if (std::array<std::uint8_t, N> A{}; R_.Read(A.data(), N) == N) Block = A;
  }
  void Memo(std::u16string& S) { S = In_.ReadStr(); }
  void Name(std::u16string& S) { S = In_.ReadStrClean(); }
  void SxfName(std::u16string& S, std::u16string_view, int, bool) { S = In_.ReadStrClean(); }
  void MaxDrawWid(TEntJwwHeader& H) {
    R_.Get(H.nMaxDrawWid);
    DeriveLineWidthMode(H);
  }
  void PrintPacking(TEntJwwHeader& H) {
    std::int32_t Packed = 0;
    R_.Get(Packed);
    H.nPrtDpi = Packed / 10;
    H.nPrtDispOnlyNonDraw = Packed % 10;
  }
  void TextSize(double& X, double& Y, double& Spacing) {
    R_.Get(X);
    R_.Get(Y);
    R_.Get(Spacing);
    RepairTextSize(X, Y, Spacing);
  }
  // The last field: a header without it has ended early.
  void Last(double& V) {
    if (R_.Get(V) == 0) ThrowFault(TJwFault::HeaderEndsEarly, R_.Position());
  }

 private:
  ArchiveIn& In_;
  ByteReader& R_;
  std::int32_t Ver_;
};

// Writes the header for an output version: values are clamped, fixed and
// replaced in the bytes only.
class HeaderOut {
 public:
  template <class T>
  using Rec = const T;

  HeaderOut(ArchiveOut& Out, std::int32_t Ver) : Out_(Out), Ver_(Ver) {}
  std::int32_t Ver() const { return Ver_; }

  template <class... T>
  void operator()(const T&... V) {
    (Out_.Put(V), ...);
  }
  template <class T, std::size_t N>
  void Each(const std::array<T, N>& A) {
    for (const T& V : A) Out_.Put(V);
  }
  template <class T>
  void WrittenAs(const T&, const T& Written) {
    Out_.Put(Written);
  }
  template <class T, std::size_t N>
  void EachWrittenAs(const std::array<T, N>&, const std::array<T, N>& Written) {
    Each(Written);
  }
  template <std::size_t N>
  void Reserved(const std::optional<std::array<std::uint8_t, N>>& Block, std::uint8_t Fill) {
    if (Block) Out_.writer().Write(Block->data(), N);
    else Out_.writer().Fill(Fill, N);
  }
  void Memo(const std::u16string& S) { Out_.WriteStr(S); }
  void Name(const std::u16string& S) { Out_.WriteCleanText(S); }
  // An SXF table name; one that is blank after cleaning, and every name of
  // a line type written as the default, becomes prefix and number.
  void SxfName(const std::u16string& S, std::u16string_view Prefix, int K, bool Default) {
    Out_.WriteStr(SxfNameWritten(Out_, S, Prefix, K, Default, Scratch_));
  }
  void MaxDrawWid(const TEntJwwHeader& H) {
    Out_.Put(Ver_ <= kLastVerMaxDrawWidFloor && H.nMaxDrawWid < -101 ? std::int32_t{-101} : H.nMaxDrawWid);
  }
  void PrintPacking(const TEntJwwHeader& H) { Out_.Put(PackedPrintField(H, Ver_)); }
  void TextSize(double X, double Y, double Spacing) {
    Out_.Put(ClampTextSize(X));
    Out_.Put(ClampTextSize(Y));
    Out_.Put(Spacing);
  }
  void Last(double V) { Out_.Put(V); }

 private:
  ArchiveOut& Out_;
  std::int32_t Ver_;
  std::u16string Scratch_;
};

// The layer groups, each with its 16 layers.
template <class Io, class Doc>
void LayerFields(Io& F, Doc& D) {
  for (std::size_t G = 0; G < kLayerGroups; ++G) {
    FieldOf<Io, TEntJwwLayerGroup>& Grp = D.EntLgrp[G];
    F(Grp.anGLay, Grp.anWriteLay, Grp.adScale, Grp.anGLayProtect);
    for (std::size_t L = 0; L < kLayersPerGroup; ++L) {
      FieldOf<Io, TEntJwwLayer>& Lay = D.EntLay[G * kLayersPerGroup + L];
      F(Lay.aanLay, Lay.aanLayProtect);
    }
  }
}

// The pen colours and widths for the screen, then for the printer; the
// printer colour of pen 0 is always written white.
template <class Io, class Doc>
void PenFields(Io& F, Doc& D) {
  for (auto& C : D.EntCol) {
    F.WrittenAs(C.aPenColor, ClampColor(C.aPenColor));
    F.WrittenAs(C.anPenWidth, Clamp(C.anPenWidth, 1, 16));
  }
  for (std::size_t K = 0; K < D.EntCol.size(); ++K) {
    auto& C = D.EntCol[K];
    F.WrittenAs(C.aPrtPenColor, K == 0 ? std::int32_t{0xFFFFFF} : ClampColor(C.aPrtPenColor));
    F.WrittenAs(C.anPrtPenWidth, Clamp(C.anPrtPenWidth, 1, 500));
    F.WrittenAs(C.adPrtTenHankei, Clamp(C.adPrtTenHankei, 0.1, 10.0));
  }
}

template <class Io, class Doc>
void LineTypeFields(Io& F, Doc& D) {
  for (auto& T : D.EntLtp1) F(T.alLType, T.anTokushuSenUintDot, T.anTokushuSenPich, T.anPrtTokushuSenPich);
  for (auto& T : D.EntLtp2)
    F(T.alLType, T.anRandSenWide, T.anTokushuSenPich, T.anPrtRandSenWide, T.anPrtTokushuSenPich);
  for (auto& T : D.EntLtp3) F(T.alLType, T.anTokushuSenUintDot, T.anTokushuSenPich, T.anPrtTokushuSenPich);
}

// A user-defined SXF line type needs 2, 4, 6 or 8 segments; a save writes
// one without as a default dash pattern. (Reading, the segments are not
// known yet when the pattern comes: the flag only matters to a writer.)
template <class T>
bool WrittenAsDefault(const T& L, std::size_t K) {
  return K >= kSxfStandardEntries && !ValidSegments(L.anUDLTypeSegment);
}

// From 4.20: the SXF colours (screen, then name and printer) and line types
// (pattern, then name, segments and pitches).
template <class Io, class Doc>
void SxfFields(Io& F, Doc& D) {
  for (auto& C : D.EntColS) F(C.aPenColor, C.anPenWidth);
  for (std::size_t K = 0; K < D.EntColS.size(); ++K) {
    auto& C = D.EntColS[K];
    F.SxfName(C.astrUDColorName, u"Color_", static_cast<int>(K), false);
    F.WrittenAs(C.aPrtPenColor, K < kSxfStandardEntries ? C.aPrtPenColor : C.aPenColor);
    F(C.anPrtPenWidth, C.adPrtTenHankei);
  }
  for (std::size_t K = 0; K < D.EntLtpS.size(); ++K) {
    auto& T = D.EntLtpS[K];
    const bool Default = WrittenAsDefault(T, K);
    F.WrittenAs(T.alLType, Default ? static_cast<std::int32_t>(0xC3C3C3C3u) : T.alLType == 0 ? -1 : T.alLType);
    F.WrittenAs(T.anTokushuSenUintDot, Default ? 8 : T.anTokushuSenUintDot);
    F.WrittenAs(T.anTokushuSenPich, Default ? 1 : T.anTokushuSenPich);
    F.WrittenAs(T.anPrtTokushuSenPich, Default ? 8 : T.anPrtTokushuSenPich);
  }
  for (std::size_t K = 0; K < D.EntLtpS.size(); ++K) {
    auto& T = D.EntLtpS[K];
    const bool Default = WrittenAsDefault(T, K);
    F.SxfName(T.astrUDLTypeName, u"LType_", static_cast<int>(K), Default);
    F.WrittenAs(T.anUDLTypeSegment, Default ? 2 : T.anUDLTypeSegment);
    F.EachWrittenAs(T.aadUDLTypePitch, Default ? std::array<double, 10>{1.0, 1.0} : T.aadUDLTypePitch);
  }
}

// The header after the signature and the version, in file order.
template <class Io, class Doc>
void HeaderFields(Io& F, Doc& D) {
  FieldOf<Io, TEntJwwHeader>& H = D.Enthd;
  const std::int32_t V = F.Ver();
  F.Memo(H.strMemo);
  F(H.nZumen, H.nWriteGLay);
  LayerFields(F, D);
  F.Reserved(H.reserved56, 0x20);
  F(H.lnSunpou1, H.lnSunpou2, H.lnSunpou3, H.lnSunpou4, H.lnSunpou5);
  F.Reserved(H.reserved4, 0);
  F.MaxDrawWid(H);
  F(H.DPPrtGenten_x, H.DPPrtGenten_y, H.dPrtBairitsu);
  F(H.nPrtSet, H.nMemoriMode);
  F(H.dMemoriHyoujiMin, H.dMemoriX, H.dMemoriY, H.DpMemoriKjTen_x, H.DpMemoriKjTen_y);
  for (auto& Lay : D.EntLay) F.Name(Lay.aStrLayName);
  for (auto& Grp : D.EntLgrp) F.Name(Grp.aStrGLayName);
  F(H.dKageLevel, H.dKageIdo);
  F(H.nKage9_15JiFlg);
  F(H.dKabeKageLevel);
  if (V >= kVerTenkuuZu) F(H.dTenkuuZuLevel, H.dTenkuuZuEnkoR);
  F(H.nMMTani3D);
  F(H.dBairitsu, H.DPGenten_x, H.DPGenten_y, H.dHanniBairitsu, H.DPHanniGenten_x, H.DPHanniGenten_y);
  if (V >= kVerZoomJumps) {
    for (std::size_t I = 0; I < kZoomJumps; ++I)
      F(H.dZoomJumpBairitsu[I], H.DPZoomJumpGenten_x[I], H.DPZoomJumpGenten_y[I], H.nZoomJumpGLay[I]);
    F(H.dDm11, H.dDm12, H.dDm13, H.lnDm1, H.dDm21, H.dDm22, H.dMojiBG, H.nMojiBG);
  } else {
    for (std::size_t I = 0; I < kOldZoomJumps; ++I)
      F(H.dZoomJumpBairitsu[I], H.DPZoomJumpGenten_x[I], H.DPZoomJumpGenten_y[I]);
  }
  F.Each(H.adFukusenSuuchi);
  F(H.dRyougawaFukusenTomeDe);
  PenFields(F, D);
  LineTypeFields(F, D);
  F(H.nDrawGamenTen, H.nDrawPrtTen, H.nBitMapFirstDraw, H.nGyakuDraw, H.nGyakuSearch, H.nColorPrint, H.nLayJunPrint,
    H.nColJunPrint, H.nPrtRenzoku, H.nPrtKyoutsuuGray);
  F.PrintPacking(H);
  if (V >= kVerDrawTime) {
    F(H.lnDrawTime, H.nEyeInit, H.dEye_H_Ichi_1, H.dEye_H_Ichi_2, H.dEye_H_Ichi_3);
    F(H.dEye_Z_Ichi_1, H.dEye_Y_Ichi_1, H.dEye_Z_Ichi_2, H.dEye_Y_Ichi_2, H.dEye_V_Ichi_3);
  }
  if (V >= kVerDimensionSizes) F(H.dSenNagasaSnpou, H.dBoxSunpouX, H.dBoxSunpouY, H.dEnHankeiSnpou);
  if (V >= kVerSolidColor) F(H.nSolidNinniColor, H.SolidColor);
  if (V >= kVerSxf) SxfFields(F, D);
  for (auto& M : D.EntMoj) {
    F.TextSize(M.adMojiX, M.adMojiY, M.adMojiD);
    F(M.anMojiCol);
  }
  F.TextSize(H.dMojiSizeX, H.dMojiSizeY, H.dMojiKankaku);
  F(H.nMojiColor, H.nMojiShu);
  F(H.dMojiSeiriGyouKan, H.dMojiSeiriSuu);
  F(H.nMojiKijunZureOn);
  F(H.adMojiKijunZureX0, H.adMojiKijunZureX1, H.adMojiKijunZureX2, H.adMojiKijunZureY0, H.adMojiKijunZureY1);
  F.Last(H.adMojiKijunZureY2);
}

}  // namespace

void TJwwData::SizeHeaderTables() {
  EntLgrp.assign(kLayerGroups, {});
  EntLay.assign(kLayers, {});
  EntCol.assign(kPenColors, {});
  EntLtp1.assign(kLineTypes, {});
  EntLtp2.assign(kRandomLines, {});
  EntLtp3.assign(kDoubleLineTypes, {});
  EntColS.assign(kSxfColors, {});
  EntLtpS.assign(kSxfLineTypes, {});
  EntMoj.assign(kTextTypes, {});
}

bool TJwwData::HeaderTablesSized() const {
  return EntLgrp.size() == kLayerGroups && EntLay.size() == kLayers && EntCol.size() == kPenColors &&
         EntLtp1.size() == kLineTypes && EntLtp2.size() == kRandomLines && EntLtp3.size() == kDoubleLineTypes &&
         EntColS.size() == kSxfColors && EntLtpS.size() == kSxfLineTypes && EntMoj.size() == kTextTypes;
}

TJwError TJwwData::ReadStart(ByteReader& R, std::u16string& Id, std::int32_t& Ver) const {
  std::uint8_t Sig[kJwwSignature.Size()] = {};
  const bool Whole = R.Read(Sig, sizeof Sig) == sizeof Sig;
  Id = AnsiBytesToText(Sig);
  if (!Whole || Id != kJwwSignature.Text()) return {TJwFault::NotOfFormat, 0, 0, "JWW"};
  if (R.Get(Ver) != sizeof Ver) return {TJwFault::HeaderEndsEarly, R.Position()};
  if (!kJwwVersions.Holds(Ver)) return {TJwFault::VersionNotSupported, 0, Ver};
  return {};
}

bool TJwwData::ReadHeader(ArchiveIn& In) {
  ByteReader& R = In.reader();
  try {
    SizeHeaderTables();
    if (TJwError E = ReadStart(R, Enthd.jwID, Enthd.jwVer)) throw ArchiveError{std::move(E)};
    HeaderIn F(In, Enthd.jwVer);
    HeaderFields(F, *this);
    return true;
  } catch (const ArchiveError& E) {
    return Fail(ReasonOf(E.Error, R));
  } catch (const std::bad_alloc&) {
    return Fail({TJwFault::OutOfMemory, R.Position()});
  }
}

void TJwwData::EachSxfNameAsWritten(bool Utf16, const TSxfNameVisitor& Each) const {
  MemorySink Nowhere;
  ByteWriter W(Nowhere);
  const ArchiveOut Out(W, Utf16);
  std::u16string Scratch;
  for (std::size_t K = 0; K < EntColS.size(); ++K)
    Each(K, SxfNameWritten(Out, EntColS[K].astrUDColorName, u"Color_", static_cast<int>(K), false, Scratch));
  for (std::size_t K = 0; K < EntLtpS.size(); ++K) {
    const TEntJwwLineTypeExNo& T = EntLtpS[K];
    Each(EntColS.size() + K,
         SxfNameWritten(Out, T.astrUDLTypeName, u"LType_", static_cast<int>(K), WrittenAsDefault(T, K), Scratch));
  }
}

void TJwwData::WriteHeader(ArchiveOut& Out, std::int32_t Ver) const {
  Out.writer().Write(kJwwSignature.Bytes().data(), kJwwSignature.Size());
  Out.Put(Ver);
  HeaderOut F(Out, Ver);
  HeaderFields(F, *this);
}
