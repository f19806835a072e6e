// The detector layout window beside the count-rate chart as the shell's commands reach it: the
// chart's detector selection kept aside and put back, the check boxes and their captions, restoring
// and repainting.  The Qt window (detectors/ui/CShowDetWindow) implements it and registers itself
// as ChartsUpcalls::layoutWindow while it is open.
#pragma once

class DetectorLayoutWindow {
 public:
  virtual ~DetectorLayoutWindow() = default;
  virtual void SaveChartSelection() = 0;
  virtual void RestoreChartSelection() = 0;
  virtual void LoadCheckBoxes() = 0;
  virtual void OnDetectorCheckBox() = 0;
  virtual void Restore() = 0;
  virtual void UpdateControls() = 0;
  // Captions and colours of the layout's check boxes from the chart's sigma labels (mode 0 a full
  // repaint, 2 the boxes and captions); a layout window that does not map them leaves them as they are.
  virtual void MapCheckBoxesToDetectors(int /*mode*/) {}
  // Paints the window at once when it is shown.
  virtual void RepaintNow() {}
};
