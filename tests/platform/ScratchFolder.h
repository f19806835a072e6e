// A private scratch folder for one test (mkdtemp, 0700), removed with everything in it when
// the test ends; and a guard that sets an environment variable for one test and puts the
// old value back.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>

#include "platform/FinalName.h"

namespace platform::testing {

// Makes staged files named ones, as on a file system without unnamed files, for one test: the
// named stand-in is what a test of swaps at the staged name tries.
class NamedStagingScope {
 public:
  NamedStagingScope() { SetUnnamedStaging(false); }
  ~NamedStagingScope() { SetUnnamedStaging(true); }
  NamedStagingScope(const NamedStagingScope&) = delete;
  NamedStagingScope& operator=(const NamedStagingScope&) = delete;
};

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantorel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "cannot make a scratch folder";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // Make everything removable first (tests make read-only files and folders).
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink()) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                          std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The path of a name inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A whole file's bytes ("" when it cannot be read), and a file made with `bytes`, by the C++ library:
// the test's own view of a file, apart from the code under test.
inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
inline void MakeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* name) : name_(name) {
    if (const char* value = getenv(name)) old_ = value;
  }
  ~EnvironmentGuard() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  void Set(const std::string& value) { setenv(name_.c_str(), value.c_str(), 1); }
  void Unset() { unsetenv(name_.c_str()); }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A chain of folders inside `base` whose path is longer than PATH_MAX (4,096 bytes), made and
// removed one name at a time (the kernel takes no such path whole).  Files the test leaves in the
// deepest folder are removed with it.
class DeepFolder {
 public:
  explicit DeepFolder(const std::string& base) : path_(base) {
    int dir = open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (dir >= 0 && path_.size() <= 4200) {
      mkdirat(dir, kName.c_str(), 0700);
      const int next = openat(dir, kName.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      close(dir);
      dir = next;
      path_ += "/" + kName;
      ++levels_;
    }
    EXPECT_GE(dir, 0) << "cannot make the deep folder";
    if (dir >= 0) close(dir);
  }
  ~DeepFolder() {
    // From the top: each folder's entries go before the folder does.
    Remove(open(path_.substr(0, path_.size() - levels_ * (kName.size() + 1)).c_str(), O_RDONLY | O_DIRECTORY), levels_);
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  static void Remove(int dir, size_t levels) {
    if (dir < 0) return;
    if (levels > 0) {
      Remove(openat(dir, kName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW), levels - 1);
      unlinkat(dir, kName.c_str(), AT_REMOVEDIR);
    } else if (DIR* entries = fdopendir(dup(dir))) {
      while (const dirent* entry = readdir(entries)) unlinkat(dir, entry->d_name, 0);
      closedir(entries);
    }
    close(dir);
  }

  inline static const std::string kName = std::string(200, 'd');
  std::string path_;
  size_t levels_ = 0;
};

}  // namespace platform::testing
