#include "support/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "support/Func_2.h"

namespace {

constexpr std::size_t kCopyChunk = 1 << 16;
// How many new bytes a FileSink lets gather before it starts writing them out.
constexpr std::uint64_t kWriteBehind = std::uint64_t{4} << 20;
// The blocks a WriteBehindSink hands to its writer, and how many may wait.
constexpr std::size_t kBehindBlock = std::size_t{256} << 10;
constexpr std::size_t kBehindBlocksWaiting = 4;

std::function<int(FileStep)>& FaultHook() {
  static std::function<int(FileStep)> Hook;
  return Hook;
}

TWriteTamper& TamperHook() {
  static TWriteTamper Hook;
  return Hook;
}

// Runs one file-system step unless the test hook makes it fail.
template <class TOp>
bool Step(FileStep Which, TOp Action) {
  if (FaultHook()) {
    if (const int Err = FaultHook()(Which); Err != 0) {
      errno = Err;
      return false;
    }
  }
  return Action();
}

// Keeps Fd when it is a regular file, in blocking mode again; Info receives
// its status. Refused, errno tells why (EISDIR for a folder, ENXIO for a
// FIFO or device).
FileHandle OnlyRegular(FileHandle F, struct stat* Info) {
  struct stat St {};
  if (!F.Valid() || ::fstat(F.Get(), &St) != 0) return FileHandle();
  if (!S_ISREG(St.st_mode)) {
    errno = S_ISDIR(St.st_mode) ? EISDIR : ENXIO;
    return FileHandle();
  }
  ::fcntl(F.Get(), F_SETFL, ::fcntl(F.Get(), F_GETFL) & ~O_NONBLOCK);
  if (Info) *Info = St;
  return F;
}

// A new file may be read and written by everyone the process's umask lets;
// the system applies the umask at its creation, so the umask is never read
// (reading it means setting it, which races with other threads' creations).
constexpr mode_t kNewFileMode = 0666;

// The permissions of a replaced regular file in the folder DirFd.
std::optional<mode_t> ReplacedMode(int DirFd, const std::string& Name) {
  struct stat St {};
  if (::fstatat(DirFd, Name.c_str(), &St, 0) == 0 && S_ISREG(St.st_mode)) return St.st_mode & 07777;
  return std::nullopt;
}

// How a file is created: as a step of a save (which the tests' fault hook
// may fail) or only to try whether the folder takes files.
enum class TCreation { SaveStep, Probe };

// A fresh hidden file beside Name in the folder DirFd; its name is returned
// in Tmp.
FileHandle CreateTempBeside(int DirFd, const std::string& Name, std::string& Tmp,
                            TCreation Creation = TCreation::SaveStep) {
  // One generator per thread: workers save side by side.
  thread_local std::mt19937_64 Rng{std::random_device{}()};
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    Tmp = "." + Name.substr(0, 200) + ".lintorra-" + std::to_string(Rng() % 1000000000) + ".tmp";
    FileHandle F;
    const auto Create = [&] {
      F = FileHandle(::openat(DirFd, Tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
      return F.Valid();
    };
    if (Creation == TCreation::Probe) Create();
    else Step(FileStep::Create, Create);
    if (F.Valid())
      if (const std::optional<mode_t> Mode = ReplacedMode(DirFd, Name)) ::fchmod(F.Get(), *Mode);
    if (F.Valid() || errno != EEXIST) return F;
  }
  return FileHandle();
}

// The error of the first step that failed, kept through the clean-up.
class TFirstError {
 public:
  // Ok, or notes errno (or Err when given) as the failure if none came before.
  bool Note(bool Ok, int Err = -1) {
    if (!Ok && Err_ == 0) Err_ = Err >= 0 ? Err : errno;
    return Ok;
  }
  // For a false result: errno set to the first failure's error.
  bool Fail() const {
    errno = Err_;
    return false;
  }

 private:
  int Err_ = 0;
};

bool SyncStep(int Fd) {
  return Step(FileStep::Sync, [&] { return ::fsync(Fd) == 0; });
}

// Flushes the file to the disk while Check reads it: both must succeed. The
// flush takes a thread of its own when one is to be had.
bool SyncAndCheck(int Fd, const std::function<bool()>& Check, TFirstError& Error) {
  bool Synced = false;
  int SyncError = 0;
  const auto Sync = [&] {
    Synced = SyncStep(Fd);
    SyncError = Synced ? 0 : errno;
  };
  std::thread Flush;
  try {
    Flush = std::thread(Sync);
  } catch (const std::system_error&) {
    Sync();
  }
  const bool Checked = Check();
  if (Flush.joinable()) Flush.join();
  return Error.Note(Synced, SyncError) && Error.Note(Checked, 0);
}

// Writes the body into the file; its buffers are gone when it returns, so
// that a check that follows has their memory.
bool WriteBody(int Fd, const std::function<bool(ByteSink&)>& Body, TFirstError& Error, TWriteProgress* Progress) {
  WriteBehindSink Sink(Fd, Progress);
  bool Ok;
  try {
    Ok = Body(Sink);
  } catch (...) {
    Ok = false;
  }
  Ok = Sink.Finish() && Ok;
  return Error.Note(Ok, Sink.Error());
}

// Runs a Follow while the body writes: on a thread of its own where one is
// to be had, else when it is waited for. Waiting ends the progress first,
// so that the follower never waits for bytes that cannot come. A Follow
// that throws has stopped there, as one that read no further.
class TFollower {
 public:
  TFollower(const TFollowWrite& Follow, const TOpenWritten& Open)
      : Follow_(Follow), Open_(Open), Pending_(static_cast<bool>(Follow)) {
    if (!Pending_) return;
    try {
      Thread_ = std::thread([this] { Run(); });
      Pending_ = false;
    } catch (const std::system_error&) {
    }
  }
  ~TFollower() { Wait(); }
  TFollower(const TFollower&) = delete;
  TFollower& operator=(const TFollower&) = delete;

  TWriteProgress* Progress() { return Follow_ ? &Progress_ : nullptr; }
  void Wait() {
    Progress_.End();
    if (Thread_.joinable()) Thread_.join();
    if (Pending_) {
      Pending_ = false;
      Run();
    }
  }

 private:
  void Run() {
    try {
      Follow_(Open_, Progress_);
    } catch (...) {
    }
  }

  const TFollowWrite& Follow_;
  const TOpenWritten& Open_;
  TWriteProgress Progress_;
  bool Pending_;
  std::thread Thread_;
};

// Writes the whole file under the temporary name and renames it over Name.
bool WriteAndRename(int DirFd, const std::string& Name, const std::function<bool(ByteSink&)>& Body,
                    const TWrittenCheck& Check, const TFollowWrite& Follow, TFirstError& Error) {
  std::string Tmp;
  FileHandle F = CreateTempBeside(DirFd, Name, Tmp);
  if (!Error.Note(F.Valid())) return false;
  const TOpenWritten Open = [&] { return FileHandle(::openat(DirFd, Tmp.c_str(), O_RDONLY | O_CLOEXEC)); };
  TFollower Follower(Follow, Open);
  bool Ok = WriteBody(F.Get(), Body, Error, Follower.Progress());
  if (Check) {
    Ok = Ok && SyncAndCheck(
                   F.Get(),
                   [&] {
                     Follower.Wait();
                     return Check(Open);
                   },
                   Error);
  } else {
    Ok = Ok && Error.Note(SyncStep(F.Get()));
  }
  Follower.Wait();  // it reads the file under its temporary name
  Ok = Error.Note(Step(FileStep::Close, [&] { return F.Close(); })) && Ok;
  Ok = Ok &&
       Error.Note(Step(FileStep::Rename, [&] { return ::renameat(DirFd, Tmp.c_str(), DirFd, Name.c_str()) == 0; }));
  if (!Ok) ::unlinkat(DirFd, Tmp.c_str(), 0);
  return Ok;
}

}  // namespace

FileHandle::FileHandle(FileHandle&& Other) noexcept : Fd_(std::exchange(Other.Fd_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& Other) noexcept {
  if (this != &Other) {
    Close();
    Fd_ = std::exchange(Other.Fd_, -1);
  }
  return *this;
}

bool FileHandle::Close() {
  if (Fd_ < 0) return false;
  const bool Ok = ::close(Fd_) == 0;
  Fd_ = -1;
  return Ok;
}

FileHandle OpenRegularFile(std::u16string_view Path, struct stat* Info) {
  if (Path.empty()) {
    errno = ENOENT;
    return FileHandle();
  }
  return OnlyRegular(FileHandle(::open(ToPath(Path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)), Info);
}

FileHandle CreateRegularFile(std::u16string_view Path) {
  if (Path.empty()) return FileHandle();
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  return OnlyRegular(FileHandle(::open(ToPath(Path).c_str(), kFlags, kNewFileMode)), nullptr);
}

std::ptrdiff_t ReadFully(int Fd, void* Data, std::size_t N) {
  auto* P = static_cast<std::uint8_t*>(Data);
  std::size_t Got = 0;
  while (Got < N) {
    const ssize_t K = ::read(Fd, P + Got, N - Got);
    if (K < 0 && errno == EINTR) continue;
    if (K < 0) return -1;
    if (K == 0) break;
    Got += static_cast<std::size_t>(K);
  }
  return static_cast<std::ptrdiff_t>(Got);
}

bool WriteFully(int Fd, const void* Data, std::size_t N) {
  const auto* P = static_cast<const std::uint8_t*>(Data);
  while (N > 0) {
    const ssize_t K = ::write(Fd, P, N);
    if (K < 0 && errno == EINTR) continue;
    if (K <= 0) return false;
    P += K;
    N -= static_cast<std::size_t>(K);
  }
  return true;
}

TCopyResult CopyBytes(std::uint64_t Limit, const std::function<std::ptrdiff_t(std::uint8_t*, std::size_t)>& Read,
                      const std::function<bool(const std::uint8_t*, std::size_t)>& Write) {
  const std::unique_ptr<std::uint8_t[]> Buffer(new std::uint8_t[kCopyChunk]);
  TCopyResult R;
  while (R.Taken < Limit) {
    const std::ptrdiff_t Got =
        Read(Buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(Limit - R.Taken, kCopyChunk)));
    if (Got <= 0) {
      R.Failed = Got < 0;
      break;
    }
    R.Taken += static_cast<std::uint64_t>(Got);
    if (!Write(Buffer.get(), static_cast<std::size_t>(Got))) {
      R.Failed = true;
      break;
    }
  }
  return R;
}

bool FileSink::Put(const std::uint8_t* Data, std::size_t N) {
  if (N == 0) return true;
  std::vector<std::uint8_t> Tampered;
  std::size_t Stored = N;
  if (TamperHook()) {
    Tampered.assign(Data, Data + N);
    Stored = std::min(N, TamperHook()(Written_, Tampered));
    Data = Tampered.data();
  }
  if (!Step(FileStep::Write, [&] { return WriteFully(Fd_, Data, Stored); })) {
    if (Error_ == 0) Error_ = errno;
    return false;
  }
  Written_ += N;
  if (Written_ - WriteOut_ >= kWriteBehind) {
    // Only a hint, where the system has it: the sync reports what did not
    // reach the disk.
#if defined(__GLIBC__)
    ::sync_file_range(Fd_, static_cast<off_t>(WriteOut_), static_cast<off_t>(Written_ - WriteOut_),
                      SYNC_FILE_RANGE_WRITE);
#endif
    WriteOut_ = Written_;
  }
  return true;
}

// The first block grows with what is put, so that a small file costs no
// block of its own size.
WriteBehindSink::WriteBehindSink(int Fd, TWriteProgress* Progress) : File_(Fd), Progress_(Progress) {}

WriteBehindSink::~WriteBehindSink() { Finish(); }

bool WriteBehindSink::Put(const std::uint8_t* Data, std::size_t N) {
  while (N > 0) {
    if (Failed_) return false;
    const std::size_t K = std::min(N, kBehindBlock - Block_.size());
    Block_.insert(Block_.end(), Data, Data + K);
    Data += K;
    N -= K;
    if (Block_.size() == kBehindBlock) HandOver();
  }
  return !Failed_;
}

void WriteBehindSink::HandOver() {
  std::unique_lock Lock(Mutex_);
  Changed_.wait(Lock, [this] { return Queue_.size() < kBehindBlocksWaiting; });
  Queue_.push_back(std::move(Block_));
  if (!Spare_.empty()) {
    Block_ = std::move(Spare_.back());
    Spare_.pop_back();
  }
  Block_.clear();
  Lock.unlock();
  Changed_.notify_all();
  if (Writer_.joinable()) return;
  try {
    Writer_ = std::thread([this] { WriteQueued(); });
  } catch (const std::system_error&) {
    WriteWaiting();  // no thread to be had: the block is written here
  }
}

void WriteBehindSink::WriteQueued() {
  std::unique_lock Lock(Mutex_);
  for (;;) {
    Changed_.wait(Lock, [this] { return Closing_ || !Queue_.empty(); });
    if (Queue_.empty()) return;
    WriteFront(Lock);
  }
}

void WriteBehindSink::WriteWaiting() {
  std::unique_lock Lock(Mutex_);
  while (!Queue_.empty()) WriteFront(Lock);
}

void WriteBehindSink::WriteFront(std::unique_lock<std::mutex>& Lock) {
  std::vector<std::uint8_t> Block = std::move(Queue_.front());
  Queue_.pop_front();
  Lock.unlock();
  WriteBlock(Block);
  Lock.lock();
  Spare_.push_back(std::move(Block));
  Changed_.notify_all();
}

void WriteBehindSink::WriteBlock(const std::vector<std::uint8_t>& Block) {
  // After a failure nothing more is written: the file is given up.
  if (Failed_) return;
  if (!File_.Put(Block.data(), Block.size())) Failed_ = true;
  else if (Progress_) Progress_->Advance(Block.size());
}

bool WriteBehindSink::Finish() {
  if (Writer_.joinable()) {
    {
      const std::lock_guard Lock(Mutex_);
      Closing_ = true;
    }
    Changed_.notify_all();
    Writer_.join();
  }
  if (!Block_.empty()) {
    WriteBlock(Block_);
    Block_.clear();
  }
  if (Progress_) Progress_->End();
  return !Failed_;
}

void TWriteProgress::Advance(std::uint64_t Bytes) {
  {
    const std::lock_guard Lock(Mutex_);
    Written_ += Bytes;
  }
  Changed_.notify_all();
}

void TWriteProgress::End() {
  {
    const std::lock_guard Lock(Mutex_);
    Ended_ = true;
  }
  Changed_.notify_all();
}

std::uint64_t TWriteProgress::WaitBeyond(std::uint64_t Pos) const {
  std::unique_lock Lock(Mutex_);
  Changed_.wait(Lock, [&] { return Ended_ || Written_ > Pos; });
  return Written_;
}

bool WriteFileReplacing(std::u16string_view Path, const std::function<bool(ByteSink&)>& Body, OnFailure OnFailure,
                        const TWrittenCheck& Check, const TFollowWrite& Follow) {
  const std::string Target = ToNativeName(Path);
  const std::size_t Slash = Target.rfind('/');
  const std::string Dir = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Target.substr(0, Slash);
  const std::string Name = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
  TFirstError Error;
  if (!Error.Note(!Name.empty(), EINVAL)) return Error.Fail();
  const FileHandle Folder(::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Error.Note(Folder.Valid())) return Error.Fail();
  const bool Ok = WriteAndRename(Folder.Get(), Name, Body, Check, Follow, Error);
  if (!Ok && OnFailure == OnFailure::DeleteDestination) ::unlinkat(Folder.Get(), Name.c_str(), 0);
  return Ok || Error.Fail();
}

int FolderWriteError(std::u16string_view Folder, TWriteCheck Check) {
  const FileHandle Dir(::open(ToPath(Folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Dir.Valid()) return errno;
  if (Check == TWriteCheck::AskOnly) return ::faccessat(Dir.Get(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
  std::string Tmp;
  if (!CreateTempBeside(Dir.Get(), "probe", Tmp, TCreation::Probe).Valid()) return errno;
  ::unlinkat(Dir.Get(), Tmp.c_str(), 0);
  return 0;
}

void SetFileStepFaultHook(std::function<int(FileStep)> Hook) { FaultHook() = std::move(Hook); }

void SetFileWriteTamperHook(TWriteTamper Hook) { TamperHook() = std::move(Hook); }
