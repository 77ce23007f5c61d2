/*
 * Reads and writes document bytes. A reader either works on memory, where its window is the whole
 * data, or on a regular file through a buffer that Refill moves forward; Consumed_ counts the
 * bytes before the window, so Position stays continuous. A following reader asks a write progress
 * how far it may read before each refill, and learns its real end when the write stops. The writer
 * gathers small writes in its buffer, hands them to the sink on Flush or when they no longer fit,
 * and remembers the first failed hand-over.
 */
#include "documents/ByteStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "support/StreamDigest.h"

namespace {

// The file window is 256 KiB; one Refill reads at most this many bytes.
constexpr std::size_t kReadBuffer = 1 << 18;

}  // namespace

ByteReader::ByteReader(std::span<const std::uint8_t> Data)
    : Begin_(Data.data()), Cur_(Data.data()), End_(Data.data() + Data.size()), Total_(Data.size()) {}

// The size comes from the stat taken when the file is opened, so bytes added to the file later are
// never delivered.
std::optional<ByteReader> ByteReader::OpenFile(std::u16string_view Path) {
  struct stat Info {};
  FileHandle File = OpenRegularFile(Path, &Info);
  if (!File.Valid()) return std::nullopt;
  return OfRegularFile(std::move(File), static_cast<std::uint64_t>(Info.st_size));
}

std::optional<ByteReader> ByteReader::FromFile(FileHandle File) {
  struct stat Info {};
  if (!File.Valid() || ::fstat(File.Get(), &Info) != 0) return std::nullopt;
  if (!S_ISREG(Info.st_mode)) {
    // fstat succeeded, so errno is set here to give the caller a reason for the nullopt.
    errno = ENXIO;
    return std::nullopt;
  }
  return OfRegularFile(std::move(File), static_cast<std::uint64_t>(Info.st_size));
}

std::optional<ByteReader> ByteReader::Following(FileHandle File, const TWriteProgress& Progress) {
  std::optional<ByteReader> R = FromFile(std::move(File));
  if (R) {
    // With no known end, Remaining is as large as it can be until Refill finds where the write
    // stopped.
    R->Total_ = std::numeric_limits<std::uint64_t>::max();
    R->Progress_ = &Progress;
  }
  return R;
}

ByteReader ByteReader::OfRegularFile(FileHandle File, std::uint64_t Size) {
  ByteReader R;
  R.File_ = std::move(File);
  R.Total_ = Size;
  R.Buffer_.reset(new std::uint8_t[kReadBuffer]);
  // The window starts empty at the buffer, so the first Read goes through ReadAcross and Refill.
  R.Begin_ = R.Cur_ = R.End_ = R.Buffer_.get();
  return R;
}

// The members start at their defaults and are then taken over by the assignment, which leaves the
// source with null window pointers.
ByteReader::ByteReader(ByteReader&& O) noexcept { *this = std::move(O); }

ByteReader& ByteReader::operator=(ByteReader&& O) noexcept {
  if (this != &O) {
    Begin_ = std::exchange(O.Begin_, nullptr);
    Cur_ = std::exchange(O.Cur_, nullptr);
    End_ = std::exchange(O.End_, nullptr);
    Consumed_ = O.Consumed_;
    Total_ = O.Total_;
    ReadError_ = O.ReadError_;
    Digest_ = O.Digest_;
    Progress_ = O.Progress_;
    File_ = std::move(O.File_);
    Buffer_ = std::move(O.Buffer_);
  }
  return *this;
}

ByteReader::~ByteReader() = default;

bool ByteReader::Refill() {
  // A memory reader has no file, so running out of its window ends the data.
  if (!File_.Valid() || Position() >= Total_) return false;
  Consumed_ = Position();
  // Without a progress the limit is the size known from stat; with one, it is what WaitBeyond
  // reports.
  const std::uint64_t There = Progress_ ? Progress_->WaitBeyond(Consumed_) : Total_;
  // Example: Consumed_ 300000 and There 1000000 give min(262144, 700000) = 262144 bytes to read.
  const std::size_t Want =
      static_cast<std::size_t>(std::min<std::uint64_t>(kReadBuffer, There > Consumed_ ? There - Consumed_ : 0));
  if (Want == 0) {  // the write ended here
    Begin_ = Cur_ = End_ = Buffer_.get();
    Total_ = Consumed_;
    return false;
  }
  const std::ptrdiff_t Got = ReadFully(File_.Get(), Buffer_.get(), Want);
  Begin_ = Cur_ = Buffer_.get();
  End_ = Begin_ + (Got > 0 ? Got : 0);
  // The digest gets the bytes in file order, including those that are skipped later.
  if (Digest_) Digest_->Add(Begin_, static_cast<std::size_t>(End_ - Begin_));
  if (Got < 0) ReadError_ = errno;
  // Setting Total_ to Consumed_ makes Remaining zero, so later reads come back short instead of
  // trying again.
  if (Got <= 0) Total_ = Consumed_;  // the file ended early or cannot be read
  return Got > 0;
}

std::size_t ByteReader::ReadAcross(void* Dst, std::size_t N) {
  auto* Out = static_cast<std::uint8_t*>(Dst);
  std::size_t Done = 0;
  while (Done < N) {
    // A failed refill stops the copy, so the caller gets a short count.
    if (Cur_ == End_ && !Refill()) break;
    const std::size_t K = std::min<std::size_t>(N - Done, static_cast<std::size_t>(End_ - Cur_));
    std::memcpy(Out + Done, Cur_, K);
    Cur_ += K;
    Done += K;
  }
  return Done;
}

std::size_t ByteReader::Skip(std::uint64_t N) {
  // Example: 10 bytes with 4 left in the window and 6 left in total skip 6, of which only 4 come
  // from the window.
  const std::uint64_t K = std::min(N, Remaining());
  const std::uint64_t InWindow = static_cast<std::uint64_t>(End_ - Cur_);
  if (K <= InWindow) {
    Cur_ += K;
  } else if (Digest_) {
    // The digest sees every byte: read through instead of seeking.
    std::uint64_t Left = K;
    // If the file ends early, the loop stops with Left above zero and only the bytes actually
    // passed are reported.
    while (Left > 0 && (Cur_ != End_ || Refill())) {
      const std::uint64_t Step = std::min<std::uint64_t>(Left, static_cast<std::uint64_t>(End_ - Cur_));
      Cur_ += Step;
      Left -= Step;
    }
    return static_cast<std::size_t>(K - Left);
  } else {
    // The window is emptied and Consumed_ is moved past the skipped bytes, so the next Refill
    // reads from the seeked offset. Buffer_ is null only for a memory reader, whose window always
    // holds K.
    Consumed_ = Position() + K;
    Begin_ = Cur_ = End_ = Buffer_ ? Buffer_.get() : End_;
    if (File_.Valid()) ::lseek(File_.Get(), static_cast<off_t>(Consumed_), SEEK_SET);
  }
  return static_cast<std::size_t>(K);
}

bool MemorySink::Put(const std::uint8_t* Data, std::size_t N) {
  bytes.insert(bytes.end(), Data, Data + N);
  return true;
}

ByteWriter::ByteWriter(ByteSink& Sink) : Sink_(Sink), Buffer_(new std::uint8_t[kBufferSize]) {}

void ByteWriter::WriteAcross(const void* Data, std::size_t N) {
  const auto* In = static_cast<const std::uint8_t*>(Data);
  // Flushing first keeps the sink's bytes in write order before a large block bypasses the buffer.
  Flush();
  if (N >= kBufferSize) {
    if (!Failed_ && !Sink_.Put(In, N)) Failed_ = true;
    return;
  }
  std::memcpy(Buffer_.get(), In, N);
  Used_ = N;
}

void ByteWriter::Fill(std::uint8_t Value, std::size_t N) {
  std::uint8_t Block[256];
  std::memset(Block, Value, sizeof Block);
  for (; N > 0;) {
    const std::size_t K = std::min(N, sizeof Block);
    Write(Block, K);
    N -= K;
  }
}

bool ByteWriter::Flush() {
  // Used_ is reset even after a failure, so bytes already refused are never offered to the sink
  // again.
  if (Used_ > 0 && !Failed_ && !Sink_.Put(Buffer_.get(), Used_)) Failed_ = true;
  Used_ = 0;
  return !Failed_;
}
