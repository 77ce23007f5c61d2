// File-system helpers: existence checks, folders, deletion, the folder
// search and the copy that keeps the file times.
//
// Only regular files are ever opened, and always without blocking, so a FIFO
// or a device that happens to carry a drawing's name can never stall the
// program.
#include "support/Func_2.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <limits>
#include <memory>
#include <utility>

#include "support/FileIo.h"

// Filled only by FileListSearch; FileListN is kept equal to its size, and FileListClear empties
// both.
std::vector<TFileField> FileList;
std::int32_t FileListN = 0;

namespace {

// An empty path fails without a system call; stat follows links, so a link counts as what it
// points to.
bool StatPath(std::u16string_view Path, struct stat& St) {
  return !Path.empty() && ::stat(ToPath(Path).c_str(), &St) == 0;
}

// Letters compare without regard to case, ASCII ones in every locale.
char16_t FoldCase(char16_t C) {
  // ASCII letters are folded by hand so that matching them never depends on the locale, as
  // towupper does.
  if (C < 0x80) return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 0x20) : C;
  // Surrogate halves stay as they are, so the stray-byte units U+DC80..U+DCFF of undecodable names
  // compare exactly.
  if (C >= 0xD800 && C <= 0xDFFF) return C;
  const std::wint_t U = std::towupper(C);
  return U <= 0xFFFF ? static_cast<char16_t>(U) : C;
}

// N is what snprintf wanted to write: a negative N gives an empty text, one above 39 gives the 39
// bytes that fit. Hour 9, minute 5, second 7 in the time form give "09:05:07".
std::u16string FormatThree(const char* Format, int A, int B, int C) {
  char Text[40];
  const int N = std::snprintf(Text, sizeof Text, Format, A, B, C);
  return std::u16string(Text, Text + std::max(0, std::min(N, static_cast<int>(sizeof Text) - 1)));
}

TFileField MakeFileField(std::u16string Name, const struct stat& Info) {
  TFileField F;
  F.name = std::move(Name);
  // Only the low 32 bits are kept, read as signed: a size of 0x80000000 bytes comes out as
  // -2147483648.
  F.size = static_cast<std::int32_t>(static_cast<std::uint32_t>(Info.st_size));
  std::tm T{};
  const std::time_t Written = Info.st_mtime;
  if (::localtime_r(&Written, &T)) {
    F.date = FormatThree("%04d/%02d/%02d", T.tm_year + 1900, T.tm_mon + 1, T.tm_mday);
    F.time = FormatThree("%02d:%02d:%02d", T.tm_hour, T.tm_min, T.tm_sec);
  }
  return F;
}

}  // namespace

// Remembers the last star and, on a mismatch, lets it take one more character. For "*b" against
// "abb", the star ends up taking "ab" so that the pattern's "b" meets the last "b". An empty
// pattern matches only an empty name.
bool WildcardMatch(std::u16string_view Pattern, std::u16string_view Name) {
  constexpr std::size_t kNone = std::u16string_view::npos;
  std::size_t P = 0, N = 0, StarP = kNone, StarN = 0;
  while (N < Name.size()) {
    if (P < Pattern.size() && Pattern[P] == u'*') {
      StarP = P++;
      StarN = N;
    } else if (P < Pattern.size() && (Pattern[P] == u'?' || FoldCase(Pattern[P]) == FoldCase(Name[N]))) {
      ++P;
      ++N;
    } else if (StarP != kNone) {
      P = StarP + 1;
      N = ++StarN;
    } else {
      return false;
    }
  }
  while (P < Pattern.size() && Pattern[P] == u'*') ++P;
  return P == Pattern.size();
}

bool IsFile(std::u16string_view Path) {
  struct stat St;
  return StatPath(Path, St) && S_ISREG(St.st_mode);
}

// Only ENOENT and ENOTDIR prove absence; any other failure, such as EACCES or ENAMETOOLONG,
// answers true. A folder or FIFO that does exist answers false.
bool FileMayExist(std::u16string_view Path) {
  if (Path.empty()) return false;
  struct stat St;
  if (::stat(ToPath(Path).c_str(), &St) == 0) return S_ISREG(St.st_mode);
  return errno != ENOENT && errno != ENOTDIR;
}

bool IsFolder(std::u16string_view Path) {
  struct stat St;
  return StatPath(Path, St) && S_ISDIR(St.st_mode);
}

// Errors of create_directories are not checked; is_directory afterwards decides, so a folder that
// already existed gives true.
bool FolderCreate(std::u16string_view Path) {
  if (Path.empty()) return false;
  std::error_code Ec;
  const std::filesystem::path Absolute = std::filesystem::absolute(ToPath(Path), Ec);
  if (Ec) return false;
  std::filesystem::create_directories(Absolute, Ec);
  return std::filesystem::is_directory(Absolute, Ec);
}

bool FolderRemove(std::u16string_view Path) { return !Path.empty() && ::rmdir(ToPath(Path).c_str()) == 0; }

bool FileDeleteQuiet(std::u16string_view Path) { return !Path.empty() && ::unlink(ToPath(Path).c_str()) == 0; }

// Data is emptied first, so every failure leaves it empty; the buffer is sized to MaxBytes, then
// cut to the count ReadFully returns.
bool ReadFileHead(std::u16string_view Path, std::size_t MaxBytes, Bytes& Data) {
  const FileHandle F = OpenRegularFile(Path);
  Data.clear();
  if (!F.Valid()) return false;
  Data.resize(MaxBytes);
  const std::ptrdiff_t N = ReadFully(F.Get(), Data.data(), Data.size());
  Data.resize(N < 0 ? 0 : static_cast<std::size_t>(N));
  return N >= 0;
}

void FileListClear() {
  FileList.clear();
  FileList.shrink_to_fit();
  FileListN = 0;
}

// The list is cleared first, so an empty folder name or a folder that cannot be opened leaves it
// empty. Names are decoded with FromNativeName so that a name holding stray bytes still opens its
// file.
void FileListSearch(std::u16string_view Folder, std::u16string_view Pattern) {
  FileListClear();
  if (Folder.empty()) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> Dir(::opendir(ToPath(Folder).c_str()), ::closedir);
  if (!Dir) return;
  while (const dirent* Entry = ::readdir(Dir.get())) {
    std::u16string Name = FromNativeName(Entry->d_name);
    if (Name == u"." || Name == u".." || !WildcardMatch(Pattern, Name)) continue;
    // Follows links; folders, FIFOs, devices and dangling links are left out.
    struct stat Info;
    // Looked up relative to the open folder's descriptor, with flags 0 so that links are followed.
    if (::fstatat(::dirfd(Dir.get()), Entry->d_name, &Info, 0) != 0 || !S_ISREG(Info.st_mode)) continue;
    FileList.push_back(MakeFileField(std::move(Name), Info));
  }
  FileList.shrink_to_fit();
  FileListN = static_cast<std::int32_t>(FileList.size());
}

bool FileCopyKeepTime(std::u16string_view Source, std::u16string_view Dest) {
  struct stat Src;
  const FileHandle In = OpenRegularFile(Source, &Src);
  if (!In.Valid()) return false;
  // Replace only a regular file, and never the source itself (truncating it
  // would lose it).
  struct stat Old;
  if (Dest.empty()) {
    errno = EINVAL;
    return false;
  }
  // lstat does not follow links, so a link at Dest is refused with EEXIST; device and inode catch
  // Dest naming Source through another path or a hard link.
  if (::lstat(ToPath(Dest).c_str(), &Old) == 0) {
    const bool Same = Old.st_dev == Src.st_dev && Old.st_ino == Src.st_ino;
    if (!S_ISREG(Old.st_mode) || Same) {
      errno = S_ISDIR(Old.st_mode) ? EISDIR : Same ? EINVAL : EEXIST;
      return false;
    }
  }
  // A link planted at Dest must not redirect the write elsewhere.
  FileHandle Out = CreateRegularFile(Dest);
  if (!Out.Valid()) return false;
  const TCopyResult Copied = CopyBytes(
      std::numeric_limits<std::uint64_t>::max(),
      [&](std::uint8_t* P, std::size_t N) { return ReadFully(In.Get(), P, N); },
      [&](const std::uint8_t* P, std::size_t N) { return WriteFully(Out.Get(), P, N); });
  // errno is taken at once, before futimens and Close can change it.
  int Error = Copied.Failed ? errno : 0;
  if (!Error) {
    const timespec Times[2] = {Src.st_atim, Src.st_mtim};
    ::futimens(Out.Get(), Times);  // a copy without its times is still a complete copy
  }
  if (!Out.Close() && !Error) Error = errno;
  if (!Error) return true;
  // The partial copy is removed, then errno is restored, because the unlink may overwrite it.
  FileDeleteQuiet(Dest);
  errno = Error;
  return false;
}
