#include "nuclides/TelvaAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "IdentLibraryFixture.h"
#include "nuclides/AddNuclide.h"

using nuclides::MatchLibrary;
using nuclides::MatchOutcome;

namespace {

class TelvaAnalysisTest : public identfix::IdentLibraryTest {
 protected:
  void SetUp() override {
    IdentLibraryTest::SetUp();
    AddEntry("R1461", {{1460.8, 1.0, "M0"}});
    AddEntry("R2614", {{2614.5, 1.0, "M0"}});
    AddEntry("K-40", {{1460.8, 10.7, "M0"}});
    AddEntry("Background", {{1460.8, 10.0, "A0"}, {2614.5, 1.0, "A0"}});
    AddEntry("Th-232", {{2614.5, 36.0, "M0"}, {583.2, 85.0, "B0"}});
    AddEntry("Cs-137", {{661.7, 85.0, "M0"}});
  }

  std::vector<std::string> Run() {
    messages_.clear();
    const MatchOutcome outcome = MatchLibrary([this](const std::string& m) { messages_.push_back(m); });
    std::vector<std::string> names;
    for (int i = 0; i < g_IdentResults.count; ++i) names.push_back(g_IdentResults.rows[i].name);
    EXPECT_EQ(outcome == MatchOutcome::NoMatches, names.empty());
    return names;
  }

  std::vector<std::string> messages_;
};

using Names = std::vector<std::string>;

TEST_F(TelvaAnalysisTest, NoPeaksNoMatches) { EXPECT_EQ(Run(), Names{}); }

TEST_F(TelvaAnalysisTest, BackgroundWithOneLineGivesWayToPotassium) {
  AddPeak(1460.8, 5000.0);
  AddPeak(661.7, 20000.0);
  // Both score 0.9999 with one line each: library order decides.
  EXPECT_EQ(Run(), (Names{"K-40", "Cs-137"}));
  EXPECT_NEAR(g_IdentResults.rows[1].scale, 20000.0 / 85.0 / Efficiency(661.7), 1e-6);
  EXPECT_EQ(g_IdentResults.rows[1].description, "Cs-137 description");
  EXPECT_EQ(g_IdentResults.rows[1].entry, 5);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[1].score, 0.9999);
}

TEST_F(TelvaAnalysisTest, BackgroundWithMoreLinesReplacesPotassiumAndThorium) {
  // 2614 keV weak against 1461: the thorium candidate goes, then potassium.
  AddPeak(1460.8, 50000.0);
  AddPeak(2614.5, 50000.0 * Efficiency(2614.5) / Efficiency(1460.8) / 10.0);
  EXPECT_EQ(Run(), Names{"Background"});
}

TEST_F(TelvaAnalysisTest, CztKeepsEveryCandidateButTheReferences) {
  g_DetectorTypeIndex = 5;
  g_Lib3DetectorColumn = 3;
  nuclides::LoadDetectorModel();
  AddPeak(1460.8, 5000.0);
  const Names names = Run();
  EXPECT_EQ(names.size(), 2u);
  EXPECT_NE(std::find(names.begin(), names.end(), "K-40"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Background"), names.end());
}

TEST_F(TelvaAnalysisTest, CandidatesStopAtThreeHundred) {
  for (int i = 0; i < 305; ++i) AddEntry("N" + std::to_string(i), {{900.0, 1.0, "A0"}});
  AddPeak(900.0, 1000.0);
  const Names names = Run();
  EXPECT_EQ(names.size(), 300u);
  EXPECT_EQ(messages_, std::vector<std::string>{"Number of matching nuclides exceeded array."});
  EXPECT_EQ(names.front(), "N0");  // equal scores keep library order
}

// A small library of a test's own, set up and torn down by hand inside a plain test.
struct Fixture : identfix::IdentLibraryTest {
  void TestBody() override {}
  using identfix::IdentLibraryTest::AddEntry;
  using identfix::IdentLibraryTest::AddPeak;
  using identfix::IdentLibraryTest::SetUp;
  using identfix::IdentLibraryTest::TearDown;
};

// The natural-background rules and the shared single lines, each on a small library of its own:
// which named candidates the ranking keeps when the reference lines say one thing or the other.
TEST(TelvaRules, BackgroundRulesAndSharedSingleLines) {
  struct Peak {
    double kev, relative;  // area relative to a line of intensity 1 at that energy
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<identfix::LineSpec>>> entries;
    std::vector<Peak> peaks;
    std::vector<std::string> kept, gone;
  } cases[] = {
      {"a) Eu-152 weaker than the 1120 keV reference", {{"Eu-152", {{1408.0, 1.0, "M0"}}}, {"R1120", {{1120.3, 1.0, "M0"}}}},
       {{1408.0, 1.0}, {1120.3, 10.0}}, {}, {"Eu-152", "R1120"}},
      {"a) Eu-152 stronger than half the reference", {{"Eu-152", {{1408.0, 1.0, "M0"}}}, {"R1120", {{1120.3, 1.0, "M0"}}}},
       {{1408.0, 1.0}, {1120.3, 1.0}}, {"Eu-152"}, {"R1120"}},
      {"b) Be-7 weaker than a fiftieth of the 911 keV reference", {{"Be-7", {{477.6, 1.0, "M0"}}}, {"R911", {{911.2, 1.0, "M0"}}}},
       {{477.6, 1.0}, {911.2, 100.0}}, {}, {"Be-7"}},
      {"b) Be-7 above it", {{"Be-7", {{477.6, 1.0, "M0"}}}, {"R911", {{911.2, 1.0, "M0"}}}},
       {{477.6, 1.0}, {911.2, 10.0}}, {"Be-7"}, {}},
      {"c) Ra-226 beside U-238 with 1001 keV above an eighth of 609 keV",
       {{"Ra-226", {{186.2, 1.0, "M0"}}}, {"U-238", {{1001.0, 1.0, "M0"}}}, {"R609", {{609.3, 1.0, "M0"}}},
        {"R1001", {{1001.0, 1.0, "M0"}}}},
       {{186.2, 1.0}, {609.3, 1.0}, {1001.0, 1.0}}, {"U-238"}, {"Ra-226"}},
      {"c) and below it", {{"Ra-226", {{186.2, 1.0, "M0"}}}, {"U-238", {{1001.0, 1.0, "M0"}}}, {"R609", {{609.3, 1.0, "M0"}}},
        {"R1001", {{1001.0, 1.0, "M0"}}}},
       {{186.2, 1.0}, {609.3, 20.0}, {1001.0, 1.0}}, {"Ra-226", "U-238"}, {}},
      {"d) U-Ore gives way to U-238 when 1001 keV is strong",
       {{"U-Ore", {{609.3, 1.0, "M0"}}}, {"U-238", {{1001.0, 1.0, "M0"}}}, {"R609", {{609.3, 1.0, "M0"}}},
        {"R1001", {{1001.0, 1.0, "M0"}}}},
       {{609.3, 1.0}, {1001.0, 1.0}}, {"U-238"}, {"U-Ore"}},
      {"d) U-238 gives way to U-Ore when it is weak",
       {{"U-Ore", {{609.3, 1.0, "M0"}}}, {"U-238", {{1001.0, 1.0, "M0"}}}, {"R609", {{609.3, 1.0, "M0"}}},
        {"R1001", {{1001.0, 1.0, "M0"}}}},
       {{609.3, 20.0}, {1001.0, 1.0}}, {"U-Ore"}, {"U-238"}},
      {"e) U-Ore removes Ra-226 when 1001 keV shows",
       {{"U-Ore", {{609.3, 1.0, "M0"}}}, {"Ra-226", {{609.3, 1.0, "M0"}}}, {"R609", {{609.3, 1.0, "M0"}}},
        {"R1001", {{1001.0, 1.0, "M0"}}}},
       {{609.3, 1.0}, {1001.0, 1.0}}, {"U-Ore"}, {"Ra-226"}},
      {"e) and gives way to it when 1001 keV is missing",
       {{"U-Ore", {{609.3, 1.0, "M0"}}}, {"Ra-226", {{609.3, 1.0, "M0"}}}, {"R609", {{609.3, 1.0, "M0"}}}},
       {{609.3, 1.0}}, {"Ra-226"}, {"U-Ore"}},
      {"6) a single line that a stronger entry explains as well loses its score",
       {{"Single", {{661.7, 1.0, "M0"}}}, {"Pair", {{661.7, 1.0, "M0"}, {1173.2, 1.0, "M0"}}}},
       {{661.7, 1.0}, {1173.2, 1.0}}, {"Pair"}, {"Single"}},
      {"6) alone it stays", {{"Single", {{661.7, 1.0, "M0"}}}, {"Pair", {{344.3, 1.0, "M0"}, {1173.2, 1.0, "M0"}}}},
       {{661.7, 1.0}, {344.3, 1.0}, {1173.2, 1.0}}, {"Single", "Pair"}, {}},
      // The other entry's second line meets its peak a FWHM off, a poor match: a neighbouring line on
      // the single line's peak no longer takes it, the same line (511 keV annihilation) still does.
      {"6) a neighbouring line of an entry that matches its other peak poorly leaves the single line",
       {{"Single", {{505.0, 1.0, "M0"}}}, {"Pair", {{511.0, 2.0, "M0"}, {834.0, 0.9, "A0"}}}},
       {{508.0, 2.0}, {844.0, 0.9}}, {"Single"}, {}},
      {"6) the same line is taken whatever the other peak shows",
       {{"Single", {{511.0, 1.0, "M0"}}}, {"Pair", {{511.0, 2.0, "M0"}, {834.0, 0.9, "A0"}}}},
       {{511.0, 2.0}, {844.0, 0.9}}, {"Pair"}, {"Single"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.SetUp();
    for (const auto& [name, lines] : c.entries) Fixture::AddEntry(name, lines);
    for (const Peak& p : c.peaks) Fixture::AddPeak(p.kev, 100000.0 * p.relative * nuclides::DetectorEfficiencyAt(p.kev));
    MatchLibrary([](const std::string&) {});
    std::vector<std::string> names;
    for (int i = 0; i < g_IdentResults.count; ++i) names.push_back(g_IdentResults.rows[i].name);
    for (const std::string& n : c.kept)
      EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << c.what << ": " << n << " kept";
    for (const std::string& n : c.gone)
      EXPECT_EQ(std::find(names.begin(), names.end(), n), names.end()) << c.what << ": " << n << " gone";
    f.TearDown();
  }
}

// As Zr-97's lines near 662 keV on a real Cs-137 peak: three lines of one entry land on the one
// peak that another entry's single line matches exactly, a fourth on a weak peak elsewhere.  The
// peak counts once for the many-line entry, at its best match, so it does not outweigh the line
// that sits on it exactly, and that entry keeps its score and its first place.
TEST(TelvaRules, LinesOnOnePeakCountThatPeakOnce) {
  Fixture f;
  f.SetUp();
  Fixture::AddEntry("Single", {{661.7, 1.0, "M0"}});
  Fixture::AddEntry("Many", {{660.0, 1.0, "M0"}, {663.5, 0.5, "A0"}, {665.0, 0.5, "A0"}, {344.3, 0.01, "A0"}});
  Fixture::AddPeak(661.7, 100000.0 * nuclides::DetectorEfficiencyAt(661.7));
  Fixture::AddPeak(344.3, 1000.0 * nuclides::DetectorEfficiencyAt(344.3));
  MatchLibrary([](const std::string&) {});
  ASSERT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Single");
  EXPECT_GT(g_IdentResults.rows[0].score, 0.99);
  f.TearDown();
}

}  // namespace

namespace {

class MerixAnalysisTest : public identfix::IdentLibraryTest {
 protected:
  void SetUp() override {
    IdentLibraryTest::SetUp();
    AddEntry("Co-60", {{1173.2, 99.85, "M0"}, {1332.5, 99.98, "M0"}});
    AddEntry("Cs-137", {{661.657, 85.1, "M0"}});
    nuclides::BuildAddNuclideList();
    table_ = {{"0", 0, 0},           {"Co-60", 1173.2, 0.9985}, {"Co-60", 1332.5, 0.9998},
              {"0", 0, 0},           {"Na-23(n,g)", 1173.0, 1.0}, {"Na-23(n,g)", 1332.0, 1.0},
              {"0", 0, 0},           {"Cs-137", 661.657, 0.851},  {"0", 0, 0},
              {"0", 0, 0}};
    saved_ = g_GammaLineView;
    g_GammaLineView = {table_.data(), static_cast<int>(table_.size())};
  }
  void TearDown() override {
    g_GammaLineView = saved_;
    IdentLibraryTest::TearDown();
  }
  std::vector<::GammaLine> table_;
  ::GammaLineTableView saved_;
};

TEST_F(MerixAnalysisTest, OnlyAnswersNamedInTheAddNuclideListAreRanked) {
  for (double e : {1173.2, 1332.5}) {
    const int p = AddPeak(e, 20000.0);
    g_SearchPeaks[p].area = 20000.0;
    g_SearchPeaks[p].areaSigma = 150.0;
  }
  ASSERT_EQ(nuclides::MatchGammaLineTable(), MatchOutcome::Listed);
  ASSERT_GE(g_IdentResults.count, 1);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Co-60");
  EXPECT_EQ(g_IdentResults.rows[0].entry, 0);
  EXPECT_EQ(g_IdentResults.rows[0].description, "");
  EXPECT_GT(g_IdentResults.rows[0].scale, 0.0);
  for (int i = 0; i < g_IdentResults.count; ++i) EXPECT_NE(g_IdentResults.rows[i].name, "Na-23(n,g)");
}

TEST_F(MerixAnalysisTest, NoPeaksNoMatches) { EXPECT_EQ(nuclides::MatchGammaLineTable(), MatchOutcome::NoMatches); }

}  // namespace
