// A plot in a known state for one test: the engine, its stores and the stores it reads put back
// to their start, a recording plot host and a scripted host installed, the identity calibration
// over 1000 channels, fixed colours and a manual clock that moves 7 ms at every reading.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/ColourScheme.h"
#include "app/MainState.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"
#include "platform/RecordingCanvas.h"
#include "app/ModelessWindow.h"
#include "peaks/PeaksUpcalls.h"
#include "plot/MarkerCalculatorView.h"
#include "plot/PlotUpcalls.h"
#include "plot/PlotServices.h"
#include "support/ScriptedHostGuard.h"
#include "stores/Stores.h"

class PlotFixture : public ::testing::Test {
 protected:
  // The plot box of InitPlot: 601 x 401 pixels, so that X 0 .. 1000 gives 0.6 pixel per unit.
  static constexpr int kLeft = 100, kTop = 50, kRight = 700, kBottom = 450;

  PlotFixture() : scope_(plotHost_) {}

  void SetUp() override {
    ResetPlot();
    SetDefaultColours();
    g_DarkBackground = 1;
    g_PresentationMode = 0;
    g_HistogramMode = 0;
    g_AnimationOn = 1;
    g_AutoscaleAfterDrag = 1;
    g_PrimaryLabelsShown = 0;
    for (int i = 0; i < 9; ++i) g_Log10Table[i] = std::log10(i + 1.0);
    g_SigmaFullScale = 10.0;
    SetCalibration(0.0, 1.0);
    g_PrimaryChannelCount = 1000;
    SetPlotClock([this] { return clockMs_ += 7; });
  }

  void TearDown() override {
    SetPlotClock(nullptr);
    ResetPlot();
  }

  // Every store of the plot, and those it reads, as at program start.
  static void ResetPlot() {
    // A scratch data folder a derived fixture set up outlives the reset.
    const std::string dataFolder = g_DataFolder;
    ResetAllStores();
    g_DataFolder = dataFolder;
    g_PlotXMax = 1000, g_PlotLogY = 0;
    g_IdOverlayLineTops.count = 0;
    g_WindowLayout = WindowLayout{10, 800, 20};
    g_OverlayLines.count = 0;
    g_NuclideMarkerPlotList.count = 0;
    g_ShownCalibLines.count = 0;
    g_CalibrationPoints.count = 0;
    ResetDrawingStores();
  }

  // The stores the full draw, the ROI commands and the fit overlays read and write.
  static void ResetDrawingStores() {
    g_RoiCount = 0;
    g_RoiTable = RoiTable();
    g_HighlightedRoi = 0;
    g_LastHighlightedRoiDrawn = 0;
    g_RoiEnergiesFixed = g_BatchRoiMode = 0;
    g_RoiFitResult = RoiFitResult();
    g_PickedPeakIndex = g_LinkedLabel = -1;
    g_FitPeakHighlighted = g_HighlightedFitPeak = 0;
    g_ShowPeakFit = 1;
    g_AutoFit = 0;
    g_MarkStartsNewRoi = g_CommitRemovesContained = g_CommitWithTail = g_CommitFromPeakClick = 0;
    g_MarkingRoi = 0;
    g_DragRangeLow = 1000000.0, g_DragRangeHigh = 0.0;
    g_EraseTargetRoi = -1;
    g_EraseTrimmedRoi = g_DragTrimmedRoi = 0;
    g_RoiShadePointCount = 0;
    g_RoiInfoBoxShown = g_RoiInfoBoxKind = 0;
    g_QuietRoiInfo = g_PictureCopyActive = 0;
    g_MarkerLineOn = 0;
    g_MarkerChannel = g_MarkerEnergy = 0.0;
    PlotInput().markerCalculator = nullptr;
    g_ScatterAngle = 180.0;
    g_ShowScatterLine = g_ShowSingleEscapeLine = g_ShowDoubleEscapeLine = g_ShowSingleEscapeSourceLine = 0;
    g_ShowDoubleEscapeSourceLine = g_ShowSumPeakLine = g_ShowComptonEdgeLine = 0;
    g_XAxisForcedChannels = 0;
    g_SumPeakMarkers = SumPeakMarkers();
    g_SumToolMode = 1;
    g_ChartEnergyWindows = ChartEnergyWindows();
    g_StickyStatusHint.clear();
    g_StickyStatusHintShown = g_MouseMoveRedraw = 0;
    g_KeepMarkerHighlight = 0;
    g_HighlightedMarker = -1;
    g_MarkerHighlightShown = 0;
    g_HighlightedMarkerDrawnAt = -1;
    g_TimeIntervalDisplay = 0;
    PeaksUpcallTable().peakLabelWindow = nullptr;
    g_LabelDialogOpen = g_RedrawFromLabelDialog = 0;
    g_IdAnalysisDone = g_IdDiagMode = g_IdDiagPeaksShown = g_ResultLabelsShown = 0;
    g_IdentResults.count = 0;
    g_IdentContinuum.valid = 0;
    g_Lib3Nuclides.clear();
    g_Lib3Lines.clear();
    g_Lib3DetectorColumn = 0;
    g_ContinuumStartChannel = 0;
    g_IdOverlayDrawnLate = 0;
    g_IdOverlayLabelAttempts = 0;
    g_SigmaStripPointCount = 0;
    g_FinderPageResultShown = 0;
    g_SearchPeakCount = g_SearchRegionCount = 0;
    g_SearchSummary[0] = g_SearchSummary[1] = 0;
    g_FinderCztMode = 0;
    g_HoverFoundPeak = g_HoverSearchPeak = -1;
    g_PlotBoxLeft = g_PlotBoxTop = g_PlotBoxRight = g_PlotBoxBottom = 0;
  }

  // energy = offset + gain c + second c^2 for the primary (and, when asked, the second) spectrum.
  static void SetCalibration(double offset, double gain, double second = 0.0, bool secondSpectrum = false) {
    EnergyCalibration& calibration = secondSpectrum ? g_SecondCalibration : g_PrimaryCalibration;
    calibration.table.count = 0;
    calibration.pairs.count = 0;
    calibration.SetPolynomial(CalibrationPolynomial{offset, gain, second, 0.0, 0.0});
  }

  // The engine and both axes laid out on the box above, with X 0 .. 1000 and linear Y 0 .. 1000.
  void InitPlot(platform::Colour background = platform::RGB(0, 0, 80)) {
    InitPlotBox(kLeft, kTop, kRight, kBottom, background);
    SetPlotXRange(0, 1000);
    SetPlotYRange(0, 1000, 0);
  }

  // Loads `values` as the primary spectrum through the wrapper.
  static void LoadPrimary(const std::vector<double>& values) {
    double record[kPlotDataRecordSize] = {1, static_cast<double>(values.size())};
    SetPrimaryPlotData(record, values);
  }

  // The engine's pictures as recording canvases.
  static platform::RecordingCanvas& Picture() {
    return static_cast<platform::RecordingCanvas&>(*g_AplotState.plotPicture);
  }
  platform::RecordingCanvas& Surface() { return plotHost_.Recording(); }

  // Texts of the message boxes shown so far.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : host_->Boxes()) texts.push_back(box.text);
    return texts;
  }

  // The points of a trace.
  static std::vector<platform::Point> PrimaryPoints() {
    return {g_PlotPrimaryPoints, g_PlotPrimaryPoints + g_AplotState.primaryPointCount};
  }

  int64_t clockMs_ = 0;
  RecordingPlotHost plotHost_;
  ControlsScope controls_;
  PlotHostScope scope_;
  ScriptedHostGuard host_;
};

namespace platform {
inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << "," << p.y << ")"; }
}  // namespace platform
