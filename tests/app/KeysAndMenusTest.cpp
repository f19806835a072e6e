/*
 * Tests the keyboard and menu logic without a real window. Hot keys are registered on a fake
 * window that records ids and order, key presses go to a KeyEditBox whose callback collects the
 * characters, and the recent files menu is rebuilt into a recording menu. The code under test
 * finds the fake window and the menu through AppUpcallTable and keeps its state in globals, so the
 * fixtures set these up before a test and reset the shared state afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <tuple>
#include <vector>

#include "app/HotKeys.h"
#include "app/AppUpcalls.h"
#include "app/KeyEdit.h"
#include "app/MenusAndKeys.h"
#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "stores/ChartStores.h"

namespace {

// Counts what is registered on it; a second registration of a held id is a fault.
class FakeHotKeyWindow : public HotKeyWindow {
 public:
  bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override {
    // Counted before the entry is overwritten, because the map alone would hide a repeated id.
    if (held.count(id) != 0) ++doubleRegistrations;
    held[id] = {modifiers, key};
    order.push_back(id);
    return true;
  }
  void UnregisterHotKey(int id) override { held.erase(id); }

  std::map<int, std::pair<unsigned, unsigned>> held;
  // Unlike held, this list is not shortened by unregistering, so it gives the total number of
  // registrations made.
  std::vector<int> order;
  int doubleRegistrations = 0;
};

class HotKeyRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    g_HotKeysRegistered = 0;
    g_WaterfallToggleRequest = 0;
    AppUpcallTable().hotKeyWindow = &window_;
  }
  void TearDown() override {
    g_HotKeysRegistered = 0;
    g_WaterfallToggleRequest = 0;
    g_ShellDocumentOpen = 0;
  }
  FakeHotKeyWindow window_;
};

TEST_F(HotKeyRegistration, RegistersTheTableInItsOrderWithCtrlAndCtrlShift) {
  RegisterHotKeys();
  const std::vector<int> ids{611, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410,
                             411, 412, 413, 414, 415, 416, 417, 418, 419, 501, 503};
  EXPECT_EQ(window_.order, ids);
  // One letter per id, matched by position: 611 takes W and 401 takes O. L occurs twice, at index
  // 12 for id 412 with Ctrl and at index 20 for id 501 with Ctrl and Shift, so the modifiers keep
  // the two apart.
  const std::string keys = "WOZYSGPQFMCBLHENDKJILT";
  for (size_t i = 0; i < ids.size(); ++i) {
    const unsigned modifiers = i < 20 ? kHotKeyControl : kHotKeyControl | kHotKeyShift;
    EXPECT_EQ(window_.held[ids[i]], std::make_pair(modifiers, static_cast<unsigned>(keys[i]))) << ids[i];
  }
  EXPECT_EQ(g_HotKeysRegistered, 1);
}

TEST_F(HotKeyRegistration, ActivationRunsInAnyOrderNeverRegisterTwice) {
  // A reference document opened before each step; a registration (the main window active again)
  // forgets it, a run's repeat that registers nothing does not.
  int documentsForgotten = 0;
  // Activate, activate, deactivate, deactivate, activate, activate.
  for (bool active : {true, true, false, false, true, true}) {
    // Set again before each step, so a zero afterwards shows that this very step cleared it.
    g_ShellDocumentOpen = 1;
    if (active) {
      RegisterHotKeys();
    } else {
      UnregisterHotKeys();
    }
    if (g_ShellDocumentOpen == 0) ++documentsForgotten;
    EXPECT_EQ(window_.held.size(), active ? 22u : 0u);
  }
  EXPECT_EQ(window_.doubleRegistrations, 0);
  // Six steps make two real registrations, the first and the fifth, of 22 keys each: 44 in total.
  // The same two steps account for the two forgotten documents.
  EXPECT_EQ(window_.order.size(), 44u);
  EXPECT_EQ(documentsForgotten, 2);
}

TEST_F(HotKeyRegistration, NothingIsRegisteredWhileTheWaterfallRequestRuns) {
  g_WaterfallToggleRequest = 1;
  RegisterHotKeys();
  EXPECT_TRUE(window_.held.empty());
  // The flag has to stay 0 along with the empty window; if it were set, a later activation would
  // take the keys as registered and skip them.
  EXPECT_EQ(g_HotKeysRegistered, 0);
}

TEST(KeyEditCharacter, KeysWithTheirModifiers) {
  struct Case {
    EditKey key;
    bool ctrl, shift;
    char expected;
  };
  // Ctrl moves an arrow to the next character code, as from '[' to '\\' or from '>' to '?'. Shift
  // changes Right and Left to ':' and ';' and wins over Ctrl when both are held, but leaves Up and
  // Down as they are. The modifier keys themselves give 0, meaning no character.
  const Case cases[] = {
      {EditKey::Up, false, false, '['},    {EditKey::Up, true, false, '\\'},   {EditKey::Up, false, true, '['},
      {EditKey::Down, false, false, ']'},  {EditKey::Down, true, false, '^'},  {EditKey::Down, false, true, ']'},
      {EditKey::Right, false, false, '>'}, {EditKey::Right, true, false, '?'}, {EditKey::Right, false, true, ':'},
      {EditKey::Right, true, true, ':'},   {EditKey::Left, false, false, '<'}, {EditKey::Left, true, false, '='},
      {EditKey::Left, false, true, ';'},   {EditKey::Left, true, true, ';'},   {EditKey::Delete, true, true, '{'},
      {EditKey::Home, true, false, 'H'},   {EditKey::End, false, true, 'I'},   {EditKey::Other, false, false, 0},
      {EditKey::Control, false, false, 0}, {EditKey::Shift, true, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyEditCharacter(c.key, c.ctrl, c.shift), c.expected)
        << static_cast<int>(c.key) << " ctrl " << c.ctrl << " shift " << c.shift;
  }
}

class KeyEditBoxTest : public ::testing::Test {
 protected:
  // The held modifiers and the pending count are static and shared between boxes, so a key left
  // down in one test would change the characters of the next.
  void SetUp() override { KeyEditBox::ResetSharedState(); }
  void TearDown() override { KeyEditBox::ResetSharedState(); }
  std::vector<char> seen_;
  KeyEditBox box_{[this](char c) {
    // The callback must not run while the box is being emptied, so the erasing flag is checked on
    // each character.
    EXPECT_EQ(g_KeyEditErasing, 0);
    seen_.push_back(c);
  }};
};

TEST_F(KeyEditBoxTest, HeldModifiersComeFromTheirOwnKeys) {
  box_.KeyDown(EditKey::Shift, 1);
  box_.KeyDown(EditKey::Control, 1);
  // With both modifiers held, Right gives ':'. After Shift is released, Up gives '\\' from Ctrl
  // alone, and after Ctrl is released, Left gives the plain '<'.
  box_.KeyDown(EditKey::Right, 1);
  EXPECT_EQ(box_.Text(), ":");
  box_.KeyUp(EditKey::Shift);
  EXPECT_EQ(KeyEditBox::ShiftHeld(), 0);
  EXPECT_EQ(KeyEditBox::ControlHeld(), 1);
  box_.KeyDown(EditKey::Up, 1);
  box_.KeyUp(EditKey::Control);
  box_.KeyDown(EditKey::Left, 1);
  EXPECT_EQ(seen_, (std::vector<char>{':', '\\', '<'}));
}

TEST_F(KeyEditBoxTest, AutoRepeatAddsItsCountAndTheReleaseEmptiesTheBox) {
  box_.KeyDown(EditKey::Down, 1);
  box_.KeyDown(EditKey::Down, 3);  // auto-repeat reports three presses at once
  box_.KeyDown(EditKey::Down, 2);
  // Each key-down adds one character whatever its repeat count, while the pending number adds the
  // counts: 1 + 3 + 2 = 6 against three characters and three callbacks.
  EXPECT_EQ(box_.Text(), "]]]");
  EXPECT_EQ(KeyEditBox::PendingCharacters(), 6);
  EXPECT_EQ(seen_.size(), 3u);
  box_.KeyUp(EditKey::Down);
  EXPECT_EQ(box_.Text(), "");
  EXPECT_EQ(KeyEditBox::PendingCharacters(), 0);
  EXPECT_EQ(g_KeyEditErasing, 0);
  EXPECT_EQ(seen_.size(), 3u);  // the erase is not a change the plot acts on
}

TEST_F(KeyEditBoxTest, OtherKeysAddNoCharacterButStillCount) {
  box_.KeyDown(EditKey::Other, 1);
  EXPECT_EQ(box_.Text(), "");
  EXPECT_EQ(KeyEditBox::PendingCharacters(), 1);
  EXPECT_TRUE(seen_.empty());
}

TEST(RecentFileItemText, NumbersAndShortensEntries) {
  const std::string longPath = "/home/analyst/measurements/2024/portal-lane-3/occupancy/sample.spe";
  // Guards the test data: with its number the path must exceed 60 characters, or the case would
  // not reach the shortening.
  ASSERT_GT(("1.  " + longPath).size(), 60u);
  const std::tuple<int, std::string, std::string> cases[] = {
      {1, " ", " "},
      {2, "ab", "ab"},  // two characters or fewer stay as they are
      {3, "/data/a.spe", "3.  /data/a.spe"},
      {1, longPath, "1.  /.../sample.spe"},
      {1, "D:\\measurements\\2024\\portal-lane-3\\occupancy\\archive\\old\\file.spe", "1.  D:\\...\\file.spe"},
      {4, "D:\\measurements/2024\\portal/lane\\occupancy/archive\\old/folder/x.spe", "4.  D:\\.../x.spe"},
      // Fewer than two separators: nothing to cut.
      {5, std::string(70, 'x') + "/y.spe", "5.  " + std::string(70, 'x') + "/y.spe"},
  };
  // Shortening keeps the text up to the first separator and from the last one on, with dots
  // between. Slash and backslash both count, so the mixed path starts with "D:\\" and ends with
  // "/x.spe".
  for (const auto& [k, entry, expected] : cases) EXPECT_EQ(RecentFileItemText(k, entry), expected) << entry;
}

class RecentMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // Puts the recording menu in place and keeps the old pointer; it has to go back in TearDown,
    // because menu_ is destroyed with the fixture.
    previous_ = std::exchange(AppUpcallTable().recentFilesMenu, &menu_);
    // A single space marks an empty slot, and the tests fill entries from index 1.
    for (std::string& f : g_RecentFiles) f = " ";
    savedMax_ = g_MaxLastFiles;
  }
  void TearDown() override {
    AppUpcallTable().recentFilesMenu = previous_;
    for (std::string& f : g_RecentFiles) f = " ";
    g_MaxLastFiles = savedMax_;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& item : menu_.Items()) texts.push_back(item.text);
    return texts;
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& item : menu_.Items()) ids.push_back(item.commandId);
    return ids;
  }
  RecordingRecentFilesMenu menu_;
  RecentFilesMenu* previous_ = nullptr;
  int savedMax_ = 4;
};

TEST_F(RecentMenu, ShowsThePresentEntriesUpToTheMaximumAndGrowsBack) {
  g_MaxLastFiles = 4;
  g_RecentFiles[1] = "/d/one.spe";
  g_RecentFiles[2] = "/d/two.spe";
  RebuildRecentFilesMenu();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1.  /d/one.spe", "2.  /d/two.spe"}));
  EXPECT_EQ(Ids(), (std::vector<int>{32820, 32821}));

  g_RecentFiles[3] = "/d/three.spe";
  g_RecentFiles[4] = "/d/four.spe";
  g_RecentFiles[5] = "/d/five.spe";
  RebuildRecentFilesMenu();
  // Five entries are present but the maximum is four, so the fifth gets no item, and the menu has
  // grown from the two items of the first rebuild.
  EXPECT_EQ(Ids(), (std::vector<int>{32820, 32821, 32822, 32823}));
  EXPECT_EQ(Texts().back(), "4.  /d/four.spe");
}

TEST_F(RecentMenu, AMaximumAboveNineIsCutAndTheLaterIdsAreUsed) {
  for (int k = 1; k <= 9; ++k) g_RecentFiles[k] = "/d/f" + std::to_string(k) + ".spe";
  g_MaxLastFiles = 12;
  RebuildRecentFilesMenu();
  EXPECT_EQ(g_MaxLastFiles, 9);
  // The command ids are not one run: the first four items use 32820 to 32823 and the fifth
  // continues at 32879. Code that maps an id back to an entry must handle both ranges.
  EXPECT_EQ(Ids(), (std::vector<int>{32820, 32821, 32822, 32823, 32879, 32880, 32881, 32882, 32883}));
  EXPECT_EQ(Texts()[8], "9.  /d/f9.spe");
}

TEST_F(RecentMenu, ZeroRemovesEveryItemAndAGapKeepsItsPlace) {
  g_RecentFiles[1] = "/d/one.spe";
  // The maximum wins over the entry that is present, so no item remains.
  g_MaxLastFiles = 0;
  RebuildRecentFilesMenu();
  EXPECT_TRUE(menu_.Items().empty());

  // An entry missing below a present one keeps its item (with the entry's own text).
  g_MaxLastFiles = 4;
  g_RecentFiles[3] = "/d/three.spe";
  RebuildRecentFilesMenu();
  // Items run to the last present entry, here 3, not to the maximum of 4. The empty second slot
  // shows its bare space without a number, and the third entry keeps the number 3.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1.  /d/one.spe", " ", "3.  /d/three.spe"}));
}

}  // namespace
