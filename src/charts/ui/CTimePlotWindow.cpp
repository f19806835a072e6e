#include "charts/ui/CTimePlotWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/ui/CKeyboard.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartAnimation.h"
#include "charts/ChartBuild.h"
#include "charts/ChartCommands.h"
#include "charts/ChartDetectorViews.h"
#include "charts/ChartInteraction.h"
#include "charts/ChartSigmas.h"
#include "charts/ChartStepping.h"
#include "charts/ChartSumCommand.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallBuild.h"
#include "charts/WaterfallScreen.h"
#include "load/FileParameters.h"
#include "platform/Clock.h"
#include "platform/EmbeddedFiles.h"
#include "platform/qt/HotKeys.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScreenPlacement.h"
#include "plot/PlotPicture.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

using namespace chart_ids;

namespace {

using K = ControlKind;

// The controls below the chart box (which ends at 108 of 188 dialog units), grouped as the
// window shows them; the waterfall's controls start hidden.
const ControlSpec kChartControls[] = {
    {kXCaption, K::CentredLabel, "Sample Number", 250, 115, 100, 8},
    {kMarkerGroup, K::Group, "Marker Information", 4, 124, 200, 62},
    {kPrevious, K::Button, "<", 10, 136, 16, 14},
    {kCurrentSample, K::Edit, "", 28, 136, 40, 14},
    {kNext, K::Button, ">", 70, 136, 16, 14},
    {kGammasLabel, K::Label, "Gammas:", 88, 132, 57, 8},  // wide enough for the image's "Cnts: 32x10 chans"
    {kGammaReadout, K::ReadOnlyEdit, "", 92, 142, 50, 12},
    {kNeutronsLabel, K::Label, "Neutrons:", 146, 132, 50, 8},
    {kNeutronReadout, K::ReadOnlyEdit, "", 146, 142, 50, 12},
    {kGpsText, K::ReadOnlyText, "", 10, 157, 188, 26},
    {kDetectorsGroup, K::Group, "Detectors", 208, 124, 172, 62},
    {kGamma1, K::Check, "Det1 (+8)", 214, 136, 78, 10},
    {kGamma2, K::Check, "Det2 (+8)", 214, 148, 78, 10},
    {kNeutron1, K::Check, "Det1N (+8)", 296, 136, 78, 10},
    {kNeutron2, K::Check, "Det2N (+8)", 296, 148, 78, 10},
    {kDetectorGraphics, K::Button, "Detector Graphics <-----------", 214, 164, 104, 16},
    {kAlarms, K::Check, "Display Alarms", 322, 166, 56, 10},
    {kSumGroup, K::Group, "", 386, 124, 130, 62},
    {kSumLabel, K::Label, "Sum all samples in above chart:", 392, 134, 118, 8},
    {kSum, K::Button, "SUM", 392, 146, 44, 16},
    {kAddToDisplayed, K::Check, "Add to displayed spectrum", 392, 168, 118, 10},
    {kSpare1018, K::Label, "", 520, 180, 1, 1},
    {kCursorEnergy, K::Check, "Cursor Energy: ", 522, 126, 74, 10},
    {kGammaScroll, K::VScrollBar, "", 571, 2, 10, 110},
    {kNeutronScroll, K::VScrollBar, "", 582, 2, 10, 110},
    {kGammaScrollLabel, K::Label, "G", 573, 112, 8, 8},
    {kNeutronScrollLabel, K::Label, "N", 584, 112, 8, 8},
    {kWaterfallScroll, K::VScrollBar, "", 531, 2, 10, 110},
    {kSpectrumNumberLabel, K::Label, "Spectrum #:", 522, 140, 40, 8},
    {kSpectrumNumber, K::Label, "NA", 564, 140, 30, 8},
    {kChannelLabel, K::Label, "Channel:", 522, 150, 40, 8},
    {kChannel, K::Label, "NA", 564, 150, 30, 8},
    {kUpdateRequired, K::Button, "Update Required", 40, 96, 70, 12},
    {kRowsLabel, K::Label, "Rows Combined", 538, 70, 60, 8},
    {kRowsLess, K::Button, "<", 545, 80, 10, 12},
    {kRowsCombined, K::Edit, "1", 555, 80, 20, 12},
    {kRowsMore, K::Button, ">", 575, 80, 10, 12},
    {kColourSlider, K::Slider, "", 560, 2, 12, 60},
    {kColourLabel, K::Label, "Color\rRange", 540, 25, 20, 16},
    {kHigher, K::Label, "Higher", 540, 4, 24, 8},
    {kLower, K::Label, "Lower", 540, 55, 24, 8},
    {kWaterfallGammas, K::Label, "Gammas:", 522, 160, 40, 8},
};

// The colour range's captions stand between the row bar and the colour slider, where the layout
// lets them run under both: from the bar's edge, as wide as their widest line at the desktop's
// fonts, the slider moved right to make the room; "Rows Combined" starts at the bar's edge too.
void SeparateColourRange(const DialogControls& controls) {
  QWidget* bar = controls.Find(kWaterfallScroll);
  QWidget* slider = controls.Find(kColourSlider);
  if (bar == nullptr || slider == nullptr) return;
  const int left = bar->geometry().right() + 1;
  int width = 0;
  for (int id : {kHigher, kLower, kColourLabel}) {
    if (const auto* label = qobject_cast<const QLabel*>(controls.Find(id))) {
      const QFontMetrics metrics(label->font());
      for (const QString& line : label->text().split(QLatin1Char('\n')))
        width = std::max(width, metrics.horizontalAdvance(line) + 1);
    }
  }
  for (int id : {kHigher, kLower, kColourLabel}) {
    if (QWidget* label = controls.Find(id)) label->setGeometry(left, label->y(), width, label->height());
  }
  slider->move(std::max(slider->x(), left + width), slider->y());
  if (QWidget* rows = controls.Find(kRowsLabel)) {
    const int right = rows->geometry().right();
    if (rows->x() < left) rows->setGeometry(left, rows->y(), right - left + 1, rows->height());
  }
}

// At the desktop's fonts the x-axis caption, kept below the axis's labels, reaches down into the
// Detectors group's title line: the group then starts below the caption, its foot where the layout
// put it, and the controls inside it go down as far as its lowered title needs (and the room under
// the lowest of them allows), so that the title line does not run through their first row.  Run
// after any of them moves; each keeps where the layout put it as kLaidOutTop.
constexpr const char* kLaidOutTop = "laidOutTop";
constexpr const char* kLaidOutHeight = "laidOutHeight";
constexpr int kInsideDetectorsGroup[] = {kGamma1, kGamma2, kNeutron1, kNeutron2, kDetectorGraphics, kAlarms};

bool InsideDetectorsGroup(int id) {
  return std::find(std::begin(kInsideDetectorsGroup), std::end(kInsideDetectorsGroup), id) != std::end(kInsideDetectorsGroup);
}

int LaidOutTop(QWidget* w) {
  if (!w->property(kLaidOutTop).isValid()) w->setProperty(kLaidOutTop, w->y());
  return w->property(kLaidOutTop).toInt();
}

void LowerDetectorsGroup(const DialogControls& controls) {
  QWidget* caption = controls.Find(kXCaption);
  QWidget* group = controls.Find(kDetectorsGroup);
  if (caption == nullptr || group == nullptr) return;
  const int laidOutTop = LaidOutTop(group);
  if (!group->property(kLaidOutHeight).isValid()) group->setProperty(kLaidOutHeight, group->height());
  const int foot = laidOutTop + group->property(kLaidOutHeight).toInt() - 1;
  const bool under = caption->x() <= group->geometry().right() && group->x() <= caption->geometry().right() &&
                     caption->geometry().bottom() >= laidOutTop;
  const int wanted = under ? caption->geometry().bottom() + 1 : laidOutTop;
  // The group's title takes the top of the group down to where the style puts its contents.
  const int title = group->contentsRect().top();
  int firstRow = foot, lowest = laidOutTop;
  for (int id : kInsideDetectorsGroup) {
    if (QWidget* w = controls.Find(id)) {
      firstRow = std::min(firstRow, LaidOutTop(w));
      lowest = std::max(lowest, LaidOutTop(w) + w->height() - 1);
    }
  }
  // The controls go down as far as the lowered title needs, a pixel clear of the group's foot.
  const int down = std::clamp(wanted + title - firstRow, 0, std::max(0, foot - 1 - lowest));
  const int top = std::max(laidOutTop, std::min(wanted, firstRow + down - title));
  group->setGeometry(group->x(), top, group->width(), foot - top + 1);
  for (int id : kInsideDetectorsGroup) {
    if (QWidget* w = controls.Find(id)) w->move(w->x(), LaidOutTop(w) + down);
  }
}

struct MenuItem {
  int id;  // 0: separator
  const char* caption;
};
struct MenuPopup {
  const char* title;
  std::vector<MenuItem> items;
};

const MenuPopup kMenu[] = {
    {"File",
     {{kSaveCountRates, "Save Count Rate Data (*.txt)"}, {kSaveGps, "Save GPS Data (*.csv)"}, {kExit, "Exit"}}},
    {"    Tools",
     {{kCopyGraphics, "Copy Graphics to Clipboard                      \tCntl-C"},
      {kExportDisplay, "Export Display Using Similar Format"}}},
    {"    Sigma Calculations",
     {{kSetBackground, "     Set Background Using Displayed Samples Below"},
      {0, nullptr},
      {kUseSampleOne, "     Use Sample #1 as Background"},
      {0, nullptr},
      {kLoadBackground, "     Load Detector Background"},
      {kSaveBackground, "     Save Detector Background"},
      {0, nullptr},
      {kClearSigmas, "     Clear All Sigmas"}}},
    {"   Waterfall Plot",
     {{kWaterfallToggle, "  Display Waterfall Plot (On/Off)        \tCntl+W"},
      {kSaveWaterfall, "  Save Waterfall Data to File"}}},
};

}  // namespace

// The surface shows the chart's picture behind the controls and hands the mouse to the window.
class ChartSurfaceView : public QWidget {
 public:
  ChartSurfaceView(CTimePlotWindow* window, QWidget* parent, const QImage* image)
      : QWidget(parent), window_(window), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, *image_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    window_->OnMousePress(e->button(), p.x(), p.y());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    window_->OnMouseDoubleClick(e->button(), p.x(), p.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    window_->OnMouseRelease(e->button(), p.x(), p.y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = e->position().toPoint();
    window_->OnMouseMove(e->buttons(), p.x(), p.y());
  }
  void wheelEvent(QWheelEvent* e) override {
    window_->OnWheel(e->angleDelta().y());
    e->accept();
  }

 private:
  CTimePlotWindow* window_;
  const QImage* image_;
};

namespace {

QString ToQ(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// The chart's template is laid out in 8-point type where the screen has room for it right of the
// main window's column of controls; on a screen without that room (1024 px wide) in 7-point type
// across, as tall as in 8-point type (the axis labels under the chart box keep their room), so
// that the chart opens beside the controls instead of over them.
bool Narrow(const QWidget* parent) {
  return !platform::qt::FitsBesideControls(parent, platform::qt::DialogUnits(TemplateFont()).X(CTimePlotWindow::kDialogWidth));
}
QFont ChartFont(const QWidget* parent) { return TemplateFont(Narrow(parent) ? 7 : 8); }
platform::qt::DialogUnits ChartUnits(const QWidget* parent) {
  return platform::qt::DialogUnits(ChartFont(parent), TemplateFont());
}

}  // namespace

CTimePlotWindow::CTimePlotWindow(QWidget* parent)
    // Not tied to the main window by the window manager: no screen but a very large one has room
    // for the chart beside the main window's tab pages, and a click on the main window has to
    // bring the pages in front of the chart (and one on the chart the chart in front again).
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint),
      client_(new QWidget(this)),
      controls_(client_, ChartFont(parent), ChartUnits(parent)) {
  setObjectName(QStringLiteral("CTimePlotDlg"));
  setWindowTitle(QStringLiteral("  Count Rate Chart"));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  column->setMenuBar(menuBar_);
  column->addWidget(client_);
  const QRect design = controls_.Map(0, 0, kDialogWidth, kDialogHeight);
  client_->setMinimumSize(design.size());
  surface_.Resize(design.width(), design.height());
  surfaceView_ = new ChartSurfaceView(this, client_, &surface_.Image());
  surfaceView_->setGeometry(0, 0, design.width(), design.height());
  controls_.Create(kChartControls);
  SeparateColourRange(controls_);
  // The key box takes the focus but shows nothing: one pixel in the corner.
  keys_ = new CKeyboard(client_, [this](char c) { OnKeyboardChar(c); });
  keys_->setObjectName(QStringLiteral("control1030"));
  keys_->setGeometry(0, 0, 1, 1);
  BuildMenu();
  hotKeys_ = std::make_unique<platform::qt::HotKeys>(this);
  hotKeys_->SetCallback([this](int id) { OnHotKey(id); });
  ChartsUpcalls& table = ChartsUpcallTable();
  table.takeHotKeys = [this] { TakeHotKeys(); };
  table.giveBackHotKeys = [this] { GiveBackHotKeys(); };
  for (int id : {kPrevious, kNext}) {
    if (auto* button = controls_.Get<QPushButton>(id)) {
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, id] { StepSample(id == kNext ? +1 : -1); });
    }
  }
  for (int id : {kGammaScroll, kNeutronScroll}) {
    if (auto* bar = controls_.Get<QScrollBar>(id)) {
      bar->setRange(0, 400);
      bar->setValue(kChartScrollMiddle);
      ConnectRestingBar(bar, [this, id](int code, int position) { OnScroll(id, code, position); });
    }
  }
  if (auto* alarms = controls_.Get<QAbstractButton>(kAlarms)) {
    connect(alarms, &QAbstractButton::clicked, this, [this] {
      g_ChartShowAlarms = Check(kAlarms) != 0 ? 1 : 0;
      const double cmd[1] = {CHART_DRAW};
      AplotChartCommand(cmd);
      Repaint();
      FocusKeys();
    });
  }
  for (int k = 0; k < 4; ++k) {
    static constexpr int kChecks[] = {kGamma1, kGamma2, kNeutron1, kNeutron2};
    if (auto* box = controls_.Get<QAbstractButton>(kChecks[k])) {
      connect(box, &QAbstractButton::clicked, this, [this, k] { OnDetectorCheck(k); });
    }
  }
  if (auto* sum = controls_.Get<QAbstractButton>(kSum)) {
    connect(sum, &QAbstractButton::clicked, this, [this] { OnSumSamples(Check(kAddToDisplayed) == 1); });
  }
  if (auto* graphics = controls_.Get<QAbstractButton>(kDetectorGraphics)) {
    connect(graphics, &QAbstractButton::clicked, this, [this] {
      OnDetectorGraphics();
      FocusKeys();
    });
  }
  resize(sizeHint().expandedTo(QSize(design.width(), design.height() + menuBar_->sizeHint().height())));

  table.chartWindow = this;
  FillWaterfallSlots();
  show();
  if (g_ChartWindowPos.x != 0 || g_ChartWindowPos.y != 0) move(g_ChartWindowPos.x, g_ChartWindowPos.y);
  // In front of the main window when the program brings that forward (as after a file opens);
  // a click on the main window puts its pages in front of the chart, which may therefore stand
  // over them.
  platform::qt::KeepAbove(this, parent, true);
  // Below a main window near the screen's foot the chart would open partly off the screen.
  platform::qt::KeepOnScreen(this);
  DrawChart(*this, members_, layout_);
  for (int k = 0; k < 4; ++k) detectorChecks[k] = members_.series.shown[k];
  // The window never gets smaller than it first was.
  setMinimumSize(size());
}

namespace {

// The chart window's slots go with it: every window slot of ChartsUpcalls but the main window's
// (the energy dialog's maker and the detector windows of QMT and LMX files; keep this list in
// step with its ForEachSlot).
void EmptyChartWindowSlots() {
  ChartsUpcalls& s = ChartsUpcallTable();
  for (std::function<void()>* slot : {&s.takeHotKeys, &s.giveBackHotKeys, &s.leaveWaterfall, &s.combineMoreRows,
                                      &s.checkWaterfallUpToDate, &s.redrawWaterfallColumns, &s.captionWaterfallAxis}) {
    *slot = nullptr;
  }
  s.showWaterfallView = nullptr;
  s.progressAnchor = nullptr;
  s.updateButtonEnd = nullptr;
}

}  // namespace

CTimePlotWindow::~CTimePlotWindow() {
  UnregisterChartHotKeys();
  EmptyChartWindowSlots();
  CloseChannelLayoutWindow();
  // Taken down with the main window: nobody is to reach it afterwards.
  if (ChartsUpcallTable().chartWindow == this) {
    ChartsUpcallTable().chartWindow = nullptr;
    g_ChartOpen = 0;
  }
}

void CTimePlotWindow::BuildMenu() {
  for (const MenuPopup& popup : kMenu) {
    QMenu* menu = menuBar_->addMenu(QString::fromLatin1(popup.title));
    for (const MenuItem& item : popup.items) {
      if (item.id == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromLatin1(item.caption).replace('\t', ' '));
      action->setData(item.id);
      actions_[item.id] = action;
    }
  }
  QAction* energy = menuBar_->addAction(QStringLiteral("    Energy Discrimination"));
  energy->setData(kEnergyDiscrimination);
  actions_[kEnergyDiscrimination] = energy;
  actions_[kWaterfallToggle]->setCheckable(true);
  for (const auto& [id, action] : actions_) {
    if (id == kExit || id == kCopyGraphics) continue;
    connect(action, &QAction::triggered, this, [id = id] { OnChartMenuCommand(id); });
  }
  connect(actions_[kExit], &QAction::triggered, this, [this] { close(); });
  connect(actions_[kCopyGraphics], &QAction::triggered, this, [this] { CopyChartToClipboard(); });
}

QAction* CTimePlotWindow::MenuAction(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- OpenChartWindow ---------------------------------------------------------------------------

void CTimePlotWindow::RecomputeGammaTotals() { RecomputeChartTotals(*this, members_, layout_, SeriesKind::Gamma); }

void CTimePlotWindow::RecomputeNeutronTotals() {
  RecomputeChartTotals(*this, members_, layout_, SeriesKind::Neutron);
}

void CTimePlotWindow::ReloadTimeSeries() {
  if (::ReloadTimeSeries()) RecomputeGammaTotals();
}

void CTimePlotWindow::RefreshAfterOpen() {
  if (members_.series.hasNeutrons != 1 || g_NeutronFileLoaded != 0 || !layout_.hasData) return;
  ApplyLook();
  AutoscaleNeutronY(g_ChartXMin, g_ChartXMax, ChartLookNow());
  SetChartYRange(g_ChartYMin, g_ChartYMax, 0);
  RescaleChartY();
  Repaint();
}

void CTimePlotWindow::ShowAllSamples() {
  if (!layout_.hasData) return;
  ApplyLook();
  ShowAllChartSamples(ChartLookNow());
  g_ChartFirstShown = 1;
  g_ChartLastShown = g_ChartSampleCount;
  SetTitle(ChartWindowTitle());
}

void CTimePlotWindow::Restore() { showNormal(); }

void CTimePlotWindow::UpdateControls() {
  static constexpr int kChecks[] = {kGamma1, kGamma2, kNeutron1, kNeutron2};
  for (int k = 0; k < 4; ++k) SetCheck(kChecks[k], detectorChecks[k]);
}

void CTimePlotWindow::RebuildForFile() {
  DrawChart(*this, members_, layout_);
  for (int k = 0; k < 4; ++k) detectorChecks[k] = members_.series.shown[k];
}

void CTimePlotWindow::CloseWindow() { close(); }

// Where the placement puts the frame, framed yet or not: the windows placed from it do not hang
// on whether the window manager had framed the chart when they opened.
platform::Rect CTimePlotWindow::FrameRect() const { return platform::qt::PlacedFrame(this); }

void CTimePlotWindow::ApplyLook() {
  ChartLook& look = ChartLookNow();
  look.hasGammas = members_.series.hasGammas;
  look.hasNeutrons = members_.series.hasNeutrons;
  look.neutronListMode = g_NeutronFileLoaded;
}

void CTimePlotWindow::OnDetectorCheck(int index) {
  static constexpr int kChecks[] = {kGamma1, kGamma2, kNeutron1, kNeutron2};
  const int state = Check(kChecks[index]);
  detectorChecks[index] = state;
  if (index < 2) {
    g_ChartGammaSelected[index + 1] = state;
    RecomputeGammaTotals();
    // Nothing ever raises an info box over the waterfall here, so there is none to hide; its
    // "Update Required" button follows the new choice.
    waterfall::CheckUpToDate(*this);
  } else {
    g_ChartNeutronSelected[index - 1] = state;
    RecomputeNeutronTotals();
    // The KV-15 window of an LMX file greys the channels of a neutron detector the chart no
    // longer shows.
    if (g_LoadedByListModeLmx == 1) MaskChannelLayoutWindow();
  }
  FocusKeys();
}

// ---- ChartControls --------------------------------------------------------------------------------

void CTimePlotWindow::SetText(int id, const std::string& text) { controls_.SetText(id, text); }
void CTimePlotWindow::Show(int id, bool shown) {
  if (QWidget* w = controls_.Find(id)) w->setVisible(shown);
}
void CTimePlotWindow::Enable(int id, bool enabled) {
  if (QWidget* w = controls_.Find(id)) w->setEnabled(enabled);
}
void CTimePlotWindow::SetCheck(int id, int state) {
  if (QAction* a = MenuAction(id)) {
    a->setChecked(state != 0);
    return;
  }
  controls_.SetCheck(id, state);
}
int CTimePlotWindow::Check(int id) const { return controls_.Check(id); }
void CTimePlotWindow::EnableMenuItem(int id, bool enabled) {
  if (QAction* a = MenuAction(id)) a->setEnabled(enabled);
}
void CTimePlotWindow::SetTitle(const std::string& title) { setWindowTitle(ToQ(title)); }
platform::Point CTimePlotWindow::ControlPos(int id) const {
  const QWidget* w = controls_.Find(id);
  if (w == nullptr) return {};
  // The Detectors group and its controls where the layout put them, not where the caption pushed
  // them.
  const QVariant laidOutTop = w->property(kLaidOutTop);
  return platform::Point{w->x(), laidOutTop.isValid() ? laidOutTop.toInt() : w->y()};
}
void CTimePlotWindow::MoveControl(int id, platform::Point p) {
  QWidget* w = controls_.Find(id);
  if (w == nullptr) return;
  if (id == kDetectorsGroup || InsideDetectorsGroup(id)) {
    // Where the layout puts it; then below the caption if that reaches the group.
    w->setProperty(kLaidOutTop, p.y);
    w->move(p.x, w->y());
  } else {
    w->move(p.x, p.y);
  }
  if (id == kDetectorsGroup || id == kXCaption || InsideDetectorsGroup(id)) LowerDetectorsGroup(controls_);
}
void CTimePlotWindow::PlaceControl(int id, const platform::Rect& r) {
  if (QWidget* w = controls_.Find(id)) w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
platform::Size CTimePlotWindow::ClientSize() const { return {client_->width(), client_->height()}; }
platform::Size CTimePlotWindow::WindowSize() const { return {frameGeometry().width(), frameGeometry().height()}; }
void CTimePlotWindow::Repaint() { surfaceView_->update(); }

std::unique_ptr<platform::Canvas> CTimePlotWindow::CreatePicture(int width, int height) {
  return PlotSurface::CreatePicture(width, height);
}

// ---- Events ---------------------------------------------------------------------------------------

void CTimePlotWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (client_ == nullptr || surfaceView_ == nullptr) return;
  const QSize size = client_->size();
  if (size.width() != surface_.Image().width() || size.height() != surface_.Image().height()) {
    surface_.Resize(size.width(), size.height());
    surfaceView_->setGeometry(0, 0, size.width(), size.height());
  }
  LayoutChart(*this, members_, layout_, 0);
  DrawWaterfall();
}

void CTimePlotWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      RegisterChartHotKeys();
    } else {
      // Another window took over: the keys are its own again and no drag outlives the switch.
      UnregisterChartHotKeys();
      gesture_.dragStartX = 0;
      if (QWidget::mouseGrabber() == surfaceView_) surfaceView_->releaseMouse();
    }
  }
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized()) {
      UnregisterChartHotKeys();
      LayoutChart(*this, members_, layout_, 1);
    } else {
      g_ChartMinimised = 0;
    }
  }
}

void CTimePlotWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  if (!CloseChart(members_)) {
    event->ignore();
    return;
  }
  closing_ = true;
  UnregisterChartHotKeys();
  event->accept();
  if (ChartsUpcallTable().chartWindow == this) ChartsUpcallTable().chartWindow = nullptr;
  deleteLater();
}

void CTimePlotWindow::reject() { close(); }

void CTimePlotWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter jumps to the typed sample and never closes the window.
    OnOK();
    return;
  }
  if (keys_ != nullptr && keys_->hasFocus() && key >= Qt::Key_0 && key <= Qt::Key_9) {
    OnKeyboardChar(static_cast<char>('0' + (key - Qt::Key_0)));
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- Sample stepping --------------------------------------------------------------------------------

void CTimePlotWindow::StepSample(int by) {
  if (!layout_.hasData) return;
  ApplyLook();
  StepChartSample(*this, members_, by, ChartBoxNow());
  FocusKeys();
}

void CTimePlotWindow::OnOK() {
  if (g_BatchDialogActive == 1 || !layout_.hasData) return;
  ApplyLook();
  JumpToTypedSample(*this, members_, controls_.Text(kCurrentSample), ChartBoxNow());
  FocusKeys();
}

void CTimePlotWindow::UpdateSampleReadouts(int sample) {
  if (!layout_.hasData) return;
  ApplyLook();
  UpdateChartSampleReadouts(*this, members_, sample, ChartBoxNow());
}

void CTimePlotWindow::RepaintNow() { surfaceView_->repaint(); }

void CTimePlotWindow::FocusKeys() {
  if (keys_ != nullptr) keys_->setFocus();
}

void CTimePlotWindow::EndXChange() {
  AfterChartXChange(*this);
  FocusKeys();
}

// ---- Mouse ----------------------------------------------------------------------------------------

bool CTimePlotWindow::InsideBox(int x, int y) const {
  const platform::Rect b = ChartBoxNow();
  return b.left <= x && x <= b.right && b.top <= y && y <= b.bottom;
}

void CTimePlotWindow::SetCursorShape(int id) {
  if (id == 0) {
    surfaceView_->unsetCursor();
  } else {
    surfaceView_->setCursor(PlotCursorShape(id));
  }
  gesture_.cursorChanged = id != 0;
}

// A black line at x from the box top to a little below its bottom, straight onto the surface.
void CTimePlotWindow::DrawGuideLines(int x) {
  const platform::Rect b = ChartBoxNow();
  platform::Canvas& c = Surface();
  c.SelectPen({platform::PenStyle::Solid, 1, 0});
  const int bottom = b.bottom + static_cast<int>(5.01 * g_ChartScaleY);
  for (int at : {gesture_.dragStartX, x}) {
    if (at <= 0) continue;
    c.MoveTo(at, b.top);
    c.LineTo(at, bottom);
  }
  surfaceView_->repaint();
}

void CTimePlotWindow::OnMousePress(Qt::MouseButton button, int x, int y) {
  if (layout_.hasData && g_WaterfallShown == 1) {
    WaterfallPress(button, x, y);
    return;
  }
  if (!layout_.hasData || g_WaterfallShown == 1) return;
  const platform::Rect b = ChartBoxNow();
  const bool clickMode = g_ClickZoomMode == 1;
  if (button == Qt::LeftButton) {
    gesture_.dragStartX = 0;
    if (clickMode) {
      if (InsideBox(x, y)) {
        ChartClickZoomIn(ChartXAtPixel(x, b) - 2.0, true);
        SetChartXRange(g_ChartXMin, g_ChartXMax);
        const double cmd[1] = {CHART_PLOT};
        AplotChartCommand(cmd);
        AfterChartXChange(*this);
        SetCursorShape(kCursorMagnifierLight);
      }
    } else if (b.left - 80 <= x && x <= b.right + 20 && b.top <= y && y <= b.bottom) {
      gesture_.dragStartX = std::clamp(x, b.left, b.right);
      DrawGuideLines(0);
      surfaceView_->grabMouse();
    }
    FocusKeys();
  } else if (button == Qt::RightButton) {
    gesture_.panStartX = 0;
    if (InsideBox(x, y)) {
      gesture_.panStartX = gesture_.panPressX = x;
      gesture_.panMin = g_ChartXMin;
      gesture_.panMax = g_ChartXMax;
      SetCursorShape(clickMode ? kCursorMagnifierLight : kCursorHandLight);
    }
    setFocus();
  }
}

void CTimePlotWindow::OnMouseRelease(Qt::MouseButton button, int x, int y) {
  if (layout_.hasData && g_WaterfallShown == 1) {
    WaterfallRelease(button, x, y);
    return;
  }
  if (!layout_.hasData || g_WaterfallShown == 1) return;
  const platform::Rect b = ChartBoxNow();
  if (button == Qt::LeftButton) {
    if (QWidget::mouseGrabber() == surfaceView_) surfaceView_->releaseMouse();
    if (g_ClickZoomMode == 1) {
      if (InsideBox(x, y)) SetCursorShape(kCursorMagnifierLight);
    } else if (gesture_.dragStartX != 0) {
      const ChartDragResult r = ChartDragRelease(gesture_.dragStartX, x, y, b);
      gesture_.dragStartX = 0;
      ApplyLook();
      switch (r.action) {
        case ChartDragAction::Zoom:
          AnimateZoomTo(r.from, r.to, ChartLookNow());
          AfterChartXChange(*this);
          break;
        case ChartDragAction::Redraw:
          RedrawChartWithAxes();
          break;
        case ChartDragAction::Pick:
          PickChartSample(*this, members_, x, b);
          break;
        case ChartDragAction::None:
          break;
      }
      Repaint();
    }
    gesture_.dragStartX = 0;
    FocusKeys();
  } else if (button == Qt::RightButton) {
    if (gesture_.panStartX != 0) {
      g_ChartXMin = gesture_.panMin;
      g_ChartXMax = gesture_.panMax;
      ApplyLook();
      AnimateAutoscale(ChartLookNow());
      AfterChartXChange(*this);
    }
    if (g_ClickZoomMode == 1 && std::abs(x - gesture_.panPressX) <= 2 && InsideBox(x, y)) {
      ChartClickZoomOut(ChartXAtPixel(x, b));
      SetChartXRange(g_ChartXMin, g_ChartXMax);
      const double cmd[1] = {CHART_PLOT};
      AplotChartCommand(cmd);
      SetCursorShape(kCursorMagnifierLight);
    }
    gesture_.panStartX = 0;
    Repaint();
    FocusKeys();
  }
}

void CTimePlotWindow::OnMouseDoubleClick(Qt::MouseButton button, int x, int y) {
  if (button == Qt::RightButton) {
    OnMousePress(button, x, y);
  } else if (button == Qt::LeftButton && layout_.hasData && g_WaterfallShown != 1 && g_ClickZoomMode == 1 &&
             InsideBox(x, y)) {
    // The second click of a double click zooms in once more, around the point itself; the samples
    // shown and the title catch up at the next change.
    ChartClickZoomIn(ChartXAtPixel(x, ChartBoxNow()), false);
    SetChartXRange(g_ChartXMin, g_ChartXMax);
    const double cmd[1] = {CHART_PLOT};
    AplotChartCommand(cmd);
    SetCursorShape(kCursorMagnifierLight);
  }
  setFocus();
}

void CTimePlotWindow::OnMouseMove(Qt::MouseButtons held, int x, int y) {
  if (layout_.hasData && g_WaterfallShown == 1) WaterfallMove(held, x, y);
  if (!layout_.hasData || g_WaterfallShown == 1) return;
  const platform::Rect b = ChartBoxNow();
  if (g_ClickZoomMode == 1) SetCursorShape(kCursorMagnifierLight);
  if (!InsideBox(x, y)) {
    if (gesture_.cursorChanged) SetCursorShape(0);
    if ((held & Qt::LeftButton) && gesture_.dragStartX > 0 && (y < b.top || y > b.bottom)) {
      gesture_.dragStartX = 0;
      RedrawChartWithAxes();
      Repaint();
      return;
    }
    if ((held & Qt::RightButton) && gesture_.panStartX > 0) {
      // Leaving with the button held keeps the window the pan reached.
      gesture_.panStartX = 0;
      g_ChartXMin = gesture_.panMin;
      g_ChartXMax = gesture_.panMax;
      AfterChartXChange(*this);
      return;
    }
  }
  if (gesture_.dragStartX > 0 && b.left <= x && x <= b.right) {
    ShowChartNotice(ChartDragNotice(x - gesture_.dragStartX));
    DrawGuideLines(x);
  }
  if (gesture_.panStartX > 0) {
    if (!InsideBox(x, y)) {
      // Leaving without the button: the window from before the pan comes back.
      gesture_.panStartX = 0;
      gesture_.panMin = g_ChartXMin;
      gesture_.panMax = g_ChartXMax;
      SetChartXRange(g_ChartXMin, g_ChartXMax);
    } else {
      SetCursorShape(kCursorHandLight);
      const ChartXWindow w = ChartPanWindow(gesture_.panStartX, x, b);
      gesture_.panMin = w.min;
      gesture_.panMax = w.max;
      g_ChartPanning = 1;
      SetChartXRange(w.min, w.max);
      g_ChartPanning = 0;
    }
    const double cmd[1] = {CHART_PLOT};
    AplotChartCommand(cmd);
    Repaint();
  }
}

void CTimePlotWindow::OnWheel(int delta) {
  if (layout_.hasData && g_WaterfallShown != 1) {
    ChartWheel(delta);
    Repaint();
  }
  if (layout_.hasData && g_WaterfallShown == 1) WaterfallWheel(delta);
  FocusKeys();
}

// ---- Scroll bars and keys -------------------------------------------------------------------------

void CTimePlotWindow::OnScroll(int id, int code, int position) {
  if (layout_.hasData && g_WaterfallShown != 1) {
    ApplyLook();
    if (id == kGammaScroll) {
      ChartGammaBarScroll(code, position, platform::NowMs(), ChartLookNow());
    } else {
      ChartNeutronBarScroll(code, position, platform::NowMs(), ChartLookNow());
    }
    Repaint();
  }
  FocusKeys();
}

void CTimePlotWindow::OnKeyboardChar(char c) {
  if (g_WaterfallShown == 1 && layout_.hasData) {
    OnWaterfallKey(c);
    return;
  }
  if (g_WaterfallShown == 1 || !layout_.hasData) return;
  SetCursorShape(g_ClickZoomMode == 1 ? kCursorMagnifierLight : 0);
  ApplyLook();
  switch (ChartKeyFor(c, ChartFullView())) {
    case ChartKeyAction::ZoomIn:
      ChartZoomBothIn();
      break;
    case ChartKeyAction::ZoomOut:
      ChartZoomBothOut();
      break;
    case ChartKeyAction::Previous:
      StepSample(-1);
      break;
    case ChartKeyAction::Next:
      StepSample(+1);
      break;
    case ChartKeyAction::PageLater:
    case ChartKeyAction::PageEarlier:
      ChartPage(ChartKeyFor(c, false) == ChartKeyAction::PageLater, ChartLookNow());
      EndXChange();
      break;
    case ChartKeyAction::Home:
    case ChartKeyAction::End:
      ChartJumpToEnd(c == 'I');
      AnimateAutoscale(ChartLookNow());
      EndXChange();
      break;
    case ChartKeyAction::Beep:
      platform::Host().MessageBeep(0xFFFFFFFF);
      break;
    case ChartKeyAction::None:
      break;
  }
  Repaint();
}

// ---- Hot keys and the clipboard -------------------------------------------------------------------

void CTimePlotWindow::TakeHotKeys() {
  using namespace platform::qt;
  hotKeys_->Register(kHotKeyWaterfall, MOD_CONTROL, 'W');
  hotKeys_->Register(kHotKeyCopy, MOD_CONTROL, 'C');
  hotKeys_->Register(kHotKeyUndo, MOD_CONTROL, 'Z');
  hotKeys_->Register(kHotKeyFileInfo, MOD_CONTROL, 'F');
  ++hotKeyTakes_;
}

void CTimePlotWindow::GiveBackHotKeys() {
  for (int id : {kHotKeyWaterfall, kHotKeyCopy, kHotKeyUndo, kHotKeyFileInfo}) hotKeys_->Unregister(id);
  ++hotKeyGiveBacks_;
}

void CTimePlotWindow::OnHotKey(int id) {
  switch (id) {
    case kHotKeyWaterfall:
      OnToggleWaterfall();
      break;
    case kHotKeyCopy:
      CopyChartToClipboard();
      break;
    case kHotKeyUndo:
      platform::Host().MessageBox("Sorry! \nUndo does not work on this window.", " Undo Warning",
                                  platform::MB_OK | platform::MB_ICONWARNING);
      break;
    case kHotKeyFileInfo:
      ShowFileInfoWindows();
      break;
    default:
      break;
  }
  FocusKeys();
}

// The window manager owns the frame and caption, so the copy starts at the menu bar: the menu
// bar and the chart (or waterfall) area down to the "Marker Information" group, in a frame of
// three black pixels.
void CTimePlotWindow::CopyChartToClipboard() {
  const platform::EmbeddedFile* sound = platform::FindEmbeddedFile(kCopySoundId);
  platform::Host().PlaySoundAndWait(sound != nullptr ? sound->bytes : std::span<const uint8_t>());
  const QWidget* group = controls_.Find(kMarkerGroup);
  const QWidget* edge = controls_.Find(g_WaterfallShown == 1 ? kWaterfallScroll : kGammaScroll);
  const int menuHeight = client_->y();
  const int width = edge == nullptr ? client_->width()
                    : g_WaterfallShown == 1 ? edge->geometry().right() + 1 + 8
                                            : edge->x() - 6;
  const int height = menuHeight + (group != nullptr ? group->y() : client_->height()) - 1;
  if (width < 7 || height < 7) return;
  QImage picture = grab(QRect(0, 0, width, height)).toImage().convertToFormat(QImage::Format_RGB32);
  {
    QPainter p(&picture);
    const int w = picture.width(), h = picture.height();
    for (const QRect& r : {QRect(0, 0, w, 3), QRect(0, h - 3, w, 3), QRect(0, 0, 3, h), QRect(w - 3, 0, 3, h)}) {
      p.fillRect(r, Qt::black);
    }
  }
  lastCopy_ = picture;
  platform::qt::QtCanvas canvas(picture);
  platform::Host().CopyPictureToClipboard(canvas);
  const double cmd[1] = {CHART_TITLE};
  const std::string text[1] = {"Copied to Clipboard"};
  AplotChartCommand(cmd, {}, text);
  Repaint();
}
