#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "stores/SecondStores.h"
#include "writers/PlainRebin.h"

namespace {

class PlainRebinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    primary_ = std::make_unique<EnergyCalibration>(g_PrimaryCalibration);
    second_ = std::make_unique<EnergyCalibration>(g_SecondCalibration);
    secondChannels_ = g_SecondChannelCount;
    g_PrimaryCalibration = EnergyCalibration{};
  }
  void TearDown() override {
    g_PrimaryCalibration = *primary_;
    g_SecondCalibration = *second_;
    g_SecondChannelCount = secondChannels_;
  }
  static void Displayed(double offset, double gain, double second = 0.0) {
    g_PrimaryCalibration.SetPolynomial({offset, gain, second, 0.0, 0.0});
  }
  // A table of `entries` values start + step k in front of the identity polynomial.
  static void DisplayedTable(int entries, double start, double step, int boundary) {
    Displayed(0.0, 1.0);
    g_PrimaryCalibration.table.count = entries;
    g_PrimaryCalibration.table.boundary = boundary;
    for (int k = 0; k < entries; ++k) g_PrimaryCalibration.table[k] = static_cast<float>(start + step * k);
  }
  static std::vector<double> Ramp(int n) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int q = 0; q < n; ++q) v[static_cast<size_t>(q)] = 3.0 + q;
    return v;
  }

 private:
  std::unique_ptr<EnergyCalibration> primary_;
  std::unique_ptr<EnergyCalibration> second_;
  int secondChannels_ = 0;
};

TEST_F(PlainRebinTest, OntoItsOwnCalibrationEveryCountStaysInItsChannel) {
  Displayed(5.0, 2.0, 1e-4);
  const std::vector<double> source = Ramp(512);
  const std::vector<double> out = RebinToPlainCalibration(source, {5.0, 2.0, 1e-4}, 512);
  ASSERT_EQ(out.size(), 512u);
  for (int q = 0; q < 512; ++q) EXPECT_NEAR(out[q], source[q], 1e-9) << q;
}

TEST_F(PlainRebinTest, HalfTheGainSplitsEveryCountInTwo) {
  Displayed(0.0, 2.0);
  const std::vector<double> source = Ramp(100);
  const std::vector<double> out = RebinToPlainCalibration(source, {-0.5, 1.0}, 200);
  for (int q = 0; q < 100; ++q) {
    EXPECT_DOUBLE_EQ(out[2 * q], source[q] / 2) << q;
    EXPECT_DOUBLE_EQ(out[2 * q + 1], source[q] / 2) << q;
  }
}

TEST_F(PlainRebinTest, CountsOutsideTheTargetAreLostAndTargetChannelsOutsideTheSourceStayEmpty) {
  Displayed(0.0, 1.0);
  const std::vector<double> source(100, 4.0);
  // The target starts 10 keV up and runs 20 channels past the source's top.
  const std::vector<double> out = RebinToPlainCalibration(source, {10.0, 1.0}, 110);
  for (int r = 0; r < 90; ++r) EXPECT_DOUBLE_EQ(out[r], 4.0) << r;
  for (int r = 90; r < 110; ++r) EXPECT_EQ(out[r], 0.0) << r;
  EXPECT_DOUBLE_EQ(std::accumulate(out.begin(), out.end(), 0.0), 360.0);
  // What is lost is told: the ten channels below 9.5 keV, where the target starts, and none above.
  RebinOutside outside;
  RebinToPlainCalibration(source, {10.0, 1.0}, 110, &outside);
  EXPECT_DOUBLE_EQ(outside.below, 40.0);
  EXPECT_TRUE(outside.anyBelow);
  EXPECT_FALSE(outside.anyAbove);
  EXPECT_DOUBLE_EQ(outside.targetLow, 9.5);
  EXPECT_DOUBLE_EQ(outside.sourceLow, -0.5);
  // A target one channel short leaves the last channel's count above it.
  RebinToPlainCalibration(source, {0.0, 1.0}, 99, &outside);
  EXPECT_FALSE(outside.anyBelow);
  EXPECT_DOUBLE_EQ(outside.above, 4.0);
  EXPECT_DOUBLE_EQ(outside.targetHigh, 98.5);
}

TEST_F(PlainRebinTest, ATableOfLowerEdgesSpansEachChannelFromItsEntryToTheNext) {
  // Entries 2 k keV: channel q spans 2q .. 2q + 2, which target channel q covers exactly.  Read
  // as centres, the same entries would split every count over two target channels.
  DisplayedTable(65, 0.0, 2.0, 1);
  const std::vector<double> source = Ramp(64);
  const std::vector<double> out = RebinToPlainCalibration(source, {1.0, 2.0}, 64);
  for (int q = 0; q < 64; ++q) EXPECT_NEAR(out[q], source[q], 1e-9) << q;
}

TEST_F(PlainRebinTest, ScalesThatFallOrAreNotNumbersEndTheWalk) {
  struct Case {
    const char* name;
    void (*displayed)();
    double placed;  // counts expected on the target
  };
  const Case cases[] = {
      // Rises to entry 50 and falls after it: channels 0 .. 49 are placed whole, no more.
      {"falling table", [] {
         DisplayedTable(100, 0.0, 1.0, 0);
         for (int k = 50; k < 100; ++k) g_PrimaryCalibration.table[k] = static_cast<float>(100 - k);
       }, 50.0},
      {"NaN gain", [] { g_PrimaryCalibration.SetPolynomial({0.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0}); }, 0.0},
      {"flat scale", [] { g_PrimaryCalibration.SetPolynomial({7.0, 0.0, 0.0, 0.0, 0.0}); }, 0.0},
  };
  for (const Case& c : cases) {
    g_PrimaryCalibration = EnergyCalibration{};
    c.displayed();
    const std::vector<double> out = RebinToPlainCalibration(std::vector<double>(100, 1.0), {0.0, 1.0}, 100);
    ASSERT_EQ(out.size(), 100u) << c.name;
    EXPECT_NEAR(std::accumulate(out.begin(), out.end(), 0.0), c.placed, 1e-9) << c.name;
    for (double v : out) ASSERT_TRUE(std::isfinite(v)) << c.name;
  }
}

TEST_F(PlainRebinTest, AFullSizeTableFitsItsOwnBuffers) {
  // 32,768 channels with a table: the largest layout a save re-bins.
  constexpr int kChannels = 32768;
  DisplayedTable(kChannels, 0.0, 0.5, 0);
  const std::vector<double> source(kChannels, 2.0);
  const std::vector<double> out = RebinToPlainCalibration(source, {0.0, 0.5}, kChannels);
  ASSERT_EQ(out.size(), static_cast<size_t>(kChannels));
  // The table's last segment extends past its end; every channel lines up with its own.
  for (int r = 0; r < kChannels; ++r) ASSERT_NEAR(out[r], 2.0, 1e-9) << r;
}

TEST_F(PlainRebinTest, PutsBackTheSecondSpectrumsCalibration) {
  Displayed(0.0, 1.0);
  g_SecondCalibration.SetPolynomial({3.0, 1.5, 0.0, 1e-9, 0.0});
  g_SecondCalibration.table.count = 30;
  g_SecondCalibration.table.boundary = 1;
  g_SecondCalibration.pairs.on = 1;
  g_SecondCalibration.pairs.count = 3;
  g_SecondChannelCount = 30;
  RebinToPlainCalibration(std::vector<double>(50, 1.0), {0.0, 1.0}, 50);
  EXPECT_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kOffsetTerm], 3.0);
  EXPECT_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kCubicTerm], 1e-9);
  EXPECT_EQ(g_SecondCalibration.form, kQuarticForm);
  EXPECT_EQ(g_SecondCalibration.table.count, 30);
  EXPECT_EQ(g_SecondCalibration.table.boundary, 1);
  EXPECT_EQ(g_SecondCalibration.pairs.on, 1);
  EXPECT_EQ(g_SecondChannelCount, 30);
}


// ---- The rebin over random calibrations ----------------------------------------------------------

// Each target channel holds, of every source channel, the share of its counts that the overlap of
// their energy spans is of the source channel's width, whatever the two calibrations: gains that
// widen, narrow or shift the target against the source, quadratic terms, and tables of boundaries
// or of lower edges in place of the source's polynomial.
// The fixture's calibrations put back when a case ends, also when it fails.
class PlainRebinCase : public PlainRebinTest {
 public:
  PlainRebinCase() { SetUp(); }
  ~PlainRebinCase() override { TearDown(); }
  void TestBody() override {}
};

RC_GTEST_PROP(PlainRebinProperty, EveryTargetChannelHoldsTheOverlapOfTheSourceChannels, ()) {
  const PlainRebinCase restores;
  const int sourceChannels = *rc::gen::inRange(1, 300);
  const int targetChannels = *rc::gen::inRange(1, 400);
  std::vector<double> source;
  for (int q = 0; q < sourceChannels; ++q) source.push_back(*rc::gen::inRange(0, 100000) / 16.0);
  auto scaled = [](int lo, int hi, double unit) { return *rc::gen::inRange(lo, hi) * unit; };
  const double gain = scaled(1, 10000, 0.01);  // 0.01 to 100 keV per channel
  const int form = *rc::gen::inRange(0, 3);    // polynomial, table of boundaries, table of lower edges
  if (form == 0) {
    g_PrimaryCalibration.SetPolynomial({scaled(-5000, 5000, 0.01), gain, scaled(0, 100, gain * 1e-5), 0.0, 0.0});
  } else {
    g_PrimaryCalibration.SetPolynomial({0.0, 1.0, 0.0, 0.0, 0.0});
    g_PrimaryCalibration.table.boundary = form == 1 ? 1 : 0;
    g_PrimaryCalibration.table.count = sourceChannels + 1;
    double edge = scaled(-5000, 5000, 0.01);
    for (int k = 0; k <= sourceChannels; ++k) {
      g_PrimaryCalibration.table[k] = static_cast<float>(edge);
      edge += gain * scaled(50, 150, 0.01);  // channels of uneven width
    }
  }
  const CalibrationPolynomial target{scaled(-5000, 5000, 0.01), gain * scaled(25, 400, 0.01), scaled(0, 100, gain * 1e-6),
                                     0.0, 0.0};
  auto targetEnergy = [&target](double x) { return target.offset + x * (target.gain + x * target.second); };
  const std::vector<double> out = RebinToPlainCalibration(source, target, targetChannels);
  RC_ASSERT(out.size() == static_cast<size_t>(targetChannels));
  double total = 0.0;
  for (double c : source) total += c;
  for (int r = 0; r < targetChannels; ++r) {
    const double tl = targetEnergy(r - 0.5), th = targetEnergy(r + 0.5);
    double expected = 0.0;
    for (int q = 0; q < sourceChannels; ++q) {
      const double sl = ChannelToEnergy(q - 0.5), sh = ChannelToEnergy(q + 0.5);
      const double overlap = std::min(th, sh) - std::max(tl, sl);
      if (overlap > 0.0) expected += source[static_cast<size_t>(q)] * overlap / (sh - sl);
    }
    RC_ASSERT(std::fabs(out[static_cast<size_t>(r)] - expected) <= 1e-9 * std::max(total, 1.0));
  }
}

}  // namespace
