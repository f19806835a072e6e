// The batch dialog: four tab pages (sum, append, convert, extract ROI data) over the files chosen
// together.  A page's action button leaves its options in the writer stores and the operation in
// g_BatchOperation, then closes the dialog; Cancel (or Escape) closes it with no operation.  The
// rules the pages follow are plain logic (writers/BatchPages.h); the pages only show them.
#pragma once

#include <QDialog>
#include <string>

class QTabWidget;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class CBatchTab1Dlg;
class CBatchTab2Dlg;
class CBatchTab3Dlg;
class CBatchTab4Dlg;

class CBatchDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTabControlId = 1019;

  explicit CBatchDlg(QWidget* parent = nullptr);

  QTabWidget* Tabs() const { return tabs_; }
  CBatchTab1Dlg* SumPage() const { return sum_; }
  CBatchTab2Dlg* AppendPage() const { return append_; }
  CBatchTab3Dlg* ConvertPage() const { return convert_; }
  CBatchTab4Dlg* ExtractPage() const { return extract_; }

  // `path` shortened to `width` pixels in the dialog's font.
  std::string CompactPath(const std::string& path, int width) const;
  // Shows `path` in `box` shortened to its width scaled by percent / 100.
  void ShowPath(QLineEdit* box, const std::string& path, int percent) const;
  // A path box with its Browse button beside it, added to `layout`.
  static QLineEdit* AddPathRow(QBoxLayout* layout, int id, QPushButton*& browse);
  // Only the name part of a path box can be typed: a typed folder brings a warning and the box
  // goes back to its text before.
  void GuardPathBox(QLineEdit* box);
  // The page buttons: the operation is chosen and the dialog closes.
  void StartOperation(int operation);
  // Cancel on any page.
  void CancelFromPage();
  // Sizes the dialog for the page shown: the width it opened with, and the height that page needs,
  // so it grows when a page shows More Options and shrinks again when they are hidden.  Redone on
  // every page change and More Options toggle.
  void LayoutPages();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTabWidget* tabs_ = nullptr;
  CBatchTab1Dlg* sum_ = nullptr;
  CBatchTab2Dlg* append_ = nullptr;
  CBatchTab3Dlg* convert_ = nullptr;
  CBatchTab4Dlg* extract_ = nullptr;
  int designedWidth_ = 0;
};

// Shows the dialog modally over the active window (the batch engine's dialog runner).
void RunBatchDialog();
