#include "conversion/Conversion.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "conversion/PenMaps.h"
#include "conversion/ReadBack.h"
#include "documents/ByteStream.h"
#include "documents/FileInfo.h"
#include "documents/JwFormat.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

namespace {

bool IsStandardColor(std::int32_t C) { return C >= 1 && C <= 9; }

// The three steps that change one attribute. Every value stored comes from a
// pen map and so lies within the field's range.
void WidthAndColorStep(const TPenTables& M, TEntJwwAttr& A) {
  A.nPenWidth = static_cast<std::uint16_t>(M.Width(A.nPenColor, A.nPenWidth));
  A.nPenColor = static_cast<std::uint16_t>(M.Color(A.nPenColor));
}

void LtypeStep(const TPenTables& M, TEntJwwAttr& A) { A.nPenStyle = static_cast<std::uint8_t>(M.Ltype(A.nPenStyle)); }

void ColorStep(const TPenTables& M, TEntJwwAttr& A) { A.nPenColor = static_cast<std::uint16_t>(M.Color(A.nPenColor)); }

// Which records of one entity list the individual conversion changes: the
// drawing's own list, or the members of a block definition.
struct TIndividualParts {
  bool LineColorWidth = false;  // lines and arcs
  bool LineLtype = false;
  bool TenMojiColor = false;     // points and texts
  bool SunpoColorWidth = false;  // dimensions
  bool SunpoLtype = false;
  bool SolidColor = false;
  bool Any() const {
    return LineColorWidth || LineLtype || TenMojiColor || SunpoColorWidth || SunpoLtype || SolidColor;
  }
};

TIndividualParts DrawingParts(const TConvSettings& S) {
  return {true, true, true, S.IsOn(OptSunpoColorWidth), S.IsOn(OptSunpoLtype), S.IsOn(OptSolidColor)};
}

// Block members change only with the block switches, and their dimensions
// and solids only when the matching drawing switch is on as well.
TIndividualParts BlockParts(const TConvSettings& S) {
  const bool ColorWidth = S.IsOn(OptBlockColorWidth);
  const bool Ltype = S.IsOn(OptBlockLtype);
  return {ColorWidth,
          Ltype,
          ColorWidth,
          S.IsOn(OptSunpoColorWidth) && ColorWidth,
          S.IsOn(OptSunpoLtype) && Ltype,
          S.IsOn(OptSolidColor) && ColorWidth};
}

template <class Record>
void LineLikeSteps(const TPenTables& M, Record& R, bool ColorWidth, bool Ltype) {
  if (ColorWidth) WidthAndColorStep(M, R.att);
  if (Ltype) LtypeStep(M, R.att);
}

// A dimension's own attribute stays; its parts change. The SXF parts exist
// in files of version 4.20 on (older ones are filled from the attribute by
// the load and written only from 4.20 on).
void SunpoSteps(const TPenTables& M, TEntJwwSunpo& D, const TIndividualParts& P, bool SxfParts) {
  if (P.SunpoColorWidth) {
    WidthAndColorStep(M, D.Sen.att);
    ColorStep(M, D.Moji.att);
    if (SxfParts) {
      for (TEntJwwLine* L : {&D.Ho1, &D.Ho2}) WidthAndColorStep(M, L->att);
      for (TEntJwwTen* T : {&D.Te1, &D.Te2, &D.Kt1, &D.Kt2}) ColorStep(M, T->att);
    }
  }
  if (P.SunpoLtype) {
    LtypeStep(M, D.Sen.att);
    if (SxfParts)
      for (TEntJwwLine* L : {&D.Ho1, &D.Ho2}) LtypeStep(M, L->att);
  }
}

// The individual conversion's maps and the layers they apply to. A
// dimension's parts go by the dimension's own layer.
struct TIndividualMaps {
  const TPenTables& Pens;
  const TLayerFilter& Layers;
};

void IndividualSteps(const TIndividualMaps& Maps, const EntityLists& L, const TIndividualParts& P, bool SxfParts) {
  const TPenTables& M = Maps.Pens;
  const TLayerFilter& On = Maps.Layers;
  for (TEntJwwLine& X : L.line)
    if (On.Takes(X.att)) LineLikeSteps(M, X, P.LineColorWidth, P.LineLtype);
  for (TEntJwwEnko& X : L.enko)
    if (On.Takes(X.att)) LineLikeSteps(M, X, P.LineColorWidth, P.LineLtype);
  if (P.TenMojiColor) {
    for (TEntJwwTen& X : L.ten)
      if (On.Takes(X.att)) ColorStep(M, X.att);
    for (TEntJwwMoji& X : L.moji)
      if (On.Takes(X.att)) ColorStep(M, X.att);
  }
  if (P.SunpoColorWidth || P.SunpoLtype)
    for (TEntJwwSunpo& X : L.sunpo)
      if (On.Takes(X.att)) SunpoSteps(M, X, P, SxfParts);
  // A solid of its own colour carries a colour value instead of a pen:
  // there is no pen to change, and any other colour number would lose the
  // value.
  if (P.SolidColor)
    for (TEntJwwSolid& X : L.solid)
      if (X.att.nPenColor != kSolidOwnColor && On.Takes(X.att)) ColorStep(M, X.att);
}

// The layer names name picks match; a figure has none.
const std::vector<TEntJwwLayer>& LayerNamesOf(const TJwwData& JWW) { return JWW.EntLay; }
const std::vector<TEntJwwLayer>& LayerNamesOf(const TJwsData&) {
  static const std::vector<TEntJwwLayer> kNone;
  return kNone;
}

void IndividualBody(TJwBody& Doc, const TConvSettings& S, std::int32_t Ver, const std::vector<TEntJwwLayer>& Names) {
  const bool SxfParts = Ver >= kVerSxf;
  const TPenTables M(S);
  const TLayerFilter Layers(S.IndividualLayers, Names);
  const TIndividualMaps Maps{M, Layers};
  IndividualSteps(Maps, Doc.Entities(), DrawingParts(S), SxfParts);
  const TIndividualParts Block = BlockParts(S);
  if (!Block.Any()) return;
  for (TEntJwwBlockDef& D : Doc.EntBlockDef) IndividualSteps(Maps, Members(D), Block, SxfParts);
}

// The rows' layers in one drawing: which rows may change a record.
class TRowLayers {
 public:
  TRowLayers(const TConvSettings& S, const std::vector<TEntJwwLayer>& Names) {
    for (int N = 1; N <= kCombRowCount; ++N) {
      Filters_.emplace_back(S.CombRows[N].Layers, Names);
      Limited_ = Limited_ || !Filters_.back().All();
    }
  }
  std::uint32_t RowsOn(const TEntJwwAttr& A) const {
    if (!Limited_) return kEveryRow;
    std::uint32_t On = 0;
    for (std::size_t I = 0; I < Filters_.size(); ++I)
      if (Filters_[I].Takes(A)) On |= 1u << (I + 1);
    return On;
  }

 private:
  std::vector<TLayerFilter> Filters_;
  bool Limited_ = false;
};

void CombinationStep(const TConvSettings& S, const TRowLayers& Rows, TEntJwwAttr& A, bool ColorWidth, bool Ltype) {
  const TPen P = MapCombination(S, A.nPenColor, A.nPenStyle, A.nPenWidth, Rows.RowsOn(A));
  if (ColorWidth) {
    A.nPenColor = static_cast<std::uint16_t>(P.Color);
    A.nPenWidth = static_cast<std::uint16_t>(P.Width);
  }
  if (Ltype) A.nPenStyle = static_cast<std::uint8_t>(P.Ltype);
}

template <class Lines, class Arcs>
void CombinationLines(const TConvSettings& S, const TRowLayers& Rows, Lines& L, Arcs& E, bool ColorWidth, bool Ltype) {
  for (TEntJwwLine& X : L) CombinationStep(S, Rows, X.att, ColorWidth, Ltype);
  for (TEntJwwEnko& X : E) CombinationStep(S, Rows, X.att, ColorWidth, Ltype);
}

// The owner's clear-down of each document kind.
void ClearDocument(TJwwData& JWW) { JwwDataFree(JWW); }
void ClearDocument(TJwsData& JWS) { JWS.DataFree(); }
// Before the load of the saved file: the memory of the lists is kept for it.
void EmptyForReadBack(TJwwData& JWW) { JwwDataEmpty(JWW); }
void EmptyForReadBack(TJwsData& JWS) { JWS.DataInit(); }

// Clears the document however the conversion ends, so that nothing of one
// file (extracted images included) survives into the next.
template <class Doc>
class TClearOnExit {
 public:
  explicit TClearOnExit(Doc& D) : Doc_(D) {}
  ~TClearOnExit() { ClearDocument(Doc_); }
  TClearOnExit(const TClearOnExit&) = delete;
  TClearOnExit& operator=(const TClearOnExit&) = delete;

 private:
  Doc& Doc_;
};

}  // namespace

std::int32_t RaisedVersion(std::int32_t Ver, std::int32_t VerRaise) {
  if (VerRaise == 1 && Ver < kVerPenWidth) return kVerPenWidth;
  if (VerRaise == 2 && Ver < kVerSxf) return kVerSxf;
  return Ver;
}

std::int32_t MapMojiTypeColor(const TConvSettings& S, std::int32_t Color) {
  const std::int32_t M = MapColor(S, Color);
  return IsStandardColor(M) ? M : Color;
}

std::int32_t SunpouColorDigit(std::int64_t Value, std::int32_t Place) {
  return static_cast<std::int32_t>((Value / Place) % 10);
}

void ChooseOutputForm(TJwBody& Doc) { Doc.SetFileOutOption(Doc.MojiEncode ? kOutUtf16 : 0); }

namespace {

template <class Doc>
bool SaveDocumentInChosenForm(Doc& D, ByteSink& Sink) {
  ChooseOutputForm(D);
  ByteWriter W(Sink);
  return D.SaveTo(W, D.Enthd.jwVer) && W.Flush();
}

}  // namespace

bool SaveInChosenForm(TJwwData& JWW, ByteSink& Sink) { return SaveDocumentInChosenForm(JWW, Sink); }
bool SaveInChosenForm(TJwsData& JWS, ByteSink& Sink) { return SaveDocumentInChosenForm(JWS, Sink); }

namespace {

template <class Doc>
bool ResaveDocumentRecordByRecord(Doc& D, std::u16string_view In, std::u16string_view Out) {
  std::optional<ByteReader> R = ByteReader::OpenFile(In);
  if (!R) return false;
  return WriteFileReplacing(
      Out,
      [&](ByteSink& Sink) {
        ByteWriter W(Sink);
        return D.ResaveAsLoaded(*R, W, std::nullopt, ChooseOutputForm);
      },
      OnFailure::KeepDestination);
}

}  // namespace

bool ResaveRecordByRecord(std::u16string_view In, std::u16string_view Out) {
  try {
    switch (FileKindOf(In)) {
      case JwFileKind::Jww: {
        TJwwData JWW;
        JWW.BindImageExr = true;  // a drawing with images is saved whole
        return ResaveDocumentRecordByRecord(JWW, In, Out);
      }
      case JwFileKind::Jws: {
        TJwsData JWS;
        return ResaveDocumentRecordByRecord(JWS, In, Out);
      }
      default: return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::int32_t MapSunpouColorDigits(const TConvSettings& S, std::int32_t Value) {
  // 64-bit so that replacing digits near the top of the range cannot
  // overflow; a result that no longer fits leaves the value as it was.
  std::int64_t V = Value;
  for (const std::int32_t P : {1, 10, 100}) {
    const std::int32_t D = SunpouColorDigit(V, P);
    const std::int32_t M = MapColor(S, D);
    if (IsStandardColor(M)) V += static_cast<std::int64_t>(M - D) * P;
  }
  if (V < std::numeric_limits<std::int32_t>::min() || V > std::numeric_limits<std::int32_t>::max()) return Value;
  return static_cast<std::int32_t>(V);
}

void ApplyIndividual(TJwwData& JWW, const TConvSettings& S) {
  IndividualBody(JWW, S, JWW.Enthd.jwVer, LayerNamesOf(JWW));
  if (S.IsOn(OptMojiTypeColor))
    for (TEntJwwMojiType& T : JWW.EntMoj) T.anMojiCol = MapMojiTypeColor(S, T.anMojiCol);
  if (S.IsOn(OptSunpoSetColor)) JWW.Enthd.lnSunpou1 = MapSunpouColorDigits(S, JWW.Enthd.lnSunpou1);
}

void ApplyIndividual(TJwsData& JWS, const TConvSettings& S) {
  IndividualBody(JWS, S, JWS.Enthd.jwVer, LayerNamesOf(JWS));
}

namespace {

void CombinationBody(TJwBody& Doc, const TConvSettings& S, const std::vector<TEntJwwLayer>& Names) {
  const TRowLayers Rows(S, Names);
  CombinationLines(S, Rows, Doc.EntLine, Doc.EntEnko, true, true);
  const bool ColorWidth = S.IsOn(OptBlockColorWidth);
  const bool Ltype = S.IsOn(OptBlockLtype);
  if (!ColorWidth && !Ltype) return;
  for (TEntJwwBlockDef& D : Doc.EntBlockDef) CombinationLines(S, Rows, D.mLine, D.mEnko, ColorWidth, Ltype);
}

}  // namespace

void ApplyCombination(TJwwData& JWW, const TConvSettings& S) { CombinationBody(JWW, S, LayerNamesOf(JWW)); }
void ApplyCombination(TJwsData& JWS, const TConvSettings& S) { CombinationBody(JWS, S, LayerNamesOf(JWS)); }

namespace {

// A figure has no pen table.
void ApplyTable(TJwwData& JWW, const TConvSettings& S) { ApplyPenTable(JWW, S.PenTable); }
void ApplyTable(TJwsData&, const TConvSettings&) {}

// The version raised, then the pen changes of the mode and the pen table,
// on settings whose combination sources are derived.
template <class Doc>
void RaiseAndApply(Doc& D, const TConvSettings& S, bool Combination) {
  D.Enthd.jwVer = RaisedVersion(D.Enthd.jwVer, S.VerRaise);
  if (Combination) ApplyCombination(D, S);
  else ApplyIndividual(D, S);
  ApplyTable(D, S);
}

template <class Doc>
bool ConvertDocumentInMemory(Doc& D, TConvSettings& S) {
  if (S.RefusesConversion()) return false;
  S.DeriveCombSources();
  RaiseAndApply(D, S, S.IsCombinationMode());
  return true;
}

// Where a conversion saves, and checks the save: a file, written whole or
// not at all, or bytes in memory. Each checks a save by loading it again
// into the same document, so that a large drawing is held in memory only
// once.
class TFileTarget {
 public:
  explicit TFileTarget(std::u16string_view Path) : Path_(Path) {}
  // The saved file is read back before it takes the destination's name,
  // while it is flushed to the disk; a failed save or check leaves no file.
  template <class Doc>
  TProblem SaveChecked(Doc& D, TSaveCheck Check) {
    ChooseOutputForm(D);
    if (Check == TSaveCheck::None) {
      if (D.FileOut(Path_, D.Enthd.jwVer)) return {};
      return {TFileProblem::NotSaved, D.LastError()};
    }
    TJwError Found;
    const bool Saved = D.FileOut(Path_, D.Enthd.jwVer, [&](std::uint64_t Written, const TOpenWritten& Open) {
      const std::int32_t Form = D.FileOutOpt;
      EmptyForReadBack(D);
      Found = ::ReadBack(D, Open, Written, Form);
      return !Found;
    });
    if (Found) return {TFileProblem::ReadBackFailed, std::move(Found)};
    if (!Saved) return {TFileProblem::NotSaved, D.LastError()};
    return {};
  }
  template <class Doc>
  std::uint64_t Size(const Doc& D) const {
    return D.SavedBytes();
  }

 private:
  std::u16string_view Path_;
};

// Room for a save of D in one piece: the bytes it was loaded from and a
// little more for what a conversion adds (pen widths when it raises the
// version), so that the bytes are neither copied nor held twice as they grow.
// A file far larger than any drawing (mostly bytes the load never needed)
// gets no more than kMostRoom; without that much memory the bytes grow as
// they come.
template <class Doc>
MemorySink SinkWithRoomFor(const Doc& D) {
  constexpr std::uint64_t kMostRoom = std::uint64_t{512} << 20;
  MemorySink Sink;
  try {
    Sink.bytes.reserve(static_cast<std::size_t>(std::min(D.LoadedBytes() + D.LoadedBytes() / 16 + 4096, kMostRoom)));
  } catch (const std::bad_alloc&) {
  }
  return Sink;
}

class TMemoryTarget {
 public:
  explicit TMemoryTarget(std::vector<std::uint8_t>& Bytes) : Bytes_(Bytes) {}
  template <class Doc>
  TProblem SaveChecked(Doc& D, TSaveCheck Check) {
    MemorySink Sink = SinkWithRoomFor(D);
    const bool Saved = SaveInChosenForm(D, Sink);
    Bytes_ = std::move(Sink.bytes);
    if (!Saved) {
      Bytes_.clear();
      return {TFileProblem::NotSaved, D.LastError()};
    }
    if (Check == TSaveCheck::None) return {};
    const std::int32_t Form = D.FileOutOpt;
    EmptyForReadBack(D);
    if (TJwError E = ::ReadBack(D, Bytes_, Form)) {
      Bytes_.clear();
      return {TFileProblem::ReadBackFailed, std::move(E)};
    }
    return {};
  }
  template <class Doc>
  std::uint64_t Size(const Doc&) const {
    return Bytes_.size();
  }

 private:
  std::vector<std::uint8_t>& Bytes_;
};

template <class Doc, class Target>
TProblem ConvertAndSave(Doc& D, TConvSettings S, bool Combination, Target&& To, TSaveCheck Check,
                        TSaveChanges* Changes = nullptr) {
  if (Combination && S.RefusesConversion()) return {TFileProblem::Refused, {}};
  S.DeriveCombSources();
  if (Changes) *Changes = SaveChangesOf(D, RaisedVersion(D.Enthd.jwVer, S.VerRaise));
  RaiseAndApply(D, S, Combination);
  if (Changes) Changes->VersionAfter = WrittenVersion(D);
  TProblem P = To.SaveChecked(D, Check);
  if (Changes) Changes->SizeAfter = To.Size(D);
  return P;
}

template <class Doc>
TProblem LoadAndConvert(Doc& D, const TConvSettings& S, bool Combination, std::u16string_view Source,
                        std::u16string_view Destination, TSaveCheck Check) {
  TClearOnExit<Doc> Clear(D);
  if (!D.FileIn(Source)) return {TFileProblem::Incomplete, D.LastError()};
  return ConvertAndSave(D, S, Combination, TFileTarget(Destination), Check);
}

}  // namespace

bool ConvertInMemory(TJwwData& JWW, TConvSettings S) { return ConvertDocumentInMemory(JWW, S); }
bool ConvertInMemory(TJwsData& JWS, TConvSettings S) { return ConvertDocumentInMemory(JWS, S); }

TProblem ConvertLoaded(TJwwData& JWW, const TConvSettings& S, std::u16string_view Destination, TSaveCheck Check,
                       TSaveChanges* Changes) {
  return ConvertAndSave(JWW, S, S.IsCombinationMode(), TFileTarget(Destination), Check, Changes);
}

TProblem ConvertLoaded(TJwsData& JWS, const TConvSettings& S, std::u16string_view Destination, TSaveCheck Check,
                       TSaveChanges* Changes) {
  return ConvertAndSave(JWS, S, S.IsCombinationMode(), TFileTarget(Destination), Check, Changes);
}

TProblem ConvertLoadedToBytes(TJwwData& JWW, const TConvSettings& S, std::vector<std::uint8_t>& Saved, TSaveCheck Check,
                              TSaveChanges* Changes) {
  return ConvertAndSave(JWW, S, S.IsCombinationMode(), TMemoryTarget(Saved), Check, Changes);
}

TProblem ConvertLoadedToBytes(TJwsData& JWS, const TConvSettings& S, std::vector<std::uint8_t>& Saved, TSaveCheck Check,
                              TSaveChanges* Changes) {
  return ConvertAndSave(JWS, S, S.IsCombinationMode(), TMemoryTarget(Saved), Check, Changes);
}

std::int32_t WrittenVersion(const TJwwData& JWW) { return JWW.Enthd.jwVer; }
std::int32_t WrittenVersion(const TJwsData& JWS) { return TJwsData::OutputVersion(JWS.Enthd.jwVer); }

namespace {

// Saves the document into memory and loads that into the same object, so a
// large drawing is held only once besides its bytes. The load lists the
// saved images without extracting them again: their files are still there.
template <class Doc>
TProblem LoadOwnSave(Doc& D, std::uint64_t* SavedBytes) {
  MemorySink Sink = SinkWithRoomFor(D);
  if (!SaveInChosenForm(D, Sink)) return {TFileProblem::NotSaved, D.LastError()};
  if (SavedBytes) *SavedBytes = Sink.bytes.size();
  const bool Exp = D.BindImageExp, Exr = D.BindImageExr;
  D.BindImageExr = Exp || Exr;
  D.BindImageExp = false;
  ByteReader R(Sink.bytes);
  const bool Loaded = D.LoadFrom(R);
  D.BindImageExp = Exp, D.BindImageExr = Exr;
  if (Loaded) return {};
  TJwError E(TJwFault::ReadBackNotLoaded);
  if (D.LastError()) E.Cause = std::make_shared<const TJwError>(D.LastError());
  return {TFileProblem::NotSaved, std::move(E)};
}

// Removes the extracted files of the images Before listed that the document
// no longer lists; a name still listed in either form keeps its files.
void RemoveDroppedImages(TJwwData& D, std::vector<TBindImageType> Before) {
  if (!D.BindImageExp || D.BindImageFolder.empty()) return;
  auto Plain = [](const std::u16string& N) { return FileExtLower(N) == u".gz" ? N.substr(0, N.size() - 3) : N; };
  std::erase_if(Before, [&](const TBindImageType& Old) {
    return std::any_of(D.BindImage.begin(), D.BindImage.end(),
                       [&](const TBindImageType& Kept) { return Plain(Kept.Fname) == Plain(Old.Fname); });
  });
  if (Before.empty()) return;
  // The document's own clear-down removes the files of its list: hand it the
  // dropped entries for a moment.
  std::swap(D.BindImage, Before);
  D.BindImageDeleteGzFile();
  D.BindImageDeleteNonGzFile();
  std::swap(D.BindImage, Before);
}

}  // namespace

TProblem ConvertAsSaved(TJwwData& JWW, const TConvSettings& S, std::uint64_t* SavedBytes) {
  if (!ConvertInMemory(JWW, S)) return {TFileProblem::Refused, {}};
  std::vector<TBindImageType> Listed = JWW.BindImage;
  TProblem P = LoadOwnSave(JWW, SavedBytes);
  // Also after a load that stopped part way, whose list the clear-down
  // would go by.
  RemoveDroppedImages(JWW, std::move(Listed));
  return P;
}

TProblem ConvertAsSaved(TJwsData& JWS, const TConvSettings& S, std::uint64_t* SavedBytes) {
  if (!ConvertInMemory(JWS, S)) return {TFileProblem::Refused, {}};
  return LoadOwnSave(JWS, SavedBytes);
}

TProblem ConvJwwIndividual(TJwwData& JWW, const TConvSettings& S, std::u16string_view Source,
                           std::u16string_view Destination, TSaveCheck Check) {
  return LoadAndConvert(JWW, S, false, Source, Destination, Check);
}

TProblem ConvJwsIndividual(TJwsData& JWS, const TConvSettings& S, std::u16string_view Source,
                           std::u16string_view Destination, TSaveCheck Check) {
  return LoadAndConvert(JWS, S, false, Source, Destination, Check);
}

TProblem ConvJwwCombination(TJwwData& JWW, const TConvSettings& S, std::u16string_view Source,
                            std::u16string_view Destination, TSaveCheck Check) {
  return LoadAndConvert(JWW, S, true, Source, Destination, Check);
}

TProblem ConvJwsCombination(TJwsData& JWS, const TConvSettings& S, std::u16string_view Source,
                            std::u16string_view Destination, TSaveCheck Check) {
  return LoadAndConvert(JWS, S, true, Source, Destination, Check);
}
