#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The group and account databases as the system gives them.  An account the listing does not reach
// (a directory service that does not enumerate) leaves the facts unlisted.
DynamicLibrary::GroupFacts SystemGroupFacts(gid_t group, uid_t user) {
  DynamicLibrary::GroupFacts facts;
  std::vector<char> buffer(1 << 16);
  struct passwd account {};
  struct passwd* found = nullptr;
  if (getpwuid_r(user, &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return facts;
  facts.userName = account.pw_name;
  facts.userPrimaryGroup = account.pw_gid;
  struct group entry {};
  struct group* gotGroup = nullptr;
  if (getgrgid_r(group, &entry, buffer.data(), buffer.size(), &gotGroup) != 0 || gotGroup == nullptr) return facts;
  facts.groupName = entry.gr_name;
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) facts.members.push_back(*member);
  bool userListed = false;
  errno = 0;
  setpwent();
  while (struct passwd* other = getpwent()) {
    userListed = userListed || other->pw_uid == user;
    if (other->pw_gid == group) facts.primaryMembers.push_back(other->pw_uid);
  }
  const int error = errno;
  endpwent();
  facts.listed = userListed && (error == 0 || error == ENOENT);
  return facts;
}

DynamicLibrary::GroupLookup g_groupLookup = SystemGroupFacts;

// Closes a descriptor it holds unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Descriptor numbers tried for one load before it gives up.
constexpr size_t kDescriptorTries = 64;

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

void DynamicLibrary::SetGroupLookup(GroupLookup lookup) { g_groupLookup = lookup != nullptr ? lookup : SystemGroupFacts; }

bool DynamicLibrary::OwnGroup(gid_t group, uid_t user, std::string& why) {
  const GroupFacts facts = g_groupLookup(group, user);
  const std::string name = (facts.groupName.empty() ? std::string("gid ") : facts.groupName + ", gid ") + std::to_string(group);
  if (!facts.listed) {
    why = "the accounts cannot all be listed to tell whether its group (" + name + ") is yours alone";
  } else if (facts.userPrimaryGroup != group) {
    why = "its group (" + name + ") is not your own primary group";
  } else if (std::any_of(facts.members.begin(), facts.members.end(),
                         [&](const std::string& member) { return member != facts.userName; })) {
    why = "its group (" + name + ") has other members";
  } else if (std::any_of(facts.primaryMembers.begin(), facts.primaryMembers.end(),
                         [&](uid_t other) { return other != user; })) {
    why = "its group (" + name + ") is another account's primary group too";
  } else {
    return true;
  }
  return false;
}

bool DynamicLibrary::CheckPrivate(int fd, const std::string& path, bool folder) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error_ = "cannot check " + path + ": " + SystemErrorText(errno);
  } else if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
    error_ = path + (folder ? " is not a folder" : " is not a regular file");
  } else if (st.st_uid != geteuid()) {
    error_ = path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  } else if ((st.st_mode & S_IWOTH) != 0) {
    error_ = path + " can be written by other users: take their write permission away (chmod o-w" +
             ((st.st_mode & S_IWGRP) != 0 ? ",g-w " : " ") + path + ")";
  } else if ((st.st_mode & S_IWGRP) != 0) {
    // A group of the user's own is no other user: a umask of 002 gives folders such as ~/.cache.
    std::string why;
    if (folder && OwnGroup(st.st_gid, geteuid(), why)) return true;
    if (!folder) why = "its group may write it";
    error_ = path + " can be written by other users, since " + why +
             ": take the group's write permission away (chmod g-w " + path + ")";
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
  // The loader knows a library by the name it was loaded under.  One loaded from a descriptor of
  // this number that stays mapped after it was freed would be handed back for this name, so the
  // file is loaded through a number no mapped library has: the numbers passed over stay open
  // until then, so each new one differs.
  std::vector<Descriptor> passedOver;
  std::string byDescriptor;
  void* mappedBefore = nullptr;
  for (;;) {
    const int fd = passedOver.empty() ? file.Get() : passedOver.back().Get();
    byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    void* mapped = dlopen(byDescriptor.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (mapped == nullptr) break;
    dlclose(mapped);
    // The same library for a second name: the loader found it by the file's device and inode, so
    // it is this very file, still loaded.
    if (mapped == mappedBefore) break;
    mappedBefore = mapped;
    if (passedOver.size() >= kDescriptorTries) {
      error_ = "cannot load " + path + ": every descriptor tried names a library still loaded";
      return false;
    }
    passedOver.emplace_back(fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (passedOver.back().Get() < 0) {
      error_ = "cannot load " + path + ": " + SystemErrorText(errno);
      return false;
    }
  }
  dlerror();
  handle_ = dlopen(byDescriptor.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error_ = "cannot load " + path + ": " + LoaderError("the loader gave no reason");
    return false;
  }
  fd_ = passedOver.empty() ? file.Release() : passedOver.back().Release();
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
