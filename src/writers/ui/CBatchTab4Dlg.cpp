/*
 * Builds the page that picks the source of the ROIs, display or ROIv file, and starts the
 * extraction. g_BatchRoiCount follows the chosen source: g_RoiCount for the display,
 * g_BatchRoiFileCount for the file named in g_ReportPaths[1]. TestFile checks that file and
 * refreshes the count, so the path has to be stored before it is called. Extract starts operation
 * 4 only when the count is above zero and, for a file source, the check has passed.
 */
#include "writers/ui/CBatchTab4Dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/PeakStores.h"
#include "stores/WriterStores.h"
#include "writers/BatchPages.h"
#include "writers/ui/CBatchDlg.h"

CBatchTab4Dlg::CBatchTab4Dlg(CBatchDlg* parent) : QWidget(parent), parent_(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Extract ROI (Region-of-Interest) Data from Multiple Files"), this);
  auto* groupLayout = new QVBoxLayout(group);
  display_ = new QRadioButton(QStringLiteral("Use ROIs from display"), group);
  file_ = new QRadioButton(QStringLiteral("Use ROIs from ROIv File:"), group);
  groupLayout->addWidget(display_);
  groupLayout->addWidget(file_);
  QPushButton* browse = nullptr;
  path_ = CBatchDlg::AddPathRow(groupLayout, kPathBoxId, browse);
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QStringLiteral("Number of ROIs to be evaluated:"), group));
  count_ = new QLineEdit(group);
  count_->setObjectName(QString::number(kCountBoxId));
  count_->setReadOnly(true);
  countRow->addWidget(count_);
  groupLayout->addLayout(countRow);
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* extract = new QPushButton(QStringLiteral("Extract"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addStretch();
  buttons->addWidget(extract);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  // The page as it opens: a numbered ROIv name loses its number.
  std::string roiv = WithoutNumberBeforeExtension(g_ReportPaths[1]);
  // With no path left, the box starts out with the batch folder.
  if (roiv.empty()) roiv = g_BatchFolder;
  g_ReportPaths[1] = roiv;
  path_->setText(QString::fromStdString(roiv));
  // Runs before the count is chosen below, so that g_BatchRoiFileCount is read after the header
  // check. No message is shown, as the user has not asked for a file yet.
  TestFile(false);
  if (g_BatchRoiFromDisplay == 1) {
    display_->setChecked(true);
    g_BatchRoiCount = g_RoiCount;
  } else {
    file_->setChecked(true);
    g_BatchRoiCount = g_BatchRoiFileCount;
  }
  path_->setEnabled(g_BatchRoiFromDisplay != 1);
  count_->setText(QString::number(g_BatchRoiCount));
  parent_->GuardPathBox(path_);

  connect(display_, &QRadioButton::clicked, this, [this] {
    g_BatchRoiFromDisplay = 1;
    path_->setEnabled(false);
    g_BatchRoiCount = g_RoiCount;
    count_->setText(QString::number(g_BatchRoiCount));
  });
  connect(file_, &QRadioButton::clicked, this, &CBatchTab4Dlg::UseFile);
  connect(browse, &QPushButton::clicked, this, [this] {
    // Browsing implies the file source. setChecked does not emit clicked, so UseFile has to be
    // called directly; it also refreshes the path that the dialog starts from. The source stays on
    // file even if the dialog is cancelled.
    if (g_BatchRoiFromDisplay == 1) {
      file_->setChecked(true);
      UseFile();
    }
    platform::FileDialogRequest request;
    request.title = " Select ROIv File:";
    request.initialFolder = g_BatchFolder;
    request.initialName = g_ReportPaths[1];
    request.defaultExtension = "ROIv";
    request.filters = {{"Region-of-Interest File (*.ROIv)", "*.ROIv"}};
    const platform::FileDialogResult chosen = platform::Host().OpenFileDialog(request);
    if (!chosen.Cancelled()) {
      g_ReportPaths[1] = chosen.paths[0];
      parent_->ShowPath(path_, g_ReportPaths[1], 100 * 100 / 90);
    }
    // The check runs after a cancel too, but only a newly chosen file may bring up a message.
    TestFile(!chosen.Cancelled());
  });
  connect(extract, &QPushButton::clicked, this, &CBatchTab4Dlg::Extract);
  connect(cancel, &QPushButton::clicked, parent_, &CBatchDlg::CancelFromPage);
}

// A result above 0 means the file was refused. report controls the message alone; the count is
// refreshed either way, but taken from the file only while the file is the source.
int CBatchTab4Dlg::TestFile(bool report) {
  const int result = CheckRoiFileHeader(g_ReportPaths[1]);
  if (g_BatchRoiFromDisplay == 0) g_BatchRoiCount = g_BatchRoiFileCount;
  count_->setText(QString::number(g_BatchRoiCount));
  if (report && result > 0) {
    platform::Host().MessageBox(RoiFileCheckMessage(result, g_ReportPaths[1]), " ROIv File Error", platform::MB_ICONWARNING);
  }
  return result;
}

void CBatchTab4Dlg::UseFile() {
  g_BatchRoiFromDisplay = 0;
  path_->setEnabled(true);
  const std::string box = path_->text().toStdString();
  if (!IsCompacted(box) && LastPathSeparator(box) >= 0) g_BatchFolder = FolderPart(box);
  // Stores the path as the box has it, with a bare name completed by the batch folder, since
  // TestFile reads g_ReportPaths[1] and not the box.
  g_ReportPaths[1] = g_BatchFolder + NamePart(box);
  TestFile(false);
}

void CBatchTab4Dlg::Extract() {
  // The file is tested only when it is the source. The test comes before the count is looked at
  // because it refreshes that count; on failure TestFile has already told the user.
  if (g_BatchRoiFromDisplay == 0 && TestFile(true) > 0) return;
  if (g_BatchRoiCount > 0) {
    parent_->StartOperation(4);
    return;
  }
  platform::Host().MessageBox("Number of ROIs is set to zero.\n\nPlease setup ROIs in the display or select a ROIv file.",
                              " Extract ROI Data Error", platform::MB_ICONWARNING);
}
