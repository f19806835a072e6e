/*
 * Builds the sum and escape peak search window and ties it to the tool's functions. Clicks, menu
 * commands, selection changes and key input call those functions, and the answers come back
 * through the SumPeakToolView overrides on the window registered as sumPeakTool. filling_ marks
 * changes made by the code so that they are not reported as the user's. The line colour swatch is
 * not a widget: the dialog paints it and tests clicks against the same rectangle.
 */
#include "peaks/ui/CSumPeakDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>

#include "peaks/PeaksUpcalls.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"

using namespace sum_tool;
using platform::qt::ToQString;
using platform::qt::ToStdString;

namespace {

using K = ControlKind;

// The red byte is the lowest: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
// ignored.
QColor ToColour(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A spin box whose up arrow lowers the tolerance: it only reports the direction of each step.
class StepSpin : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // The base call is left out, so the box's own value stays put; the tolerance is kept by the tool
  // and shown in the read-only edit beside it.
  void stepBy(int steps) override { OnToleranceSpin(steps); }

 protected:
  // The unchanged value sits at the minimum, where QSpinBox would disable the down arrow, so both
  // steps are allowed explicitly.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

}  // namespace

CSumPeakDlg::CSumPeakDlg(QWidget* mainWindow) : QDialog(mainWindow), controls_(this, TemplateFont()) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("Sum Peak Search"));
  menu_ = new QMenuBar(this);
  auto addCommand = [this](QMenu* menu, int id, const char* text, bool checkable) {
    QAction* action = menu != nullptr ? menu->addAction(ToQString(text)) : menu_->addAction(ToQString(text));
    action->setCheckable(checkable);
    commands_[id] = action;
    return action;
  };
  connect(addCommand(nullptr, kClearSelectionCommand, "Clear Selection  ", false), &QAction::triggered, this,
          [] { OnSumClearSelection(); });
  QMenu* efficiency = menu_->addMenu(QStringLiteral("  Max Det Efficiency"));
  for (int i = 0; i < 5; ++i) {
    const int command = kEfficiencyCommands[i];
    connect(addCommand(efficiency, command, kEfficiencyTexts[i], true), &QAction::triggered, this,
            [command] { OnSumMaxEfficiency(command); });
  }
  // No layout makes room for the menu bar, so its height is added to the y of the controls below:
  // with a bar of 22 pixels, a control mapped to y 36 lands at 58.
  const int top = menu_->sizeHint().height();
  menu_->setGeometry(0, 0, controls_.Map(0, 0, 250, 0).width(), top);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QString::number(kResultList));
  list_->setFont(TemplateFont());
  list_->setRootIsDecorated(false);
  // Rows must keep the order SetList gave them, because OnSumResultSelection identifies a result
  // by its row number.
  list_->setSortingEnabled(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->header()->setSectionsClickable(false);
  list_->setGeometry(controls_.Map(4, 4, 170, 150).translated(0, top));

  auto place = [this, top](const ControlSpec& spec) {
    QWidget* w = controls_.Create(spec);
    w->move(w->x(), w->y() + top);
    return w;
  };
  place({0, K::CentredLabel, "Search Tolerance \r  (% of FWHM)", 180, 4, 66, 18});
  place({kToleranceEdit, K::ReadOnlyEdit, "", 186, 24, 40, 12});
  spin_ = new StepSpin(this);
  spin_->setObjectName(QString::number(kToleranceSpin));
  spin_->setGeometry(controls_.Map(226, 24, 12, 12).translated(0, top));
  spin_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  place({kSpecificCheck, K::Check, "Specific Energy", 180, 44, 66, 10});
  place({kEnergyEdit, K::Edit, "", 180, 56, 44, 12});
  place({kSearchButton, K::Button, "Search", 226, 56, 24, 12});
  place({kSumButton, K::PushLike, "Sum Peaks", 180, 76, 66, 14});
  place({kEscapeButton, K::PushLike, "Escape Peaks", 180, 94, 66, 14});
  place({kColourLabel, K::CentredLabel, "Line \rColor", 186, 114, 40, 18});
  place({2, K::Button, "Close", 186, 140, 50, 14});
  resize(controls_.Map(0, 0, 254, 160).size() + QSize(0, top));
  setFixedSize(size());

  connect(controls_.Get<QPushButton>(kSumButton), &QPushButton::clicked, this, [] { SearchSums(); });
  connect(controls_.Get<QPushButton>(kEscapeButton), &QPushButton::clicked, this, [] { SearchEscapes(); });
  connect(controls_.Get<QPushButton>(kSearchButton), &QPushButton::clicked, this, [] { RunSumSearch(); });
  connect(controls_.Get<QCheckBox>(kSpecificCheck), &QCheckBox::clicked, this, [] { OnSpecificEnergyToggle(); });
  connect(controls_.Get<QPushButton>(2), &QPushButton::clicked, this, [this] { close(); });
  auto* edit = controls_.Get<QLineEdit>(kEnergyEdit);
  connect(edit, &QLineEdit::textEdited, this, [this] {
    if (filling_ == 0) OnSpecificEnergyEdited();
  });
  edit->installEventFilter(this);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            if (filling_ != 0) return;
            // Rows come as one index per column, so testing column 0 reports each row once.
            // Deselections go first: moving from row 2 to row 5 reports (2, true, false) and then
            // (5, false, true).
            for (const QModelIndex& index : deselected.indexes()) {
              if (index.column() == 0) OnSumResultSelection(index.row(), true, false);
            }
            for (const QModelIndex& index : selected.indexes()) {
              if (index.column() == 0) OnSumResultSelection(index.row(), false, true);
            }
          });
}

CSumPeakDlg::~CSumPeakDlg() {
  // Covers a window deleted without a close event, for example together with its parent.
  if (PeaksUpcallTable().sumPeakTool == this) PeaksUpcallTable().sumPeakTool = nullptr;
  g_SumPeakMarkers.shown = 0;
}

void CSumPeakDlg::Open(QWidget* mainWindow) {
  if (PeaksUpcallTable().sumPeakTool != nullptr) return;
  auto* dlg = new CSumPeakDlg(mainWindow);
  // Set before InitSumSearch, whose output would otherwise go to the recording view that
  // SumToolView returns without a handle.
  PeaksUpcallTable().sumPeakTool = dlg;
  // Beside the main window's right edge, kept on the virtual screen.
  const QRect main = mainWindow != nullptr ? mainWindow->frameGeometry() : QRect();
  // The window overlaps the main window by about a fifth of its own width. With a right edge at
  // 1900 and a width of 400, x is 1820; on a screen 1920 wide it would end at 2220, so x becomes
  // 1520.
  int x = main.right() - dlg->width() / 5;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int screenWidth = screen != nullptr ? screen->virtualGeometry().width() : 0;
  if (screenWidth > 0 && x + dlg->width() > screenWidth) x = screenWidth - dlg->width();
  dlg->move(x, main.top());
  dlg->show();
  InitSumSearch();
}

// The handle can hold another kind of view, such as the recording one; the cast then gives null,
// as it does for an empty handle.
CSumPeakDlg* CSumPeakDlg::Current() { return dynamic_cast<CSumPeakDlg*>(PeaksUpcallTable().sumPeakTool); }

QWidget* CSumPeakDlg::Control(int id) const {
  if (id == kResultList) return list_;
  if (id == kToleranceSpin) return spin_;
  return controls_.Find(id);
}

QRect CSumPeakDlg::Swatch() const {
  const QWidget* label = controls_.Find(kColourLabel);
  const QWidget* edit = controls_.Find(kToleranceEdit);
  // QRect's bottom is y + height - 1. For a label at y 100 with height 30 that is 129, so the
  // swatch starts at 133, leaving three pixels between them.
  return QRect(label->x(), label->geometry().bottom() + 4, label->width(), edit->height() - 2);
}

bool CSumPeakDlg::CommandEnabled(int id) const { return commands_.count(id) != 0 && commands_.at(id)->isEnabled(); }
bool CSumPeakDlg::CommandChecked(int id) const { return commands_.count(id) != 0 && commands_.at(id)->isChecked(); }

void CSumPeakDlg::ShowControl(int id, bool shown) {
  if (QWidget* w = Control(id)) w->setVisible(shown);
}
void CSumPeakDlg::EnableControl(int id, bool enabled) {
  if (QWidget* w = Control(id)) w->setEnabled(enabled);
}
void CSumPeakDlg::SetControlText(int id, const std::string& text) {
  filling_ = 1;
  controls_.SetText(id, text);
  filling_ = 0;
}
std::string CSumPeakDlg::ControlText(int id) { return controls_.Text(id); }
void CSumPeakDlg::CheckControl(int id, int state) {
  QSignalBlocker block(Control(id));
  controls_.SetCheck(id, state);
}
void CSumPeakDlg::EnableCommand(int id, bool enabled) {
  if (commands_.count(id) != 0) commands_[id]->setEnabled(enabled);
}
void CSumPeakDlg::CheckCommand(int id, bool checked) {
  // setChecked emits toggled, not triggered, so ticking an efficiency here does not run
  // OnSumMaxEfficiency. The actions form no exclusive group; clearing the other ticks takes
  // further calls of this method.
  if (commands_.count(id) != 0) commands_[id]->setChecked(checked);
}
void CSumPeakDlg::SetCaption(const std::string& caption) { setWindowTitle(ToQString(caption)); }

void CSumPeakDlg::SetList(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) {
  // Held until after clearSelection, so that selection changes during the rebuild are not reported
  // as the user's.
  filling_ = 1;
  list_->clear();
  list_->setColumnCount(static_cast<int>(columns.size()));
  QStringList titles;
  for (const Column& c : columns) titles << ToQString(c.title);
  list_->setHeaderLabels(titles);
  for (size_t i = 0; i < columns.size(); ++i) {
    list_->setColumnWidth(static_cast<int>(i), static_cast<int>(columns[i].width * g_LayoutScaleX));
  }
  for (const auto& cells : rows) {
    auto* item = new QTreeWidgetItem(list_);
    for (size_t i = 0; i < cells.size() && i < columns.size(); ++i) {
      item->setText(static_cast<int>(i), ToQString(cells[i]));
      // A single column is centred whatever its right flag says.
      const bool right = columns.size() > 1 ? columns[i].right : false;
      item->setTextAlignment(static_cast<int>(i), (right ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
    }
  }
  list_->clearSelection();
  filling_ = 0;
}

bool CSumPeakDlg::SpecificEnergy() { return controls_.Check(kSpecificCheck) != 0; }

void CSumPeakDlg::SetTargetEnergy(double energy, const std::string& text) {
  SetSumToolTargetEnergy(energy);
  SetControlText(kEnergyEdit, text);
}

void CSumPeakDlg::Close() { close(); }

void CSumPeakDlg::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(ToColour(g_SumPeakLineColor));
  painter.drawRect(Swatch());
}

void CSumPeakDlg::mousePressEvent(QMouseEvent* event) {
  const QRect swatch = Swatch();
  const QPoint p = event->position().toPoint();
  // The comparisons leave out the border: with left 20 and right 59, x from 21 to 58 counts.
  if (event->button() == Qt::LeftButton && p.x() > swatch.left() && p.x() < swatch.right() &&
      p.y() > swatch.top() && p.y() < swatch.bottom()) {
    PickSumPeakLineColour();
    update();
    return;
  }
  QDialog::mousePressEvent(event);
}

bool CSumPeakDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == controls_.Find(kEnergyEdit)) {
    // The flag tells OnSumToolEnter whether the energy edit has the focus. The event goes on to
    // the base class, so the edit still gets it.
    if (event->type() == QEvent::FocusIn) g_SumToolEditFocus = 1;
    if (event->type() == QEvent::FocusOut) g_SumToolEditFocus = 0;
  }
  return QDialog::eventFilter(watched, event);
}

void CSumPeakDlg::closeEvent(QCloseEvent* event) {
  // Runs while the handle is still set, so that what it does to the view reaches this window.
  CloseSumTool();
  if (PeaksUpcallTable().sumPeakTool == this) PeaksUpcallTable().sumPeakTool = nullptr;
  QDialog::closeEvent(event);
}

// Replaces the base accept, which would hide the dialog; the window stays open and the tool
// handles Enter.
void CSumPeakDlg::accept() { OnSumToolEnter(); }

void CSumPeakDlg::reject() { close(); }
