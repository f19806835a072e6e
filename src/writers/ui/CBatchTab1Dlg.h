// The batch dialog's sum page: channel-to-channel or re-binned into five typed coefficients, and
// the date, time and description the summed spectrum will carry.
#pragma once

#include <QWidget>

class CBatchDlg;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class CBatchTab1Dlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kChannelModeId = 1044;
  static constexpr int kRebinModeId = 1045;
  static constexpr int kSumButtonId = 1275;
  static constexpr int kCancelButtonId = 1276;

  explicit CBatchTab1Dlg(CBatchDlg* parent);

  QLineEdit* Coefficient(int k) const { return coefficients_[k]; }  // offset, gain, 2nd, 3rd, 4th
  QRadioButton* ChannelMode() const { return channelMode_; }
  QRadioButton* RebinMode() const { return rebinMode_; }
  void Sum();

 private:
  void ShowCoefficients();
  void EnableCoefficients();

  CBatchDlg* parent_;
  QRadioButton* channelMode_ = nullptr;
  QRadioButton* rebinMode_ = nullptr;
  QLineEdit* coefficients_[5] = {};
  QLineEdit* date_ = nullptr;
  QLineEdit* time_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
};
