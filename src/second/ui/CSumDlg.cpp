/*
 * Shows one summing run in a modal dialog: the constructor builds the controls and queues the
 * start, and run_ reports back through SetText, SetProgress and Close.
 */
#include "second/ui/CSumDlg.h"

#include <QTimer>

namespace {

using K = ControlKind;
const ControlSpec kTemplate[] = {
    {kSumTotalText, K::CentredLabel, "", 10, 8, 180, 10},
    {kSumFirstText, K::Label, "", 10, 38, 40, 10},
    {kSumLastText, K::Label, "", 150, 38, 40, 10},
    {0, K::Label, "Number of Spectra Summed:", 10, 54, 100, 10},
    {kSumDoneText, K::Label, "", 112, 54, 40, 10},
    {kSumPercentText, K::Label, "", 156, 54, 34, 10},
    {CSumDlg::kStopId, K::Button, "Stop", 40, 70, 50, 14},
    {CSumDlg::kCancelId, K::Button, "Cancel", 110, 70, 50, 14},
};

}  // namespace

CSumDlg::CSumDlg(QWidget* parent)
    : PromptDialogBase(parent, "Summing Spectra", kTemplate, 200, 90), run_(*this, timers_) {
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QString::number(kProgressId));
  bar_->setRange(0, 100);
  // The bar is not in the template; it takes rows 22 to 34, between the total text, which ends at
  // 18, and the two texts that start at 38.
  bar_->setGeometry(Controls().Map(10, 22, 180, 12));
  OnClick(kStopId, [this] { run_.Stop(); });
  OnClick(kCancelId, [this] { run_.Cancel(); });
  SetPlacement(DialogCentrePoint(), false);
  // The run starts once the dialog runs, so that a run that ends at once closes it.
  QTimer::singleShot(0, this, [this] { run_.Begin(); });
}

CSumDlg::~CSumDlg() = default;

void CSumDlg::Run(QWidget* parent) {
  CSumDlg dialog(parent);
  dialog.exec();
}

void CSumDlg::reject() {
  if (!run_.Closed()) {
    run_.Cancel();  // closes the dialog through Close()
    return;
  }
  PromptDialogBase::reject();
}

void CSumDlg::SetText(int controlId, const std::string& text) { Controls().SetText(controlId, text); }

void CSumDlg::SetProgress(int percent) { bar_->setValue(percent); }

// Queued, so that the caller inside run_ returns before the dialog ends. It calls done() directly
// and does not go through reject() again.
void CSumDlg::Close() { QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); }); }
