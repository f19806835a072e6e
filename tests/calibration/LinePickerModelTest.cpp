/*
 * Checks the line picker at three levels: the proposal that may move a clicked energy onto a
 * well-known line, the row list with its nuclide filter, and the model that is opened, clicked,
 * scrolled, typed into and finished. The levels meet in global stores. A test puts the clicked
 * energy into g_LinePickerEnergy and its lines into g_Lib1CalibLines before Open, and reads the
 * outcome from the action and chosen-line globals after Finish. The fixture refills the line list
 * and switches the filter off beforehand, so each model test states only what it changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calibration/LinePickerModel.h"
#include "CalibrationTestSupport.h"
#include "stores/IdentStores.h"

namespace {

class LinePickerModelTest : public CalibrationTest {
 protected:
  // The lines stand in rising energy because they go straight into byEnergy, and the filter tests
  // compare whole lists in that order. "Gone" has kind '-' and must not be listed for either
  // detector class tested.
  LinePickerModelTest() {
    struct L {
      double energy;
      const char* source;
      char kind;
    };
    const L lines[] = {{63.29, "Th-234", 'B'},    {185.7, "U-235", 'B'},     {238.632, "Pb-212", 'B'},
                       {583.187, "Tl-208", 'B'},  {609.312, "Bi-214", 'B'},  {661.657, "Cs-137", 'B'},
                       {700.0, "Gone", '-'},      {1001.03, "Pa-234m", 'B'}, {1085.84, "Eu-152", 'Q'},
                       {1460.83, "K-40", 'B'},    {2505.7, "Co-60", 'C'},    {2614.453, "Tl-208", 'B'}};
    // The count is also the write index, so it must start at 0; it ends at 12.
    g_Lib1CalibLines.count = 0;
    for (const L& l : lines) {
      Lib1CalibLines::SortedLine& s = g_Lib1CalibLines.byEnergy[g_Lib1CalibLines.count++];
      s = Lib1CalibLines::SortedLine{l.energy, l.source, 0.5f, l.kind, "", 0};
    }
    g_PickerFilterOn = 0;
    g_PickerFilterKey.clear();
    g_LinePickerEnergy = 0;
  }
  // The filter globals outlive the fixture, so a filter left on here could hide rows in a later
  // test.
  ~LinePickerModelTest() override {
    g_PickerFilterOn = 0;
    g_PickerFilterKey.clear();
  }

  static std::vector<std::string> Sources(const std::vector<PickerRow>& rows) {
    std::vector<std::string> s;
    for (const PickerRow& r : rows) s.push_back(r.source);
    return s;
  }
  static bool Has(const std::vector<PickerRow>& rows, const std::string& source) {
    const auto s = Sources(rows);
    return std::find(s.begin(), s.end(), source) != s.end();
  }
};

// Needs no fixture, since the points, search peaks and preset are passed in. A proposal equal to
// the clicked energy means that no line was suggested. In the last case a 609 keV line seen at 640
// would put 1461 keV at about 1535.4; the search peak at 1540.4 is close enough to withhold
// Cs-137.
TEST(LinePickerProposal, RulesTable) {
  struct Case {
    double clicked;
    std::vector<double> points;
    std::vector<double> searchPeaks;
    int preset;
    double proposed;
  };
  const Case cases[] = {
      {640, {}, {}, 0, 661.657},           // no points: Cs-137
      {640, {662}, {}, 0, 640},            // Cs-137 already a point
      {1450, {}, {}, 0, 1460.83},          // K-40
      {1401, {}, {}, 0, 1401},             // inside a K-40 exclusion band
      {2600, {}, {}, 0, 2614.453},         // Tl-208
      {2600, {2614}, {}, 0, 2600},         // Tl-208 already a point
      {1500, {661}, {}, 0, 1460.83},       // one point elsewhere still allows K-40
      {1500, {600, 1460}, {}, 0, 1500},    // two points: no more suggestions
      {605, {}, {}, 0, 605},               // Cs-137 excluded around 600 .. 620
      {560, {}, {}, 2, 560},               // preset 2 takes Cs-137 only above 610
      {640, {}, {640 * 1461.0 / 609.0 + 5}, 0, 640},  // the peak is the Bi-214 609 keV line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    PickerProposalInputs in{c.points, c.searchPeaks, c.preset};
    EXPECT_DOUBLE_EQ(ProposePickerEnergy(c.clicked, in), c.proposed);
  }
}

TEST_F(LinePickerModelTest, DetectorClassDecidesTheKinds) {
  const auto hpge = BuildPickerRows(1);
  EXPECT_TRUE(Has(hpge, "Eu-152"));
  EXPECT_FALSE(Has(hpge, "Co-60"));
  const auto nai = BuildPickerRows(4);
  EXPECT_FALSE(Has(nai, "Eu-152"));
  EXPECT_TRUE(Has(nai, "Co-60"));
  EXPECT_FALSE(Has(hpge, "Gone"));
  EXPECT_FALSE(Has(nai, "Gone"));
}

TEST_F(LinePickerModelTest, NuclideFilterKeepsTheFamily) {
  EXPECT_EQ(CleanPickerSource("Th-232(d)"), "TH232");
  EXPECT_EQ(ApplyPickerFilterChoice("Xx-999", 1), PickerFilterResult::NotFound);
  EXPECT_EQ(g_PickerFilterOn, 0);
  EXPECT_EQ(ApplyPickerFilterChoice("", 1), PickerFilterResult::Unchanged);

  g_PickerFilterOn = 1;
  g_PickerFilterKey = "Th-232";
  // Rows stand for lines, not nuclides, so Tl-208 appears twice, for 583 and 2614 keV. The Th-232
  // filter lists its decay products although the list has no Th-232 line.
  EXPECT_EQ(Sources(BuildPickerRows(1)), (std::vector<std::string>{"Pb-212", "Tl-208", "Tl-208"}));
  EXPECT_EQ(ApplyPickerFilterChoice("Background", 1), PickerFilterResult::Changed);
  EXPECT_EQ(Sources(BuildPickerRows(1)),
            (std::vector<std::string>{"Pb-212", "Tl-208", "Bi-214", "K-40", "Tl-208"}));
  EXPECT_EQ(ApplyPickerFilterChoice("Full List", 1), PickerFilterResult::Changed);
  EXPECT_EQ(g_PickerFilterOn, 0);
}

TEST_F(LinePickerModelTest, ProposalIsSelectedAndATypedEnergyIsHandedBackAsNone) {
  g_LinePickerEnergy = 640;
  LinePickerModel picker;
  picker.Open(4, 1, {});
  // Stops the test when no row is current, because -1 cast to size_t would index far outside the
  // rows.
  ASSERT_GE(picker.CurrentRow(), 0);
  const PickerRow& proposed = picker.Rows()[static_cast<size_t>(picker.CurrentRow())];
  EXPECT_EQ(proposed.source, "Cs-137");
  EXPECT_EQ(proposed.state, kPickerSelected);
  EXPECT_EQ(picker.EnergyText(), "661.657");
  EXPECT_EQ(picker.ClickedEnergyText(), "640.000");

  EXPECT_EQ(picker.TypeEnergy("nan"), LinePickerModel::TypedResult::NotFinite);
  EXPECT_EQ(picker.EnergyText(), "661.657");
  EXPECT_EQ(picker.TypeEnergy("inf"), LinePickerModel::TypedResult::NotFinite);
  // The minus signs are taken out of the text, leaving "70", but the result still reports the
  // entry as negative.
  EXPECT_EQ(picker.TypeEnergy("-7-0"), LinePickerModel::TypedResult::Negative);
  EXPECT_EQ(picker.EnergyText(), "70");
  EXPECT_EQ(g_LinePickerEnergy, 640);

  // 700 keV is the energy of the unlisted "Gone" line. Cs-137 is merely highlighted, no longer
  // selected, so Finish hands back the typed energy with the name "NONE".
  EXPECT_EQ(picker.TypeEnergy("700"), LinePickerModel::TypedResult::Accepted);
  EXPECT_EQ(picker.Rows()[static_cast<size_t>(picker.CurrentRow())].source, "Cs-137");
  EXPECT_EQ(picker.Rows()[static_cast<size_t>(picker.CurrentRow())].state, kPickerHighlighted);
  picker.Finish(1);
  EXPECT_EQ(g_LinePickerAction, 1);
  EXPECT_EQ(g_LinePickerChosenEnergy, 700);
  EXPECT_EQ(g_LinePickerChosenName, "NONE");
}

TEST_F(LinePickerModelTest, EditingAPointHoldsTheChangeButtonUntilAPlainRowIsPicked) {
  g_CalibrationPoints.count = 1;
  g_CalibrationPoints.energies[0] = 1460.83;
  g_CalibrationPoints.names[0] = "K-40";
  g_LinePickerEnergy = 1455;
  LinePickerModel picker;
  picker.Open(6, 1, {{1460.83}, {}, 0});
  const int k40 = picker.CurrentRow();
  EXPECT_EQ(picker.Rows()[static_cast<size_t>(k40)].state, kPickerPointHighlighted);
  EXPECT_TRUE(picker.ChangeHeld());
  EXPECT_TRUE(picker.DeleteEnabled());

  // The row above K-40 is no calibration point. Leaving K-40 removes its highlight but keeps its
  // point mark, so clicking it again brings both button states back.
  picker.ClickRow(k40 - 1);
  EXPECT_FALSE(picker.ChangeHeld());
  EXPECT_FALSE(picker.DeleteEnabled());  // only the row the picker opened on
  EXPECT_EQ(picker.Rows()[static_cast<size_t>(k40)].state, kPickerCalibrationPoint);
  picker.ClickRow(k40);
  EXPECT_TRUE(picker.ChangeHeld());
  EXPECT_TRUE(picker.DeleteEnabled());
  picker.Finish(2);
  EXPECT_EQ(g_LinePickerAction, 2);
}

TEST_F(LinePickerModelTest, ScrollingStopsAtBothEnds) {
  LinePickerModel picker;
  g_LinePickerEnergy = 50;
  picker.Open(4, 1, {});
  EXPECT_EQ(picker.TopRow(), 0);
  EXPECT_FALSE(picker.ScrollRows(-1));
  // This is the highest top row, with the last line at the bottom of the view. It must be above 0,
  // or the loop below would test no scrolling.
  const int last = static_cast<int>(picker.Rows().size()) - kPickerVisibleRows;
  ASSERT_GT(last, 0);
  for (int i = 0; i < last; ++i) EXPECT_TRUE(picker.ScrollRows(1));
  EXPECT_FALSE(picker.ScrollRows(1));
  EXPECT_EQ(picker.TopRow(), last);
}

// The proposal does not depend on the list: 1450 still becomes 1460.83. With no row to take a name
// from, Finish reports "NONE".
TEST_F(LinePickerModelTest, AnEmptyListOffersTheProposalAsATypedEnergy) {
  g_Lib1CalibLines.count = 0;
  g_LinePickerEnergy = 1450;
  LinePickerModel picker;
  picker.Open(5, 1, {});
  EXPECT_EQ(picker.CurrentRow(), -1);
  EXPECT_EQ(picker.EnergyText(), "1460.830");
  picker.Finish(1);
  EXPECT_EQ(g_LinePickerChosenEnergy, 1460.83);
  EXPECT_EQ(g_LinePickerChosenName, "NONE");
}

}  // namespace
