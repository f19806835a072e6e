/*
 * Builds a form page that edits the settings of a batch sum and starts it. Edits in the five
 * coefficient boxes go straight into g_BatchSumCalibration and the radio buttons set the mode
 * through ChooseBatchSumMode, while date, time and description stay in their widgets until Sum
 * reads them. ShowCoefficients and EnableCoefficients bring the boxes back in line with that
 * shared state. Sum hands the texts to StartBatchSum before it asks the parent dialog to start
 * operation 1.
 */
#include "writers/ui/CBatchTab1Dlg.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/WriterStores.h"
#include "writers/BatchPages.h"
#include "writers/ui/CBatchDlg.h"

namespace {

// Box k shows coefficient k (offset first); the store keeps the highest power first.
double& CoefficientStore(int k) { return g_BatchSumCalibration[4 - k]; }

}  // namespace

CBatchTab1Dlg::CBatchTab1Dlg(CBatchDlg* parent) : QWidget(parent), parent_(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Sum Selected Files and Display Results"), this);
  auto* groupLayout = new QVBoxLayout(group);
  channelMode_ = new QRadioButton(QStringLiteral("Sum all spectra (channel-to-channel, no re-binning)"), group);
  channelMode_->setObjectName(QString::number(kChannelModeId));
  rebinMode_ = new QRadioButton(QStringLiteral("Re-bin each spectrum into the following calibration before adding."), group);
  rebinMode_->setObjectName(QString::number(kRebinModeId));
  groupLayout->addWidget(channelMode_);
  groupLayout->addWidget(rebinMode_);
  groupLayout->addWidget(
      new QLabel(QStringLiteral("(This is not needed if all spectra have the same enery calibration)"), group));
  auto* form = new QFormLayout;
  const char* labels[] = {"Zero Offset", "Linear Gain", "2nd Order", "3rd Order", "4th Order"};
  for (int k = 0; k < 5; ++k) {
    coefficients_[k] = new QLineEdit(group);
    form->addRow(QString::fromLatin1(labels[k]), coefficients_[k]);
    // textEdited fires for typing but not for setText, so the rounded text from ShowCoefficients
    // is not written back over the full value in the store. k is captured by value because the
    // loop variable is gone when the signal arrives; box 1 writes g_BatchSumCalibration[3].
    connect(coefficients_[k], &QLineEdit::textEdited, this,
            [k](const QString& text) { CoefficientStore(k) = platform::Atof(text.toStdString()); });
  }
  groupLayout->addLayout(form);
  layout->addWidget(group);

  auto* save = new QGroupBox(QStringLiteral("Save with New Spectrum"), this);
  auto* saveForm = new QFormLayout(save);
  date_ = new QLineEdit(QString::fromStdString(platform::Trimmed(g_BatchSumDate)), save);
  time_ = new QLineEdit(QString::fromStdString(platform::Trimmed(g_BatchSumTime)), save);
  description_ = new QPlainTextEdit(QString::fromStdString(platform::Trimmed(g_BatchSumDescription)), save);
  saveForm->addRow(QStringLiteral("Date"), date_);
  saveForm->addRow(QStringLiteral("Time"), time_);
  saveForm->addRow(QStringLiteral("New Spectrum Description"), description_);
  layout->addWidget(save);

  auto* buttons = new QHBoxLayout;
  auto* sum = new QPushButton(QStringLiteral("Sum Files"), this);
  sum->setObjectName(QString::number(kSumButtonId));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QString::number(kCancelButtonId));
  buttons->addWidget(sum);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(sum, &QPushButton::clicked, this, &CBatchTab1Dlg::Sum);
  connect(cancel, &QPushButton::clicked, parent_, &CBatchDlg::CancelFromPage);
  connect(channelMode_, &QRadioButton::clicked, this, [this] {
    ChooseBatchSumMode(1);
    // The boxes are refilled from the store here; the re-bin handler leaves their text as it is.
    ShowCoefficients();
    EnableCoefficients();
  });
  connect(rebinMode_, &QRadioButton::clicked, this, [this] {
    ChooseBatchSumMode(2);
    EnableCoefficients();
  });

  // Any stored mode other than 2 selects the channel button below. setChecked does not emit
  // clicked, so the mode handlers stay quiet and the boxes are filled and enabled by hand.
  g_BatchOperation = 0;
  (g_BatchSumMode == 2 ? rebinMode_ : channelMode_)->setChecked(true);
  ShowCoefficients();
  EnableCoefficients();
}

// Offset and gain use four decimals, the higher powers an exponent, since a small term would
// vanish otherwise: 0.0000012 prints as 0.0000 with the first format and as 1.200e-06 with the
// second.
void CBatchTab1Dlg::ShowCoefficients() {
  for (int k = 0; k < 5; ++k) {
    const double value = CoefficientStore(k);
    coefficients_[k]->setText(QString::fromStdString(k < 2 ? platform::FormatPrintf("%.4f", value)
                                                           : platform::FormatPrintf("%.3e", value)));
  }
}

void CBatchTab1Dlg::EnableCoefficients() {
  for (QLineEdit* box : coefficients_) box->setEnabled(g_BatchSumMode == 2);
}

void CBatchTab1Dlg::Sum() {
  StartBatchSum(date_->text().toStdString(), time_->text().toStdString(), description_->toPlainText().toStdString());
  parent_->StartOperation(1);
}
