#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "calibration/CalibrationUpcalls.h"
#include "app/MenusAndKeys.h"
#include "app/StartupConfig.h"
#include "app/ui/DialogRunners.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "load/SpectrumDefaults.h"
#include "shell/CalibrationPageCommands.h"
#include "stores/CalibrationStores.h"
#include "stores/SecondStores.h"
#include "shell/Reachback.h"
#include "shell/BatchProcessorCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/TruncateCommand.h"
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

TEST(MenuCommandsAndEditFocus, MenusReachbackLabelsAndTheHelpDocumentKey) {
  CVantorelDlg dlg;
  for (int id : {kCountRateChartCommand, kBatchProcessorCommand, kTruncateSpectrumCommand, 32866, 32824,
                 kWebsite1Command, kWebsite2Command, kContactInformationCommand, kReachbackSetupCommand,
                 kHelpDocumentMenuCommand, kFissionProductDataCommand, kElementNamesCommand}) {
    EXPECT_NE(dlg.CommandAction(id), nullptr) << id;
  }
  g_ReachbackSettings.webLabel[0] = "Nuclides & Data";
  UpdateReachbackMenuTexts();
  EXPECT_EQ(dlg.CommandAction(kWebsite1Command)->text().toStdString(), "Nuclides && Data");
  EXPECT_EQ(dlg.CommandStateOf(kWebsite1Command).text, "Nuclides & Data");

  dlg.show();
  dlg.activateWindow();
  ASSERT_TRUE(vantorel_test::SpinUntil([&] { return QApplication::activeWindow() == &dlg; }));
  dlg.OnNcActivate(true);
  ScratchDataFolder folder;
  ScriptedHostGuard host;
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(&dlg, 0, Qt::Key_H, Qt::ControlModifier));
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].caption, "Could Not Open File");
  EXPECT_NE(host->Boxes()[0].text.find(folder / "VantorelHelp.RTF"), std::string::npos);
  SetReachbackDefaults();
}

TEST(MenuCommandsAndEditFocus, CalibrationMenuStoresAndSwitchesTheTarget) {
  CVantorelDlg dlg;
  QAction* store = dlg.CommandAction(kStoreCalibrationCommand);
  QAction* secondOnly = dlg.CommandAction(kSecondOnlyCommand);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(secondOnly, nullptr);
  EXPECT_EQ(store->text().toStdString(), "Store Current Calibration");
  EXPECT_EQ(secondOnly->text().toStdString(), "Apply Gain Adjustments to Second Spectrum Only");

  static int storeDialogs = 0;
  storeDialogs = 0;
  CalibrationUpcallTable().runStoreDialog = [] { return ++storeDialogs; };
  store->trigger();
  EXPECT_EQ(storeDialogs, 1);
  InstallDialogRunners();

  // Each use switches between the second spectrum and the primary; the tick shows the second.
  ScriptedHostGuard host;
  g_SecondLoaded = 1;
  g_CalibrationTarget = 1;
  dlg.EnableCommand(kSecondOnlyCommand, true);
  secondOnly->trigger();
  EXPECT_EQ(g_CalibrationTarget, 2);
  EXPECT_TRUE(secondOnly->isChecked());
  secondOnly->trigger();
  EXPECT_EQ(g_CalibrationTarget, 1);
  EXPECT_FALSE(secondOnly->isChecked());
  // Without a second spectrum it does nothing, and the click leaves no tick behind.
  g_SecondLoaded = 0;
  secondOnly->trigger();
  EXPECT_EQ(g_CalibrationTarget, 1);
  EXPECT_FALSE(secondOnly->isChecked());
}

TEST(MenuCommandsAndEditFocus, OffsetEditKeepsItsTextFromFocusToLeaving) {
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
