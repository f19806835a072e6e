/*
 * Builds the nuclide data page's widgets and keeps them in step with g_NuclideDataState. User
 * actions go out to free functions of the page's logic, and Refresh writes the resulting state
 * back into the combo, the value boxes and the line list. The refreshing_ flag is up during such
 * writes, so that the signals they cause are not taken for the user's. selected_ mirrors the
 * list's selection row by row, which lets one selection signal become a call for each changed row.
 */
#include "nuclides/ui/CMainTab2Dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/ui/DialogBuilder.h"
#include "nuclides/NuclideDataPage.h"
#include "platform/Clock.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {
using platform::qt::ToQString;
using platform::qt::ToStdString;
}  // namespace

// Unless told to build now, the page leaves its widgets unmade until something calls EnsureBuilt,
// as FocusList, Combo and Lines do.
CMainTab2Dlg::CMainTab2Dlg(QWidget* mainWindow, PageWidgets widgets) : MainTabPage(mainWindow) {
  setFont(TemplateFont());
  if (widgets == PageWidgets::Now) EnsureBuilt();
}

// The closing Refresh fills the new widgets, since calls to Refresh before this point returned
// without effect.
void CMainTab2Dlg::BuildWidgets() {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 4);
  grid->addWidget(new QLabel(tr("Radioactive Nuclide"), this), 0, 0);
  combo_ = new QComboBox(this);
  combo_->setObjectName(QStringLiteral("1020"));
  combo_->setEditable(true);
  // Typed text must not become a list entry: activated passes the bare index on, so the entries
  // have to stay in the order of g_NuclideDataComboItems.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  grid->addWidget(combo_, 1, 0);
  connect(combo_, &QComboBox::activated, this, [](int index) { ShowDataPageNuclide(index); });
  // This signal also fires when the program changes the text, hence the check of refreshing_.
  connect(combo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (!refreshing_) OnDataPageTextChanged(ToStdString(text), platform::NowMs());
  });
  const char* labels[] = {"G Dose Rate / Ci @ 1m", "Half-Life", "Curies / Gram", "Density (g/cc)", "Assumed Age",
                          "Parents and Decay Chains"};
  // The order of the boxes must match the texts array in Refresh. Column 0 holds the combo, so box
  // i sits in column i + 1.
  for (int i = 0; i < 6; ++i) {
    values_[i] = new QLineEdit(this);
    values_[i]->setReadOnly(true);
    values_[i]->setAlignment(i < 5 ? Qt::AlignCenter : Qt::AlignLeft);
    values_[i]->setObjectName(QString::number(1025 + i));
    grid->addWidget(new QLabel(tr(labels[i]), this), 0, i + 1);
    grid->addWidget(values_[i], 1, i + 1);
  }
  excludeDaughters_ = new QCheckBox(tr("Exclude daughters and other associated nuclides "), this);
  excludeXrays_ = new QCheckBox(tr("Exclude X-Rays"), this);
  grid->addWidget(excludeDaughters_, 2, 0, 1, 3);
  grid->addWidget(excludeXrays_, 2, 3, 1, 2);
  // clicked comes only from the user, not from the setChecked calls in Refresh, so no guard is
  // needed here.
  connect(excludeDaughters_, &QCheckBox::clicked, this, [this] {
    OnExcludeDaughters();
    FocusList();
  });
  connect(excludeXrays_, &QCheckBox::clicked, this, [this] {
    OnExcludeXrays();
    FocusList();
  });
  clearLast_ = new QPushButton(tr("Clear Last"), this);
  clearLines_ = new QPushButton(tr("Clear\nLines"), this);
  save_ = new QPushButton(tr("Save Library"), this);
  grid->addWidget(clearLast_, 3, 5);
  grid->addWidget(clearLines_, 4, 5);
  grid->addWidget(save_, 5, 5);
  connect(clearLast_, &QPushButton::clicked, this, [] { OnMarkerClearLast(); });
  connect(clearLines_, &QPushButton::clicked, this, [] { OnMarkerClearLines(); });
  connect(save_, &QPushButton::clicked, this, [] { OnSaveLibraryList(); });

  lines_ = new QTreeWidget(this);
  lines_->setObjectName(QStringLiteral("1022"));
  lines_->setRootIsDecorated(false);
  lines_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->setSortingEnabled(false);  // the page sorts by its own rules
  lines_->header()->setSectionsClickable(true);
  connect(lines_->header(), &QHeaderView::sectionClicked, this, [](int column) {
    if (g_NuclideDataState.listMode == 4) OnDataPageColumnClick(column);
  });
  connect(lines_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  // Focus changes of the list arrive in eventFilter, which restyles the marker rows.
  lines_->installEventFilter(this);
  grid->addWidget(lines_, 3, 0, 3, 5);
  grid->setRowStretch(5, 1);

  // A burst of marker changes within 100 ms is one undo step.
  undoWindow_ = new QTimer(this);
  // Each start() begins the 100 ms again, so changes at 0, 60 and 120 ms give one timeout at about
  // 220 ms.
  undoWindow_->setSingleShot(true);
  undoWindow_->setInterval(100);
  connect(undoWindow_, &QTimer::timeout, this, [] { OnMarkerUndoTimer(); });
  Refresh();
}

// Qt's signal does not say which rows changed, so each row is compared with selected_. If row 2
// was selected and rows 2 to 4 are now, only rows 3 and 4 are reported, each with old state false
// and new state true.
void CMainTab2Dlg::OnSelectionChanged() {
  if (refreshing_) return;
  const int count = lines_->topLevelItemCount();
  selected_.resize(static_cast<size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    const bool now = lines_->topLevelItem(i)->isSelected();
    if (now == selected_[i]) continue;
    // Stored before the call, so that a nested selection signal does not report the same row
    // twice.
    selected_[i] = now;
    OnLineSelectionChanged(i, !now, now);
  }
  if (g_MarkerUndoWindowOpen) undoWindow_->start();
  clearLast_->setVisible(g_NuclideDataState.markerButtonsShown == 1);
  clearLines_->setVisible(g_NuclideDataState.markerButtonsShown == 1);
}

void CMainTab2Dlg::Refresh() {
  if (!Built()) return;  // the widgets show the state when they are built
  refreshing_ = true;
  const NuclideDataState& s = g_NuclideDataState;
  // The list is compared whole: libraries read again may hold as many names as before.
  if (comboItems_ != g_NuclideDataComboItems) {
    comboItems_ = g_NuclideDataComboItems;
    combo_->clear();
    for (const std::string& name : comboItems_) combo_->addItem(ToQString(name));
  }
  // A selected nuclide whose comboIndex lies outside the list matches neither branch, and the box
  // is left as it stands.
  if (s.selected >= 0 && s.comboIndex >= 0 && s.comboIndex < combo_->count()) {
    combo_->setCurrentIndex(s.comboIndex);
  } else if (s.selected < 0) {
    // No nuclide shown yet: the box names none rather than its first entry over empty fields.
    combo_->setCurrentIndex(-1);
    combo_->setEditText(QString());
  }
  const std::string* texts[] = {&s.doseRate, &s.halfLife, &s.curiesPerGram, &s.density, &s.age, &s.parents};
  for (int i = 0; i < 6; ++i) values_[i]->setText(ToQString(*texts[i]));
  excludeDaughters_->setChecked(s.excludeDaughters != 0);
  excludeXrays_->setChecked(s.excludeXrays != 0);
  lines_->clear();
  QStringList titles;
  for (const auto& column : s.columns) titles << ToQString(column.first);
  // Without columns in the state the list still gets four default headings; the width loop below
  // then has nothing to do.
  if (titles.isEmpty()) titles << tr("Energy (keV)") << tr("Phot/Decay") << tr("Nuclide") << tr("Decay Mode");
  lines_->setColumnCount(static_cast<int>(titles.size()));
  lines_->setHeaderLabels(titles);
  for (size_t c = 0; c < s.columns.size(); ++c)
    lines_->setColumnWidth(static_cast<int>(c), static_cast<int>(s.columns[c].second * g_LayoutScaleX));
  // The mirror starts again with one unselected entry per new row, in step with the list just
  // cleared.
  selected_.assign(s.items.size(), false);
  for (size_t i = 0; i < s.items.size(); ++i) {
    QStringList cells;
    for (const std::string& cell : s.items[i]) cells << ToQString(cell);
    auto* item = new QTreeWidgetItem(cells);
    lines_->addTopLevelItem(item);
  }
  // The rows of the markers show selected.
  for (size_t i = 0; i < s.items.size(); ++i)
    if (LineItemIsMarker(static_cast<int>(i))) {
      lines_->topLevelItem(static_cast<int>(i))->setSelected(true);
      // Set by hand because OnSelectionChanged returns early during a refresh. Otherwise the next
      // selection change would report every marker row as newly picked.
      selected_[i] = true;
    }
  save_->setVisible(s.saveShown == 1);
  clearLast_->setVisible(s.markerButtonsShown == 1);
  clearLines_->setVisible(s.markerButtonsShown == 1);
  refreshing_ = false;
}

void CMainTab2Dlg::FocusList() {
  EnsureBuilt();
  lines_->setFocus();
}

// The event is only observed: it still goes on to the base class, and the list handles its own
// focus change as usual.
bool CMainTab2Dlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lines_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    ShowMarkerRows(event->type() == QEvent::FocusIn);
  return MainTabPage::eventFilter(watched, event);
}

// Both flags are up because setSelected emits the selection signal; without refreshing_, losing
// the focus would look like the user dropping every marker. Empty brushes give a cell back its
// default colours. Rows that are not markers are left alone.
void CMainTab2Dlg::ShowMarkerRows(bool focused) {
  refreshing_ = true;
  g_LineListUpdating = 1;
  const QPalette& palette = lines_->palette();
  const QBrush background = focused ? QBrush() : palette.brush(QPalette::Active, QPalette::Highlight);
  const QBrush text = focused ? QBrush() : palette.brush(QPalette::Active, QPalette::HighlightedText);
  const int count = lines_->topLevelItemCount();
  selected_.resize(static_cast<size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    if (!LineItemIsMarker(i)) continue;
    QTreeWidgetItem* item = lines_->topLevelItem(i);
    item->setSelected(focused);
    // Keeps the mirror equal to what the list now shows, so a later selection change reports only
    // the user's own picks.
    selected_[static_cast<size_t>(i)] = focused;
    for (int c = 0; c < lines_->columnCount(); ++c) {
      item->setBackground(c, background);
      item->setForeground(c, text);
    }
  }
  g_LineListUpdating = 0;
  refreshing_ = false;
}
