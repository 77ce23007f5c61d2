#include "conversion/DryRun.h"

#include "conversion/Conversion.h"
#include "documents/ByteStream.h"
#include "documents/JwFormat.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"

namespace {

// The SXF names the save writes anew; a figure has no SXF tables.
std::vector<TSxfRename> RenamesOf(const TJwwData& Doc, std::int32_t SavedVersion) {
  return SxfRenames(Doc, SavedVersion);
}
std::vector<TSxfRename> RenamesOf(const TJwsData&, std::int32_t) { return {}; }

// The entries of the drawing's pen table the settings set, before and after.
// Before is the table as a save in version Ver writes it, so that what the
// writer makes of any table (names of blank entries, clamped widths) is no
// change of the settings': the header alone saved into memory and read back.
// The entries the table sets of the drawing's header as a save in version
// Ver writes them, with the table written in first when With is given: the
// header alone saved into memory and read back. The drawing's own values
// when that fails.
TTableSnapshot TableAsWritten(const TJwwData& Doc, const TPenTable& Table, std::int32_t Ver, const TPenTable* With) {
  TJwwData Header;
  Header.DataInit();
  Header.Enthd = Doc.Enthd;
  Header.Enthd.jwVer = Ver;
  Header.EntLgrp = Doc.EntLgrp, Header.EntLay = Doc.EntLay, Header.EntCol = Doc.EntCol;
  Header.EntLtp1 = Doc.EntLtp1, Header.EntLtp2 = Doc.EntLtp2, Header.EntLtp3 = Doc.EntLtp3;
  Header.EntColS = Doc.EntColS, Header.EntLtpS = Doc.EntLtpS, Header.EntMoj = Doc.EntMoj;
  Header.MojiEncode = Doc.MojiEncode;
  if (With) ApplyPenTable(Header, *With);
  ChooseOutputForm(Header);
  MemorySink Sink;
  ByteWriter W(Sink);
  TJwwData Back;
  if (Header.SaveTo(W, Ver) && W.Flush()) {
    ByteReader R(Sink.bytes);
    if (Back.LoadFrom(R)) return TableSnapshot(Back, Table);
  }
  return TableSnapshot(With ? Header : Doc, Table);
}

TTableSnapshot TableBeforeOf(const TJwwData& Doc, const TConvSettings& S, std::int32_t Ver) {
  if (S.PenTable.Empty()) return {};
  return TableAsWritten(Doc, S.PenTable, Ver, nullptr);
}
TTableSnapshot TableBeforeOf(const TJwsData&, const TConvSettings&, std::int32_t) { return {}; }
std::vector<TTableChange> TableChangesOf(const TTableSnapshot& Before, const TJwwData& After, const TConvSettings& S) {
  return TableChanges(Before, TableSnapshot(After, S.PenTable));
}
std::vector<TTableChange> TableChangesOf(const TTableSnapshot&, const TJwsData&, const TConvSettings&) { return {}; }

// Pairs the pens of the saved file with those of the source, slot by slot;
// the source's dropped members have no counterpart. False when the two walks
// do not line up, which would mean the save lost or added records.
template <class Doc>
bool PairPens(const std::vector<TPenSlot>& Source, const Doc& Saved, TTransitionTally& Out) {
  std::size_t I = 0;
  bool Aligned = true;
  ForEachPen(Saved, [&](const TPenSlot& After) {
    while (I < Source.size() && Source[I].Key.Where == TPenWhere::DroppedBlock) ++I;
    if (!Aligned || I == Source.size()) {
      Aligned = false;
      return;
    }
    const TPenSlot& Before = Source[I++];
    const TPenKey& B = Before.Key;
    const TPenKey& A = After.Key;
    if (B.Where != A.Where || B.Kind != A.Kind || B.Item != A.Item || (Before.Present && !After.Present)) {
      Aligned = false;
      return;
    }
    if (!After.Present) return;
    if (!Before.Present || B.Pen != A.Pen) Out.Add({A.Where, A.Kind, A.Item, !Before.Present, B.Pen, A.Pen});
  });
  while (I < Source.size() && Source[I].Key.Where == TPenWhere::DroppedBlock) ++I;
  return Aligned && I == Source.size();
}

template <class Doc>
TProblem DryRunDoc(Doc& D, const TConvSettings& S, TDryRun& Out) {
  Out = {};
  std::vector<TPenSlot> Source;
  ForEachPen(D, [&](const TPenSlot& P) { Source.push_back(P); });
  const std::int32_t Saved = S.RefusesConversion() ? D.Enthd.jwVer : RaisedVersion(D.Enthd.jwVer, S.VerRaise);
  Out.Changes = SaveChangesOf(D, Saved);
  Out.Renamed = RenamesOf(D, Saved);
  const TTableSnapshot TableBefore = TableBeforeOf(D, S, Saved);
  std::uint64_t SavedBytes = 0;
  if (TProblem P = ConvertAsSaved(D, S, &SavedBytes)) return P;
  if (!PairPens(Source, D, Out.Transitions)) return {TFileProblem::NotSaved, {}};
  Out.Table = TableChangesOf(TableBefore, D, S);
  Out.Changes.SizeAfter = SavedBytes;
  Out.Changes.VersionAfter = WrittenVersion(D);
  return {};
}

}  // namespace

void TTransitionTally::Add(const TPenChange& Change, std::int64_t Count) {
  if (Count != 0) Counts_[Change] += Count;
}

void TTransitionTally::Add(const TTransitionTally& Other) {
  for (const auto& [Change, Count] : Other.Counts_) Add(Change, Count);
}

std::vector<TPenTransition> TTransitionTally::Rows() const {
  std::vector<TPenTransition> Rows;
  Rows.reserve(Counts_.size());
  for (const auto& [Change, Count] : Counts_) Rows.push_back({Change, Count});
  return Rows;
}

std::int64_t TTransitionTally::Records() const {
  std::int64_t N = 0;
  for (const auto& [Change, Count] : Counts_) N += Count;
  return N;
}

TProblem DryRunOf(TJwwData& Loaded, const TConvSettings& S, TDryRun& Out) { return DryRunDoc(Loaded, S, Out); }
TProblem DryRunOf(TJwsData& Loaded, const TConvSettings& S, TDryRun& Out) { return DryRunDoc(Loaded, S, Out); }

std::vector<TTableChange> PenTableChanges(const TJwwData& Doc, const TConvSettings& S) {
  if (S.PenTable.Empty()) return {};
  const std::int32_t Ver = RaisedVersion(Doc.Enthd.jwVer, S.VerRaise);
  return TableChanges(TableAsWritten(Doc, S.PenTable, Ver, nullptr), TableAsWritten(Doc, S.PenTable, Ver, &S.PenTable));
}
