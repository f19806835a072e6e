// The ROI info box with its Messages-pane report, and the peak-fit overlay under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plot/DrawFixture.h"

namespace {

using platform::Point;
using plotdetail::LayerServices;
using plotdetail::LayerServicesScope;

// Fixture with one highlighted ROI, a replaceable fit and a spectrum of chosen misfit. A test
// installs StubFit through a LayerServicesScope, loads a spectrum, sends the draw command, then
// reads the info-line globals, the recorded canvas operations and the lines posted to the host.
class RoiInfoBoxTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    g_PrimaryLabelsShown = 1;
    // ROI 1 over channels 100 .. 122 (23 channels) of a flat 100-count spectrum.
    g_RoiCount = 1;
    // The lower bound lies between two channels, so the first whole channel inside is 100, and 100
    // to 122 inclusive makes 23. g_HighlightedRoi counts from 1 while the table counts from 0: ROI
    // 1 is slot 0.
    g_RoiTable.lowerChannel[0] = g_RoiTable.lowerEnergy[0] = 99.5;
    g_RoiTable.upperChannel[0] = g_RoiTable.upperEnergy[0] = 122;
    g_RoiTable.gaussians[0] = 1;
    g_HighlightedRoi = 1;
  }

  static void Send(double code) {
    const double cmd[] = {code};
    AplotCommand(cmd);
  }

  // A fit of one or more peaks on a flat background of 100 counts.
  static LayerServices StubFit(int peaks) {
    // Starts from the current services and replaces just the fit, so the remaining calls keep
    // working as before.
    LayerServices services = plotdetail::PlotLayerServices();
    // peaks is captured by value because the lambda outlives this function. The ROI number passed
    // in is ignored: the result is the same for whichever ROI is asked for.
    services.fitRoi = [peaks](int) {
      RoiFitResult& r = g_RoiFitResult;
      // Clears what an earlier fit left in the global result, so no old peaks or selection
      // survive.
      r = RoiFitResult();
      r.peakCount = peaks;
      for (int k = 0; k < peaks; ++k) {
        r.peaks[k].centroid = 110 + 4 * k;
        r.peaks[k].fwhm = 5;
        r.peaks[k].area = 1234.5 + k;
        r.peaks[k].areaSigma = 12.34;
      }
      r.regionCount = 1;
      r.regions[0] = RoiFitResult::Region{100, 122, 100, 100, 0, 0, 0};
      return 0;
    };
    return services;
  }

  // The spectrum: 100 counts, channel 110 off by sqrt(2000 chi) so that 23 channels with 20
  // degrees of freedom give the reduced chi-squared `chi`.
  void Spectrum(double chi) {
    std::vector<double> values(1000, 100.0);
    // The squared deviation over the 100 background counts is 2000 chi / 100 = 20 chi, and
    // dividing by 20 degrees of freedom leaves chi. For chi 0.5 the channel is off by about 31.6
    // counts.
    values[110] = 100 + std::sqrt(2000 * chi);
    LoadPrimary(values);
  }

  const std::vector<std::string>& Posted() { return host_->Lines(); }
};

TEST_F(RoiInfoBoxTest, TheFitLinesAndTheChiSquaredByItsSize) {
  LayerServicesScope stub(StubFit(1));
  struct Case {
    double chi;
    // Three significant digits are kept, so the decimals depend on the size: 0.500, 3.21, 12.3.
    std::string line;
  } cases[] = {{0.5, "Reduced Chi-Squared: 0.500"}, {12.34, "Reduced Chi-Squared: 12.3"}, {3.21, "Reduced Chi-Squared: 3.21"}};
  for (const Case& c : cases) {
    Spectrum(c.chi);
    Send(APLOT_DRAW_ROI_INFO);
    EXPECT_EQ(g_RoiInfoLines[3], c.line);
    EXPECT_NEAR(g_RoiInfoChiSquared, c.chi, 1e-9);
  }
  // These lines come from the last pass of the loop, but they don't depend on chi, as the stub
  // returns the same peak each time. The percentage is FWHM over centroid: 5 / 110 = 4.55%.
  EXPECT_EQ(g_RoiInfoLines[0], "Peak Centroid:  110.00 keV");
  EXPECT_EQ(g_RoiInfoLines[1], "Peak FWHM:   5.00 keV  (4.55%)");
  EXPECT_EQ(g_RoiInfoLines[4], "Net Peak Area: 1234.5  (+/- 12.3)");
  EXPECT_EQ(g_RoiInfoBoxKind, 1);
  EXPECT_EQ(g_RoiInfoBoxShown, 1);
  EXPECT_DOUBLE_EQ(g_RoiFitResult.selectedPeakEnergy, 110);
  // The report: a blank line, the title, and the lines without the chi-squared.
  const std::vector<std::string> last(Posted().end() - 6, Posted().end());
  EXPECT_EQ(last, (std::vector<std::string>{"  ", "ROI #1:", "Peak Centroid:  110.00 keV",
                                            "Peak FWHM:   5.00 keV  (4.55%)", g_RoiInfoLines[2],
                                            "Net Peak Area: 1234.5  (+/- 12.3)"}));

  // A background-only ROI has no chi-squared.
  g_RoiTable.gaussians[0] = 0;
  // The stub still returns one peak here, so the NA follows from the ROI's own gaussians setting
  // of 0.
  Send(APLOT_DRAW_ROI_INFO);
  EXPECT_EQ(g_RoiInfoLines[3], "Reduced Chi-Squared: NA");
}

TEST_F(RoiInfoBoxTest, TheBoxStandsLeftOfTheRoiWithCutCorners) {
  LayerServicesScope stub(StubFit(2));
  Spectrum(1);
  // The ROI moves but the stub's centroids stay at 110 and 114, so the box position checked below
  // can come only from the ROI bounds.
  g_RoiTable.lowerChannel[0] = g_RoiTable.lowerEnergy[0] = 399.5;
  g_RoiTable.upperChannel[0] = g_RoiTable.upperEnergy[0] = 422;
  g_FitPeakHighlighted = 1;
  // Counted from 0: index 1 is the second peak, at 110 + 4 = 114 keV, which the report calls Peak
  // 2 of 2.
  g_PickedPeakIndex = 1;
  Picture().Clear();
  Send(APLOT_DRAW_ROI_INFO);
  const std::vector<Op>& ops = Picture().Ops();
  const int box = FirstIndex(ops, [](const Op& op) { return op.kind == Kind::Polygon; });
  ASSERT_GE(box, 0);
  const Op& outline = ops[static_cast<size_t>(box)];
  EXPECT_EQ(outline.brush, g_AplotState.brushNearWhite);
  EXPECT_EQ(outline.pen, g_AplotState.penGrey);
  ASSERT_EQ(outline.points.size(), 13u);
  // Right edge at column 239 (399.5 keV) + 2 - 5; as wide as the FWHM and area lines (at least
  // 100) and 10 more; five lines of 13 pixels and 5 more high, on the plot's bottom row.
  auto width = [](const std::string& line) {
    return platform::RecordingCanvas::MeasureText(g_AplotState.smallFont, line).cx;
  };
  const int right = 236, bottom = 400;
  // The width is measured from the text just drawn, so the expectation follows the font. The
  // height is fixed at 5 * 13 + 5 = 70, which is where bottom - 70 below comes from.
  const int left = right - (std::max({100, width(g_RoiInfoLines[1]), width(g_RoiInfoLines[4])}) + 10);
  // Twelve corner points, three for each cut corner, and the first one repeated to close the
  // outline: 13 in all.
  const std::vector<Point> corners = {{left + 8, bottom},      {left + 2, bottom - 2},  {left, bottom - 8},
                                      {left, bottom - 62},     {left + 2, bottom - 68}, {left + 8, bottom - 70},
                                      {right - 8, bottom - 70}, {right - 2, bottom - 68}, {right, bottom - 62},
                                      {right, bottom - 8},     {right - 2, bottom - 2}, {right - 8, bottom},
                                      {left + 8, bottom}};
  EXPECT_EQ(outline.points, corners);
  // The selected peak's lines are red in a multiplet.
  const Op* centroid = TextOp(ops, g_RoiInfoLines[0]);
  ASSERT_NE(centroid, nullptr);
  EXPECT_EQ(centroid->textColour, platform::RGB(200, 0, 0));
  EXPECT_EQ(centroid->points[0], (Point{left + 6, bottom - 70 + 3}));
  EXPECT_EQ(TextOp(ops, g_RoiInfoLines[2])->textColour, platform::RGB(0, 0, 0));
  EXPECT_EQ(g_RoiInfoLines[0], "Peak Centroid:  114.00 keV");
  // The report has six lines and the title is its second, so it stands fifth from the end.
  EXPECT_EQ(Posted()[Posted().size() - 5], "ROI #1:  (Peak 2 of 2)");
}

TEST_F(RoiInfoBoxTest, AFailedFitShowsItsChannelsCountsAndLinkedLabel) {
  // With chi 0 the spectrum is flat, so 23 channels of 100 counts add up to 2300. No stub is
  // installed in this test, and the fit yields no peak.
  Spectrum(0);
  g_PeakLabelCount = 2;
  // Position 50 is outside the ROI's 99.5 to 122 and 112 is inside, so label index 1 gets linked
  // and its text goes into the report title.
  g_PeakLabels[0].position = 50;
  g_PeakLabels[0].text = "Outside";
  g_PeakLabels[1].position = 112;
  g_PeakLabels[1].text = "Cs-137";
  struct Case {
    int showFit;
    std::string first;
  } cases[] = {{1, "Unable to Fit Peak:"}, {0, "Chan: 100 - 122"}};
  for (const Case& c : cases) {
    g_ShowPeakFit = c.showFit;
    Picture().Clear();
    // The host keeps lines from the earlier pass, so the new ones are cut out by position.
    const size_t before = Posted().size();
    Send(APLOT_DRAW_ROI_INFO);
    EXPECT_NE(TextOp(Picture().Ops(), c.first), nullptr);
    EXPECT_NE(TextOp(Picture().Ops(), "Num Channels: 23"), nullptr);
    EXPECT_NE(TextOp(Picture().Ops(), "Total Counts: 2300"), nullptr);
    EXPECT_EQ(g_RoiInfoBoxKind, 2);
    const std::vector<std::string> posted(Posted().begin() + static_cast<long>(before), Posted().end());
    // The channel count appears in the box but not in the report.
    EXPECT_EQ(posted, (std::vector<std::string>{"  ", "ROI #1:  (Cs-137)", c.first, "Total Counts: 2300"}));
    EXPECT_EQ(g_LinkedLabel, 1);
    EXPECT_EQ(g_PickedPeakIndex, -1);
  }
}

TEST_F(RoiInfoBoxTest, NoBoxOnTheCalibrationPageOrOutOfViewButAReport) {
  LayerServicesScope stub(StubFit(1));
  Spectrum(1);
  struct Case {
    int tab;
    double xMin;
    int quiet, pictureCopy;
    bool box;
    // Box and report are suppressed independently. Tab 3, or a view of 500 to 1000 that misses the
    // ROI, drops the box and keeps six report lines, while the quiet flag and a picture copy drop
    // the report and keep the box. g_RoiInfoBoxShown becomes 1 in all four cases, so it doesn't
    // tell whether a box was drawn.
    size_t lines;
  } cases[] = {{3, 0, 0, 0, false, 6}, {0, 500, 0, 0, false, 6}, {0, 0, 1, 0, true, 0}, {0, 0, 0, 1, true, 0}};
  for (const Case& c : cases) {
    g_ActiveMainTab = c.tab;
    SetPlotXRange(c.xMin, 1000);
    g_QuietRoiInfo = c.quiet;
    g_PictureCopyActive = c.pictureCopy;
    Picture().Clear();
    const size_t before = Posted().size();
    Send(APLOT_DRAW_ROI_INFO);
    EXPECT_EQ(FirstIndex(Picture().Ops(), [](const Op& op) { return op.kind == Kind::Polygon; }) >= 0, c.box);
    EXPECT_EQ(Posted().size() - before, c.lines);
    EXPECT_EQ(g_RoiInfoBoxShown, 1);
  }
  // No highlighted ROI, or one past the table: nothing at all.
  g_RoiInfoBoxShown = 0;
  // 0 means no ROI is highlighted, and 2 is past the single ROI in the table.
  for (int highlighted : {0, 2}) {
    g_HighlightedRoi = highlighted;
    Send(APLOT_DRAW_ROI_INFO);
    EXPECT_EQ(g_RoiInfoBoxShown, 0);
  }
}

// Fixture for the curves drawn when the pointer is over search peak 1. Markers sets the kinds of
// the lines around that peak, and Curves sends the draw command and counts the red curves, one for
// each peak taken into the multiplet.
class PeakFitOverlayTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    // Four overlapping search peaks of region 3 at 100, 104, 108, 112; one region segment.
    g_SearchPeakCount = 4;
    for (int j = 0; j < 4; ++j) g_SearchPeaks[j] = SearchPeak{100.0 + 4 * j, 50, 5};
    for (int j = 0; j < 4; ++j) g_SearchPeaks[j].region = 3;
    g_SearchRegionCount = 1;
    g_SearchRegions[0] = SearchRegion{90, 130, 90, 3, 10, 0, 0, 0};
    g_FoundPeakCount = 1;
    g_FoundPeaks[0].region = 3;
    g_FoundPeaks[0].roiLow = 0;
    g_FoundPeaks[0].roiHigh = 1000;
    g_HoverFoundPeak = 0;
    g_HoverSearchPeak = 1;
  }

  // Markers for search peaks 0, 2 and 3 with the kinds given.
  static void Markers(int kind0, int kind2, int kind3) {
    // Search peak 1, the one under the pointer, gets no marker, so its curve doesn't depend on a
    // kind.
    const int kinds[] = {kind0, kind2, kind3};
    const int peaks[] = {0, 2, 3};
    g_LineMarkerCount = 3;
    for (int m = 0; m < 3; ++m) {
      g_LineMarkerKinds[m] = kinds[m];
      g_LineMarkerSearchPeaks[m] = peaks[m];
    }
  }
  // Returns the number of peak curves and, as a side effect, sets shown_ to whether this draw
  // presented the picture. Read shown_ after the call, since the next call overwrites it.
  size_t Curves() {
    Picture().Clear();
    const int presents = plotHost_.PresentCount();
    const double cmd[] = {APLOT_DRAW_PEAK_FIT};
    AplotCommand(cmd);
    shown_ = plotHost_.PresentCount() > presents;
    return All(Picture().Ops(), OfKindWithPen(Kind::Polyline, g_AplotState.penRed2)).size();
  }
  bool shown_ = false;
};

TEST_F(PeakFitOverlayTest, TheMultipletTakesUserLinesOnTheLeftOnly) {
  struct Case {
    int kind0, kind2, kind3;
    // Kind 5 left of the pointer, on peak 0, still leaves four curves. On peak 2, to the right, it
    // ends the group there: two curves remain, and peak 3 is lost too although its kind is 4. Kind
    // 6 drops peak 0 even on the left, leaving three.
    size_t curves;
  } cases[] = {{4, 4, 4, 4}, {5, 4, 4, 4}, {4, 5, 4, 2}, {6, 4, 4, 3}};
  for (const Case& c : cases) {
    Markers(c.kind0, c.kind2, c.kind3);
    EXPECT_EQ(Curves(), c.curves) << c.kind0 << c.kind2 << c.kind3;
    EXPECT_TRUE(shown_);
  }
  // The continuum with its own pen, over the range around the multiplet: 91 .. 121 in 0.2 steps.
  Markers(4, 4, 4);
  Curves();
  const std::vector<const Op*> continuum =
      All(Picture().Ops(), OfKindWithPen(Kind::Polyline, g_AplotState.penBlue2));
  ASSERT_EQ(continuum.size(), 1u);
  // 30 keV in steps of 0.2 is 150 intervals, so 151 points with both ends.
  EXPECT_EQ(continuum[0]->points.size(), 151u);
  // Peak fit display off: nothing drawn, the picture still shown.
  g_ShowPeakFit = 0;
  EXPECT_EQ(Curves(), 0u);
  EXPECT_TRUE(shown_);
}

TEST_F(PeakFitOverlayTest, AFoundPeakWithoutARegionDrawsAndShowsNothing) {
  Markers(4, 4, 4);
  g_FoundPeaks[0].region = -1;
  EXPECT_EQ(Curves(), 0u);
  EXPECT_FALSE(shown_);
  // Put back so that the index past the list is the one thing left to stop the draw.
  g_FoundPeaks[0].region = 3;
  g_HoverFoundPeak = 5;  // past the list
  EXPECT_EQ(Curves(), 0u);
  EXPECT_FALSE(shown_);
}

}  // namespace
