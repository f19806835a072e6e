#include "charts/ui/CTimePlotWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "charts/ChartAnimation.h"
#include "charts/ChartBuild.h"
#include "charts/ChartCommands.h"
#include "charts/ChartSigmas.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using namespace chart_ids;

namespace {

using K = ControlKind;

// The controls below the chart box (which ends at 108 of 188 dialog units), grouped as the
// window shows them; the waterfall's controls start hidden.
const ControlSpec kChartControls[] = {
    {kKeyCatcher, K::Edit, "", 0, 0, 1, 1},
    {kXCaption, K::CentredLabel, "Sample Number", 250, 115, 100, 8},
    {kMarkerGroup, K::Group, "Marker Information", 4, 124, 200, 62},
    {kPrevious, K::Button, "<", 10, 136, 16, 14},
    {kCurrentSample, K::Edit, "", 28, 136, 40, 14},
    {kNext, K::Button, ">", 70, 136, 16, 14},
    {kGammasLabel, K::Label, "Gammas:", 92, 132, 50, 8},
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
    {kRowsLabel, K::Label, "Rows Combined", 545, 70, 50, 8},
    {kRowsLess, K::Button, "<", 545, 80, 10, 12},
    {kRowsCombined, K::Edit, "1", 555, 80, 20, 12},
    {kRowsMore, K::Button, ">", 575, 80, 10, 12},
    {kColourSlider, K::Slider, "", 560, 2, 12, 60},
    {kColourLabel, K::Label, "Color\rRange", 540, 25, 20, 16},
    {kHigher, K::Label, "Higher", 540, 4, 24, 8},
    {kLower, K::Label, "Lower", 540, 55, 24, 8},
    {kWaterfallGammas, K::Label, "Gammas:", 522, 160, 40, 8},
};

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

// The surface shows the chart's picture behind the controls.
class SurfaceView : public QWidget {
 public:
  SurfaceView(QWidget* parent, const QImage* image) : QWidget(parent), image_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, *image_);
  }

 private:
  const QImage* image_;
};

QString ToQ(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

CTimePlotWindow::CTimePlotWindow(QWidget* parent)
    : QDialog(parent), client_(new QWidget(this)), controls_(client_, TemplateFont()) {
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
  surfaceView_ = new SurfaceView(client_, &surface_.Image());
  surfaceView_->setGeometry(0, 0, design.width(), design.height());
  controls_.Create(kChartControls);
  if (QWidget* keys = controls_.Find(kKeyCatcher)) keys->hide();
  BuildMenu();
  for (int k = 0; k < 4; ++k) {
    static constexpr int kChecks[] = {kGamma1, kGamma2, kNeutron1, kNeutron2};
    if (auto* box = controls_.Get<QAbstractButton>(kChecks[k])) {
      connect(box, &QAbstractButton::clicked, this, [this, k] { OnDetectorCheck(k); });
    }
  }
  resize(sizeHint().expandedTo(QSize(design.width(), design.height() + menuBar_->sizeHint().height())));

  SetChartHost(this);
  show();
  if (g_ChartWindowPos.x != 0 || g_ChartWindowPos.y != 0) move(g_ChartWindowPos.x, g_ChartWindowPos.y);
  DrawChart(*this, members_, layout_);
  for (int k = 0; k < 4; ++k) detectorChecks[k] = members_.series.shown[k];
  // The window never gets smaller than it first was.
  setMinimumSize(size());
}

CTimePlotWindow::~CTimePlotWindow() {
  SetChartHost(nullptr);
  // Taken down with the main window: nobody is to reach it afterwards.
  if (g_ChartDlg == this) {
    g_ChartDlg = nullptr;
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
  connect(actions_[kCopyGraphics], &QAction::triggered, this,
          [] { if (const platform::Canvas* p = ChartPicture()) platform::Host().CopyPictureToClipboard(*p); });
}

QAction* CTimePlotWindow::MenuAction(int id) const {
  const auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

// ---- CTimePlotDlg -------------------------------------------------------------------------------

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

platform::Rect CTimePlotWindow::FrameRect() const {
  const QRect r = frameGeometry();
  return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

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
  } else {
    g_ChartNeutronSelected[index - 1] = state;
    RecomputeNeutronTotals();
  }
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
  return w != nullptr ? platform::Point{w->x(), w->y()} : platform::Point{};
}
void CTimePlotWindow::MoveControl(int id, platform::Point p) {
  if (QWidget* w = controls_.Find(id)) w->move(p.x, p.y);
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
  SetChartHost(this);
  LayoutChart(*this, members_, layout_, 0);
}

void CTimePlotWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    if (isMinimized()) {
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
  event->accept();
  if (g_ChartDlg == this) g_ChartDlg = nullptr;
  deleteLater();
}

void CTimePlotWindow::reject() { close(); }
