/*
 * Builds the page that appends the selected batch files to one output file. The output path is
 * kept as g_BatchFolder plus g_BatchAppendName, which both the type box and Browse update before
 * the path box is redrawn. The file list mirrors g_BatchFiles, so SortBy sorts the shared data
 * first and then has FillFileList rebuild the rows. Append passes the box text and the type index
 * to StartBatchAppend and only then asks the parent to start operation 2.
 */
#include "writers/ui/CBatchTab2Dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/WriterStores.h"
#include "writers/BatchPages.h"
#include "writers/ui/CBatchDlg.h"

CBatchTab2Dlg::CBatchTab2Dlg(CBatchDlg* parent) : QWidget(parent), parent_(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Append Multiple Files to a Single File"), this);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(new QLabel(QStringLiteral("Type of Output File:"), group));
  type_ = new QComboBox(group);
  type_->setObjectName(QString::number(kTypeComboId));
  type_->addItems({QStringLiteral("Save as Generic ASP (*.N42) File"), QStringLiteral("Save as IAEA (*.SPE) File"),
                   QStringLiteral("Save as TALMIR (*.PCF) File")});
  // A stored type outside 0 to 2 falls back to the first entry. This must stay ahead of the
  // currentIndexChanged connection further down, because TypeChanged reads path_, which is still
  // null here.
  type_->setCurrentIndex(g_BatchAppendType >= 0 && g_BatchAppendType <= 2 ? g_BatchAppendType : 0);
  groupLayout->addWidget(type_);
  groupLayout->addWidget(new QLabel(QStringLiteral("Output File Name:"), group));
  QPushButton* browse = nullptr;
  path_ = CBatchDlg::AddPathRow(groupLayout, kPathBoxId, browse);
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout;
  more_ = new QPushButton(QStringLiteral("+"), this);
  moreLabel_ = new QLabel(QStringLiteral("More Options"), this);
  auto* append = new QPushButton(QStringLiteral("Append"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(more_);
  buttons->addWidget(moreLabel_);
  buttons->addStretch();
  buttons->addWidget(append);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  layout->addWidget(new QLabel(QStringLiteral("File order that will be written to output file."), this));
  sorted_ = new QLabel(this);
  sorted_->setObjectName(QString::number(kSortLabelId));
  layout->addWidget(sorted_);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QString::number(kFileListId));
  list_->setRootIsDecorated(false);
  layout->addWidget(list_);

  connect(browse, &QPushButton::clicked, this, &CBatchTab2Dlg::Browse);
  connect(append, &QPushButton::clicked, this, &CBatchTab2Dlg::Append);
  connect(cancel, &QPushButton::clicked, parent_, &CBatchDlg::CancelFromPage);
  connect(more_, &QPushButton::clicked, this, [this] {
    // Anything other than 1 counts as collapsed, so the first click on such a value expands.
    // Visibility is switched before LayoutPages runs, so that the parent works with the new state.
    g_BatchAppendExpanded = g_BatchAppendExpanded == 1 ? 0 : 1;
    ShowExpanded();
    parent_->LayoutPages();
  });
  connect(type_, &QComboBox::currentIndexChanged, this, &CBatchTab2Dlg::TypeChanged);
  connect(list_->header(), &QHeaderView::sectionClicked, this, &CBatchTab2Dlg::SortBy);
  parent_->GuardPathBox(path_);

  // Folder and name are joined with nothing between them, so g_BatchFolder has to end in a
  // separator.
  path_->setText(QString::fromStdString(g_BatchFolder + g_BatchAppendName));
  // Only the label is chosen here, no sorting is done; the rows appear in the order g_BatchFiles
  // already has.
  sorted_->setText(g_BatchSortByName == 1 ? QStringLiteral("(Sorted by File Name)") : QStringLiteral("(Sorted by Date/Time)"));
  FillFileList();
  ShowExpanded();
}

void CBatchTab2Dlg::ShowExpanded() {
  const bool expanded = g_BatchAppendExpanded == 1;
  more_->setText(expanded ? QStringLiteral("-") : QStringLiteral("+"));
  moreLabel_->setText(expanded ? QStringLiteral("Less Options") : QStringLiteral("More Options"));
  list_->setVisible(expanded);
  sorted_->setVisible(expanded);
}

// Row i pairs g_BatchFiles[i] with modified_[i], so the two must have the same order and there may
// not be more times than files. The times are fetched again on each call, which keeps the dates
// beside the right names after a sort. Each item is owned by the tree it is constructed with, and
// clear() deletes the old ones.
void CBatchTab2Dlg::FillFileList() {
  list_->clear();
  list_->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Date Modified")});
  list_->setColumnWidth(0, static_cast<int>(230 * g_LayoutScaleX));
  list_->setColumnWidth(1, static_cast<int>(115 * g_LayoutScaleX));
  modified_ = BatchFileModifiedTimes();
  for (size_t i = 0; i < modified_.size(); ++i) {
    auto* row = new QTreeWidgetItem(list_);
    row->setText(0, QString::fromStdString(NamePart(g_BatchFiles[i])));
    row->setText(1, QString::fromStdString(FormatModifiedTime(modified_[i])));
  }
}

// Column 0 sorts by name and any other column by date. The choice is kept in g_BatchSortByName,
// from which the constructor picks its label.
void CBatchTab2Dlg::SortBy(int column) {
  if (column == 0) {
    g_BatchSortByName = 1;
    SortBatchFilesByName();
    sorted_->setText(QStringLiteral("(Sorted by File Name)"));
  } else {
    g_BatchSortByName = 0;
    // The times are the sort key, so they are read afresh before the sort; FillFileList then
    // fetches them once more in the new order.
    modified_ = BatchFileModifiedTimes();
    SortBatchFilesByDate(modified_);
    sorted_->setText(QStringLiteral("(Sorted by Date/Time)"));
  }
  FillFileList();
}

// Keeps the name in the box but swaps its extension for that of the new type. The folder shown
// afterwards comes from g_BatchFolder.
void CBatchTab2Dlg::TypeChanged(int type) {
  g_BatchAppendName = ReplaceExtension(NamePart(path_->text().toStdString()), AppendExtension(type));
  // Integer arithmetic makes the last argument 111.
  parent_->ShowPath(path_, g_BatchFolder + g_BatchAppendName, 100 * 100 / 90);
}

void CBatchTab2Dlg::Browse() {
  const std::string box = path_->text().toStdString();
  g_BatchAppendName = NamePart(box);
  // Text that IsCompacted reports, or that has no separator, leaves the stored folder alone: a
  // bare "run.N42" changes the name only.
  if (!IsCompacted(box) && LastPathSeparator(box) >= 0) g_BatchFolder = FolderPart(box);
  static const char* const kFilters[][2] = {{"Generic ASP Format (*.N42)", "N42"},
                                            {"IAEA SPE Format (*.SPE)", "SPE"},
                                            {"TALMIR PCF Format (*.PCF)", "PCF"}};
  // The rows of kFilters must follow the order of the entries in type_. The clamp also covers the
  // index -1 that a combo box gives when nothing is selected.
  const auto& filter = kFilters[std::clamp(type_->currentIndex(), 0, 2)];
  platform::FileDialogRequest request;
  request.title = " Append Files to:";
  request.initialFolder = g_BatchFolder;
  request.initialName = g_BatchAppendName;
  request.defaultExtension = filter[1];
  request.filters = {{filter[0], std::string("*.") + filter[1]}};
  request.overwritePrompt = false;
  const platform::FileDialogResult chosen = platform::Host().SaveFileDialog(request);
  // Cancelling leaves the path box alone, but the folder and name taken from it above stay in the
  // stores.
  if (chosen.Cancelled()) return;
  g_BatchFolder = FolderPart(chosen.paths[0]);
  g_BatchAppendName = NamePart(chosen.paths[0]);
  parent_->ShowPath(path_, chosen.paths[0], 100 * 100 / 90);
}

void CBatchTab2Dlg::Append() {
  StartBatchAppend(path_->text().toStdString(), type_->currentIndex());
  parent_->StartOperation(2);
}
