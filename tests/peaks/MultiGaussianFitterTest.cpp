#include "peaks/MultiGaussianFitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kSigmaPerFwhm = 1.0 / 2.35482;

struct PlantedPeak {
  double centroid;
  double height;
  double fwhm;
  double tail = 1.5;  // 1.5: no tail
};

// The fitter's own shape: a gaussian, joined below x - t F by an exponential of equal value and
// slope.
double ShapeAt(double c, const PlantedPeak& p) {
  const double d = c - p.centroid;
  if (p.tail < 1.5 && d < -p.tail * p.fwhm)
    return p.height * std::exp(5.54518 * p.tail * p.tail / 2.0 + d * p.tail * 5.54518 / p.fwhm);
  const double s = p.fwhm * kSigmaPerFwhm;
  return p.height * std::exp(-d * d / (2.0 * s * s));
}

// A gaussian's counts in channel c (c - 1/2 .. c + 1/2), for the area the peak's height and
// width give.
double BinIntegral(double c, const PlantedPeak& p) {
  const double s = p.fwhm * kSigmaPerFwhm;
  const double area = p.height * s * std::sqrt(2.0 * M_PI);
  const double k = 1.0 / (s * std::sqrt(2.0));
  return area * 0.5 * (std::erfc((c - 0.5 - p.centroid) * k) - std::erfc((c + 0.5 - p.centroid) * k));
}

// The smooth step under a peak, as the fitter builds it: 0 before the window, falling
// smoothly by H across 2.2 FWHM, then -H.
double StepAt(int c, const PlantedPeak& p) {
  const int j0 = std::max(0, static_cast<int>(p.centroid - 1.1 * p.fwhm + 1.0));
  const int j1 = static_cast<int>(p.centroid + 1.1 * p.fwhm + 1.0);
  if (c < j0) return 0.0;
  if (c >= j1) return -p.height;
  const double v = (c - j0) / (2.2 * p.fwhm);
  return -p.height * (3.0 * v * v - 2.0 * v * v * v);
}

enum class Sampling { kModel, kBins };

std::vector<double> Spectrum(int channels, const std::vector<PlantedPeak>& peaks, Sampling how = Sampling::kModel,
                             double c0 = 50.0, double c1 = 0.5) {
  std::vector<double> counts(channels);
  for (int c = 0; c < channels; ++c) {
    counts[c] = c0 + c1 * c;
    for (const PlantedPeak& p : peaks) counts[c] += how == Sampling::kModel ? ShapeAt(c, p) : BinIntegral(c, p);
  }
  return counts;
}

// Fixture 1: one gaussian of height 1000, FWHM 6 and centroid 20.3 on 50 + 0.5 c, 41 channels.
const PlantedPeak kFixture1{20.3, 1000.0, 6.0};

FitOptions Options(bool tails = false, bool step = false, int background = -1) {
  FitOptions o;
  o.fitPositions = o.fitHeights = o.fitCommonWidth = 1;
  o.fitTails = tails;
  o.fitStep = step;
  o.backgroundTerms = background;
  return o;
}

// A working array of n peaks and its terminator.
std::vector<FitPeak> WorkingArray(const std::vector<PlantedPeak>& starts) {
  std::vector<FitPeak> peaks(starts.size() + 1);
  for (size_t i = 0; i < starts.size(); ++i) {
    peaks[i].centroid = peaks[i].startCentroid = starts[i].centroid;
    peaks[i].height = starts[i].height;
    peaks[i].fwhm = peaks[i].startFwhm = starts[i].fwhm;
    peaks[i].tail = starts[i].tail;
  }
  peaks.back().centroid = kWorkingArrayEnd;
  return peaks;
}

bool AllFinite(const std::vector<FitPeak>& peaks, int n, const FitRegion& r) {
  for (double v : {r.c0, r.c1, r.c2, r.c3, r.stepFraction})
    if (!std::isfinite(v)) return false;
  for (int i = 0; i < n; ++i)
    for (double v : {peaks[i].centroid, peaks[i].height, peaks[i].fwhm, peaks[i].tail})
      if (!std::isfinite(v)) return false;
  return true;
}

TEST(MultiGaussianFitterTest, RefusesOversizedRequestsBeforeTouchingTheTables) {
  struct Case {
    const char* what;
    int peaks;
    int channels;
    FitOptions options;
    int status;
  } cases[] = {
      {"65 peaks", 65, 1024, Options(), kFitTooManyPeaks},
      {"1025 channels", 1, 1025, Options(), kFitTooManyChannels},
      {"no peak", 0, 100, Options(), kFitTooManyPeaks},
      {"five background terms", 64, 1024, Options(true, true, 5), kFitTooManyPeaks},
      {"more peaks than the table holds", 66, 1024, Options(), kFitTooManyPeaks},
  };
  std::vector<double> counts(1025, 10.0);
  for (const Case& c : cases) {
    std::vector<FitPeak> peaks(66);
    for (FitPeak& p : peaks) p = FitPeak{1.0, 2.0, 3.0, 4.0, 5.0, 6, 0.7, 0.0, 0.0, 0, 0, 77, 0};
    FitRegion region{};
    region.c0 = 42.0;
    MultiGaussianFitter fitter;
    const std::span<FitPeak> table = c.peaks == 66 ? std::span<FitPeak>(peaks).first(65) : std::span<FitPeak>(peaks);
    EXPECT_EQ(fitter.Fit(0.0, false, false, c.peaks == 66 ? 66 : c.peaks, c.channels, counts, false, table, region,
                         c.options, -1),
              c.status)
        << c.what;
    for (const FitPeak& p : peaks) {
      EXPECT_EQ(p.centroid, 1.0) << c.what;
      EXPECT_EQ(p.flag, 77) << c.what;
    }
    EXPECT_EQ(region.c0, 42.0) << c.what;
  }
}

TEST(MultiGaussianFitterTest, NeedsThreeChannelsMoreThanFreeParameters) {
  // One peak, automatic (linear) background, positions, heights and width: 5 free parameters.
  const std::vector<double> full = Spectrum(41, {kFixture1});
  for (int channels : {7, 8}) {
    const std::vector<double> cut(full.begin() + 17, full.begin() + 17 + channels);
    auto peaks = WorkingArray({{0, 0, 0}});
    FitRegion region{};
    MultiGaussianFitter fitter;
    const int status = fitter.Fit(0.0, false, true, 1, channels, cut, false, peaks, region, Options(), -1);
    EXPECT_EQ(fitter.FreeParameters(), 5);
    if (channels == 7) {
      EXPECT_EQ(status, kFitTooFewChannels);
      EXPECT_EQ(peaks[0].updateCount, 0);
      EXPECT_EQ(peaks[0].centroid, 3.0);  // the start values are still estimated
    } else {
      EXPECT_NE(status, kFitTooFewChannels);
      EXPECT_GT(peaks[0].updateCount, 0);
    }
  }
}

TEST(MultiGaussianFitterTest, LimitZeroReturnsTheEstimatedStartValues) {
  const std::vector<double> counts = Spectrum(41, {kFixture1});
  auto peaks = WorkingArray({{0, 0, 0}});
  FitRegion region{};
  MultiGaussianFitter fitter;
  EXPECT_EQ(fitter.Fit(0.0, false, false, 1, 41, counts, false, peaks, region, Options(), 0), kFitConverged);
  EXPECT_EQ(peaks[0].centroid, 20.0);  // the highest channel
  EXPECT_EQ(peaks[0].height, counts[20] - std::sqrt(counts[20]) - (counts[0] + counts[40]) / 2.0);
  EXPECT_EQ(peaks[0].fwhm, 6.0);  // channels above half the height over the baseline
  EXPECT_EQ(peaks[0].tail, 1.5);
  EXPECT_EQ(region.c0, counts[0]);
  EXPECT_EQ(region.c1, (counts[40] - counts[0]) / 40.0);
  EXPECT_EQ(peaks[0].updateCount, 0);

  // The automatic limit of one peak, linear background and common width.
  EXPECT_EQ(fitter.Fit(0.0, false, false, 1, 41, counts, false, peaks, region, Options(), -1), kFitConverged);
  EXPECT_EQ(fitter.IterationLimit(), 10);
}

TEST(MultiGaussianFitterTest, WindowHalfWidthOfALowPeak) {
  FitPeak p;
  p.fwhm = 6.0;
  for (double h : {2.0, 1.5, -3.0}) {
    p.height = h;
    EXPECT_DOUBLE_EQ(MultiGaussianFitter::PeakWindowHalfWidth(p), 0.499532 * 6.0) << h;
  }
  p.height = 100.0;
  EXPECT_DOUBLE_EQ(MultiGaussianFitter::PeakWindowHalfWidth(p), 1.2 * 6.0 * std::sqrt(std::log(100.0)));
}

TEST(MultiGaussianFitterTest, TailIsHeldBetweenOneTwentiethAndOne) {
  // A pure gaussian pulls the tail parameter up, a long planted tail pulls it down; one step
  // from just inside the limits crosses them.
  struct Case {
    double planted;
    double start;
    double expected;
  } cases[] = {{1.5, 0.98, 1.0}, {0.02, 0.06, 0.05}};
  for (const Case& c : cases) {
    const PlantedPeak planted{20.3, 1000.0, 6.0, c.planted};
    const std::vector<double> counts = Spectrum(41, {planted});
    auto peaks = WorkingArray({{20.3, 1000.0, 6.0, c.start}});
    FitRegion region{50.0, 0.5};
    MultiGaussianFitter fitter;
    fitter.Fit(0.0, false, true, 1, 41, counts, true, peaks, region, Options(true), 1);
    EXPECT_EQ(peaks[0].tail, c.expected) << c.planted;
  }
}

TEST(MultiGaussianFitterTest, FlatRegionDropsTheTails) {
  // Fixture 5: no peak at all.  The estimated peak is 2 counts high, so its tail window starts
  // after the junction, the tail column is empty and the matrix singular; the fit goes on
  // without tails.  Only outside a user's region do the plausibility tests run and flag it.
  const std::vector<double> counts(30, 50.0);
  for (bool userRegion : {true, false}) {
    auto peaks = WorkingArray({{0, 0, 0}});
    peaks[0].flag = 77;
    FitRegion region{};
    MultiGaussianFitter fitter;
    const int status = fitter.Fit(0.0, false, userRegion, 1, 30, counts, false, peaks, region, Options(true), -1);
    if (userRegion) {
      EXPECT_EQ(status, kFitConvergedNoTails);
      EXPECT_EQ(peaks[0].flag, 77);
    } else {
      EXPECT_EQ(status, kFitImplausiblePeak);
      EXPECT_EQ(peaks[0].flag, kPeakTooWeak);
    }
    EXPECT_EQ(peaks[0].tail, 1.5);  // re-estimated without tails
  }
}

TEST(MultiGaussianFitterTest, LinearOnlyFitSolvesHeightsAndBackgroundInOneStep) {
  const std::vector<double> counts = Spectrum(41, {kFixture1});
  auto peaks = WorkingArray({kFixture1});
  FitRegion region{};
  FitOptions heightsOnly = Options();
  heightsOnly.fitPositions = heightsOnly.fitCommonWidth = 0;
  MultiGaussianFitter fitter;
  ASSERT_EQ(fitter.Fit(0.0, false, false, 1, 41, counts, true, peaks, region, heightsOnly, -1), kFitConverged);
  EXPECT_NEAR(peaks[0].height, 1000.0, 1e-6);
  EXPECT_NEAR(region.c0, 50.0, 1e-6);
  EXPECT_NEAR(region.c1, 0.5, 1e-9);
  EXPECT_EQ(peaks[0].updateCount, 1);
  EXPECT_EQ(peaks[0].centroid, 20.3);
}

TEST(MultiGaussianFitterTest, PlausibilityTestsFlagTheFailingPeak) {
  // Heights-only fits leave centroids and widths where the case puts them, so each test sees
  // exactly the peak it is meant to.  Flag 77 marks a peak that was not looked at.
  struct Case {
    const char* what;
    std::vector<FitPeak> peaks;  // centroid, start centroid, height, FWHM, start FWHM, ..., tail
    double counts0;              // background level; the planted peak is fixture 1 scaled by `scale`
    double scale;
    double reference;
    int status;
    std::vector<int> flags;
  };
  const auto peak = [](double x, double startX, double f, double startF, double t = 1.5) {
    FitPeak p;
    p.centroid = x;
    p.startCentroid = startX;
    p.height = 500.0;
    p.fwhm = f;
    p.startFwhm = startF;
    p.tail = t;
    p.flag = 77;
    return p;
  };
  const Case cases[] = {
      {"plausible", {peak(20.3, 20.3, 6, 6)}, 50, 1.0, 0.0, kFitConverged, {0}},
      {"too weak", {peak(20.3, 20.3, 6, 6)}, 100, 0.005, 0.0, kFitImplausiblePeak, {kPeakTooWeak}},
      {"width out of range", {peak(20.3, 20.3, 6, 1.4)}, 50, 1.0, 0.0, kFitImplausiblePeak, {kPeakWidthOutOfRange}},
      {"outside", {peak(-5, -5, 6, 6)}, 50, 1.0, 0.0, kFitImplausiblePeak, {kPeakOutside}},
      {"drifted", {peak(20.3, 10.0, 6, 6)}, 50, 1.0, 0.0, kFitImplausiblePeak, {kPeakDrifted}},
      {"out of order", {peak(25, 25, 6, 6), peak(20.3, 20.3, 6, 6)}, 50, 1.0, 0.0, kFitImplausiblePeak,
       {kPeakTooClose, 77}},
      {"background fell, peak widened", {peak(20.3, 20.3, 6, 4)}, 50, 1.0, 1000.0, kFitBackgroundWidened, {77}},
      {"background fell, short tail", {peak(20.3, 20.3, 6, 6, 0.1)}, 50, 1.0, 1000.0, kFitBackgroundTail, {77}},
      {"background kept", {peak(20.3, 20.3, 6, 4)}, 50, 1.0, 80.0, kFitConverged, {0}},
  };
  FitOptions heightsOnly = Options();
  heightsOnly.fitPositions = heightsOnly.fitCommonWidth = 0;
  for (const Case& c : cases) {
    const PlantedPeak planted{20.3, 1000.0 * c.scale, 6.0};
    const std::vector<double> counts = Spectrum(41, {planted}, Sampling::kModel, c.counts0, 0.0);
    std::vector<FitPeak> peaks = c.peaks;
    FitRegion region{};
    region.referenceLevel = c.reference;
    MultiGaussianFitter fitter;
    const int n = static_cast<int>(peaks.size());
    EXPECT_EQ(fitter.Fit(0.0, false, false, n, 41, counts, true, peaks, region, heightsOnly, -1), c.status) << c.what;
    for (int i = 0; i < n; ++i) EXPECT_EQ(peaks[i].flag, c.flags[i]) << c.what << " peak " << i;
  }
  // A centroid up to one FWHM outside is accepted when the options allow it.
  std::vector<FitPeak> peaks = {peak(-5, -5, 6, 6)};
  FitRegion region{};
  heightsOnly.outsideFlag = 1;
  MultiGaussianFitter fitter;
  fitter.Fit(0.0, false, false, 1, 41, Spectrum(41, {kFixture1}), true, peaks, region, heightsOnly, -1);
  EXPECT_NE(peaks[0].flag, kPeakOutside);
}

TEST(MultiGaussianFitterTest, StopsAtTheIterationLimit) {
  const std::vector<double> counts = Spectrum(41, {kFixture1});
  auto peaks = WorkingArray({{23.0, 600.0, 9.0}});
  FitRegion region{50.0, 0.5};
  MultiGaussianFitter fitter;
  EXPECT_EQ(fitter.Fit(0.0, false, true, 1, 41, counts, true, peaks, region, Options(), 1), kFitNoConvergence);
  EXPECT_EQ(peaks[0].updateCount, 1);
}

TEST(MultiGaussianFitterTest, RecoversThePlantedPeak) {
  // Fixture 1 from the fitter's own shape, started 20 % off in width and height and one channel
  // off in position.
  const std::vector<double> counts = Spectrum(41, {kFixture1});
  auto peaks = WorkingArray({{21.3, 800.0, 7.2}});
  FitRegion region{45.0, 0.4};
  MultiGaussianFitter fitter;
  ASSERT_EQ(fitter.Fit(0.0, false, false, 1, 41, counts, true, peaks, region, Options(), -1), kFitConverged);
  EXPECT_NEAR(peaks[0].centroid, 20.3, 0.02);
  EXPECT_NEAR(peaks[0].fwhm, 6.0, 0.03 * 6.0);
  EXPECT_NEAR(peaks[0].height, 1000.0, 30.0);
  EXPECT_EQ(peaks[0].flag, 0);
}

TEST(MultiGaussianFitterTest, BinIntegralsGiveThePlantedArea) {
  const std::vector<double> counts = Spectrum(41, {kFixture1}, Sampling::kBins);
  auto peaks = WorkingArray({{0, 0, 0}});
  FitRegion region{};
  MultiGaussianFitter fitter;
  ASSERT_EQ(fitter.Fit(0.0, false, false, 1, 41, counts, false, peaks, region, Options(), -1), kFitConverged);
  const double planted = kFixture1.height * kFixture1.fwhm * kSigmaPerFwhm * std::sqrt(2.0 * M_PI);
  EXPECT_NEAR(peaks[0].height * peaks[0].fwhm * 1.0735, planted, 0.03 * planted);
  EXPECT_NEAR(peaks[0].centroid, 20.3, 0.05);
}

TEST(MultiGaussianFitterTest, SeparatesACloseDoublet) {
  // Fixture 2: a second peak 0.8 FWHM above the first at 30 % of its height.
  const PlantedPeak second{20.3 + 0.8 * 6.0, 300.0, 6.0};
  const std::vector<double> counts = Spectrum(41, {kFixture1, second});
  auto peaks = WorkingArray({{20.0, 900.0, 6.5}, {25.5, 250.0, 6.5}});
  FitRegion region{50.0, 0.5};
  MultiGaussianFitter fitter;
  ASSERT_EQ(fitter.Fit(0.0, false, false, 2, 41, counts, true, peaks, region, Options(), -1), kFitConverged);
  EXPECT_NEAR(peaks[0].centroid, kFixture1.centroid, 0.05);
  EXPECT_NEAR(peaks[1].centroid, second.centroid, 0.1);
  EXPECT_NEAR(peaks[0].height, 1000.0, 30.0);
  EXPECT_NEAR(peaks[1].height, 300.0, 15.0);
  EXPECT_NEAR(peaks[0].fwhm, 6.0, 0.18);
}

TEST(MultiGaussianFitterTest, FitsALowSideTail) {
  // Fixture 3: the fitter's tailed shape with t = 0.5.
  const PlantedPeak planted{20.3, 1000.0, 6.0, 0.5};
  const std::vector<double> counts = Spectrum(41, {planted});
  auto peaks = WorkingArray({{0, 0, 0}});
  FitRegion region{};
  MultiGaussianFitter fitter;
  ASSERT_EQ(fitter.Fit(0.0, false, true, 1, 41, counts, false, peaks, region, Options(true), -1), kFitConverged);
  EXPECT_NEAR(peaks[0].tail, 0.5, 0.05);
  EXPECT_NEAR(peaks[0].centroid, 20.3, 0.05);
  EXPECT_NEAR(peaks[0].fwhm, 6.0, 0.18);
}

TEST(MultiGaussianFitterTest, RecoversAPlantedStep) {
  // Fixture 7: the background drops by 10 % of the peak height across the peak.  The step
  // column has to be in place before the residual takes the current step away, or the step
  // fraction keeps growing.
  std::vector<double> counts = Spectrum(41, {kFixture1}, Sampling::kModel, 200.0, 0.5);
  for (int c = 0; c < 41; ++c) counts[c] += 0.1 * StepAt(c, kFixture1);
  auto peaks = WorkingArray({{0, 0, 0}});
  FitRegion region{};
  MultiGaussianFitter fitter;
  ASSERT_EQ(fitter.Fit(0.0, false, true, 1, 41, counts, false, peaks, region, Options(false, true), -1),
            kFitConverged);
  EXPECT_NEAR(region.stepFraction, 0.1, 0.01);
  EXPECT_NEAR(peaks[0].centroid, 20.3, 0.05);
}

TEST(MultiGaussianFitterTest, LowCountRegionStaysFinite) {
  // Fixture 8: no channel exceeds the baseline by half the (raised) height.
  const std::vector<double> counts = {1, 1, 1, 2, 1, 1, 1, 1};
  for (bool userRegion : {true, false}) {
    auto peaks = WorkingArray({{0, 0, 0}});
    FitRegion region{};
    MultiGaussianFitter fitter;
    const int status = fitter.Fit(0.0, false, userRegion, 1, 8, counts, false, peaks, region, Options(), -1);
    EXPECT_TRUE(AllFinite(peaks, 1, region)) << "status " << status;
    EXPECT_GE(peaks[0].startFwhm, 1.0);
  }
  // A count that is not a number (a damaged file) gives a solution that is not one: singular,
  // never a success with such values in the tables.
  std::vector<double> fixture1 = Spectrum(41, {kFixture1});
  fixture1[30] = NAN;
  auto peaks = WorkingArray({{20.3, 1000.0, 6.0}});
  FitRegion region{50.0, 0.5};
  MultiGaussianFitter fitter;
  EXPECT_EQ(fitter.Fit(0.0, false, true, 1, 41, fixture1, true, peaks, region, Options(), -1), kFitSingular);
}

TEST(MultiGaussianFitterTest, SixtyFourPeaksWithEverySharedParameter) {
  // 64 positions and heights, four background terms, step, width and tail: 135 parameters, the
  // workspace's capacity (the sanitizer catches any write past it).
  std::vector<PlantedPeak> planted;
  for (int i = 0; i < 64; ++i) planted.push_back({8.0 + 16.0 * i, 500.0, 4.0, 0.8});
  std::vector<double> counts = Spectrum(1024, planted, Sampling::kModel, 2000.0, 0.5);
  for (int c = 0; c < 1024; ++c)
    for (const PlantedPeak& p : planted) counts[c] += 0.05 * StepAt(c, p);
  auto peaks = WorkingArray(planted);
  FitRegion region{2000.0, 0.5};
  region.stepFraction = 0.05;
  MultiGaussianFitter fitter;
  const int status =
      fitter.Fit(0.0, false, true, 64, 1024, counts, true, peaks, region, Options(true, true, 4), 2);
  EXPECT_EQ(fitter.FreeParameters(), 135);
  EXPECT_EQ(status, kFitConverged);
  EXPECT_NEAR(region.stepFraction, 0.05, 0.005);
  EXPECT_EQ(peaks[64].centroid, kWorkingArrayEnd);
}

}  // namespace
