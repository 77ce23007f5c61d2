/*
 * Runs the web page's conversion of one file held in memory and builds the JSON the page shows for
 * the result. ConvertForPage fills the outcome's problem in stages and stops at the first one
 * found: missing settings, the check on the caption, the load, then the conversion into Saved.
 * PageOutcomeJson adds the window's Japanese captions to the command line's entry JSON.
 */
#include "report/PageConversion.h"

#include <nlohmann/json.hpp>

#include "conversion/BatchRun.h"
#include "conversion/Conversion.h"
#include "conversion/DrawingLoad.h"
#include "conversion/RunResults.h"
#include "documents/FileInfo.h"
#include "report/RunReport.h"
#include "support/Func_2.h"

std::string PageOutcomeJson(const TFileOutcome& O) {
  nlohmann::ordered_json J = FileOutcomeJson(O);
  J["caption"] = ToUtf8(JapaneseReason(O));
  J["result_caption"] = ToUtf8(JapaneseResult(O.Result()));
  J["listed"] = !ResultRows({&O, 1}).empty();
  // Printed on one line with no indentation, and invalid UTF-8 is replaced instead of throwing.
  return J.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TFileOutcome ConvertForPage(TFileOutcome O, std::span<const std::uint8_t> Bytes, const TConvSettings* Settings,
                            bool Verify, const std::u16string& ImageFolder, std::vector<std::uint8_t>& Saved) {
  if (!Settings) {
    O.Problem = {TFileProblem::Refused, {}};
  } else if (!(O.Problem = CheckEntry(O.Caption))) {
    TDrawingLoader Loader(ImageFolder);
    O.Problem = Loader.Load(Bytes, FileKindOf(O.Caption));
    const TSaveCheck Check = Verify ? TSaveCheck::ReadBack : TSaveCheck::None;
    if (!O.Problem)
      O.Problem =
          Loader.Visit([&](auto& Doc) { return ConvertLoadedToBytes(Doc, *Settings, Saved, Check, &O.Changes); });
  }
  // A skipped file is given no destination.
  if (O.Result() == TFileResult::Skipped) O.Destination.clear();
  return O;
}
