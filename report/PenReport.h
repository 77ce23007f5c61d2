// The census and the dry run as the command line prints them: English names
// for places, kinds and problems, pens by number and by the settings
// dialog's names, as JSON, as CSV fields or as an aligned text table.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "conversion/DrawingLoad.h"
#include "conversion/DryRun.h"
#include "conversion/PenCensus.h"
#include "conversion/SaveChanges.h"

const char* FileKindId(JwFileKind Kind);  // "jww", "jws", "jwc", "jwk", "other"
const char* WhereId(TPenWhere Where);     // "drawing", "block", "unused-block", "header"
const char* KindId(TPenKind Kind);        // "line", "arc", ..., "text-type", "dimension-setting"

// The one JSON shape of a file's fate in every command: "result" (the
// command's word for it), "problem" (ProblemId), "reason" (the reason as
// precisely as it is known: Reason, else ReasonText) and "error" (the
// document's or the system's own words), each null where there is none.
void AddProblemJson(nlohmann::ordered_json& J, const std::string& Result, const TProblem& P,
                    const std::string& Reason = {});

// "line", or "text-type 3" for a header pen.
std::string KindText(const TPenKey& Key);
// "2 線色 2", "1 線種1:実線", "0 基本幅": the number and its name.
std::string ColorText(TPenKind Kind, std::int32_t Color);
std::string LtypeText(TPenKind Kind, std::int32_t Ltype);
std::string WidthText(TPenKind Kind, std::int32_t Width);

// What a save changed (or would change) besides the pens: {only_pens,
// version {before, after}, size {before, after}, dropped_block_definitions
// [{number, name (as the drafting program shows it), stored_name,
// records}], sxf_names_written, texts_cleaned {count, first {before,
// after}}}.
nlohmann::ordered_json ChangesJson(const TSaveChanges& C);
// Their totals: {files, only_pens, versions_raised, block_definitions_dropped,
// sxf_names_written, texts_cleaned, size {before, after}}.
nlohmann::ordered_json ChangesTotalJson(const TSaveChangesTotal& T);

// One file of the census: {path, ok, result (read or failed), problem,
// reason, error, and for a file that was read type, version and pens}.
nlohmann::ordered_json FileCensusJson(const std::string& Path, const TFileCensus& F);

// The census rows, each {where, kind, [item], color, color_name, [ltype,
// ltype_name, width, width_name], count}.
nlohmann::ordered_json CensusJson(const TPenCensus& C);
// The transitions, each {where, kind, [item], added, before, after, count}.
nlohmann::ordered_json TransitionsJson(const TTransitionTally& T);

// The pens of a drawing's pen table: {"WidthUnit": "-101", "PenColor1":
// "#000000", ...} in the settings file's text form.
nlohmann::ordered_json PenTableJson(const TPenTable& Pens);

// A layer as the drafting program numbers it, group and layer in hex:
// "0-8", "F-F"; "header" for the header pens.
std::string LayerText(TLayerId Id);
// The census by layer: [{layer ("0-8"), group, number, group_name,
// layer_name, pens}], the names where Names gives them.
nlohmann::ordered_json LayerCensusJson(const TLayerCensus& C, const std::map<TLayerId, TLayerNames>* Names);
// A layer as CSV fields: layer, group_name, layer_name.
std::vector<std::u16string> LayerCsvFields(TLayerId Id, const TLayerNames& Names);
std::vector<std::u16string> LayerCsvHeader();
// Each layer's heading ("layer 0-8 寸法 (group 0 図面)") and its table.
void PrintLayerCensus(std::ostream& Out, const TLayerCensus& C, const std::map<TLayerId, TLayerNames>* Names);

// A census row as CSV fields: where, kind, item, color, color_name, ltype,
// ltype_name, width, width_name, count (empty where a header pen has none).
std::vector<std::u16string> CensusCsvFields(const TPenCount& Row);
std::vector<std::u16string> CensusCsvHeader();

// Rows of cells printed with their columns aligned as a terminal shows them
// (a wide character takes two columns).
class TTextTable {
 public:
  explicit TTextTable(std::vector<std::string> Header) { Rows_.push_back(std::move(Header)); }
  void Row(std::vector<std::string> Cells) { Rows_.push_back(std::move(Cells)); }
  void Print(std::ostream& Out, const std::string& Indent) const;

 private:
  std::vector<std::vector<std::string>> Rows_;
};

void PrintCensusTable(std::ostream& Out, const TPenCensus& C);
void PrintTransitionsTable(std::ostream& Out, const TTransitionTally& T);
