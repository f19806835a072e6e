// The library's outputs under another user of the output's folder: a link of theirs at the name, a
// swap at a step of the save, a second process swapping without pause, or a file of theirs put
// there once an append has read through their link gets nothing of the user's, and the output
// keeps the user's mode.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <sys/stat.h>

#include <filesystem>

#include "MorvilTestSupport.h"
#include "morvil/BinaryFields.h"
#include "morvil/Job.h"
#include "morvil/N42Xml.h"
#include "morvil/Settings.h"
#include "morvil/TalmirAsc.h"
#include "morvil/TalmirPcf.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"
#include "platform/FinalNameAttack.h"
#include "stores/MorvilStores.h"

namespace {

using platform::testing::AttackScene;
using platform::testing::EntryOf;
using platform::testing::Swap;

// Saves as a conversion does; false when the library refuses.
bool Save(const std::string& target, const std::string& bytes) {
  try {
    morvil::SaveFileReplacing(target, bytes, std::string());
    return true;
  } catch (const morvil::MorvilError&) {
    return false;
  }
}

struct StepSwap {
  platform::SaveStep step;
  Swap swap;
  std::string victim;
  bool made;
};
StepSwap g_swap;

void SwapOnce(platform::SaveStep step, const std::string& target) {
  if (g_swap.made || step != g_swap.step) return;
  g_swap.made = true;
  AttackScene::PutAt(target, g_swap.swap, g_swap.victim);
}

TEST(MorvilOutputRename, AnotherUsersLinkOrASwapAtAnyStepGetsNothing) {
  {
    AttackScene scene;
    AttackScene::PutAt(scene.Target(), Swap::kLinkToVictim, scene.Victim());
    EXPECT_FALSE(Save(scene.Target(), "ours"));
    EXPECT_TRUE(S_ISLNK(EntryOf(scene.Target()).st_mode));
    scene.ExpectNothingLeaked();
  }
  for (platform::SaveStep step : {platform::SaveStep::kResolved, platform::SaveStep::kOpened, platform::SaveStep::kWritten}) {
    for (Swap swap : {Swap::kLinkToVictim, Swap::kOwnFile}) {
      SCOPED_TRACE(static_cast<int>(step) * 2 + static_cast<int>(swap));
      AttackScene scene;
      g_swap = {step, swap, scene.Victim(), false};
      platform::SetSaveStepHook(SwapOnce);
      const bool saved = Save(scene.Target(), "ours");
      platform::SetSaveStepHook(nullptr);
      EXPECT_TRUE(g_swap.made);
      if (step != platform::SaveStep::kResolved || swap == Swap::kLinkToVictim) {
        EXPECT_FALSE(saved);
      }
      scene.ExpectNothingLeaked();
    }
  }
}

TEST(MorvilOutputRename, ASecondProcessSwappingTheNameGetsNothing) {
  AttackScene scene;
  {
    platform::testing::RacingSwapper swapper(scene.Target(), scene.Victim());
    for (int n = 0; n < 200; ++n) Save(scene.Target(), "ours" + std::to_string(n));
  }
  scene.ExpectNothingLeaked();
}

TEST(MorvilOutputRename, AnExistingOutputKeepsItsModeAndANewOneGetsTheUmask) {
  platform::testing::ScratchFolder folder;
  const mode_t oldMask = umask(077);
  const std::string kept = folder / "kept.spe";
  ASSERT_TRUE(Save(kept, "one"));
  EXPECT_EQ(EntryOf(kept).st_mode & 07777, 0600u);  // not widened to 0644
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  ASSERT_TRUE(Save(kept, "two"));
  EXPECT_EQ(EntryOf(kept).st_mode & 07777, 0640u);
  umask(oldMask);
}

// The writers that add records to an output that exists: the file they read is the file they
// replace, read from the final-name open.
struct Appender {
  const char* name;
  void (*write)(morvil::TSpectrum&);
  const char* file;
};
const Appender kAppenders[] = {
    {"PCF", morvil::WriteTalmirPcf, "out.pcf"}, {"ASC", morvil::WriteTalmirAsc, "out.asc"}, {"N42", morvil::WriteN42, "out.n42"}};

// Adds one record titled `title` to `output` as a job does; the job's answer, "" when it saved.
std::string AddRecord(const Appender& appender, const std::string& output, const std::string& title) {
  morvil::TSpectrum& s = g_ConversionSpectrum;
  morvil::ResetSpectrum(s);
  s.ChannelCount = 256;
  for (int j = 1; j <= s.ChannelCount; ++j) s.Counts[j] = static_cast<float>(j);
  s.Title = title;
  s.LiveTime = 50.0;
  s.TrueTime = 60.0;
  s.RecordNumber = 1;
  s.OutputPath = output;
  try {
    morvil::RunWriter(appender.write, s);
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Another user who waits until the user's file is opened through their link at the output's name
// and then puts a file of their own there, for the save that follows to replace with what was
// read through the link.
class SwapAfterRead {
 public:
  SwapAfterRead(const std::string& name, const std::string& victim) {
    const int watch = inotify_init1(IN_CLOEXEC);
    EXPECT_GE(inotify_add_watch(watch, victim.c_str(), IN_OPEN), 0);
    pid_ = fork();
    if (pid_ == 0) {
      char events[4096];
      while (read(watch, events, sizeof events) > 0) AttackScene::PutAt(name, Swap::kOwnFile, victim);
      _exit(0);
    }
    close(watch);
  }
  ~SwapAfterRead() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  SwapAfterRead(const SwapAfterRead&) = delete;
  SwapAfterRead& operator=(const SwapAfterRead&) = delete;

 private:
  pid_t pid_ = -1;
};

// Makes the user's file some megabytes long, as a real one may be, so that reading it takes long
// enough for the other user's swap to land while it is read: PCF records repeated, blanks before
// the end of an N42 or ASC file's text.
void Lengthen(const Appender& appender, const std::string& path) {
  std::string bytes = morvil_test::ReadFile(path);
  constexpr size_t kLength = 8 << 20;
  if (std::string(appender.name) == "PCF") {
    const std::string records = bytes.substr(256);
    while (bytes.size() < kLength) bytes += records;
  } else {
    const size_t end = appender.write == morvil::WriteN42 ? bytes.rfind("</N42InstrumentData>") : bytes.size();
    bytes.insert(end, std::string(kLength, ' ') + "\r\n");
  }
  morvil_test::WriteFile(path, bytes);
}

class MorvilOutputAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    morvil::SetDefaultSettings();
    g_WorkFolder = work_ / "";
  }
  platform::testing::ScratchFolder work_;
};

// Another user's link at the output is refused with its reason, before anything is read through
// it: a file of theirs put at the name once the link was read through never receives the user's
// private records.
TEST_F(MorvilOutputAppend, AnotherUsersLinkAtTheOutputIsNeverReadThrough) {
  for (const Appender& appender : kAppenders) {
    SCOPED_TRACE(appender.name);
    platform::testing::ScratchFolder folder;
    const std::string output = folder / appender.file;
    const std::string victim = folder / "private";
    const mode_t oldMask = umask(077);
    ASSERT_EQ(AddRecord(appender, victim, "secret"), "");
    Lengthen(appender, victim);
    platform::SetOwnerSeam(platform::testing::SceneOwner);
    const std::string before = morvil_test::ReadFile(victim);
    platform::testing::AttackScene::PutAt(output, platform::testing::Swap::kLinkToVictim, victim);
    EXPECT_EQ(AddRecord(appender, output, "ours"), platform::FinalNameErrorText(platform::kErrorForeignLink));
    {
      SwapAfterRead attacker(output, victim);
      for (int n = 0; n < 5; ++n) {
        platform::testing::AttackScene::PutAt(output, platform::testing::Swap::kLinkToVictim, victim);
        AddRecord(appender, output, "ours");
      }
    }
    platform::SetOwnerSeam(nullptr);
    umask(oldMask);
    EXPECT_EQ(morvil_test::ReadFile(victim), before);
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      const std::string path = entry.path().string();
      if (path == victim || !S_ISREG(EntryOf(path).st_mode)) continue;  // a link to the victim is no copy
      EXPECT_EQ(morvil_test::ReadFile(path).find("secret"), std::string::npos) << path;
    }
  }
}

// A read-only output, or a FIFO at its name, is refused with its reason and left as it was;
// nothing waits on the FIFO.
TEST_F(MorvilOutputAppend, AReadOnlyOutputOrAFifoIsRefusedWithItsReason) {
  for (const Appender& appender : kAppenders) {
    SCOPED_TRACE(appender.name);
    platform::testing::ScratchFolder folder;
    const std::string output = folder / appender.file;
    ASSERT_EQ(AddRecord(appender, output, "first"), "");
    const std::string before = morvil_test::ReadFile(output);
    ASSERT_EQ(chmod(output.c_str(), 0444), 0);
    EXPECT_EQ(AddRecord(appender, output, "second"), platform::FinalNameErrorText(platform::kErrorReadOnlyFile));
    EXPECT_EQ(morvil_test::ReadFile(output), before);
    const std::string fifo = folder / (std::string("pipe.") + appender.file);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(platform::testing::ReturnsWithin(5, [&] {
      return AddRecord(appender, fifo, "second") == platform::FinalNameErrorText(platform::kErrorNotRegularFile);
    }));
  }
  // The library's one-file saves too.
  platform::testing::ScratchFolder folder;
  const std::string output = folder / "out.spe";
  ASSERT_TRUE(Save(output, "old"));
  ASSERT_EQ(chmod(output.c_str(), 0444), 0);
  EXPECT_FALSE(Save(output, "new"));
  EXPECT_EQ(morvil_test::ReadFile(output), "old");
}

// The library's own reads, its input's and its job file's, never wait on a FIFO.
TEST_F(MorvilOutputAppend, ItsReadsOfAFifoReturnAtOnce) {
  const std::string fifo = work_ / morvil::kJobFileName;
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(platform::testing::ReturnsWithin(5, [&] {
    std::string bytes;
    return !morvil::ReadWholeFile(fifo, bytes);
  }));
  EXPECT_TRUE(platform::testing::ReturnsWithin(5, [&] {
    morvil::IniFile job(fifo);
    return !job.WriteString("Job", "Answer", "1");
  }));
  EXPECT_TRUE(platform::testing::ReturnsWithin(5, [&] {
    try {
      morvil::LoadInputFile(fifo);
      return false;
    } catch (const morvil::MorvilError&) {
      return true;
    }
  }));
}

}  // namespace
