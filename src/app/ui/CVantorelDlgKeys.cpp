// The main window's keys and display switches: its hot keys, the toolbar with its tool tips, the
// key box, the recent-file items of the File menu, the Display toggles and Clear Display.  What
// each does is logic (shell/KeysAndToggles.h); this file routes the window's events there.
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/AppUpcalls.h"
#include "app/HotKeys.h"
#include "app/MenusAndKeys.h"
#include "app/Settings.h"
#include "load/HistogramToggle.h"
#include "shell/UndoCommands.h"
#include "app/RecentFiles.h"
#include "shell/KeysAndToggles.h"
#include "shell/ShellUpcalls.h"
#include "app/ui/CKeyboard.h"
#include "app/ui/CVantorelDlg.h"
#include "platform/qt/HotKeys.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "plot/PlotKeys.h"

using platform::qt::ToQString;

namespace {

// Tool-tip texts by control id; a control without an entry shows no tip.
struct ToolTipText {
  int id;
  const char* text;
};
constexpr ToolTipText kToolTips[] = {
    {1032, "Open File / Load Spectra (Ctrl+O)"},
    {1033, "Save Spectrum as ... (Ctrl+S)"},
    {1034, "Print Graphics Screen"},
    {1047, "Copy Graphics to Clipboard (Ctrl+C)"},
    {1045, "Undo  (Ctrl+Z)"},
    {1046, "Redo  (Ctrl+Y)"},
    {1023, "Left mouse button drag to zoom in/out and use right button to move data"},
    {1027, "Click to Zoom In/Out"},
    {1044, "Partial Zoom Out"},
    {1028, "Full Zoom Out"},
    {1041, "Log Vertical Scale"},
    {1042, "Linear Vertical Scale"},
    {1036, "Vertical Scale: Double click to auto scale."},
    {1084, "Show/Hide Calibration Lines"},
};

// Buttons whose pushed look shows a mode; the other toolbar buttons spring back after a click.
bool ShowsMode(int id) {
  return id == kDragZoomButton || id == kClickZoomButton || id == kLogScaleButton || id == kLinearScaleButton;
}

// A menu text shows '&' as a mnemonic marker unless it is doubled.
QString MenuText(const std::string& text) { return ToQString(text).replace('&', QStringLiteral("&&")); }

}  // namespace

// The window's side of the keys: its hot keys, its recent-file items and the tool-tip rule.
class KeysAndTogglesQt : public QObject, public HotKeyWindow, public RecentFilesMenu {
 public:
  explicit KeysAndTogglesQt(CVantorelDlg& dlg) : QObject(&dlg), dlg_(dlg), hotKeys_(&dlg) {
    hotKeys_.SetCallback([this](int id) { dlg_.OnHotKeyCommand(id); });
  }

  // HotKeyWindow.
  bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override {
    return hotKeys_.Register(id, modifiers, key);
  }
  void UnregisterHotKey(int id) override { hotKeys_.Unregister(id); }
  bool IsRegistered(int id) const { return hotKeys_.IsRegistered(id); }

  // RecentFilesMenu: the File menu's actions after its last separator.
  void SetFileMenu(QMenu* file, QAction* separator) {
    file_ = file;
    separator_ = separator;
  }
  int ItemCount() const override { return static_cast<int>(Items().size()); }
  void RemoveItem(int index) override {
    const QList<QAction*> items = Items();
    if (index < 0 || index >= items.size()) return;
    QAction* action = items[index];
    const int id = action->data().toInt();
    dlg_.actions_.erase(id);
    file_->removeAction(action);
    delete action;
  }
  void AppendItem(int commandId, const std::string& text) override {
    if (file_ == nullptr) return;
    QAction* action = file_->addAction(MenuText(text));
    action->setData(commandId);
    const int k = RecentFileIndexOfCommand(commandId);
    QObject::connect(action, &QAction::triggered, &dlg_, [this, k] { dlg_.OnOpenRecentFile(k); });
    dlg_.actions_[commandId] = action;
    dlg_.commands_[commandId].text = text;
  }
  void SetItemText(int index, const std::string& text) override {
    const QList<QAction*> items = Items();
    if (index < 0 || index >= items.size()) return;
    items[index]->setText(MenuText(text));
    dlg_.commands_[items[index]->data().toInt()].text = text;
  }
  void Redraw() override { dlg_.menuBar_->update(); }

  // The tool tip of a toolbar button is about to show: unless the analyst is typing into an
  // offset or gain box or the nuclide name box, the keys go back to the key box.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip && g_SpectrumLoaded == 1 && g_NuclideComboFocused == 0) {
      const QWidget* focus = dlg_.focusWidget();
      if (focus == nullptr || (focus != dlg_.Control(1010) && focus != dlg_.Control(1011))) {
        dlg_.FocusPlotKeys();
      }
    }
    return QObject::eventFilter(watched, event);
  }

  CKeyboard* keyEdit = nullptr;

 private:
  QList<QAction*> Items() const {
    QList<QAction*> items;
    if (file_ == nullptr) return items;
    const QList<QAction*> all = file_->actions();
    const qsizetype start = all.indexOf(separator_);
    if (start < 0) return items;
    for (qsizetype i = start + 1; i < all.size(); ++i) items.push_back(all[i]);
    return items;
  }

  CVantorelDlg& dlg_;
  platform::qt::HotKeys hotKeys_;
  QMenu* file_ = nullptr;
  QAction* separator_ = nullptr;
};

// ---- Building -------------------------------------------------------------------------------------

void CVantorelDlg::AddKeysAndTogglesMenus(QMenu* file, QMenu* display) {
  if (keys_ == nullptr) keys_ = new KeysAndTogglesQt(*this);
  // The recent files follow the File menu's last separator; the four placeholders are renamed
  // or removed by the first rebuild.
  keys_->SetFileMenu(file, file->actions().isEmpty() ? nullptr : file->actions().back());
  for (int k = 1; k <= 4; ++k) keys_->AppendItem(kRecentFileCommands[k], "File" + std::to_string(k));

  AddCommand(display, kDisplayLegendCommand, "Display Legend (On/Off)", &::OnDisplayLegend);
  AddCommand(display, kHistogramDisplayCommand, "Histogram Display (Toggle)", &::OnHistogramDisplay);
  AddCommand(display, kMarkerLineCommand, "Display Vertical Marker Line (On/Off)\tCtrl+M",
             &CVantorelDlg::OnToggleMarkerLine);
  AddCommand(display, 32870, "Display Peak Labels (On/Off)", &CVantorelDlg::OnDisplayPeakLabels);
  display->addSeparator();
  AddCommand(display, kClearDisplayCommand, "Initialize / Clear Display\tCtrl+I", &::ClearDisplay);
}

void CVantorelDlg::SetupKeysAndToggles() {
  if (keys_ == nullptr) keys_ = new KeysAndTogglesQt(*this);
  keys_->keyEdit = new CKeyboard(client_, [](char c) { OnPlotKeyEdit(c); });
  keys_->keyEdit->setObjectName(QStringLiteral("keyEdit"));
  keys_->keyEdit->setGeometry(0, 0, 1, 1);
  keys_->keyEdit->show();
  keys_->keyEdit->lower();

  AppUpcallTable().hotKeyWindow = keys_;
  AppUpcallTable().recentFilesMenu = keys_;

  for (const ToolTipText& tip : kToolTips) {
    if (QWidget* w = Control(tip.id)) {
      w->setToolTip(ToQString(tip.text));
      w->installEventFilter(keys_);
    }
  }
  const std::pair<int, void (*)()> buttons[] = {
      {kOpenButton, &OnOpenButton},
      {kSaveButton, &OnSaveButton},
      {kUndoButton, [] { OnUndo(); FocusKeysWhenLoaded(); }},
      {kRedoButton, [] { OnRedo(); FocusKeysWhenLoaded(); }},
      {kDragZoomButton, [] { OnZoomModeButton(0); }},
      {kClickZoomButton, [] { OnZoomModeButton(1); }},
      {kPartialZoomOutButton, &OnPartialZoomOut},
      {kFullZoomOutButton, &OnFullZoomOutButton},
      {kLogScaleButton, &OnLogScaleButton},
      {kLinearScaleButton, &OnLinearScaleButton},
  };
  for (const auto& [id, action] : buttons) {
    if (auto* button = qobject_cast<QPushButton*>(Control(id))) {
      connect(button, &QPushButton::clicked, this, [button, id = id, action = action] {
        if (!ShowsMode(id)) button->setChecked(false);
        action();
      });
    }
  }
  // Printing runs through the print command of the plot-picture capability.
  if (auto* print = qobject_cast<QPushButton*>(Control(kPrintButton))) {
    connect(print, &QPushButton::clicked, this, [this, print] {
      print->setChecked(false);
      g_NuclideTextPending = 0;
      RunMenuCommand(kPrintCommand);
    });
  }
  if (auto* labels = qobject_cast<QPushButton*>(Control(kPeakLabelsButtonId))) {
    connect(labels, &QPushButton::clicked, this, [] { OnPeakLabelsCommand(true); });
  }

  CheckCommand(kDisplayLegendCommand, g_ShowLegend == 1);
  CheckCommand(kHistogramDisplayCommand, g_HistogramMode == 1);
  CheckCommand(kMarkerLineCommand, g_MarkerLineOn == 1);
}

void CVantorelDlg::TeardownKeysAndToggles() {
  if (keys_ == nullptr) return;
  if (AppUpcallTable().hotKeyWindow == keys_) AppUpcallTable().hotKeyWindow = nullptr;
  if (AppUpcallTable().recentFilesMenu == keys_) AppUpcallTable().recentFilesMenu = nullptr;
  g_HotKeysRegistered = 0;
}

QWidget* CVantorelDlg::KeyEdit() const { return keys_ != nullptr ? keys_->keyEdit : nullptr; }

// ---- Commands -------------------------------------------------------------------------------------

int CVantorelDlg::OnHotKeyCommand(int id) {
  const int command = RunHotKeyCommand(id);
  if (command != 0) RunMenuCommand(command);
  FocusPlotKeys();
  return 0;
}

void CVantorelDlg::OnNcActivate(bool active) {
  if (active) {
    RegisterHotKeys();
  } else {
    UnregisterHotKeys();
  }
}

void CVantorelDlg::RunMenuCommand(int commandId) {
  QAction* action = CommandAction(commandId);
  if (action != nullptr && action->isEnabled()) action->trigger();
}

void CVantorelDlg::OnToggleMarkerLine() { ToggleMarkerLine(); }

void CVantorelDlg::OnDisplayPeakLabels() { OnPeakLabelsCommand(false); }

void CVantorelDlg::OnOpenRecentFile(int k) { OpenRecentFile(k); }
