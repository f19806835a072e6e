// The library's output rename under another user of the output's folder: a link of theirs at the
// name, a swap at a step of the save, or a second process swapping without pause gets nothing of
// the user's, and the output keeps the user's mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "morvil/rtl/Rtl.h"
#include "platform/FinalNameAttack.h"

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

}  // namespace
