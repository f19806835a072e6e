#include "platform/FinalName.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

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
    default:
      return nullptr;
  }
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
    } else if (bytesFd != nullptr && !S_ISREG(st.st_mode)) {
      error = kErrorNotRegularFile;  // its bytes are kept: nothing but a file can give them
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
  if (s_unnamedStaging.load(std::memory_order_relaxed)) {
    const std::string folder = FolderPart(target);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
  }
  return OpenTempBeside(target, tempPath);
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
