/*
 * Turns a file outcome into its reason texts: English from the problem alone, and Japanese from
 * the problem or, for a converted entry, from its renamed backup and what its save changed besides
 * the pens.
 */
#include "conversion/FileOutcome.h"

#include "conversion/BatchRun.h"
#include "support/Func_2.h"

bool TFileOutcome::BackupRenamed() const { return !Backup.empty() && Backup != UsualBackupName(Destination); }

// A run skips a file for the extension its name has.
std::string EnglishReason(const TProblem& P, std::u16string_view Caption) {
  // Only NotDrawing needs the caption. Any other problem gives ReasonText, and no problem gives an
  // empty text.
  if (P.Kind != TFileProblem::NotDrawing) return P ? ReasonText(P) : std::string();
  const std::u16string Ext = FileExtLower(Caption);
  return Ext.empty() ? "a name without extension is not converted"
                     : "the extension " + ToUtf8(Ext) + " is not converted";
}

std::u16string JapaneseReason(const TFileOutcome& O) {
  if (O.Problem.Kind == TFileProblem::NotDrawing)
    return std::u16string(kUnsupportedExtension) + u"（拡張子：" + FileExtLower(O.Caption) + u"）";
  if (O.Problem) return O.Problem.Error ? JapaneseDescription(O.Problem.Error) : ProblemCaption(O.Problem.Kind);
  std::u16string Reason;
  if (O.BackupRenamed()) Reason = u"既存のファイルを「" + FileNameOnly(O.Backup) + u"」にバックアップしました";
  if (!O.Changes.OnlyPens()) Reason += (Reason.empty() ? u"" : u"。") + SaveChangesCaption(O.Changes);
  return Reason;
}
