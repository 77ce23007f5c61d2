// What became of one selected entry of a batch run: a value made by the run
// for each entry, in list order, and its texts: English for the command
// line, Japanese for the window and the list it saves.
#pragma once

#include <string>

#include "conversion/FileProblem.h"
#include "conversion/SaveChanges.h"

struct TFileOutcome {
  std::u16string Caption;      // the entry's file name
  std::u16string Source;       // the source path
  std::u16string Destination;  // the path converted to; empty for a skipped entry
  std::u16string Backup;       // the copy of the file that was at Destination; empty when none was made
  TProblem Problem;            // why the entry was not converted
  TSaveChanges Changes;        // of a converted one: what its save changed besides the pens

  TFileResult Result() const { return ResultOf(Problem.Kind); }
  // The backup has another name than the usual one, since a file before it
  // in the run took that.
  bool BackupRenamed() const;
};

// Why the entry of a run (its caption, the file name) was not converted, in
// English; empty for a converted one.
std::string EnglishReason(const TProblem& P, std::u16string_view Caption);
inline std::string EnglishReason(const TFileOutcome& O) { return EnglishReason(O.Problem, O.Caption); }
// Why the entry was not converted, in Japanese; for a converted one where
// its renamed backup went and what its save changed besides the pens, else
// empty.
std::u16string JapaneseReason(const TFileOutcome& O);
