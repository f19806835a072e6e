#include "nuclides/TelvaAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "IdentLibraryFixture.h"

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

}  // namespace
