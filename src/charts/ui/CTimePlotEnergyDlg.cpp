/*
 * Builds the modeless energy dialog from a table of control specs and ties it to a rules object.
 * User events go from Qt signals into rules_, which answers through the view methods that write
 * texts, checks and enabled states back into the controls. Effects on the chart pass through
 * ChartWindowEnergyHost, which looks the chart window up on each call and skips the window's part
 * when there is none. The controls must exist before their signals are connected, and both must be
 * done before rules_.Init(). Button, Esc and title bar all close through rules_.CloseDialog.
 */
#include "charts/ui/CTimePlotEnergyDlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>

#include "app/Undo.h"
#include "charts/ChartBuild.h"
#include "charts/ChartEngine.h"
#include "charts/ChartSigmas.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallScreen.h"
#include "platform/qt/QtConvert.h"
#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

using namespace energy_ids;
using platform::qt::ToQString;
using platform::qt::ToStdString;

namespace {

using K = ControlKind;

// Dialog resource 207, 237 x 178 dialog units; the two radio buttons are made apart.
const ControlSpec kControls[] = {
    {0, K::Group, "", 7, 0, 223, 36},
    {0, K::Label, "Select Isotope Defaults", 11, 9, 83, 8},
    {kPresetCombo, K::Combo, "", 11, 18, 100, 14},
    {kSumGroup, K::Group, "Sum counts in this ROI", 7, 48, 223, 41},
    {0, K::Label, "Lower Energy", 12, 60, 66, 8},
    {0, K::Label, "Upper Energy", 77, 60, 54, 8},
    {kSumLow, K::Edit, "", 11, 69, 45, 12},
    {kSumHigh, K::Edit, "", 77, 69, 45, 12},
    {kSumMouse, K::PushLike, "Use Mouse", 135, 64, 42, 18},
    {kSumColourLabel, K::Label, "ROI Color", 191, 60, 32, 8},
    {kNormGroup, K::Group, "", 7, 91, 223, 48},
    {kNormalize, K::Check, "Normalize using this ROI (normally higher energy)", 12, 99, 180, 10},
    {kNormLowLabel, K::Label, "Lower Energy", 12, 111, 66, 8},
    {kNormHighLabel, K::Label, "Upper Energy", 76, 111, 55, 8},
    {kNormLow, K::Edit, "", 11, 120, 45, 12},
    {kNormHigh, K::Edit, "", 76, 120, 45, 12},
    {kNormMouse, K::PushLike, "Use Mouse", 135, 115, 42, 18},
    {kNormColourLabel, K::Label, "ROI Color", 191, 111, 32, 8},
    {0, K::Label, "Hit enter to display/refresh ROIs", 61, 140, 106, 8},
    {kRecalculate, K::Button, "Re-Calculate", 7, 155, 50, 19},
    {kResetAll, K::Button, "Reset All", 93, 155, 50, 19},
    {kClose, K::Button, "Close", 180, 155, 50, 19},
};
// The position in this array is the slot number: ShowData reads data.texts by it and OnEdited
// reports typing with it, so the order must stay in step with the rules' four texts.
constexpr int kEdits[4] = {kSumLow, kSumHigh, kNormLow, kNormHigh};
// The controls that are greyed together with normalization. The kNormalize check box is left out
// on purpose of the list's use: greyed with the rest, it could not be ticked to turn them on
// again.
constexpr int kNormControls[] = {kNormGroup, kNormLowLabel, kNormHighLabel, kNormLow,
                                 kNormHigh,  kNormMouse,    kNormColourLabel};

// The packed colour is compared as one number, so its highest byte weighs most: 6000000 is
// 0x5B8D80, and a value of 0x5C0000 or more passes whatever its two lower bytes hold.
bool LightBackground() { return g_ColorPrefs[kColorPrefBackgroundInEffect] >= 6000000u; }

// Looked up afresh on each call and not kept, because the dialog does not own the chart window.
// The result can be null, so callers test it before use.
OpenChartWindow* ChartOfDialog() { return ChartsUpcallTable().chartWindow; }

}  // namespace

// ---- The chart's side ---------------------------------------------------------------------------

void ChartWindowEnergyHost::SetTitle(const std::string& title) {
  if (OpenChartWindow* w = ChartOfDialog()) w->SetTitle(title);
}
void ChartWindowEnergyHost::LeaveWaterfall() {
  if (OpenChartWindow* w = ChartOfDialog()) waterfall::LeaveView(*w);
}
void ChartWindowEnergyHost::RedrawMainPlot() { RedrawPlot(); }
void ChartWindowEnergyHost::ShowMainStatus(const std::string& text) { ShowPlotStatusText(text); }
void ChartWindowEnergyHost::RecordUndoStep(int action) { ::RecordUndoStep(action); }
void ChartWindowEnergyHost::ReloadSamplesForChart() {
  // The samples are reread first, so that the window's totals are worked out from the new data;
  // the reread also happens when no chart window is there.
  RereadSamplesForChart(&CallChartReader);
  if (OpenChartWindow* w = ChartOfDialog()) w->RecomputeGammaTotals();
}
void ChartWindowEnergyHost::ReloadTimeSeries() {
  if (OpenChartWindow* w = ChartOfDialog()) w->ReloadTimeSeries();
}
void ChartWindowEnergyHost::Rescale() {
  // The gamma curve's colour and axis title follow the windows (purple, "ROI Normalized").
  ChartLook& look = ChartLookNow();
  look.energyWindowsOn = g_ChartEnergyWindows.applied;
  // Both conditions are needed: norm_mode 2 with applied 0 still gives 0, so a chosen but
  // unapplied normalization does not change the curve's look.
  look.roiNormalized = g_ChartEnergyWindows.applied == 1 && g_ChartEnergyWindows.norm_mode == 2 ? 1 : 0;
  // The look flags must already be set, since the autoscale is handed the look. The Y range is
  // then passed on to the axis and the chart rescaled, in that order.
  AutoscaleGammaY(g_ChartXMin, g_ChartXMax, ChartLookNow());
  SetChartYRange(g_ChartYMin, g_ChartYMax, 0);
  RescaleChartY();
}
void ChartWindowEnergyHost::RecomputeSigmas() {
  if (OpenChartWindow* w = ChartOfDialog()) ApplySigmaCaptions(*w, ComputeSigmas());
  RefreshLayoutWindowCaptions();
}
void ChartWindowEnergyHost::DrawStatusNote(const std::string& text) {
  OpenChartWindow* w = ChartOfDialog();
  if (w == nullptr) return;
  const platform::Rect box = ChartBoxNow();
  platform::Canvas& canvas = w->Surface();
  const platform::Font oldFont = canvas.SelectFont(platform::Font{"Arial", 9, false, false, 0});
  canvas.SetTextColour(platform::RGB(0, 0, 0));
  canvas.SetBackgroundColour(platform::RGB(255, 255, 255));
  canvas.SetBackgroundMode(platform::BackgroundMode::Opaque);
  // The offsets are scaled with the chart: at scale 1.0 the note starts 5 pixels right of the
  // box's left edge and 18 above its bottom.
  canvas.TextOut(box.left + static_cast<int>(g_ChartScaleX * 5.0), box.bottom - static_cast<int>(g_ChartScaleY * 18.0),
                 text);
  canvas.SelectFont(oldFont);
  w->Repaint();
}

// ---- The dialog ---------------------------------------------------------------------------------

CTimePlotEnergyDlg::CTimePlotEnergyDlg(QWidget* parent)
    : QDialog(parent), controls_(this, TemplateFont()), rules_(*this, chart_) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral(" Energy Discrimination"));
  setFixedSize(controls_.Map(0, 0, 237, 178).size());
  // Everything below finds its control by id, so the controls have to be made before the first Get
  // or Find.
  controls_.Create(kControls);
  combo_ = controls_.Get<QComboBox>(kPresetCombo);
  for (const char* name : kEnergyPresetNames) combo_->addItem(ToQString(name));
  const std::pair<int, const char*> radios[2] = {{kLowRes, "Low Res"}, {kHighRes, "High Res"}};
  const QRect places[2] = {controls_.Map(131, 9, 43, 10), controls_.Map(131, 21, 44, 10)};
  for (int r = 0; r < 2; ++r) {
    radios_[r] = new QRadioButton(ToQString(radios[r].second), this);
    radios_[r]->setObjectName(QString::number(radios[r].first));
    radios_[r]->setFont(TemplateFont());
    radios_[r]->setGeometry(places[r]);
    // The index r doubles as the resolution number given to the rules. Qt raises clicked for the
    // user's click but not for setChecked, so CheckResolution does not call back into the rules.
    connect(radios_[r], &QRadioButton::clicked, this, [this, r] { rules_.OnResolution(r); });
  }
  // activated comes from the user's choice only, so the setCurrentIndex in SetPresetSelection does
  // not report a preset back to the rules that set it.
  connect(combo_, qOverload<int>(&QComboBox::activated), this, [this](int index) { rules_.OnPresetSelected(index); });
  // lineEdit() is null for a combo box that is not editable, so this connection depends on the
  // preset combo being created editable.
  connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this] { rules_.OnPresetEdited(); });
  // Qt has no signal for the list opening; its pop-up frame shows whichever way it was opened.
  presetList_ = combo_->view()->parentWidget();
  if (presetList_ != nullptr) presetList_->installEventFilter(this);
  for (int slot = 0; slot < 4; ++slot) {
    // Only the user's typing: texts the rules write raise nothing.
    connect(controls_.Get<QLineEdit>(kEdits[slot]), &QLineEdit::textEdited, this,
            [this, slot](const QString& text) { rules_.OnEdited(slot, ToStdString(text)); });
  }
  auto onClick = [this](int id, void (ChartEnergyDialog::*handler)()) {
    connect(qobject_cast<QAbstractButton*>(controls_.Find(id)), &QAbstractButton::clicked, this,
            [this, handler] { (rules_.*handler)(); });
  };
  onClick(kNormalize, &ChartEnergyDialog::ToggleNormalization);
  onClick(kSumMouse, &ChartEnergyDialog::PickSumWindowWithMouse);
  onClick(kNormMouse, &ChartEnergyDialog::PickNormWindowWithMouse);
  onClick(kRecalculate, &ChartEnergyDialog::OnRecalculate);
  onClick(kResetAll, &ChartEnergyDialog::OnResetAll);
  onClick(kClose, &ChartEnergyDialog::CloseDialog);
  rules_.Init();
  // Set last, so that a paint or a list opening during the set-up is ignored by paintEvent and
  // eventFilter.
  initialised_ = true;
}

CTimePlotEnergyDlg::~CTimePlotEnergyDlg() {
  // The pop-up frame is a child widget and is destroyed by the base class after rules_ has gone,
  // so it is detached from this filter first.
  if (presetList_ != nullptr) presetList_->removeEventFilter(this);
  rules_.OnDestroy();
}

void CTimePlotEnergyDlg::Create() {
  // With no chart window the cast gives null: the dialog then has no parent and is not centred. No
  // pointer to it is kept, because it deletes itself through CloseWindow.
  auto* chart = dynamic_cast<QWidget*>(ChartOfDialog());
  auto* dialog = new CTimePlotEnergyDlg(chart);
  if (chart != nullptr) {
    const QPoint centre = chart->frameGeometry().center();
    CentreWindowOn(dialog, centre.x(), centre.y());
  }
  dialog->show();
}

void CTimePlotEnergyDlg::ShowData(const EnergyDialogData& data) {
  for (int slot = 0; slot < 4; ++slot) controls_.Get<QLineEdit>(kEdits[slot])->setText(ToQString(data.texts[slot]));
  controls_.SetCheck(kNormalize, data.normalizeCheck);
  controls_.SetCheck(kSumMouse, data.sumPickDown);
  controls_.SetCheck(kNormMouse, data.normPickDown);
}

void CTimePlotEnergyDlg::SetPresetSelection(int preset) {
  combo_->setCurrentIndex(preset);
  // The text is written separately because an index outside the list leaves no entry selected.
  // Preset -1, for example, selects nothing but shows the first name, and one past the end shows
  // the last.
  combo_->setEditText(ToQString(kEnergyPresetNames[std::clamp(preset, 0, kEnergyPresetCount - 1)]));
}

void CTimePlotEnergyDlg::EnableResolution(bool enabled) {
  for (QRadioButton* r : radios_) r->setEnabled(enabled);
}

void CTimePlotEnergyDlg::CheckResolution(int resolution) { radios_[resolution == 1 ? 1 : 0]->setChecked(true); }

void CTimePlotEnergyDlg::EnableNormalization(bool enabled) {
  for (int id : kNormControls) controls_.Find(id)->setEnabled(enabled);
}

void CTimePlotEnergyDlg::Beep() { platform::Host().MessageBeep(0xFFFFFFFFu); }

void CTimePlotEnergyDlg::Warn(const std::string& text, const std::string& caption) {
  platform::Host().MessageBox(text, caption, platform::MB_ICONWARNING);
}

void CTimePlotEnergyDlg::CloseWindow() {
  hide();
  // The rules call this from inside their own methods, and rules_ is a member of this dialog.
  // Deleting at once would destroy the object whose method is still running, so deletion waits for
  // the event loop.
  deleteLater();
}

// Left and right of the "ROI Color" label, top + 1 and bottom - 1 of the upper-energy edit.
QRect CTimePlotEnergyDlg::Swatch(int labelId, int editId) const {
  const QRect label = controls_.Find(labelId)->geometry();
  const QRect edit = controls_.Find(editId)->geometry();
  // A QRect made from two points includes both corners: an edit covering rows 100 to 119 gives a
  // swatch covering rows 101 to 118.
  return QRect(QPoint(label.left(), edit.top() + 1), QPoint(label.right(), edit.bottom() - 1));
}
QRect CTimePlotEnergyDlg::SumSwatch() const { return Swatch(kSumColourLabel, kSumHigh); }
QRect CTimePlotEnergyDlg::NormSwatch() const { return Swatch(kNormColourLabel, kNormHigh); }

void CTimePlotEnergyDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!initialised_) return;
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  const bool light = LightBackground();
  const QColor sum = platform::qt::ToQColor(light ? w.sum_color : w.sum_color_dark);
  // While normalization is off its swatch is plain grey, whatever colour is stored for it.
  const QColor norm = w.normalize_on == 1 ? platform::qt::ToQColor(light ? w.norm_color : w.norm_color_dark)
                                          : QColor(200, 200, 200);
  QPainter painter(this);
  painter.setPen(Qt::black);
  for (const auto& [rect, colour] : {std::pair{SumSwatch(), sum}, std::pair{NormSwatch(), norm}}) {
    painter.fillRect(rect, colour);
    // A one-pixel pen draws the outline one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the border on the filled area.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
}

void CTimePlotEnergyDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter is taken here and not passed on, because QDialog would press its default button with
    // it.
    rules_.OnEnterKey();
    return;
  }
  QDialog::keyPressEvent(event);  // Esc reaches reject()
}

bool CTimePlotEnergyDlg::eventFilter(QObject* watched, QEvent* event) {
  // The event is only watched, never swallowed: it goes on to the base class, so the list still
  // opens after the rules have heard of it.
  if (watched == presetList_ && event->type() == QEvent::Show && initialised_) rules_.OnPresetDropDown();
  return QDialog::eventFilter(watched, event);
}

// QDialog::reject is not called, since it would hide the dialog without the rules' closing work.
void CTimePlotEnergyDlg::reject() { rules_.CloseDialog(); }

void CTimePlotEnergyDlg::closeEvent(QCloseEvent* event) {
  rules_.CloseDialog();
  event->ignore();  // CloseWindow hides and deletes it
}
