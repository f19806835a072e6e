#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Files.h"

namespace platform {
namespace {

size_t LastSeparator(std::string_view path) {
  size_t pos = path.find_last_of("/\\");
  return pos;
}

// The path without trailing separators ("/" stays "/"), so lstat looks at the link itself
// rather than following it, as it would with a trailing '/'.
std::string WithoutTrailingSeparators(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && IsPathSeparator(p.back())) p.pop_back();
  return p;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  return "";
}

// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache; "" when there is no home.
std::string CacheHome() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  std::string home = HomeFolder();
  return home.empty() ? "" : JoinPath(home, ".cache");
}

// mkdir -p with mode 0700 for every folder it creates.  Folders that exist are left as
// they are; the final check decides whether the result may be used.
bool MakeFolders(const std::string& path, std::string& error) {
  for (size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '/') continue;
    std::string prefix = path.substr(0, end);
    if (mkdir(prefix.c_str(), 0700) == 0) {
      chmod(prefix.c_str(), 0700);  // exactly 0700 whatever the umask
    } else if (errno != EEXIST) {
      error = "Cannot create the folder " + Quoted(prefix) + ": " + SystemErrorText(errno) + ".";
      return false;
    }
  }
  return true;
}

// The checks shared by folders and files: owner and write permission of group and others.
bool CheckOwnerAndMode(const std::string& what, const std::string& path, const struct stat& st,
                       std::string& error) {
  if (st.st_uid != geteuid()) {
    error = "The " + what + " " + Quoted(path) + " belongs to another user (uid " + std::to_string(st.st_uid) +
            "); Vantorel uses only a " + what + " of your own there.";
    return false;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = "The " + what + " " + Quoted(path) + " can be written by other users (mode " + ModeText(st.st_mode) +
            "); make it private, for example with: chmod go-w " + Quoted(path);
    return false;
  }
  return true;
}

// Whether the folders that hold `folder` keep it where it is: each, from "/" down, is the user's or
// the superuser's (and so is a link on the way), and one that others may write has the sticky bit,
// so that no other user can rename the entry below it away and put a link or a folder of theirs in
// its place while the program runs.
bool ParentsKeep(const std::string& folder, std::string& error) {
  std::string path = folder;
  if (path.empty() || path.front() != '/') {
    const std::string current = GetCurrentFolder();
    path = current == "/" ? "/" + path : current + "/" + path;
  }
  std::vector<std::string> parents{"/"};
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    parents.push_back(path.substr(0, at));
  }
  const uid_t user = geteuid();
  for (const std::string& parent : parents) {
    struct stat entry {};
    struct stat st {};
    if (lstat(parent.c_str(), &entry) != 0 || stat(parent.c_str(), &st) != 0) {
      error = "Cannot use the folder " + Quoted(parent) + ": " + SystemErrorText(errno) + ".";
      return false;
    }
    const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
    if ((entry.st_uid != user && entry.st_uid != 0) || (st.st_uid != user && st.st_uid != 0) || othersWrite) {
      errno = EPERM;
      error = "The folder " + Quoted(parent) + ", which holds " + Quoted(folder) +
              (othersWrite ? ", can be written by other users (mode " + ModeText(st.st_mode) + ")"
                           : ", belongs to another user") +
              ": they could put something else in the place of " + Quoted(folder) +
              ". Vantorel uses a folder there only when the folders above it are yours or the system's and "
              "others cannot write them (or they have the sticky bit, as /tmp has).";
      return false;
    }
  }
  return true;
}

std::string& StartFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

void RememberStartFolder() { StartFolder() = GetCurrentFolder(); }

std::string AbsolutePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return std::string(path);
  while (path.size() >= 2 && path.substr(0, 2) == "./") {
    path.remove_prefix(2);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  }
  if (path == ".") path = {};
  const std::string folder = StartFolder().empty() ? GetCurrentFolder() : StartFolder();
  if (folder.empty()) return std::string(path);
  return path.empty() ? folder : JoinPath(folder, path);
}

std::string FileNameOf(std::string_view path) {
  size_t sep = LastSeparator(path);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string FolderOf(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ExtensionOf(std::string_view path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string StemOf(std::string_view path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  while (!name.empty() && IsPathSeparator(name.front())) name.remove_prefix(1);
  std::string result(folder);
  if (!result.empty() && !IsPathSeparator(result.back())) result += '/';
  result += name;
  return result;
}

std::string TempPath() {
  std::string error;
  return TempPath(error);
}

std::string TempPath(std::string& error) {
  std::string refused;
  return TempPath(error, refused);
}

std::string TempPath(std::string& error, std::string& refused) {
  refused.clear();
  std::string cache = CacheHome();
  if (cache.empty()) {
    error = "Cannot find the temporary folder: neither XDG_CACHE_HOME nor the home folder is known.";
    errno = ENOENT;
    return "";
  }
  std::string folder = WithoutTrailingSeparators(JoinPath(cache, "Temp"));
  if (!PreparePrivateFolder(folder, error)) {
    refused = folder;
    return "";
  }
  return folder + '/';
}

bool PreparePrivateFolder(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "No folder was given.";
    return false;
  }
  std::string folder = WithoutTrailingSeparators(path);
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      error = "Cannot use the folder " + Quoted(folder) + ": " + SystemErrorText(errno) + ".";
      return false;
    }
    if (!MakeFolders(folder, error)) return false;
  }
  return IsPrivateFolder(folder, error);
}

bool IsPrivateFolder(const std::string& path, std::string& error) {
  std::string folder = WithoutTrailingSeparators(path.empty() ? std::string(".") : path);
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    error = "Cannot use the folder " + Quoted(folder) + ": " + SystemErrorText(errno) + ".";
    return false;
  }
  // A refusal that no system call failed for leaves its own errno, so a box that shows the
  // system's reason next to the message shows a true one.
  if (S_ISLNK(st.st_mode)) {
    error = "The folder " + Quoted(folder) +
            " is a symbolic link; Vantorel uses only a real folder of your own there.";
    errno = EPERM;
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = Quoted(folder) + " is not a folder.";
    errno = ENOTDIR;
    return false;
  }
  if (!CheckOwnerAndMode("folder", folder, st, error)) {
    errno = EPERM;
    return false;
  }
  return ParentsKeep(folder, error);
}

bool IsPrivateFile(const std::string& path, std::string& error) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    error = "Cannot use the file " + Quoted(path) + ": " + SystemErrorText(errno) + ".";
    return false;
  }
  if (S_ISLNK(st.st_mode)) {
    error = "The file " + Quoted(path) + " is a symbolic link; Vantorel uses only a real file of your own there.";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = Quoted(path) + " is not a regular file.";
    return false;
  }
  if (!CheckOwnerAndMode("file", path, st, error)) return false;
  std::string folder = FolderOf(path);
  return IsPrivateFolder(folder.empty() ? "." : folder, error);
}

}  // namespace platform
