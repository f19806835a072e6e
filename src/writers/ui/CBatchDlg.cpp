#include "writers/ui/CBatchDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "platform/HostServices.h"
#include "platform/qt/QtHost.h"
#include "platform/qt/ScreenPlacement.h"

#include "stores/LoadStores.h"
#include "stores/WriterStores.h"
#include "writers/BatchPages.h"
#include "writers/ui/CBatchTab1Dlg.h"
#include "writers/ui/CBatchTab2Dlg.h"
#include "writers/ui/CBatchTab3Dlg.h"
#include "writers/ui/CBatchTab4Dlg.h"

CBatchDlg::CBatchDlg(QWidget* parent) : QDialog(parent) {
  g_BatchCancelled = 0;
  g_BatchAppendExpanded = 0;
  g_BatchConvertExpanded = 0;
  g_BatchOperation = 0;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::number(kTabControlId));
  tabs_->setUsesScrollButtons(false);  // all four captions always show
  sum_ = new CBatchTab1Dlg(this);
  append_ = new CBatchTab2Dlg(this);
  convert_ = new CBatchTab3Dlg(this);
  extract_ = new CBatchTab4Dlg(this);
  tabs_->addTab(sum_, QStringLiteral("    Sum Files    "));
  tabs_->addTab(append_, QStringLiteral("   Append Files  "));
  tabs_->addTab(convert_, QStringLiteral("     Convert     "));
  tabs_->addTab(extract_, QStringLiteral("   Extract ROI Data   "));
  layout->addWidget(tabs_);
  const int page = g_BatchPage >= kBatchPageSum && g_BatchPage <= kBatchPageExtract ? g_BatchPage : kBatchPageSum;
  tabs_->setCurrentIndex(page - 1);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    g_BatchPage = index + 1;
    if (g_BatchPage == kBatchPageConvert) convert_->ExpandForItsOptions();
    LayoutPages();
  });
  setWindowTitle(QString::asprintf("  %ld  Files Selected  (Batch Mode)", static_cast<long>(g_BatchFileCount)));
  // Every page counts toward the width once, so that the width stays put whichever page is shown.
  layout->activate();
  designedWidth_ = sizeHint().width();
  LayoutPages();
  move(g_PopupCentreX - width() / 2, g_PopupCentreY - height() / 2);
}

void CBatchDlg::LayoutPages() {
  if (tabs_ == nullptr || designedWidth_ == 0) return;
  // A page that is not shown asks for no room.
  for (int i = 0; i < tabs_->count(); ++i) {
    QWidget* page = tabs_->widget(i);
    const QSizePolicy::Policy policy = i == tabs_->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
    page->setSizePolicy(policy, policy);
    // The sizes the layouts keep are stale while the dialog is hidden (it lays out before it shows).
    if (page->layout() != nullptr) page->layout()->invalidate();
    page->updateGeometry();
  }
  tabs_->updateGeometry();
  layout()->invalidate();
  layout()->activate();
  // The tab control's own size hint counts every page, so the height is the least the dialog needs
  // with only the shown page, plus what that page would like beyond its least.
  const QWidget* shown = tabs_->currentWidget();
  const int wish = shown != nullptr ? std::max(0, shown->sizeHint().height() - shown->minimumSizeHint().height()) : 0;
  const QSize least = minimumSizeHint();
  setMinimumSize(least);
  designedWidth_ = std::max(designedWidth_, least.width());
  resize(designedWidth_, least.height() + wish);
}

std::string CBatchDlg::CompactPath(const std::string& path, int width) const {
  const QFontMetrics metrics(font());
  return ::CompactPath(path, width,
                       [&metrics](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); });
}

void CBatchDlg::ShowPath(QLineEdit* box, const std::string& path, int percent) const {
  box->setText(QString::fromStdString(CompactPath(path, box->width() * percent / 100)));
}

QLineEdit* CBatchDlg::AddPathRow(QBoxLayout* layout, int id, QPushButton*& browse) {
  auto* row = new QHBoxLayout;
  auto* box = new QLineEdit;
  box->setObjectName(QString::number(id));
  browse = new QPushButton(QStringLiteral("Browse"));
  row->addWidget(box);
  row->addWidget(browse);
  layout->addLayout(row);
  return box;
}

void CBatchDlg::GuardPathBox(QLineEdit* box) {
  auto before = std::make_shared<std::string>(box->text().toStdString());
  connect(box, &QLineEdit::textEdited, this, [box, before](const QString& text) {
    const std::string after = text.toStdString();
    if (!PathBoxEditAllowed(*before, after)) {
      platform::Host().MessageBox("Please use browse button to make changes to path!", " Warning", platform::MB_ICONWARNING);
      box->setText(QString::fromStdString(*before));
      return;
    }
    *before = after;
  });
  // Text set by the program is the new "before".
  connect(box, &QLineEdit::textChanged, this, [box, before](const QString&) {
    if (!box->isModified()) *before = box->text().toStdString();
  });
}

void CBatchDlg::StartOperation(int operation) {
  g_BatchOperation = operation;
  accept();
}

void CBatchDlg::CancelFromPage() {
  g_BatchCancelled = 1;
  reject();
}

void CBatchDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred over the main window it may hide the Detectors window, which stays in front of the
  // main window: shown, it keeps off the program's other windows where the screen has room, as
  // they keep off it.  Restored from its icon, it comes back where it was.
  if (!event->spontaneous()) platform::qt::KeepOnScreen(this);
}

void CBatchDlg::reject() {
  g_BatchOperation = 0;
  QDialog::reject();
}

void RunBatchDialog() {
  CBatchDlg dialog(platform::qt::DialogOwner());
  dialog.exec();
}
