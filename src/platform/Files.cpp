#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "platform/FinalName.h"
#include "platform/Paths.h"
#include "platform/Text.h"

static_assert(sizeof(off_t) == 8, "64-bit file positions need a 64-bit off_t");

namespace platform {
namespace {

// Keeps errno across clean-up work that may change it.
class ErrnoKeeper {
 public:
  ErrnoKeeper() : saved_(errno) {}
  ~ErrnoKeeper() { errno = saved_; }

 private:
  int saved_;
};

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using MallocText = std::unique_ptr<char, FreeDeleter>;

bool Stat(const std::string& path, struct stat& st) { return StatPath(path, st); }

// Writes every byte through `writer` (write(2) unless a test puts in its own).
bool WriteAll(int fd, const char* data, size_t size, ssize_t (*writer)(int, const void*, size_t) = write) {
  while (size > 0) {
    ssize_t written = writer(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// What goes into the temporary file and how it is finished.
struct Replacement {
  bool keepMode = false;  // `mode` in place of the target's (a copy keeps its source's)
  mode_t mode = 0;
  const struct timespec* times = nullptr;  // access and modification, or nullptr
  bool noReplace = false;
  const struct stat* source = nullptr;  // a copy's source: the target may not be that file
  bool followLink = true;   // a symbolic link at the path is written through, not replaced
  bool deferrable = false;  // may wait in the thread's ReplaceBatch
  int64_t bytes = 0;        // what the body writes, for the group's bound
};

std::atomic<bool> s_flushBeforeReplace{true};

// Writes a file through a temporary file beside it; `body` writes the bytes to the descriptor.
// Unless a replace group takes it (and flushes it with the others), the temporary file reaches the
// disk before it is renamed over the target.
template <typename Body>
bool ReplaceFile(const std::string& path, const Replacement& how, Body body) {
  OutputTarget target;
  if (!OpenOutputTarget(path, how.followLink ? OutputLinks::kFollowOwn : OutputLinks::kReplace, target)) return false;
  if (how.source != nullptr && target.exists && target.device == how.source->st_dev &&
      target.inode == how.source->st_ino) {
    errno = EINVAL;  // a copy onto itself
    return false;
  }
  if (how.noReplace && target.exists) {
    errno = EEXIST;
    return false;
  }
  std::string temp;
  const int fd = OpenStagedBeside(target, temp);
  if (fd < 0) return false;
  ReplaceBatch* group = how.deferrable ? ReplaceBatch::Active() : nullptr;
  const bool flush = group == nullptr && s_flushBeforeReplace.load(std::memory_order_relaxed);
  // The staged file is private until its body is written; then it takes the mode it keeps.
  bool ok = body(fd) && fchmod(fd, how.keepMode ? how.mode : target.mode) == 0 &&
            (how.times == nullptr || futimens(fd, how.times) == 0) && (!flush || fsync(fd) == 0);
  if (ok && group != nullptr) {
    group->Defer(fd, temp, target, how.bytes);
    return true;
  }
  ok = ok && PutInPlace(fd, temp, target, how.noReplace);
  if (!ok) RemoveStagedName(fd, temp);
  ErrnoKeeper keep;
  close(fd);
  return ok;
}

// Copies to the end of `from`, or only its first `limit` bytes when limit >= 0.
bool CopyBytes(int from, int to, int64_t limit = -1) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    size_t want = buffer.size();
    if (limit >= 0) {
      if (limit == 0) return true;
      want = static_cast<size_t>(std::min<int64_t>(limit, static_cast<int64_t>(want)));
    }
    ssize_t got = read(from, buffer.data(), want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (!WriteAll(to, buffer.data(), static_cast<size_t>(got))) return false;
    if (limit > 0) limit -= got;
  }
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The file whose opens are counted (CountOpensOf) and the count.
std::mutex s_countedMutex;
std::string s_countedPath;
int s_countedOpens = 0;

void NoteOpen(const std::string& path) {
  std::lock_guard<std::mutex> lock(s_countedMutex);
  if (!s_countedPath.empty() && path == s_countedPath) ++s_countedOpens;
}

}  // namespace


// ---- SharedFileBytes ----

struct SharedFileBytes::State {
  std::string head;
  int64_t size = 0;
  int fd = -1;  // kept open while bytes beyond the head remain
  ~State() {
    if (fd >= 0) close(fd);
  }
};

namespace {

// One reader's stream over shared bytes: its own position, the bytes shared.
struct SharedStream {
  std::shared_ptr<const SharedFileBytes::State> state;
  int64_t position = 0;
};

ssize_t SharedStreamRead(void* cookie, char* buffer, size_t size) {
  auto* stream = static_cast<SharedStream*>(cookie);
  const SharedFileBytes::State& state = *stream->state;
  if (stream->position >= state.size || size == 0) return 0;
  const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), state.size - stream->position));
  size_t done = 0;
  const int64_t headSize = static_cast<int64_t>(state.head.size());
  if (stream->position < headSize) {
    done = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(want), headSize - stream->position));
    std::memcpy(buffer, state.head.data() + stream->position, done);
  }
  while (done < want && state.fd >= 0) {
    const ssize_t got = pread(state.fd, buffer + done, want - done, static_cast<off_t>(stream->position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && done == 0) return -1;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  stream->position += static_cast<int64_t>(done);
  return static_cast<ssize_t>(done);
}

// As on a file on the disk, a position beyond the end may be set; one before the start may not.
int SharedStreamSeek(void* cookie, off64_t* offset, int whence) {
  auto* stream = static_cast<SharedStream*>(cookie);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = stream->position;
  else if (whence == SEEK_END) base = stream->state->size;
  else if (whence != SEEK_SET) {
    errno = EINVAL;
    return -1;
  }
  const int64_t target = base + static_cast<int64_t>(*offset);
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  stream->position = target;
  *offset = static_cast<off64_t>(target);
  return 0;
}

int SharedStreamClose(void* cookie) {
  delete static_cast<SharedStream*>(cookie);
  return 0;
}

}  // namespace

bool SharedFileBytes::Load(const std::string& path, size_t headBytes) {
  path_.clear();
  state_.reset();
  NoteOpen(path);
  const int fd = OpenUserFile(path);
  if (fd < 0) return false;
  auto state = std::make_shared<State>();
  state->fd = fd;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  state->size = static_cast<int64_t>(st.st_size);
  const size_t want = static_cast<size_t>(std::min<int64_t>(state->size, static_cast<int64_t>(headBytes)));
  try {
    state->head.resize(want);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
  size_t got = 0;
  while (got < want) {
    const ssize_t n = read(fd, state->head.data() + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < want) {  // the file became shorter since its size was taken
    state->head.resize(got);
    state->size = static_cast<int64_t>(got);
  }
  if (state->size <= static_cast<int64_t>(state->head.size())) {
    close(state->fd);
    state->fd = -1;
  }
  path_ = path;
  state_ = std::move(state);
  return true;
}

int64_t SharedFileBytes::Size() const { return state_ != nullptr ? state_->size : -1; }

void CountOpensOf(const std::string& path) {
  std::lock_guard<std::mutex> lock(s_countedMutex);
  s_countedPath = path;
  s_countedOpens = 0;
}

int CountedOpens() {
  std::lock_guard<std::mutex> lock(s_countedMutex);
  return s_countedOpens;
}

// ---- File ----

File::~File() { Close(); }

File::File(File&& other) noexcept
    : file_(other.file_),
      writable_(other.writable_),
      error_(other.error_),
      sharedSize_(other.sharedSize_),
      temporary_(std::exchange(other.temporary_, false)) {
  other.file_ = nullptr;
  other.sharedSize_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    writable_ = other.writable_;
    error_ = other.error_;
    sharedSize_ = other.sharedSize_;
    temporary_ = std::exchange(other.temporary_, false);
    other.file_ = nullptr;
    other.sharedSize_ = -1;
  }
  return *this;
}

bool File::Fail() {
  error_ = errno;
  return false;
}

bool File::Open(const std::string& path, const char* mode) {
  Close();
  error_ = 0;
  std::string m = mode != nullptr ? mode : "";
  if (m.empty()) {
    errno = EINVAL;
    return Fail();
  }
  NoteOpen(path);
  writable_ = m.find_first_of("wa+") != std::string::npos;
  // The open flags of the mode, as fopen takes them; a write opens, as a read does, without
  // waiting on a FIFO and only where a regular file is or can be made.
  int flags = O_RDONLY;
  if (writable_) {
    flags = m.find('+') != std::string::npos ? O_RDWR : O_WRONLY;
    if (m[0] == 'w') flags |= O_CREAT | O_TRUNC;
    if (m[0] == 'a') flags |= O_CREAT | O_APPEND;
  }
  const int fd = OpenUserFile(path, flags);
  if (fd < 0) return Fail();
  file_ = fdopen(fd, m.c_str());
  if (file_ == nullptr) {
    Fail();
    close(fd);
    return false;
  }
  return true;
}

bool File::OpenRegular(const std::string& path, const char* mode) {
  Close();
  error_ = 0;
  const bool append = std::string_view(mode) == "ab";
  if (!append && std::string_view(mode) != "rb") {
    errno = EINVAL;
    return Fail();
  }
  NoteOpen(path);
  const int fd = append ? OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, 0666) : OpenRegularFile(path, O_RDONLY);
  if (fd < 0) return Fail();
  file_ = fdopen(fd, mode);
  if (file_ == nullptr) {
    Fail();
    close(fd);
    return false;
  }
  writable_ = append;
  return true;
}

bool File::OpenTempBeside(const std::string& target, std::string& tempPath) {
  Close();
  error_ = 0;
  const int fd = platform::OpenTempBeside(target, tempPath);
  if (fd < 0) return Fail();
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    Fail();
    ErrnoKeeper keep;
    close(fd);
    unlink(tempPath.c_str());
    return false;
  }
  writable_ = true;
  temporary_ = true;
  return true;
}

bool File::OpenShared(const SharedFileBytes& shared) {
  Close();
  error_ = 0;
  if (shared.state_ == nullptr) {
    errno = EBADF;
    return Fail();
  }
  auto* stream = new SharedStream{shared.state_, 0};
  const cookie_io_functions_t functions = {SharedStreamRead, nullptr, SharedStreamSeek, SharedStreamClose};
  file_ = fopencookie(stream, "rb", functions);
  if (file_ == nullptr) {
    delete stream;
    return Fail();
  }
  writable_ = false;
  sharedSize_ = shared.state_->size;
  return true;
}

size_t File::Read(void* buffer, size_t bytes) {
  if (file_ == nullptr) {
    error_ = EBADF;
    return 0;
  }
  size_t got = std::fread(buffer, 1, bytes, file_);
  if (got < bytes && std::ferror(file_)) error_ = errno;
  return got;
}

size_t File::Write(const void* buffer, size_t bytes) {
  if (file_ == nullptr) {
    error_ = EBADF;
    return 0;
  }
  size_t put = std::fwrite(buffer, 1, bytes, file_);
  if (put < bytes) error_ = errno;
  return put;
}

bool File::Seek(int64_t offset, int whence) {
  if (file_ == nullptr) {
    errno = EBADF;
    return Fail();
  }
  return fseeko(file_, static_cast<off_t>(offset), whence) == 0 || Fail();
}

int64_t File::Tell() const {
  if (file_ == nullptr) return -1;
  return static_cast<int64_t>(ftello(file_));
}

int64_t File::Size() {
  if (file_ == nullptr) {
    error_ = EBADF;
    return -1;
  }
  if (sharedSize_ >= 0) return sharedSize_;
  struct stat st {};
  if ((writable_ && std::fflush(file_) != 0) || fstat(fileno(file_), &st) != 0) {
    Fail();
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

bool File::Eof() const { return file_ != nullptr && std::feof(file_) != 0; }

bool File::Flush() {
  if (file_ == nullptr) {
    errno = EBADF;
    return Fail();
  }
  return std::fflush(file_) == 0 || Fail();
}

bool File::Close() {
  if (file_ == nullptr) return true;
  // A temporary file leaves its private mode only once its bytes are all written.
  bool ok = !std::exchange(temporary_, false) || (std::fflush(file_) == 0 && fchmod(fileno(file_), NewFileMode()) == 0);
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  sharedSize_ = -1;
  return ok || Fail();
}

// ---- queries ----

bool FileExists(const std::string& path) {
  struct stat st {};
  return Stat(path, st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return Stat(path, st) && S_ISDIR(st.st_mode);
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (!Stat(path, st)) return -1;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

int64_t ReadableFileSize(const std::string& path) {
  File file;
  return file.Open(path, "rb") ? file.Size() : -1;
}

FileAttributes GetFileAttributes(const std::string& path) {
  FileAttributes a;
  struct stat st {};
  if (!Stat(path, st)) return a;
  a.exists = true;
  a.isFolder = S_ISDIR(st.st_mode);
  a.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
  a.size = a.isFolder ? 0 : static_cast<int64_t>(st.st_size);
  a.modified = st.st_mtime;
  return a;
}

// ---- changes ----

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  const int in = OpenUserFile(source);
  if (in < 0) return false;
  struct stat from {};
  bool ok = fstat(in, &from) == 0;
  if (ok) {
    struct timespec times[2] = {from.st_atim, from.st_mtim};
    Replacement how;
    how.keepMode = true;
    how.mode = from.st_mode & 07777;
    how.times = times;
    how.noReplace = failIfExists;
    how.source = &from;
    ok = ReplaceFile(target, how, [in](int out) { return CopyBytes(in, out); });
  }
  ErrnoKeeper keep;
  close(in);
  return ok;
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool CreateFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool DeleteEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> ListFolder(const std::string& folder, std::string_view pattern, ListKind kind, int* error) {
  std::vector<std::string> names;
  if (error != nullptr) *error = 0;
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) {
    if (error != nullptr) *error = errno;
    return names;
  }
  while (const dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || !WildcardMatch(pattern, name)) continue;
    if (kind != ListKind::All && FolderExists(JoinPath(folder, name)) != (kind == ListKind::Folders)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    int c = CompareNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

std::string GetCurrentFolder() {
  MallocText cwd(getcwd(nullptr, 0));
  return cwd ? std::string(cwd.get()) : std::string();
}

bool SetCurrentFolder(const std::string& path) { return chdir(path.c_str()) == 0; }

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  File file;
  if (!file.Open(path, "rb")) return false;
  char buffer[1 << 16];
  for (;;) {
    size_t got = file.Read(buffer, sizeof buffer);
    out.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.Handle())) {
    errno = file.Error();
    out.clear();
    return false;
  }
  return true;
}

namespace {

FilePieceReader g_pieceReader = nullptr;

}  // namespace

void SetFilePieceReader(FilePieceReader reader) { g_pieceReader = reader; }

SizedRead ReadFileOfSize(const std::string& path, std::string& out, int64_t& fileSize) {
  out.clear();
  fileSize = 0;
  File file;
  if (!file.Open(path, "rb")) return SizedRead::kNotOpened;
  struct stat st {};
  if (fstat(fileno(file.Handle()), &st) != 0) return SizedRead::kNotOpened;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return SizedRead::kNotOpened;
  }
  const int64_t size = static_cast<int64_t>(st.st_size);
  fileSize = size;
  if (static_cast<uint64_t>(size) > out.max_size()) return SizedRead::kOutOfMemory;
  try {
    out.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    out.clear();
    out.shrink_to_fit();
    return SizedRead::kOutOfMemory;
  }
  // Pieces of 10,000 bytes; one that comes back short ends the read.
  constexpr size_t kPiece = 10000;
  size_t got = 0;
  while (got < out.size()) {
    const size_t want = std::min(kPiece, out.size() - got);
    const size_t piece = g_pieceReader != nullptr ? g_pieceReader(file.Handle(), out.data() + got, want)
                                                  : std::fread(out.data() + got, 1, want, file.Handle());
    got += std::min(piece, want);
    if (piece < want) break;
  }
  if (got < out.size()) {
    out.resize(got);
    return SizedRead::kShortRead;
  }
  return SizedRead::kRead;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, LinkAtPath link) {
  Replacement how;
  how.followLink = link == LinkAtPath::kWriteThrough;
  how.deferrable = true;
  how.bytes = static_cast<int64_t>(bytes.size());
  return ReplaceFile(path, how, [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool CanSaveAt(const std::string& path) {
  OutputTarget target;
  if (!OpenOutputTarget(path, OutputLinks::kFollowOwn, target)) return false;
  return faccessat(target.folder->Fd(), ".", W_OK | X_OK, 0) == 0;
}

void SetFlushBeforeReplace(bool on) { s_flushBeforeReplace.store(on, std::memory_order_relaxed); }

namespace {

// Removes the file an append made, while its name still names it.
void RemoveMade(int fd, const OutputTarget& target) {
  struct stat named {};
  struct stat open {};
  const int dir = target.folder->Fd();
  if (fstatat(dir, target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
      named.st_dev == open.st_dev && named.st_ino == open.st_ino) {
    unlinkat(dir, target.name.c_str(), 0);
  }
}

// Opens the file an append or flush of `name` writes: the name, or what this user's own link at it
// names, in the folder OpenOutputTarget holds, without following any other link or waiting on a
// FIFO; made (0666 less the umask) when missing and `create`.  `made` tells whether this call made
// it.  An append is refused to a file with other names (a hard link), which would show it too.
// Opened O_APPEND: whatever else writes the file, these bytes go after its end.  -1 with errno.
int OpenAppendTarget(const std::string& name, bool create, bool& made, OutputTarget& target) {
  made = false;
  if (!OpenOutputTarget(name, OutputLinks::kFollowOwn, target)) return -1;
  const int dir = target.folder->Fd();
  const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = openat(dir, target.name.c_str(), flags);
    if (fd < 0 && errno == ENOENT && create) {
      fd = openat(dir, target.name.c_str(), flags | O_CREAT | O_EXCL, 0666);
      made = fd >= 0;
      if (fd < 0 && errno != EEXIST) break;
    } else if (fd < 0) {
      break;
    }
  }
  if (fd < 0) {
    if (errno == ELOOP || errno == EEXIST) errno = kErrorOutputReplaced;
    if (errno == ENXIO) errno = kErrorNotRegularFile;
    return -1;
  }
  struct stat st {};
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? EISDIR : kErrorNotRegularFile;
  } else if (!made && (!target.exists || st.st_dev != target.device || st.st_ino != target.inode)) {
    error = kErrorOutputReplaced;
  } else if (create && !OwnedByUser(st)) {
    error = kErrorForeignFile;  // what is added would be the other user's to read
  } else if (create && st.st_nlink > 1) {
    error = kErrorLinkedFile;
  }
  if (error == 0) {
    if (made) {
      target.exists = true;
      target.device = st.st_dev;
      target.inode = st.st_ino;
    }
    return fd;
  }
  if (made) RemoveMade(fd, target);
  close(fd);
  errno = error;
  return -1;
}

// OpenAppendTarget, then LockAsNamed: the descriptor returned is locked and is the file the name
// names.  A file another copy replaced by its successor while this one waited for the lock is opened
// again.  -1 with errno.
int OpenLockedAppendTarget(const std::string& name, bool create, bool& made, OutputTarget& target) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    const int fd = OpenAppendTarget(name, create, made, target);
    if (fd < 0) return -1;
    const int error = LockAsNamed(fd, target);
    if (error == 0) return fd;
    if (made) RemoveMade(fd, target);
    close(fd);
    if (error != ESTALE) {
      errno = error;
      return -1;
    }
  }
  errno = kErrorOutputReplaced;
  return -1;
}

AppendPieceWriter s_appendPieceWriter = nullptr;
std::atomic<bool> s_appendMarks{true};

bool WriteAppended(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size(), s_appendPieceWriter != nullptr ? s_appendPieceWriter : write);
}

// Cuts off what a killed append left at the end of the file locked at `fd` and takes its mark away.
// False with errno when the cut fails (the mark then stays for the next try).
bool MendKilledAppend(int fd) {
  off_t before = 0;
  off_t after = 0;
  if (!ReadAppendMark(fd, before, after)) return true;
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (st.st_size > before && st.st_size < after && ftruncate(fd, before) != 0) return false;
  fremovexattr(fd, kAppendMark);
  return true;
}

// Where the file system keeps no mark: the old bytes and the new go to a staged copy that replaces
// the file in one rename, so a kill leaves the old file or the new one.  `fd` is the locked file.
bool AppendStaged(int fd, OutputTarget target, std::string_view bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  target.exists = true;
  target.device = st.st_dev;
  target.inode = st.st_ino;
  target.mode = st.st_mode & 07777;
  const int in = openat(target.folder->Fd(), target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat read {};
  std::string temp;
  int out = -1;
  bool ok = fstat(in, &read) == 0 && read.st_dev == st.st_dev && read.st_ino == st.st_ino;
  if (!ok) errno = kErrorOutputReplaced;
  ok = ok && (out = OpenStagedBeside(target, temp)) >= 0;
  if (ok) MarkSuccessor(out, fd);
  ok = ok && CopyBytes(in, out) && WriteAppended(out, bytes) && fchmod(out, target.mode) == 0 &&
       (!s_flushBeforeReplace.load(std::memory_order_relaxed) || fsync(out) == 0) && PutInPlace(out, temp, target);
  ErrnoKeeper keep;
  if (out >= 0) {
    if (!ok) RemoveStagedName(out, temp);
    close(out);
  }
  close(in);
  return ok;
}

}  // namespace

void SetAppendPieceWriter(AppendPieceWriter writer) { s_appendPieceWriter = writer; }

void SetAppendMarks(bool on) { s_appendMarks.store(on, std::memory_order_relaxed); }

namespace {

// AppendWholeFile, and AppendWholeRecords when `recordBytes` is above 0 (the file then is not made).
bool AppendLocked(const std::string& path, std::string_view given, AppendFlush flush, int64_t recordBytes) {
  bool made = false;
  OutputTarget target;
  const int fd = OpenLockedAppendTarget(path, recordBytes <= 0, made, target);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = MendKilledAppend(fd) && fstat(fd, &st) == 0;
  const off_t oldLength = st.st_size;
  // The padding is reckoned from the length under the lock, once a killed append is cut off: a
  // length read before would pad for bytes that are no longer there, or for another copy's.
  std::string padded;
  std::string_view bytes = given;
  if (ok && recordBytes > 0 && oldLength % recordBytes != 0) {
    padded.assign(static_cast<size_t>(recordBytes - oldLength % recordBytes), '\0');
    padded.append(given);
    bytes = padded;
  }
  bool marked = false;
  if (ok) {
    const std::string mark = std::to_string(static_cast<long long>(oldLength)) + " " +
                             std::to_string(static_cast<long long>(oldLength) + static_cast<long long>(bytes.size()));
    marked = s_appendMarks.load(std::memory_order_relaxed) && fsetxattr(fd, kAppendMark, mark.data(), mark.size(), 0) == 0;
  }
  bool staged = false;
  if (ok && !marked && !made) {
    staged = true;
    ok = AppendStaged(fd, target, bytes);
  } else if (ok) {
    // A file this call made is removed again on a failure, so it needs no mark.
    ok = WriteAppended(fd, bytes) && (flush == AppendFlush::kLater || fsync(fd) == 0);
  }
  int error = ok ? 0 : errno;
  // Whatever of this call reached the file is cut off again through the same descriptor; a cut
  // that fails too leaves errno of the first failure, which is the one the caller reports, and
  // the mark, so that the next append cuts it.
  bool cut = true;
  if (!ok && !staged) {
    cut = ftruncate(fd, oldLength) == 0;
    if (made) RemoveMade(fd, target);
  }
  if (marked && cut) fremovexattr(fd, kAppendMark);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) errno = error;
  return ok;
}

}  // namespace

bool AppendWholeFile(const std::string& path, std::string_view bytes, AppendFlush flush) {
  return AppendLocked(path, bytes, flush, 0);
}

bool AppendWholeRecords(const std::string& path, std::string_view bytes, int64_t recordBytes) {
  if (recordBytes <= 0) {
    errno = EINVAL;
    return false;
  }
  return AppendLocked(path, bytes, AppendFlush::kNow, recordBytes);
}

bool FlushFile(const std::string& path) {
  bool made = false;
  OutputTarget target;
  const int fd = OpenAppendTarget(path, false, made, target);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  ErrnoKeeper keep;
  close(fd);
  return ok;
}

bool StagedFile::Begin(const std::string& target, int64_t keepBytes) {
  Drop();
  int in = -1;
  // A copy that keeps the target's bytes holds the target's append lock until the commit: another
  // copy adding to the file meanwhile would add to a file about to be replaced.
  for (int attempt = 1;; ++attempt) {
    if (!OpenOutputTarget(target, OutputLinks::kFollowOwn, target_, keepBytes != 0 ? &in : nullptr)) return false;
    if (in < 0) break;
    const int error = LockAsNamed(in, target_);
    if (error == 0) break;
    close(std::exchange(in, -1));
    if (error != ESTALE || attempt >= kLockTries) {
      target_ = OutputTarget{};
      errno = error == ESTALE ? kErrorOutputReplaced : error;
      return false;
    }
  }
  struct stat st {};
  if (in >= 0 && fstat(in, &st) == 0) {
    // What an append killed half way left at the end is no record: the copy leaves it out.
    const off_t whole = WholeLength(in, st.st_size);
    if (whole < st.st_size && (keepBytes < 0 || keepBytes > whole)) keepBytes = whole;
  }
  std::string temp;
  const int out = OpenStagedBeside(target_, temp);
  bool ok = out >= 0 && (in < 0 || CopyBytes(in, out, keepBytes));
  if (!ok) {
    ErrnoKeeper keep;
    if (in >= 0) close(in);
    if (out >= 0) {
      RemoveStagedName(out, temp);
      close(out);
    }
    target_ = OutputTarget{};
    return false;
  }
  stagedPath_ = temp;
  fd_ = out;
  lockFd_ = in;
  return true;
}

bool StagedFile::Append(std::string_view bytes) {
  const int64_t oldLength = Size();
  if (oldLength < 0) return false;
  if (lseek(fd_, static_cast<off_t>(oldLength), SEEK_SET) == oldLength && WriteAll(fd_, bytes.data(), bytes.size())) {
    return true;
  }
  ErrnoKeeper keep;
  [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(oldLength));
  return false;
}

bool StagedFile::CutTo(int64_t length) {
  const int64_t size = Size();
  if (size < 0) return false;
  return length >= size || ftruncate(fd_, static_cast<off_t>(std::max<int64_t>(length, 0))) == 0;
}

int64_t StagedFile::Size() const {
  struct stat st {};
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool StagedFile::OpenThrough(File& file, const char* mode) const {
  file.Close();
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // The descriptor's own entry opens the very file it holds, whatever its name now names.
  return file.Open("/proc/self/fd/" + std::to_string(fd_), mode);
}

bool StagedFile::OpenForReading(File& file) const { return OpenThrough(file, "rb"); }

bool StagedFile::OpenForWriting(File& file) const { return OpenThrough(file, "ab"); }

bool StagedFile::Commit() {
  if (fd_ < 0) {
    errno = EINVAL;
    return false;
  }
  const bool flush = s_flushBeforeReplace.load(std::memory_order_relaxed);
  MarkSuccessor(fd_, lockFd_);
  if (fchmod(fd_, target_.mode) == 0 && (!flush || fsync(fd_) == 0) && PutInPlace(fd_, stagedPath_, target_)) {
    stagedPath_.clear();
    const int fd = std::exchange(fd_, -1);
    const bool closed = close(fd) == 0;  // a failed close may mean lost data
    Drop();  // lets go of the lock only once the new file is in place
    return closed;
  }
  ErrnoKeeper keep;
  Drop();
  return false;
}

void StagedFile::Drop() {
  ErrnoKeeper keep;
  // Only the file this object made is removed: what another user put at its name is not ours.
  if (fd_ >= 0) {
    RemoveStagedName(fd_, stagedPath_);
    close(std::exchange(fd_, -1));
  }
  if (lockFd_ >= 0) close(std::exchange(lockFd_, -1));
  stagedPath_.clear();
  target_ = OutputTarget{};
}

namespace {
thread_local ReplaceBatch* t_activeBatch = nullptr;

// Flushes every file to the disk: one file-system flush for each file system the files are on, or,
// where that fails, each file's own flush.  Files whose data may not have reached the disk are
// taken out of `files` and returned.
template <typename Entry>
std::vector<Entry> FlushAll(std::vector<Entry>& files) {
  bool flushed = true;
  std::set<dev_t> devices;
  for (const Entry& file : files) {
    struct stat st {};
    if (fstat(file.fd, &st) != 0) {
      flushed = false;
      break;
    }
    if (devices.insert(st.st_dev).second && syncfs(file.fd) != 0) {
      flushed = false;
      break;
    }
  }
  std::vector<Entry> unflushed;
  if (flushed) return unflushed;
  std::vector<Entry> kept;
  for (Entry& file : files) {
    if (fsync(file.fd) == 0) {
      kept.push_back(std::move(file));
    } else {
      file.error = errno;
      unflushed.push_back(std::move(file));
    }
  }
  files = std::move(kept);
  return unflushed;
}
}  // namespace

ReplaceBatch::ReplaceBatch(size_t maxFiles, int64_t maxBytes)
    : maxFiles_(std::max<size_t>(maxFiles, 1)), maxBytes_(maxBytes) {}

ReplaceBatch::~ReplaceBatch() {
  Discard();
  if (t_activeBatch == this) t_activeBatch = nullptr;  // a Use outliving its group
}

ReplaceBatch::Use::Use(ReplaceBatch* group) : saved_(t_activeBatch) { t_activeBatch = group; }

ReplaceBatch::Use::~Use() { t_activeBatch = saved_; }

ReplaceBatch* ReplaceBatch::Active() { return t_activeBatch; }

bool ReplaceBatch::Full() const { return waiting_.size() >= maxFiles_ || bytes_ >= maxBytes_; }

void ReplaceBatch::Defer(int fd, const std::string& temp, const OutputTarget& target, int64_t bytes) {
  for (Pending& waiting : waiting_) {
    if (waiting.target.path != target.path) continue;
    // The later write wins, as it would have replaced the earlier one on the disk.
    Release(waiting);
    bytes_ += bytes - waiting.bytes;
    waiting = {fd, temp, target, bytes, 0};
    return;
  }
  waiting_.push_back({fd, temp, target, bytes, 0});
  bytes_ += bytes;
}

void ReplaceBatch::Release(Pending& file) {
  ErrnoKeeper keep;
  if (file.fd < 0) return;
  RemoveStagedName(file.fd, file.temp);
  close(std::exchange(file.fd, -1));
}

bool ReplaceBatch::Commit() {
  failed_.clear();
  std::vector<Pending> files = std::move(waiting_);
  waiting_.clear();
  bytes_ = 0;
  if (files.empty()) return true;
  int firstError = 0;
  auto fail = [&](Pending& file) {
    if (firstError == 0) firstError = file.error != 0 ? file.error : EIO;
    Release(file);
    failed_.push_back(file.target.path);
  };
  for (Pending& file : FlushAll(files)) fail(file);
  // Each folder once, however many outputs it took: the saves hold a descriptor of their own each.
  std::map<std::pair<dev_t, ino_t>, std::shared_ptr<const HeldFolder>> folders;
  for (Pending& file : files) {
    if (PutInPlace(file.fd, file.temp, file.target)) {
      struct stat st {};
      if (fstat(file.target.folder->Fd(), &st) == 0) folders.emplace(std::make_pair(st.st_dev, st.st_ino), file.target.folder);
      close(std::exchange(file.fd, -1));
    } else {
      file.error = errno;
      fail(file);
    }
  }
  // The renames themselves reach the disk with each folder's flush.  The files are in place
  // whatever it gives, so a folder that cannot be flushed fails none of them.
  for (const auto& [id, folder] : folders) {
    const int fd = openat(folder->Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    [[maybe_unused]] const int flushed = fsync(fd);
    close(fd);
  }
  if (firstError == 0) return true;
  errno = firstError;
  return false;
}

void ReplaceBatch::Discard() {
  for (Pending& waiting : waiting_) Release(waiting);
  waiting_.clear();
  bytes_ = 0;
}


int LastError() { return errno; }

}  // namespace platform
