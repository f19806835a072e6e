#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/Paths.h"

namespace platform {
namespace {
// The pending dlerror text, or `fallback` when the loader gave none.
std::string LoaderError(const std::string& fallback) {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : fallback;
}

DynamicLibrary::CheckedHook g_checkedHook = nullptr;

// Closes a descriptor it holds unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// The names between the separators of `path` after `root`, or nothing when `path` is not inside
// `root` or steps through "." or "..".
std::vector<std::string> NamesBelow(const std::string& root, const std::string& path) {
  std::vector<std::string> names;
  if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0 ||
      (root.back() != '/' && path[root.size()] != '/')) {
    return names;
  }
  size_t start = root.size();
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    if (name == "." || name == "..") return {};
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

// Why opening `name` in the folder `at` failed (errno `error`), in words naming `path`.  A link
// opened as a folder without following it fails as "not a folder", so the entry is looked at.
std::string OpenFailure(int at, const std::string& name, const std::string& path, int error, bool folder) {
  struct stat st {};
  if (error == ELOOP || (error == ENOTDIR && fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISLNK(st.st_mode))) {
    return path + " is a symbolic link; only a real " + (folder ? "folder" : "file") + " is used";
  }
  if (error == ENOTDIR && folder) return path + " is not a folder";
  return "cannot open " + path + ": " + SystemErrorText(error);
}
}  // namespace

DynamicLibrary::~DynamicLibrary() { Free(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      fd_(std::exchange(other.fd_, -1)),
      error_(std::move(other.error_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Free();
    handle_ = std::exchange(other.handle_, nullptr);
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::move(other.error_);
  }
  return *this;
}

void DynamicLibrary::SetCheckedHook(CheckedHook hook) { g_checkedHook = hook; }

bool DynamicLibrary::CheckPrivate(int fd, const std::string& path, bool folder) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error_ = "cannot check " + path + ": " + SystemErrorText(errno);
  } else if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
    error_ = path + (folder ? " is not a folder" : " is not a regular file");
  } else if (st.st_uid != geteuid()) {
    error_ = path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  } else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error_ = path + " can be written by other users";
  } else {
    return true;
  }
  return false;
}

bool DynamicLibrary::LoadPrivate(const std::string& path, const std::string& root) {
  Free();
  error_.clear();
  const std::vector<std::string> names = root.empty() ? std::vector<std::string>() : NamesBelow(root, path);
  if (names.empty()) {
    error_ = "cannot load " + path + ": it is not a file inside " + (root.empty() ? "a known folder" : root);
    return false;
  }
  std::string walked = root;
  Descriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    error_ = OpenFailure(AT_FDCWD, root, root, errno, true);
    return false;
  }
  if (!CheckPrivate(folder.Get(), root, true)) return false;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    walked = JoinPath(walked, names[i]);
    const int next = openat(folder.Get(), names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      error_ = OpenFailure(folder.Get(), names[i], walked, errno, true);
      return false;
    }
    folder.Reset(next);
    if (!CheckPrivate(folder.Get(), walked, true)) return false;
  }
  // Not blocking: a FIFO planted at the name would otherwise hold the open until a writer came.
  Descriptor file(openat(folder.Get(), names.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) {
    error_ = OpenFailure(folder.Get(), names.back(), path, errno, false);
    return false;
  }
  if (!CheckPrivate(file.Get(), path, false)) return false;
  if (g_checkedHook != nullptr) g_checkedHook(path);
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(file.Get());
  dlerror();
  handle_ = dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error_ = "cannot load " + path + ": " + LoaderError("the loader gave no reason");
    return false;
  }
  fd_ = file.Release();
  return true;
}

bool DynamicLibrary::Load(const std::string& path) {
  Free();
  error_.clear();
  dlerror();
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) error_ = LoaderError("cannot load " + path);
  return handle_ != nullptr;
}

void* DynamicLibrary::Symbol(const std::string& name) {
  if (handle_ == nullptr) {
    error_ = "cannot look up " + name + ": no library is loaded";
    return nullptr;
  }
  dlerror();
  void* address = dlsym(handle_, name.c_str());
  if (address == nullptr) error_ = LoaderError("the symbol " + name + " has a null address");
  return address;
}

bool DynamicLibrary::Free() {
  if (handle_ == nullptr) return true;
  dlerror();
  bool ok = dlclose(std::exchange(handle_, nullptr)) == 0;
  if (!ok) error_ = LoaderError("cannot unload the library");
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  return ok;
}

}  // namespace platform
