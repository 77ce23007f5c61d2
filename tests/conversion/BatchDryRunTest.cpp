// The dry run of a batch takes the run's checks and entries as a real run
// does, and writes nothing: no output, no backup, no image.
#include "conversion/BatchDryRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/TestSupport.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"
#include "tests/conversion/CensusFixtures.h"
#include "tests/conversion/ConversionFixtures.h"

namespace {

namespace fs = std::filesystem;
using censusfix::AppliedTo;
using censusfix::Listing;
using testsupport::TempDir;
using testsupport::U16;

// What a user is shown: messages, confirmations and beeps, in order.
class ShownHost : public TBatchRunHost {
 public:
  // ShownHost records everything a user would see, each with a kind prefix, so the shown sequences
  // of a real run and a dry run can be compared element by element. Status text is dropped.
  void ShowMessage(std::u16string_view Text) override { Shown.push_back(u"message:" + std::u16string(Text)); }
  void ShowConfirmation(std::u16string_view Text) override { Shown.push_back(u"confirm:" + std::u16string(Text)); }
  void Beep() override { Shown.push_back(u"beep"); }
  void FocusDestinationButton() override { Shown.push_back(u"focus"); }
  void SetStatusText(std::u16string_view) override {}
  // Progress reports are kept as "done/total" strings, and StopRequested counts them.
  void Progress(int Done, int Total) override { Reports.push_back(std::to_string(Done) + "/" + std::to_string(Total)); }
  // The run stops once more reports exist than StopAfter. With the default of -1 it never stops.
  bool StopRequested() override { return StopAfter >= 0 && static_cast<int>(Reports.size()) > StopAfter; }

  std::vector<std::u16string> Shown;
  std::vector<std::string> Reports;
  int StopAfter = -1;
};

// Every name is selected.
std::vector<TBatchEntry> AllSelected(std::initializer_list<const char16_t*> Names) {
  std::vector<TBatchEntry> E;
  for (const char16_t* N : Names) E.push_back({N, true});
  return E;
}

struct RefusalCase {
  const char* Name;
  bool EmptyDest, MissingDest, SameFolder, CombinationWithoutRows;
};

class DryRunRefusal : public testing::TestWithParam<RefusalCase> {};

// Whatever the real run refuses, the dry run refuses with the same words.
TEST_P(DryRunRefusal, IsTheRealRunsRefusal) {
  const RefusalCase& C = GetParam();
  TempDir Src, Dst;
  convfixtures::WriteJww(Src / "a.jww", 600, convfixtures::Pen(2, 1));
  TConvSettings S;
  // The default settings switched to combination mode, with their rows left as they are.
  if (C.CombinationWithoutRows) S.ConvMode = kModeCombination;
  // The first flag that is set picks the destination; with none set it is the empty second folder.
  const std::u16string Dest = C.EmptyDest     ? u""
                              : C.MissingDest ? U16(Dst / "missing")
                              : C.SameFolder  ? U16(Src.path())
                                              : U16(Dst.path());
  const auto Entries = AllSelected({u"a.jww"});
  ShownHost Real, Dry;
  TDrawingLoader Loader;
  TDrawingLoader* const Loaders[] = {&Loader};
  // The real run gets its own copy of the settings, so anything it writes into them cannot reach
  // the S the dry run uses.
  TConvSettings RealSettings = S;
  const TBatchOutcome R = TBatchRun(RealSettings, Loaders, Real).Run(U16(Src.path()), Dest, Entries);
  const TDryRunBatch D = TBatchDryRun(S, Dry).Run(U16(Src.path()), Dest, Entries);
  EXPECT_FALSE(R.Started);
  EXPECT_FALSE(D.Started);
  // Refusal words, beeps and focus requests must match one for one.
  EXPECT_EQ(Dry.Shown, Real.Shown);
  EXPECT_TRUE(D.Entries.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DryRunRefusal,
                         testing::Values(RefusalCase{"NoDestination", true, false, false, false},
                                         RefusalCase{"MissingDestination", false, true, false, false},
                                         RefusalCase{"SameFolder", false, false, true, false},
                                         RefusalCase{"CombinationWithoutRows", false, false, false, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The destination already holds a.jww, so the dry run must plan a backup for it. The .txt file and
// the two-byte bad.jww each exercise a path where the file is not converted.
TEST(BatchDryRun, TakesTheEntriesAsTheRunDoesAndWritesNothing) {
  TempDir Src, Dst;
  convfixtures::WriteJww(Src / "a.jww", 600, convfixtures::Pen(2, 1));
  convfixtures::WriteJws(Src / "C.JWS", 351, convfixtures::Pen(2, 1));
  testsupport::WriteFileBytes(Src / "b.txt", {'x'});
  testsupport::WriteFileBytes(Src / "bad.jww", {'n', 'o'});
  testsupport::WriteFileBytes(Dst / "a.jww", {'o', 'l', 'd'});
  const auto Before = std::pair{Listing(Src.path()), Listing(Dst.path())};
  TConvSettings S;
  S.ColorMap[2] = 5;
  ShownHost Host;
  const auto Entries = AllSelected({u"a.jww", u"b.txt", u"C.JWS", u"bad.jww"});
  const TDryRunBatch D = TBatchDryRun(S, Host).Run(U16(Src.path()), U16(Dst.path()), Entries);
  // Comparing both folder listings before and after shows that the dry run wrote, renamed and
  // removed nothing.
  EXPECT_EQ(std::pair(Listing(Src.path()), Listing(Dst.path())), Before);

  ASSERT_TRUE(D.Started);
  EXPECT_EQ(D.Total.Counted(), 3);  // as the real run's final count
  ASSERT_EQ(D.Entries.size(), 4u);
  const TDryRunEntry& A = D.Entries[0];
  EXPECT_TRUE(A.WouldConvert());
  EXPECT_TRUE(A.ReplacesExisting);
  // The backup name replaces the extension with BAK.
  EXPECT_EQ(A.Backup, U16(Dst / "a.BAK"));
  EXPECT_EQ(A.Destination, U16(Dst / "a.jww"));
  const TDryRunEntry& B = D.Entries[1];
  EXPECT_TRUE(B.Skipped());
  EXPECT_EQ(B.Message(), EntryMessage(TFileProblem::NotDrawing, u"b.txt"));
  // Only the skipped extension raises a message box; bad.jww's problem is only recorded in its
  // entry.
  EXPECT_EQ(Host.Shown, std::vector<std::u16string>{u"message:" + B.Message()});
  const TDryRunEntry& C = D.Entries[2];
  EXPECT_TRUE(C.WouldConvert());
  EXPECT_FALSE(C.ReplacesExisting);
  EXPECT_EQ(C.Run.Changes.VersionAfter, 351);
  EXPECT_EQ(D.Entries[3].Problem.Kind, TFileProblem::NotRecognised);
  // In each file the line, arc, point and text of the drawing take colour 5;
  // without their switches the other kinds and the block members stay.
  EXPECT_EQ(A.Run.Transitions.Records(), 4);
  EXPECT_EQ(C.Run.Transitions.Records(), 4);
  // The total sums the per-file transitions, 4 + 4.
  EXPECT_EQ(D.Total.Transitions.Records(), 8);
  // One report comes before the first entry, then one after each of the four entries.
  EXPECT_EQ(Host.Reports, (std::vector<std::string>{"0/4", "1/4", "2/4", "3/4", "4/4"}));
}

// The dry run names the backups the run would make, a later one of the same
// name never over an earlier one, and the document's reason for a file that
// would not load.
TEST(BatchDryRun, NamesTheRunsBackupsAndTheReasonsOfFilesThatWouldNotLoad) {
  // The destination holds both a.jww and a.jws, whose backups would both be named a.BAK. cut.jww
  // is a.jww cut to 1000 bytes, and text.jws is two bytes.
  TempDir Src, Dst;
  convfixtures::WriteJww(Src / "a.jww", 600, convfixtures::Pen(2, 1));
  convfixtures::WriteJws(Src / "a.jws", 600, convfixtures::Pen(2, 1));
  auto Cut = testsupport::ReadFileBytes(Src / "a.jww");
  Cut.resize(1000);
  testsupport::WriteFileBytes(Src / "cut.jww", Cut);
  testsupport::WriteFileBytes(Src / "text.jws", {'n', 'o'});
  for (const char* N : {"a.jww", "a.jws"}) testsupport::WriteFileBytes(Dst / N, {'o'});
  ShownHost Host;
  const TDryRunBatch D =
      TBatchDryRun(TConvSettings{}, Host)
          .Run(U16(Src.path()), U16(Dst.path()), AllSelected({u"a.jww", u"a.jws", u"cut.jww", u"text.jws"}));
  ASSERT_EQ(D.Entries.size(), 4u);
  EXPECT_EQ(D.Entries[0].Backup, U16(Dst / "a.BAK"));
  // The later file takes its whole name for its backup, so a backup planned earlier is never
  // overwritten.
  EXPECT_EQ(D.Entries[1].Backup, U16(Dst / "a.jws.BAK"));
  EXPECT_FALSE(D.Entries[0].Problem.Error);
  EXPECT_EQ(D.Entries[2].Problem.Kind, TFileProblem::Incomplete);
  // The offset reported is the length of the cut file.
  EXPECT_EQ(Describe(D.Entries[2].Problem.Error), "the header ends early at offset 1000");
  EXPECT_EQ(D.Entries[3].Problem.Kind, TFileProblem::NotRecognised);
  EXPECT_EQ(Describe(D.Entries[3].Problem.Error), "not a JWS file");
}

TEST(BatchDryRun, StopsWhenAsked) {
  TempDir Src, Dst;
  for (const char* N : {"a.jww", "b.jww", "c.jww"}) convfixtures::WriteJww(Src / N, 600, convfixtures::Pen(2, 1));
  ShownHost Host;
  // Trace: the report "0/3" comes first, then a.jww is taken and "1/3" is reported. Two reports
  // are more than 1, so the run stops before b.jww, leaving one entry.
  Host.StopAfter = 1;
  const TDryRunBatch D = TBatchDryRun(TConvSettings{}, Host)
                             .Run(U16(Src.path()), U16(Dst.path()), AllSelected({u"a.jww", u"b.jww", u"c.jww"}));
  EXPECT_EQ(D.Entries.size(), 1u);
}

// ---- Every real drawing and figure ----

struct CorpusKind {
  std::string Sub, Ext;
  // Test names show the corpus sub-folder only.
  friend void PrintTo(const CorpusKind& K, std::ostream* Os) { *Os << K.Sub; }
};

class CorpusDryRun : public testing::TestWithParam<CorpusKind> {};

// In both modes, for every file: the dry run's transitions take the census
// of the source to the census of the file the real run writes, at the
// version it writes, and the dry run leaves every folder as it was.
TEST_P(CorpusDryRun, ForeseesWhatTheRealRunWrites) {
  const auto Files = testsupport::CorpusFiles(GetParam().Sub, GetParam().Ext);
  SKIP_WITHOUT_CORPUS(Files);
  // Entries are grouped by folder because each run takes one source folder and captions that are
  // plain file names.
  std::map<fs::path, std::vector<TBatchEntry>> ByFolder;
  for (const fs::path& F : Files) ByFolder[F.parent_path()].push_back({U16(F.filename()), true});
  int Checked = 0;
  std::int64_t Changed = 0;
  for (const TConvSettings& S : {convfixtures::IndividualSettings(), convfixtures::CombinationSettings()}) {
    for (const auto& [Folder, Entries] : ByFolder) {
      SCOPED_TRACE(testing::Message() << Folder << ", mode " << S.ConvMode);
      TempDir DryDest, RealDest, Work;
      // An old file under the first entry's name forces the dry run to plan a backup, and the
      // listing check below proves it made none.
      testsupport::WriteFileBytes(DryDest.path() / ToPath(Entries.front().Caption), {'o', 'l', 'd'});
      const auto Before = std::pair{Listing(Folder), Listing(DryDest.path())};
      ShownHost DryHost, RealHost;
      const TDryRunBatch D = TBatchDryRun(S, DryHost).Run(U16(Folder), U16(DryDest.path()), Entries);
      ASSERT_EQ(std::pair(Listing(Folder), Listing(DryDest.path())), Before);
      ASSERT_TRUE(D.Started);

      TDrawingLoader Loader(Work.u16());
      TDrawingLoader* const Loaders[] = {&Loader};
      TConvSettings RealSettings = S;
      ASSERT_TRUE(TBatchRun(RealSettings, Loaders, RealHost).Run(U16(Folder), U16(RealDest.path()), Entries).Started);
      EXPECT_EQ(DryHost.Shown, RealHost.Shown);

      ASSERT_EQ(D.Entries.size(), Entries.size());
      TDrawingLoader L;
      for (const TDryRunEntry& E : D.Entries) {
        SCOPED_TRACE(ToUtf8(E.Caption));
        ASSERT_TRUE(E.WouldConvert()) << ProblemText(E.Problem);
        // Load yields a value that tests false when loading succeeds.
        ASSERT_FALSE(L.Load(E.Source));
        const TPenCensus Source = L.Visit([](const auto& Doc) { return CensusOf(Doc); });
        ASSERT_FALSE(L.Load(PathJoin(U16(RealDest.path()), E.Caption)));
        const TPenCensus Written = L.Visit([](const auto& Doc) { return CensusOf(Doc); });
        // Applying the dry run's transitions to the source census must give exactly the census of
        // the file the real run wrote.
        EXPECT_EQ(AppliedTo(Source, E.Run.Transitions).Rows(), Written.Rows());
        EXPECT_EQ(E.Run.Changes.VersionAfter, L.Visit([](const auto& Doc) { return Doc.Enthd.jwVer; }));
        ++Checked;
        Changed += E.Run.Transitions.Records();
      }
    }
  }
  // Every corpus file must be checked once in each of the two modes.
  EXPECT_EQ(Checked, 2 * static_cast<int>(Files.size()));
  // At least one transition somewhere, so the comparison cannot pass with empty transition lists
  // alone.
  EXPECT_GT(Changed, 0);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, CorpusDryRun, testing::Values(CorpusKind{"jww", ".jww"}, CorpusKind{"jws", ".jws"}),
                         [](const auto& Info) { return Info.param.Sub; });

}  // namespace
