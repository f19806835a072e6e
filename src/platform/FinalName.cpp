#include "platform/FinalName.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace platform {
namespace {

std::atomic<OwnerSeam> s_ownerSeam{nullptr};
std::atomic<SaveStepHook> s_saveStepHook{nullptr};
std::atomic<bool> s_unnamedStaging{true};

// Keeps errno across clean-up work that may change it.
class KeepErrno {
 public:
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }

 private:
  int saved_;
};

// The folder part of a path with its trailing '/', or "" for a bare name.
std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for under the link rule: links this user owns are followed (to at most
// 40 hops, as the kernel allows), another user's link is refused.  Each name is opened once without
// following it, and the owner and the link's text are both read from that descriptor: another user
// who swaps their link in for the user's own between the two cannot have the user's owner vouch
// for their text.
bool ResolveName(const std::string& name, OutputLinks links, std::string& resolved) {
  resolved = name;
  if (links == OutputLinks::kReplace) return true;
  for (int hop = 0; hop < 40; ++hop) {
    const int fd = open(resolved.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return true;  // missing (a new output), or refused by the open that follows
    struct stat st {};
    char buffer[PATH_MAX];
    ssize_t n = 0;
    int error = 0;
    if (fstat(fd, &st) != 0) {
      error = errno;
    } else if (!S_ISLNK(st.st_mode)) {
      close(fd);
      return true;
    } else if (!OwnedByUser(st)) {
      error = kErrorForeignLink;
    } else if ((n = readlinkat(fd, "", buffer, sizeof buffer)) < 0) {
      error = errno;
    } else if (n == 0 || static_cast<size_t>(n) == sizeof buffer) {
      error = n == 0 ? ENOENT : ENAMETOOLONG;
    }
    close(fd);
    if (error != 0) {
      errno = error;
      return false;
    }
    const std::string points(buffer, static_cast<size_t>(n));
    resolved = points[0] == '/' ? points : FolderPart(resolved) + points;
  }
  errno = ELOOP;
  return false;
}

// A hidden name beside `target` for the staged file open at `fd`, linked in exclusively.
bool LinkBeside(int fd, const std::string& target, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string from = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
    std::string letters;
    for (unsigned char r : random) letters += kLetters[r % (sizeof kLetters - 1)];
    name = FolderPart(target) + "." + NamePart(target) + "." + letters + ".tmp";
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
}

// Renames only where nothing is at `to`; EEXIST otherwise.
bool MoveNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse atomically: a hard link can, and the staged name then goes.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// Opens without blocking and keeps the descriptor only for a regular file; anything else is
// refused with `notRegular` (a folder with EISDIR).
int OpenCheckedRegular(const std::string& path, int openFlags, mode_t mode, int notRegular) {
  const int fd = open(path.c_str(), openFlags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    if (errno == ENXIO) errno = notRegular;  // a socket, or a FIFO opened for writing with no reader
    return -1;
  }
  struct stat st {};
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : notRegular;
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error == 0) return fd;
  close(fd);
  errno = error;
  return -1;
}

// Whether this user may change the file open at `fd`.  A file without any write permission is
// read-only to everyone, the superuser too, whom the kernel would let write it.
bool MayWrite(int fd, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  if (faccessat(fd, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) return true;
  return errno != EACCES && errno != EPERM;  // a kernel that cannot tell leaves it to the write
}

// GNU strerror_r returns the text; the POSIX one fills the buffer and returns 0.
[[maybe_unused]] const char* ErrorTextFrom(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
[[maybe_unused]] const char* ErrorTextFrom(const char* text, const char*) { return text; }

}  // namespace

const char* FinalNameErrorText(int code) {
  switch (code) {
    case kErrorNotRegularFile:
      return "Not a regular file (a pipe, a device or a socket cannot be opened as a file)";
    case kErrorForeignLink:
      return "The name is a symbolic link that another user owns; it is not followed";
    case kErrorOutputReplaced:
      return "Something else was put at the file's name while it was being saved; nothing was written to it";
    case kErrorForeignFile:
      return "The file belongs to another user; nothing was added to it";
    case kErrorReadOnlyFile:
      return "The file is read-only; it was left as it was";
    default:
      return nullptr;
  }
}

std::string SystemErrorText(int code) {
  if (const char* own = FinalNameErrorText(code)) return own;
  char buffer[256] = {};
  const char* text = ErrorTextFrom(strerror_r(code, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0') return "Unknown error " + std::to_string(code);
  return text;
}

int OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  return OpenCheckedRegular(path, flags | O_NOFOLLOW, mode, EINVAL);
}

int OpenUserFile(const std::string& path, int flags, mode_t mode) {
  return OpenCheckedRegular(path, flags, mode, kErrorNotRegularFile);
}

bool ReadOpenFile(int fd, std::string& out) {
  out.clear();
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at >= 0 && at < st.st_size) out.reserve(static_cast<size_t>(st.st_size - at));
  }
  char buffer[1 << 16];
  for (;;) {
    // Straight into the string while it has room: a large file is read without a second copy.
    const size_t room = out.capacity() - out.size();
    ssize_t got = 0;
    if (room >= sizeof buffer) {
      const size_t was = out.size();
      out.resize(out.capacity());
      got = read(fd, out.data() + was, room);
      out.resize(was + (got > 0 ? static_cast<size_t>(got) : 0));
    } else {
      got = read(fd, buffer, sizeof buffer);
      if (got > 0) out.append(buffer, static_cast<size_t>(got));
    }
    if (got == 0) return true;
    if (got < 0 && errno != EINTR) {
      KeepErrno keep;
      out.clear();
      return false;
    }
  }
}

bool ReadUserFile(const std::string& path, std::string& out) {
  out.clear();
  const int fd = OpenUserFile(path);
  if (fd < 0) return false;
  const bool read = ReadOpenFile(fd, out);
  KeepErrno keep;
  close(fd);
  return read;
}

bool OwnedByUser(const struct stat& st) {
  const OwnerSeam seam = s_ownerSeam.load();
  return (seam != nullptr ? seam(st) : st.st_uid) == geteuid();
}

void SetOwnerSeam(OwnerSeam seam) { s_ownerSeam.store(seam); }

// The kernel tells the umask without changing it; setting it to learn it would, for a moment,
// leave every file another thread creates open to all.
mode_t NewFileMode() {
  mode_t mask = 0;
  bool known = false;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    while (!known && std::fgets(line, sizeof line, status) != nullptr) {
      known = std::sscanf(line, "Umask: %o", &value) == 1;
    }
    std::fclose(status);
    mask = static_cast<mode_t>(value);
  }
  if (!known) {
    mask = umask(0);
    umask(mask);
  }
  return 0666 & ~mask;
}

void SetSaveStepHook(SaveStepHook hook) { s_saveStepHook.store(hook); }

void RunSaveStepHook(SaveStep step, const std::string& target) {
  if (SaveStepHook hook = s_saveStepHook.load()) hook(step, target);
}

bool OpenOutputTarget(const std::string& name, OutputLinks links, OutputTarget& target, int* bytesFd) {
  if (bytesFd != nullptr) *bytesFd = -1;
  target = OutputTarget{};
  if (!ResolveName(name, links, target.path)) return false;
  RunSaveStepHook(SaveStep::kResolved, target.path);
  const int flags = O_NOFOLLOW | O_CLOEXEC | (bytesFd != nullptr ? O_RDONLY | O_NONBLOCK : O_PATH);
  const int fd = open(target.path.c_str(), flags);
  if (fd < 0) {
    if (errno != ENOENT) {
      // A link where the decision saw none came later; a socket cannot be opened.
      if (errno == ELOOP) errno = kErrorOutputReplaced;
      if (errno == ENXIO) errno = kErrorNotRegularFile;
      return false;
    }
    target.mode = NewFileMode();
  } else {
    struct stat st {};
    int error = 0;
    if (fstat(fd, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      error = EISDIR;
    } else if (links == OutputLinks::kFollowOwn && S_ISLNK(st.st_mode)) {
      error = kErrorOutputReplaced;  // a link where the decision saw none came later
    } else if ((bytesFd != nullptr || links == OutputLinks::kFollowOwn) && !S_ISREG(st.st_mode)) {
      // Its bytes are kept, and nothing but a file can give them; or the user named a FIFO or a
      // device, which a save neither writes into nor replaces.
      error = kErrorNotRegularFile;
    } else if (links == OutputLinks::kFollowOwn && S_ISREG(st.st_mode) && !MayWrite(fd, st)) {
      error = kErrorReadOnlyFile;  // the user's own programs leave such a file alone; so does this
    }
    if (error != 0) {
      close(fd);
      errno = error;
      return false;
    }
    target.exists = true;
    target.device = st.st_dev;
    target.inode = st.st_ino;
    target.mode = S_ISREG(st.st_mode) && OwnedByUser(st) ? (st.st_mode & 07777) : NewFileMode();
    if (bytesFd != nullptr) {
      *bytesFd = fd;
    } else {
      close(fd);
    }
  }
  RunSaveStepHook(SaveStep::kOpened, target.path);
  return true;
}

void SetUnnamedStaging(bool on) { s_unnamedStaging.store(on, std::memory_order_relaxed); }

int OpenTempBeside(const std::string& target, std::string& tempPath) {
  static constexpr char kSuffix[] = ".tmp";
  std::string name = FolderPart(target) + "." + NamePart(target) + ".XXXXXX" + kSuffix;
  // Exclusive, 0600, the letters from the system's random source, tried until a free name comes.
  const int fd = mkostemps(name.data(), static_cast<int>(sizeof kSuffix - 1), O_CLOEXEC);
  if (fd >= 0) tempPath = std::move(name);
  return fd;
}

int OpenStagedBeside(const std::string& target, std::string& tempPath) {
  tempPath.clear();
  const std::string folder = FolderPart(target);
  if (s_unnamedStaging.load(std::memory_order_relaxed)) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  // Here a killed save leaves its named copy behind: the next save into the folder clears them.
  RemoveLeftoverStaged(folder);
  return OpenTempBeside(target, tempPath);
}

bool IsStagedName(const std::string& name) {
  // "." + the target's name + "." + six letters or digits + ".tmp"
  constexpr size_t kTail = 1 + 6 + 4;
  if (name.size() < 2 + kTail || name[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  const size_t letters = name.size() - kTail + 1;
  if (name[letters - 1] != '.') return false;
  for (size_t k = letters; k < letters + 6; ++k) {
    const char c = name[k];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

void RemoveLeftoverStaged(const std::string& folder) {
  KeepErrno keep;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat st {};
    // Only a file of this user's, as a staged copy is, that no save has written to for a while:
    // a save under way keeps writing to its copy, and another user's files are theirs.
    if (!IsStagedName(name) || fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_nlink != 1 || !OwnedByUser(st) || now - st.st_mtime < kStagedLeftoverAge) {
      continue;
    }
    unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

void RemoveStagedName(int fd, const std::string& tempPath) {
  if (tempPath.empty()) return;
  KeepErrno keep;
  struct stat named {};
  struct stat open {};
  if (lstat(tempPath.c_str(), &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
      named.st_ino == open.st_ino) {
    unlink(tempPath.c_str());
  }
}

bool PutInPlace(int fd, const std::string& tempPath, const OutputTarget& target, bool noReplace) {
  RunSaveStepHook(SaveStep::kWritten, target.path);
  std::string staged = tempPath;
  if (staged.empty() && !LinkBeside(fd, target.path, staged)) return false;
  int error = 0;
  struct stat mine {};
  struct stat named {};
  if (fstat(fd, &mine) != 0 || lstat(staged.c_str(), &named) != 0 || named.st_dev != mine.st_dev ||
      named.st_ino != mine.st_ino) {
    // Another user moved something to the staged name: it is theirs, not renamed and not removed.
    errno = ESTALE;
    return false;
  }
  struct stat now {};
  const bool present = lstat(target.path.c_str(), &now) == 0;
  if (!present && errno != ENOENT) {
    error = errno;
  } else if (noReplace && present) {
    error = EEXIST;
  } else if (present != target.exists ||
             (present && (now.st_dev != target.device || now.st_ino != target.inode))) {
    error = kErrorOutputReplaced;
  } else if (target.exists ? rename(staged.c_str(), target.path.c_str()) != 0
                           : !MoveNoReplace(staged, target.path)) {
    error = errno == EEXIST && !noReplace ? kErrorOutputReplaced : errno;
  }
  if (error == 0) return true;
  RemoveStagedName(fd, staged);
  errno = error;
  return false;
}

}  // namespace platform
