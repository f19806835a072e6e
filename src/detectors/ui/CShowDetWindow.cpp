/*
 * Runs the modeless window beside the count-rate chart in which detectors are ticked for the
 * chart. Construction sizes it from the chart, clears the shared selection arrays, sets up tabs
 * and boxes, and then restores the selection kept from an earlier close, if there is one. Ticks
 * live in three places: the widgets, checks_ and the global chart selection. A click travels in
 * that order and ends with the chart recomputing its totals, while a tab change travels the other
 * way. Drawing goes into an off-screen image that the paint handler copies to the screen.
 */
#include "detectors/ui/CShowDetWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <algorithm>
#include <string>

#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartCommands.h"
#include "charts/ChartSigmas.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallScreen.h"
#include "detectors/LayoutWindowSize.h"
#include "load/FileParameters.h"
#include "platform/qt/HotKeys.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/ScreenPlacement.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/DetectorLayoutStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using detectors::kGammaTab;
using detectors::kNeutronTab;
using detectors::LayoutKind;

// The window's designed width in dialog units; its height follows the chart's.
constexpr int kTemplateWidth = 183;

std::vector<ControlSpec> ControlTable() {
  // Static because the specs keep plain pointers into these strings after the function returns.
  // All captions are added before the first c_str() is taken, since growing the vector later could
  // move the strings and leave those pointers dangling.
  static std::vector<std::string> captions;
  std::vector<ControlSpec> specs = {
      {CShowDetWindow::kAllOn, ControlKind::Button, "All On", 127, 0, 52, 14},
      {CShowDetWindow::kAllOff, ControlKind::Button, "All Off", 127, 18, 52, 14},
      // The pods go first so that the check boxes lie over them.
      {CShowDetWindow::kPod1, ControlKind::Group, "Pod #1", 10, 39, 74, 21},
      {CShowDetWindow::kPod2, ControlKind::Group, "Pod #2", 94, 38, 74, 21},
  };
  if (captions.empty()) {
    for (int k = 1; k <= 24; ++k) captions.push_back("Det#" + std::to_string(k));
    for (int k = 25; k <= 33; ++k) captions.push_back("Det#" + std::to_string(k));
  }
  int row = 0;
  for (int id : detectors::AllDetectorCheckBoxes()) {
    // Maps three id ranges to captions: 1177 and 1202 both give index 0, "Det#1", 1200 and 1225
    // give 23, "Det#24", and 1228 gives 24, "Det#25". An id beyond 1236 would run past the 33
    // captions.
    const int index = id <= 1200 ? id - 1177 : id <= 1225 ? id - 1202 : id - 1228 + 24;
    const int x = id <= 1200 ? 9 : id <= 1225 ? 79 : 129;
    // The row counter runs on across the columns and wraps after 24, so y goes from 40 to 270 and
    // starts again. Draw() later moves the boxes that the layout places.
    specs.push_back({id, ControlKind::Check, captions[index].c_str(), x, 40 + 10 * (row++ % 24), 48, 10});
  }
  specs.push_back({CShowDetWindow::kLegendCaption, ControlKind::CentredLabel, "[Sigmas]", 61, 281, 32, 8});
  specs.push_back({CShowDetWindow::kPlusLabel, ControlKind::Label, "[+99]", 129, 85, 20, 8});
  specs.push_back({CShowDetWindow::kMinusLabel, ControlKind::Label, "[- 99]", 129, 96, 19, 8});
  return specs;
}

OpenChartWindow* OpenChart() { return ChartsUpcallTable().chartWindow; }
// Null when no chart is open, and also when the chart object isn't a QWidget.
QWidget* ChartWidget() { return dynamic_cast<QWidget*>(OpenChart()); }

// One step smaller, false at the smallest size still worth reading.
bool ShrinkFont(QFont& font) {
  // A Qt font is sized either in pixels or in points, and pixelSize() is -1 for the latter, so
  // each unit has its own step and lower limit.
  if (font.pixelSize() > 0) {
    if (font.pixelSize() <= 8) return false;
    font.setPixelSize(font.pixelSize() - 1);
    return true;
  }
  if (font.pointSizeF() <= 6.0) return false;
  font.setPointSizeF(font.pointSizeF() - 0.5);
  return true;
}

// Both tab captions whole, side by side within the bar: the dialog's font, made smaller while the
// style's tabs for the captions would run past `width` (the window is only as wide as its
// schematic, and the style pads every tab).
void FitTabCaptions(QTabBar* tabs, int width) {
  // Starts from the full template font on each call, so repeated set-ups don't shrink the captions
  // further and further. At the smallest size the loop gives up even if the tabs are still too
  // wide.
  QFont font = TemplateFont();
  tabs->setFont(font);
  while (tabs->sizeHint().width() > width && ShrinkFont(font)) tabs->setFont(font);
}

platform::Colour FaceColour(const QWidget* w) {
  const QColor c = w->palette().color(QPalette::Button);
  return platform::RGB(c.red(), c.green(), c.blue());
}

// The window's width as its template makes it and the chart's height, taken once a run.
struct BaseSize {
  int width = 0, height = 0;
  bool taken = false;
};
BaseSize& Base() {
  static BaseSize base;
  return base;
}

}  // namespace

CShowDetWindow* CShowDetWindow::Make(QWidget* mainWindow) { return new CShowDetWindow(mainWindow); }

// The order matters: SizeBesideChart() sets kind_, the client size and the surface that
// SetUpLayout() draws with, and the selection arrays are cleared before a saved selection is
// copied back into them.
CShowDetWindow::CShowDetWindow(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      main_(mainWindow),
      controls_(this, TemplateFont()) {
  // Qt must not delete the window on close, because closeEvent() schedules the deletion itself.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setModal(false);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QString::number(kTabControl));
  tabs_->setUsesScrollButtons(false);
  tabs_->setElideMode(Qt::ElideNone);
  tabs_->setExpanding(false);
  controls_.Create(ControlTable());
  for (int id : detectors::AllDetectorCheckBoxes()) {
    QWidget* box = controls_.Find(id);
    // The first column draws its square at the right end, towards a detector on its right.
    if (id <= 1200) box->setLayoutDirection(Qt::RightToLeft);
    // Listens to clicked, which a setChecked() call from code doesn't emit, so the handler runs
    // for the user's clicks. Box 1200 is left unconnected.
    if (auto* button = qobject_cast<QAbstractButton*>(box); button != nullptr && id != 1200)
      connect(button, &QAbstractButton::clicked, this, [this] { OnDetectorCheckBox(); });
  }
  if (auto* b = controls_.Get<QAbstractButton>(kAllOn)) connect(b, &QAbstractButton::clicked, this, [this] { OnAllOn(); });
  if (auto* b = controls_.Get<QAbstractButton>(kAllOff))
    connect(b, &QAbstractButton::clicked, this, [this] { OnAllOff(); });
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
  hotKeys_ = std::make_unique<platform::qt::HotKeys>(this);
  hotKeys_->SetCallback([this](int id) { OnHotKey(id); });

  SizeBesideChart();
  g_LayoutTabIndex = 0;
  std::fill(std::begin(g_LayoutGammaSlots), std::end(g_LayoutGammaSlots), 0);
  std::fill(std::begin(g_LayoutNeutronSlots), std::end(g_LayoutNeutronSlots), 0);
  std::fill(g_ChartGammaSelected, g_ChartGammaSelected + kChartDetectorSlots, 0);
  std::fill(g_ChartNeutronSelected, g_ChartNeutronSelected + kChartDetectorSlots, 0);
  checks_.Clear();
  HideLayoutControls(false);
  ChecksToControls();
  show();
  // Shown, the window has its frame; beside a chart near the screen's foot it would open partly
  // off the screen.
  platform::qt::KeepOnScreen(this);
  // Its own window for the window manager (so that it minimises alone), yet in front of the main
  // window like the windows the main window opens as dialogs.
  platform::qt::KeepAbove(this, main_);
  SetUpLayout();

  // The flag is 0 for the first window, which has no saved selection to restore and just has the
  // chart recompute its totals. Later windows take the selection stored by closeEvent() and load
  // the boxes from it.
  if (g_LayoutSelectionSaved == 1) {
    RestoreChartSelection();
    LoadCheckBoxes();
  } else {
    g_LayoutSelectionSaved = 1;
    if (OpenChartWindow* chart = OpenChart()) {
      // Raised just for these two recomputations and lowered straight after; left at 1, it would
      // still be in force for later ones.
      g_TotalsOnly = 1;
      chart->RecomputeGammaTotals();
      chart->RecomputeNeutronTotals();
      g_TotalsOnly = 0;
    }
  }
  // Remembered so that eventFilter() can recognise the chart's events and the destructor can take
  // the filter off again.
  chartWindow_ = ChartWidget();
  if (chartWindow_ != nullptr) chartWindow_->installEventFilter(this);
  ChartsUpcallTable().layoutWindow = this;
}

CShowDetWindow::~CShowDetWindow() {
  // The remembered pointer is compared with the current chart before it is used. If that chart has
  // been closed or replaced, the pointer may dangle and must not be dereferenced.
  if (chartWindow_ != nullptr && chartWindow_ == ChartWidget()) chartWindow_->removeEventFilter(this);
  UnregisterHotKeys();
  // Deletion comes later than the close, so another window may have registered by then; its entry
  // must stay.
  if (ChartsUpcallTable().layoutWindow == this) ChartsUpcallTable().layoutWindow = nullptr;
}

void CShowDetWindow::SizeBesideChart() {
  const detectors::LayoutWindowSize size = detectors::ChooseLayoutWindowSize(
      g_SystemType, g_GammaDetectorCount, g_NeutronDetectorCount, g_StraddleCarrierModel, g_Rpm8Layout);
  g_LayoutSizeFactorX = size.factorX;
  g_LayoutSizeFactorY = size.factorY;
  g_LayoutMediumFlag = size.mediumFlag;
  g_LayoutLargeFlag = size.largeFlag;
  setWindowTitle(QString::fromStdString(size.title));
  // Without a chart a frame of 900 by 430 at the origin stands in, so the calculations below still
  // have a height and a position.
  const platform::Rect chart = OpenChart() != nullptr ? OpenChart()->FrameRect() : platform::Rect{0, 0, 900, 430};
  BaseSize& base = Base();
  // Later windows in the same run reuse the first measurements, even if the chart has another
  // height by then; the factors and the chart's position are taken afresh.
  if (!base.taken) {
    base.width = controls_.Map(0, 0, kTemplateWidth, 1).width();
    // The chart's client height: with the same frame the two windows stand equally tall.
    base.height = chart.Height();
    base.taken = true;
  }
  // On Linux the window manager adds the frame: the size is the client's, the place the frame's.
  const platform::Rect r = detectors::PlaceLayoutWindow(base.width, base.height, size, chart);
  setFixedSize(r.Width(), r.Height());
  move(r.left, r.top);
  g_LayoutClientWidth = r.Width();
  g_LayoutClientHeight = r.Height();
  // The image has exactly the client size, so paintEvent() can copy it at 0, 0 without scaling. A
  // change to the fixed size needs a new image as well.
  surface_ = QImage(r.Width(), r.Height(), QImage::Format_RGB32);
  surface_.fill(palette().color(QPalette::Button));
  // Has to follow the assignments above, because the medium and large flags are among its inputs.
  kind_ = detectors::ChooseLayoutKind(g_SystemType, g_StraddleCarrierModel, g_Rpm8Layout, g_LayoutMediumFlag,
                                      g_LayoutLargeFlag);
}

void CShowDetWindow::SetUpLayout() {
  HideLayoutControls(false);
  const int W = g_LayoutClientWidth, H = g_LayoutClientHeight;
  QWidget* allOn = controls_.Find(kAllOn);
  QWidget* allOff = controls_.Find(kAllOff);
  const int bw = allOn->width(), bh = allOn->height();
  const int tabHeight = static_cast<int>(21.0 * g_LayoutScaleY);
  if (kind_ != LayoutKind::Type3) {
    // Removing and adding tabs emits currentChanged, which would call LoadCheckBoxes() and draw
    // before the layout area and slots below are set. The blocker ends with this block, so the
    // user's tab changes get through.
    QSignalBlocker quiet(tabs_);
    while (tabs_->count() > 0) tabs_->removeTab(0);
    tabs_->addTab(" Gamma-Ray Detectors ");
    tabs_->addTab(" Neutron Detectors ");
    FitTabCaptions(tabs_, W - 8);
    tabs_->setGeometry(4, 4, W - 8, tabHeight);
    tabs_->setCurrentIndex(0);
    tabs_->show();
  }
  // Fills g_LayoutArea, which the button positions below read, so it must come before them.
  detectors::SetLayoutArea(kind_, W, H, tabHeight, bh);
  const LayoutArea& a = g_LayoutArea;
  if (kind_ == LayoutKind::Type3) {
    // Both buttons keep 0.3 of a button width from their side edge. Their tops lie 1.5 button
    // heights above the bottom, which leaves half a height free: with bh = 20 the top is at H -
    // 30.
    allOn->move(static_cast<int>(0.3 * bw), H - static_cast<int>(1.5 * bh));
    allOff->move(W - bw - static_cast<int>(0.3 * bw), H - static_cast<int>(1.5 * bh));
  } else {
    allOn->move(a.left + static_cast<int>(0.2 * bw), a.frameBottom - static_cast<int>(1.1 * bh));
    allOff->move(a.right - bw - static_cast<int>(0.2 * bw), a.frameBottom - static_cast<int>(1.1 * bh));
  }
  allOn->show();
  allOff->show();
  // The slots must be assigned before MapCheckBoxesToDetectors() asks for their captions and draws
  // them. checks_ is handed over as well, so it is copied to the widgets afterwards.
  detectors::AssignLayoutSlots(kind_, checks_);
  ChecksToControls();
  MapCheckBoxesToDetectors(0);
}

// With checkBoxesOnly the tabs, buttons, pods and legend keep their state; Draw() uses this to
// clear the boxes before placing the current ones.
void CShowDetWindow::HideLayoutControls(bool checkBoxesOnly) {
  for (int id : detectors::AllDetectorCheckBoxes()) controls_.Find(id)->hide();
  if (checkBoxesOnly) return;
  tabs_->hide();
  for (int id : {kAllOn, kAllOff, kPod1, kPod2, kLegendCaption, kPlusLabel, kMinusLabel}) controls_.Find(id)->hide();
}

// The tab bar is created apart from controls_, so it needs its own case.
QWidget* CShowDetWindow::Control(int id) const { return id == kTabControl ? tabs_ : controls_.Find(id); }

// Type3 has no tabs and reports the gamma tab. Callers that must treat both kinds of detector test
// kind_ as well.
int CShowDetWindow::Tab() const { return kind_ == LayoutKind::Type3 ? kGammaTab : g_LayoutTabIndex; }

void CShowDetWindow::ChecksToControls() {
  for (int id : detectors::AllDetectorCheckBoxes()) controls_.SetCheck(id, checks_.Get(id));
}

// The reverse of ChecksToControls(). It overwrites checks_, so a change made there is lost if it
// isn't copied to the widgets before this runs.
void CShowDetWindow::ControlsToChecks() {
  for (int id : detectors::AllDetectorCheckBoxes()) checks_.Set(id, controls_.Check(id) != 0 ? 1 : 0);
}

void CShowDetWindow::SaveChartSelection() {
  std::copy(g_ChartGammaSelected, g_ChartGammaSelected + kLayoutSlotElements, g_LayoutSelectionBackupGamma);
  std::copy(g_ChartNeutronSelected, g_ChartNeutronSelected + kLayoutSlotElements, g_LayoutSelectionBackupNeutron);
}

void CShowDetWindow::RestoreChartSelection() {
  // Copying starts at index 1, although SaveChartSelection() stores from 0, so the chart's element
  // 0 keeps its present value.
  std::copy(g_LayoutSelectionBackupGamma + 1, g_LayoutSelectionBackupGamma + kLayoutSlotElements, g_ChartGammaSelected + 1);
  std::copy(g_LayoutSelectionBackupNeutron + 1, g_LayoutSelectionBackupNeutron + kLayoutSlotElements,
            g_ChartNeutronSelected + 1);
}

void CShowDetWindow::LoadCheckBoxes() {
  // Anything but the neutron tab counts as gamma, including the -1 that a tab bar without tabs
  // returns.
  const int tab = tabs_->currentIndex() == kNeutronTab ? kNeutronTab : kGammaTab;
  g_LayoutTabIndex = tab;
  const std::vector<int> hidden = detectors::LoadChecksFromSelection(kind_, tab, checks_);
  ChecksToControls();
  for (int id : hidden) controls_.Find(id)->hide();
  // The chart's sigmas follow the tab's kind of detector.
  if (OpenChart() != nullptr && g_SigmaShown == 1) {
    const SigmaCheckCaptions captions = ComputeSigmas();
    if (ChartControls* chart = ChartCommandWindow()) ApplySigmaCaptions(*chart, captions);
  }
  MapCheckBoxesToDetectors(0);
}

// The mode goes unchanged to the drawing code: set-up and tab changes pass 0, a finished rubber
// band passes 1.
void CShowDetWindow::MapCheckBoxesToDetectors(int mode) {
  for (const auto& [control, caption] : detectors::SlotCaptions(kind_, Tab())) controls_.SetText(control, caption);
  Draw(mode);
}

void CShowDetWindow::Draw(int mode) {
  // Paints into surface_, not on the screen; the update() at the end has paintEvent() show the
  // result.
  platform::qt::QtCanvas canvas(surface_);
  detectors::LayoutControlSizes sizes;
  sizes.checkBoxHeight = controls_.Find(1202)->height();
  QWidget* caption = controls_.Find(kLegendCaption);
  QWidget* minus = controls_.Find(kMinusLabel);
  sizes.captionSize = {caption->width(), caption->height()};
  sizes.minusWidth = minus->width();
  drawn_ = detectors::DrawLayout(canvas, kind_, mode, sizes, FaceColour(this));
  const detectors::LayoutDrawResult& result = drawn_;
  // Must precede the loop, which shows the placed boxes again. Boxes that the drawing doesn't
  // place then stay hidden.
  if (result.hideAllCheckBoxesFirst) HideLayoutControls(true);
  for (const detectors::CheckBoxPlace& place : result.checkBoxes) {
    QWidget* box = controls_.Find(place.control);
    box->setGeometry(place.rect.left, place.rect.top, place.rect.Width(), place.rect.Height());
    box->setEnabled(place.enabled);
    box->show();
  }
  if (kind_ == LayoutKind::Type3) {
    // The pods are the two group boxes, placed as the drawing outlined them.
    const int W = g_LayoutClientWidth, H = g_LayoutClientHeight;
    // With W = 500 each pod is 240 wide and the gap 10: the first pod starts at 250 - 240 - 5 = 5,
    // the second at 255, leaving 5 at either side.
    const int PW = static_cast<int>(0.48 * W), GAP = static_cast<int>(0.02 * W);
    const int PH = static_cast<int>(0.75 * H), PT = static_cast<int>(0.06 * H);
    controls_.Find(kPod1)->setGeometry(W / 2 - PW - GAP / 2, PT, PW, PH);
    controls_.Find(kPod2)->setGeometry(W / 2 + GAP / 2, PT, PW, PH);
    controls_.Find(kPod1)->show();
    controls_.Find(kPod2)->show();
  }
  const detectors::SigmaLegend& legend = result.legend;
  // Runs on every draw, so the labels also disappear when a drawing has no legend; their positions
  // are set just when they are shown.
  for (int id : {kLegendCaption, kPlusLabel, kMinusLabel}) controls_.Find(id)->setVisible(legend.labelsShown);
  if (legend.labelsShown) {
    controls_.SetText(kLegendCaption, legend.caption);
    caption->move(legend.captionAt.x, legend.captionAt.y);
    controls_.Find(kPlusLabel)->move(legend.plusAt.x, legend.plusAt.y);
    minus->move(legend.minusAt.x, legend.minusAt.y);
  }
  update();
}

void CShowDetWindow::OnDetectorCheckBox() {
  ControlsToChecks();
  detectors::WriteChecksToSelection(kind_, Tab(), checks_);
  const bool gammaTab = Tab() == kGammaTab;
  if (OpenChartWindow* chart = OpenChart()) {
    // Type3 shows both kinds without tabs, so both totals are recomputed; otherwise it is just the
    // current tab's kind.
    if (gammaTab || kind_ == LayoutKind::Type3) chart->RecomputeGammaTotals();
    if (!gammaTab || kind_ == LayoutKind::Type3) chart->RecomputeNeutronTotals();
  }
  // Skipped during a rubber band, because ApplyRubberBand() makes this check itself afterwards and
  // it would otherwise run twice.
  if ((g_WaterfallShown == 1 || g_WaterfallBuilt == 1) && gammaTab && !rubberBandActive_) {
    if (ChartControls* chart = ChartCommandWindow()) waterfall::CheckUpToDate(*chart);
  }
}

void CShowDetWindow::OnAllOn() {
  detectors::TickPlacedDetectors(kind_, Tab(), checks_);
  // The widgets must be updated first: OnDetectorCheckBox() begins by reading them back into
  // checks_ and would undo the ticks just set.
  ChecksToControls();
  OnDetectorCheckBox();
}

void CShowDetWindow::OnAllOff() {
  checks_.Clear();
  ChecksToControls();
  OnDetectorCheckBox();
}

// The index isn't needed, as LoadCheckBoxes() asks the tab bar for the current one.
void CShowDetWindow::OnTabChanged(int) { LoadCheckBoxes(); }

void CShowDetWindow::UpdateControls() { ChecksToControls(); }

void CShowDetWindow::RepaintNow() {
  // repaint() paints at once, while update() would wait for the event loop.
  if (isVisible()) repaint();
}

void CShowDetWindow::Restore() {
  if (isMinimized()) showNormal();
}

void CShowDetWindow::ApplyRubberBand(int x0, int y0, int x1, int y1) {
  const int half = controls_.Find(1202)->height() / 2;
  const std::vector<int> noted = detectors::RubberBandHits(x0, y0, x1, y1, half);
  // A plain click, or a band with no width or height, changes nothing.
  if (x0 == x1 || y0 == y1) return;
  ControlsToChecks();
  // One unticked box in the band ticks them all: states 1, 0, 1 become 1, 1, 1, while 1, 1, 1
  // become 0, 0, 0. An empty band sets none.
  const bool anyUnticked = std::any_of(noted.begin(), noted.end(), [this](int id) { return checks_.Get(id) == 0; });
  for (int id : noted) checks_.Set(id, anyUnticked ? 1 : 0);
  ChecksToControls();
  rubberBandActive_ = true;
  OnDetectorCheckBox();
  rubberBandActive_ = false;
  if (!noted.empty() && (g_WaterfallShown == 1 || g_WaterfallBuilt == 1) && Tab() == kGammaTab) {
    if (ChartControls* chart = ChartCommandWindow()) waterfall::CheckUpToDate(*chart);
  }
  // The whole window again, which also takes the band away.
  surface_.fill(palette().color(QPalette::Button));
  Draw(1);
}

void CShowDetWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, surface_);
  if (dragging_ && !dragRect_.isNull()) {
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A one-pixel pen draws a rectangle one pixel wider and taller than its size, so the outline
    // is reduced to stay within dragRect_.
    painter.drawRect(dragRect_.adjusted(0, 0, -1, -1));
  }
}

void CShowDetWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  // Forgets the previous band, so no old outline appears before the first move.
  dragRect_ = QRect();
  dragStart_ = event->position().toPoint();
  dragging_ = true;
  // Keeps the moves and the release coming to this window even when the pointer leaves it. The
  // release handler must give the mouse back.
  grabMouse();
}

void CShowDetWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    dragRect_ = QRect(dragStart_, event->position().toPoint()).normalized();
    update();
  }
  QDialog::mouseMoveEvent(event);
}

void CShowDetWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return QDialog::mouseReleaseEvent(event);
  releaseMouse();
  // Cleared before the band is applied, so a repaint during that work no longer draws the outline.
  dragging_ = false;
  const QPoint end = event->position().toPoint();
  ApplyRubberBand(dragStart_.x(), dragStart_.y(), end.x(), end.y());
  dragRect_ = QRect();
  update();
}

void CShowDetWindow::RegisterHotKeys() {
  // Activation and window state changes can both ask for the keys, so the flag makes a second
  // request harmless and pairs each registration with one removal.
  if (hotKeysOn_) return;
  using namespace platform::qt;
  hotKeys_->Register(kWaterfallKey, MOD_CONTROL, 'W');
  hotKeys_->Register(kUndoKey, MOD_CONTROL, 'Z');
  hotKeys_->Register(kFileInfoKey, MOD_CONTROL, 'F');
  hotKeysOn_ = true;
}

void CShowDetWindow::UnregisterHotKeys() {
  if (!hotKeysOn_) return;
  for (int id : {kWaterfallKey, kUndoKey, kFileInfoKey}) hotKeys_->Unregister(id);
  hotKeysOn_ = false;
}

void CShowDetWindow::OnHotKey(int id) {
  if (id == kWaterfallKey) {
    if (g_ChartMinimised == 0) {
      // Raised just while BuildWaterfall() runs, so that other calls to it don't see a toggle
      // request.
      g_WaterfallToggleRequest = 1;
      BuildWaterfall();
      g_WaterfallToggleRequest = 0;
    } else {
      platform::Host().MessageBeep(0xFFFFFFFF);
    }
  } else if (id == kUndoKey) {
    platform::Host().MessageBox("Sorry! \nUndo does not work on this window.", " Undo Warning",
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
  } else if (id == kFileInfoKey) {
    ShowFileInfoWindows();
  }
}

void CShowDetWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) {
    // The keys are held while this window is active and released when it loses activation, so they
    // don't act for other windows.
    if (isActiveWindow()) RegisterHotKeys();
    else UnregisterHotKeys();
  }
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized()) {
      g_DetectorLayoutMinimized = 1;
      UnregisterHotKeys();
    } else {
      // Restoring this window brings a minimised chart back with it.
      if (g_DetectorLayoutMinimized == 1 && g_ChartMinimised == 1 && g_ChartOpen == 1 && OpenChart() != nullptr) {
        // Cleared before Restore(), so a nested state change that comes back here doesn't restore
        // the chart a second time.
        g_ChartMinimised = 0;
        OpenChart()->Restore();
      }
      g_DetectorLayoutMinimized = 0;
      if (isActiveWindow()) RegisterHotKeys();
    }
  }
}

// The chart minimised takes this window down with it; the chart restored brings it back.
bool CShowDetWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chartWindow_ && event->type() == QEvent::WindowStateChange) {
    // Each direction acts when the two states differ, which keeps the windows from answering each
    // other endlessly.
    const bool chartMinimised = chartWindow_->isMinimized();
    if (chartMinimised && !isMinimized()) showMinimized();
    else if (!chartMinimised && isMinimized()) showNormal();
  }
  return QDialog::eventFilter(watched, event);
}

// Escape must take the close path too, since QDialog's own reject would hide the window without
// saving the selection or clearing its registration.
void CShowDetWindow::reject() { close(); }

// Closing keeps the chart's selection for the next window and lets the window go.
void CShowDetWindow::closeEvent(QCloseEvent* event) {
  SaveChartSelection();
  g_DetectorLayoutOpen = 0;
  g_DetectorLayoutMinimized = 0;
  UnregisterHotKeys();
  if (ChartsUpcallTable().layoutWindow == this) ChartsUpcallTable().layoutWindow = nullptr;
  event->accept();
  // Deferred because the object is still handling its own event. Until it is destroyed the chart's
  // event filter stays installed; the destructor removes it.
  deleteLater();
}
