#include "app/ui/CVantorelDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <utility>

#include "app/MainState.h"
#include "app/MenusAndKeys.h"
#include "app/AppUpcalls.h"
#include "app/ProcessExit.h"
#include "app/PromptDialogs.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/WindowPositions.h"
#include "shell/MainTimer.h"
#include "shell/MainWindowClose.h"
#include "plot/RoiCommands.h"
#include "shell/ShellUpcalls.h"
#include "app/ui/CAboutDlg.h"
#include "app/ui/CAddSpectraDlg.h"
#include "app/ui/CCalibLockWarnDlg.h"
#include "nuclides/ui/CMainTab1Dlg.h"
#include "nuclides/ui/CMainTab2Dlg.h"
#include "nuclides/ui/CMainTab3Dlg.h"
#include "calibration/ui/CMainTab4Dlg.h"
#include "nuclides/ui/CMainTab5Dlg.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/ui/CMainTab6Dlg.h"
#include "app/ui/CSpecialMessageDlg.h"
#include "app/ui/CTwoDetWarnDlg.h"
#include "app/ui/CWarning1Dlg.h"
#include "app/ui/ProgramImages.h"
#include "platform/qt/Desktop.h"
#include "calibration/CalibrationStore.h"
#include "load/DropFiles.h"
#include "load/EnterKey.h"
#include "load/FileParameters.h"
#include "load/LoadUpcalls.h"
#include "load/ui/CFileDataDlg.h"
#include "load/ui/CNeutronDlg.h"
#include "load/LoadSpectrumFile.h"
#include "shell/OpenFileCommand.h"
#include "platform/Numbers.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScreenPlacement.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/QtTimers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotStore.h"
#include "plot/PlotUpcalls.h"
#include "writers/Batch.h"
#include "writers/WritersUpcalls.h"

using platform::qt::FromQRect;
using platform::qt::ToQRect;
using platform::qt::ToQString;

namespace {

// The main dialog's template: 606 x 426 dialog units in the 8-point template font.  The tab
// control below the plot is tall enough for the tallest page (the identification page, 95 units)
// and for a few lines of the Messages pane under the first page's group: its page rectangle loses
// the strip on top (12.3 % of the control) and two pixels, so 132 units leave the pages 114.
constexpr int kTemplateWidth = 606;
constexpr int kTemplateHeight = 426;

constexpr int kTabControlId = 1019;
constexpr int kKeyEditId = 1025;
constexpr int kStripSpinId = 1345;
// The longest a shown window holds the main timer's ticks for its first paint.
constexpr int kFirstPaintWaitMs = 2000;

// Bitmaps of the toolbar buttons: button id and resource number.
constexpr int kToolbarBitmaps[][2] = {{1032, 145}, {1033, 146}, {1034, 147}, {1023, 148},
                                      {1027, 149}, {1028, 150}, {1041, 151}, {1042, 152},
                                      {1044, 154}, {1045, 180}, {1046, 181}, {1047, 183}};

using K = ControlKind;
const ControlSpec kMainTemplate[] = {
    // The primary file: name, record, date and time, times and neutrons.
    {1001, K::Edit, " File Drag & Drop Permitted", 4, 4, 127, 12},
    {1009, K::Label, "Primary Spectrum #", 4, 21, 62, 8},
    {1006, K::Button, "<", 66, 19, 12, 12},
    {1007, K::Edit, "0  of  0", 79, 19, 38, 12},
    {1003, K::Button, ">", 118, 19, 13, 12},
    {1090, K::Label, "Date:", 4, 36, 20, 8},
    {1092, K::Edit, "", 24, 34, 44, 12},
    {1091, K::Label, "Time:", 72, 36, 20, 8},
    {1014, K::Edit, "", 92, 34, 52, 12},  // wide enough for "12:50:00.0 Z" and "12:48:12.163 Z"
    {1048, K::Label, "Live", 4, 51, 20, 8},
    {1049, K::Label, "Clock", 4, 51, 20, 8},
    {1030, K::ReadOnlyEdit, "", 24, 49, 44, 12},
    {0, K::Label, "Dead:", 72, 51, 20, 8},
    {1031, K::ReadOnlyEdit, "", 92, 49, 39, 12},
    {0, K::Label, "Neutrons:", 4, 66, 34, 8},
    {1043, K::ReadOnlyEdit, "", 40, 64, 44, 12},
    // Calibration.
    {1085, K::Group, "Calibration Check", 4, 80, 127, 120},
    {1015, K::Check, "Use current calibration \rwhen loading new data", 9, 90, 118, 18},
    {1038, K::Label, "Stored Calibration Parameters", 9, 111, 118, 8},
    {1004, K::Combo, "", 9, 120, 118, 12},
    {1039, K::Label, "Zero Offset", 9, 137, 48, 8},
    {1010, K::Edit, "", 60, 135, 67, 12},
    {1040, K::Label, "keV/Channel", 9, 152, 48, 8},
    {1011, K::Edit, "", 60, 150, 67, 12},
    {1282, K::Label, "Calibration Lines", 9, 168, 70, 8},
    {1084, K::Button, "&Show", 82, 166, 45, 12},
    {1012, K::Combo, "", 9, 182, 118, 12},
    // Cursor read-out.
    {0, K::Label, "Channel:", 4, 208, 34, 8},
    {1295, K::ReadOnlyEdit, "", 40, 206, 50, 12},
    {0, K::Label, "Counts:", 4, 222, 34, 8},
    {1294, K::ReadOnlyEdit, "", 40, 220, 50, 12},
    {0, K::Label, "Energy:", 4, 236, 34, 8},
    {1297, K::ReadOnlyEdit, "", 40, 234, 50, 12},
    // The second spectrum.
    {1255, K::CentredLabel, "This is a Vantorel Library File", 4, 286, 127, 10},
    {1205, K::Group, "Load  Second/Back  Spectrum", 4, 300, 127, 86},
    {1050, K::Button, "Any File", 10, 312, 55, 14},
    {1208, K::Button, "VantorelLib", 70, 312, 55, 14},
    {1051, K::Button, "Clear Second Spectrum", 10, 330, 115, 14},
    {1013, K::Edit, "", 10, 348, 115, 12},
    {1209, K::Label, "Second Spectrum #", 10, 366, 60, 8},
    {1210, K::Button, "<", 70, 364, 12, 12},
    {1211, K::Edit, "", 83, 364, 30, 12},
    {1212, K::Button, ">", 114, 364, 12, 12},
    // Toolbar.
    {1032, K::PushLike, "", 162, 2, 16, 14},
    {1033, K::PushLike, "", 179, 2, 16, 14},
    {1034, K::PushLike, "", 196, 2, 16, 14},
    {1023, K::PushLike, "", 220, 2, 16, 14},
    {1027, K::PushLike, "", 237, 2, 16, 14},
    {1028, K::PushLike, "", 254, 2, 16, 14},
    {1044, K::PushLike, "", 271, 2, 16, 14},
    {1041, K::PushLike, "", 295, 2, 16, 14},
    {1042, K::PushLike, "", 312, 2, 16, 14},
    {1045, K::PushLike, "", 336, 2, 16, 14},
    {1046, K::PushLike, "", 353, 2, 16, 14},
    {1047, K::PushLike, "", 370, 2, 16, 14},
    // The plot's bars, the calibration sliders and the peak-label button.
    {1035, K::HScrollBar, "", 162, 20, 420, 8},
    {1036, K::VScrollBar, "", 580, 29, 8, 200},
    {1037, K::VScrollBar, "", 592, 29, 8, 200},
    {kStripSpinId, K::VScrollBar, "", 580, 236, 8, 14},
    {1053, K::Group, "Zero Offset", 150, 250, 120, 30},
    {1054, K::Group, "Gain Adjust", 280, 250, 300, 30},
    {1016, K::Slider, "", 151, 258, 116, 14},
    {1017, K::Slider, "", 281, 258, 296, 14},
    {1267, K::Button, "Peak Labels On/Off", 170, 200, 70, 14},
    {kKeyEditId, K::Edit, "", 0, 0, 8, 8},
};
// The tab control: made apart, since it is a tab strip over a panel.
constexpr ControlSpec kTabControlSpec = {kTabControlId, K::Group, "", 150, 290, 440, 132};

// Item i of the bar is page index i.
const char* const kTabLabels[] = {"    Vantorel    ", "   Nuclide Library   ", "   Nuclide Search   ",
                                  "  Advanced Calibration  ", "   Identification   ", "   Peak Finder   "};

// The widget that shows the window surface: it lies under every other control of the client area.
class PlotArea : public QWidget {
 public:
  PlotArea(QWidget* parent, const PlotSurface& surface) : QWidget(parent), surface_(surface) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect(), surface_.Image(), event->rect());
  }

 private:
  const PlotSurface& surface_;
};

platform::Size VirtualScreenSize(const QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  const QRect r = screen ? screen->virtualGeometry() : QRect(0, 0, 1280, 1024);
  return platform::Size{r.width(), r.height()};
}

platform::Rect ScreenRect(const QWidget* w) {
  if (w == nullptr) return {};
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  return platform::Rect{origin.x(), origin.y(), origin.x() + w->width(), origin.y() + w->height()};
}

// Sets a bar as a Win32 scroll bar with that range, page and position would stand.
void SetWin32Bar(QWidget* w, int rangeMin, int rangeMax, int page, int position) {
  auto* bar = qobject_cast<QScrollBar*>(w);
  if (bar == nullptr) return;
  const ScrollBarSetting s = ScrollBarFromWin32(rangeMin, rangeMax, page, position);
  QSignalBlocker block(bar);
  bar->setRange(s.minimum, s.maximum);
  bar->setPageStep(s.pageStep);
  bar->setValue(s.value);
}

void SetSlider(QWidget* w, int maximum, int position) {
  auto* slider = qobject_cast<QSlider*>(w);
  if (slider == nullptr) return;
  QSignalBlocker block(slider);
  slider->setRange(0, maximum);
  slider->setValue(position);
}

}  // namespace

CVantorelDlg::CVantorelDlg(QWidget* parent) : QDialog(parent), controls_(nullptr, TemplateFont()) {
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowIcon(ProgramIcon());

  host_ = std::make_unique<platform::qt::QtHost>(this);
  host_->SetMessageSink([this](const std::string& line, int kind) { AddMessageLine(line, kind); });
  platform::SetHost(host_.get());
  AppUpcalls& app = AppUpcallTable();
  app.updateWindowTitle = [this](const std::string& text) { ShowWindowTitle(text); };
  setAcceptDrops(true);
  fileInfo_ = std::make_unique<FileInfoWindowsQt>(this);
  LoadUpcallTable().fileInfoWindows = fileInfo_.get();
  previousControls_ = std::exchange(AppUpcallTable().mainWindowControls, this);
  previousPlotHost_ = std::exchange(PlotInput().plotHost, this);
  ShellUpcallTable().mainWindowFrame = this;
  app.scrollBarRects = [this] { return std::make_pair(ScreenRect(Control(1035)), ScreenRect(Control(1036))); };
  app.runPromptDialog = [this](PromptDialog which) {
    std::unique_ptr<QDialog> dialog;
    switch (which) {
      case PromptDialog::SpecialMessage: dialog = std::make_unique<CSpecialMessageDlg>(this); break;
      case PromptDialog::DataSet: dialog = std::make_unique<CTwoDetWarnDlg>(this); break;
      case PromptDialog::NoCalibration: dialog = std::make_unique<CWarning1Dlg>(this); break;
      case PromptDialog::CalibrationLock: dialog = std::make_unique<CCalibLockWarnDlg>(this); break;
      case PromptDialog::AddSpectra: dialog = std::make_unique<CAddSpectraDlg>(this); break;
    }
    return dialog && dialog->exec() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
  };

  BuildMenus();
  BuildControls();

  AddMessageLine("CLEAR", 0);
  LoadStartupConfiguration();
  g_SumPeakLinePen = platform::Pen{platform::PenStyle::Dot, 1, g_SumPeakLineColor};
  SetupMainWindow();
  // The undo store's tables start empty; the undo history clears them when it is built.
  for (int i = 0; i < 2; ++i) {
    g_EnergySearch.tolerance[i] = g_SearchWidthNai;
    g_EnergySearch.toleranceText[i] = platform::FormatPrintf("%1.1f", g_SearchWidthNai);
  }

  timers_ = std::make_unique<platform::qt::QtTimers>();
  AppUpcallTable().mainWindowTimers = timers_.get();
  mainTimer_ = std::make_unique<MainTimer>(*timers_);
  timers_->SetHandler([this](int id) { OnMainTimer(id); });
  mainTimer_->Start();

  const platform::Size enlarged =
      EnlargedWindowSize(platform::Size{width(), height()}, VirtualScreenSize(this));
  resize(enlarged.cx, enlarged.cy);
  SetupKeysAndToggles();
  SetupPicture();
  SetupCalibrationControls();
  SetupRecordControls();
  SetupDialogMakers();
  SetupSigmaSpinAndEditFocus();
  SetupSecondSpectrumControls();
}

CVantorelDlg::~CVantorelDlg() {
  TeardownSecondSpectrumControls();
  TeardownEditFocus();
  TeardownDialogMakers();
  TeardownCalibrationControls();
  TeardownPicture();
  TeardownKeysAndToggles();
  LoadUpcallTable().fileInfoWindows = nullptr;
  fileInfo_.reset();
  mainTimer_.reset();
  if (AppUpcallTable().mainWindowTimers == timers_.get()) AppUpcallTable().mainWindowTimers = nullptr;
  AppUpcalls& app = AppUpcallTable();
  app.updateWindowTitle = nullptr;
  app.enableRoiResultsUpdate = nullptr;
  // The peaks library's windows are all opened from here.
  PeaksUpcallTable().ForEachSlot([](const char*, auto& slot, UpcallOwner owner) {
    if (owner == UpcallOwner::kWindow) slot = nullptr;
  });
  app.runPromptDialog = nullptr;
  WritersUpcallTable().askPcfTitle = nullptr;
  app.scrollBarRects = nullptr;
  if (ShellUpcallTable().mainWindowFrame == this) ShellUpcallTable().mainWindowFrame = nullptr;
  PlotInput().plotHost = previousPlotHost_;
  AppUpcallTable().mainWindowControls = previousControls_;
  if (ShellUpcallTable().mainTabs == this) ShellUpcallTable().mainTabs = nullptr;
  pages_ = MainTabPages{};
  g_MainWindowReady = 0;
  if (&platform::Host() == host_.get()) platform::SetHost(nullptr);
}

// ---- Building -------------------------------------------------------------------------------------

QAction* CVantorelDlg::AddCommand(QMenu* menu, int id, const char* text, void (CVantorelDlg::*handler)()) {
  return AddCommand(menu, id, text, std::function<void()>([this, handler] { (this->*handler)(); }));
}

QAction* CVantorelDlg::AddCommand(QMenu* menu, int id, const char* text, std::function<void()> handler) {
  QAction* action = menu->addAction(ToQString(text));
  connect(action, &QAction::triggered, this, std::move(handler));
  actions_[id] = action;
  CommandState& state = commands_[id];
  state.text = text;
  action->setEnabled(state.enabled);
  action->setCheckable(state.checked);
  action->setChecked(state.checked);
  return action;
}

void CVantorelDlg::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  QMenu* file = menuBar_->addMenu(tr("&File"));
  AddCommand(file, kOpenFileCommand, "Open File / Load Spectra\tCtrl+O", &::OnOpenFile);
  AddSaveCommands(file);
  AddPictureCommands(file);
  file->addSeparator();
  AddCommand(file, kExitCommand, "&Exit\tCtrl+Q", &CVantorelDlg::OnExitCommand);
  // The recent files follow Exit and this separator.
  file->addSeparator();
  QMenu* display = menuBar_->addMenu(tr("&Display"));
  AddCommand(display, kDisplayFileParametersCommand, "Display File Parameters\tCntl+F",
             &CVantorelDlg::OnDisplayFileParameters);
  AddKeysAndTogglesMenus(file, display);
  QMenu* help = menuBar_->addMenu(tr("&Help"));
  AddCommand(help, kAboutCommand, "About Vantorel", &CVantorelDlg::OnAboutCommand);
  AddToolsAndReachbackMenus(help);
  AddRoiCommands(help);
  AddSecondSpectrumCommands(help);
}

void CVantorelDlg::BuildControls() {
  client_ = new QWidget(this);
  client_->setFont(TemplateFont());
  client_->installEventFilter(this);
  controls_ = DialogControls(client_, TemplateFont());
  const QRect templateRect = controls_.Map(0, 0, kTemplateWidth, kTemplateHeight);
  surface_.Resize(templateRect.width(), templateRect.height());
  plotArea_ = new PlotArea(client_, surface_);
  plotArea_->setGeometry(templateRect);
  plotArea_->installEventFilter(this);

  // The tab control's body first, so that its pages and the controls lie above it.
  tabControl_ = new QWidget(client_);
  tabControl_->setObjectName(QString::number(kTabControlId));
  tabControl_->setGeometry(
      controls_.Map(kTabControlSpec.x, kTabControlSpec.y, kTabControlSpec.width, kTabControlSpec.height));
  auto* panel = new QFrame(tabControl_);
  panel->setObjectName(QStringLiteral("panel"));
  panel->setFrameShape(QFrame::StyledPanel);
  // The windows opened over the main window keep off its pages and its menus where the screen
  // has room.
  platform::qt::KeepWindowsOff(tabControl_);
  platform::qt::KeepWindowsOff(menuBar_);
  // The strip stands on the page rectangle's top edge, however tall the style draws its items.
  tabBar_ = new QTabBar(client_);
  tabBar_->setExpanding(false);
  tabBar_->setDrawBase(false);
  for (const char* label : kTabLabels) tabBar_->addTab(ToQString(label));
  platform::qt::KeepWindowsOff(tabBar_);
  // The plot and the toolbar above the pages, right of the column of controls: kept off too where
  // the screen has room.
  platform::qt::KeepWindowsOffWhereRoom(client_, [this] {
    const QRect pages = tabControl_->geometry();
    return platform::Rect{pages.left(), 0, client_->width(), pages.top()};
  });
  connect(tabBar_, &QTabBar::currentChanged, this, &CVantorelDlg::OnTabSelChange);

  controls_.Create(kMainTemplate);
  // The controls a user works the file with, which no window opened over the main window may
  // hide where the screen has room: the record stepper, the calibration column, the cursor's
  // read-outs and the second spectrum's load buttons.
  for (int id : {1006, 1007, 1003, 1085, 1295, 1294, 1297, 1205}) platform::qt::KeepWindowsOffControl(controls_.Find(id));
  for (const auto& [id, resource] : kToolbarBitmaps) {
    if (auto* button = controls_.Get<QPushButton>(id)) {
      button->setIcon(QIcon(ToolbarBitmap(resource)));
    }
  }

  // Pages live from here to the end of the window; the window hands them out as its tab control's
  // from here on (ShellUpcalls::mainTabs).
  ShellUpcallTable().mainTabs = this;
  pages_.tab1 = new CMainTab1Dlg(client_);
  pages_.tab2 = new CMainTab2Dlg(client_, PageWidgets::OnFirstUse);
  pages_.tab3 = new CMainTab3Dlg(client_, PageWidgets::OnFirstUse);
  pages_.tab4 = new CMainTab4Dlg(client_);
  pages_.tab5 = new CMainTab5Dlg(client_);
  pages_.tab6 = new CMainTab6Dlg(client_);

  const int menuHeight = menuBar_->sizeHint().height();
  resize(templateRect.width(), templateRect.height() + menuHeight);
  menuBar_->setGeometry(0, 0, templateRect.width(), menuHeight);
  client_->setGeometry(0, menuHeight, templateRect.width(), templateRect.height());
}

MainTemplate CVantorelDlg::MeasureTemplate() const {
  auto rect = [this](int id) { return Control(id) ? FromQRect(Control(id)->geometry()) : platform::Rect{}; };
  MainTemplate t;
  t.clientWidth = client_->width();
  t.clientHeight = client_->height();
  t.xScrollBar = rect(1035);
  t.yScrollBar = rect(1036);
  t.secondBar = rect(1037);
  t.tabs = FromQRect(tabControl_->geometry());
  t.zeroGroup = rect(1053);
  t.gainGroup = rect(1054);
  t.zeroSlider = rect(1016);
  t.gainSlider = rect(1017);
  t.secondGroup = rect(1205);
  t.calibrationGroup = rect(1085);
  t.labelsButton = rect(1267);
  t.stripSpin = rect(kStripSpinId);
  return t;
}

void CVantorelDlg::SetupMainWindow() {
  if (g_StoredCalibrationChoice == 0) g_StoredCalibrationChoice = 1;  // the X axis shows energies
  g_RoiCount = 0;
  const MainTemplate anchors = MeasureTemplate();
  if (!ConfirmScreenSize(VirtualScreenSize(this), anchors.clientWidth, anchors.clientHeight)) return;
  ShowWindowTitle("Official Use Only");
  SetupMainWindowLayout(anchors);
  ShowInitialSpectrum();
  laidOutClientSize_ = QSize(anchors.clientWidth, anchors.clientHeight);

  const MainWindowGeometry& g = g_MainWindowGeometry;
  // Narrower than laid out, the Identification page puts its settings below the tab control's
  // foot; shorter than the foot of the "Load Second/Back Spectrum" group, that group is cut.
  const platform::Size minimum = MinimumClientSize(g.anchors, g.setup, g.scales);
  const int foot = g.anchors.secondGroup.bottom + 4;
  setMinimumSize(std::max(minimum.cx, anchors.clientWidth), std::max(minimum.cy, foot) + menuBar_->height());

  ShowPage(0);
  {
    QSignalBlocker block(tabBar_);
    tabBar_->setCurrentIndex(0);
  }
  g_ActiveMainTab = 0;

  SetSlider(Control(1016), 200, 100);
  SetSlider(Control(1017), 400, 200);
  for (int i = 0; i < CMainTab1Dlg::kDisplayCheckCount; ++i)
    pages_.tab1->SetDisplayCheck(i, i < 5 ? 1 : 0);
  g_MainWindowReady = 1;

  InitialiseBars();
  ConnectPlotInput();
  CheckControl(1023, 1);  // drag zoom mode
  CheckControl(1041, 1);  // logarithmic scale
  SetStartControlStates();
}

void CVantorelDlg::InitialiseBars() {
  const XScrollSetting x = InitialXScroll(g_PlotXMin, g_PlotXMax);
  SetXScrollBar(x.page, x.position);
  // Range 0 .. 400 at position 190, then page 30 and the range 40 .. 380.
  SetWin32Bar(Control(1036), 40, 380, 30, 190);
  SetWin32Bar(Control(1037), 40, 380, 30, 190);
}

// ---- Window events -----------------------------------------------------------------------------

void CVantorelDlg::ShowWindowTitle(const std::string& text) {
  if (!title_.Initialised()) {
    WindowTitle::Metrics m;
    m.captionButtonWidth = style()->pixelMetric(QStyle::PM_TitleBarButtonSize, nullptr, this);
    m.smallCaptionButtonWidth = m.captionButtonWidth;
    m.smallIconWidth = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QFontMetrics metrics(font());
    title_.Init(m, [metrics](const std::string& s) { return metrics.horizontalAdvance(ToQString(s)); });
  }
  setWindowTitle(ToQString(title_.Compose(text, width())));
}

MessagePaneWidget* CVantorelDlg::MessagesPane() const {
  return pages_.tab1 ? pages_.tab1->MessagesPane() : nullptr;
}

void CVantorelDlg::AddMessageLine(const std::string& line, int kind) {
  if (pages_.tab1) pages_.tab1->AddMessageLine(line, kind);
}

void CVantorelDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int menuHeight = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, width(), menuHeight);
  client_->setGeometry(0, menuHeight, width(), std::max(0, height() - menuHeight));
  if (title_.Initialised()) ShowWindowTitle(title_.CurrentText());
}

bool CVantorelDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == plotArea_ && event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    // After this paint has reached the screen.
    if (ReadyForTicks()) QMetaObject::invokeMethod(this, &CVantorelDlg::ReleaseHeldTicks, Qt::QueuedConnection);
  }
  if (watched == client_ && event->type() == QEvent::Resize && !isMinimized()) {
    if (client_->size() == laidOutClientSize_) {
      // Showing the window delivers a resize at the size it was built for: laying out and
      // drawing again would change nothing, only the hot keys are due.
      RegisterHotKeys();
    } else {
      laidOutClientSize_ = client_->size();
      surface_.Resize(client_->width(), client_->height());
      plotArea_->setGeometry(0, 0, client_->width(), client_->height());
      OnMainWindowSize(false, client_->width(), client_->height());
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool CVantorelDlg::event(QEvent* event) {
  if (event->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == platform::qt::kPlacedProperty &&
      ReadyForTicks() && !heldTicks_.empty())
    QMetaObject::invokeMethod(this, &CVantorelDlg::ReleaseHeldTicks, Qt::QueuedConnection);
  return QDialog::event(event);
}

// Painted, and standing where its placement put it by the frame the window manager gave it: the
// windows a command-line file opens are placed off the main window's controls where they are, not
// where the main window stood before the window manager framed it.
bool CVantorelDlg::ReadyForTicks() const { return painted_ && property(platform::qt::kPlacedProperty).toBool(); }

// A window paints before its timers run, as on Windows, where a timer message waits until no paint
// is due: a start-up slower than the start-up tick's 200 ms still shows the window first, and the
// libraries and the command-line files load after.  A hidden or minimised window has nothing to
// paint, so its ticks run when due; a shown window that is never exposed (hidden before it
// painted, or on a desktop out of sight) holds them no longer than kFirstPaintWaitMs.
void CVantorelDlg::OnMainTimer(int id) {
  if (!ReadyForTicks() && isVisible() && !isMinimized()) {
    if (heldTicks_.empty()) QTimer::singleShot(kFirstPaintWaitMs, this, &CVantorelDlg::ReleaseHeldTicks);
    heldTicks_.push_back(id);
    return;
  }
  if (mainTimer_) mainTimer_->OnTimer(id);
}

void CVantorelDlg::ReleaseHeldTicks() {
  const std::vector<int> held = std::exchange(heldTicks_, {});
  for (int id : held) {
    if (mainTimer_) mainTimer_->OnTimer(id);
  }
}

void CVantorelDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) OnNcActivate(isActiveWindow());
  if (event->type() != QEvent::WindowStateChange) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if (isMinimized()) {
    ReleaseHeldTicks();
    OnMainWindowSize(true, 0, 0);
  } else if (change->oldState() & Qt::WindowMinimized) {
    laidOutClientSize_ = client_->size();
    surface_.Resize(client_->width(), client_->height());
    OnMainWindowSize(false, client_->width(), client_->height());
  }
}

void CVantorelDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!placed_) {
    placed_ = true;
    PlaceWindowFirstTime();
  }
}

// Gives this running copy its instance number and cascades its window from the previous copy's.
void CVantorelDlg::PlaceWindowFirstTime() {
  WindowMetrics m;
  const QRect frame = frameGeometry();
  m.windowWidth = frame.width();
  m.windowHeight = frame.height();
  m.clientWidth = client_->width();
  m.clientHeight = client_->height();
  const platform::Size screen = VirtualScreenSize(this);
  m.virtualScreenWidth = screen.cx;
  m.virtualScreenHeight = screen.cy;
  // The client point is taken with the window where its template puts it, the screen's top-left
  // corner, as a dialog opens that is not told to centre: Qt has centred this parentless dialog on
  // the screen by now, which would leave the placement half a screen to the right and take that
  // room from the windows a file opens beside the main window's controls.
  const QPoint origin = client_->mapTo(this, QPoint(0, 0)) + (geometry().topLeft() - frame.topLeft());
  m.clientLeft = origin.x();
  m.clientTop = origin.y();
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  m.cascadeStep = caption + border + 2;
  const platform::Point p = PlaceFirstWindow(m);
  move(p.x, p.y);
  // Near the screen's foot the title bar the window manager adds would push the window past it.
  platform::qt::KeepOnScreen(this);
}

void CVantorelDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (g_MainWindowReady == 1) UpdateDialogCentre();
  if (mainTimer_) mainTimer_->OnWindowPosChanged(frameGeometry().x(), frameGeometry().y(), isMinimized());
}

void CVantorelDlg::closeEvent(QCloseEvent* event) {
  RunCloseSequence();
  QDialog::closeEvent(event);
}

void CVantorelDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    EraseHighlightedRoi();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- Commands -------------------------------------------------------------------------------------

void CVantorelDlg::OnDisplayFileParameters() { ::OnFileParameters(); }

void CVantorelDlg::OnAboutCommand() {
  g_NuclideTextPending = 0;
  CAboutDlg about(this);
  about.exec();
  if (g_SpectrumLoaded == 1) FocusPlotKeys();
}

void CVantorelDlg::OnExitCommand() {
  RunCloseSequence();
  EndProcess(0);
}

void CVantorelDlg::OnTabSelChange(int index) { SwitchMainTab(*this, index); }

CVantorelDlg::CommandState CVantorelDlg::CommandStateOf(int id) const {
  const auto it = commands_.find(id);
  return it == commands_.end() ? CommandState{} : it->second;
}

QAction* CVantorelDlg::CommandAction(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- MainWindowControls ------------------------------------------------------------------------------

void CVantorelDlg::ShowControl(int id, bool shown) {
  if (QWidget* w = Control(id)) w->setVisible(shown);
}

void CVantorelDlg::EnableControl(int id, bool enabled) {
  if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

void CVantorelDlg::SetControlText(int id, const std::string& text) {
  controls_.SetText(id, text);
  NoteProgramText(id, text);  // what Enter compares the record, offset and gain boxes with
}

std::string CVantorelDlg::ControlText(int id) { return controls_.Text(id); }

void CVantorelDlg::CheckControl(int id, int state) { controls_.SetCheck(id, state); }

void CVantorelDlg::SetControlBitmap(int id, int resource) {
  if (auto* button = controls_.Get<QPushButton>(id)) {
    const QPixmap picture = ToolbarBitmap(resource);
    button->setIcon(QIcon(picture));
    if (!picture.isNull()) button->setIconSize(picture.size());
  }
}

void CVantorelDlg::EnableCommand(int id, bool enabled) {
  commands_[id].enabled = enabled;
  if (QAction* action = CommandAction(id)) action->setEnabled(enabled);
}

void CVantorelDlg::CheckCommand(int id, bool checked) {
  commands_[id].checked = checked;
  if (QAction* action = CommandAction(id)) {
    action->setCheckable(true);
    action->setChecked(checked);
  }
}

// ---- PlotHost ----------------------------------------------------------------------------------------

void CVantorelDlg::Present(bool sync) {
  if (sync) {
    plotArea_->repaint();
  } else {
    plotArea_->update();
  }
}

std::unique_ptr<platform::Canvas> CVantorelDlg::CreatePicture(int width, int height) {
  return PlotSurface::CreatePicture(width, height);
}

void CVantorelDlg::SetXScrollBar(int page, int position) {
  SetWin32Bar(Control(kXScrollBarId), 0, 30000, page, position);
}

void CVantorelDlg::ShowTabPage(int index) {
  if (MainTabPage* page = pages_.Page(index)) {
    page->show();
    page->raise();
  }
}

void CVantorelDlg::FocusPlotKeys() {
  QWidget* keys = KeyEdit() != nullptr ? KeyEdit() : Control(kKeyEditId);
  if (keys != nullptr && keys->isVisible()) {
    keys->setFocus();
  } else {
    plotArea_->setFocus();
  }
}

// ---- MainWindowFrame ---------------------------------------------------------------------------------

void CVantorelDlg::ApplyLayout(const MainLayout& l) {
  auto place = [this](int id, const platform::Rect& r) {
    if (QWidget* w = Control(id)) w->setGeometry(ToQRect(r));
  };
  place(1035, l.xScrollBar);
  place(1036, l.yScrollBar);
  place(1037, l.secondBar);
  place(1053, l.zeroGroup);
  place(1054, l.gainGroup);
  place(1016, l.zeroSlider);
  place(1017, l.gainSlider);
  place(1267, l.labelsButton);
  place(kStripSpinId, l.stripSpin);
  ShowControl(kStripSpinId, l.strip);

  tabControl_->setGeometry(ToQRect(l.tabs));
  const int stripHeight = std::max(1, l.page.top - l.tabs.top);
  const int barHeight = std::max(stripHeight, tabBar_->sizeHint().height());
  tabBar_->setGeometry(l.tabs.left, l.page.top - barHeight + 1, l.tabs.Width(), barHeight);
  tabBar_->raise();
  tabControl_->findChild<QFrame*>(QStringLiteral("panel"))
      ->setGeometry(0, stripHeight, l.tabs.Width(), l.tabs.Height() - stripHeight);
  for (int i = 0; i < kMainTabCount; ++i) {
    if (MainTabPage* page = pages_.Page(i)) page->setGeometry(ToQRect(l.page));
  }
}

// ---- MainTabs ----------------------------------------------------------------------------------------

void CVantorelDlg::SelectTab(int index) {
  QSignalBlocker block(tabBar_);
  if (index >= 0 && index < tabBar_->count()) tabBar_->setCurrentIndex(index);
}

void CVantorelDlg::ShowPage(int index) {
  for (int i = 0; i < kMainTabCount; ++i) {
    if (i != index) {
      if (MainTabPage* page = pages_.Page(i)) page->hide();
    }
  }
  ShowTabPage(index);
}

void CVantorelDlg::FocusPage(int index) {
  if (MainTabPage* page = pages_.Page(index)) {
    if (QWidget* first = page->nextInFocusChain(); first != nullptr && page->isAncestorOf(first)) {
      first->setFocus();
    } else {
      page->setFocus();
    }
  }
}

void CVantorelDlg::UpdateWindow() { repaint(); }

// ---- Files dropped on the window ------------------------------------------------------------------

void CVantorelDlg::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CVantorelDlg::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  if (paths.empty()) return;
  event->acceptProposedAction();
  const QPoint at = event->position().toPoint();
  platform::Rect secondGroup;
  if (QWidget* group = Control(1205)) {
    const QRect r(group->mapTo(this, QPoint(0, 0)), group->size());
    secondGroup = platform::Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  }
  OnDropFiles(paths, platform::Point{at.x(), at.y()}, secondGroup);
}
