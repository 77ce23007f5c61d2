// The read-back saves each record as soon as it reads it, without building
// the document. Whenever it says that stands for a load and a save, its bytes
// must be those of the whole load and save; where it cannot tell, it says so
// and the read-back loads the file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/TestSupport.h"
#include "conversion/Conversion.h"
#include "documents/ByteStream.h"
#include "documents/JwsUnit.h"
#include "documents/JwwFixture.h"
#include "documents/JwwUnit.h"

namespace {

using namespace jwfix;

struct TResaves {
  bool Streamed = false;
  ByteVec StreamedBytes;
  std::optional<ByteVec> Whole;  // the load and save of the whole document; none when it does not load
  bool WholeInUtf16 = false;     // the form that save took
};

// Form: the output form the save is expected to take (UTF-16 or not).
template <class Doc>
TResaves ResavesOf(const ByteVec& File, bool Utf16 = false, bool ReadImages = false) {
  TResaves R;
  {
    Doc D;
    if constexpr (std::is_same_v<Doc, TJwwData>) D.BindImageExr = ReadImages;
    MemorySink Sink;
    ByteWriter W(Sink);
    ByteReader In{std::span<const std::uint8_t>(File)};
    R.Streamed = D.ResaveAsLoaded(In, W, Utf16 ? kOutUtf16 : 0, ChooseOutputForm);
    R.StreamedBytes = Sink.bytes;
  }
  Doc D;
  if constexpr (std::is_same_v<Doc, TJwwData>) D.BindImageExr = ReadImages;
  ByteReader In{std::span<const std::uint8_t>(File)};
  MemorySink Sink;
  if (D.LoadFrom(In) && SaveInChosenForm(D, Sink)) R.Whole = Sink.bytes;
  R.WholeInUtf16 = (D.FileOutOpt & kOutUtf16) != 0;
  return R;
}

// True means: the same bytes as the whole load and save.
template <class Doc>
void ExpectSound(const ByteVec& File, const std::string& What, bool Utf16 = false) {
  const TResaves R = ResavesOf<Doc>(File, Utf16);
  if (!R.Streamed) return;
  ASSERT_TRUE(R.Whole) << What << ": streamed, but it does not load whole";
  EXPECT_TRUE(R.StreamedBytes == *R.Whole) << What;
}

TEST(ResaveAsLoaded, SavesOfEveryVersionAndFormStreamToThemselves) {
  for (const std::int32_t Ver : {230, 351, 420, 600, 700}) {
    for (const Form F : {Form::CodePage, Form::Utf16}) {
      SCOPED_TRACE(std::to_string(Ver) + (F == Form::Utf16 ? " UTF-16" : " code page"));
      if (Ver >= 351) {
        const ByteVec Drawing = CanonicalDrawing(Ver, F).bytes;
        const TResaves R = ResavesOf<TJwwData>(Drawing, F == Form::Utf16);
        EXPECT_TRUE(R.Streamed);
        EXPECT_TRUE(R.StreamedBytes == Drawing);
      }
      JwFile Figure(Ver, F);
      WriteJwsHeader(Figure, CanonicalJwsHeader());
      WriteCanonicalBody(Figure);
      const TResaves R = ResavesOf<TJwsData>(Figure.bytes(), F == Form::Utf16);
      EXPECT_TRUE(R.Streamed);
      EXPECT_TRUE(R.StreamedBytes == Figure.bytes());
    }
  }
}

TEST(ResaveAsLoaded, BlockNumbersStreamOnlyWhereASaveKeepsThem) {
  struct Case {
    const char* What;
    std::vector<std::uint32_t> Roots;
    std::vector<BlockDefSpec> Defs;
    bool Streams;
  };
  const Case Cases[] = {
      {"every definition used, numbered from 0", {1, 0}, {{0, {}}, {1, {}}}, true},
      {"one used only inside another", {1}, {{0, {}}, {1, {0}}}, true},
      {"no definitions", {}, {}, true},
      {"an insert of a number no definition has, saved as 0", {7}, {}, false},
      {"an insert of 0 without definitions", {0}, {}, true},
      {"a definition no insert uses (a save drops it)", {0}, {{0, {}}, {1, {}}}, false},
      {"numbers a save renumbers", {5, 9}, {{5, {}}, {9, {}}}, false},
      {"a duplicate number (a save drops the second)", {0}, {{0, {}}, {0, {}}}, false},
      {"a definition inserting itself", {0}, {{0, {0}}}, true},
  };
  for (const Case& C : Cases) {
    const ByteVec File = BlockFile(C.Roots, C.Defs);
    const TResaves R = ResavesOf<TJwwData>(File);
    EXPECT_EQ(R.Streamed, C.Streams) << C.What;
    ASSERT_TRUE(R.Whole) << C.What;
    EXPECT_EQ(*R.Whole == File, C.Streams) << C.What << ": the streamed verdict is the save's own";
    if (R.Streamed) {
      EXPECT_TRUE(R.StreamedBytes == File) << C.What;
    }
  }
}

TEST(ResaveAsLoaded, WhatOnlyTheWholeDocumentTellsIsLeftToIt) {
  const SampleEntities S = Samples(700);
  // A code-page header and one text in UTF-16 form: the load makes the save
  // write every string in UTF-16, the header's too.
  JwFile Late(700);
  WriteJwwHeader(Late, CanonicalHeader(700));
  Late.Count(2).Line(S.line);
  Late.form = Form::Utf16;
  Late.Moji(S.moji);
  Late.form = Form::CodePage;
  Late.Count(0).Images({});
  EXPECT_FALSE(ResavesOf<TJwwData>(Late.bytes()).Streamed) << "a save takes another form than expected";
  EXPECT_TRUE(ResavesOf<TJwwData>(Late.bytes(), true).Streamed) << "the form a save takes";
  ExpectSound<TJwwData>(Late.bytes(), "the form a save takes", true);

  // The images a save writes are those the texts name.
  JwFile Imaged(700);
  WriteJwwHeader(Imaged, CanonicalHeader(700));
  Imaged.Count(1).Line(S.line).Count(0).Images({{u"a.bmp", ByteVec(10, 7)}});
  EXPECT_FALSE(ResavesOf<TJwwData>(Imaged.bytes(), false, true).Streamed) << "bound images";
  EXPECT_TRUE(ResavesOf<TJwwData>(Imaged.bytes()).Streamed) << "images a load does not read";

  const Drawing Whole = CanonicalDrawing(700);
  const ByteVec Cut(Whole.bytes.begin(), Whole.bytes.begin() + static_cast<std::ptrdiff_t>(Whole.headerEnd + 2));
  EXPECT_FALSE(ResavesOf<TJwwData>(Cut).Streamed) << "cut after the entity count";
}

template <class Doc>
void ExpectCorpusStreamsSoundly(const std::vector<std::filesystem::path>& Paths) {
  for (const auto& Path : Paths) {
    const ByteVec File = testsupport::ReadFileBytes(Path);
    ExpectSound<Doc>(File, Path.filename().string());
    ExpectSound<Doc>(File, Path.filename().string() + " in UTF-16", true);
    // What a conversion writes streams to itself.
    const TResaves R = ResavesOf<Doc>(File);
    ASSERT_TRUE(R.Whole) << Path;
    const TResaves Again = ResavesOf<Doc>(*R.Whole, R.WholeInUtf16);
    EXPECT_TRUE(Again.Streamed) << Path;
    EXPECT_TRUE(Again.StreamedBytes == *R.Whole) << Path;
  }
}

// resave goes record by record where it can: a file then holds what the
// whole load and save would write, and where it cannot, the destination is
// left as it was.
TEST(ResaveAsLoaded, FilesAreSavedAgainRecordByRecord) {
  testsupport::TempDir Dir;
  const auto Out = Dir / "out.jww";
  testsupport::WriteFileBytes(Out, ByteVec{1, 2, 3});
  struct Case {
    const char* What;
    ByteVec File;
    bool RecordByRecord;
  };
  const Case Cases[] = {
      {"a saved drawing", CanonicalDrawing(700, Form::Utf16).bytes, true},
      {"a definition no insert uses", BlockFile({0}, {{0, {}}, {1, {}}}), false},
      {"not a drawing", ByteVec(100, 'x'), false},
  };
  for (const Case& C : Cases) {
    const auto In = Dir / "in.jww";
    testsupport::WriteFileBytes(In, C.File);
    const ByteVec Before = testsupport::ReadFileBytes(Out);
    EXPECT_EQ(ResaveRecordByRecord(testsupport::U16(In), testsupport::U16(Out)), C.RecordByRecord) << C.What;
    const TResaves R = ResavesOf<TJwwData>(C.File);
    EXPECT_TRUE(testsupport::ReadFileBytes(Out) == (C.RecordByRecord ? *R.Whole : Before)) << C.What;
  }
}

TEST(ResaveAsLoaded, RealDrawingsStreamSoundly) {
  const auto Drawings = testsupport::CorpusFiles("jww", ".jww");
  const auto Figures = testsupport::CorpusFiles("jws", ".jws");
  if (Drawings.empty() && Figures.empty()) GTEST_SKIP() << "no corpus";
  ExpectCorpusStreamsSoundly<TJwwData>(Drawings);
  ExpectCorpusStreamsSoundly<TJwsData>(Figures);
}

}  // namespace
