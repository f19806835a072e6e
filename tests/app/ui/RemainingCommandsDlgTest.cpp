/*
 * Drives the main window without a user and checks how its commands and its offset box respond.
 * The first test looks up menu actions by command id, compares a web label as stored with the same
 * label as the menu holds it, then sends Ctrl+H and reads the message box recorded by the scripted
 * host. The second sends focus events straight to the offset box and follows two globals.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "app/MenusAndKeys.h"
#include "app/StartupConfig.h"
#include "shell/Reachback.h"
#include "shell/RemainingCommands.h"
#include "app/ui/CVantorelDlg.h"
#include "load/EnterKey.h"
#include "plot/PlotMouse.h"
#include "platform/qt/ModalTestSupport.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"

// Qt's own entry for delivering a key press to the shortcut map, as its test library does.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace {

TEST(RemainingCommandsWindow, MenusReachbackLabelsAndTheHelpDocumentKey) {
  CVantorelDlg dlg;
  for (int id : {kCountRateChartCommand, kBatchProcessorCommand, kTruncateSpectrumCommand, 32866, 32824,
                 kWebsite1Command, kWebsite2Command, kContactInformationCommand, kReachbackSetupCommand,
                 kHelpDocumentMenuCommand, kFissionProductDataCommand, kElementNamesCommand}) {
    EXPECT_NE(dlg.CommandAction(id), nullptr) << id;
  }
  g_ReachbackSettings.webLabel[0] = "Nuclides & Data";
  UpdateReachbackMenuTexts();
  // Qt reads a single ampersand in an action's text as a mnemonic marker, so the menu carries it
  // doubled while the command state keeps the plain label.
  EXPECT_EQ(dlg.CommandAction(kWebsite1Command)->text().toStdString(), "Nuclides && Data");
  EXPECT_EQ(dlg.CommandStateOf(kWebsite1Command).text, "Nuclides & Data");

  dlg.show();
  dlg.activateWindow();
  // Qt matches a window's shortcuts only while that window is active, so the key press has to wait
  // for activation.
  ASSERT_TRUE(vantorel_test::SpinUntil([&] { return QApplication::activeWindow() == &dlg; }));
  dlg.OnNcActivate(true);
  ScratchDataFolder folder;
  ScriptedHostGuard host;
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(&dlg, 0, Qt::Key_H, Qt::ControlModifier));
  // Stops the test unless exactly one box came up, since the lines below index the first.
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].caption, "Could Not Open File");
  EXPECT_NE(host->Boxes()[0].text.find(folder / "VantorelHelp.RTF"), std::string::npos);
  SetReachbackDefaults();
}

TEST(RemainingCommandsWindow, OffsetEditKeepsItsTextFromFocusToLeaving) {
  CVantorelDlg dlg;
  auto* offset = qobject_cast<QLineEdit*>(dlg.Control(kOffsetEditId));
  ASSERT_NE(offset, nullptr);
  offset->setText("12.5");
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(offset, &in);
  EXPECT_EQ(g_OffsetFocusTextSaved, 1);
  EXPECT_EQ(g_OffsetFocusText, "12.5");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(offset, &out);
  EXPECT_EQ(g_OffsetFocusTextSaved, 0);
  EXPECT_EQ(g_OffsetFocusText, "12.5");  // kept until the next focus
}

}  // namespace
