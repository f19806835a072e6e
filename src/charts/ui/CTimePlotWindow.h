// The count-rate chart window: a modeless window beside the main window with the chart box on
// its surface, the controls below it and menu 177.  The chart's logic (charts/) builds, lays out
// and closes it through ChartControls; the chart engine draws into its surface through ChartHost.
#pragma once

#include <QDialog>
#include <map>
#include <memory>

#include "app/ui/DialogBuilder.h"
#include "charts/ChartEngine.h"
#include "charts/ChartWindow.h"
#include "plot/ui/PlotSurface.h"
#include "shell/RemainingCommands.h"

class QAction;
class QMenuBar;

class CTimePlotWindow : public QDialog, public CTimePlotDlg, public ChartControls, public ChartHost {
  Q_OBJECT
 public:
  explicit CTimePlotWindow(QWidget* parent);
  ~CTimePlotWindow() override;

  // CTimePlotDlg
  void RecomputeGammaTotals() override;
  void RecomputeNeutronTotals() override;
  void ReloadTimeSeries() override;
  void RefreshAfterOpen() override;
  void ShowAllSamples() override;
  void Restore() override;
  void UpdateControls() override;
  void RebuildForFile() override;
  void CloseWindow() override;
  platform::Rect FrameRect() const override;

  // ChartControls
  void SetText(int id, const std::string& text) override;
  void Show(int id, bool shown) override;
  void Enable(int id, bool enabled) override;
  void SetCheck(int id, int state) override;
  int Check(int id) const override;
  void EnableMenuItem(int id, bool enabled) override;
  void SetTitle(const std::string& title) override;
  platform::Point ControlPos(int id) const override;
  void MoveControl(int id, platform::Point topLeft) override;
  void PlaceControl(int id, const platform::Rect& r) override;
  platform::Size ClientSize() const override;
  platform::Size WindowSize() const override;
  void Repaint() override;

  // ChartHost
  platform::Canvas& Surface() override { return surface_.Canvas(); }
  std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) override;

  // Read-back for tests.
  const QImage& SurfaceImage() const { return surface_.Image(); }
  const DialogControls& Controls() const { return controls_; }
  QAction* MenuAction(int id) const;
  const ChartMembers& Members() const { return members_; }

  // Design size of the client area in dialog units.
  static constexpr int kDialogWidth = 600;
  static constexpr int kDialogHeight = 188;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;

 private:
  void BuildMenu();
  void OnDetectorCheck(int index);
  void ApplyLook();

  QWidget* client_ = nullptr;
  QWidget* surfaceView_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  DialogControls controls_;
  std::map<int, QAction*> actions_;
  PlotSurface surface_;
  ChartMembers members_;
  ChartLayoutCapture layout_;
  bool closing_ = false;
};
