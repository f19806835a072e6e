// The batch dialog's extract page: the ROIs of the display or of a ROIv file are fitted in every
// file, and the rows gathered into the ROI results window.
#pragma once

#include <QWidget>

class CBatchDlg;
class QLineEdit;
class QRadioButton;

class CBatchTab4Dlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPathBoxId = 1011;
  static constexpr int kCountBoxId = 1303;

  explicit CBatchTab4Dlg(CBatchDlg* parent);

  QRadioButton* DisplayRois() const { return display_; }
  QRadioButton* FileRois() const { return file_; }
  QLineEdit* PathBox() const { return path_; }
  QLineEdit* CountBox() const { return count_; }
  void UseFile();
  void Extract();

 private:
  // Tests the ROIv file; a failure shows its message when `report`.
  int TestFile(bool report);

  CBatchDlg* parent_;
  QRadioButton* display_ = nullptr;
  QRadioButton* file_ = nullptr;
  QLineEdit* path_ = nullptr;
  QLineEdit* count_ = nullptr;
};
