#include "peaks/LineTableEvaluation.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "peaks/PeakAnalysis.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"

namespace {

using Block = std::pair<std::string, std::vector<std::pair<double, double>>>;  // name, {energy, yield}

// A table by the layout rules: a separator opens every block, two end the table.
std::vector<GammaLine> Table(const std::vector<Block>& blocks) {
  std::vector<GammaLine> t;
  for (const auto& [name, lines] : blocks) {
    t.push_back({"0", 0, 0});
    for (const auto& [e, y] : lines) t.push_back({name, e, y});
  }
  t.push_back({"0", 0, 0});
  t.push_back({"0", 0, 0});
  return t;
}

// 2048 channels, energy = channel, efficiency 1.
std::vector<double> Request(int peaks) {
  std::vector<double> p(64, 0.0);
  p[0] = 2048;
  p[1] = peaks;
  p[27] = 1;
  p[31] = 1;
  return p;
}

std::vector<SearchPeak> Peaks(const std::vector<std::pair<double, double>>& energyArea) {
  std::vector<SearchPeak> peaks;
  for (const auto& [e, a] : energyArea) {
    SearchPeak p;
    p.centroid = e;
    p.fwhm = 2;
    p.area = a;
    peaks.push_back(p);
  }
  return peaks;
}

class LineTableEvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }

  int Evaluate(const std::vector<GammaLine>& table, std::vector<SearchPeak> peaks) {
    g_GammaLineView = {table.data(), static_cast<int>(table.size())};
    labels.assign(301, "unset");
    summary.assign(1400, 0.0);
    std::vector<SearchRegion> regions(1);
    return RunPeakAnalysis(8, Request(static_cast<int>(peaks.size())), {}, labels, summary, peaks, regions);
  }

  std::vector<std::string> labels;
  std::vector<double> summary;
};

TEST(LineTableHelpers, TaperCalibrationAndEfficiency) {
  const struct {
    double offset, expected;
  } taper[] = {{0.0, 1.0}, {0.09, 1.0}, {-0.1, 1.0}, {0.3, 0.5}, {-0.3, 0.5}, {0.5, 0.0}, {0.7, 0.0}};
  for (const auto& t : taper) EXPECT_NEAR(MatchTaper(100.0, 100.0 + 4.0 * t.offset, 4.0), t.expected, 1e-9) << t.offset;

  std::vector<double> p(64, 0.0);
  p[30] = 1;
  p[31] = 2;
  p[32] = 0.5;
  p[34] = 0.01;
  EXPECT_DOUBLE_EQ(CalibrationEnergyAt(p, 2), 1 + 4 + 2 + 0.16);
  p[20] = 0.5;
  p[21] = -1;
  p[27] = 2;
  EXPECT_NEAR(LineEfficiency(p, 1000 * std::exp(0.25)), std::exp(0.5 - 0.25) / 2, 1e-12);
  // A hold energy: below it the curve keeps its value there, above it nothing changes.
  p[28] = 30;
  EXPECT_DOUBLE_EQ(LineEfficiency(p, 10), LineEfficiency(p, 30));
  EXPECT_NEAR(LineEfficiency(p, 1000 * std::exp(0.25)), std::exp(0.5 - 0.25) / 2, 1e-12);
}

TEST_F(LineTableEvaluationTest, ScoresFoldsAndEndsTheList) {
  const std::vector<GammaLine> table = Table({
      {"Aa-1", {{1000, 0.5}, {600, 0.3}, {600, 0.2}, {300, 0.1}}},
      {"Al(n,g)", {{800, 1.0}, {400, 0.4}}},
      {"Al(n,n')", {{700, 1.0}}},
      {"Hi-1", {{5000, 1.0}, {4500, 0.5}}},
      {"Vv-1", {{950, 1.0}, {600, 0.3}, {400, 0.2}}},
      {"Zz-9", {{1500, 0.2}, {900, 0.9}, {200, 0.1}}},
  });
  const auto peaks = Peaks({{400, 100}, {600, 300}, {700, 800}, {800, 1000}, {900, 900}, {1000, 500}});
  ASSERT_EQ(Evaluate(table, peaks), 0);

  // Two lines of equal energy are one expected line.
  EXPECT_EQ(g_ExpectedLines[2].energy, 600);
  EXPECT_DOUBLE_EQ(g_ExpectedLines[2].intensity, 0.5);
  EXPECT_EQ(g_ExpectedLines[2].strongest, 1);  // not stronger than the 1000 keV line

  const std::vector<std::string> names = {"Aa-1", "Al(n,g)", "Hi-1", "Vv-1", "Zz-9", ""};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(labels[i], names[i]) << i;
  // Aa-1: the 1000 keV line and its weaker 600 keV follower match.
  EXPECT_DOUBLE_EQ(summary[0], 2.0);
  EXPECT_DOUBLE_EQ(summary[1000], 400 * 500 / 0.5);
  // Al(n,n') folded in: scores add, the ratios are averaged.
  EXPECT_DOUBLE_EQ(summary[1], 3.0);
  EXPECT_DOUBLE_EQ(summary[1001], (400 * 1000 / 1.0 + 400 * 800 / 1.0) / 2);
  // Wholly above the top energy: an entry of its own with score 0.
  EXPECT_EQ(summary[2], 0.0);
  // Vv-1: its strongest line matches nothing, which voids the weaker lines at found peaks.
  EXPECT_EQ(summary[3], 0.0);
  EXPECT_EQ(summary[1003], 0.0);
  // Zz-9, the last block: matching resumes at the stronger 900 keV line.
  EXPECT_DOUBLE_EQ(summary[4], 1.0);
  EXPECT_DOUBLE_EQ(summary[1004], 400 * 900 / 0.9);
  EXPECT_EQ(summary[5], -1.0);
}

TEST_F(LineTableEvaluationTest, FoldSkipsTheEntryAfterAMergedOne) {
  // The entry after a folded one is not examined, so a second apostrophe block right behind it
  // stays.  Only the folded block has a score: its ratio replaces the earlier one.
  const std::vector<GammaLine> table = Table({
      {"Fe(n,g)", {{1500, 1.0}}},
      {"Fe(n,n')", {{846.8, 1.0}}},
      {"X(n,n')", {{300, 1.0}}},
  });
  ASSERT_EQ(Evaluate(table, Peaks({{846.8, 200}})), 0);
  EXPECT_EQ(labels[0], "Fe(n,g)");
  EXPECT_EQ(labels[1], "X(n,n')");
  EXPECT_EQ(labels[2], "");
  EXPECT_DOUBLE_EQ(summary[0], 1.0);
  EXPECT_DOUBLE_EQ(summary[1000], 400 * 200 / 1.0);
  EXPECT_EQ(summary[2], -1.0);
}

// The score of a block whose 600 keV line matches and whose weaker lines lie `steps` thousandths of
// a keV below a 34 keV peak (FWHM 2, so all within a tenth of it), with or without a peak far
// below at 20 keV.
double RunBelowPeakScore(const std::set<int>& steps, bool peakFarBelow) {
  std::vector<GammaLine> table = {{"0", 0, 0}, {"Xr-1", 600, 1.0}};
  for (int m : steps) table.push_back({"Xr-1", 34.0 - m / 1000.0, 0.01});  // descending energies
  table.push_back({"0", 0, 0});
  table.push_back({"0", 0, 0});
  ResetAllStores();
  g_GammaLineView = {table.data(), static_cast<int>(table.size())};
  std::vector<std::string> labels(301);
  std::vector<double> summary(1400, 0.0);
  std::vector<SearchRegion> regions(1);
  std::vector<std::pair<double, double>> at = {{34, 100}, {600, 300}};
  if (peakFarBelow) at.insert(at.begin(), {20, 50});
  auto peaks = Peaks(at);
  const int status = RunPeakAnalysis(8, Request(static_cast<int>(peaks.size())), {}, labels, summary, peaks, regions);
  ResetAllStores();
  return status == 0 ? summary[0] : -1.0;
}

// A run of weak lines below the lowest peak counts as such a run does below any other peak: its
// first line and the last of the rest.  A peak far below, which makes the run's peak no longer the
// lowest, changes nothing.
RC_GTEST_PROP(LineTableRuns, WeakLinesBelowTheLowestPeakCountAsOneRun, ()) {
  const auto steps = *rc::gen::container<std::set<int>>(rc::gen::inRange(1, 200));
  RC_PRE(steps.size() >= 2);
  RC_ASSERT(RunBelowPeakScore(steps, false) == 3.0);
  RC_ASSERT(RunBelowPeakScore(steps, true) == 3.0);
}

TEST(LineTableRuns, ShrunkRuns) {
  // Each line of a run below the lowest peak counted once more (an X-ray group of a dozen lines
  // scored a dozen).
  const std::set<int> runs[] = {{1, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  for (const auto& steps : runs)
    for (const bool below : {false, true}) EXPECT_EQ(RunBelowPeakScore(steps, below), 3.0) << steps.size() << below;
}

TEST_F(LineTableEvaluationTest, BlockLimitAndEmptyTable) {
  std::vector<Block> blocks;
  for (int i = 0; i < 298; ++i) blocks.push_back({"N-" + std::to_string(i), {{100.0 + i, 1.0}}});
  EXPECT_EQ(Evaluate(Table(blocks), Peaks({{150, 10}})), -1);
  blocks.pop_back();
  ASSERT_EQ(Evaluate(Table(blocks), Peaks({{150, 10}})), 0);
  EXPECT_EQ(labels[296], "N-296");
  EXPECT_EQ(labels[297], "");
  EXPECT_EQ(summary[50], 1.0);  // 150 keV

  // The table the program starts with: two separators, the end mark alone.
  ResetAllStores();
  labels.assign(301, "unset");
  summary.assign(1400, 0.0);
  std::vector<SearchPeak> none;
  std::vector<SearchRegion> regions(1);
  ASSERT_EQ(RunPeakAnalysis(8, Request(0), {}, labels, summary, none, regions), 0);
  EXPECT_EQ(labels[0], "");
  EXPECT_EQ(summary[0], -1.0);
}

}  // namespace
