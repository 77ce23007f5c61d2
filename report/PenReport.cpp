/*
 * Turns pen tallies, pen changes, save changes and file problems into JSON, CSV fields and
 * column-aligned terminal tables. WhereId, KindId and FileKindId give the short ids that the JSON,
 * CSV and text outputs all share. A header kind (IsHeaderKind) is shown with only a color and its
 * item number, so every formatter leaves out line type and width for it and adds the item.
 * TTextTable measures the display width of each UTF-8 cell, so columns holding East Asian names
 * still line up in a terminal.
 */
#include "report/PenReport.h"

#include <algorithm>
#include <ostream>

#include "conversion/PenNames.h"
#include "support/Func_2.h"

namespace {

// Columns a character takes in a terminal: two for the wide East Asian
// ranges, one otherwise (the rest of a surrogate pair takes none).
int Columns(char32_t C) {
  // Everything from U+1F300 upward counts as wide. For example, U+3042 falls in 0x2E80–0xA4CF and
  // takes 2 columns, while 'A' takes 1.
  const bool Wide = (C >= 0x1100 && C <= 0x115F) || (C >= 0x2E80 && C <= 0xA4CF) || (C >= 0xAC00 && C <= 0xD7A3) ||
                    (C >= 0xF900 && C <= 0xFAFF) || (C >= 0xFE30 && C <= 0xFE4F) || (C >= 0xFF00 && C <= 0xFF60) ||
                    (C >= 0xFFE0 && C <= 0xFFE6) || C >= 0x1F300;
  return Wide ? 2 : 1;
}

// The lead byte gives the sequence length, and its payload bits are masked with 0x7F >> Len. For
// example, E3 81 82 gives Len 3, 0xE3 & 0x0F = 3, then 3<<6|1 = 0xC1, then 0xC1<<6|2 = 0x3042,
// which is 2 columns. A sequence cut off at the end is decoded from the bytes that remain and
// still counted.
int DisplayWidth(const std::string& Utf8) {
  int W = 0;
  for (std::size_t I = 0; I < Utf8.size();) {
    const auto B = static_cast<unsigned char>(Utf8[I]);
    const int Len = B < 0x80 ? 1 : B < 0xE0 ? 2 : B < 0xF0 ? 3 : 4;
    char32_t C = Len == 1 ? B : B & (0x7F >> Len);
    for (int K = 1; K < Len && I + K < Utf8.size(); ++K) C = C << 6 | (static_cast<unsigned char>(Utf8[I + K]) & 0x3F);
    W += Columns(C);
    I += static_cast<std::size_t>(Len);
  }
  return W;
}

// A header kind ends after its color; other kinds add line type and width, each with its name.
nlohmann::ordered_json PenJson(TPenKind Kind, const TPen& P) {
  nlohmann::ordered_json J;
  J["color"] = P.Color;
  J["color_name"] = ToUtf8(PenColorName(Kind, P.Color));
  if (IsHeaderKind(Kind)) return J;
  J["ltype"] = P.Ltype;
  J["ltype_name"] = ToUtf8(PenLtypeName(Kind, P.Ltype));
  J["width"] = P.Width;
  J["width_name"] = ToUtf8(PenWidthName(Kind, P.Width));
  return J;
}

// "item" is added only for header kinds, matching what PenJson leaves out for them.
void PlaceJson(nlohmann::ordered_json& J, TPenWhere Where, TPenKind Kind, std::int32_t Item) {
  J["where"] = WhereId(Where);
  J["kind"] = KindId(Kind);
  if (IsHeaderKind(Kind)) J["item"] = Item;
}

// A header kind gets its item number appended, for example "text-type 3".
std::string KindText(TPenKind Kind, std::int32_t Item) {
  std::string K = KindId(Kind);
  return IsHeaderKind(Kind) ? K + " " + std::to_string(Item) : K;
}

std::string PenText(TPenKind Kind, const TPen& P) {
  std::string S = ColorText(Kind, P.Color);
  if (!IsHeaderKind(Kind)) S += " / " + LtypeText(Kind, P.Ltype) + " / " + WidthText(Kind, P.Width);
  return S;
}

}  // namespace

// JwFileKind::Other and any value outside the enum both give "other".
const char* FileKindId(JwFileKind K) {
  switch (K) {
    case JwFileKind::Jww: return "jww";
    case JwFileKind::Jws: return "jws";
    case JwFileKind::Jwc: return "jwc";
    case JwFileKind::Jwk: return "jwk";
    case JwFileKind::Other: break;
  }
  return "other";
}

// A value outside the enum gives an empty string.
const char* WhereId(TPenWhere Where) {
  switch (Where) {
    case TPenWhere::Drawing: return "drawing";
    case TPenWhere::KeptBlock: return "block";
    case TPenWhere::DroppedBlock: return "unused-block";
    case TPenWhere::Header: return "header";
  }
  return "";
}

// A value outside the enum gives an empty string.
const char* KindId(TPenKind Kind) {
  switch (Kind) {
    case TPenKind::Line: return "line";
    case TPenKind::Arc: return "arc";
    case TPenKind::Point: return "point";
    case TPenKind::Text: return "text";
    case TPenKind::Dimension: return "dimension";
    case TPenKind::DimensionLine: return "dimension-line";
    case TPenKind::DimensionText: return "dimension-text";
    case TPenKind::DimensionExtension: return "dimension-extension-line";
    case TPenKind::DimensionPoint: return "dimension-point";
    case TPenKind::Solid: return "solid";
    case TPenKind::BlockInsert: return "block-insert";
    case TPenKind::TextTypeColor: return "text-type";
    case TPenKind::DimensionSetting: return "dimension-setting";
  }
  return "";
}

// "result" is always set. "problem" and "reason" are null when there is no problem. The reason
// prefers the given text, falls back to ReasonText, and is null if both are empty. "error" comes
// from Describe whether or not there is a problem, and is null when that text is empty.
void AddProblemJson(nlohmann::ordered_json& J, const std::string& Result, const TProblem& P,
                    const std::string& Reason) {
  const auto TextOrNull = [](const std::string& T) {
    return T.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(T);
  };
  J["result"] = Result;
  J["problem"] = P ? nlohmann::ordered_json(ProblemId(P.Kind)) : nlohmann::ordered_json();
  J["reason"] = P ? TextOrNull(Reason.empty() ? ReasonText(P) : Reason) : nlohmann::ordered_json();
  J["error"] = TextOrNull(Describe(P.Error));
}

// "type" is only ever "jww" or "jws". The type, version and pens keys are present only when the
// file was read.
nlohmann::ordered_json FileCensusJson(const std::string& Path, const TFileCensus& F) {
  nlohmann::ordered_json E;
  E["path"] = Path;
  E["ok"] = !F.Problem;
  AddProblemJson(E, F.Problem ? "failed" : "read", F.Problem);
  if (!F.Problem) {
    E["type"] = F.Jww ? "jww" : "jws";
    E["version"] = F.Version;
    E["pens"] = CensusJson(F.Census);
  }
  return E;
}

// Each dropped block carries both its display name and its stored name. "first" is added under the
// texts only when at least one text was cleaned.
nlohmann::ordered_json ChangesJson(const TSaveChanges& C) {
  nlohmann::ordered_json Dropped = nlohmann::ordered_json::array();
  for (const TDroppedBlockDef& D : C.Dropped)
    Dropped.push_back({{"number", D.Number},
                       {"name", ToUtf8(BlockDisplayName(D.Name))},
                       {"stored_name", ToUtf8(D.Name)},
                       {"records", D.Members}});
  nlohmann::ordered_json Texts = {{"count", C.TextsCleaned}};
  if (C.TextsCleaned > 0) Texts["first"] = {{"before", ToUtf8(C.FirstTextBefore)}, {"after", ToUtf8(C.FirstTextAfter)}};
  return {{"only_pens", C.OnlyPens()},
          {"version", {{"before", C.VersionBefore}, {"after", C.VersionAfter}}},
          {"size", {{"before", C.SizeBefore}, {"after", C.SizeAfter}}},
          {"dropped_block_definitions", Dropped},
          {"sxf_names_written", C.SxfNamesWritten},
          {"texts_cleaned", Texts}};
}

nlohmann::ordered_json ChangesTotalJson(const TSaveChangesTotal& T) {
  return {{"files", T.Files},
          {"only_pens", T.OnlyPens},
          {"versions_raised", T.VersionsRaised},
          {"block_definitions_dropped", T.BlocksDropped},
          {"sxf_names_written", T.SxfNamesWritten},
          {"texts_cleaned", T.TextsCleaned},
          {"size", {{"before", T.SizeBefore}, {"after", T.SizeAfter}}}};
}

std::string KindText(const TPenKey& Key) { return KindText(Key.Kind, Key.Item); }

std::string ColorText(TPenKind Kind, std::int32_t Color) {
  return std::to_string(Color) + " " + ToUtf8(PenColorName(Kind, Color));
}

// The number comes before the name only for kinds that have a line type; other kinds show the name
// alone.
std::string LtypeText(TPenKind Kind, std::int32_t Ltype) {
  const std::u16string Name = PenLtypeName(Kind, Ltype);
  return HasLineType(Kind) ? std::to_string(Ltype) + " " + ToUtf8(Name) : ToUtf8(Name);
}

// Only a zero width of a kind that has a line width gets its number in front, "0 " plus the name;
// every other width shows the name alone.
std::string WidthText(TPenKind Kind, std::int32_t Width) {
  const std::u16string Name = PenWidthName(Kind, Width);
  return Width == 0 && HasLineWidth(Kind) ? "0 " + ToUtf8(Name) : ToUtf8(Name);
}

nlohmann::ordered_json CensusJson(const TPenCensus& C) {
  nlohmann::ordered_json Rows = nlohmann::ordered_json::array();
  for (const TPenCount& R : C.Rows()) {
    nlohmann::ordered_json J;
    PlaceJson(J, R.Key.Where, R.Key.Kind, R.Key.Item);
    J.update(PenJson(R.Key.Kind, R.Key.Pen));
    J["count"] = R.Count;
    Rows.push_back(std::move(J));
  }
  return Rows;
}

nlohmann::ordered_json TransitionsJson(const TTransitionTally& T) {
  nlohmann::ordered_json Rows = nlohmann::ordered_json::array();
  for (const TPenTransition& X : T.Rows()) {
    const TPenChange& C = X.Change;
    nlohmann::ordered_json J;
    PlaceJson(J, C.Where, C.Kind, C.Item);
    J["added"] = C.Added;
    J["before"] = PenJson(C.Kind, C.Before);
    J["after"] = PenJson(C.Kind, C.After);
    J["count"] = X.Count;
    Rows.push_back(std::move(J));
  }
  return Rows;
}

// Ten columns, in the same order as CensusCsvFields.
std::vector<std::u16string> CensusCsvHeader() {
  return {u"where", u"kind",       u"item",  u"color",      u"color_name",
          u"ltype", u"ltype_name", u"width", u"width_name", u"count"};
}

// A header kind fills item and leaves the line-type and width columns empty; other kinds do the
// reverse, so every row keeps ten fields.
std::vector<std::u16string> CensusCsvFields(const TPenCount& Row) {
  const TPenKey& K = Row.Key;
  const bool Header = IsHeaderKind(K.Kind);
  auto Number = [](std::int32_t V) { return IntToText(V); };
  return {FromUtf8(WhereId(K.Where)),
          FromUtf8(KindId(K.Kind)),
          Header ? Number(K.Item) : u"",
          Number(K.Pen.Color),
          PenColorName(K.Kind, K.Pen.Color),
          Header ? u"" : Number(K.Pen.Ltype),
          Header ? u"" : PenLtypeName(K.Kind, K.Pen.Ltype),
          Header ? u"" : Number(K.Pen.Width),
          Header ? u"" : PenWidthName(K.Kind, K.Pen.Width),
          IntToText(Row.Count)};
}

// Two passes: first each column's widest cell, then the lines. Each cell except a row's last is
// padded to that width plus two spaces. For example, "ab" and "あ" are both 2 columns wide, so
// either one is followed by two blanks. Rows shorter than the widest row simply end early.
void TTextTable::Print(std::ostream& Out, const std::string& Indent) const {
  std::vector<int> Widths;
  for (const auto& R : Rows_) {
    Widths.resize(std::max(Widths.size(), R.size()));
    for (std::size_t I = 0; I < R.size(); ++I) Widths[I] = std::max(Widths[I], DisplayWidth(R[I]));
  }
  for (const auto& R : Rows_) {
    std::string Line = Indent;
    for (std::size_t I = 0; I < R.size(); ++I) {
      Line += R[I];
      if (I + 1 < R.size()) Line += std::string(static_cast<std::size_t>(Widths[I] - DisplayWidth(R[I]) + 2), ' ');
    }
    Out << Line << "\n";
  }
}

void PrintCensusTable(std::ostream& Out, const TPenCensus& C) {
  // Header kinds leave the line-type and width cells empty.
  TTextTable T({"where", "kind", "color", "line type", "width", "count"});
  for (const TPenCount& R : C.Rows()) {
    const TPenKey& K = R.Key;
    const bool Header = IsHeaderKind(K.Kind);
    T.Row({WhereId(K.Where), KindText(K), ColorText(K.Kind, K.Pen.Color), Header ? "" : LtypeText(K.Kind, K.Pen.Ltype),
           Header ? "" : WidthText(K.Kind, K.Pen.Width), std::to_string(R.Count)});
  }
  T.Print(Out, "  ");
}

void PrintTransitionsTable(std::ostream& Out, const TTransitionTally& T) {
  // The unnamed fourth column holds only the arrow. An added pen shows "(added)" instead of its
  // before value.
  TTextTable Table({"where", "kind", "before", "", "after", "count"});
  for (const TPenTransition& X : T.Rows()) {
    const TPenChange& C = X.Change;
    Table.Row({WhereId(C.Where), KindText(C.Kind, C.Item), C.Added ? "(added)" : PenText(C.Kind, C.Before), "->",
               PenText(C.Kind, C.After), std::to_string(X.Count)});
  }
  Table.Print(Out, "  ");
}

// A negative group means the header. Numbers 0–15 become one hex digit and others are put in
// parentheses, so group 1, layer 10 gives "1-A" and layer 20 gives "(20)".
std::string LayerText(TLayerId Id) {
  if (Id.Group < 0) return "header";
  const auto Digit = [](std::int32_t N) {
    return N >= 0 && N < 16 ? std::string(1, "0123456789ABCDEF"[N]) : "(" + std::to_string(N) + ")";
  };
  return Digit(Id.Group) + "-" + Digit(Id.Layer);
}

namespace {

// Gives empty names when there is no map or the id is not in it.
TLayerNames NamesFrom(const std::map<TLayerId, TLayerNames>* Names, TLayerId Id) {
  if (!Names) return {};
  const auto It = Names->find(Id);
  return It == Names->end() ? TLayerNames{} : It->second;
}

}  // namespace

// The name keys are present only when a map is given, and hold empty strings for ids the map
// lacks.
nlohmann::ordered_json LayerCensusJson(const TLayerCensus& C, const std::map<TLayerId, TLayerNames>* Names) {
  nlohmann::ordered_json A = nlohmann::ordered_json::array();
  for (const auto& [Id, Census] : C) {
    nlohmann::ordered_json L;
    L["layer"] = LayerText(Id);
    L["group"] = Id.Group;
    L["number"] = Id.Layer;
    if (Names) {
      const TLayerNames N = NamesFrom(Names, Id);
      L["group_name"] = ToUtf8(N.Group);
      L["layer_name"] = ToUtf8(N.Layer);
    }
    L["pens"] = CensusJson(Census);
    A.push_back(std::move(L));
  }
  return A;
}

std::vector<std::u16string> LayerCsvHeader() { return {u"layer", u"group_name", u"layer_name"}; }

std::vector<std::u16string> LayerCsvFields(TLayerId Id, const TLayerNames& Names) {
  return {FromUtf8(LayerText(Id)), Names.Group, Names.Layer};
}

// The layer and group names are printed only when they are not empty.
void PrintLayerCensus(std::ostream& Out, const TLayerCensus& C, const std::map<TLayerId, TLayerNames>* Names) {
  for (const auto& [Id, Census] : C) {
    const TLayerNames N = NamesFrom(Names, Id);
    Out << "  layer " << LayerText(Id);
    if (!N.Layer.empty()) Out << " " << ToUtf8(N.Layer);
    if (!N.Group.empty()) Out << " (group " << ToUtf8(N.Group) << ")";
    Out << ":\n";
    PrintCensusTable(Out, Census);
  }
}

// Built as object(), so an empty pen table prints as {} rather than null.
nlohmann::ordered_json PenTableJson(const TPenTable& Pens) {
  nlohmann::ordered_json J = nlohmann::ordered_json::object();
  for (const auto& [Key, Value] : Pens.Entries())
    J[ToUtf8(TableKeyText(Key))] = ToUtf8(TableValueText(Key.Field, Value));
  return J;
}
