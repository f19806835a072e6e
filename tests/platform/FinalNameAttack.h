// Another user of a shared folder, played by a test: the victim's private file, swaps of the
// output's name for that user's link or file (at a save's step, through the save-step hook, or
// without pause from a second process), and the checks that nothing reached the victim's file and
// that no output's mode widened.  There is no second user in CI: the owner rules take the owner
// from a seam (SetOwnerSeam) by which every link and every 0666 file in the scene is the other
// user's.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FinalName.h"
#include "platform/ScratchFolder.h"

namespace platform::testing {

inline std::string ContentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline struct stat EntryOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) st.st_mode = 0;
  return st;
}

// The other user's uid for the owner seam: the scene's user has no links and no 0666 files.
inline uid_t SceneOwner(const struct stat& st) {
  return S_ISLNK(st.st_mode) || (st.st_mode & 07777) == 0666 ? geteuid() + 1 : geteuid();
}

// What the other user puts at the output's name.
enum class Swap { kLinkToVictim, kOwnFile };

// One attack's scene: a folder holding the user's output ("out.spe", "old", 0600) and the user's
// private file ("private", "secret", 0600); the user's umask 077, so no new output is wider than
// 0600; the owner seam is SceneOwner.  Everything goes back at the end.
class AttackScene {
 public:
  AttackScene() : oldMask_(umask(077)) {
    SetOwnerSeam(SceneOwner);
    std::ofstream(target_) << "old";
    std::ofstream(victim_) << "secret";
    chmod(target_.c_str(), 0600);
    chmod(victim_.c_str(), 0600);
  }
  ~AttackScene() {
    SetSaveStepHook(nullptr);
    SetOwnerSeam(nullptr);
    umask(oldMask_);
  }
  AttackScene(const AttackScene&) = delete;
  AttackScene& operator=(const AttackScene&) = delete;

  const std::string& Target() const { return target_; }
  const std::string& Victim() const { return victim_; }
  const std::string& Folder() const { return folder_.Path(); }

  // Puts what the other user puts at `name`, in one step (a rename over the name).
  static void PutAt(const std::string& name, Swap swap, const std::string& victim) {
    const std::string spare = name + ".theirs";
    unlink(spare.c_str());
    if (swap == Swap::kLinkToVictim) {
      if (symlink(victim.c_str(), spare.c_str()) != 0) return;
    } else {
      const int fd = open(spare.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0) return;
      [[maybe_unused]] const ssize_t put = write(fd, "theirs", 6);
      fchmod(fd, 0666);
      close(fd);
    }
    rename(spare.c_str(), name.c_str());
  }

  // The checks after any number of attacks: the victim's file as it was; every output of this
  // user's (a regular file holding "ours") private; no file but the victim's holding its bytes;
  // no staged file left.
  void ExpectNothingLeaked() const {
    EXPECT_EQ(ContentOf(victim_), "secret");
    EXPECT_EQ(EntryOf(victim_).st_mode & 07777, 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      const std::string path = entry.path().string();
      const std::string name = entry.path().filename().string();
      const struct stat st = EntryOf(path);
      EXPECT_FALSE(name[0] == '.' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") << name;
      if (!S_ISREG(st.st_mode) || path == victim_) continue;
      const std::string content = ContentOf(path);
      EXPECT_EQ(content.find("secret"), std::string::npos) << name;
      if (content.find("ours") != std::string::npos) {
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
      }
    }
  }

 private:
  ScratchFolder folder_;
  std::string target_ = folder_ / "out.spe";
  std::string victim_ = folder_ / "private";
  mode_t oldMask_;
};

// Runs `call` in a child process and says whether it returned true within `seconds`: a call that
// waits on a FIFO is stopped there, not waited for.
template <typename Call>
bool ReturnsWithin(int seconds, Call call) {
  const pid_t child = fork();
  if (child == 0) _exit(call() ? 0 : 1);
  if (child < 0) return false;
  int status = 0;
  for (int waited = 0; waited < seconds * 100; ++waited) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return false;
}

// A second process that swaps the name for the other user's link and file, turn about, without
// pause, until the object ends.
class RacingSwapper {
 public:
  RacingSwapper(const std::string& name, const std::string& victim) {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) {
        AttackScene::PutAt(name, Swap::kLinkToVictim, victim);
        AttackScene::PutAt(name, Swap::kOwnFile, victim);
      }
    }
    EXPECT_GT(pid_, 0);
  }
  ~RacingSwapper() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  RacingSwapper(const RacingSwapper&) = delete;
  RacingSwapper& operator=(const RacingSwapper&) = delete;

 private:
  pid_t pid_ = -1;
};

}  // namespace platform::testing
