/*
 * Builds the JSON object for one file's outcome in a run. Empty paths become null, the problem
 * fields come from AddProblemJson, and "changes" is filled only for a converted file.
 */
#include "report/RunReport.h"

#include "report/PenReport.h"
#include "support/Func_2.h"

nlohmann::ordered_json PathOrNull(std::u16string_view Path) {
  return Path.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(ToUtf8(Path));
}

nlohmann::ordered_json FileOutcomeJson(const TFileOutcome& O) {
  nlohmann::ordered_json J = {{"source", ToUtf8(O.Source)}, {"destination", PathOrNull(O.Destination)}};
  AddProblemJson(J, ResultWord(O.Result()), O.Problem, EnglishReason(O));
  J["backup"] = PathOrNull(O.Backup);
  J["changes"] = O.Result() == TFileResult::Converted ? ChangesJson(O.Changes) : nlohmann::ordered_json();
  return J;
}
