#include "conversion/Conversion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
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

// The layer names name picks match; a figure has none.
const std::vector<TEntJwwLayer>& LayerNamesOf(const TJwwData& JWW) { return JWW.EntLay; }
const std::vector<TEntJwwLayer>& LayerNamesOf(const TJwsData&) {
  static const std::vector<TEntJwwLayer> kNone;
  return kNone;
}

// The individual conversion of one record at a time, by the layer of its
// own record. A dimension's parts go by the dimension's own layer. The
// document's version, raised beforehand, decides whether the SXF parts of
// dimensions change.
class TIndividualEdits final : public TStreamEdits {
 public:
  TIndividualEdits(const TConvSettings& S, std::int32_t Ver, const std::vector<TEntJwwLayer>& Names)
      : Pens_(S),
        Layers_(S.IndividualLayers, Names),
        Drawing_(DrawingParts(S)),
        Block_(BlockParts(S)),
        SxfParts_(Ver >= kVerSxf) {}

  void Edit(TEntJwwLine& X, bool InBlock) override { LineLike(X, InBlock); }
  void Edit(TEntJwwEnko& X, bool InBlock) override { LineLike(X, InBlock); }
  void Edit(TEntJwwTen& X, bool InBlock) override { TenMoji(X.att, InBlock); }
  void Edit(TEntJwwMoji& X, bool InBlock) override { TenMoji(X.att, InBlock); }
  void Edit(TEntJwwSunpo& X, bool InBlock) override {
    const TIndividualParts& P = Parts(InBlock);
    if ((P.SunpoColorWidth || P.SunpoLtype) && Layers_.Takes(X.att)) SunpoSteps(Pens_, X, P, SxfParts_);
  }
  // A solid of its own colour carries a colour value instead of a pen:
  // there is no pen to change, and any other colour number would lose the
  // value.
  void Edit(TEntJwwSolid& X, bool InBlock) override {
    if (Parts(InBlock).SolidColor && X.att.nPenColor != kSolidOwnColor && Layers_.Takes(X.att)) ColorStep(Pens_, X.att);
  }

 private:
  const TIndividualParts& Parts(bool InBlock) const { return InBlock ? Block_ : Drawing_; }
  template <class Record>
  void LineLike(Record& X, bool InBlock) {
    const TIndividualParts& P = Parts(InBlock);
    if (Layers_.Takes(X.att)) LineLikeSteps(Pens_, X, P.LineColorWidth, P.LineLtype);
  }
  void TenMoji(TEntJwwAttr& A, bool InBlock) {
    if (Parts(InBlock).TenMojiColor && Layers_.Takes(A)) ColorStep(Pens_, A);
  }

  const TPenTables Pens_;
  const TLayerFilter Layers_;
  const TIndividualParts Drawing_, Block_;
  const bool SxfParts_;
};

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

// The combination conversion changes lines and arcs; block members only
// with the block switches.
class TCombinationEdits final : public TStreamEdits {
 public:
  TCombinationEdits(const TConvSettings& S, const std::vector<TEntJwwLayer>& Names)
      : S_(S), Rows_(S, Names), BlockColorWidth_(S.IsOn(OptBlockColorWidth)), BlockLtype_(S.IsOn(OptBlockLtype)) {}

  void Edit(TEntJwwLine& X, bool InBlock) override { Step(X.att, InBlock); }
  void Edit(TEntJwwEnko& X, bool InBlock) override { Step(X.att, InBlock); }

 private:
  void Step(TEntJwwAttr& A, bool InBlock) const {
    const bool ColorWidth = !InBlock || BlockColorWidth_;
    const bool Ltype = !InBlock || BlockLtype_;
    if (!ColorWidth && !Ltype) return;
    const TPen P = MapCombination(S_, A.nPenColor, A.nPenStyle, A.nPenWidth, Rows_.RowsOn(A));
    if (ColorWidth) {
      A.nPenColor = static_cast<std::uint16_t>(P.Color);
      A.nPenWidth = static_cast<std::uint16_t>(P.Width);
    }
    if (Ltype) A.nPenStyle = static_cast<std::uint8_t>(P.Ltype);
  }

  const TConvSettings& S_;
  const TRowLayers Rows_;
  const bool BlockColorWidth_, BlockLtype_;
};

// Every record of one entity list through Edits.
void EditList(const EntityLists& L, TStreamEdits& Edits, bool InBlock) {
  for (TEntJwwLine& X : L.line) Edits.Edit(X, InBlock);
  for (TEntJwwEnko& X : L.enko) Edits.Edit(X, InBlock);
  for (TEntJwwTen& X : L.ten) Edits.Edit(X, InBlock);
  for (TEntJwwMoji& X : L.moji) Edits.Edit(X, InBlock);
  for (TEntJwwSunpo& X : L.sunpo) Edits.Edit(X, InBlock);
  for (TEntJwwSolid& X : L.solid) Edits.Edit(X, InBlock);
  for (TEntJwwBlock& X : L.block) Edits.Edit(X, InBlock);
}

void EditBody(TJwBody& Doc, TStreamEdits& Edits) {
  EditList(Doc.Entities(), Edits, false);
  for (TEntJwwBlockDef& D : Doc.EntBlockDef) EditList(Members(D), Edits, true);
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

namespace {

// The individual conversion's changes of a drawing's header; a figure has
// none.
void IndividualHeader(TJwwData& JWW, const TConvSettings& S) {
  if (S.IsOn(OptMojiTypeColor))
    for (TEntJwwMojiType& T : JWW.EntMoj) T.anMojiCol = MapMojiTypeColor(S, T.anMojiCol);
  if (S.IsOn(OptSunpoSetColor)) JWW.Enthd.lnSunpou1 = MapSunpouColorDigits(S, JWW.Enthd.lnSunpou1);
}
void IndividualHeader(TJwsData&, const TConvSettings&) {}

template <class Doc>
void ApplyIndividualTo(Doc& D, const TConvSettings& S) {
  TIndividualEdits Edits(S, D.Enthd.jwVer, LayerNamesOf(D));
  EditBody(D, Edits);
  IndividualHeader(D, S);
}

template <class Doc>
void ApplyCombinationTo(Doc& D, const TConvSettings& S) {
  TCombinationEdits Edits(S, LayerNamesOf(D));
  EditBody(D, Edits);
}

}  // namespace

void ApplyIndividual(TJwwData& JWW, const TConvSettings& S) { ApplyIndividualTo(JWW, S); }
void ApplyIndividual(TJwsData& JWS, const TConvSettings& S) { ApplyIndividualTo(JWS, S); }
void ApplyCombination(TJwwData& JWW, const TConvSettings& S) { ApplyCombinationTo(JWW, S); }
void ApplyCombination(TJwsData& JWS, const TConvSettings& S) { ApplyCombinationTo(JWS, S); }

namespace {

// A figure has no pen table.
void ApplyTable(TJwwData& JWW, const TConvSettings& S) { ApplyPenTable(JWW, S.PenTable); }
void ApplyTable(TJwsData&, const TConvSettings&) {}

// The version raised and the header changed by the mode and the pen table,
// on settings whose combination sources are derived: what changes each
// record then.
template <class Doc>
std::unique_ptr<TStreamEdits> RaiseAndChangeHeader(Doc& D, const TConvSettings& S, bool Combination) {
  D.Enthd.jwVer = RaisedVersion(D.Enthd.jwVer, S.VerRaise);
  std::unique_ptr<TStreamEdits> Records;
  if (Combination) Records = std::make_unique<TCombinationEdits>(S, LayerNamesOf(D));
  else {
    Records = std::make_unique<TIndividualEdits>(S, D.Enthd.jwVer, LayerNamesOf(D));
    IndividualHeader(D, S);
  }
  ApplyTable(D, S);
  return Records;
}

template <class Doc>
void RaiseAndApply(Doc& D, const TConvSettings& S, bool Combination) {
  EditBody(D, *RaiseAndChangeHeader(D, S, Combination));
}

template <class Doc>
bool ConvertDocumentInMemory(Doc& D, TConvSettings& S) {
  if (S.RefusesConversion()) return false;
  S.DeriveCombSources();
  RaiseAndApply(D, S, S.IsCombinationMode());
  return true;
}

// The check of a saved file: it is read back into D, emptied first (the
// memory of its lists kept); Found receives the fault.
template <class Doc>
typename Doc::TSavedFileCheck ReadBackInto(Doc& D, TJwError& Found) {
  return [&D, &Found](std::uint64_t Written, const TOpenWritten& Open) {
    const std::int32_t Form = D.FileOutOpt;
    EmptyForReadBack(D);
    Found = ::ReadBack(D, Open, Written, Form);
    return !Found;
  };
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
    const bool Saved = D.FileOut(Path_, D.Enthd.jwVer, ReadBackInto(D, Found));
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

namespace {

// A conversion record by record: the header changed once it is read, each
// record as it goes, and what the save changes besides the pens told as the
// whole document would tell it.
template <class Doc>
class TStreamedConversion final : public TStreamEdits {
 public:
  TStreamedConversion(Doc& D, const TConvSettings& S, TSaveChanges* Changes) : D_(D), S_(S), Changes_(Changes) {}

  void Header() override {
    Form_ = D_.FileOutOpt;
    if (Changes_) *Changes_ = SaveChangesOf(D_, RaisedVersion(D_.Enthd.jwVer, S_.VerRaise));
    Records_ = RaiseAndChangeHeader(D_, S_, S_.IsCombinationMode());
    if (Changes_) Changes_->VersionAfter = WrittenVersion(D_);
  }
  void Edit(TEntJwwLine& X, bool InBlock) override { Records_->Edit(X, InBlock); }
  void Edit(TEntJwwEnko& X, bool InBlock) override { Records_->Edit(X, InBlock); }
  void Edit(TEntJwwTen& X, bool InBlock) override { Records_->Edit(X, InBlock); }
  void Edit(TEntJwwMoji& X, bool InBlock) override {
    Records_->Edit(X, InBlock);
    NoteTextTheSaveCleans(X.str, SavedTexts_);
  }
  void Edit(TEntJwwSunpo& X, bool InBlock) override {
    Records_->Edit(X, InBlock);
    NoteTextTheSaveCleans(X.Moji.str, SavedTexts_);
  }
  void Edit(TEntJwwSolid& X, bool InBlock) override { Records_->Edit(X, InBlock); }
  void Edit(TEntJwwBlock& X, bool InBlock) override { Records_->Edit(X, InBlock); }

  void Done() override {
    if (Changes_) SetTextsCleaned(*Changes_, D_.TextsCleanedOnLoad, SavedTexts_);
  }

  // The output form, chosen before the first byte is written; for other
  // threads.
  const std::atomic<std::int32_t>& Form() const { return Form_; }

 private:
  Doc& D_;
  const TConvSettings& S_;
  TSaveChanges* Changes_;
  std::unique_ptr<TStreamEdits> Records_;
  TTextCleaning SavedTexts_;
  std::atomic<std::int32_t> Form_{0};
};

// A document for a save record by record: a drawing's images are listed,
// not extracted (a drawing with images is saved whole).
void PrepareForRecords(TJwwData& JWW) { JWW.BindImageExr = true; }
void PrepareForRecords(TJwsData&) {}

// The read-back of a save record by record, into a document of its own: the
// file is read on a thread of its own while it is written, and the verdict
// is given once it is written. A file the follower did not read (it could
// not start, or the file was too small to be worth a thread) is read back
// once it is written.
template <class Doc>
class TFollowingReadBack {
 public:
  explicit TFollowingReadBack(const std::atomic<std::int32_t>& Form) : Form_(Form) { PrepareForRecords(Checker_); }

  TFollowWrite Follow() {
    return [this](const TOpenWritten& Open, const TWriteProgress& Progress) {
      if (Progress.WaitBeyond(0) == 0) return;  // nothing was written
      if (std::optional<ByteReader> In = ByteReader::Following(Open(), Progress)) {
        Once_ = ReadOnce(Checker_, *In, Form_.load());
        Followed_ = true;
      }
    };
  }
  typename Doc::TSavedFileCheck Check() {
    return [this](std::uint64_t Written, const TOpenWritten& Open) {
      Found_ = Followed_ ? ReadBack(Checker_, Once_, Open, Written) : ReadBack(Checker_, Open, Written, Form_.load());
      return !Found_;
    };
  }
  TJwError& Found() { return Found_; }

 private:
  const std::atomic<std::int32_t>& Form_;
  Doc Checker_;
  TReadOnce Once_;
  bool Followed_ = false;
  TJwError Found_;
};

// A smaller file is written in a few blocks at the end: following its
// write would cost a thread and gain nothing.
constexpr std::uint64_t kFollowFrom = std::uint64_t{4} << 20;

// Saves the file In record by record into Out (see ResaveAsLoaded), Edits
// changing it on the way, written and checked as FileOutBy does (and
// followed, when the file is large);
// Out stays as it was when that fails. Declined tells whether it failed
// because it could not tell what the whole document would save.
template <class Doc>
bool SaveRecordByRecord(Doc& D, std::u16string_view In, std::u16string_view Out, TStreamEdits* Edits, bool& Declined,
                        const typename Doc::TSavedFileCheck& Check = {}, const TFollowWrite& Follow = {}) {
  Declined = true;  // a source that does not open is the whole load's to report
  std::optional<ByteReader> R = ByteReader::OpenFile(In);
  if (!R) return false;
  Declined = false;
  const auto Save = [&](ByteWriter& W) {
    if (D.ResaveAsLoaded(*R, W, std::nullopt, ChooseOutputForm, Edits)) return true;
    Declined = !W.Failed();
    return false;
  };
  return D.FileOutBy(Out, Save, OnFailure::KeepDestination, Check,
                     R->Remaining() >= kFollowFrom ? Follow : TFollowWrite{});
}

// Calls Fn with an empty document of the kind Path's extension names; a
// Result of its own for other files and when memory runs out.
template <class Result, class F>
Result WithDocumentFor(std::u16string_view Path, F&& Fn) {
  try {
    switch (FileKindOf(Path)) {
      case JwFileKind::Jww: {
        TJwwData JWW;
        PrepareForRecords(JWW);
        return Fn(JWW);
      }
      case JwFileKind::Jws: {
        TJwsData JWS;
        return Fn(JWS);
      }
      default: return {};
    }
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

bool ResaveRecordByRecord(std::u16string_view In, std::u16string_view Out) {
  return WithDocumentFor<bool>(In, [&](auto& D) {
    bool Declined = false;
    return SaveRecordByRecord(D, In, Out, nullptr, Declined);
  });
}

namespace {

// The settings a conversion record by record works with: their combination
// sources derived; none when they refuse a conversion, which the whole
// conversion reports.
std::optional<TConvSettings> SettingsForRecords(const TConvSettings& Settings) {
  if (Settings.IsCombinationMode() && Settings.RefusesConversion()) return std::nullopt;
  TConvSettings S = Settings;
  S.DeriveCombSources();
  return S;
}

template <class Doc>
bool ConvertBytesRecords(const TConvSettings& Settings, std::span<const std::uint8_t> File, Doc& D, ByteSink& Out,
                         TSaveChanges* Changes) {
  const std::optional<TConvSettings> S = SettingsForRecords(Settings);
  if (!S) return false;
  TStreamedConversion Edits(D, *S, Changes);
  ByteReader R(File);
  ByteWriter W(Out);
  try {
    return D.ResaveAsLoaded(R, W, std::nullopt, ChooseOutputForm, &Edits);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool ConvertBytesRecordByRecord(const TConvSettings& Settings, std::span<const std::uint8_t> File, TJwwData& JWW,
                                ByteSink& Out, TSaveChanges* Changes) {
  return ConvertBytesRecords(Settings, File, JWW, Out, Changes);
}

bool ConvertBytesRecordByRecord(const TConvSettings& Settings, std::span<const std::uint8_t> File, TJwsData& JWS,
                                ByteSink& Out, TSaveChanges* Changes) {
  return ConvertBytesRecords(Settings, File, JWS, Out, Changes);
}

std::optional<TProblem> ConvertRecordByRecord(const TConvSettings& Settings, std::u16string_view Source,
                                              std::u16string_view Destination, TSaveCheck Check,
                                              TSaveChanges* Changes) {
  const std::optional<TConvSettings> Derived = SettingsForRecords(Settings);
  if (!Derived) return std::nullopt;
  const TConvSettings& S = *Derived;
  return WithDocumentFor<std::optional<TProblem>>(Source, [&](auto& D) -> std::optional<TProblem> {
    using Doc = std::remove_reference_t<decltype(D)>;
    TStreamedConversion Edits(D, S, Changes);
    bool Declined = false;
    bool Saved = false;
    TJwError Found;
    if (Check == TSaveCheck::ReadBack) {
      auto ReadBack = std::make_unique<TFollowingReadBack<Doc>>(Edits.Form());
      Saved = SaveRecordByRecord(D, Source, Destination, &Edits, Declined, ReadBack->Check(), ReadBack->Follow());
      Found = std::move(ReadBack->Found());
    } else {
      Saved = SaveRecordByRecord(D, Source, Destination, &Edits, Declined);
    }
    if (Saved) {
      if (Changes) Changes->SizeAfter = D.SavedBytes();
      return TProblem{};
    }
    if (Declined) return std::nullopt;
    // As a save of the whole document fails: no file is left.
    TProblem P = Found ? TProblem{TFileProblem::ReadBackFailed, std::move(Found)}
                       : TProblem{TFileProblem::NotSaved, D.LastError()};
    FileDeleteQuiet(Destination);
    return P;
  });
}
