/*
 * Lists fit results or ROI settings in a table and exports them, with the open window held in
 * s_window. The constructor asks RoiResultsWindowOpened for a batch row count, which is passed to
 * the result tables and exports until Update sets it to 0. Fill rebuilds the table for the chosen
 * tab. ArmUpdate enables the Update button, and OnUpdate disables it again after refreshing. The
 * globals that describe the window are cleared in reject.
 */
#include "peaks/ui/CROI_ResultsDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/DialogBuilder.h"
#include "peaks/RoiFile.h"
#include "peaks/RoiResults.h"
#include "platform/qt/QtConvert.h"
#include "stores/AppStores.h"

using platform::qt::ToQString;

namespace {

// WA_DeleteOnClose deletes the window as it closes, and the pointer then turns null, so Open can
// create a new one.
QPointer<CROI_ResultsDlg> s_window;

Qt::Alignment AlignmentOf(ListAlign align) {
  switch (align) {
    case ListAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case ListAlign::Centre: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

void FillList(QTreeWidget* list, const std::vector<RoiListColumn>& columns, const RoiListRows& rows) {
  list->clear();
  list->setColumnCount(static_cast<int>(columns.size()));
  QStringList headings;
  for (const RoiListColumn& c : columns) headings << ToQString(c.heading);
  list->setHeaderLabels(headings);
  for (int k = 0; k < static_cast<int>(columns.size()); ++k) {
    list->headerItem()->setTextAlignment(k, AlignmentOf(columns[k].align));
    list->setColumnWidth(k, static_cast<int>(columns[k].width * g_LayoutScaleX));
  }
  for (const std::vector<std::string>& row : rows) {
    auto* item = new QTreeWidgetItem(list);
    // A row longer than the columns loses its extra cells; a shorter one leaves the remaining
    // columns blank.
    for (int k = 0; k < static_cast<int>(row.size()) && k < static_cast<int>(columns.size()); ++k) {
      item->setText(k, ToQString(row[k]));
      item->setTextAlignment(k, AlignmentOf(columns[k].align));
    }
  }
}

}  // namespace

CROI_ResultsDlg::CROI_ResultsDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Peak Fit Results and ROI Settings"));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(TemplateFont());

  tabs_ = new QTabBar(this);
  tabs_->addTab(tr("   Peak Fit Results   "));
  tabs_->addTab(tr("      ROI Settings      "));
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  controls_[kTabsId] = tabs_;
  controls_[kListId] = list_;

  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(ToQString(text), this);
    b->setAutoDefault(false);
    controls_[id] = b;
    return b;
  };
  QPushButton* saveAll = button(kSaveAllId, "Save All Settings\nto ROIv File");
  QPushButton* update = button(kUpdateId, "Update");
  QPushButton* csv = button(kSaveCsvId, "Save Results\nto CSV File");
  QPushButton* prn = button(kSavePrnId, "Save Results\nto PRN File");
  QPushButton* print = button(kPrintId, "Print Summary");
  QPushButton* close = button(kCloseId, "&Close");
  print->setVisible(false);
  print->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {update, csv, prn, saveAll}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(static_cast<int>(900 * g_LayoutScaleX), 360);

  // The first addTab already changes the current tab. Connecting after it keeps OnTabSelChange
  // from filling the list before batchRows_ is set.
  connect(tabs_, &QTabBar::currentChanged, this, &CROI_ResultsDlg::OnTabSelChange);
  connect(update, &QPushButton::clicked, this, &CROI_ResultsDlg::OnUpdate);
  connect(saveAll, &QPushButton::clicked, this, &CROI_ResultsDlg::OnSaveAllSettings);
  connect(csv, &QPushButton::clicked, this, &CROI_ResultsDlg::OnSaveCsv);
  connect(prn, &QPushButton::clicked, this, &CROI_ResultsDlg::OnSavePrn);
  connect(close, &QPushButton::clicked, this, &CROI_ResultsDlg::reject);

  batchRows_ = RoiResultsWindowOpened();
  update->setEnabled(false);
  Fill();
}

void CROI_ResultsDlg::Open(QWidget* parent) {
  if (s_window != nullptr) {
    // An open window is just brought to the front; its tab and rows stay as they are.
    s_window->raise();
    return;
  }
  s_window = new CROI_ResultsDlg(parent);
  if (parent != nullptr) {
    // Half the size is taken off the parent's centre: around (800, 500) a window of 900 by 360
    // starts at (350, 320).
    const QPoint centre = parent->frameGeometry().center();
    s_window->move(centre - QPoint(s_window->width() / 2, s_window->height() / 2));
  }
  s_window->show();
}

void CROI_ResultsDlg::CloseOpen() {
  if (s_window != nullptr) s_window->reject();
  // Cleared here as well for the case that no window exists.
  g_RoiResultsOpen = 0;
}

CROI_ResultsDlg* CROI_ResultsDlg::Current() { return s_window; }

void CROI_ResultsDlg::ArmUpdate() { controls_[kUpdateId]->setEnabled(true); }

void CROI_ResultsDlg::Fill() { tab_ == 1 ? FillResultsTab() : FillSettingsTab(); }
void CROI_ResultsDlg::FillResultsTab() { FillList(list_, RoiResultsColumns(batchRows_), RoiResultsListRows(batchRows_)); }
void CROI_ResultsDlg::FillSettingsTab() { FillList(list_, RoiSettingsColumns(), RoiSettingsListRows()); }

void CROI_ResultsDlg::OnTabSelChange(int index) {
  // Tab bar index 0 is results (1) and index 1 is settings (2). The CSV and PRN exports write
  // results, so they are off on the settings tab.
  tab_ = index == 0 ? 1 : 2;
  controls_[kSaveCsvId]->setEnabled(tab_ == 1);
  controls_[kSavePrnId]->setEnabled(tab_ == 1);
  Fill();
}

void CROI_ResultsDlg::OnUpdate() {
  // Set before Fill, so that the list and later exports no longer use the batch count from the
  // opening.
  batchRows_ = 0;
  RoiResultsUpdate();
  Fill();
  controls_[kUpdateId]->setEnabled(false);
}

void CROI_ResultsDlg::OnSaveAllSettings() {
  RoiFileContent content;
  content.withResults = true;
  // A negative count is stored as 0; 12 stays 12.
  content.batchRows = batchRows_ > 0 ? batchRows_ : 0;
  OnSaveRoiSettings(content);
}

void CROI_ResultsDlg::OnSaveCsv() {
  const QPoint c = frameGeometry().center();
  OnSaveRoiResults(RoiExport::Csv, batchRows_, {c.x(), c.y()});
}

void CROI_ResultsDlg::OnSavePrn() {
  const QPoint c = frameGeometry().center();
  OnSaveRoiResults(RoiExport::Prn, batchRows_, {c.x(), c.y()});
}

void CROI_ResultsDlg::reject() {
  // Cleared before the base call, which closes the window. The title bar's close box also ends up
  // here, through QDialog's close event.
  g_RoiResultsOpen = 0;
  g_RoiResultsUpdateEnabled = 0;
  QDialog::reject();
}

// Enter does nothing in this window.
void CROI_ResultsDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}
