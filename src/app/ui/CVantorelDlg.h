// The main window.  It owns the Qt host services for the life of the program, so logic code
// that asks a question or posts a line reaches this window.  It re-creates the main dialog's
// template: every control keeps its template id, and logic below the window reaches the controls and
// the menu commands by id (MainWindowControls), the plot's window surface and scroll bar
// (PlotHost), the layout (MainWindowFrame) and the tab pages (MainTabs, and the page widgets to the
// interface through MainTabPageOwner).
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainLayout.h"
#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "shell/MainTabSwitch.h"
#include "shell/MainWindowLayout.h"
#include "app/ui/DialogBuilder.h"
#include "app/ui/MainTabPage.h"
#include "plot/PlotHost.h"
#include "plot/ui/PlotSurface.h"

class QAction;
class MessagePaneWidget;
class QMenu;
class QMenuBar;
class QTabBar;

class KeysAndTogglesQt;
class MainTimer;
namespace platform::qt {
class QtHost;
class QtTimers;
}  // namespace platform::qt

class CVantorelDlg : public QDialog,
                     public MainWindowControls,
                     public PlotHost,
                     public MainWindowFrame,
                     public MainTabs,
                     public MainTabPageOwner {
  Q_OBJECT
 public:
  // Menu commands built here.
  static constexpr int kOpenFileCommand = 32771;
  static constexpr int kExitCommand = 32772;
  static constexpr int kAboutCommand = 32786;
  static constexpr int kDisplayFileParametersCommand = 32902;

  // Sets up the program's state (data folder, defaults, settings), lays the window out with its
  // six pages and the empty spectrum, and starts the main timer, whose first tick unpacks the
  // embedded files and takes the command line.
  explicit CVantorelDlg(QWidget* parent = nullptr);
  ~CVantorelDlg() override;

  // Centres `text` in the title bar, after the fixed program prefix.
  void ShowWindowTitle(const std::string& text);
  const WindowTitle& Title() const { return title_; }
  // The Messages pane on page 1 (its lines are the pane model's).
  MessagePaneWidget* MessagesPane() const;

  // The control with a template id (null for an id the window does not have), the client area
  // the controls sit on, and the window surface the plot draws on.
  QWidget* Control(int id) const { return controls_.Find(id); }
  QWidget* ClientArea() const { return client_; }
  // The widget that shows the plot surface over the whole client area.
  QWidget* PlotWidget() const { return plotArea_; }
  const QImage& SurfaceImage() const { return surface_.Image(); }
  QTabBar* TabBar() const { return tabBar_; }

  // The state every menu command id shows, whether or not its item exists yet.
  struct CommandState {
    bool enabled = true;
    bool checked = false;
    std::string text;
  };
  CommandState CommandStateOf(int commandId) const;
  QAction* CommandAction(int commandId) const;

  // Menu and window commands.
  void OnDisplayFileParameters();
  void OnAboutCommand();
  void OnExitCommand();

  // Record buttons 1003 and 1006, the record boxes and the Enter key (CVantorelDlgRecords.cpp).
  void OnOK();
  void SetupRecordControls();

  // The plot picture: clipboard, picture files and printing (CVantorelDlgPicture.cpp).
  void OnCopyToFile();
  void OnFilePrint();
  void AddPictureCommands(QMenu* file);
  void AddSaveCommands(QMenu* file);
  void SetupPicture();
  void TeardownPicture();

  // Hot keys, toolbar, key box, recent files, display toggles and Clear Display
  // (CVantorelDlgKeys.cpp).
  virtual int OnHotKeyCommand(int id);
  // The window became active (hot keys registered) or inactive (released).
  void OnNcActivate(bool active);
  // Runs a menu command by id when the window has it and it is enabled.
  void RunMenuCommand(int commandId);
  void OnToggleMarkerLine();
  void OnDisplayPeakLabels();
  void OnOpenRecentFile(int k);
  // The key box that takes the plot's keys (null before the window is built).
  QWidget* KeyEdit() const;

  // Preferences, colours, reach-back links, documents and the remaining commands
  // (CVantorelDlgCommands.cpp).
  void OnColorPreferences();
  void OnWebsite1();
  void OnWebsite2();
  void OnHelpDocument();
  void OnFissionProductData();
  void OnElementNames();
  void OnStoreCurrentCalibration();
  void OnSecondOnlyMenuItem();

  // MainWindowControls.
  void ShowControl(int controlId, bool shown) override;
  void EnableControl(int controlId, bool enabled) override;
  void SetControlText(int controlId, const std::string& text) override;
  std::string ControlText(int controlId) override;
  void CheckControl(int controlId, int state) override;
  void SetControlBitmap(int controlId, int resource) override;
  void EnableCommand(int commandId, bool enabled) override;
  void CheckCommand(int commandId, bool checked) override;
  void SetCommandText(int commandId, const std::string& text) override;
  void SetComboItems(int controlId, const std::vector<std::string>& items) override;
  void SelectComboItem(int controlId, int index) override;
  int ComboSelection(int controlId) override;

  // The calibration controls: combos 1004 and 1012, button 1084, check box 1015, the sliders
  // (CVantorelDlgCalibration.cpp).
  void SetupCalibrationControls();
  void TeardownCalibrationControls();

  // PlotHost.
  platform::Canvas& Surface() override { return surface_.Canvas(); }
  void Present(bool sync) override;
  std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) override;
  void SetXScrollBar(int page, int position) override;
  void ShowTabPage(int index) override;
  void FocusPlotKeys() override;

  // MainWindowFrame.
  void ApplyLayout(const MainLayout& layout) override;

  // MainTabs.
  void SelectTab(int index) override;
  void ShowPage(int index) override;
  void FocusPage(int index) override;
  void UpdateWindow() override;
  // MainTabPageOwner.
  const MainTabPages& Pages() const override { return pages_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Esc erases the highlighted ROI and the window stays.  The press alone decides: a release
  // that a question box takes must not leave the window thinking Esc is still down, or its close
  // box would run the close sequence and leave the window open.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildMenus();
  QAction* AddCommand(QMenu* menu, int id, const char* text, void (CVantorelDlg::*handler)());
  QAction* AddCommand(QMenu* menu, int id, const char* text, std::function<void()> handler);
  void BuildControls();
  void SetupMainWindow();
  MainTemplate MeasureTemplate() const;
  void InitialiseBars();
  void AddMessageLine(const std::string& line, int kind);
  void PlaceWindowFirstTime();
  // The main timer's ticks, held while the shown window has not painted yet or does not stand
  // where its placement puts it by its frame.
  void OnMainTimer(int id);
  bool ReadyForTicks() const;
  void ReleaseHeldTicks();
  void OnTabSelChange(int index);
  // Routes the plot's mouse events and scroll bars to the plot (CVantorelDlgPlotInput.cpp).
  void ConnectPlotInput();
  friend class KeysAndTogglesQt;
  void AddKeysAndTogglesMenus(QMenu* file, QMenu* display);
  void SetupKeysAndToggles();
  void TeardownKeysAndToggles();
  KeysAndTogglesQt* keys_ = nullptr;
  void AddToolsAndReachbackMenus(QMenu* help);
  void AddRoiCommands(QMenu* help);
  void AddSecondSpectrumCommands(QMenu* help);
  void SetupSecondSpectrumControls();
  void TeardownSecondSpectrumControls();
  // The makers of the dialogs and windows the shell's and the chart's commands open (the shell's
  // and the charts' tables), and the sigma strip's spin with the offset and gain edits' focus.
  void SetupDialogMakers();
  void TeardownDialogMakers();
  void SetupSigmaSpinAndEditFocus();
  void TeardownEditFocus();

  std::unique_ptr<platform::qt::QtHost> host_;
  std::unique_ptr<platform::qt::QtTimers> timers_;
  std::unique_ptr<MainTimer> mainTimer_;
  std::unique_ptr<class FileInfoWindowsQt> fileInfo_;
  bool placed_ = false;
  bool painted_ = false;
  std::vector<int> heldTicks_;
  // The client size the plot was last laid out and drawn for.
  QSize laidOutClientSize_;
  WindowTitle title_;
  QMenuBar* menuBar_ = nullptr;
  QWidget* client_ = nullptr;
  QWidget* plotArea_ = nullptr;
  QWidget* tabControl_ = nullptr;
  QTabBar* tabBar_ = nullptr;
  PlotSurface surface_;
  DialogControls controls_;
  std::map<int, CommandState> commands_;
  std::map<int, QAction*> actions_;
  MainWindowControls* previousControls_ = nullptr;
  // The six tab pages (children of the client area), made in BuildControls.
  MainTabPages pages_;
  PlotHost* previousPlotHost_ = nullptr;
};
