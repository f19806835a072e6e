/*
 * Shows the stored calibrations as a one-column list with the chosen slot's coefficients beside
 * it, and stores into, views or clears that slot. A row's index is also its index in
 * g_StoredCalibrations, so selected_ serves for both. View mode borrows the same list for a slot's
 * own rows, and viewMode_ then stops the handlers that would take such a row for a slot. Storing
 * goes from OnStore through the description dialog to StoreCalibrationIntoSlot, after which the
 * list and the edits are rebuilt. The filling_ flag marks the code's own list changes, so they are
 * not handled as the analyst's selections.
 */
#include "calibration/ui/CStoreCalibrationDlg.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "calibration/StoredCalibrationDialogs.h"
#include "platform/qt/QtHost.h"
#include "shell/MainCalibrationHandlers.h"
#include "platform/HostServices.h"
#include "platform/qt/QtConvert.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "platform/qt/WindowCaption.h"

using platform::qt::ToQString;
using platform::qt::ToStdString;

namespace {

// The order has to match SlotDisplay::edits, because captions and values are paired by index
// alone.
const char* const kCoefficientCaptions[] = {"Zero Offset (kev)", "Gain (keV/Chan)", "2nd Order Coef", "3rd Order Coef",
                                            "4th Order Coef"};

// The five read-only coefficient edits under their captions, and the count edit with its caption.
QGroupBox* CoefficientGroup(QWidget* parent, QLineEdit** edits, QLineEdit** count, QLabel** caption,
                            const char* captionText) {
  auto* group = new QGroupBox(QStringLiteral("Stored Settings"), parent);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new QLabel(kCoefficientCaptions[i], group), i, 0);
    // The caller's array needs room for five pointers; the group box owns the edits as their Qt
    // parent, so the caller never deletes them.
    edits[i] = new QLineEdit(group);
    edits[i]->setReadOnly(true);
    grid->addWidget(edits[i], i, 1);
  }
  *caption = new QLabel(ToQString(captionText).replace('\r', '\n'), group);
  *count = new QLineEdit(group);
  (*count)->setReadOnly(true);
  grid->addWidget(*caption, 5, 0);
  grid->addWidget(*count, 5, 1);
  return group;
}

// Caption and count are shown or hidden together. The caption text may break its lines with '\r',
// which is turned into the '\n' that QLabel breaks on.
void ShowExtras(const SlotDisplay& d, QLabel* caption, QLineEdit* count) {
  caption->setVisible(d.showExtras);
  count->setVisible(d.showExtras);
  caption->setText(ToQString(d.extrasCaption).replace('\r', '\n'));
  count->setText(ToQString(d.count));
}

}  // namespace

// ---- " Stored Calibration Settings" -------------------------------------------------------------------

CStoreCalibrationDlg::CStoreCalibrationDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" Stored Calibration Settings"));
  menu_ = new QMenuBar(this);
  QMenu* file = menu_->addMenu(QStringLiteral("File   "));
  commands_[kExportCommand] = file->addAction(QStringLiteral("Export Current Calibration to File (*.CALv)"));
  commands_[kImportCommand] = file->addAction(QStringLiteral("Import Calibration from File (*.CALv)"));
  commands_[kClearCommand] = menu_->addAction(QStringLiteral("Clear Selection"));
  connect(commands_[kExportCommand], &QAction::triggered, this, [] { ExportCurrentCalibration(); });
  connect(commands_[kImportCommand], &QAction::triggered, this, [] { ImportCalibrationCommand(); });
  connect(commands_[kClearCommand], &QAction::triggered, this, &CStoreCalibrationDlg::OnClearSelection);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QString::number(kListId));
  list_->setColumnCount(1);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setUniformRowHeights(true);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &CStoreCalibrationDlg::OnItemChanged);
  // The first click of the double click has already selected the row, so OnStore finds the slot in
  // selected_. In view mode OnStore returns at once.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnStore(); });

  store_ = new QPushButton(QStringLiteral("&Store\nCurrent\nCalibration"), this);
  // Enter stores, whichever button has the focus: the other two have autoDefault off and so never
  // take over as the default button.
  store_->setDefault(true);
  close_ = new QPushButton(QStringLiteral("&Close"), this);
  close_->setAutoDefault(false);
  view_ = new QPushButton(QStringLiteral("&View"), this);
  view_->setAutoDefault(false);
  connect(store_, &QPushButton::clicked, this, &CStoreCalibrationDlg::OnStore);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(view_, &QPushButton::clicked, this, &CStoreCalibrationDlg::OnView);

  // edits_ holds six pointers: 0 to 4 are the coefficients, and index 5 is the count edit, which
  // is shown and hidden with extras_.
  QGroupBox* group = CoefficientGroup(this, edits_, &edits_[5], &extras_, "Includes\rDeviation\rPairs");
  auto* side = new QVBoxLayout;
  side->addWidget(store_);
  side->addWidget(group);
  side->addWidget(view_);
  side->addStretch();
  side->addWidget(close_);
  auto* body = new QHBoxLayout;
  body->addWidget(list_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu_);
  layout->addLayout(body);
  resize(560, 420);

  // OnInitDialog.
  viewMode_ = false;
  selected_ = -1;
  // The rows must exist before ShowSlot runs, because SelectRow looks the item up by its row.
  FillList();
  ShowSlot(StoreDialogStartSlot());
  // Storing, exporting and importing are offered only with a spectrum loaded; clearing and viewing
  // a slot do not depend on it.
  if (g_SpectrumLoaded == 0) {
    store_->setEnabled(false);
    commands_[kExportCommand]->setEnabled(false);
    commands_[kImportCommand]->setEnabled(false);
  }
}

// Gives null for an id that has no menu entry; find() is used because operator[] would add an
// empty entry for it.
QAction* CStoreCalibrationDlg::Command(int id) const {
  const auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : it->second;
}

// Rebuilds the rows but leaves selected_ alone and no row selected, so callers follow up with
// ShowSlot to bring list and edits back in step.
void CStoreCalibrationDlg::FillList() {
  filling_ = true;
  list_->clear();
  list_->setHeaderLabels({QStringLiteral("Description")});
  for (const StoredCalibration& slot : g_StoredCalibrations) {
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{ToQString(slot.name)}));
  }
  filling_ = false;
}

// Selects a row without running OnItemChanged, which would otherwise call ShowSlot again from
// within ShowSlot. A row that does not exist is ignored.
void CStoreCalibrationDlg::SelectRow(int s) {
  filling_ = true;
  if (QTreeWidgetItem* item = list_->topLevelItem(s)) {
    list_->setCurrentItem(item);
    item->setSelected(true);
  }
  filling_ = false;
}

// Brings the list, selected_ and the edits to one slot. An index outside 0 to
// kStoredCalibrationCount - 1 means no slot: the selection and the coefficients are emptied and
// View, the count and its caption are hidden.
void CStoreCalibrationDlg::ShowSlot(int s) {
  if (s < 0 || s >= kStoredCalibrationCount) {
    filling_ = true;
    list_->clearSelection();
    filling_ = false;
    selected_ = -1;
    for (QLineEdit* edit : edits_) edit->clear();
    view_->hide();
    edits_[5]->hide();
    extras_->hide();
    return;
  }
  // Reselects unless the slot and the list's current item already agree. Callers that have just
  // rebuilt the list set selected_ to -1 first, which makes the reselection certain.
  if (selected_ != s || list_->currentItem() != list_->topLevelItem(s)) SelectRow(s);
  selected_ = s;
  const SlotDisplay d = DescribeSlot(s);
  for (int i = 0; i < 5; ++i) edits_[i]->setText(ToQString(d.edits[i]));
  ShowExtras(d, extras_, edits_[5]);
  view_->setVisible(d.showExtras);
}

void CStoreCalibrationDlg::OnItemChanged() {
  if (viewMode_ || filling_) return;
  const QList<QTreeWidgetItem*> chosen = list_->selectedItems();
  // An emptied selection is ignored, so selected_ keeps the last slot.
  if (chosen.isEmpty()) return;
  const int row = list_->indexOfTopLevelItem(chosen.front());
  // Must be compared before selected_ is updated. OnStore disables the button after storing;
  // picking another slot enables it again, so after storing into slot 3 a click on slot 4 does so.
  if (row != selected_ && g_SpectrumLoaded != 0) store_->setEnabled(true);
  selected_ = row;
  ShowSlot(row);
}

void CStoreCalibrationDlg::OnStore() {
  if (viewMode_) return;
  // This also protects the index below, as selected_ is -1 when no slot is chosen.
  if (selected_ < 0) {
    platform::Host().MessageBox("Please select a position to store calibration", "Warning",
                                platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  // Has to be set before the dialog is built, since its constructor reads the text to prefill the
  // edit.
  g_StoreDescription = g_StoredCalibrations[selected_].name;
  CGetDescriptionDlg describe(selected_, this);
  if (describe.exec() != QDialog::Accepted) {
    // On Cancel nothing is stored; the slot's row is selected again and the focus returns to the
    // list.
    SelectRow(selected_);
    list_->setFocus();
    return;
  }
  store_->setEnabled(false);
  // Kept in a local because selected_ is reset before ShowSlot needs the slot number.
  const int s = selected_;
  StoreCalibrationIntoSlot(s);
  FillList();
  selected_ = -1;
  ShowSlot(s);
  list_->setFocus();
  // The last action decides the outcome: storing writes 2 here, clearing writes 1 in
  // OnClearSelection.
  g_StoreDialogOutcome = 2;
}

// Toggles between the slot list and the rows of the selected slot. While viewing, selected_ does
// not change, since OnItemChanged returns early, and so Back finds the same slot again.
void CStoreCalibrationDlg::OnView() {
  if (selected_ < 0) return;
  if (!viewMode_) {
    commands_[kClearCommand]->setEnabled(false);
    view_->setText(QStringLiteral("Back"));
    store_->setEnabled(false);
    viewMode_ = true;
    std::string column;
    // SlotViewRows also fills in column, which becomes the list's header, so it has to run before
    // setHeaderLabels.
    const std::vector<std::string> rows = SlotViewRows(selected_, column);
    filling_ = true;
    list_->clear();
    list_->setHeaderLabels({ToQString(column)});
    for (const std::string& row : rows) list_->addTopLevelItem(new QTreeWidgetItem(QStringList{ToQString(row)}));
    filling_ = false;
  } else {
    commands_[kClearCommand]->setEnabled(true);
    view_->setText(QStringLiteral("View"));
    if (g_SpectrumLoaded != 0) store_->setEnabled(true);
    FillList();
    const int s = selected_;
    selected_ = -1;
    ShowSlot(s);
    list_->setFocus();
    // Cleared last, so that OnItemChanged still ignores selection changes while the slot list is
    // being rebuilt.
    viewMode_ = false;
  }
}

void CStoreCalibrationDlg::OnClearSelection() {
  // The test of viewMode_ comes first, so ClearStoredSlot is not even called while a slot is being
  // viewed. When it returns false, the list and the outcome stay as they were.
  if (viewMode_ || !ClearStoredSlot(selected_)) return;
  const int s = selected_;
  FillList();
  selected_ = -1;
  ShowSlot(s);
  g_StoreDialogOutcome = 1;
  close_->setText(QStringLiteral("Exit"));
}

// ---- " Store Current Calibration" -----------------------------------------------------------------------

CGetDescriptionDlg::CGetDescriptionDlg(int slot, QWidget* parent) : QDialog(parent), slot_(slot) {
  setWindowTitle(QStringLiteral("Store Current Calibration"));
  description_ = new QLineEdit(this);
  description_->setObjectName(QString::number(kDescriptionId));
  // "Empty Slot" is the name of an unused slot, not a description, so the edit starts blank for
  // it.
  description_->setText(g_StoreDescription == "Empty Slot" ? QString() : ToQString(g_StoreDescription));
  save_ = new QPushButton(QStringLiteral("Save"), this);
  save_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setAutoDefault(false);
  connect(save_, &QPushButton::clicked, this, &CGetDescriptionDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  QLineEdit* edits[5] = {};
  QGroupBox* group = CoefficientGroup(this, edits, &count_, &extras_, "Deviation\rPairs");
  // These are the values about to be stored, not those the slot holds now.
  const SlotDisplay d = DescribeCalibrationToStore();
  for (int i = 0; i < 5; ++i) edits[i]->setText(ToQString(d.edits[i]));
  ShowExtras(d, extras_, count_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Enter Description / Title"), this));
  layout->addWidget(description_);
  layout->addWidget(group);
  layout->addLayout(buttons);
  setMinimumWidth(platform::qt::CaptionFitWidth(windowTitle()));
}

// CheckStoreDescription decides, and an empty message means acceptance. It can ask for the edit to
// be cleared separately from the message, so the clearing comes first; after a message the dialog
// stays open for another try.
void CGetDescriptionDlg::accept() {
  bool clearEdit = false;
  const std::string message = CheckStoreDescription(ToStdString(description_->text()), slot_, clearEdit);
  if (clearEdit) description_->clear();
  if (!message.empty()) {
    platform::Host().MessageBox(message, "Input Error", platform::MB_OK);
    return;
  }
  QDialog::accept();
}

// The Close button is wired to accept() and so gives 1; leaving with Escape goes through reject()
// and gives 2.
int RunStoreCalibrationDialog() {
  CStoreCalibrationDlg dialog(platform::qt::DialogOwner());
  return dialog.exec() == QDialog::Accepted ? 1 : 2;
}
