/*
 * Builds the energy search page and connects it to the search logic, with g_EnergySearch holding
 * the field texts and g_SearchPage the results. Typed text stays in the widgets until StoreFields
 * copies it out, so the handlers for searching, stepping a tolerance and the check box call that
 * first. Refresh goes the other way and overwrites the fields and the whole list from the state,
 * which would lose typed text that had not been stored. While it runs, refreshing_ keeps the row
 * it makes current from counting as a pick.
 */
#include "nuclides/ui/CMainTab3Dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/ui/DialogBuilder.h"
#include "nuclides/EnergySearchPage.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {

using platform::qt::ToQString;
using platform::qt::ToStdString;

// Indexed together with kColumnWidths by Refresh, which uses six columns when there are result
// rows and only the first title when there are none.
const char* const kColumnTitles[] = {"Results", "Energy (keV)", "Difference", "Phot/Decay", "Nuclide",
                                     "Parent Halflife"};
// Widths before scaling: with g_LayoutScaleX at 1.5, 73 becomes 109.5 and is cut to 109.
const int kColumnWidths[] = {64, 73, 62, 75, 61, 80};

}  // namespace

CMainTab3Dlg::CMainTab3Dlg(QWidget* mainWindow, PageWidgets widgets) : MainTabPage(mainWindow) {
  setFont(TemplateFont());
  if (widgets == PageWidgets::Now) EnsureBuilt();
}

void CMainTab3Dlg::BuildWidgets() {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 2, 4, 4);
  const char* labels[] = {"Energy #1 (keV)", "+/- keV", "Energy #2 (keV)", "+/- keV"};
  for (int i = 0; i < 4; ++i) {
    fields_[i] = new QLineEdit(this);
    fields_[i]->setObjectName(QString::number(1010 + i));
    // Even fields are energies and odd ones tolerances. Field 3, for example, gets row 1 and label
    // column 3, with its box in column 4, which leaves column 5 for the arrows.
    const int row = i / 2, column = (i % 2) * 3;
    grid->addWidget(new QLabel(tr(labels[i]), this), row, column);
    grid->addWidget(fields_[i], row, column + 1);
    connect(fields_[i], &QLineEdit::returnPressed, this, [this] {
      StoreFields();
      OnSearchEnter();
    });
  }
  for (int field = 0; field < 2; ++field) {
    auto* down = new QPushButton(QStringLiteral("<"), this);
    auto* up = new QPushButton(QStringLiteral(">"), this);
    for (auto* b : {down, up}) b->setMaximumWidth(24);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(down);
    arrows->addWidget(up);
    grid->addLayout(arrows, field, 5);
    // The typed text is stored before the step, so that the logic works from what the boxes show
    // and not from older text. The row number is captured by value because the loop variable is
    // gone by the time of a click.
    connect(down, &QPushButton::clicked, this, [this, field] {
      StoreFields();
      OnToleranceStep(field, false);
    });
    connect(up, &QPushButton::clicked, this, [this, field] {
      StoreFields();
      OnToleranceStep(field, true);
    });
  }
  auto* search = new QPushButton(tr("Search"), this);
  auto* clearTable = new QPushButton(tr("Clear Table"), this);
  auto* clearLines = new QPushButton(tr("Clear Lines"), this);
  grid->addWidget(search, 0, 6);
  grid->addWidget(clearTable, 1, 6);
  grid->addWidget(clearLines, 2, 6);
  connect(search, &QPushButton::clicked, this, [this] {
    StoreFields();
    OnSearch();
  });
  connect(clearTable, &QPushButton::clicked, this, [] { OnClearSearchTable(); });
  connect(clearLines, &QPushButton::clicked, this, [] { OnClearLines(); });
  alwaysShow_ = new QCheckBox(tr("Always show matching energy line for the selected nuclide (even if very weak)"), this);
  grid->addWidget(alwaysShow_, 2, 0, 1, 6);
  // The new check state is written to g_SearchPage before the logic is called. setChecked in
  // Refresh does not emit clicked and so does not come back here.
  connect(alwaysShow_, &QCheckBox::clicked, this, [this](bool on) {
    g_SearchPage.alwaysShowLine = on ? 1 : 0;
    StoreFields();
    OnAlwaysShowMatchingLine();
  });

  results_ = new QTreeWidget(this);
  results_->setObjectName(QStringLiteral("1034"));
  results_->setRootIsDecorated(false);
  results_->setSelectionMode(QAbstractItemView::SingleSelection);
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->setSortingEnabled(false);  // the page sorts by its own rules
  results_->header()->setSectionsClickable(true);
  // With no result rows the single heading has nothing to sort, so clicks on it are ignored.
  connect(results_->header(), &QHeaderView::sectionClicked, this, [](int column) {
    if (!g_SearchPage.rows.empty()) OnResultColumnClick(column);
  });
  connect(results_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem*) { OnCurrentItemChanged(item); });
  grid->addWidget(results_, 0, 7, 4, 1);
  grid->setColumnStretch(7, 1);
  Refresh();
}

// Copies the raw text without parsing it. Before the widgets exist the state is left as it is. The
// index mapping, fields 0 and 2 to energies and 1 and 3 to tolerances, must agree with the one in
// Refresh.
void CMainTab3Dlg::StoreFields() {
  if (!Built()) return;
  g_EnergySearch.energyText[0] = ToStdString(fields_[0]->text());
  g_EnergySearch.toleranceText[0] = ToStdString(fields_[1]->text());
  g_EnergySearch.energyText[1] = ToStdString(fields_[2]->text());
  g_EnergySearch.toleranceText[1] = ToStdString(fields_[3]->text());
}

// Runs for mouse and keyboard moves alike. The item is null when the list loses its current row,
// for instance on being emptied. The row number passed on matches the index given to
// SearchListItemCells, because Refresh adds the items in that order and Qt's sorting is off.
void CMainTab3Dlg::OnCurrentItemChanged(QTreeWidgetItem* item) {
  if (refreshing_ || item == nullptr) return;
  OnResultPicked(results_->indexOfTopLevelItem(item));
}

void CMainTab3Dlg::keyPressEvent(QKeyEvent* event) {
  // Enter on the page searches (the fields forward their own Enter).
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    StoreFields();
    OnSearchEnter();
    return;
  }
  MainTabPage::keyPressEvent(event);
}

void CMainTab3Dlg::Refresh() {
  if (!Built()) return;  // the widgets show the state when they are built
  refreshing_ = true;
  fields_[0]->setText(ToQString(g_EnergySearch.energyText[0]));
  fields_[1]->setText(ToQString(g_EnergySearch.toleranceText[0]));
  fields_[2]->setText(ToQString(g_EnergySearch.energyText[1]));
  fields_[3]->setText(ToQString(g_EnergySearch.toleranceText[1]));
  alwaysShow_->setChecked(g_SearchPage.alwaysShowLine != 0);
  results_->clear();
  // An empty table still may have items to show; they then get one column of a fixed width of 300.
  const bool table = !g_SearchPage.rows.empty();
  const int columns = table ? 6 : 1;
  results_->setColumnCount(columns);
  QStringList titles;
  for (int c = 0; c < columns; ++c) {
    titles << QString::fromLatin1(kColumnTitles[c]);
    results_->setColumnWidth(c, table ? static_cast<int>(kColumnWidths[c] * g_LayoutScaleX) : 300);
  }
  results_->setHeaderLabels(titles);
  const int count = SearchListItemCount();
  for (int i = 0; i < count; ++i) {
    QStringList cells;
    for (const std::string& cell : SearchListItemCells(i)) cells << ToQString(cell);
    auto* item = new QTreeWidgetItem(cells);
    // Centres columns 1 to 3. The second bound skips this for the single-column list.
    for (int c = 1; c < 4 && c < columns; ++c) item->setTextAlignment(c, Qt::AlignCenter);
    // highlighted may be shorter than the item list, so the index is checked first; items past its
    // end stay plain.
    if (i < static_cast<int>(g_SearchPage.highlighted.size()) && g_SearchPage.highlighted[i]) {
      QFont bold = item->font(0);
      bold.setBold(true);
      for (int c = 0; c < columns; ++c) {
        item->setFont(c, bold);
        item->setBackground(c, palette().highlight().color().lighter(170));
      }
    }
    results_->addTopLevelItem(item);
  }
  // Done while refreshing_ is still up, so restoring the current row does not call OnResultPicked
  // again. An index outside the list is ignored.
  if (g_SearchPage.currentItem >= 0 && g_SearchPage.currentItem < count)
    results_->setCurrentItem(results_->topLevelItem(g_SearchPage.currentItem));
  refreshing_ = false;
}

void CMainTab3Dlg::FocusResults() {
  EnsureBuilt();
  results_->setFocus();
}
