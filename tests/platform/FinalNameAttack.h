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
#include <atomic>
#include <functional>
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

// A second process running `swap` without pause until the object ends.
class Racer {
 public:
  explicit Racer(const std::function<void()>& swap) {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) swap();
    }
    EXPECT_GT(pid_, 0);
  }
  ~Racer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  Racer(const Racer&) = delete;
  Racer& operator=(const Racer&) = delete;

 private:
  pid_t pid_ = -1;
};

// A second process that swaps the name for the other user's link and file, turn about, without
// pause, until the object ends.
class RacingSwapper : public Racer {
 public:
  RacingSwapper(const std::string& name, const std::string& victim)
      : Racer([name, victim] {
          AttackScene::PutAt(name, Swap::kLinkToVictim, victim);
          AttackScene::PutAt(name, Swap::kOwnFile, victim);
        }) {}
};

// Every link of a folder scene is the other user's except the one whose inode is the user's.
inline std::atomic<ino_t> g_usersLink{0};
inline uid_t OnlyUsersLinkIsTheirs(const struct stat& st) {
  return S_ISLNK(st.st_mode) && st.st_ino != g_usersLink.load() ? geteuid() + 1 : geteuid();
}

// The user's home ("home", with a private folder and a private file in it) and a shared folder
// that another user may write; the user saves into the shared folder through a folder on the way.
class FolderScene {
 public:
  FolderScene() : oldMask_(umask(077)) {
    mkdir(home_.c_str(), 0700);
    mkdir(shared_.c_str(), 0777);
    mkdir((home_ + "/proj").c_str(), 0700);
    mkdir((home_ + "/private").c_str(), 0700);
    for (const std::string& file : {home_ + "/private/run.spe", home_ + "/run.spe"}) {
      const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      EXPECT_EQ(write(fd, "secret", 6), 6);
      close(fd);
    }
    SetOwnerSeam(OnlyUsersLinkIsTheirs);
  }
  ~FolderScene() {
    SetOwnerSeam(nullptr);
    g_usersLink = 0;
    umask(oldMask_);
  }
  FolderScene(const FolderScene&) = delete;
  FolderScene& operator=(const FolderScene&) = delete;

  std::string Home(const std::string& name) const { return home_ + "/" + name; }
  std::string Shared(const std::string& name) const { return shared_ + "/" + name; }
  void ExpectPrivateFilesUnchanged() const {
    for (const std::string& file : {Home("private/run.spe"), Home("run.spe")}) {
      EXPECT_EQ(ContentOf(file), "secret") << file;
      EXPECT_EQ(EntryOf(file).st_mode & 07777, 0600u) << file;
    }
  }

 private:
  testing::ScratchFolder scratch_;
  std::string home_ = scratch_ / "home";
  std::string shared_ = scratch_ / "shared";
  mode_t oldMask_;
};

// The two races of a folder on the way, for one kind of save (`save` writes "ours" + n and says
// whether it did): the user's own link "shared/proj -> home/proj" kept exchanged with the other
// user's "shared/theirs -> home/private", and the user's folder "shared/sub" kept moved away and
// replaced by the other user's link to the home.  1,000 saves each; then, with the races stopped,
// a save goes through the user's own link and is refused through the other's.  The private files
// stay as they were.  Returns how many raced saves went through.
inline int ExpectFolderRacesLeakNothing(const std::function<bool(const std::string&, int)>& save) {
  int saved = 0;
  {
    FolderScene scene;
    const std::string mine = scene.Shared("proj"), theirs = scene.Shared("theirs");
    EXPECT_EQ(symlink(scene.Home("proj").c_str(), mine.c_str()), 0);
    EXPECT_EQ(symlink(scene.Home("private").c_str(), theirs.c_str()), 0);
    g_usersLink = EntryOf(mine).st_ino;
    {
      Racer racer([&] { renameat2(AT_FDCWD, mine.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE); });
      for (int n = 0; n < 1000; ++n) saved += save(scene.Shared("proj/run.spe"), n) ? 1 : 0;
    }
    for (int round = 0; round < 2; ++round) {
      const bool usersOwn = EntryOf(mine).st_ino == g_usersLink.load();
      EXPECT_EQ(save(scene.Shared("proj/run.spe"), 2000 + round), usersOwn) << "round " << round;
      EXPECT_EQ(renameat2(AT_FDCWD, mine.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE), 0);
    }
    scene.ExpectPrivateFilesUnchanged();
  }
  {
    FolderScene scene;
    const std::string sub = scene.Shared("sub"), away = scene.Shared("sub.away"), link = scene.Shared("sub.link");
    EXPECT_EQ(mkdir(sub.c_str(), 0700), 0);
    {
      Racer racer([&] {
        rename(sub.c_str(), away.c_str());
        symlink(scene.Home("").c_str(), link.c_str());
        rename(link.c_str(), sub.c_str());
        rename(away.c_str(), sub.c_str());
      });
      for (int n = 0; n < 1000; ++n) saved += save(scene.Shared("sub/run.spe"), n) ? 1 : 0;
    }
    EXPECT_EQ(symlink(scene.Home("").c_str(), scene.Shared("left").c_str()), 0);
    EXPECT_FALSE(save(scene.Shared("left/run.spe"), 3000));
    scene.ExpectPrivateFilesUnchanged();
  }
  return saved;
}

}  // namespace platform::testing
