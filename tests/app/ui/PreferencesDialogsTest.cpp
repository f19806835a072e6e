#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <string>

#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "shell/ColourPreferences.h"
#include "shell/Preferences.h"
#include "shell/Reachback.h"
#include "app/ui/CAdvancedOptionsDlg.h"
#include "app/ui/CReachbackDlgs.h"
#include "app/ui/CSelectColorsDlg.h"
#include "app/ui/CTruncateDlg.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "load/LoadUpcalls.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"

namespace {

void WaitMs(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void Click(DialogControls& controls, int id) {
  auto* button = controls.Get<QAbstractButton>(id);
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

class PreferencesDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOptionDefaults();
    SetDefaultColours();
    SetReachbackDefaults();
    g_FilePaths.settings = folder_ / kSettingsFileName;
  }
  void TearDown() override { g_FilePaths.settings = savedSettingsPath_; }

  ScriptedHostGuard host_;
  ScratchDataFolder folder_;
  std::string savedSettingsPath_ = g_FilePaths.settings;
};

TEST_F(PreferencesDialogs, AdvancedOptionsPagesEditTheWorkingCopies) {
  AdvancedOptions working = AdvancedOptionsFromSettings();
  CAdvancedOptionsDlg dlg(nullptr, working);
  EXPECT_EQ(dlg.windowTitle().toStdString(), " Advanced User Preferences");
  EXPECT_EQ(dlg.Page(2).Text(1010), "4");
  EXPECT_EQ(dlg.Page(4).Text(1010), "3.0");

  // Page 1 and page 2 edited; Restore Defaults on page 2 resets page 2 only.
  Click(dlg.Page(1), 1261);  // legend off
  Click(dlg.Page(2), 1257);  // warning off
  for (int i = 0; i < 12; ++i) dlg.OnRecentCountSpin(-1);
  EXPECT_EQ(dlg.Page(2).Text(1010), "9");
  dlg.SelectPage(2);
  Click(dlg.Controls(), CAdvancedOptionsDlg::kRestoreDefaultsId);
  EXPECT_EQ(working.warnNoCalibration, 1);
  EXPECT_EQ(dlg.Page(2).Check(1257), 1);
  EXPECT_EQ(dlg.Page(2).Text(1010), "4");
  EXPECT_EQ(working.showLegend, 0);
  for (int i = 0; i < 12; ++i) dlg.OnRecentCountSpin(1);
  EXPECT_EQ(working.maxLastFiles, 0);

  // A width of 0 becomes 0.1; Apply reads the boxes and accepts.
  dlg.Page(4).SetText(1011, "0");
  Click(dlg.Controls(), CAdvancedOptionsDlg::kApplyId);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(working.searchWidthNai, 0.1);
  // Nothing reaches the settings until the command applies the copies.
  EXPECT_EQ(g_ShowLegend, 1);
}

TEST_F(PreferencesDialogs, ColourWindowSchemeAndCustomColour) {
  g_DataWindowAnchor = WindowAnchor{50, 300};
  g_ColourWindowOpen = 1;
  auto* dlg = new CSelectColorsDlg(nullptr);
  auto* combo = dlg->Controls().Get<QComboBox>(CSelectColorsDlg::kSchemeComboId);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText().toStdString(), "Default #2  (Blue Background)");
  EXPECT_EQ(dlg->y(), 50);

  // A changed colour: custom scheme, shown in the combo.
  host_->QueueColour(platform::RGB(10, 20, 30));
  Click(dlg->Controls(), 1037);
  EXPECT_EQ(dlg->State().scheme, kCustomScheme);
  EXPECT_EQ(combo->currentText().toStdString(), "Custom Colors Selected");
  // The preview shows the working background in the swatches.
  const QImage preview = dlg->PreviewImage();
  const QWidget* change = dlg->Controls().Find(1033);
  const QColor swatch = preview.pixelColor(change->x() - 20, change->y() + 2);
  EXPECT_EQ(swatch, QColor(0, 0, 80));

  Click(dlg->Controls(), CSelectColorsDlg::kOkId);
  EXPECT_EQ(g_ColourWindowOpen, 0);
  EXPECT_EQ(g_ColorPrefs[kColorPrefScheme], 5u);
  EXPECT_FALSE(folder_.Read(kSettingsFileName).empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The next opening shows the custom scheme; Cancel changes nothing.
  g_ColourWindowOpen = 1;
  dlg = new CSelectColorsDlg(nullptr);
  combo = dlg->Controls().Get<QComboBox>(CSelectColorsDlg::kSchemeComboId);
  EXPECT_EQ(combo->currentText().toStdString(), "Custom Colors Selected");
  dlg->OnSchemeSelected(3);
  Click(dlg->Controls(), CSelectColorsDlg::kCancelId);
  EXPECT_EQ(g_ColourWindowOpen, 0);
  EXPECT_EQ(g_ColorPrefs[kColorPrefScheme], 5u);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PreferencesDialogs, SetupFillsPresetAddressesAfterTheTimer) {
  ReachbackSettings texts = g_ReachbackSettings;
  CSetupDlg dlg(nullptr, texts);
  auto* combo = dlg.Controls().Get<QComboBox>(CSetupDlg::kLabel1Id);
  ASSERT_NE(combo, nullptr);
  combo->setCurrentIndex(2);
  emit combo->activated(2);
  EXPECT_TRUE(dlg.PresetTimerActive());
  EXPECT_EQ(dlg.Controls().Text(CSetupDlg::kAddress1Id), texts.webAddress[0]);  // not yet
  WaitMs(CSetupDlg::kPresetFillMs + 100);
  EXPECT_EQ(dlg.Controls().Text(CSetupDlg::kAddress1Id), kReachbackPresets.web[2].address);

  // A typed label keeps the typed address.
  dlg.Controls().SetText(CSetupDlg::kLabel2Id, "Our own desk");
  dlg.Controls().SetText(CSetupDlg::kAddress2Id, "https://desk.example.org/");
  dlg.OnLabelSelected();
  dlg.OnPresetTimer();
  EXPECT_EQ(dlg.Controls().Text(CSetupDlg::kAddress2Id), "https://desk.example.org/");

  Click(dlg.Controls(), CSetupDlg::kSaveId);
  EXPECT_EQ(texts.webLabel[1], "Our own desk");
  EXPECT_EQ(texts.webAddress[0], kReachbackPresets.web[2].address);
}

TEST_F(PreferencesDialogs, ContactBoxShowsTheThreeLines) {
  const std::string lines[kContactLineCount] = {"One", "Two", "Three"};
  CContactDlg dlg(nullptr, lines);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Contact Information  -  Official Use Only");
  EXPECT_EQ(dlg.Controls().Text(1012), "Two");
  EXPECT_EQ(dlg.Controls().Text(1013), "Three");
}

TEST_F(PreferencesDialogs, TruncateDialogAcceptsRefusesAndSteps) {
  g_SpectrumLoaded = 1;
  g_PrimaryChannelCount = 4096;
  {
    CTruncateDlg dlg(nullptr);
    EXPECT_EQ(dlg.Controls().Text(CTruncateDlg::kCurrentId), "4096");
    dlg.Controls().SetText(CTruncateDlg::kNewCountId, "1000");
    dlg.OnSpin(1);
    EXPECT_EQ(dlg.Controls().Text(CTruncateDlg::kNewCountId), "512");
    Click(dlg.Controls(), 1);
    EXPECT_EQ(g_TruncateChannelCount, 512);
  }
  {
    CTruncateDlg dlg(nullptr);
    EXPECT_EQ(g_TruncateChannelCount, 0);  // every opening starts from none
    dlg.Controls().SetText(CTruncateDlg::kNewCountId, "4");
    Click(dlg.Controls(), 1);
    EXPECT_EQ(g_TruncateChannelCount, 0);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].caption, " Truncation Error");
  }
  g_SpectrumLoaded = 0;
  {
    CTruncateDlg dlg(nullptr);
    EXPECT_EQ(dlg.Controls().Text(CTruncateDlg::kNewCountId), "0");
    EXPECT_FALSE(dlg.Controls().Find(CTruncateDlg::kNewCountId)->isEnabled());
  }
  g_PrimaryChannelCount = 0;
}

}  // namespace
