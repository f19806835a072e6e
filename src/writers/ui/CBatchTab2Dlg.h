// The batch dialog's append page: every record of every file into one N42, SPE or PCF file, with
// the file list (More Options) in the order the append writes it, sorted by name or date.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class CBatchDlg;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CBatchTab2Dlg : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTypeComboId = 1020;
  static constexpr int kPathBoxId = 1010;
  static constexpr int kFileListId = 1022;
  static constexpr int kSortLabelId = 1306;

  explicit CBatchTab2Dlg(CBatchDlg* parent);

  QComboBox* TypeBox() const { return type_; }
  QLineEdit* PathBox() const { return path_; }
  QTreeWidget* FileList() const { return list_; }
  QLabel* SortLabel() const { return sorted_; }
  QPushButton* MoreButton() const { return more_; }
  // A click on the list's column 0 (name) or 1 (date).
  void SortBy(int column);
  void FillFileList();
  void Append();
  void Browse();

 private:
  void ShowExpanded();
  void TypeChanged(int type);

  CBatchDlg* parent_;
  QComboBox* type_ = nullptr;
  QLineEdit* path_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* sorted_ = nullptr;
  QPushButton* more_ = nullptr;
  QLabel* moreLabel_ = nullptr;
  std::vector<int64_t> modified_;
};
