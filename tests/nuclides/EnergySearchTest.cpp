/*
 * Takes the energy search apart stage by stage: tolerance entry, collecting the library lines
 * inside a window, grouping them into rows by parent, ranking, sorting and cell texts. The
 * RunSearch tests drive the stages together on a small library whose matches can be read off by
 * eye. The other tests feed one stage with made-up lines or rows to reach limits such as the
 * 2000-line window and the 499-row table.
 */
#include "nuclides/EnergySearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace nuclides;

namespace {

// Without an emitter the parent counts as its own emitter. Decay mode and half-life are fixed, so
// lines built here differ just in energy, yield, names and kind.
Lib2Line L(double e, double y, const char* parent, const char* emitter = nullptr, const char* kind = "M") {
  Lib2Line l;
  l.energy = e;
  l.yield = y;
  l.nuclide = parent;
  l.emitter = emitter ? emitter : parent;
  l.kind = kind;
  l.decayMode = "Beta-";
  l.halfLife = "1 yrs";
  return l;
}

// A small library in energy order.
Lib2Lines SmallLibrary() {
  // The windows of the tests below depend on close neighbours in this list: 371.42 and 372.0 share
  // a parent, and 661.0, 661.657 and 662.0 lie within 1 keV of each other. A new line near these
  // changes the expected rows.
  Lib2Lines lib;
  lib.byEnergy = {
      L(0.5, 0.1, "Low"),
      L(1.2, 0.2, "Low"),
      L(32.19, 0.04, "Cs-137", "Ba-137m", "D"),
      L(185.7, 0.57, "U-235"),
      L(371.42, 0.01, "U-235"),
      L(372.0, 0.02, "U-235"),
      L(661.0, 0.3, "Decoy", "Decoy", "MS"),
      L(661.657, 0.851, "Cs-137", "Ba-137m", "D"),
      L(662.0, 0.001, "Cs-137"),
      L(1173.2, 0.9985, "Co-60"),
      L(1332.5, 0.9998, "Co-60"),
  };
  return lib;
}

// Keeps row order and repeated parents, so one comparison checks count, order and duplicates
// together.
std::vector<std::string> Parents(const std::vector<SearchRow>& rows) {
  std::vector<std::string> out;
  for (const SearchRow& r : rows) out.push_back(r.parent);
  return out;
}

}  // namespace

TEST(EnergySearch, ToleranceArrowsStepAsTheButtonsDo) {
  // Steps are 1 keV above 1.0 and 0.1 keV below it. A fraction is dropped before a whole step
  // down, so 10.5 goes to 9.0 and not 10.0, while up it goes to 11.0. From 1.5 the step stops at
  // 1.0, and 0.1 is the floor.
  struct Case { double from; bool up; double to; } cases[] = {
      {10.0, false, 9.0}, {1.5, false, 1.0}, {1.0, false, 0.9}, {0.15, false, 0.1},
      {0.1, false, 0.1},  {10.5, false, 9.0}, {0.9, true, 1.0},  {1.0, true, 2.0},
      {10.5, true, 11.0}, {0.1, true, 0.2}};
  for (const Case& c : cases) {
    double got = c.up ? ToleranceStepUp(c.from) : ToleranceStepDown(c.from);
    EXPECT_DOUBLE_EQ(got, c.to) << c.from << (c.up ? " >" : " <");
  }
  // Ten steps up from 0.1 pass exactly through 1.0 and then go by whole keV.
  double t = 0.1;
  // Adding 0.1 repeatedly in doubles ends at 0.9999999999999999. The exact comparison with 1.0
  // therefore requires each step to land on a clean tenth; otherwise the change to whole steps
  // would come one click late.
  for (int i = 0; i < 9; ++i) t = ToleranceStepUp(t);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(ToleranceStepUp(t), 2.0);
}

TEST(EnergySearch, TypedTolerances) {
  // The second argument is the value to fall back on. Zero becomes the minimum 0.1, negative
  // entries and entries between 0 and 0.1 give 3.0 back, and further decimals are cut, not
  // rounded: 2.57 becomes 2.5.
  EXPECT_DOUBLE_EQ(TypedTolerance(0.0, 3.0), 0.1);
  EXPECT_DOUBLE_EQ(TypedTolerance(-5.0, 3.0), 3.0);
  EXPECT_DOUBLE_EQ(TypedTolerance(0.05, 3.0), 3.0);
  EXPECT_DOUBLE_EQ(TypedTolerance(2.57, 3.0), 2.5);
  EXPECT_DOUBLE_EQ(TypedTolerance(0.3, 3.0), 0.3);
}

TEST(EnergySearch, WindowStartsAtOneKeVAndSkipsSumLines) {
  Lib2Lines lib = SmallLibrary();
  // 3.0 +- 10 reaches from -7 to 13 keV, so without the floor both "Low" lines would match.
  SearchWindow w = CollectSearchWindow(lib.byEnergy, 3.0, 10.0);
  ASSERT_EQ(w.matches.size(), 1u);  // 0.5 keV lies below the 1 keV floor
  EXPECT_DOUBLE_EQ(w.matches[0].energy, 1.2);

  SearchWindow near661 = CollectSearchWindow(lib.byEnergy, 661.66, 1.0);
  std::vector<double> energies;
  for (const SearchMatch& m : near661.matches) energies.push_back(m.energy);
  EXPECT_EQ(energies, (std::vector<double>{661.657, 662.0}));  // the "MS" decoy is left out
  EXPECT_FALSE(near661.stoppedAtLimit);
}

TEST(EnergySearch, TheWindowHoldsLinesOnBothItsBounds) {
  // Quarters and halves are exact in binary, so 511.5 and 512.5 fall precisely on the bounds and
  // no rounding decides whether they count.
  const std::vector<Lib2Line> lines = {L(511.25, 0.1, "A"), L(511.5, 0.1, "B"), L(512.0, 0.1, "C"),
                                       L(512.5, 0.1, "D"), L(512.75, 0.1, "E")};
  std::vector<double> energies;
  for (const SearchMatch& m : CollectSearchWindow(lines, 512.0, 0.5).matches) energies.push_back(m.energy);
  EXPECT_EQ(energies, (std::vector<double>{511.5, 512.0, 512.5}));
}

TEST(EnergySearch, EmptyOrOneLineTablesFinishAtOnce) {
  // The search for the first line of the window has to cope with no lines, and with a single line
  // that lies inside or above the window.
  EXPECT_TRUE(CollectSearchWindow({}, 661.0, 1.0).matches.empty());
  std::vector<Lib2Line> one = {L(661.0, 1.0, "X")};
  EXPECT_EQ(CollectSearchWindow(one, 661.0, 1.0).matches.size(), 1u);
  EXPECT_TRUE(CollectSearchWindow(one, 100.0, 1.0).matches.empty());
}

TEST(EnergySearch, WindowStopsAtTwoThousandLines) {
  std::vector<Lib2Line> many;
  // The lines run from 100.0 to 102.499 keV, all inside 96 to 106, so the limit alone cuts the
  // list from 2500 to 2000.
  for (int i = 0; i < 2500; ++i) many.push_back(L(100.0 + i * 0.001, 0.1, "X"));
  SearchWindow w = CollectSearchWindow(many, 101.0, 5.0);
  EXPECT_EQ(w.matches.size(), 2000u);
  EXPECT_TRUE(w.stoppedAtLimit);
}

TEST(EnergySearch, OneEnergyListsEachParentOnceWithItsStrongestLine) {
  Lib2Lines lib = SmallLibrary();
  // 660.66 to 662.66 keV holds two Cs-137 lines with yields 0.851 and 0.001; the row keeps the
  // first. The difference is line minus searched energy, here -0.003.
  SearchOutcome out = RunSearch(lib, {}, 661.66, 1.0, 0.0, 10.0);
  ASSERT_EQ(out.energies, 1);
  ASSERT_EQ(Parents(out.rows), std::vector<std::string>{"Cs-137"});
  EXPECT_DOUBLE_EQ(out.rows[0].line[0].energy, 661.657);
  EXPECT_NEAR(out.rows[0].line[0].difference, 661.657 - 661.66, 1e-9);
  EXPECT_EQ(out.rows[0].line[0].emitter, "Ba-137m");
}

TEST(EnergySearch, SumPeakEntryOfU235KeepsARowOfItsOwn) {
  Lib2Lines lib = SmallLibrary();
  // Both U-235 lines lie in 370.5 to 372.5 keV. This is the exception to one row per parent:
  // 371.42 is not absorbed by the stronger 372.0.
  SearchOutcome out = RunSearch(lib, {}, 371.5, 1.0, 0.0, 1.0);
  ASSERT_EQ(Parents(out.rows), (std::vector<std::string>{"U-235", "U-235"}));
  EXPECT_DOUBLE_EQ(out.rows[0].line[0].energy, 371.42);
  EXPECT_DOUBLE_EQ(out.rows[1].line[0].energy, 372.0);
  for (const SearchRow& r : out.rows) EXPECT_NEAR(r.line[0].difference, r.line[0].energy - 371.5, 1e-9);
}

TEST(EnergySearch, EnergyTwoAloneBecomesAOneEnergySearch) {
  Lib2Lines lib = SmallLibrary();
  SearchOutcome out = RunSearch(lib, {}, 0.0, 10.0, 1332.0, 2.0);
  EXPECT_EQ(out.energies, 1);
  EXPECT_EQ(Parents(out.rows), std::vector<std::string>{"Co-60"});
  // With both energies at 0 there is nothing to search for, and the outcome says so with a count
  // of 0.
  EXPECT_EQ(RunSearch(lib, {}, 0.0, 1.0, 0.0, 1.0).energies, 0);
}

TEST(EnergySearch, TwoEnergiesPairLinesOfTheSameParent) {
  Lib2Lines lib = SmallLibrary();
  // line[0] holds the match for the first energy and line[1] the one for the second, each with its
  // own difference: 1332.5 - 1332.0 = 0.5.
  SearchOutcome out = RunSearch(lib, {}, 1173.0, 1.0, 1332.0, 1.0);
  ASSERT_EQ(out.energies, 2);
  ASSERT_EQ(Parents(out.rows), std::vector<std::string>{"Co-60"});
  EXPECT_DOUBLE_EQ(out.rows[0].line[1].energy, 1332.5);
  EXPECT_NEAR(out.rows[0].line[1].difference, 0.5, 1e-9);
  // Cs-137 has no line near 1332 keV: no row.
  EXPECT_TRUE(RunSearch(lib, {}, 661.66, 1.0, 1332.0, 1.0).rows.size() == 0);
}

TEST(EnergySearch, TwoEnergyGroupingStopsAt499Rows) {
  std::vector<SearchMatch> a, b;
  for (int i = 0; i < 600; ++i) {
    // push_back copies the match, so changing the energy to 200 afterwards leaves the entry in the
    // first list at 100.
    SearchMatch m;
    m.parent = "N" + std::to_string(i);
    m.energy = 100.0;
    m.yield = 0.1;
    a.push_back(m);
    m.energy = 200.0;
    b.push_back(m);
  }
  EXPECT_EQ(GroupTwoEnergies(a, b, 100.0, 200.0).size(), 499u);
  EXPECT_EQ(GroupOneEnergy(a, 100.0).size(), 499u);
}

TEST(EnergySearch, RankingPrefersLinesWithFewStrongerLinesAbove) {
  std::vector<Lib2Nuclide> nuclides(1);
  nuclides[0].name = "A";
  nuclides[0].firstLine = 0;
  // firstLine and lineCount select the parent's lines from the shared slot array, here slots 0 to
  // 2.
  nuclides[0].lineCount = 3;
  std::vector<Lib2SlotLine> slots(3);
  slots[0].energy = 50.0;  slots[0].yield = 0.2;
  slots[1].energy = 900.0; slots[1].yield = 0.5;
  slots[2].energy = 800.0; slots[2].yield = 0.9;
  std::vector<SearchRow> rows(3);
  rows[0].parent = "A"; rows[0].line[0].energy = 100.0; rows[0].line[0].yield = 0.1;
  rows[1].parent = "A"; rows[1].line[0].energy = 900.0; rows[1].line[0].yield = 0.0;
  rows[2].parent = "Unknown"; rows[2].line[0].energy = 100.0; rows[2].line[0].yield = 0.3;
  RankSearchRows(rows, nuclides, slots);
  // Worked out: 500, less 10 for the two lines, plus the yield 0.1. A row with zero yield ranks 0,
  // and a parent that is not in the nuclide list loses nothing: 500 + 0.3.
  EXPECT_DOUBLE_EQ(rows[0].rank, 490.1);  // 900 and 800 keV are stronger and higher; 50 keV is lower
  EXPECT_DOUBLE_EQ(rows[1].rank, 0.0);
  EXPECT_DOUBLE_EQ(rows[2].rank, 500.3);
}

TEST(EnergySearch, ListOrderFollowsColumnAndDirection) {
  std::vector<SearchRow> rows(3);
  const char* names[] = {"b", "C", "a"};
  double yields[] = {0.5, 0.9, 0.5};
  const char* halfLives[] = {"2 min", "1 yrs", "NA"};
  for (int i = 0; i < 3; ++i) {
    rows[i].parent = names[i];
    rows[i].line[0].yield = yields[i];
    rows[i].line[0].energy = 100.0 * (3 - i);
    rows[i].halfLife = halfLives[i];
  }
  // The arguments after the rows are the column and the ascending flag 0 or 1, as the results
  // show. Rows 0 and 2 share yield 0.5 and stay in table order in both directions, so descending
  // is not simply ascending reversed.
  EXPECT_EQ(SearchListOrder(rows, 3, 1, false), (std::vector<int>{1, 0, 2}));  // ties in table order
  EXPECT_EQ(SearchListOrder(rows, 3, 0, false), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(SearchListOrder(rows, 1, 0, false), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(SearchListOrder(rows, 0, 0, false), (std::vector<int>{2, 0, 1}));  // upper-cased
  EXPECT_EQ(SearchListOrder(rows, 5, 0, false), (std::vector<int>{2, 0, 1}));
  EXPECT_DOUBLE_EQ(HalfLifeSeconds("2 min"), 120.0);
  EXPECT_DOUBLE_EQ(HalfLifeSeconds("30.1 yrs"), 30.1 * 31557600.0);
  EXPECT_DOUBLE_EQ(HalfLifeSeconds("5 ms"), 5.0);
}

TEST(EnergySearch, CellsOfBothLines) {
  SearchRow r;
  r.parent = "Co-60";
  r.halfLife = "5.27 yrs";
  r.line[0] = {1173.228, -0.772, 0.9985, "Co-60", "Beta-"};
  r.line[1] = {1332.492, 0.492, 0.0, "Co-60", "Beta-"};
  EXPECT_EQ(SearchRowCells(r, 0),
            (std::vector<std::string>{"Co-60", "1173.23", "-0.77", "9.985e-01", "Co-60", "5.27 yrs"}));
  EXPECT_EQ(SearchRowCells(r, 1), (std::vector<std::string>{"", "1332.49", "+0.49", "NA", "Co-60", ""}));
}
