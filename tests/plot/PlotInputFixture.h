// The plot with a spectrum loaded, for the mouse, key and scroll-bar handlers: the box of
// PlotFixture (client pixels 100 .. 700 across, 50 .. 450 down) over X 0 .. 1000 with the
// identity calibration and 1000 channels of 100 counts, a manual window-timer set, and a clock
// that the test sets (each reading moves it 1 ms on, so the animations still end).
#pragma once

#include <string>
#include <vector>

#include "app/MainState.h"
#include "app/AppUpcalls.h"
#include "support/RecordingUpcalls.h"
#include "app/Undo.h"
#include "platform/ManualTimers.h"
#include "plot/PlotFixture.h"
#include "plot/PlotKeys.h"
#include "plot/PlotMouse.h"
#include "plot/PlotScrollBars.h"

class PlotInputFixture : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    ResetInputState();
    InitPlot();
    g_PlotBoxLeft = kLeft, g_PlotBoxTop = kTop, g_PlotBoxRight = kRight, g_PlotBoxBottom = kBottom;
    LoadPrimary(std::vector<double>(1000, 100.0));
    for (int c = 0; c < 1000; ++c) g_PrimaryCounts[c + 1] = 100.0;
    g_SpectrumLoaded = 1;
    SetPlotClock([this] { return now_++; });
    AppUpcallTable().mainWindowTimers = &timers_;
    upcalls_.OnCall([this](const std::string& call) { calls_.push_back(call); });
    previousUndoObserver_ =
        SetUndoStepObserver([this](int action) { calls_.push_back("RecordUndoStep " + std::to_string(action)); });
  }

  void TearDown() override {
    SetUndoStepObserver(previousUndoObserver_);
    AppUpcallTable().mainWindowTimers = nullptr;
    ResetInputState();
    PlotFixture::TearDown();
  }

  static void ResetInputState() {
    // The slots start empty; the fixture's plot host stays.
    PlotHost* host = PlotInput().plotHost;
    PlotInput() = PlotUpcalls();
    PlotInput().plotHost = host;
    FillEmptySlotsWithRecorders(PlotInput());
    g_LastMouseX = g_LastMouseY = -1;
    g_ReadoutIsNA = g_HoverFitDone = g_PanMoveUndoTaken = g_UserLinesMoved = g_RoiResizing = 0;
    g_RightClickRoi = g_RightClickLabel = g_RightClickLabelInRoi = 0;
    g_UserLineTimerPending = g_UserLinePending = g_UserLineEntryAdded = g_UserLineUndoRecorded = 0;
    g_UserLineClickTick = g_MarkerMoveTick = 0;
    g_MarkerMoveUndoRecorded = 0;
    g_PlotCursor = kCursorArrow;
    g_PlotMouseCaptured = 0;
    g_ClickZoomMode = 0;
    g_DragStartX = g_PressOutsideBox = g_ErasingRoi = g_ZoomDragMoved = 0;
    g_ZoomOutAmount = 1.0f;
    g_MarkerLineDrag = g_UserLineDrag = g_UserLineDragArmed = g_PressedPeakLine = 0;
    g_RoiEdgeHover = g_RoiEdgeDrag = g_RoiEdgeDragUndoPending = 0;
    g_ChartEnergyWindows = ChartEnergyWindows();
    g_PanStartX = 0;
    g_LinePickerClosedTick = 0;
    g_PendingUserLineChannel = 0;
    g_UndoDepth = g_UndoTop = 0;
    for (int& flag : g_UndoGestureFlags) flag = 0;
    g_SearchEnergyToggle = 0;
    g_EnergySearch = EnergySearchState();
    g_YZoomPreviewPending = g_SecondOffsetDragging = 0;
    g_ThumbCentreClickTick = g_ScrollAutoscaleTick = 0;
    g_AutoscalePending = 0;
  }

  static PlotMouseEvent At(int x, int y, bool left = false, bool right = false) {
    PlotMouseEvent e;
    e.x = x, e.y = y, e.left = left, e.right = right;
    return e;
  }
  // Client column of X value v in the current window.
  static int ColumnOf(double v) {
    return kLeft + static_cast<int>((v - g_PlotXMin) * (kRight - kLeft) / (g_PlotXMax - g_PlotXMin));
  }

  // A left press at (x, y), moves to each column of `path` and the release at the last one.
  void LeftDrag(int x, int y, const std::vector<int>& path, bool shift = false, bool ctrl = false) {
    PlotMouseEvent e = At(x, y, true);
    e.shift = shift, e.ctrl = ctrl;
    OnLButtonDown(e);
    for (int px : path) {
      PlotMouseEvent m = At(px, y, true);
      m.shift = shift, m.ctrl = ctrl;
      OnMouseMove(m);
    }
    PlotMouseEvent up = At(path.empty() ? x : path.back(), y);
    up.shift = shift, up.ctrl = ctrl;
    OnLButtonUp(up);
  }

  void AddRoi(double low, double high) {
    const int k = g_RoiCount++;
    g_RoiTable.lowerEnergy[k] = low, g_RoiTable.upperEnergy[k] = high;
    g_RoiTable.lowerChannel[k] = low, g_RoiTable.upperChannel[k] = high;
    g_RoiTable.gaussians[k] = 1, g_RoiTable.background[k] = 2, g_RoiTable.iterations[k] = -1;
  }

  bool Called(const std::string& call) const {
    for (const std::string& c : calls_) {
      if (c == call) return true;
    }
    return false;
  }
  int CountCalls(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls_) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  int64_t now_ = 100000;
  platform::ManualTimers timers_;
  std::vector<std::string> calls_;
  UpcallLog upcalls_;
  UndoStepObserver previousUndoObserver_;
};
