// The file side of the byte streams: reads and skips across the reader's
// window, files that are not regular, and whole loads from files larger than
// the window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "documents/ByteStream.h"
#include "documents/JwwFixture.h"
#include "documents/JwwUnit.h"
#include "support/FileIo.h"
#include "support/StreamDigest.h"

using namespace jwfix;

namespace {

ByteVec Pattern(std::size_t N) {
  ByteVec B(N);
  for (std::size_t I = 0; I < N; ++I) B[I] = static_cast<std::uint8_t>((I * 2654435761u) >> 13);
  return B;
}

TEST(ByteStream, FileReaderMatchesTheMemoryReaderAcrossItsWindow) {
  testsupport::TempDir Dir;
  const ByteVec Data = Pattern(900000);
  testsupport::WriteFileBytes(Dir / "data", Data);
  auto File = ByteReader::OpenFile(testsupport::U16(Dir / "data"));
  ASSERT_TRUE(File);
  ByteReader Mem{std::span<const std::uint8_t>(Data)};
  // Reads and skips of many sizes, some of them beyond the window.
  const std::size_t Steps[] = {1, 7, 300000, 13, 262144, 5, 100000, 262143, 2, 500000};
  ByteVec A(600000), B(600000);
  for (int Round = 0; Round < 3; ++Round) {
    for (std::size_t I = 0; I < std::size(Steps); ++I) {
      const std::size_t N = Steps[I];
      if ((I + Round) % 3 == 0) {
        EXPECT_EQ(File->Skip(N), Mem.Skip(N));
      } else {
        const std::size_t Want = std::min<std::size_t>(N, A.size());
        const std::size_t Got = File->Read(A.data(), Want);
        ASSERT_EQ(Got, Mem.Read(B.data(), Want));
        ASSERT_TRUE(std::equal(A.begin(), A.begin() + Got, B.begin()));
      }
      ASSERT_EQ(File->Position(), Mem.Position());
      ASSERT_EQ(File->Remaining(), Mem.Remaining());
    }
  }
  EXPECT_EQ(File->Remaining(), 0u);
  std::uint32_t V = 0xAABBCCDD;
  EXPECT_EQ(File->Get(V), 0u);
  EXPECT_EQ(V, 0xAABBCCDDu) << "a read at the end leaves the destination alone";
}

// The read-back takes the file's digest as it loads: reads and skips within
// and beyond the window, and the rest skipped at the end, all count.
TEST(ByteStream, ADigestingReaderSeesEveryByteItPasses) {
  testsupport::TempDir Dir;
  const ByteVec Data = Pattern(900000);
  testsupport::WriteFileBytes(Dir / "data", Data);
  TStreamDigest Whole;
  Whole.Add(Data.data(), Data.size());
  for (const std::size_t Step : {std::size_t{5}, std::size_t{300000}, std::size_t{262144}}) {
    auto File = ByteReader::OpenFile(testsupport::U16(Dir / "data"));
    ASSERT_TRUE(File);
    TStreamDigest Seen;
    File->DigestInto(Seen);
    ByteVec Buffer(Step);
    while (File->Remaining() > 2 * Step) {
      ASSERT_EQ(File->Read(Buffer.data(), Step), Step);
      ASSERT_EQ(File->Skip(Step), Step);
    }
    File->Skip(File->Remaining());
    EXPECT_EQ(Seen.Value(), Whole.Value()) << Step;
    EXPECT_EQ(File->Position(), Data.size());
  }
}

TEST(ByteStream, OnlyRegularFilesAreOpened) {
  testsupport::TempDir Dir;
  const auto Fifo = Dir / "fifo";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ByteReader::OpenFile(testsupport::U16(Fifo))) << "no waiting for a writer";
  EXPECT_FALSE(ByteReader::OpenFile(Dir.u16()));
  EXPECT_FALSE(ByteReader::OpenFile(testsupport::U16(Dir / "missing")));
  TJwwData Doc;
  EXPECT_FALSE(Doc.FileCheck(testsupport::U16(Fifo)));
  EXPECT_FALSE(Doc.FileIn(testsupport::U16(Fifo)));
}

// A drawing whose images are larger than the reader's window, loaded from
// the file: extracted whole, or skipped so that the next entry is found.
TEST(ByteStream, LargeImagesThroughTheFileReader) {
  testsupport::TempDir Dir;
  std::filesystem::create_directory(Dir / "work");
  const ByteVec Big = Pattern(700001), Small = Pattern(3000);
  JwFile F(700, Form::Utf16);
  WriteJwwHeader(F, CanonicalHeader(700));
  TEntJwwMoji A = Samples(700).moji, B = A;
  A.str = u"^@BM%temp%big.png,1";
  B.str = u"^@BM%temp%small.png,1";
  F.Count(2).Moji(A).Moji(B).Count(0);
  F.Images({{u"big.png", Big}, {u"small.png", Small}});
  testsupport::WriteFileBytes(Dir / "in.jww", F.bytes());

  for (bool Extract : {true, false}) {
    TJwwData Doc;
    Doc.BindImageFolder = testsupport::U16(Dir / "work") + u"/";
    Doc.BindImageExp = Extract;
    Doc.BindImageExr = true;
    ASSERT_TRUE(Doc.FileIn(testsupport::U16(Dir / "in.jww")));
    ASSERT_EQ(Doc.BindImage.size(), 2u);
    EXPECT_EQ(Doc.BindImage[1].Fname, u"small.png");
    EXPECT_EQ(Doc.BindImage[1].Fsize, 3000);
    if (!Extract) continue;
    EXPECT_TRUE(testsupport::ReadFileBytes(Dir / "work" / "big.png") == Big);
    EXPECT_TRUE(testsupport::ReadFileBytes(Dir / "work" / "small.png") == Small);
    Doc.SetFileOutOption(0x20);
    ASSERT_TRUE(Doc.FileOut(testsupport::U16(Dir / "out.jww"), 700));
    EXPECT_TRUE(testsupport::ReadFileBytes(Dir / "out.jww") == F.bytes());
    JwwDataFree(Doc);
  }
}

TEST(ByteStream, RealDrawingsLoadAlikeFromFilesAndFromMemory) {
  const auto Files = testsupport::CorpusFiles("jww", ".jww");
  SKIP_WITHOUT_CORPUS(Files);
  for (const auto& Path : Files) {
    TJwwData FromFile, FromMemory;
    ASSERT_TRUE(FromFile.FileIn(testsupport::U16(Path)));
    ASSERT_TRUE(Load(FromMemory, testsupport::ReadFileBytes(Path)));
    const Form Form = FromFile.MojiEncode ? Form::Utf16 : Form::CodePage;
    const std::int32_t Ver = FromFile.Enthd.jwVer;
    EXPECT_TRUE(BodyOf(Ver, Form, FromFile) == BodyOf(Ver, Form, FromMemory)) << Path;
    JwFile A(Ver, Form), B(Ver, Form);
    WriteJwwHeader(A, HeaderOf(FromFile));
    WriteJwwHeader(B, HeaderOf(FromMemory));
    EXPECT_TRUE(A.bytes() == B.bytes()) << Path;
  }
}

// A reader that follows a write reads the bytes as they are written, while
// the body still writes, and ends where the write ends: all of them, or
// those written before the body gave up or a write failed, never waiting
// for bytes that cannot come.
TEST(ByteStream, AReaderFollowingAWriteReadsItAsItComes) {
  testsupport::TempDir Dir;
  const ByteVec Data = Pattern(3u << 20);
  constexpr std::size_t kPiece = 100000;
  struct Case {
    const char* What;
    std::size_t GiveUpAt;  // bytes; Data.size(): never
    int FailingWrite;      // the write step that fails; 0: none
  };
  const Case Cases[] = {
      {"the whole file", Data.size(), 0},
      {"the body gives up", 5u << 19, 0},
      {"a write fails", Data.size(), 3},
  };
  // Without threads (the WebAssembly build) the follower reads once the
  // body is done.
  const bool Threads = [] {
    try {
      std::thread([] {}).join();
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    std::mutex Mutex;
    std::condition_variable Changed;
    std::uint64_t ReadSoFar = 0;
    bool ReadWhileWritten = false;
    ByteVec Read;
    const auto Body = [&](ByteSink& Sink) {
      for (std::size_t At = 0; At < Data.size(); At += kPiece) {
        if (At >= C.GiveUpAt) return false;
        if (!Sink.Put(Data.data() + At, std::min(kPiece, Data.size() - At))) return false;
        if (Threads && At == 2 * kPiece * 10) {
          // The follower has the first blocks before the body goes on.
          std::unique_lock Lock(Mutex);
          ReadWhileWritten = Changed.wait_for(Lock, std::chrono::seconds(30), [&] { return ReadSoFar > 0; });
        }
      }
      return true;
    };
    const auto Follow = [&](const TOpenWritten& Open, const TWriteProgress& Progress) {
      std::optional<ByteReader> R = ByteReader::Following(Open(), Progress);
      ASSERT_TRUE(R);
      std::uint8_t Buffer[4096];
      for (std::size_t N; (N = R->Read(Buffer, sizeof Buffer)) > 0;) {
        Read.insert(Read.end(), Buffer, Buffer + N);
        {
          const std::lock_guard Lock(Mutex);
          ReadSoFar = Read.size();
        }
        Changed.notify_all();
      }
    };
    int Writes = 0;
    SetFileStepFaultHook([&](FileStep S) { return S == FileStep::Write && ++Writes == C.FailingWrite ? EIO : 0; });
    const bool Ok = WriteFileReplacing(testsupport::U16(Dir / "out"), Body, OnFailure::DeleteDestination, {}, Follow);
    SetFileStepFaultHook({});
    EXPECT_EQ(Ok, C.GiveUpAt == Data.size() && C.FailingWrite == 0);
    if (Threads && C.FailingWrite == 0) {
      EXPECT_TRUE(ReadWhileWritten);
    }
    ASSERT_LE(Read.size(), Data.size());
    EXPECT_TRUE(std::equal(Read.begin(), Read.end(), Data.begin()));
    if (Ok) {
      EXPECT_EQ(Read.size(), Data.size());
    }
  }
}

}  // namespace
