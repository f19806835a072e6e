// The KV-15 channel layout window of an LMX file: the 2 x 16 channels' event counts or rates with
// each detector's total, under a sketch of one detector's 15 tubes.  Modeless, beside the chart;
// one at a time.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class CLMXDisplayDlg : public QDialog {
 public:
  static constexpr int kCountsButton = 1033, kRateButton = 1034, kExitButton = 1032;
  static constexpr int kTotalEdits[2] = {1365, 1366}, kTotalLabels[2] = {1409, 1410};
  // Control ids of channel c (0 .. 15) of detector d: its edit field and label.
  static int EditId(int detector, int channel);
  static int LabelId(int detector, int channel);

  // Opens the window left of `chart` in totals mode, taking the count time from g_ReadLiveTime,
  // or closes the open one.
  static void Toggle(QWidget* chart);
  // The open window, or null.
  static CLMXDisplayDlg* Current();
  static void CloseCurrent();

  // The values again in the current mode (after a re-analysis).
  void RefreshValues();
  // Greys the channels the file excludes and those of the detectors the chart does not show.
  void ApplyChannelMask();
  void OnCounts();
  void OnRate();

  QString Text(int id) const;
  QWidget* Control(int id) const;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit CLMXDisplayDlg(QWidget* chart);
  ~CLMXDisplayDlg() override;
  void Fill();

  QLineEdit* edits_[2][16] = {};
  QLabel* labels_[2][16] = {};
  QLineEdit* totals_[2] = {};
  QLabel* totalLabels_[2] = {};
  bool rates_ = false;
  double countTime_ = 1.0;
};
