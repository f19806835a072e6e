// The file data window: a portal file's passage data per sample, or the analysis results the
// file carries.  It sits below the file parameters window.
#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CNeutronDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kOccupancyId = 1010, kLocationId = 1011, kStateId = 1012, kSpeedId = 1013,
                       kSampleId = 1014, kBackgroundId = 1015, kResultsId = 1005, kSampleLabelId = 1113,
                       kStateLabelId = 1114, kSpeedLabelId = 1115, kResultsLabelId = 1116, kArrow1Id = 1117,
                       kArrow2Id = 1118, kBackgroundLabelId = 1296;

  // Builds the window, places it below the parameters window against g_DataWindowAnchor (taller,
  // with a taller results box, when g_DataWindowWanted is 1) and shows it.
  static CNeutronDlg* Create(QWidget* parent);

  // Fills the passage fields for sample n (1-based).
  void ShowSample(int n);
  // Results mode: the analysis box and its label only, with `analysis` in the box.
  void ShowResults(const QString& title, const QString& analysis);
  // Sample mode; the daily log also shows the neutron background.
  void ShowSampleMode(const QString& title, bool dailyLog);

  QWidget* Control(int id) const { return controls_.value(id); }
  QString Text(int id) const;

 protected:
  void reject() override;

 private:
  explicit CNeutronDlg(QWidget* parent);
  void SetShown(std::initializer_list<int> ids, bool shown);

  QHash<int, QWidget*> controls_;
  QLineEdit* occupancy_ = nullptr;
  QLineEdit* location_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QLineEdit* state_ = nullptr;
  QLineEdit* speed_ = nullptr;
  QLineEdit* background_ = nullptr;
  QPlainTextEdit* results_ = nullptr;
};
