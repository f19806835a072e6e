/*
 * Runs the modal dialog in which the analyst picks or types the energy of a calibration line. The
 * model holds the rows, the selection and the energy texts; the dialog passes clicks, typing,
 * wheel and scroll actions to it, and Refresh copies its state back to the widgets. PickerTable
 * paints straight from the model's rows. The buttons, a double click, Clear All Lines and a
 * cancelled dialog all end in Finish, which gives the model one action number, and
 * RunPeakEnergyDialog returns g_LinePickerAction once the dialog has closed.
 */
#include "calibration/ui/CPeakEnergyDlg.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/MainState.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationLines.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "calibration/ui/CPeakEnergy_AddDlg.h"
#include "calibration/ui/CRestoreCalibListDlg.h"
#include "nuclides/NuclidePicker.h"
#include "nuclides/ui/CSortListDlg.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtHost.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotStore.h"
#include "plot/PlotView.h"

using platform::qt::ToQString;
using platform::qt::ToStdString;

namespace {

// Pause between the single rows of a page scroll, so that the page is seen to move.
constexpr int kPageScrollPauseMs = 25;
constexpr int kSideGap = 30;        // pixels between the anchor and the dialog, at layout scale 1
constexpr int kMinimumLeft = 250;
// Where the text columns start, right of the left edges of the four headers.
constexpr int kColumnInsets[4] = {2, 8, 5, 7};

// Maps a point of the plot's window to the screen. While it is empty, showEvent uses the point
// unchanged.
std::function<QPoint(QPoint)> s_clientToScreen;

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor FromColourRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

struct RowColours {
  QColor text;
  QColor back;
};

// The calibration colour is read from the preferences at each call, so a changed preference shows
// at the next paint.
RowColours ColoursFor(int state) {
  const QColor calibration = FromColourRef(g_ColorPrefs[kColorPrefCalibLine]);
  switch (state) {
    case kPickerSelected: return {Qt::white, QColor(0, 0, 150)};
    case kPickerCalibrationPoint: return {Qt::black, calibration};
    case kPickerHighlighted: return {Qt::black, QColor(220, 220, 220)};
    case kPickerPointHighlighted: return {calibration, QColor(0, 100, 100)};
    default: return {Qt::black, Qt::white};
  }
}

// The four column texts of a row.
std::array<std::string, 4> RowTexts(const PickerRow& row) {
  std::string source = row.source;
  // Changes only the text shown: row.source stays "Tl-208" for the sort dialog's preset. The cast
  // drops the fraction, so 2614.5 matches.
  if (row.source == "Tl-208" && static_cast<int>(row.energy) == 2614 && (row.kind == 'B' || row.kind == 'Q')) {
    source = "Th-232(d)";
  }
  // Larger energies get fewer decimals to keep the column narrow: 661.657 stays as it is, 1332.492
  // becomes "1332.49" and 12000 becomes "12000.0".
  const char* energyFormat = row.energy >= 10000 ? "%.1f" : row.energy >= 1000 ? "%.2f" : "%.3f";
  return {"  " + source, platform::FormatPrintf(energyFormat, row.energy),
          row.intensity == 0 ? std::string("     NA") : platform::FormatPrintf("%.1e", double(row.intensity)),
          row.label};
}

// Used both for drawing and for measuring rowHeight_; the two have to agree or the rows would not
// fit their bands.
QFont TableFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(8.5);
  return font;
}

}  // namespace

// The frame that shows the rows.
class PickerTable : public QWidget {
 public:
  explicit PickerTable(CPeakEnergyDlg* dialog) : QWidget(dialog), dialog_(dialog) {
    setObjectName(QString::number(CPeakEnergyDlg::kTableFrameId));
    setFont(TableFont());
    setMinimumSize(360, 9 * (QFontMetrics(font()).height() + 1) + 6);
  }

 protected:
  // Draws only the rows in view, from the model's current state, so a change to the model needs no
  // more than an update of this widget.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());
    LinePickerModel& model = dialog_->model_;
    const std::vector<PickerRow>& rows = model.Rows();
    const int h = dialog_->RowHeight();
    int columns[4];
    for (int c = 0; c < 4; ++c) {
      const QWidget* header = dialog_->headers_[c];
      // Header and table positions are both taken in dialog coordinates, and their difference is
      // the column's place in the table. With the keV header at 140, the table at 10 and an inset
      // of 8, the text starts at 138.
      columns[c] = header->mapTo(dialog_, QPoint(0, 0)).x() - mapTo(dialog_, QPoint(0, 0)).x() + kColumnInsets[c];
    }
    // RowAt clamps the top row in the same way, so a click reaches the row that is drawn under it.
    const int top = model.ClampedTop(model.TopRow());
    for (int r = 0; r < kPickerVisibleRows && top + r < static_cast<int>(rows.size()); ++r) {
      const PickerRow& row = rows[static_cast<size_t>(top + r)];
      const RowColours colours = ColoursFor(row.state);
      const QRect band(0, dialog_->RowTop() + r * h, width(), h);
      painter.fillRect(band, colours.back);
      painter.setPen(colours.text);
      const auto texts = RowTexts(row);
      for (int c = 0; c < 4; ++c) {
        // A text ends where the next column begins and is clipped there; the last one runs to the
        // table's edge.
        const int right = c < 3 ? columns[c + 1] : width();
        painter.drawText(QRect(columns[c], band.top(), std::max(0, right - columns[c]), h),
                         Qt::AlignLeft | Qt::AlignVCenter, ToQString(texts[static_cast<size_t>(c)]));
      }
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dialog_->ClickTableAt(static_cast<int>(event->position().y()));
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) dialog_->DoubleClickTableAt(static_cast<int>(event->position().y()));
  }
  void wheelEvent(QWheelEvent* event) override {
    // One wheel notch is 120, so -240 gives -2 steps. A smaller turn, such as 40 from a touchpad,
    // divides to 0 and counts as one step in its direction.
    const int steps = event->angleDelta().y() / 120;
    dialog_->WheelSteps(steps != 0 ? steps : (event->angleDelta().y() > 0 ? 1 : -1));
  }

 private:
  CPeakEnergyDlg* dialog_;
};

void SetPickerClientToScreen(std::function<QPoint(QPoint)> map) { s_clientToScreen = std::move(map); }

// Builds the widgets first, then opens the model with the current points and search peaks; Refresh
// comes last because it needs both.
CPeakEnergyDlg::CPeakEnergyDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Calibration Line Energy"));
  auto* menu = new QMenuBar(this);
  commands_[kSortCommand] = menu->addAction(QStringLiteral("Sort by Nuclide   "));
  QMenu* options = menu->addMenu(QStringLiteral("Options   "));
  commands_[kAddLineCommand] = options->addAction(QStringLiteral("Add New Energy to Below List"));
  commands_[kRemoveLineCommand] = options->addAction(QStringLiteral("Remove Selection from Below List"));
  commands_[kRestoreListCommand] = options->addAction(QStringLiteral("Restore Original Calibration List"));
  commands_[kClearAllCommand] = menu->addAction(QStringLiteral("Clear All Lines"));
  connect(commands_[kSortCommand], &QAction::triggered, this, &CPeakEnergyDlg::OnSortByNuclide);
  connect(commands_[kClearAllCommand], &QAction::triggered, this, &CPeakEnergyDlg::OnClearAllLines);
  connect(commands_[kAddLineCommand], &QAction::triggered, this, [this] {
    CPeakEnergy_AddDlg add(this);
    // The list is rebuilt only when the dialog was accepted and a line was really added.
    if (add.exec() == QDialog::Accepted && AddUserCalibrationLine()) RebuildAfterListChange();
  });
  connect(commands_[kRemoveLineCommand], &QAction::triggered, this, [this] {
    const int row = model_.CurrentRow();
    if (row < 0 || row >= static_cast<int>(model_.Rows().size())) return;
    // The row number counts the rows shown, so the line to remove is given by the sortedIndex
    // stored in the row.
    if (RemoveCalibrationLine(model_.Rows()[static_cast<size_t>(row)].sortedIndex)) RebuildAfterListChange();
  });
  connect(commands_[kRestoreListCommand], &QAction::triggered, this, [this] {
    CRestoreCalibListDlg restore(this);
    if (restore.exec() == QDialog::Accepted) {
      RestoreCalibrationList();
      RebuildAfterListChange();
    }
  });

  auto* nuclide = new QPushButton(QStringLiteral("Nuclide"), this);
  nuclide->setObjectName(QString::number(kNuclideHeaderId));
  // Without this the button would become the default when it has focus, and Enter would sort
  // instead of adding the calibration.
  nuclide->setAutoDefault(false);
  connect(nuclide, &QPushButton::clicked, this, &CPeakEnergyDlg::OnSortByNuclide);
  headers_[0] = nuclide;
  headers_[1] = new QLabel(QStringLiteral("keV"), this);
  headers_[2] = new QLabel(QStringLiteral("Yield"), this);
  headers_[3] = new QLabel(QStringLiteral("Note"), this);
  auto* headerRow = new QHBoxLayout;
  headerRow->setSpacing(0);
  headerRow->addWidget(headers_[0], 3);
  headerRow->addWidget(headers_[1], 2);
  headerRow->addWidget(headers_[2], 2);
  headerRow->addWidget(headers_[3], 2);

  table_ = new PickerTable(this);
  rowHeight_ = QFontMetrics(TableFont()).boundingRect(QStringLiteral("HHH")).height() + 1;
  bar_ = new QScrollBar(Qt::Vertical, this);
  bar_->setObjectName(QString::number(kScrollBarId));
  // This signal comes before the bar takes its new value, so the handler can still replace the
  // position the bar was about to adopt.
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: ScrollLines(1); break;
      case QAbstractSlider::SliderSingleStepSub: ScrollLines(-1); break;
      case QAbstractSlider::SliderPageStepAdd: ScrollPage(1); break;
      case QAbstractSlider::SliderPageStepSub: ScrollPage(-1); break;
      case QAbstractSlider::SliderMove:
        // While the thumb is dragged the new place is in sliderPosition; value() still holds the
        // old one.
        model_.SetTopRow(bar_->sliderPosition());
        table_->update();
        return;
      default: return;
    }
    // The model moved the rows; the bar shows where they are, not where it would have gone.
    bar_->setSliderPosition(model_.TopRow());
  });
  auto* tableRow = new QHBoxLayout;
  tableRow->setSpacing(0);
  tableRow->addWidget(table_, 1);
  tableRow->addWidget(bar_);

  energy_ = new QLineEdit(this);
  energy_->setObjectName(QString::number(kEnergyEditId));
  energy_->installEventFilter(this);
  // textEdited is sent for typing but not for setText, so Refresh can fill the edit without coming
  // back to TypeEnergy.
  connect(energy_, &QLineEdit::textEdited, this, &CPeakEnergyDlg::TypeEnergy);
  clicked_ = new QLineEdit(this);
  clicked_->setObjectName(QString::number(kClickedEditId));
  clicked_->setReadOnly(true);
  auto* edits = new QGridLayout;
  edits->addWidget(new QLabel(QStringLiteral("Enter Calibration Energy (keV):"), this), 0, 0);
  edits->addWidget(energy_, 0, 1);
  edits->addWidget(new QLabel(QStringLiteral("Peak / Line Energy (keV):"), this), 1, 0);
  edits->addWidget(clicked_, 1, 1);

  add_ = new QPushButton(QStringLiteral("Add to\nCalibration"), this);
  add_->setDefault(true);
  delete_ = new QPushButton(QStringLiteral("Delete\nCalibration"), this);
  delete_->setAutoDefault(false);
  delete_->setEnabled(false);
  remove_ = new QPushButton(QStringLiteral("Remove\nLine"), this);
  remove_->setAutoDefault(false);
  connect(add_, &QPushButton::clicked, this, [this] { Finish(1); });
  connect(delete_, &QPushButton::clicked, this, [this] { Finish(2); });
  connect(remove_, &QPushButton::clicked, this, [this] { Finish(3); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add_);
  buttons->addWidget(delete_);
  buttons->addWidget(remove_);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->addLayout(headerRow);
  layout->addLayout(tableRow);
  layout->addLayout(edits);
  layout->addLayout(buttons);

  // Opening: the list, the proposal, the buttons of a point being edited.
  PickerProposalInputs inputs;
  // The count is held to the array's capacity, so a count out of range cannot read past the end;
  // the search peaks below are treated alike.
  for (int p = 0; p < std::clamp(g_CalibrationPoints.count, 0, kCalibrationPointCapacity); ++p) {
    inputs.pointEnergies.push_back(g_CalibrationPoints.energies[p]);
  }
  for (int p = 0; p < std::clamp(g_SearchPeakCount, 0, kSearchPeakCapacity); ++p) {
    // Search peaks are stored by channel, while the model's inputs are energies.
    inputs.searchPeakEnergies.push_back(ChannelToEnergy(g_SearchPeaks[p].centroid));
  }
  model_.Open(g_LinePickerMode, g_DetectorResolutionMask, inputs);
  if (g_LinePickerMode == 6 || g_LinePickerMode == 7) add_->setText(QStringLiteral("Change Calibration"));
  Refresh();
}

QAction* CPeakEnergyDlg::Command(int id) const {
  const auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : it->second;
}

// Call this after a change to the model. The energy edit is rewritten too, which is why accepted
// typing updates the other widgets by itself.
void CPeakEnergyDlg::Refresh() {
  energy_->setText(ToQString(model_.EnergyText()));
  clicked_->setText(ToQString(model_.ClickedEnergyText()));
  add_->setEnabled(!model_.ChangeHeld());
  delete_->setEnabled(model_.DeleteEnabled());
  remove_->setEnabled(model_.RemoveEnabled());
  const int count = static_cast<int>(model_.Rows().size());
  {
    QSignalBlocker block(bar_);
    // The range goes in before the value because the bar limits a value to its range. A list
    // shorter than the view gives the range 0 to 0.
    bar_->setRange(0, std::max(0, count - kPickerVisibleRows));
    bar_->setPageStep(std::min(count, kPickerVisibleRows));
    bar_->setValue(model_.TopRow());
  }
  table_->update();
}

// Passes the chosen energy to the rebuild, since row numbers from before the change may no longer
// fit.
void CPeakEnergyDlg::RebuildAfterListChange() {
  model_.Rebuild(g_DetectorResolutionMask, model_.ChosenEnergy());
  Refresh();
}

// Gives the row under y, or -1 above the first row, below the last visible one or past the end of
// the list. With rows 14 high and top row 5, a y 30 pixels below RowTop() gives r = 2 and row 7.
int CPeakEnergyDlg::RowAt(int y) const {
  if (y < RowTop() || rowHeight_ <= 0) return -1;
  const int r = (y - RowTop()) / rowHeight_;
  const int row = model_.ClampedTop(model_.TopRow()) + r;
  return r < kPickerVisibleRows && row < static_cast<int>(model_.Rows().size()) ? row : -1;
}

void CPeakEnergyDlg::ClickTableAt(int y) {
  const int row = RowAt(y);
  if (row < 0) return;
  model_.ClickRow(row);
  Refresh();
  // With the focus on the bar, the arrow and page keys scroll the list instead of acting in the
  // energy edit.
  bar_->setFocus();
}

void CPeakEnergyDlg::DoubleClickTableAt(int y) {
  const int row = RowAt(y);
  if (row < 0) return;
  // The first press of the double click has usually chosen this row already, and ClickRow is then
  // not repeated.
  if (row != model_.CurrentRow()) model_.ClickRow(row);
  // The same state disables the Add button, so a double click cannot do what the button refuses.
  if (model_.ChangeHeld()) return;
  g_LinePickerClosedTick = PlotClockMs();
  g_DragStartX = 0;  // the plot ignores the release that follows
  Finish(1);
}

// Moves one row per step and stops at the first refusal: three steps with one row left scroll once
// and beep once.
void CPeakEnergyDlg::WheelSteps(int stepsAway) {
  const int direction = stepsAway > 0 ? 1 : -1;
  for (int i = 0; i < std::abs(stepsAway); ++i) {
    if (!model_.ScrollRows(direction)) {
      platform::Host().MessageBeep(0);
      break;
    }
  }
  Refresh();
}

void CPeakEnergyDlg::ScrollLines(int delta) {
  if (!model_.ScrollRows(delta)) platform::Host().MessageBeep(0);
  // Needed even when nothing moved, to put the bar back to the model's top row.
  Refresh();
}

void CPeakEnergyDlg::ScrollPage(int direction) {
  if (!model_.ScrollRows(direction)) {
    platform::Host().MessageBeep(0);
    return;
  }
  // repaint draws at once; update would only queue a paint, and the single steps might not be
  // seen.
  table_->repaint();
  // Starts at 1 because one row has already moved. Reaching the end of the list partway stops the
  // loop without a beep.
  for (int i = 1; i < kPickerVisibleRows && model_.ScrollRows(direction); ++i) {
    WaitTicks(kPageScrollPauseMs);
    table_->repaint();
  }
  Refresh();
}

void CPeakEnergyDlg::TypeEnergy(const QString& text) {
  switch (model_.TypeEnergy(ToStdString(text))) {
    case LinePickerModel::TypedResult::Negative:
      platform::Host().MessageBox("Negative Energies Not Allowed!", "Vantorel", platform::MB_OK);
      // The refused text is replaced by the one the model still holds.
      energy_->setText(ToQString(model_.EnergyText()));
      break;
    case LinePickerModel::TypedResult::NotFinite:
      platform::Host().MessageBeep(0);
      energy_->setText(ToQString(model_.EnergyText()));
      break;
    case LinePickerModel::TypedResult::Accepted: {
      // The edit keeps what the analyst types; the rest follows the model.
      const int cursor = energy_->cursorPosition();
      clicked_->setText(ToQString(model_.ClickedEnergyText()));
      add_->setEnabled(!model_.ChangeHeld());
      {
        QSignalBlocker block(bar_);
        bar_->setValue(model_.TopRow());
      }
      table_->update();
      energy_->setCursorPosition(cursor);
      break;
    }
  }
}

// Only the first call counts, so the model gets one action per dialog. The base reject is named
// explicitly: the override would call Finish again, return at finished_ and leave the dialog open.
void CPeakEnergyDlg::Finish(int action) {
  if (finished_) return;
  finished_ = true;
  model_.Finish(action);
  if (action == 0) {
    QDialog::reject();
  } else {
    QDialog::accept();
  }
}

// Escape and the window's close button arrive here and finish with action 0.
void CPeakEnergyDlg::reject() { Finish(0); }

void CPeakEnergyDlg::OnSortByNuclide() {
  const int row = model_.CurrentRow();
  const bool selected = row >= 0 && row < static_cast<int>(model_.Rows().size());
  CSortListDlg sort(PickerPresetText(selected, selected ? model_.Rows()[static_cast<size_t>(row)].source : ""), this);
  if (sort.exec() != QDialog::Accepted) return;
  // Only a changed filter rebuilds the rows; a nuclide that is not found leaves the list as it
  // was.
  switch (ApplyPickerFilterChoice(g_NuclidePickerChoice, g_DetectorResolutionMask)) {
    case PickerFilterResult::Unchanged: return;
    case PickerFilterResult::NotFound:
      platform::Host().MessageBox("Nuclide Not Found in List", "Vantorel", platform::MB_OK);
      return;
    case PickerFilterResult::Changed:
      model_.Rebuild(g_DetectorResolutionMask, g_LinePickerEnergy);
      Refresh();
      return;
  }
}

void CPeakEnergyDlg::OnClearAllLines() {
  if (platform::Host().MessageBox("Are you sure you want to clear all \n\"Peak Found\" and \"User Lines\"?",
                                  " Clear All Lines", platform::MB_YESNO | platform::MB_ICONWARNING) == platform::IDYES) {
    // Action 20 tells the caller to clear; the dialog itself removes nothing.
    Finish(20);
  }
}

bool CPeakEnergyDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == energy_ && event->type() == QEvent::FocusIn) {
    model_.FocusEnergyEdit();
    table_->update();
  }
  // The event is passed on, so the edit still takes the focus normally.
  return QDialog::eventFilter(watched, event);
}

void CPeakEnergyDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Beside the clicked place, centred on the plot box's height.
  const double scale = g_LayoutScaleX > 0 ? g_LayoutScaleX : 1.0;
  const int gap = static_cast<int>(kSideGap * scale);
  // For side -1 the dialog's right edge lies one gap left of the anchor: anchor 900, scale 1.5 and
  // width 400 give 900 - 45 - 400 = 455. An anchor of 600 would give 155, which the next step
  // raises to 250.
  int x = g_PopupAnchorSide == -1 ? g_PopupAnchorX - gap - width() : g_PopupAnchorX + gap;
  x = std::max(x, kMinimumLeft);
  // A plot box from 100 to 700 and a dialog 300 high give y = 250.
  const int y = (g_PlotBoxTop + g_PlotBoxBottom) / 2 - height() / 2;
  const QPoint screen = s_clientToScreen ? s_clientToScreen(QPoint(x, y)) : QPoint(x, y);
  move(screen);
  g_PopupAnchorSide = screen.y();
}

// Returns the global action because the result of exec tells only accepted from rejected, not add,
// delete, remove and clear from one another.
int RunPeakEnergyDialog() {
  CPeakEnergyDlg dialog(platform::qt::DialogOwner());
  dialog.exec();
  return g_LinePickerAction;
}
