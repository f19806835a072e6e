// The detector layout window beside the count-rate chart: a schematic of the file's detectors
// coloured by their sigmas, a check box beside each that puts the detector into the chart, the
// gamma and neutron tabs, "All On", "All Off" and a rubber band over the check boxes.  Modeless,
// one at a time (ChartsUpcalls::layoutWindow, which it sets and clears itself); it minimises and
// restores with the chart.
#pragma once

#include <QDialog>
#include <QImage>
#include <memory>

#include "app/ui/DialogBuilder.h"
#include "detectors/DetectorLayoutWindow.h"
#include "detectors/LayoutDrawing.h"

class QTabBar;

namespace platform::qt {
class HotKeys;
}

class CShowDetWindow : public QDialog, public DetectorLayoutWindow {
 public:
  static constexpr int kTabControl = 1019, kAllOn = 1125, kAllOff = 1126, kPod1 = 1170, kPod2 = 1176;
  static constexpr int kLegendCaption = 1201, kPlusLabel = 1226, kMinusLabel = 1227;
  static constexpr int kWaterfallKey = 611, kUndoKey = 612, kFileInfoKey = 614;

  // Makes, sizes, fills and shows the window beside the chart, registered as the open one.
  static CShowDetWindow* Make(QWidget* mainWindow);
  ~CShowDetWindow() override;

  // DetectorLayoutWindow
  void SaveChartSelection() override;
  void RestoreChartSelection() override;
  void LoadCheckBoxes() override;
  void OnDetectorCheckBox() override;
  void Restore() override;
  void UpdateControls() override;
  void MapCheckBoxesToDetectors(int mode) override;
  void RepaintNow() override;

  void OnAllOn();
  void OnAllOff();
  void OnTabChanged(int tab);
  void OnHotKey(int id);
  // The rubber band from (x0, y0) to (x1, y1), client pixels, as a drag would end it.
  void ApplyRubberBand(int x0, int y0, int x1, int y1);

  detectors::LayoutKind Kind() const { return kind_; }
  QWidget* Control(int id) const;
  QTabBar* Tabs() const { return tabs_; }
  const QImage& Surface() const { return surface_; }
  const detectors::LayoutDrawResult& LastDrawing() const { return drawn_; }
  // The check-box values as the window last exchanged them.
  const detectors::CheckBoxValues& Checks() const { return checks_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  explicit CShowDetWindow(QWidget* mainWindow);
  void SizeBesideChart();
  void SetUpLayout();
  void HideLayoutControls(bool checkBoxesOnly);
  void ChecksToControls();
  void ControlsToChecks();
  void Draw(int mode);
  void RegisterHotKeys();
  void UnregisterHotKeys();
  int Tab() const;

  QWidget* main_;
  DialogControls controls_;
  QTabBar* tabs_ = nullptr;
  QImage surface_;
  detectors::LayoutDrawResult drawn_;
  detectors::LayoutKind kind_ = detectors::LayoutKind::Generic;
  detectors::CheckBoxValues checks_;
  std::unique_ptr<platform::qt::HotKeys> hotKeys_;
  bool hotKeysOn_ = false;
  bool rubberBandActive_ = false;
  bool dragging_ = false;
  QPoint dragStart_;
  QRect dragRect_;
  QWidget* chartWindow_ = nullptr;
};
