#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/PlotFixture.h"
#include "support/RecordingUpcalls.h"

namespace {

using platform::CanvasOp;

class PlotViewTest : public PlotFixture {
 protected:
  // A loaded spectrum of 1000 channels of 100 counts, in the engine and in the displayed store.
  void LoadSpectrum(std::vector<double> counts = std::vector<double>(1000, 100.0)) {
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = counts[c];
    g_SpectrumLoaded = 1;
    LoadPrimary(counts);
  }
  // The window the engine was given at every synchronous present (one per animation frame), and
  // the clock then.
  struct Frame {
    double xMin, xMax, yMin, yMax;
    int64_t ms;
  };
  void RecordFrames() {
    frames_.clear();
    plotHost_.OnPresent([this](bool sync) {
      if (sync) {
        const AplotState& s = g_AplotState;
        frames_.push_back(Frame{s.xMin, s.xMax, s.yMin, s.yMax, clockMs_});
      }
    });
  }
  std::vector<Frame> frames_;
};

TEST_F(PlotViewTest, TheFullScaleEndsFollowTheTraceShape) {
  struct Case {
    const char* what;
    int histogram, neutron, bar, wraps, second;
    double offset;
    double zoomEnd, scrollEnd;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0, 0, 999, 999},
      {"histogram", 1, 0, 0, 0, 0, 0, 999.5, 999},
      {"neutron file", 0, 1, 0, 0, 0, 0, 999.5, 999},
      {"bars", 1, 0, 1, 0, 0, 0, 1000, 1000},
      {"turns back", 0, 0, 0, 1, 0, 0, 500, 500},
      {"second spectrum further", 1, 0, 0, 0, 1, 0, 1999.5, 1999},
      {"second spectrum of a neutron file", 1, 1, 0, 0, 1, 0, 1999, 1999},
      {"ends at or below 0", 0, 0, 0, 0, 0, -2000, 3000, 3000},
  };
  for (const Case& c : cases) {
    g_HistogramMode = c.histogram;
    g_NeutronFileLoaded = c.neutron;
    g_PrimaryBarDisplay = c.bar;
    g_PrimaryWraps = c.wraps;
    g_PrimaryWrapEnergy = 500;
    g_PlotSecondLoaded = c.second;
    g_SecondChannelCount = 2000;
    SetCalibration(0, 1, 0, true);
    SetCalibration(c.offset, 1);
    EXPECT_DOUBLE_EQ(ZoomOutEnd(), c.zoomEnd) << c.what;
    EXPECT_DOUBLE_EQ(ScrollFullScale(), c.scrollEnd) << c.what;
  }
}

TEST_F(PlotViewTest, TheScrollBarPageAndPositionFollowTheWindow) {
  struct Case {
    double offset, xMin, xMax;
    int page, position;
  } cases[] = {
      {0, 0, 999, 30000, 0},
      {0, 100, 200, 3003, 23993},
      {0, 0, 100, 3003, 26997},
      {0, 500, 500.5, 1000, 13984},  // a narrow window still gets a thumb of 1000
      {-2000, 0, 1500, 15000, 15000},  // a full scale of 0 or less counts as 3000
  };
  for (const Case& c : cases) {
    SetCalibration(c.offset, 1);
    g_PlotXMin = c.xMin, g_PlotXMax = c.xMax;
    UpdateXScrollBar();
    EXPECT_EQ(g_XScrollPage, c.page) << c.xMin << " " << c.xMax;
    EXPECT_EQ(plotHost_.XScrollPage(), c.page);
    EXPECT_EQ(plotHost_.XScrollPosition(), c.position) << c.xMin << " " << c.xMax;
    EXPECT_DOUBLE_EQ(g_PlotXSpan, c.xMax - c.xMin);
  }
  // The bar as a Qt-style bar takes it: thumb positions 0 .. 30000 - page.
  const ScrollBarSetting bar = ScrollBarFromWin32(0, 30000, 3003, 23993);
  EXPECT_EQ(bar.maximum, 30000 - 3003 + 1);
  EXPECT_EQ(bar.pageStep, 3003);
  EXPECT_EQ(bar.value, 23993);
  EXPECT_EQ(ScrollBarFromWin32(0, 30000, 40000, 5).pageStep, 30001);
  EXPECT_EQ(ScrollBarFromWin32(0, 30000, 1000, 40000).value, 29001);
}

TEST_F(PlotViewTest, ZoomingMovesTheWindowInNineFramesAtLeast30MsApart) {
  InitPlot();
  LoadSpectrum();
  RecordFrames();
  ZoomPlotTo(1, 200, 400, 0, 500);
  ASSERT_EQ(frames_.size(), 9u);
  for (int k = 1; k <= 9; ++k) {
    const Frame& f = frames_[k - 1];
    const ViewInterval x = AnimationFrame(0, 1000, 200, 400, k);
    const ViewInterval y = AnimationFrame(0, 1000, 0, 500, k);
    EXPECT_DOUBLE_EQ(f.xMin, x.low) << k;
    EXPECT_DOUBLE_EQ(f.xMax, x.high) << k;
    EXPECT_DOUBLE_EQ(f.yMin, y.low) << k;
    EXPECT_DOUBLE_EQ(f.yMax, y.high) << k;
    if (k > 1) {
      EXPECT_GE(f.ms - frames_[k - 2].ms, 30) << k;
    }
  }
  // The target's ends slide from where they stood to the edges of the plot.
  EXPECT_NEAR(AnimationFrame(0, 1000, 200, 400, 5).low, 200 - 200 / 0.6 * 0.1, 1e-9);
  const ViewInterval done = AnimationFrame(0, 1000, 200, 400, 10);
  EXPECT_NEAR(done.low, 200, 1e-9);
  EXPECT_NEAR(done.high, 400, 1e-9);
  EXPECT_EQ(g_PlotXMin, 200);
  EXPECT_EQ(g_PlotXMax, 400);
  EXPECT_EQ(g_AplotState.yMax, 500);
  EXPECT_EQ(g_PlotPrimaryFirstIndex, 199);
}

TEST_F(PlotViewTest, ZoomingOnALogarithmicAxisInterpolatesDecades) {
  InitPlot();
  g_PlotLogY = 1, g_PlotYMin = 1, g_PlotYMax = 1000;
  SetPlotYRange(1, 1000, 1);
  RecordFrames();
  ZoomPlotTo(1, 0, 500, 10, 100000);
  ASSERT_EQ(frames_.size(), 9u);
  for (int k = 1; k <= 9; ++k) {
    const ViewInterval logs = AnimationFrame(0, 3, 1, 5, k);
    EXPECT_NEAR(std::log10(frames_[k - 1].yMin), logs.low, 1e-9) << k;
    EXPECT_NEAR(std::log10(frames_[k - 1].yMax), logs.high, 1e-9) << k;
  }
}

TEST_F(PlotViewTest, AnUnchangedYWindowIsLeftOutOfTheZoom) {
  InitPlot();
  LoadSpectrum();
  auto yAxisDraws = [&] {
    size_t n = 0;
    for (const CanvasOp& op : Surface().Ops()) n += op.kind == CanvasOp::Kind::TextOut && op.text == "Counts";
    return n;
  };
  const size_t before = yAxisDraws();
  RecordFrames();
  ZoomPlotTo(1, 100, 300, 0, 1000);
  EXPECT_EQ(frames_.size(), 9u);
  EXPECT_EQ(yAxisDraws(), before);
  EXPECT_EQ(g_PlotXMax, 300);

  // Nothing to move: nothing happens.
  const int presents = plotHost_.PresentCount();
  ZoomPlotTo(1, 100, 300, 0, 1000);
  EXPECT_EQ(plotHost_.PresentCount(), presents);

  // Without animation the window jumps.
  g_AnimationOn = 0;
  RecordFrames();
  ZoomPlotTo(1, 0, 999, 0, 2000);
  EXPECT_TRUE(frames_.empty());
  EXPECT_EQ(g_AplotState.xMax, 999);
  EXPECT_EQ(g_AplotState.yMax, 2000);
}

TEST_F(PlotViewTest, TheVisibleRangeGetsItsMargins) {
  InitPlot();
  std::vector<double> counts(1000, 100.0);
  counts[500] = 1000;
  LoadSpectrum(counts);
  const double labelRoom = 2.0 * 15 / g_PlotImageBottom;
  struct Case {
    const char* what;
    double xMin, xMax;
    int logY, labels, spectrum;
    double bottom, top;
  } cases[] = {
      {"whole spectrum", 0, 999, 0, 0, 1, 0, 1000 + 0.11 * 1200 + 1},
      {"with labels", 0, 999, 0, 1, 1, 0, (1000 + 0.11 * 1200 + 1) * (1 + labelRoom)},
      {"part of it", 100, 400, 0, 0, 1, 100, 101},
      {"no spectrum", 0, 999, 0, 0, 0, 0, 10.01},
      {"logarithmic", 0, 999, 1, 0, 1, 0.4,
       std::pow(10.0, std::log10(1001.0) + 0.11 * (std::log10(1001.0) - std::log10(0.4)))},
  };
  for (const Case& c : cases) {
    g_PlotXMin = c.xMin, g_PlotXMax = c.xMax, g_PlotLogY = c.logY;
    g_PrimaryLabelsShown = c.labels;
    g_SpectrumLoaded = c.spectrum;
    ComputeVisibleYRange();
    EXPECT_NEAR(g_PlotYMin, c.bottom, 1e-9) << c.what;
    EXPECT_NEAR(g_PlotYMax, c.top, 1e-9) << c.what;
    EXPECT_NEAR(g_AplotState.yMax, c.top, 1e-9) << c.what;  // applied in the normal measure mode
  }
}

TEST_F(PlotViewTest, TheDragAutoscaleOnlyWidensAndLeavesOutTheEdges) {
  InitPlot();
  std::vector<double> counts(2000, 100.0);
  counts[10] = 5000;    // in the left twentieth of 0 .. 1000
  counts[980] = 90000;  // in the right twentieth
  counts[1020] = 7000;  // in the left twentieth of 1000 .. 2000
  LoadSpectrum(counts);
  g_PlotXMin = 0, g_PlotXMax = 1000;
  g_PlotYMin = 0, g_PlotYMax = 10;
  RecordFrames();
  AutoscalePlotY(1);
  EXPECT_EQ(frames_.size(), 9u);
  EXPECT_EQ(g_PlotYMin, 0);
  EXPECT_NEAR(g_PlotYMax, 5000 + 0.11 * 4900 + 1, 1e-9);  // the left edge counts: channel 1 is inside
  EXPECT_EQ(g_AutoscaleChangedY, 1);

  g_PlotXMin = 1000, g_PlotXMax = 2000;  // channel 1 lies left of the window: both edges go
  g_PlotYMin = 0, g_PlotYMax = 10;
  AutoscalePlotY(1);
  EXPECT_NEAR(g_PlotYMax, 101, 1e-9);

  g_PlotYMin = 0, g_PlotYMax = 50000;  // never narrowed
  AutoscalePlotY(1);
  EXPECT_EQ(g_PlotYMax, 50000);
  EXPECT_EQ(g_AutoscaleChangedY, 0);

  g_AutoscaleAfterDrag = 0;
  RecordFrames();
  AutoscalePlotY(1);
  EXPECT_TRUE(frames_.empty());
  AutoscalePlotY(0);  // fitting now ignores the setting, and narrows
  EXPECT_EQ(frames_.size(), 9u);
  EXPECT_LT(g_PlotYMax, 50000);
}

TEST_F(PlotViewTest, ZoomOutFullShowsTheWholeSpectrum) {
  UpcallLog log;
  InitPlot();
  LoadSpectrum();
  g_AnimateChanges = 0;
  g_DragStartX = 250;
  g_PlotXMin = 300, g_PlotXMax = 400;
  ZoomOutFull();
  EXPECT_EQ(log.Calls(), std::vector<std::string>{"RecordUndoStep 7"});
  EXPECT_EQ(g_PlotXMin, 0);
  EXPECT_EQ(g_PlotXMax, 999);
  EXPECT_EQ(g_AplotState.xMax, 999);
  EXPECT_EQ(g_DragStartX, 0);
  EXPECT_EQ(plotHost_.XScrollPage(), 30000);
  EXPECT_EQ(plotHost_.FocusCount(), 1);

  g_AnimateChanges = 1;
  g_Busy = 1;
  g_SpectrumLoaded = 0;
  log.Clear();
  g_PlotXMin = 300, g_PlotXMax = 400;
  RecordFrames();
  ZoomOutFull();
  EXPECT_TRUE(log.Calls().empty());
  EXPECT_EQ(frames_.size(), 9u);
  EXPECT_EQ(g_PlotXMax, 999);
  EXPECT_EQ(plotHost_.FocusCount(), 1);
}

TEST_F(PlotViewTest, ToggleAutoZoomOutSaysWhatItDid) {
  for (const char* text : {"\"Auto Zoom Out\" is now disabled.", "\"Auto Zoom Out\" is now enabled."}) {
    host_->ClearRecords();
    ToggleAutoZoomOut();
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, text);
    EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel (Control-Shift  L)     ");
    EXPECT_EQ(host_->Boxes()[0].style & platform::MB_ICONMASK, static_cast<unsigned>(platform::MB_ICONINFORMATION));
  }
  EXPECT_EQ(g_NoAutoZoomOut, 0);
}

}  // namespace
