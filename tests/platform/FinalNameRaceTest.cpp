// Every write path, attacked at the output's name by another user of the folder: a link or a file
// of theirs put there before the save, at each step of it, or by a second process that swaps
// without pause.  No byte may reach the user's private file, no output may be wider than the
// user's umask allows, and nothing staged may be left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "FinalNameAttack.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace platform {
namespace final_name_race_test {

using testing::AttackScene;
using testing::ContentOf;
using testing::EntryOf;
using testing::Swap;

std::string Ours(int n) { return "ours" + std::to_string(n); }

bool WholeFile(const std::string& target, int n) { return WriteWholeFile(target, Ours(n)); }

bool BatchOutput(const std::string& target, int n) {
  ReplaceBatch group;
  {
    ReplaceBatch::Use use(&group);
    if (!WriteWholeFile(target, Ours(n))) return false;
  }
  return group.Commit();
}

bool Append(const std::string& target, int n) { return AppendWholeFile(target, Ours(n)); }

bool StagedAppend(const std::string& target, int n) {
  StagedFile staged;
  return staged.Begin(target, -1) && staged.Append(Ours(n)) && staged.Commit();
}

bool Copy(const std::string& target, int n) {
  const std::string source = FolderOf(target) + "/source";
  const int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string bytes = Ours(n);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return CopyFile(source, target, false);
}

bool ProgramFile(const std::string& target, int n) { return WriteWholeFile(target, Ours(n), LinkAtPath::kReplace); }

struct SavePath {
  const char* name;
  bool (*save)(const std::string& target, int n);
};

const SavePath kSavePaths[] = {
    {"whole-file save", WholeFile},  {"batch output", BatchOutput}, {"append", Append},
    {"staged append", StagedAppend}, {"copy", Copy},                {"data folder file", ProgramFile},
};

// The swap the hook makes, once, at one step.
struct PlannedSwap {
  SaveStep step = SaveStep::kResolved;
  Swap swap = Swap::kLinkToVictim;
  std::string victim;
  bool made = false;
};
PlannedSwap g_plan;

void SwapAtStep(SaveStep step, const std::string& target) {
  if (g_plan.made || step != g_plan.step) return;
  g_plan.made = true;
  AttackScene::PutAt(target, g_plan.swap, g_plan.victim);
}

class FinalNameRaceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFlushBeforeReplace(false); }
  void TearDown() override {
    SetFlushBeforeReplace(true);
    SetSaveStepHook(nullptr);
  }
};

TEST_F(FinalNameRaceTest, AnotherUsersLinkAtTheNameIsRefusedBeforeAnyByteIsWritten) {
  for (const SavePath& path : kSavePaths) {
    SCOPED_TRACE(path.name);
    AttackScene scene;
    AttackScene::PutAt(scene.Target(), Swap::kLinkToVictim, scene.Victim());
    const bool saved = path.save(scene.Target(), 1);
    if (path.save != ProgramFile) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(LastError(), kErrorForeignLink);
      EXPECT_TRUE(S_ISLNK(EntryOf(scene.Target()).st_mode));
    } else {  // the program's own file replaces a link planted at its name
      EXPECT_TRUE(saved);
      EXPECT_EQ(ContentOf(scene.Target()), "ours1");
    }
    scene.ExpectNothingLeaked();
  }
}

TEST_F(FinalNameRaceTest, ASwapAtAnyStepIsRefusedOrLandsOnlyAtTheName) {
  const SaveStep steps[] = {SaveStep::kResolved, SaveStep::kOpened, SaveStep::kWritten};
  for (const SavePath& path : kSavePaths) {
    for (SaveStep step : steps) {
      for (Swap swap : {Swap::kLinkToVictim, Swap::kOwnFile}) {
        SCOPED_TRACE(std::string(path.name) + ", step " + std::to_string(static_cast<int>(step)) +
                     (swap == Swap::kLinkToVictim ? ", link" : ", file"));
        AttackScene scene;
        g_plan = {step, swap, scene.Victim(), false};
        SetSaveStepHook(SwapAtStep);
        const bool saved = path.save(scene.Target(), 2);
        const int error = LastError();
        SetSaveStepHook(nullptr);
        if (g_plan.made && step != SaveStep::kResolved) {
          // What the save opened is no longer at the name: nothing is put there.
          EXPECT_FALSE(saved);
          EXPECT_EQ(error, kErrorOutputReplaced);
          EXPECT_EQ(EntryOf(scene.Target()).st_mode & S_IFMT, swap == Swap::kLinkToVictim ? S_IFLNK : S_IFREG);
        }
        if (g_plan.made && step == SaveStep::kResolved && swap == Swap::kLinkToVictim &&
            path.save != ProgramFile) {
          EXPECT_FALSE(saved);
        }
        scene.ExpectNothingLeaked();
      }
    }
  }
}

TEST_F(FinalNameRaceTest, ASecondProcessSwappingTheNameWithoutPauseGetsNothing) {
  for (const SavePath& path : kSavePaths) {
    SCOPED_TRACE(path.name);
    AttackScene scene;
    {
      testing::RacingSwapper swapper(scene.Target(), scene.Victim());
      for (int n = 0; n < 200; ++n) path.save(scene.Target(), n);
    }
    scene.ExpectNothingLeaked();
  }
}

// The one link of the exchange scene that is the other user's; every other entry is the user's.
std::atomic<ino_t> g_foreignLink{0};
uid_t ForeignLinkOwner(const struct stat& st) {
  return S_ISLNK(st.st_mode) && st.st_ino == g_foreignLink.load() ? geteuid() + 1 : geteuid();
}

// The user saves through a link of their own at the name ("out.spe" -> "mine"); a second process
// keeps exchanging it (RENAME_EXCHANGE, without pause) with the other user's link to the user's
// private file.  Both links stay whole at all times, so only a save that checks the owner of one
// link and then reads the text of another reaches the private file.
TEST_F(FinalNameRaceTest, TheUsersLinkExchangedForAnotherUsersNeverLeadsToThePrivateFile) {
  const SavePath exchanged[] = {{"replace", WholeFile}, {"append", Append}, {"staged append", StagedAppend}};
  for (const SavePath& path : exchanged) {
    SCOPED_TRACE(path.name);
    testing::ScratchFolder scratch;
    const std::string name = scratch / "out.spe";
    const std::string theirs = scratch / "theirs";
    const std::string mine = scratch / "mine";
    const std::string victim = scratch / "private";
    ASSERT_TRUE(WriteWholeFile(mine, "old"));
    ASSERT_TRUE(WriteWholeFile(victim, "secret"));
    chmod(victim.c_str(), 0600);
    ASSERT_EQ(symlink("mine", name.c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), theirs.c_str()), 0);
    g_foreignLink = EntryOf(theirs).st_ino;
    SetOwnerSeam(ForeignLinkOwner);
    int saved = 0;
    int lastError = 0;
    {
      const pid_t swapper = fork();
      ASSERT_GE(swapper, 0);
      if (swapper == 0) {
        for (;;) renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE);
      }
      for (int n = 0; n < 1000; ++n) {
        if (path.save(name, n)) {
          ++saved;
        } else {
          lastError = LastError();
        }
      }
      kill(swapper, SIGKILL);
      int status = 0;
      waitpid(swapper, &status, 0);
    }
    // How many of the raced saves went through depends on how the two processes were scheduled (on
    // a busy machine, none): that the scene itself lets a save through the user's own link, and
    // only through it, is shown with the exchange stopped, at each of the two links in turn.
    for (int round = 0; round < 2; ++round) {
      const bool usersOwn = EntryOf(name).st_ino != g_foreignLink.load();
      EXPECT_EQ(path.save(name, 1000 + round), usersOwn) << SystemErrorText(LastError());
      ASSERT_EQ(renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, theirs.c_str(), RENAME_EXCHANGE), 0);
    }
    SetOwnerSeam(nullptr);
    EXPECT_EQ(ContentOf(victim), "secret");
    EXPECT_EQ(EntryOf(victim).st_mode & 07777, 0600u);
    RecordProperty("saved_in_race", saved);
    if (saved == 0) RecordProperty("last_refusal", SystemErrorText(lastError));
  }
}

TEST_F(FinalNameRaceTest, AnExistingOutputKeepsItsModeAndANewOneGetsTheUmask) {
  testing::ScratchFolder scratch;
  const mode_t oldMask = umask(027);
  for (const SavePath& path : kSavePaths) {
    SCOPED_TRACE(path.name);
    const std::string kept = scratch / "kept";
    const std::string fresh = scratch / "fresh";
    unlink(kept.c_str());
    unlink(fresh.c_str());
    const int fd = open(kept.c_str(), O_WRONLY | O_CREAT, 0600);
    close(fd);
    chmod(kept.c_str(), 0604);
    ASSERT_TRUE(path.save(kept, 3));
    ASSERT_TRUE(path.save(fresh, 3));
    // A copy takes its source's mode, as it always has.
    EXPECT_EQ(EntryOf(kept).st_mode & 07777, path.save == Copy ? 0600u : 0604u);
    EXPECT_EQ(EntryOf(fresh).st_mode & 07777, path.save == Copy ? 0600u : 0640u);
  }
  umask(oldMask);
}

// A file without write permission is refused by every save the user starts, as their other tools
// refuse it, and stays as it was, the superuser's saves too.
TEST_F(FinalNameRaceTest, AReadOnlyOutputIsRefusedAndLeftAsItWas) {
  testing::ScratchFolder scratch;
  for (const SavePath& path : kSavePaths) {
    if (path.save == ProgramFile) continue;
    SCOPED_TRACE(path.name);
    const std::string target = scratch / "readonly.spe";
    chmod(target.c_str(), 0600);
    ASSERT_TRUE(WriteWholeFile(target, "old"));
    chmod(target.c_str(), 0444);
    EXPECT_FALSE(path.save(target, 4));
    EXPECT_EQ(LastError(), kErrorReadOnlyFile);
    EXPECT_EQ(ContentOf(target), "old");
    EXPECT_EQ(EntryOf(target).st_mode & 07777, 0444u);
  }
  EXPECT_EQ(SystemErrorText(kErrorReadOnlyFile), "The file is read-only; it was left as it was");
}

// A job killed in the middle of a save leaves the target as it was and no staged copy beside it.
TEST_F(FinalNameRaceTest, AKilledSaveLeavesNoStagedCopy) {
  testing::ScratchFolder scratch;
  const std::string target = scratch / "big.spe";
  ASSERT_TRUE(WriteWholeFile(target, "old"));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t job = fork();
  ASSERT_GE(job, 0);
  if (job == 0) {
    StagedFile staged;
    const bool begun = staged.Begin(target, -1) && staged.Append(std::string(1 << 20, 'x'));
    [[maybe_unused]] const ssize_t told = write(ready[1], begun ? "1" : "0", 1);
    pause();
    _exit(0);
  }
  char begun = 0;
  ASSERT_EQ(read(ready[0], &begun, 1), 1);
  kill(job, SIGKILL);
  int status = 0;
  waitpid(job, &status, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(begun, '1');
  EXPECT_EQ(ContentOf(target), "old");
  EXPECT_EQ(ListFolder(scratch.Path()), (std::vector<std::string>{"big.spe"}));
}

// A file the user names is opened for reading without waiting and only when it is a regular file;
// a link the user names is followed.
TEST(UserNamedOpenTest, AFifoOrDeviceIsRefusedAtOnceAndALinkToAFileOpens) {
  testing::ScratchFolder scratch;
  const std::string fifo = scratch / "pipe.spe";
  const std::string file = scratch / "real.spe";
  const std::string link = scratch / "link.spe";
  const std::string linkToFifo = scratch / "link-to-pipe.spe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(WriteWholeFile(file, "counts"));
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink(fifo.c_str(), linkToFifo.c_str()), 0);
  for (const std::string& refused : {fifo, linkToFifo, std::string("/dev/null")}) {
    SCOPED_TRACE(refused);
    File opened;
    EXPECT_FALSE(opened.Open(refused, "rb"));
    EXPECT_EQ(opened.Error(), kErrorNotRegularFile);
    SharedFileBytes shared;
    EXPECT_FALSE(shared.Load(refused, 64));
    EXPECT_EQ(LastError(), kErrorNotRegularFile);
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(refused, bytes));
  }
  EXPECT_EQ(SystemErrorText(kErrorNotRegularFile),
            "Not a regular file (a pipe, a device or a socket cannot be opened as a file)");
  File opened;
  EXPECT_FALSE(opened.Open(scratch.Path(), "rb"));
  EXPECT_EQ(opened.Error(), EISDIR);
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(link, bytes));
  EXPECT_EQ(bytes, "counts");
  SharedFileBytes shared;
  EXPECT_TRUE(shared.Load(link, 64));
}

// A FIFO named as an output, or opened by the layer's file object in any mode, is refused at once:
// nothing waits for a reader or writer to come, and the FIFO is neither written into nor replaced.
TEST(UserNamedOpenTest, AFifoNamedAsAnOutputIsRefusedWithoutWaiting) {
  testing::ScratchFolder scratch;
  const std::string fifo = scratch / "out.spe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto fileOpen = [&fifo](const char* mode) {
    File file;
    return file.Open(fifo, mode) ? 0 : file.Error();
  };
  struct Case {
    const char* name;
    std::function<int()> open;
  };
  const Case cases[] = {
      {"File wb", [&] { return fileOpen("wb"); }},
      {"File ab", [&] { return fileOpen("ab"); }},
      {"File r+b", [&] { return fileOpen("r+b"); }},
      {"replace", [&] { return WriteWholeFile(fifo, "x") ? 0 : errno; }},
      {"append", [&] { return AppendWholeFile(fifo, "x") ? 0 : errno; }},
      {"staged append", [&] {
         StagedFile staged;
         return staged.Begin(fifo, -1) ? 0 : errno;
       }},
      {"whole read", [&] {
         std::string bytes;
         return ReadUserFile(fifo, bytes) ? 0 : errno;
       }},
      {"save check", [&] { return CanSaveAt(fifo) ? 0 : errno; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(testing::ReturnsWithin(5, [&] { return c.open() == kErrorNotRegularFile; })) << c.name;
  }
  EXPECT_TRUE(S_ISFIFO(EntryOf(fifo).st_mode));
}

// Where files cannot be unnamed, a save killed before its end leaves its named staged copy: the
// next save into the folder removes such copies of this user's that no save is writing, and
// nothing else.
TEST(StagedLeftoversTest, TheNextSaveIntoTheFolderRemovesTheCopiesKilledSavesLeft) {
  testing::ScratchFolder scratch;
  testing::NamedStagingScope named;
  const auto plant = [&scratch](const std::string& name, mode_t mode, time_t age) {
    const std::string path = scratch / name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    EXPECT_GE(fd, 0) << name;
    fchmod(fd, mode);
    const struct timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
    futimens(fd, times);
    close(fd);
  };
  const time_t old = kStagedLeftoverAge + 60;
  plant(".big.spe.Ab12Cd.tmp", 0600, old);    // a killed save's copy: goes
  plant(".other.n42.zZ90aB.tmp", 0644, old);  // given its mode before it was killed: goes
  plant(".big.spe.Qw34Er.tmp", 0600, 5);      // a save under way: stays
  plant(".big.spe.Ty56Ui.tmp", 0666, old);    // another user's (the scene's seam): stays
  plant(".notes.tmp", 0600, old);             // not named as a staged copy: stays
  plant("big.spe.Ab12Cd.tmp", 0600, old);     // nor this: stays
  SetOwnerSeam(testing::SceneOwner);
  const bool saved = WriteWholeFile(scratch / "new.spe", "ours");
  SetOwnerSeam(nullptr);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ListFolder(scratch.Path()),
            (std::vector<std::string>{".big.spe.Qw34Er.tmp", ".big.spe.Ty56Ui.tmp", ".notes.tmp", "big.spe.Ab12Cd.tmp",
                                      "new.spe"}));
}

}  // namespace final_name_race_test
}  // namespace platform

namespace platform {
namespace final_name_race_test {

const SavePath kFolderSavePaths[] = {
    {"save", WholeFile},     {"append", Append},         {"batch output", BatchOutput},
    {"batch append", StagedAppend}, {"data folder file", ProgramFile},
};

// A folder on the way to the output exchanged for, or replaced by, another user's link while saves
// run: nothing reaches the user's private files.
TEST_F(FinalNameRaceTest, AFolderOnTheWaySwappedForAnotherUsersLinkLeadsNowhereElse) {
  for (const SavePath& path : kFolderSavePaths) {
    SCOPED_TRACE(path.name);
    RecordProperty(std::string("saved_in_race_") + path.name, testing::ExpectFolderRacesLeakNothing(path.save));
  }
}

}  // namespace final_name_race_test
}  // namespace platform

namespace platform {
namespace final_name_race_test {

// The folders on the way follow the link rule of the name: the user's own link and the superuser's
// are followed, another user's is refused, and a name on the way that is no folder fails.
TEST(FolderWalkTest, LinksOnTheWayFollowTheOwnerRule) {
  testing::ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch / "real").c_str(), 0700), 0);
  ASSERT_TRUE(WriteWholeFile(scratch / "file", "x"));
  ASSERT_EQ(symlink("real", (scratch / "own").c_str()), 0);
  ASSERT_EQ(symlink((scratch / "real").c_str(), (scratch / "rooted").c_str()), 0);
  ASSERT_EQ(symlink("real", (scratch / "theirs").c_str()), 0);
  ASSERT_EQ(symlink("loop", (scratch / "loop").c_str()), 0);
  static ino_t s_theirs = 0, s_rooted = 0;
  s_theirs = EntryOf(scratch / "theirs").st_ino;
  s_rooted = EntryOf(scratch / "rooted").st_ino;
  SetOwnerSeam([](const struct stat& st) -> uid_t {
    if (st.st_ino == s_theirs) return geteuid() + 1;
    return st.st_ino == s_rooted ? 0 : geteuid();
  });
  struct Case {
    const char* folder;
    int error;  // 0: the save goes to real/out
  };
  const Case cases[] = {
      {"real", 0},   {"own", 0},        {"rooted", 0},         {"own/../own/.", 0},
      {"theirs", kErrorForeignLink}, {"file", ENOTDIR}, {"loop", ELOOP}, {"missing", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    unlink((scratch / "real/out").c_str());
    const std::string target = scratch / (std::string(c.folder) + "/out");
    for (bool (*save)(const std::string&, int) : {WholeFile, Append, StagedAppend}) {
      const bool saved = save(target, 5);
      EXPECT_EQ(saved, c.error == 0);
      if (c.error != 0) {
        EXPECT_EQ(LastError(), c.error) << SystemErrorText(LastError());
      }
    }
    EXPECT_EQ(ContentOf(scratch / "real/out"), c.error == 0 ? "ours5ours5ours5" : "");
    const int fd = OpenFolderPath(scratch / c.folder);
    EXPECT_EQ(fd >= 0, c.error == 0);
    if (fd >= 0) close(fd);
  }
  SetOwnerSeam(nullptr);
}

}  // namespace final_name_race_test
}  // namespace platform

namespace platform {
namespace final_name_race_test {

// Any path drawn over a scene of the user's folders and links and another user's links to a private
// folder: whatever the save makes of it, nothing reaches that folder, which only their links name.
RC_GTEST_PROP(FolderWalkProperty, NoPathReachesAFolderOnlyAnotherUsersLinksLeadTo, ()) {
  static const std::vector<std::string> kParts = {"real", "inner", "own", "back", "theirs", "theirs2",
                                                  ".",    "file",  "loop", "missing"};
  const auto parts = *rc::gen::container<std::vector<std::string>>(rc::gen::elementOf(kParts));
  const std::string last = *rc::gen::elementOf(std::vector<std::string>{"run.spe", "new.spe", "file"});
  const int kind = *rc::gen::inRange(0, 4);
  testing::ScratchFolder scratch;
  RC_ASSERT(mkdir((scratch / "real").c_str(), 0700) == 0);
  RC_ASSERT(mkdir((scratch / "real/inner").c_str(), 0700) == 0);
  RC_ASSERT(mkdir((scratch / "private").c_str(), 0700) == 0);
  RC_ASSERT(WriteWholeFile(scratch / "private/run.spe", "secret"));
  RC_ASSERT(WriteWholeFile(scratch / "file", "x"));
  RC_ASSERT(symlink("real", (scratch / "own").c_str()) == 0);
  RC_ASSERT(symlink("..", (scratch / "real/back").c_str()) == 0);
  RC_ASSERT(symlink("inner/../..", (scratch / "real/inner/back").c_str()) == 0);
  RC_ASSERT(symlink("loop", (scratch / "loop").c_str()) == 0);
  RC_ASSERT(symlink((scratch / "private").c_str(), (scratch / "theirs").c_str()) == 0);
  RC_ASSERT(symlink("../private", (scratch / "real/theirs2").c_str()) == 0);
  RC_ASSERT(symlink("../../private/run.spe", (scratch / "real/inner/run.spe").c_str()) == 0);
  static ino_t s_theirs[3];
  s_theirs[0] = EntryOf(scratch / "theirs").st_ino;
  s_theirs[1] = EntryOf(scratch / "real/theirs2").st_ino;
  s_theirs[2] = EntryOf(scratch / "real/inner/run.spe").st_ino;
  SetOwnerSeam([](const struct stat& st) -> uid_t {
    for (ino_t theirs : s_theirs) {
      if (st.st_ino == theirs) return geteuid() + 1;
    }
    return geteuid();
  });
  std::string path = scratch.Path();
  for (const std::string& part : parts) path += "/" + part;
  path += "/" + last;
  bool (*const saves[])(const std::string&, int) = {WholeFile, Append, StagedAppend, ProgramFile};
  saves[kind](path, 7);
  SetOwnerSeam(nullptr);
  RC_ASSERT(ContentOf(scratch / "private/run.spe") == "secret");
  RC_ASSERT(ListFolder(scratch / "private") == std::vector<std::string>{"run.spe"});
}

}  // namespace final_name_race_test
}  // namespace platform

namespace platform {
namespace final_name_race_test {

// An append in place to a file with a second name (a hard link, perhaps in another user's folder)
// would show there too: it is refused and both names keep their bytes.
TEST(AppendInPlaceTest, AFileWithOtherNamesIsNotAddedTo) {
  testing::ScratchFolder scratch;
  ASSERT_TRUE(WriteWholeFile(scratch / "notes.txt", "old"));
  ASSERT_EQ(link((scratch / "notes.txt").c_str(), (scratch / "other").c_str()), 0);
  EXPECT_FALSE(AppendWholeFile(scratch / "notes.txt", "new"));
  EXPECT_EQ(LastError(), kErrorLinkedFile);
  EXPECT_EQ(ContentOf(scratch / "notes.txt"), "old");
  EXPECT_EQ(ContentOf(scratch / "other"), "old");
  ASSERT_EQ(unlink((scratch / "other").c_str()), 0);
  EXPECT_TRUE(AppendWholeFile(scratch / "notes.txt", "new"));
  EXPECT_EQ(ContentOf(scratch / "notes.txt"), "oldnew");
}

}  // namespace final_name_race_test
}  // namespace platform
