// The main window's Calibration, Data/Tools, Preferences, Reachback and Help menus (count-rate
// chart, Batch Processor, Truncate, the colour and advanced preferences), the makers of the
// dialogs and windows those commands open, the sigma strip's spin and the focus handlers of the
// offset and gain edits.  What each does is logic (shell/Preferences.h, ColourPreferences.h,
// Reachback.h, ChartLayoutWindows.h, BatchProcessorCommand.h, TruncateCommand.h,
// SigmaSpinAndEdits.h); this file builds the menus, routes the events and backs the logic's
// dialogs with the Qt ones.
#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

#include "charts/ChartsUpcalls.h"
#include "charts/ui/CTimePlotWindow.h"
#include "charts/ui/CTimePlotEnergyDlg.h"
#include "detectors/ui/CShowDetWindow.h"
#include "detectors/ui/ChartDetectorWindows.h"
#include "app/StartupConfig.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/ColourPreferences.h"
#include "shell/Preferences.h"
#include "shell/Reachback.h"
#include "shell/BatchProcessorCommand.h"
#include "shell/ChartLayoutWindows.h"
#include "shell/SigmaSpinAndEdits.h"
#include "shell/TruncateCommand.h"
#include "shell/ShellUpcalls.h"
#include "app/ui/CAdvancedOptionsDlg.h"
#include "app/ui/CReachbackDlgs.h"
#include "app/ui/CSelectColorsDlg.h"
#include "app/ui/CTruncateDlg.h"
#include "app/ui/CVantorelDlg.h"
#include "platform/qt/QtConvert.h"

namespace {

// The window the logic's dialogs belong to while it exists, and its edits' focus filter.
CVantorelDlg* s_window = nullptr;
QObject* s_focusFilter = nullptr;

bool RunAdvancedOptions(AdvancedOptions& working) {
  CAdvancedOptionsDlg dialog(s_window, working);
  return dialog.exec() == QDialog::Accepted;
}

void RunContact(const std::string (&lines)[kContactLineCount]) {
  CContactDlg dialog(s_window, lines);
  dialog.exec();
}

bool RunReachbackSetup(ReachbackSettings& texts) {
  CSetupDlg dialog(s_window, texts);
  return dialog.exec() == QDialog::Accepted;
}

bool OpenColourWindow() {
  new CSelectColorsDlg(s_window);
  return true;
}

// EN_SETFOCUS and EN_KILLFOCUS of the offset and gain edits.
class CalibrationEditFocus : public QObject {
 public:
  explicit CalibrationEditFocus(CVantorelDlg* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool offset = watched == window_->Control(kOffsetEditId);
    const bool gain = watched == window_->Control(kGainEditId);
    if (!offset && !gain) return false;
    if (event->type() == QEvent::FocusIn) {
      offset ? ::OnOffsetEditSetFocus() : ::OnGainEditSetFocus();
    } else if (event->type() == QEvent::FocusOut && !inKillFocus_) {
      // A box that the Enter handling shows takes the focus too; that is no second leave.
      inKillFocus_ = true;
      offset ? ::OnOffsetEditKillFocus() : ::OnGainEditKillFocus();
      inKillFocus_ = false;
    }
    return false;
  }

 private:
  CVantorelDlg* window_;
  bool inKillFocus_ = false;
};

}  // namespace

// ---- Building -------------------------------------------------------------------------------------

void CVantorelDlg::AddToolsAndReachbackMenus(QMenu* help) {
  QAction* helpMenu = help->menuAction();
  auto insertMenu = [this, helpMenu](const char* title) {
    auto* menu = new QMenu(tr(title), menuBar_);
    menuBar_->insertMenu(helpMenu, menu);
    return menu;
  };
  QMenu* calibration = insertMenu("&Calibration");
  AddCommand(calibration, kStoreCalibrationCommand, "Store Current Calibration",
             &CVantorelDlg::OnStoreCurrentCalibration);
  AddCommand(calibration, kSecondOnlyCommand, "Apply Gain Adjustments to Second Spectrum Only",
             &CVantorelDlg::OnSecondOnlyMenuItem);
  QMenu* tools = insertMenu("Data/&Tools");
  AddCommand(tools, kCountRateChartCommand, "Count Rate Chart", &::OnCountRateChart);
  AddCommand(tools, kBatchProcessorCommand, "Batch Processor", &::OnBatchProcessor);
  AddCommand(tools, kTruncateSpectrumCommand, "Truncate Spectrum Data", &::OnTruncateSpectrum);
  QMenu* preferences = insertMenu("&Preferences");
  AddCommand(preferences, kAdvancedPreferencesCommand, "Advanced User Preferences",
             &::OnAdvancedPreferences);
  AddCommand(preferences, kColourPreferencesCommand, "Color Preferences", &CVantorelDlg::OnColorPreferences);
  QMenu* reachback = insertMenu("&Reachback");
  AddCommand(reachback, kWebsite1Command, "Website #1", &CVantorelDlg::OnWebsite1);
  AddCommand(reachback, kWebsite2Command, "Website #2", &CVantorelDlg::OnWebsite2);
  reachback->addSeparator();
  AddCommand(reachback, kContactInformationCommand, "Contact Information", &::OnContactInformation);
  AddCommand(reachback, kReachbackSetupCommand, "Reachback Menu Setup", &::OnReachbackSetup);

  // The documents come before "About".
  QAction* about = help->actions().isEmpty() ? nullptr : help->actions().front();
  const std::pair<int, std::pair<const char*, void (CVantorelDlg::*)()>> documents[] = {
      {kHelpDocumentMenuCommand, {"Help Document\tCtrl+H", &CVantorelDlg::OnHelpDocument}},
      {kFissionProductDataCommand, {"Beta Sources and Fission Product Data", &CVantorelDlg::OnFissionProductData}},
      {kElementNamesCommand, {"Element Names and Symbols", &CVantorelDlg::OnElementNames}},
  };
  for (const auto& [id, item] : documents) {
    QAction* action = AddCommand(help, id, item.first, item.second);
    if (about != nullptr) {
      help->removeAction(action);
      help->insertAction(about, action);
    }
  }
  if (about != nullptr) help->insertSeparator(about);
}

void CVantorelDlg::SetupDialogMakers() {
  s_window = this;
  ShellUpcalls& shell = ShellUpcallTable();
  shell.runAdvancedOptions = &RunAdvancedOptions;
  shell.openColourWindow = &OpenColourWindow;
  shell.runContactDialog = &RunContact;
  shell.runReachbackSetup = &RunReachbackSetup;
  shell.runTruncateDialog = [this] {
    CTruncateDlg dialog(this);
    dialog.exec();
  };
  // Each window registers itself as the open one.
  shell.makeChartWindow = [this] { new CTimePlotWindow(this); };
  shell.makeLayoutWindow = [this] { CShowDetWindow::Make(this); };
  ChartsUpcallTable().createEnergyDialog = &CTimePlotEnergyDlg::Create;
  FillChartDetectorWindowSlots();
  shell.chartPlacement = [this] {
    ChartPlacementInput input;
    const QPoint origin = tabControl_->mapToGlobal(QPoint(0, 0));
    input.tabControl = platform::Rect{origin.x(), origin.y(), origin.x() + tabControl_->width(),
                                      origin.y() + tabControl_->height()};
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    input.virtualScreenWidth = screen != nullptr ? screen->virtualGeometry().right() + 1 : 1280;
    return input;
  };
}

void CVantorelDlg::SetupSigmaSpinAndEditFocus() {
  if (auto* spin = qobject_cast<QScrollBar*>(Control(kSigmaSpinId))) {
    connect(spin, &QScrollBar::actionTriggered, this, [spin](int action) {
      // The up arrow raises the scale: a Windows up-down reports it as a positive change.
      if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub) {
        ::OnSigmaScaleSpin(1);
      } else if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd) {
        ::OnSigmaScaleSpin(-1);
      }
      QSignalBlocker block(spin);
      spin->setSliderPosition((spin->minimum() + spin->maximum()) / 2);
    });
  }
  auto* focus = new CalibrationEditFocus(this);
  s_focusFilter = focus;
  for (int id : {kOffsetEditId, kGainEditId}) {
    if (QWidget* edit = Control(id)) edit->installEventFilter(focus);
  }
}

void CVantorelDlg::TeardownEditFocus() {
  // The edits lose the focus while the window is taken down: nobody is to hear of it.
  delete s_focusFilter;
  s_focusFilter = nullptr;
}

void CVantorelDlg::TeardownDialogMakers() {
  EmptyChartDetectorWindowSlots();
  ChartsUpcallTable().createEnergyDialog = nullptr;
  ShellUpcalls& shell = ShellUpcallTable();
  shell.chartPlacement = nullptr;
  shell.makeChartWindow = nullptr;
  shell.makeLayoutWindow = nullptr;
  shell.runTruncateDialog = nullptr;
  shell.runContactDialog = nullptr;
  shell.runReachbackSetup = nullptr;
  shell.openColourWindow = nullptr;
  shell.runAdvancedOptions = nullptr;
  if (s_window == this) s_window = nullptr;
}

void CVantorelDlg::SetCommandText(int commandId, const std::string& text) {
  commands_[commandId].text = text;
  // '&' is shown as it is, not as a mnemonic marker.
  if (QAction* action = CommandAction(commandId)) action->setText(platform::qt::ToQString(text).replace('&', "&&"));
}

// ---- Commands -------------------------------------------------------------------------------------

void CVantorelDlg::OnColorPreferences() { OnColourPreferences(); }
void CVantorelDlg::OnWebsite1() { OpenReachbackWebsite(0); }
void CVantorelDlg::OnWebsite2() { OpenReachbackWebsite(1); }
void CVantorelDlg::OnHelpDocument() { OpenProgramDocument(kHelpDocumentName); }
void CVantorelDlg::OnFissionProductData() { OpenProgramDocument(kFissionProductDocumentName); }
void CVantorelDlg::OnElementNames() { OpenProgramDocument(kElementNamesDocumentName); }
void CVantorelDlg::OnStoreCurrentCalibration() { ::StoreCurrentCalibration(); }
void CVantorelDlg::OnSecondOnlyMenuItem() {
  ::OnSecondOnlyCommand();
  // A click ticks a checkable item by itself: the tick follows the target alone.
  CheckCommand(kSecondOnlyCommand, commands_[kSecondOnlyCommand].checked);
}
