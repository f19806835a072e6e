// The batch dialog's convert page: each record written again in another layout, named after its
// source or numbered from the increment, with a background subtracted, fewer channels or another
// description on request (More Options).
#pragma once

#include <QWidget>

class CBatchDlg;
class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class CBatchTab3Dlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTypeComboId = 1020;
  static constexpr int kPathBoxId = 1010;
  static constexpr int kIncrementBoxId = 1011;
  static constexpr int kChannelComboId = 1307;
  static constexpr int kIncrementSpinId = 1216;
  static constexpr int kBackgroundBoxId = 1012;

  explicit CBatchTab3Dlg(CBatchDlg* parent);

  QComboBox* TypeBox() const { return type_; }
  QLineEdit* PathBox() const { return path_; }
  QLineEdit* IncrementBox() const { return increment_; }
  QToolButton* IncrementUp() const { return incrementUp_; }
  QToolButton* IncrementDown() const { return incrementDown_; }
  QCheckBox* SameNameBox() const { return sameName_; }
  QCheckBox* RebinBox() const { return rebin_; }
  QCheckBox* TruncateBox() const { return truncate_; }
  QComboBox* ChannelBox() const { return channels_; }
  QPushButton* MoreButton() const { return more_; }
  QLabel* MoreLabel() const { return moreLabel_; }
  void Convert();
  // The output name's Browse button.
  void Browse();
  // Shows More Options when one of them is on (the page being chosen).
  void ExpandForItsOptions();

 private:
  void ShowName();
  void SetSameName(bool on);
  void ChannelOption(bool rebin);
  void IncrementTyped(const QString& text);
  void EnableIncrement(bool on);
  void StepIncrement(bool up);
  void ShowExpanded();

  CBatchDlg* parent_;
  QComboBox* type_ = nullptr;
  QLineEdit* path_ = nullptr;
  QCheckBox* sameName_ = nullptr;
  QLineEdit* increment_ = nullptr;
  QToolButton* incrementUp_ = nullptr;  // the arrows beside the increment box
  QToolButton* incrementDown_ = nullptr;
  QCheckBox* rebin_ = nullptr;
  QCheckBox* truncate_ = nullptr;
  QComboBox* channels_ = nullptr;
  QCheckBox* subtract_ = nullptr;
  QLineEdit* background_ = nullptr;
  QCheckBox* insert_ = nullptr;
  QCheckBox* replace_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QWidget* options_ = nullptr;
  QPushButton* more_ = nullptr;
  QLabel* moreLabel_ = nullptr;
};
