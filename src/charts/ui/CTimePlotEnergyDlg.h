// " Energy Discrimination": the count-rate chart's modeless window for its energy windows.  It
// shows the controls and forwards their events; the rules are charts/ChartEnergyDialog.h and the
// chart's side charts/ChartEnergyRedraw.h.
#pragma once

#include <QDialog>

#include "app/ui/DialogBuilder.h"
#include "charts/ChartEnergyDialog.h"
#include "charts/ChartEnergyRedraw.h"

class QComboBox;
class QRadioButton;

// The chart window as the energy windows' changes reach it (ChartsUpcalls::chartWindow and the
// main plot).
class ChartWindowEnergyHost : public ChartEnergyHost, public EnergyChart {
 public:
  void RedrawWithTitle(int code) override { ::RedrawWithTitle(code, *this); }
  void SetTitle(const std::string& title) override;
  void LeaveWaterfall() override;
  void RedrawMainPlot() override;
  void ShowMainStatus(const std::string& text) override;
  void RecordUndoStep(int action) override;
  void ReloadSamplesForChart() override;
  void ReloadTimeSeries() override;
  void Rescale() override;
  void RecomputeSigmas() override;
  void DrawStatusNote(const std::string& text) override;
};

class CTimePlotEnergyDlg : public QDialog, public EnergyDialogView {
  Q_OBJECT
 public:
  explicit CTimePlotEnergyDlg(QWidget* parent);
  ~CTimePlotEnergyDlg() override;

  // Menu 32864's creator: the dialog centred on the chart window.
  static void Create();

  ChartEnergyDialog& Rules() { return rules_; }
  const DialogControls& Controls() const { return controls_; }
  QComboBox* Presets() const { return combo_; }
  QRadioButton* Resolution(int r) const { return radios_[r == 1 ? 1 : 0]; }
  // The two swatch rectangles, client pixels.
  QRect SumSwatch() const;
  QRect NormSwatch() const;

  // EnergyDialogView
  void ShowData(const EnergyDialogData& data) override;
  void SetPresetSelection(int preset) override;
  void EnableResolution(bool enabled) override;
  void CheckResolution(int resolution) override;
  void EnableNormalization(bool enabled) override;
  void DrawSwatches() override { update(); }
  void Beep() override;
  void Warn(const std::string& text, const std::string& caption) override;
  void CloseWindow() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The combo box's list about to show, by any route (mouse, F4, Alt+Down): the drop-down.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QRect Swatch(int labelId, int editId) const;

  DialogControls controls_;
  ChartWindowEnergyHost chart_;
  ChartEnergyDialog rules_;
  QComboBox* combo_ = nullptr;
  QWidget* presetList_ = nullptr;  // the frame the combo box's list pops up in
  QRadioButton* radios_[2] = {};
  bool initialised_ = false;
};
