#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <set>

#include "app/HotKeys.h"
#include "app/KeyEdit.h"
#include "app/MenusAndKeys.h"
#include "app/RecentFiles.h"
#include "app/Settings.h"
#include "app/ui/CKeyboard.h"
#include "app/ui/CVantorelDlg.h"
#include "load/ReadResult.h"
#include "platform/qt/ModalTestSupport.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "support/ScriptedHostGuard.h"

// Qt's own entry for delivering a key press to the shortcut map, as its test library does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace {

int HotKeyCount(CVantorelDlg& dlg) {
  std::set<QKeySequence> keys;
  int count = 0;
  for (QShortcut* s : dlg.findChildren<QShortcut*>()) {
    ++count;
    keys.insert(s->key());
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(count)) << "a combination registered twice";
  return count;
}

void ShowActive(CVantorelDlg& dlg) {
  dlg.show();
  dlg.activateWindow();
  ASSERT_TRUE(vantorel_test::SpinUntil([&] { return QApplication::activeWindow() == &dlg; }));
}

QList<QAction*> RecentItems(CVantorelDlg& dlg) {
  QList<QAction*> items;
  for (int k = 1; k <= kRecentFileItemCapacity; ++k) {
    if (QAction* a = dlg.CommandAction(kRecentFileCommands[k])) items.push_back(a);
  }
  return items;
}

TEST(KeysAndToggles, HotKeysFollowActivationAndMinimising) {
  CVantorelDlg dlg;
  for (bool active : {false, true, true, false, false, true}) {
    dlg.OnNcActivate(active);
    EXPECT_EQ(HotKeyCount(dlg), active ? 22 : 0);
  }
  ShowActive(dlg);
  EXPECT_EQ(HotKeyCount(dlg), 22);
  dlg.showMinimized();
  ASSERT_TRUE(vantorel_test::SpinUntil([&] { return dlg.isMinimized(); }));
  EXPECT_EQ(HotKeyCount(dlg), 0);
  dlg.showNormal();
  ASSERT_TRUE(vantorel_test::SpinUntil([&] { return !dlg.isMinimized(); }));
  dlg.OnNcActivate(true);
  EXPECT_EQ(HotKeyCount(dlg), 22);
}

TEST(KeysAndToggles, CtrlOOpensTheOpenDialogAndCtrlIClearsTheDisplay) {
  CVantorelDlg dlg;
  ShowActive(dlg);
  ScriptedHostGuard host;
  host->QueueOpenFiles({});  // the analyst cancels the dialog
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(&dlg, 0, Qt::Key_O, Qt::ControlModifier));
  EXPECT_EQ(host->PendingAnswers(), 0u) << "Ctrl+O did not ask for a file";

  g_SpectrumLoaded = 1;
  dlg.SetControlText(1007, "3  of  7");
  dlg.EnableCommand(32788, true);
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(&dlg, 0, Qt::Key_I, Qt::ControlModifier));
  EXPECT_EQ(g_SpectrumLoaded, 0);
  EXPECT_EQ(dlg.ControlText(1007), "0  of  0");
  EXPECT_FALSE(dlg.CommandStateOf(32788).enabled);
  ASSERT_FALSE(host->Lines().empty());
  EXPECT_EQ(host->Lines().back(), "CLEAR");
}

TEST(KeysAndToggles, TheKeyBoxHoldsTheKeyUntilItsRelease) {
  CVantorelDlg dlg;
  ShowActive(dlg);
  auto* keys = qobject_cast<CKeyboard*>(dlg.KeyEdit());
  ASSERT_NE(keys, nullptr);
  g_SpectrumLoaded = 1;
  dlg.FocusPlotKeys();
  EXPECT_TRUE(vantorel_test::SpinUntil([&] { return keys->hasFocus(); }));
  g_SpectrumLoaded = 0;

  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier, QString(), true, 3);
  QApplication::sendEvent(keys, &shift);
  QApplication::sendEvent(keys, &right);
  EXPECT_EQ(keys->Text(), ":");
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier, QString(), true);
  QApplication::sendEvent(keys, &repeatRelease);
  EXPECT_EQ(keys->Text(), ":");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
  QApplication::sendEvent(keys, &release);
  EXPECT_EQ(keys->Text(), "");
  QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(keys, &shiftUp);
  EXPECT_EQ(KeyEditBox::ShiftHeld(), 0);
}

TEST(KeysAndToggles, RecentFileItemsFollowTheListAndOpenTheirEntry) {
  for (std::string& f : g_RecentFiles) f = " ";
  CVantorelDlg dlg;
  QList<QAction*> items = RecentItems(dlg);
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "File1");

  g_MaxLastFiles = 4;
  g_RecentFiles[1] = "/gone/R&D.spe";
  g_RecentFiles[2] = "/gone/two.spe";
  RebuildRecentFilesMenu();
  items = RecentItems(dlg);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "1.  /gone/R&&D.spe");
  // They follow Exit and its separator, at the end of the File menu.
  QAction* exit = dlg.CommandAction(CVantorelDlg::kExitCommand);
  auto* file = qobject_cast<QMenu*>(exit->parent());
  ASSERT_NE(file, nullptr);
  const QList<QAction*> all = file->actions();
  ASSERT_EQ(all.size(), all.indexOf(exit) + 4);
  EXPECT_TRUE(all[all.indexOf(exit) + 1]->isSeparator());
  EXPECT_EQ(all.back(), items[1]);

  ScriptedHostGuard host;
  items[1]->trigger();
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].caption, "Could Not Open File");
  EXPECT_EQ(g_RecentFiles[2], "/gone/two.spe");
  for (std::string& f : g_RecentFiles) f = " ";
}

TEST(KeysAndToggles, ToolbarButtonsCarryTheirTipsAndSaveSaysNothingToSave) {
  CVantorelDlg dlg;
  EXPECT_EQ(dlg.Control(1032)->toolTip(), "Open File / Load Spectra (Ctrl+O)");
  EXPECT_EQ(dlg.Control(1045)->toolTip(), "Undo  (Ctrl+Z)");
  EXPECT_EQ(dlg.Control(1036)->toolTip(), "Vertical Scale: Double click to auto scale.");
  EXPECT_EQ(dlg.Control(1084)->toolTip(), "Show/Hide Calibration Lines");

  ScriptedHostGuard host;
  g_SpectrumLoaded = 0;
  auto* save = qobject_cast<QPushButton*>(dlg.Control(1033));
  save->click();
  EXPECT_FALSE(save->isChecked());
  EXPECT_EQ(host->Lines(), std::vector<std::string>{"INFO> Sorry, nothing to save."});
  EXPECT_EQ(host->Beeps().size(), 1u);

  auto* click = qobject_cast<QPushButton*>(dlg.Control(1027));
  click->click();
  EXPECT_TRUE(click->isChecked());
  EXPECT_FALSE(qobject_cast<QPushButton*>(dlg.Control(1023))->isChecked());
  click->click();  // pressing the pushed one keeps it pushed
  EXPECT_TRUE(click->isChecked());
  qobject_cast<QPushButton*>(dlg.Control(1023))->click();
}

TEST(KeysAndToggles, DisplayMenuTogglesLegend) {
  CVantorelDlg dlg;
  ScriptedHostGuard host;
  g_ShowLegend = 1;
  QAction* legend = dlg.CommandAction(32777);
  ASSERT_NE(legend, nullptr);
  legend->trigger();
  EXPECT_EQ(g_ShowLegend, 0);
  EXPECT_FALSE(dlg.CommandStateOf(32777).checked);
  EXPECT_EQ(host->Lines(), std::vector<std::string>{"INFO> Legend turned off."});
  legend->trigger();
  EXPECT_EQ(g_ShowLegend, 1);
}

}  // namespace
