/*
 * Builds the calibration page's controls in dialog units, turns their signals and events into
 * calls of the page commands, and carries out what those commands ask of the controls. The
 * constructor makes the page the current page view before it runs the initialisation, because the
 * commands reach the controls through that view. handling_ is raised around the handlers, and the
 * event filter tests it so that a focus change caused by one handler does not start another. The
 * check, slider and row setters block signals, so values set by the commands are not taken for
 * user input.
 */
#include "calibration/ui/CMainTab4Dlg.h"

#include <algorithm>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTreeWidget>

#include "calibration/CalibrationUpcalls.h"
#include "shell/CalibrationPageCommands.h"
#include "platform/qt/QtConvert.h"

using namespace calib_page;
using platform::qt::ToQString;
using platform::qt::ToStdString;

namespace {

using K = ControlKind;

// Rows of the coefficient group, in dialog units.
constexpr int kRowTop = 11;
// The five rows start at 11, 23, 35, 47 and 59; the last edit ends at 70, just above the
// deviation-pair check at 72.
constexpr int kRowHeight = 12;

const char* const kTermLabelTexts[5] = {"Zero Offset (kev)", "Gain (keV/Chan)", "2nd Order Coef", "3rd Order Coef",
                                        "4th Order Coef"};
const char* const kClearTexts[5] = {"Clear", "Unity", "Clear", "Clear", "Clear"};

// Runs a handler with the page's notification guard up.
class Handling {
 public:
  // Keeps the old value instead of assuming 0, so guards can nest: an inner guard saves 1 and puts
  // back 1, and the flag drops to 0 only when the outermost one ends.
  explicit Handling(int& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
  ~Handling() { flag_ = saved_; }

 private:
  int& flag_;
  int saved_;
};

}  // namespace

// The order matters: Connect looks up controls that BuildControls creates, and the initialisation
// needs both the finished controls and the registered view.
CMainTab4Dlg::CMainTab4Dlg(QWidget* mainWindow) : MainTabPage(mainWindow), controls_(this, TemplateFont()) {
  BuildControls();
  Connect();
  previousView_ = std::exchange(CalibrationUpcallTable().pageView, this);
  Handling h(handling_);
  InitialiseCalibrationPage();
}

// Puts back the view that was registered before this page, so views have to be destroyed in the
// reverse order of their creation.
CMainTab4Dlg::~CMainTab4Dlg() {
  CalibrationUpcallTable().pageView = previousView_;
}

// Id 0 goes to texts and a group that are not looked up later. The radios, list and slider are
// made directly, outside controls_, which is why Control has separate ways to find them.
void CMainTab4Dlg::BuildControls() {
  controls_.Create({kGroup, K::Group, "Current Calibration  (Polynomial)", 2, 0, 182, 82});
  controls_.Create({0, K::CentredLabel, "Fit", 122, 4, 14, 8});
  for (int box = 0; box < 5; ++box) {
    const int y = kRowTop + box * kRowHeight;
    controls_.Create({kTermLabels[box], K::Label, kTermLabelTexts[box], 6, y + 2, 60, 9});
    controls_.Create({kEdits[box], K::Edit, "", 66, y, 54, 11});
    controls_.Create({kFitChecks[box], K::Check, "", 124, y + 1, 10, 10});
    controls_.Create({kClearButtons[box], K::Button, kClearTexts[box], 138, y, 40, 11});
  }
  controls_.Create({kSpecialCheck, K::Check, "", 6, 72, 10, 9});
  controls_.Create({kSpecialLabel, K::Label, "Deviation Pairs Included", 18, 73, 120, 8});

  controls_.Create({kStoreButton, K::Button, "Store Calib.", 188, 2, 58, 13});
  controls_.Create({kFitButton, K::Button, kFitReadyText, 188, 18, 58, 24});
  controls_.Create({kResetButton, K::Button, "Reset Using Calib. in File", 188, 70, 112, 12});
  controls_.Create({kApplyLabel, K::Label, "Apply Changes to:", 250, 2, 54, 8});
  const char* const radioTexts[3] = {"Primary", "Second *", "Both Spectra"};
  auto* radios = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(ToQString(radioTexts[i]), this);
    radio->setFont(TemplateFont());
    radio->setGeometry(controls_.Map(250, 12 + 11 * i, 54, 10));
    radio->setObjectName(QString::number(kRadios[i]));
    radios->addButton(radio, i);
    // clicked comes from the user and not from setChecked, so CheckControl does not run this.
    // Targets count from 1: "Second *" has i = 1 and passes 2.
    connect(radio, &QRadioButton::clicked, this, [this, i] {
      Handling h(handling_);
      OnApplyTarget(i + 1);
    });
  }

  list_ = new QTreeWidget(this);
  list_->setObjectName(QString::number(kPointList));
  list_->setFont(TemplateFont());
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setGeometry(controls_.Map(304, 2, 74, 66));
  controls_.Create({kClearTableButton, K::Button, "Clear Table", 304, 70, 50, 12});

  controls_.Create({0, K::Group, "Search Threshold", 380, 0, 56, 82});
  slider_ = new QSlider(Qt::Vertical, this);
  slider_->setObjectName(QString::number(kSlider));
  slider_->setRange(0, kThresholdSliderMax);
  // A vertical slider normally has its minimum at the bottom. Inverted, position 0 is at the top
  // beside "100" and the maximum at the bottom beside "Auto"; the inverted controls make keys and
  // wheel agree with that.
  slider_->setInvertedAppearance(true);
  slider_->setInvertedControls(true);
  slider_->setTickInterval(6);
  slider_->setTickPosition(QSlider::TicksLeft);
  // A click on the track moves nothing: the release handling decides what it means.
  slider_->setPageStep(0);
  slider_->setGeometry(controls_.Map(384, 9, 12, 56));
  controls_.Create({0, K::Label, "100", 399, 9, 30, 8});
  controls_.Create({0, K::Label, "(Sigma)", 399, 30, 30, 8});
  controls_.Create({0, K::Label, "3", 399, 50, 30, 8});
  controls_.Create({0, K::Label, "Auto", 399, 59, 30, 8});
  controls_.Create({kThresholdEdit, K::Edit, "Auto", 384, 69, 48, 11});
}

void CMainTab4Dlg::Connect() {
  for (int box = 0; box < 5; ++box) {
    auto* check = controls_.Get<QCheckBox>(kFitChecks[box]);
    connect(check, &QCheckBox::clicked, this, [this, box](bool on) {
      Handling h(handling_);
      OnFitTermCheck(box, on ? 1 : 0);
    });
    connect(controls_.Get<QPushButton>(kClearButtons[box]), &QPushButton::clicked, this, [this, box] {
      Handling h(handling_);
      OnClearCoefficient(box);
    });
    // A label has no click signal and the page needs the edits' focus changes, so both are watched
    // through eventFilter.
    controls_.Find(kTermLabels[box])->installEventFilter(this);
    controls_.Find(kEdits[box])->installEventFilter(this);
  }
  controls_.Find(kThresholdEdit)->installEventFilter(this);
  connect(controls_.Get<QCheckBox>(kSpecialCheck), &QCheckBox::clicked, this, [this](bool on) {
    Handling h(handling_);
    OnSpecialCalibrationCheck(on ? 1 : 0);
  });
  connect(controls_.Get<QPushButton>(kFitButton), &QPushButton::clicked, this, [this] {
    Handling h(handling_);
    OnFitAndApply();
  });
  connect(controls_.Get<QPushButton>(kResetButton), &QPushButton::clicked, this, [this] {
    Handling h(handling_);
    OnResetFromFile();
  });
  connect(controls_.Get<QPushButton>(kClearTableButton), &QPushButton::clicked, this, [this] {
    Handling h(handling_);
    OnClearTable();
  });
  // "Store Calib." is connected by the stored-calibration dialogs.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // A selection that becomes empty is not a choice of a point.
    if (selected.isEmpty()) return;
    Handling h(handling_);
    OnPointRowSelected(list_->indexOfTopLevelItem(selected.front()));
  });
  // Reports every change of position during a drag; the end of the drag is handled separately, by
  // the mouse release in eventFilter.
  connect(slider_, &QSlider::valueChanged, this, [](int position) { OnThresholdSliderMoved(position); });
  slider_->installEventFilter(this);
}

int CMainTab4Dlg::EditBox(QObject* watched) const {
  for (int box = 0; box < 5; ++box) {
    if (watched == controls_.Find(kEdits[box])) return box;
  }
  return -1;
}

bool CMainTab4Dlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == slider_ && event->type() == QEvent::MouseButtonRelease) {
    // The base filter returns false, so the slider still processes the release itself, but only
    // after OnThresholdSliderReleased has run.
    const bool handled = QWidget::eventFilter(watched, event);
    Handling h(handling_);
    OnThresholdSliderReleased();
    return handled;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    for (int box = 0; box < 5; ++box) {
      if (watched == controls_.Find(kTermLabels[box])) {
        Handling h(handling_);
        OnTermLabelClick(box);
        return true;
      }
    }
  }
  const int box = EditBox(watched);
  // Focus events during a handler are skipped, for example when it opens a message box. The event
  // still goes on to the base class, so the edit itself gains or loses focus as usual.
  if (handling_ == 0 && event->type() == QEvent::FocusIn && box >= 0) {
    Handling h(handling_);
    OnCoefficientEditSetFocus(box);
  } else if (handling_ == 0 && event->type() == QEvent::FocusOut) {
    // Focus taken by a message box or another window is not the analyst leaving the box.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      Handling h(handling_);
      if (box >= 0) {
        OnCoefficientEditKillFocus();
      } else if (watched == controls_.Find(kThresholdEdit)) {
        OnThresholdEditKillFocus();
      }
    }
  }
  return MainTabPage::eventFilter(watched, event);
}

// Takes Return and keypad Enter when the focused control has not used them; returning without the
// base call keeps them from going further.
void CMainTab4Dlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Handling h(handling_);
    OnCalibrationPageEnter();
    return;
  }
  MainTabPage::keyPressEvent(event);
}

// The last lookup, by object name, is the one that finds the radios.
QWidget* CMainTab4Dlg::Control(int id) const {
  if (id == kPointList) return list_;
  if (id == kSlider) return slider_;
  if (QWidget* w = controls_.Find(id)) return w;
  return findChild<QWidget*>(QString::number(id));
}

void CMainTab4Dlg::ShowControl(int id, bool shown) {
  if (QWidget* w = Control(id)) w->setVisible(shown);
}

void CMainTab4Dlg::EnableControl(int id, bool enabled) {
  if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

// The text is also kept in texts_ exactly as given, so ControlText does not depend on how a label
// or button shows it.
void CMainTab4Dlg::SetControlText(int id, const std::string& text) {
  if (controls_.Find(id) != nullptr) {
    controls_.SetText(id, text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) {
    button->setText(ToQString(text));
  }
  texts_[id] = text;
}

// Edits are read live because the user types in them. Other controls give the text last set, or
// the text they were created with if none was set.
std::string CMainTab4Dlg::ControlText(int id) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) return ToStdString(edit->text());
  const auto it = texts_.find(id);
  return it != texts_.end() ? it->second : controls_.Text(id);
}

void CMainTab4Dlg::CheckControl(int id, int state) {
  if (auto* button = qobject_cast<QAbstractButton*>(Control(id))) {
    QSignalBlocker block(button);
    button->setChecked(state != 0);
  }
}

void CMainTab4Dlg::SetReadOnly(int id, bool readOnly) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) edit->setReadOnly(readOnly);
}

// A push button stays down only while it is checkable, so setCheckable must come before
// setChecked; with false, the button becomes an ordinary one again.
void CMainTab4Dlg::SetPressed(int id, bool pressed) {
  if (auto* button = qobject_cast<QPushButton*>(Control(id))) {
    QSignalBlocker block(button);
    button->setCheckable(pressed);
    button->setChecked(pressed);
  }
}

void CMainTab4Dlg::SetSliderPosition(int position) {
  QSignalBlocker block(slider_);
  slider_->setValue(position);
}

int CMainTab4Dlg::SliderPosition() { return slider_->value(); }

void CMainTab4Dlg::SetListColumns(const std::vector<Column>& columns) {
  list_->setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (const Column& c : columns) titles << ToQString(c.title);
  list_->setHeaderLabels(titles);
  // A column is never narrower than its title: the widths are in layout pixels, the title in
  // whatever font the system gives the header.
  const QHeaderView* header = list_->header();
  const QFontMetrics metrics(header->font());
  const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    // With a given width of 40, a title 50 pixels wide and margins of 12, the column becomes 62.
    list_->setColumnWidth(i, std::max(columns[i].width, metrics.horizontalAdvance(titles[i]) + margins));
    list_->headerItem()->setTextAlignment(i, Qt::AlignHCenter);
  }
  FitMessageRows();
}

void CMainTab4Dlg::SetListRows(const std::vector<std::vector<std::string>>& rows) {
  // Clearing the list drops the selection; blocked, this does not reach OnPointRowSelected.
  QSignalBlocker block(list_);
  list_->clear();
  for (const auto& row : rows) {
    auto* item = new QTreeWidgetItem(list_);
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
      item->setText(i, ToQString(row[i]));
      item->setTextAlignment(i, Qt::AlignHCenter);
    }
  }
  FitMessageRows();
}

void CMainTab4Dlg::FitMessageRows() {
  // A row of one cell is a message: broken into lines that the list shows whole (its first column
  // may run past the list's right edge), the row as tall as the lines.
  const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
  // The text may use the narrower of the visible width and the first column: with 148 visible, a
  // column of 200 and a margin of 3, room is 142.
  int room = list_->viewport()->width();
  if (list_->columnWidth(0) > 0) room = std::min(room, list_->columnWidth(0));
  room -= 2 * margin;
  const QFontMetrics metrics(list_->font());
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(i);
    // Counts the cells of this item, not the columns of the list, so rows of points are left
    // alone.
    if (item->columnCount() != 1) continue;
    // The unbroken message is kept under UserRole. Each later call breaks that text again for the
    // new width instead of adding breaks to lines already broken.
    QString text = item->data(0, Qt::UserRole).toString();
    if (text.isEmpty()) {
      text = item->text(0);
      item->setData(0, Qt::UserRole, text);
    }
    const QStringList lines = BreakIntoLines(metrics, text, room);
    item->setText(0, lines.join(QLatin1Char('\n')));
    item->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    // Width -1 sets no width. Three lines with a spacing of 13 and a margin of 3 make the row 45
    // pixels high.
    item->setSizeHint(0, QSize(-1, static_cast<int>(lines.size()) * metrics.lineSpacing() + 2 * margin));
  }
}

// Qt keeps the current item apart from the selection, so both are cleared; no handler hears of it.
void CMainTab4Dlg::ClearListSelection() {
  QSignalBlocker block(list_);
  list_->clearSelection();
  list_->setCurrentItem(nullptr);
}
