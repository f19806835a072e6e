#include "platform/FinalName.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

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

// Whether an entry (a link, a folder) is this user's or the superuser's.
bool OwnedByUserOrSuperuser(const struct stat& st) {
  const OwnerSeam seam = s_ownerSeam.load();
  const uid_t owner = seam != nullptr ? seam(st) : st.st_uid;
  return owner == geteuid() || owner == 0;
}

// Whether a link on the way to an output's folder is followed: the user's own, or the superuser's
// (system links such as /var/run, and the superuser could change the folder anyway).
bool TrustedFolderLink(const struct stat& st) { return OwnedByUserOrSuperuser(st); }

// Reads the text of the link open (O_PATH) at `fd`; false with errno.
bool LinkText(int fd, std::string& text) {
  char buffer[PATH_MAX];
  const ssize_t n = readlinkat(fd, "", buffer, sizeof buffer);
  if (n < 0) return false;
  if (n == 0 || static_cast<size_t>(n) == sizeof buffer) {
    errno = n == 0 ? ENOENT : ENAMETOOLONG;
    return false;
  }
  text.assign(buffer, static_cast<size_t>(n));
  return true;
}

// What a walk has met so far: the links it followed, and whether it has gone through a folder that
// others may write and that has no sticky bit.  Below such a folder no link is followed at all:
// another user may rename entries there, the user's own links among them (two of the user's links
// exchanged send a save meant for one into the other's target), and the owner of a link says
// nothing about which name it now stands at.  A real folder there is still walked through.
struct Walk {
  int hops = 0;
  bool open = false;
};

// Whether others may rename the entries of a folder: group or others may write it, and it has no
// sticky bit, or it has one but belongs to another user.  The sticky bit keeps an entry's renames
// to the entry's owner and the folder's: it protects the user's entries only in a folder of the
// user's or the superuser's, as /tmp is; in another user's, that user may still move the user's
// own links and folders about.
bool OpenToOthers(const struct stat& st) {
  return S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
         ((st.st_mode & S_ISVTX) == 0 || !OwnedByUserOrSuperuser(st));
}

// The text of the link open at `fd` when it may be followed: `trusted` by the owner rule, met where
// no folder on the way is open to others' renames, and within the 40 hops the kernel allows.  0, or
// the error that refuses it.
int FollowedLinkText(int fd, bool trusted, Walk& walk, std::string& text) {
  if (!trusted) return kErrorForeignLink;
  if (walk.open) return kErrorLinkInOpenFolder;
  if (++walk.hops > 40) return ELOOP;
  return LinkText(fd, text) ? 0 : errno;
}

// Enters the folder open at `dir` on a walk: notes whether others may rename its entries.
int Enter(int dir, Walk& walk) {
  struct stat st {};
  if (dir >= 0 && fstat(dir, &st) == 0 && OpenToOthers(st)) walk.open = true;
  return dir;
}

int OpenWalkStart(const std::string& path, Walk& walk) {
  return Enter(open(!path.empty() && path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC), walk);
}

// Walks the names of `rest` from the folder `dir` (taken over and closed on the way), each opened
// without following it, so a name swapped during the walk is met as what it is.  The walk counts
// the links followed, to at most 40 as the kernel allows.  Returns the folder's descriptor or -1.
int WalkFolder(int dir, std::string rest, Walk& walk) {
  size_t at = 0;
  while (dir >= 0) {
    while (at < rest.size() && rest[at] == '/') ++at;
    if (at >= rest.size()) return dir;
    const size_t end = std::min(rest.find('/', at), rest.size());
    const std::string part = rest.substr(at, end - at);
    at = end;
    if (part == ".") continue;
    const int next = openat(dir, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    int error = 0;
    std::string text;
    if (next < 0 || fstat(next, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      close(dir);
      dir = next;
      if (OpenToOthers(st)) walk.open = true;
      continue;
    } else if (!S_ISLNK(st.st_mode)) {
      error = ENOTDIR;
    } else {
      error = FollowedLinkText(next, TrustedFolderLink(st), walk, text);
    }
    if (next >= 0) close(next);
    if (error != 0) {
      close(dir);
      errno = error;
      return -1;
    }
    rest = text + "/" + rest.substr(at);
    at = 0;
    if (text[0] == '/') {
      close(dir);
      dir = OpenWalkStart(text, walk);
    }
  }
  return -1;
}

// Opens the folder part of `path` as OpenFolderPath does; `leaf` receives the last name.
int OpenFolderOf(const std::string& path, std::string& leaf) {
  leaf = NamePart(path);
  Walk walk;
  return WalkFolder(OpenWalkStart(path, walk), FolderPart(path), walk);
}

// The file a name stands for under the link rule, found in its folder: links this user owns are
// followed (to at most 40 hops, as the kernel allows), another user's link is refused, and so is
// any link below a folder open to others' renames.  Each name is opened once without following it,
// and the owner and the link's text are both read from that descriptor: another user who swaps
// their link in for the user's own between the two cannot have the user's owner vouch for their
// text.  The folder of the file found is held in `target`.
bool ResolveName(const std::string& name, OutputLinks links, OutputTarget& target) {
  target.path = name;
  target.name = NamePart(name);
  Walk walk;
  int dir = WalkFolder(OpenWalkStart(name, walk), FolderPart(name), walk);
  for (;;) {
    if (dir < 0) return false;
    if (target.name.empty() || target.name == "." || target.name == "..") {
      close(dir);
      errno = target.name.empty() && target.path.empty() ? ENOENT : EISDIR;
      return false;
    }
    const int fd = links == OutputLinks::kReplace ? -1 : openat(dir, target.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    int error = 0;
    std::string text;
    if (fd < 0) {
      // missing (a new output), or refused by the open that follows
    } else if (fstat(fd, &st) != 0) {
      error = errno;
    } else if (S_ISLNK(st.st_mode)) {
      error = FollowedLinkText(fd, OwnedByUser(st), walk, text);
    }
    if (fd >= 0) close(fd);
    if (error != 0) {
      close(dir);
      errno = error;
      return false;
    }
    if (text.empty()) {
      target.folder = std::make_shared<const HeldFolder>(dir);
      return true;
    }
    target.path = text[0] == '/' ? text : FolderPart(target.path) + text;
    target.name = NamePart(text);
    if (text[0] == '/') {
      close(dir);
      dir = OpenWalkStart(text, walk);
    }
    dir = WalkFolder(dir, FolderPart(text), walk);
  }
}

// A hidden name for a staged copy of `leaf`: "." + leaf + "." + six random letters + ".tmp".
bool RandomStagedName(const std::string& leaf, std::string& name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6];
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  std::string letters;
  for (unsigned char r : random) letters += kLetters[r % (sizeof kLetters - 1)];
  name = "." + leaf + "." + letters + ".tmp";
  return true;
}

// A hidden name beside `leaf` in the folder `dir` for the staged file open at `fd`, linked in
// exclusively.
bool LinkBeside(int fd, int dir, const std::string& leaf, std::string& name) {
  const std::string from = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!RandomStagedName(leaf, name)) break;
    if (linkat(AT_FDCWD, from.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  name.clear();
  return false;
}

// Renames within `dir` only where nothing is at `to`; EEXIST otherwise.
bool MoveNoReplace(int dir, const std::string& from, const std::string& to) {
  if (renameat2(dir, from.c_str(), dir, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot refuse atomically: a hard link can, and the staged name then goes.
  if (linkat(dir, from.c_str(), dir, to.c_str(), 0) != 0) return false;
  unlinkat(dir, from.c_str(), 0);
  return true;
}

// Whether `name` in `dir` is (not following a link) the file open at `fd`.
bool NamesOpenFile(int dir, const std::string& name, int fd) {
  struct stat named {};
  struct stat open {};
  return fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void RemoveLeftoverStagedIn(int folder);

// Whether the kernel refused `path` as a whole for its length (PATH_MAX), which a walk of its
// names one at a time does not meet.
bool PathTooLong(const std::string& path) { return errno == ENAMETOOLONG && path.size() >= PATH_MAX; }

// open(2) of `path`, also past PATH_MAX: there the folders are walked as a save walks them and the
// last name opened in the folder held.
int OpenPath(const std::string& path, int flags, mode_t mode) {
  const int fd = open(path.c_str(), flags, mode);
  if (fd >= 0 || !PathTooLong(path)) return fd;
  std::string leaf;
  const int dir = OpenFolderOf(path, leaf);
  if (dir < 0) return -1;
  const int opened = openat(dir, leaf.c_str(), flags, mode);
  KeepErrno keep;
  close(dir);
  return opened;
}

// Opens without blocking and keeps the descriptor only for a regular file; anything else is
// refused with `notRegular` (a folder with EISDIR).
int OpenCheckedRegular(const std::string& path, int openFlags, mode_t mode, int notRegular) {
  const int fd = OpenPath(path, openFlags | O_NONBLOCK | O_CLOEXEC, mode);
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
    case kErrorLinkedFile:
      return "The file has other names (hard links) that would show what is added; nothing was added to it";
    case kErrorStagedReplaced:
      return "Something else was put at the name of the file being saved before it was in place; nothing was saved";
    case kErrorLinkInOpenFolder:
      return "The path has a symbolic link below a folder other users may write (without the sticky bit, or "
             "another user's folder with it): they could rename links there, your own too, so it is not followed; "
             "a real folder there can be used";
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
  if (!ResolveName(name, links, target)) return false;
  RunSaveStepHook(SaveStep::kResolved, target.path);
  const int flags = O_NOFOLLOW | O_CLOEXEC | (bytesFd != nullptr ? O_RDONLY | O_NONBLOCK : O_PATH);
  const int fd = openat(target.folder->Fd(), target.name.c_str(), flags);
  if (fd < 0) {
    if (errno != ENOENT) {
      // A link where the decision saw none came later; a socket cannot be opened.
      if (errno == ELOOP) errno = kErrorOutputReplaced;
      if (errno == ENXIO) errno = kErrorNotRegularFile;
      target = OutputTarget{};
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
      target = OutputTarget{};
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

namespace {

// A new hidden file beside `leaf` in the folder `dir`, as OpenTempBeside makes one; `name` receives
// its name in the folder.
int OpenTempIn(int dir, const std::string& leaf, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!RandomStagedName(leaf, name)) return -1;
    const int fd = openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

int OpenTempBeside(const std::string& target, std::string& tempPath) {
  std::string leaf;
  const int dir = OpenFolderOf(target, leaf);
  if (dir < 0) return -1;
  std::string name;
  const int fd = OpenTempIn(dir, leaf, name);
  KeepErrno keep;
  close(dir);
  if (fd >= 0) tempPath = FolderPart(target) + name;
  return fd;
}

namespace {

// A staged file in the folder `dir`, which `folderText` names, beside `leaf`.
int OpenStagedIn(int dir, const std::string& folderText, const std::string& leaf, std::string& tempPath) {
  tempPath.clear();
  int fd = -1;
  if (s_unnamedStaging.load(std::memory_order_relaxed)) fd = openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Here a killed save leaves its named copy behind: the next save into the folder clears them.
    RemoveLeftoverStagedIn(dir);
    std::string name;
    fd = OpenTempIn(dir, leaf, name);
    if (fd >= 0) tempPath = folderText + name;
  }
  return fd;
}

}  // namespace

int OpenStagedBeside(const std::string& target, std::string& tempPath) {
  tempPath.clear();
  std::string leaf;
  const int dir = OpenFolderOf(target, leaf);
  if (dir < 0) return -1;
  const int fd = OpenStagedIn(dir, FolderPart(target), leaf, tempPath);
  KeepErrno keep;
  close(dir);
  return fd;
}

int OpenStagedBeside(const OutputTarget& target, std::string& tempPath) {
  if (target.folder == nullptr) {
    tempPath.clear();
    errno = EINVAL;
    return -1;
  }
  return OpenStagedIn(target.folder->Fd(), FolderPart(target.path), target.name, tempPath);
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

namespace {

void RemoveLeftoverStagedIn(int folder) {
  KeepErrno keep;
  const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) return;
  DIR* dir = fdopendir(readable);
  if (dir == nullptr) {
    close(readable);
    return;
  }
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

// Opens the folder of the staged name `tempPath` and checks that it is the folder `held`: a
// staged copy is renamed only within the output's own folder.  `leaf` receives its name.
int OpenStagedFolder(const std::string& tempPath, int held, std::string& leaf) {
  const int dir = OpenFolderOf(tempPath, leaf);
  if (dir < 0) return -1;
  struct stat a {};
  struct stat b {};
  if (held >= 0 && (fstat(dir, &a) != 0 || fstat(held, &b) != 0 || a.st_dev != b.st_dev || a.st_ino != b.st_ino)) {
    close(dir);
    errno = ESTALE;
    return -1;
  }
  return dir;
}

}  // namespace

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) close(fd_);
}

namespace {

// Whether a folder above a private folder keeps it in its place: the user's or the superuser's,
// and not open to others' renames.
bool KeepsItsEntries(const struct stat& st) { return OwnedByUserOrSuperuser(st) && !OpenToOthers(st); }

// Walks to the folder `path` names with the parents' rule of OpenPrivateFolder; `lastWasLink` tells
// whether the name given ends in a link.  The folder itself is not yet looked at.
int OpenKeptFolderIn(const std::string& path, std::string& parentAtFault, bool& lastWasLink) {
  parentAtFault.clear();
  lastWasLink = false;
  std::string rest = path;
  while (rest.size() > 1 && rest.back() == '/') rest.pop_back();
  if (rest.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (rest.front() != '/') {
    char* cwd = getcwd(nullptr, 0);
    if (cwd == nullptr) return -1;
    rest = std::string(cwd) + "/" + rest;
    free(cwd);
  }
  Walk walk;  // never open: a folder open to others' renames ends the walk before
  std::string walked;  // the folder `dir` is, as far as the walk can name it
  int dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  size_t at = 0;
  int error = 0;
  while (dir >= 0 && error == 0) {
    while (at < rest.size() && rest[at] == '/') ++at;
    if (at >= rest.size()) break;
    const size_t end = std::min(rest.find('/', at), rest.size());
    const std::string part = rest.substr(at, end - at);
    at = end;
    if (part == ".") continue;
    // Whatever is below a folder others may rename in, or another user's folder, can be put in
    // the place of the folder the walk goes to: such a folder refuses the whole path.
    struct stat here {};
    if (fstat(dir, &here) != 0) {
      error = errno;
      break;
    }
    if (!KeepsItsEntries(here)) {
      parentAtFault = walked.empty() ? "/" : walked;
      error = EPERM;
      break;
    }
    const int next = openat(dir, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (next < 0 || fstat(next, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      close(dir);
      dir = next;
      walked += "/" + part;
      continue;
    } else if (!S_ISLNK(st.st_mode)) {
      error = ENOTDIR;
    } else {
      std::string text;
      error = FollowedLinkText(next, TrustedFolderLink(st), walk, text);
      if (error == 0) {
        // The name given ends in a link: whatever it leads to, the folder is not the one named.
        lastWasLink = lastWasLink || rest.find_first_not_of('/', at) == std::string::npos;
        rest = text + "/" + rest.substr(at);
        at = 0;
        if (text[0] == '/') {
          close(dir);
          dir = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
          walked.clear();
        }
      }
    }
    if (next >= 0) close(next);
  }
  if (dir < 0) return -1;
  if (error == 0) return dir;
  close(dir);
  errno = error;
  return -1;
}

// The folder open at `dir` as `path` named it: a real folder (the name given is not a link) of this
// user's, and when `alone`, one no one else may write.  Takes `dir` over: the folder, or -1 (EPERM).
int CheckFolderItself(int dir, bool lastWasLink, bool alone) {
  if (dir < 0) return -1;
  struct stat st {};
  int error = fstat(dir, &st) != 0 ? errno : 0;
  if (error == 0 && (lastWasLink || !OwnedByUser(st) || (alone && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0))) {
    error = EPERM;
  }
  if (error == 0) return dir;
  close(dir);
  errno = error;
  return -1;
}

}  // namespace

int OpenPrivateFolder(const std::string& path, std::string& parentAtFault) {
  bool lastWasLink = false;
  const int dir = OpenKeptFolderIn(path, parentAtFault, lastWasLink);
  return CheckFolderItself(dir, lastWasLink, true);
}

int OpenKeptFolder(const std::string& path, std::string& parentAtFault) {
  bool lastWasLink = false;
  const int dir = OpenKeptFolderIn(path, parentAtFault, lastWasLink);
  return CheckFolderItself(dir, lastWasLink, false);
}

int OpenSoleOwnFileAt(int dir, const std::string& name, int flags) {
  const int fd = openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = kErrorNotRegularFile;
  } else if (!OwnedByUser(st)) {
    error = kErrorForeignFile;
  } else if (st.st_nlink != 1) {
    error = kErrorLinkedFile;
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  }
  if (error == 0) return fd;
  close(fd);
  errno = error;
  return -1;
}

bool StatPath(const std::string& path, struct stat& st, int flags) {
  if (fstatat(AT_FDCWD, path.c_str(), &st, flags) == 0) return true;
  if (!PathTooLong(path)) return false;
  std::string leaf;
  const int dir = OpenFolderOf(path, leaf);
  if (dir < 0) return false;
  const bool found = fstatat(dir, leaf.c_str(), &st, flags) == 0;
  KeepErrno keep;
  close(dir);
  return found;
}

bool EntryAtName(const std::string& path, bool& exists) {
  exists = false;
  std::string leaf;
  const int dir = OpenFolderOf(path, leaf);
  if (dir < 0) return errno == ENOENT;
  struct stat st {};
  exists = fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  const int error = exists ? 0 : errno;
  close(dir);
  errno = error;
  return exists || error == ENOENT;
}

int OpenFolderPath(const std::string& path) {
  Walk walk;
  return WalkFolder(OpenWalkStart(path, walk), path, walk);
}

void RemoveLeftoverStaged(const std::string& folder) {
  KeepErrno keep;
  const int dir = OpenFolderPath(folder.empty() ? "." : folder);
  if (dir < 0) return;
  RemoveLeftoverStagedIn(dir);
  close(dir);
}

void RemoveStagedName(int fd, const std::string& tempPath) {
  if (tempPath.empty()) return;
  KeepErrno keep;
  std::string leaf;
  const int dir = OpenStagedFolder(tempPath, -1, leaf);
  if (dir < 0) return;
  if (NamesOpenFile(dir, leaf, fd)) unlinkat(dir, leaf.c_str(), 0);
  close(dir);
}

bool PutInPlace(int fd, const std::string& tempPath, const OutputTarget& target, bool noReplace) {
  RunSaveStepHook(SaveStep::kWritten, target.path);
  if (target.folder == nullptr) {
    errno = EINVAL;
    return false;
  }
  const int dir = target.folder->Fd();
  std::string staged;
  if (tempPath.empty()) {
    if (!LinkBeside(fd, dir, target.name, staged)) return false;
  } else {
    const int stagedDir = OpenStagedFolder(tempPath, dir, staged);
    if (stagedDir < 0) {
      errno = kErrorStagedReplaced;  // the staged name is no longer in the output's folder
      return false;
    }
    close(stagedDir);
  }
  if (!NamesOpenFile(dir, staged, fd)) {
    // Another user moved something to the staged name: it is theirs, not renamed and not removed.
    errno = kErrorStagedReplaced;
    return false;
  }
  int error = 0;
  struct stat now {};
  const bool present = fstatat(dir, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
  if (!present && errno != ENOENT) {
    error = errno;
  } else if (noReplace && present) {
    error = EEXIST;
  } else if (present != target.exists ||
             (present && (now.st_dev != target.device || now.st_ino != target.inode))) {
    error = kErrorOutputReplaced;
  } else if (target.exists ? renameat(dir, staged.c_str(), dir, target.name.c_str()) != 0
                           : !MoveNoReplace(dir, staged, target.name)) {
    error = errno == EEXIST && !noReplace ? kErrorOutputReplaced : errno;
  }
  if (error == 0) return true;
  if (NamesOpenFile(dir, staged, fd)) unlinkat(dir, staged.c_str(), 0);
  errno = error;
  return false;
}


namespace {

const char* const kSuccessorMark = kSuccessorMarkName;

// Whether the name holds a successor of the file `old`, which has gone (no name left): a regular
// file that a rewrite put there.  The name is opened again by all the rules, so a mark copied
// onto a file of someone else's gains them nothing.
bool HoldsSuccessor(const OutputTarget& target, const struct stat& named, const struct stat& old) {
  if (old.st_nlink != 0 || !S_ISREG(named.st_mode)) return false;
  const int fd = openat(target.folder->Fd(), target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char text[64] = {};
  const bool marked = fgetxattr(fd, kSuccessorMark, text, sizeof text - 1) > 0;
  close(fd);
  return marked;
}

}  // namespace

bool ReadAppendMark(int fd, off_t& before, off_t& after) {
  char text[64] = {};
  const ssize_t n = fgetxattr(fd, kAppendMark, text, sizeof text - 1);
  if (n <= 0) return false;
  long long a = -1;
  long long b = -1;
  if (std::sscanf(text, "%lld %lld", &a, &b) != 2 || a < 0 || b < a) return false;
  before = static_cast<off_t>(a);
  after = static_cast<off_t>(b);
  return true;
}

// Marks the staged file `staged` as the successor of the locked file `locked`.  Where the file
// system keeps no mark, a copy that waited for the lock refuses instead of trying again.
void MarkSuccessor(int staged, int locked) {
  struct stat st {};
  if (locked < 0 || fstat(locked, &st) != 0) return;
  const std::string text = std::to_string(static_cast<unsigned long long>(st.st_dev)) + " " +
                           std::to_string(static_cast<unsigned long long>(st.st_ino));
  [[maybe_unused]] const int marked = fsetxattr(staged, kSuccessorMark, text.data(), text.size(), 0);
}

// Takes the exclusive lock every copy of the program takes before it reads, adds to, rewrites or
// cuts a file in place, on the open descriptor `fd`, and checks that the target's name still names
// that file.  0 when it does.  When it does not: ESTALE if the name holds the file's successor
// (another copy rewrote it while this one waited, and a lock on the file replaced protects nothing:
// the caller opens the name again), else kErrorOutputReplaced (something else was put at the name,
// which the save refuses as it refuses any such change).  Otherwise the error of the lock.
int LockAsNamed(int fd, const OutputTarget& target) {
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return errno;
  }
  struct stat named {};
  struct stat open {};
  if (fstat(fd, &open) != 0) return errno;
  if (fstatat(target.folder->Fd(), target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? kErrorOutputReplaced : errno;
  }
  if (named.st_dev == open.st_dev && named.st_ino == open.st_ino) return 0;
  return HoldsSuccessor(target, named, open) ? ESTALE : kErrorOutputReplaced;
}

// The length the file's whole records end at: its size, or the old length of an append that was
// killed before it wrote all its bytes.
off_t WholeLength(int fd, off_t size) {
  KeepErrno keep;
  off_t before = 0;
  off_t after = 0;
  return ReadAppendMark(fd, before, after) && size > before && size < after ? before : size;
}

}  // namespace platform
