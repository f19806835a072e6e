/*
 * Checks the mapping from Windows virtual keys to Qt keys and the table of hot keys kept for one
 * window. Each registration shows up as a QShortcut under the window, so the tests inspect those
 * children directly, or send key presses through Qt's shortcut map and collect the ids the
 * callback receives. The last test destroys the window before the HotKeys object that refers to
 * it.
 */
#include "platform/qt/HotKeys.h"

#include <gtest/gtest.h>

#include <QtWidgets>

#include "ModalTestSupport.h"

// Qt's own entry for delivering a key press to the shortcut map, as its test library does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace platform::qt {
namespace {

QList<QShortcut*> ShortcutsOf(QWidget& window) { return window.findChildren<QShortcut*>(); }

TEST(HotKeys, VirtualKeysMapToQtKeys) {
  const std::pair<unsigned, int> cases[] = {
      {'A', Qt::Key_A},         {'W', Qt::Key_W},             {'Z', Qt::Key_Z},
      {'0', Qt::Key_0},         {'9', Qt::Key_9},             {VK_F1, Qt::Key_F1},
      {0x7B, Qt::Key_F12},      {VK_F24, Qt::Key_F24},        {VK_LEFT, Qt::Key_Left},
      {VK_UP, Qt::Key_Up},      {VK_RIGHT, Qt::Key_Right},    {VK_DOWN, Qt::Key_Down},
      {VK_HOME, Qt::Key_Home},  {VK_END, Qt::Key_End},        {VK_PRIOR, Qt::Key_PageUp},
      {VK_NEXT, Qt::Key_PageDown}, {VK_DELETE, Qt::Key_Delete}, {VK_INSERT, Qt::Key_Insert},
      {VK_RETURN, Qt::Key_Return}, {VK_ESCAPE, Qt::Key_Escape}, {VK_SPACE, Qt::Key_Space},
      {VK_TAB, Qt::Key_Tab},    {VK_BACK, Qt::Key_Backspace}, {VK_OEM_MINUS, Qt::Key_Minus},
      // No equivalent: lower-case letters are numeric-pad codes, 0x5B is the Windows key.
      {'a', 0},                 {0x5B, 0},                    {0, 0},
      {0x1234, 0}};
  // Zero is the answer for a key without an equivalent.
  for (auto [vk, key] : cases) EXPECT_EQ(QtKeyOfVirtualKey(vk), key) << std::hex << vk;
}

TEST(HotKeys, RegisterReplaceRefuseAndUnregister) {
  QWidget window;
  HotKeys keys(&window);
  ASSERT_TRUE(keys.Register(401, MOD_CONTROL, 'O'));
  ASSERT_EQ(ShortcutsOf(window).size(), 1);
  // The letter arrives as a virtual key code and the modifier as a MOD_ flag; both must be
  // translated into one Qt key sequence.
  EXPECT_EQ(ShortcutsOf(window)[0]->key(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(ShortcutsOf(window)[0]->context(), Qt::WindowShortcut);

  // The same id again replaces its combination.
  ASSERT_TRUE(keys.Register(401, MOD_CONTROL | MOD_SHIFT, 'L'));
  // Still one child: no event loop runs here, so an old shortcut merely marked with deleteLater()
  // would still be listed.
  ASSERT_EQ(ShortcutsOf(window).size(), 1);
  EXPECT_EQ(ShortcutsOf(window)[0]->key(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));

  // Another id cannot take a combination in use; a key without a Qt equivalent is refused.
  EXPECT_FALSE(keys.Register(402, MOD_CONTROL | MOD_SHIFT, 'L'));
  EXPECT_FALSE(keys.Register(403, MOD_CONTROL, 0x5B));
  EXPECT_TRUE(keys.Register(404, MOD_ALT, VK_F1));
  // A refused registration must leave no trace of its id.
  EXPECT_FALSE(keys.IsRegistered(402));
  EXPECT_TRUE(keys.IsRegistered(404));

  keys.Unregister(401);
  keys.Unregister(401);  // twice is harmless
  EXPECT_FALSE(keys.IsRegistered(401));
  ASSERT_EQ(ShortcutsOf(window).size(), 1);
  EXPECT_EQ(ShortcutsOf(window)[0]->key(), QKeySequence(Qt::ALT | Qt::Key_F1));
}

TEST(HotKeys, APressedCombinationRunsTheCallbackWithItsId) {
  QWidget window;
  window.resize(100, 80);
  HotKeys keys(&window);
  std::vector<int> ids;
  keys.SetCallback([&](int id) { ids.push_back(id); });
  ASSERT_TRUE(keys.Register(611, MOD_CONTROL, 'W'));
  ASSERT_TRUE(keys.Register(503, MOD_CONTROL | MOD_SHIFT, 'T'));
  window.show();
  window.activateWindow();
  // A window shortcut matches only while its window is active, and activation may arrive through
  // the event loop, so sending keys before this wait could fail at random.
  ASSERT_TRUE(vantorel_test::SpinUntil([&] { return QApplication::activeWindow() == &window; }));

  EXPECT_TRUE(qt_sendShortcutOverrideEvent(&window, 0, Qt::Key_W, Qt::ControlModifier));
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(&window, 0, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier));
  // Modifiers must match exactly: Ctrl+T does not trigger Ctrl+Shift+T.
  EXPECT_FALSE(qt_sendShortcutOverrideEvent(&window, 0, Qt::Key_T, Qt::ControlModifier));
  // The callback has run by the time each send returns, so the ids can be compared without
  // spinning the event loop, and they stand in the order of the presses.
  EXPECT_EQ(ids, (std::vector<int>{611, 503}));

  keys.Unregister(611);
  EXPECT_FALSE(qt_sendShortcutOverrideEvent(&window, 0, Qt::Key_W, Qt::ControlModifier));
  EXPECT_EQ(ids.size(), 2u);
}

TEST(HotKeys, TheWindowMayGoFirst) {
  // Held by pointer so that the window can be destroyed while keys, declared after it, is still
  // alive.
  auto window = std::make_unique<QWidget>();
  HotKeys keys(window.get());
  ASSERT_TRUE(keys.Register(1, MOD_CONTROL, 'Z'));
  // Destroying the window also deletes the shortcuts that are its children. From here on HotKeys
  // must answer false and must not touch or delete them again, neither in Unregister nor in its
  // own destructor.
  window.reset();
  EXPECT_FALSE(keys.IsRegistered(1));
  EXPECT_FALSE(keys.Register(2, MOD_CONTROL, 'Y'));
  keys.Unregister(1);
}

}  // namespace
}  // namespace platform::qt
