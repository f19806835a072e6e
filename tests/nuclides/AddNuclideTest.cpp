/*
 * Checks how a typed nuclide name ends up as a row of the identification results.
 * BuildAddNuclideList turns library entries into a sorted name list, TypeAhead turns keystrokes
 * into an index in that list, and g_AddNuclideEntries leads from there to the library entry.
 * PutAddedRow and the scale functions take that entry number, not the list position. All of this
 * works on shared global stores, so the tests depend on the entries SetUp adds.
 */
#include "nuclides/AddNuclide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "IdentLibraryFixture.h"
#include "calibration/EnergyConversion.h"

using namespace nuclides;  // NOLINT

namespace {

class AddNuclideTest : public identfix::IdentLibraryTest {
 protected:
  // The entries take the numbers 0 to 7 in the order added, and the tests use them directly: 0 is
  // Tc-99m, 1 is Cs-137, 5 is the first Co-60. An entry inserted in between would shift them.
  void SetUp() override {
    IdentLibraryTest::SetUp();
    AddEntry("Tc-99m", {{140.5, 89.0, "M0"}});
    AddEntry("Cs-137", {{661.657, 85.1, "M0"}, {32.0, 5.0, "*0"}});
    AddEntry("R1461", {{1460.8, 1.0, "M0"}});
    AddEntry("Background", {{1460.8, 10.0, "A0"}});
    AddEntry("Tc-99", {{89.5, 0.001, "A0"}});
    AddEntry("Co-60", {{1173.2, 99.85, "M0"}, {1332.5, 99.98, "M0"}});
    AddEntry("Silent", {{500.0, 0.0, "A0"}});
    g_Lib3NoIntensityFlags[6] = 1;
    AddEntry("Co-60", {{1173.2, 99.85, "M0"}});  // the later of two equal names is listed
  }
};

TEST_F(AddNuclideTest, ListIsSortedByBytesWithoutReferencesOrSilentEntries) {
  ASSERT_TRUE(BuildAddNuclideList());
  // Eight entries give five names: R1461 and Silent are left out, and the two Co-60 entries share
  // one place.
  ASSERT_EQ(g_AddNuclideCount, 5);
  const char* names[] = {"Background", "Co-60", "Cs-137", "Tc-99", "Tc-99m"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_AddNuclideNames[i], names[i]);
  EXPECT_EQ(g_AddNuclideEntries[1], 7);
  EXPECT_FALSE(BuildAddNuclideList());  // same detector type: kept
  g_DetectorTypeIndex = 4;
  EXPECT_TRUE(BuildAddNuclideList());
}

TEST_F(AddNuclideTest, TypeAheadTurnsKeystrokesIntoListNames) {
  BuildAddNuclideList();
  AddNuclideTyping memory;
  struct Key {
    const char* text;
    int64_t ms;
    const char* name;  // "" when nothing matches
    bool replaceTop;
    bool selectOnly;
  };
  // The pause decides whether a key continues the last name: M 500 ms after TC99 makes it Tc-99m
  // and replaces the top row, while m after 1500 ms matches nothing. G and R, each 500 ms after
  // the key before, just spell out the Background already found, hence selectOnly; O comes after
  // 1000 ms and starts afresh.
  const Key keys[] = {
      {"1", 0, "", false, false},        {"13", 100, "", false, false},
      {"137", 200, "", false, false},    {"137C", 300, "", false, false},
      {"137CS", 400, "Cs-137", false, false}, {"TC99", 5000, "Tc-99", false, false},
      {"M", 5500, "Tc-99m", true, false},  {"TC99", 9000, "Tc-99", false, false},
      {"m", 10500, "", false, false},      {"back", 20000, "Background", false, false},
      {"G", 20500, "Background", false, true}, {"R", 21000, "Background", false, true},
      {"O", 22000, "", false, false},       {"99MTC", 30000, "Tc-99m", false, false},
      {"co-60", 31000, "Co-60", false, false},
  };
  for (const Key& k : keys) {
    const TypeAheadStep s = TypeAhead(k.text, k.ms, memory);
    EXPECT_EQ(s.index < 0 ? std::string() : g_AddNuclideNames[s.index], k.name) << k.text << " at " << k.ms;
    EXPECT_EQ(s.replaceTop, k.replaceTop) << k.text;
    EXPECT_EQ(s.selectOnly, k.selectOnly) << k.text;
  }
}

TEST_F(AddNuclideTest, AddedRowsGoOnTopAndAFullListDropsItsBottomRow) {
  PutAddedRow(1, 2.5, false, 0);
  PutAddedRow(5, 3.5, false, 1);
  ASSERT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Co-60");
  EXPECT_EQ(g_IdentResults.rows[0].score, -1.0);
  EXPECT_EQ(g_IdentResults.rows[0].scale, 3.5);
  EXPECT_EQ(g_IdentResults.rows[0].belowStart, 1);
  EXPECT_EQ(g_IdentResults.rows[1].name, "Cs-137");
  EXPECT_EQ(g_IdentResults.rows[1].description, "Cs-137 description");
  EXPECT_EQ(FindResultOfEntry(1), 1);
  EXPECT_EQ(FindResultOfEntry(0), -1);
  PutAddedRow(0, 1.0, true, 0);  // a late M replaces the top row
  EXPECT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Tc-99m");

  g_IdentResults.count = kIdentResultRows;
  g_IdentResults.rows[kIdentResultRows - 1].name = "bottom";
  g_IdentResults.rows[kIdentResultRows - 2].name = "next to bottom";
  PutAddedRow(1, 1.0, false, 0);
  EXPECT_EQ(g_IdentResults.count, kIdentResultRows);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Cs-137");
  EXPECT_EQ(g_IdentResults.rows[kIdentResultRows - 1].name, "next to bottom");
}

TEST_F(AddNuclideTest, WithoutASpectrumTheAxisShowsTheNuclideAlone) {
  g_SpectrumLoaded = 0;
  g_PrimaryChannelCount = 1024;
  for (bool logY : {false, true}) {
    const EmptyAxisView v = ViewWithoutSpectrum(1, logY);
    EXPECT_EQ(v.xMax, 3002.0);  // 1.05 x 661.657 keV is less
    EXPECT_NEAR(ChannelToEnergy(1024), 3002.0, 1e-9);
    const double c = EnergyToChannel(661.657);
    // Height of a Gaussian whose area is intensity x efficiency: area / (sigma x sqrt(2 pi)), with
    // sigma = FWHM / 2.35482 and 1 / sqrt(2 pi) = 0.3989. The FWHM is computed from the channel,
    // not the energy.
    const double a = 85.1 * Efficiency(661.657) / (1.65 + 0.8 * std::sqrt(c) + 0.01 * c) * 2.35482 * 0.3989;
    EXPECT_EQ(v.yMin, logY ? 0.4 : 0.0);
    EXPECT_EQ(v.yMax, 1000.0);
    EXPECT_NEAR(v.scale, logY ? std::pow(1000.0 / a + 1.0, 0.95) : 900.0 / a, 1e-6 * v.scale);
  }
  EXPECT_EQ(BelowSearchStart(1, false), 1);
}

TEST_F(AddNuclideTest, UnmatchedNuclideIsSizedToThirtyPercentOfALinearRange) {
  const double scale = ScaleAgainstSpectrum(1, false, 0.0, 2000.0);
  const double c = 661.657;  // 1 keV per channel
  double f[3];
  AddedLineFwhm(f);
  const double a = 85.1 * Efficiency(661.657) / (f[0] + f[1] * std::sqrt(c) + f[2] * c) * 2.35482 * 0.3989;
  EXPECT_NEAR(scale * a, 600.0, 1e-3);
  // Log plot: the top stands a third of the decades above the continuum.
  std::fill(g_IdentContinuum.values, g_IdentContinuum.values + 4096, 100.0);
  const double logScale = ScaleAgainstSpectrum(1, true, 1.0, 1e6);
  EXPECT_NEAR(logScale * a + 100.0, 1e4, 1e-6);
}

TEST_F(AddNuclideTest, NothingToSizeGivesScaleOne) {
  BuildAbsorberMaterialList();
  // Both energies lie under the 20 keV limit below which lead transmits nothing, so the line
  // height is zero and no scale can be derived from it.
  const int low = AddEntry("Low", {{15.0, 1.0, "A0"}, {16.0, 1.0, "*0"}});
  g_ShieldMaterialIndex = 7;  // Pb stops both lines
  g_ShieldThickness = 1.0;
  EXPECT_EQ(ScaleAgainstSpectrum(low, false, 0.0, 1000.0), 1.0);
  const int none = AddEntry("None", {{100.0, 1.0, "B0"}});
  EXPECT_EQ(ScaleAgainstSpectrum(none, false, 0.0, 1000.0), 1.0);
}

TEST_F(AddNuclideTest, MatchedNuclideTakesTheScoringsActivity) {
  AddPeak(661.657, 8000.0);
  EXPECT_NEAR(ScaleAgainstSpectrum(1, false, 0.0, 1000.0), 8000.0 / 85.1 / Efficiency(661.657), 1e-6);
}

TEST_F(AddNuclideTest, BelowStartWhenNoUsableLineIsAboveTheSearch) {
  g_ContinuumStartChannel = 200;
  EXPECT_EQ(BelowSearchStart(0, true), 1);  // Tc-99m at 140.5 keV
  // At 1 keV per channel the search starts at 200 keV. The 32 keV line of Cs-137 is below that,
  // but the one at 661.657 keV is enough to give 0.
  EXPECT_EQ(BelowSearchStart(1, true), 0);
}

}  // namespace
