// The one low-level file layer: a descriptor owner, opening and creating
// regular files without ever blocking on a FIFO or device, whole reads and
// writes, the copy loop, and the atomic replacement of a file. Everything
// above reads and writes files through these.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

// Owns a file descriptor and closes it when it goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int Fd) : Fd_(Fd) {}
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& Other) noexcept;
  FileHandle& operator=(FileHandle&& Other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int Get() const { return Fd_; }
  bool Valid() const { return Fd_ >= 0; }
  // False when the close reports an error (written data may be lost) or
  // nothing was open.
  bool Close();

 private:
  int Fd_ = -1;
};

// Opens the regular file at Path for reading; Info, when given, receives its
// status. The entry is opened without blocking and refused unless the
// opened descriptor is a regular file, so a FIFO or device put in its place
// at any moment cannot stall the program. Invalid on any failure, with errno
// telling why (EISDIR for a folder, ENXIO for a FIFO or device).
FileHandle OpenRegularFile(std::u16string_view Path, struct stat* Info = nullptr);
// Creates the file at Path for writing, truncating a regular file of that
// name, never following a link and refusing what is not a regular file.
FileHandle CreateRegularFile(std::u16string_view Path);

// Reads until N bytes are in or the file ends; the bytes read, or -1.
std::ptrdiff_t ReadFully(int Fd, void* Data, std::size_t N);
// Writes all N bytes; false when that fails.
bool WriteFully(int Fd, const void* Data, std::size_t N);

// How a copy ended.
struct TCopyResult {
  std::uint64_t Taken = 0;  // bytes taken from the source
  bool Failed = false;      // a read or a write failed
};
// Moves up to Limit bytes from Read to Write through one 64 KiB buffer.
// Read(Buffer, N) delivers up to N bytes and returns how many: 0 when the
// source has ended, a negative number when it failed. Write(Data, N)
// returns false when the bytes could not all be stored. The copy stops at
// the first failure.
TCopyResult CopyBytes(std::uint64_t Limit, const std::function<std::ptrdiff_t(std::uint8_t*, std::size_t)>& Read,
                      const std::function<bool(const std::uint8_t*, std::size_t)>& Write);

// Where a writer's bytes go. Put returns false when the bytes could not all
// be stored.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Put(const std::uint8_t* Data, std::size_t N) = 0;
};

// A file open for writing from its start, owned by the caller; Put writes
// through at once. Every few megabytes it asks the system to start writing
// the new bytes out to the disk, so that the sync at the end of a save
// waits for little more than the last of them while the rest went out
// during the work.
class FileSink : public ByteSink {
 public:
  explicit FileSink(int Fd) : Fd_(Fd) {}
  bool Put(const std::uint8_t* Data, std::size_t N) override;
  // The system's error number of the first Put that failed, else 0.
  int Error() const { return Error_; }

 private:
  int Fd_;
  std::uint64_t Written_ = 0;   // bytes put so far
  std::uint64_t WriteOut_ = 0;  // bytes whose writing out has been started
  int Error_ = 0;
};

// How much of a file being written is in it, for a reader that follows the
// write on another thread.
class TWriteProgress {
 public:
  void Advance(std::uint64_t Bytes);  // Bytes more are in the file
  void End();                         // nothing more comes
  // Waits until more than Pos bytes are in the file or the write ended; the
  // bytes in the file by then.
  std::uint64_t WaitBeyond(std::uint64_t Pos) const;

 private:
  mutable std::mutex Mutex_;
  mutable std::condition_variable Changed_;
  std::uint64_t Written_ = 0;
  bool Ended_ = false;
};

// A FileSink whose writes run on a thread of their own once the bytes fill
// a block, so that the caller makes the next bytes while the system copies
// the last ones into the file; a file of less than a block is written by
// Finish, without a thread. At most a few blocks wait at a time. A failed
// write fails the Puts that come after it and Finish.
class WriteBehindSink : public ByteSink {
 public:
  // Progress, when given, hears of every block written and of the end.
  explicit WriteBehindSink(int Fd, TWriteProgress* Progress = nullptr);
  ~WriteBehindSink() override;
  WriteBehindSink(const WriteBehindSink&) = delete;
  WriteBehindSink& operator=(const WriteBehindSink&) = delete;
  bool Put(const std::uint8_t* Data, std::size_t N) override;
  // Writes what is left and waits for every write; false when one failed.
  bool Finish();
  // The system's error number of the first write that failed, else 0; read
  // it after Finish.
  int Error() const { return File_.Error(); }

 private:
  void HandOver();      // queues the block being filled
  void WriteQueued();   // the writer thread: the queue until Finish
  void WriteWaiting();  // the queue as it stands, on the calling thread
  void WriteFront(std::unique_lock<std::mutex>& Lock);
  void WriteBlock(const std::vector<std::uint8_t>& Block);

  FileSink File_;  // written by the writer thread alone while it runs
  TWriteProgress* Progress_;
  std::vector<std::uint8_t> Block_;
  std::mutex Mutex_;
  std::condition_variable Changed_;
  std::deque<std::vector<std::uint8_t>> Queue_;   // blocks to write, in order
  std::vector<std::vector<std::uint8_t>> Spare_;  // written blocks, for reuse
  bool Closing_ = false;
  std::atomic<bool> Failed_{false};
  std::thread Writer_;
};

// What WriteFileReplacing does with an older file at the destination when
// the write fails.
enum class OnFailure {
  DeleteDestination,  // no file of that name remains (a document save)
  KeepDestination,    // the older file stays as it was
};

// Writes a file through a hidden temporary file ".<name>.lintorra-*.tmp" in
// the same folder, flushed to the disk and then renamed over the
// destination, so the destination never holds a half-written file; a
// replaced file's permissions are kept. The body writes the content into the
// sink and returns false (or throws) to give up. On any failure the
// temporary file is removed, the destination treated as OnFailure says, and
// the result is false, with errno holding the error of the step that failed
// (0 when the body gave up on its own). The folder is held open throughout:
// if it is renamed or removed meanwhile, nothing is left behind in it.
//
// A Check, when given, looks at the written file before it takes the
// destination's name, while the file is flushed to the disk on a thread of
// its own: Open gives a fresh handle reading what the temporary file holds.
// A check that returns false fails the write (errno 0).
//
// A Follow, when given, reads the file while the body writes it, on a
// thread of its own where one is to be had (else once the body is done),
// through Open and as far as Progress says the file is written; it has
// returned before the Check is asked. A Follow that throws has stopped
// there.
using TOpenWritten = std::function<FileHandle()>;
using TWrittenCheck = std::function<bool(const TOpenWritten& Open)>;
using TFollowWrite = std::function<void(const TOpenWritten& Open, const TWriteProgress& Progress)>;
bool WriteFileReplacing(std::u16string_view Path, const std::function<bool(ByteSink&)>& Body,
                        OnFailure OnFailure = OnFailure::DeleteDestination, const TWrittenCheck& Check = {},
                        const TFollowWrite& Follow = {});

// Whether files can be made in Folder: 0 when they can, else the system's
// error number. With TryFile a file is created there and removed at once
// (the surest answer); without, only the permissions and the file system's
// state are asked, so that nothing is written.
enum class TWriteCheck { TryFile, AskOnly };
int FolderWriteError(std::u16string_view Folder, TWriteCheck Check);

// Fault injection for tests: the file-system steps of WriteFileReplacing
// (Write also stands for every Put of a FileSink).
enum class FileStep { Create, Write, Sync, Close, Rename };
// When set, the hook is asked before every step and returns 0 to let it run
// or an errno value to make it fail with that error. An empty hook clears it.
void SetFileStepFaultHook(std::function<int(FileStep)> Hook);
// When set, every FileSink hands the hook the bytes of each Put, with their
// offset in the file, before it writes them; the hook may change them (a
// disk that stores other bytes than it was given) and returns how many of
// them are stored (fewer: a short write that the system reports as whole).
// An empty hook clears it.
using TWriteTamper = std::function<std::size_t(std::uint64_t Offset, std::span<std::uint8_t> Data)>;
void SetFileWriteTamperHook(TWriteTamper Hook);
