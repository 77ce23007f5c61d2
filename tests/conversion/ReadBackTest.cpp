// The check after a save, on files that a disk or another program could
// have left in place of what was written: each fault is told apart and named
// with its reason.
#include "conversion/ReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/TestSupport.h"
#include "support/StreamDigest.h"
#include "tests/conversion/ConversionFixtures.h"

namespace {

using namespace convfixtures;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::U16;
using testsupport::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

std::uint64_t DigestOf(const Bytes& B) {
  TStreamDigest D;
  D.Add(B.data(), B.size());
  return D.Value();
}

// Where the code-page text of the fixture's first text record starts.
std::size_t TextOffset(const Bytes& File, const std::string& Text) {
  const auto It = std::search(File.begin(), File.end(), Text.begin(), Text.end());
  EXPECT_NE(It, File.end());
  return static_cast<std::size_t>(It - File.begin());
}

TEST(ReadBack, TellsWhatTheFileOnTheDiskIs) {
  TempDir Dir;
  const auto Path = Dir / "a.jww";
  TJwwData Source;
  InitJww(Source, 600);
  AddContent(Source, Pen(2, 1));
  Source.EntMoji[0].str = u"abcd";
  ASSERT_TRUE(Source.FileOut(U16(Path), 600));
  const Bytes Saved = ReadFileBytes(Path);
  const std::size_t Text = TextOffset(Saved, "abcd");

  struct Case {
    const char* Name;
    std::function<void(Bytes&)> Change;  // what the disk holds instead
    std::string Reason;                  // empty: no fault
  };
  const Case Cases[] = {
      {"the bytes written", [](Bytes&) {}, ""},
      // A line-break marker is never saved: the file loads, but its save
      // is shorter by the marker, from the text's length byte on.
      {"a text the writer would not write",
       [&](Bytes& B) {
         B[Text] = '^';
         B[Text + 1] = 'm';
       },
       "the saved file does not read back the same (from offset " + std::to_string(Text - 1) + ")"},
      {"another signature", [](Bytes& B) { B[0] = 'K'; }, "the saved file does not load again: not a JWW file"},
      {"cut in the entity list", [&](Bytes& B) { B.resize(Text); },
       "the saved file does not load again: the entity list ends early at offset " + std::to_string(Text)},
      {"a coordinate changed",
       [](Bytes& B) {
         constexpr double kFrom = 100.0, kTo = 101.0;  // the line's end
         const auto* From = reinterpret_cast<const std::uint8_t*>(&kFrom);
         const auto* To = reinterpret_cast<const std::uint8_t*>(&kTo);
         const auto It = std::search(B.begin(), B.end(), From, From + sizeof kFrom);
         ASSERT_NE(It, B.end());
         std::copy(To, To + sizeof kTo, It);
       },
       "the saved file does not hold the bytes that were written"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Bytes OnDisk = Saved;
    C.Change(OnDisk);
    WriteFileBytes(Path, OnDisk);
    TJwwData D;
    EXPECT_EQ(Describe(ReadBack(
                  D, [&] { return OpenRegularFile(U16(Path)); }, DigestOf(Saved), 0)),
              C.Reason);
  }
}

}  // namespace
