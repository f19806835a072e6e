// The count-rate chart window: a modeless window beside the main window with the chart box on
// its surface, the controls below it and menu 177.  The chart's logic (charts/) builds, lays out
// and closes it through ChartControls; the chart engine draws into its surface and the commands
// outside the chart reach it through OpenChartWindow (ChartsUpcalls::chartWindow).
#pragma once

#include <QDialog>
#include <map>
#include <memory>

#include "app/ui/DialogBuilder.h"
#include "charts/ChartEngine.h"
#include "charts/ChartWindow.h"
#include "charts/WaterfallView.h"
#include "plot/ui/PlotSurface.h"

class CKeyboard;
class QAction;
class QMenuBar;
namespace platform::qt {
class HotKeys;
}

class CTimePlotWindow : public QDialog, public OpenChartWindow {
  Q_OBJECT
 public:
  explicit CTimePlotWindow(QWidget* parent);
  ~CTimePlotWindow() override;

  // OpenChartWindow: what the commands and windows outside the chart ask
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
  void UpdateSampleReadouts(int sample) override;
  void RepaintNow() override;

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
  void SetScrollBar(int id, int page, int position) override;
  bool MenuItemEnabled(int id) const override;

  // OpenChartWindow: the drawing surface
  platform::Canvas& Surface() override { return surface_.Canvas(); }
  std::unique_ptr<platform::Canvas> CreatePicture(int width, int height) override;

  // Read-back for tests.
  const QImage& SurfaceImage() const { return surface_.Image(); }
  const DialogControls& Controls() const { return controls_; }
  QAction* MenuAction(int id) const;
  const ChartMembers& Members() const override { return members_; }
  QWidget* SurfaceWidget() const { return surfaceView_; }
  CKeyboard* KeyBox() const { return keys_; }
  // How often the hot keys were taken and given back.
  int HotKeyTakes() const { return hotKeyTakes_; }
  int HotKeyGiveBacks() const { return hotKeyGiveBacks_; }
  // The picture the last copy put on the clipboard.
  const QImage& LastCopy() const { return lastCopy_; }

  // The chart's mouse, wheel, key-box and hot-key input (the surface forwards its events here).
  void OnMousePress(Qt::MouseButton button, int x, int y);
  void OnMouseRelease(Qt::MouseButton button, int x, int y);
  void OnMouseDoubleClick(Qt::MouseButton button, int x, int y);
  void OnMouseMove(Qt::MouseButtons held, int x, int y);
  void OnWheel(int delta);
  void OnKeyboardChar(char c);
  void OnHotKey(int id);
  // The waterfall's "Update Required": the image again from the current gamma selection.
  void OnUpdateRequired();
  // Tools > Copy Graphics to Clipboard and Ctrl+C.
  void CopyChartToClipboard();

  // Hot-key ids.
  static constexpr int kHotKeyWaterfall = 611, kHotKeyCopy = 612, kHotKeyUndo = 613, kHotKeyFileInfo = 614;

  // Design size of the client area in dialog units.
  static constexpr int kDialogWidth = 600;
  static constexpr int kDialogHeight = 188;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildMenu();
  void OnDetectorCheck(int index);
  void ApplyLook();
  void StepSample(int by);
  void OnOK();
  void OnScroll(int id, int code, int position);
  void FocusKeys();
  void EndXChange();
  void SetCursorShape(int id);
  void TakeHotKeys();
  void GiveBackHotKeys();
  void DrawGuideLines(int x);
  bool InsideBox(int x, int y) const;
  // The waterfall's side of the window (CTimePlotWaterfall.cpp).
  void FillWaterfallSlots();
  void DrawWaterfall();
  void ShowWaterfallRows();
  void OnWaterfallRows(int action);
  void WaterfallWheel(int delta);
  void OnWaterfallKey(char c);
  void WaterfallPress(Qt::MouseButton button, int x, int y);
  void WaterfallRelease(Qt::MouseButton button, int x, int y);
  void WaterfallMove(Qt::MouseButtons held, int x, int y);
  void DragWaterfallRectangle(int x, int y);
  void EraseDragTitle();
  double WaterfallRowAt(int y) const;
  double WaterfallColumnAt(int x, int y) const;
  void EndImageGrab();
  bool OverUpdateButton(int x, int y) const;
  void ZoomWaterfall(int startX, int startY, int endX, int endY, bool zoomIn);
  waterfall::CellPoint WaterfallPointAt(int x, int y) const;
  void OnRowsCombined(bool more);
  void OnColourRange(int position);
  void OnColourRangeReleased();
  void ShowWaterfallReadout(int x, int y);

  QWidget* client_ = nullptr;
  QWidget* surfaceView_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  DialogControls controls_;
  std::map<int, QAction*> actions_;
  PlotSurface surface_;
  ChartMembers members_;
  ChartLayoutCapture layout_;
  bool closing_ = false;
  CKeyboard* keys_ = nullptr;
  std::unique_ptr<platform::qt::HotKeys> hotKeys_;
  int hotKeyTakes_ = 0, hotKeyGiveBacks_ = 0;
  QImage lastCopy_;
  // The mouse gesture under way: where a left drag or a right pan began (0: none) and the X
  // window the pan has reached.
  struct Gesture {
    int dragStartX = 0;
    int panStartX = 0;
    int panPressX = 0;
    double panMin = 0.0, panMax = 0.0;
    bool cursorChanged = false;
  } gesture_;
  // The waterfall's gesture: where a left-button rectangle began (dragging while it runs), and a
  // right-button read-out under way, which drags the image by the cell it grabbed while the
  // button stays down; whether the title tells what the rectangle would do.
  struct WaterfallGesture {
    int startX = 0, startY = 0;
    bool dragging = false;
    bool readout = false;
    bool grabbing = false;
    waterfall::ImageGrab grab;
    bool titleShown = false;
  } waterfallGesture_;
};
