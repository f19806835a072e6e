#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib2TestNuclides.h"
#include "app/Undo.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideCombos.h"
#include "nuclides/NuclideDataPage.h"
#include "stores/AppStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

int ComboIndexOf(const std::string& name) {
  for (size_t i = 0; i < g_NuclideDataComboItems.size(); ++i)
    if (g_NuclideDataComboItems[i] == name) return static_cast<int>(i);
  return -1;
}

class NuclidePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    previousObserver_ = SetUndoStepObserver([this](int action) { steps.push_back(action); });
    AddNuclide("Cs-137", "30.1 yrs",
               {SlotLine(661.657, 0.851, "Ba-137m", "D", "IT"), SlotLine(32.194, 0.0364, "Ba-137", "M", "Ba X-Ray"),
                SlotLine(5.9, 0.01, "Ba-137", "M", "Ba L X-ray")});
    AddNuclide("H-3", "12.3 yrs", {SlotLine(0.0, 0.0, "H-3", "NA", "Beta-")}, "INFO> H-3 emits betas only");
    AddNuclide("Tc-99", "2.1e5 yrs", {SlotLine(89.5, 1e-6, "Tc-99")});
    AddNuclide("Tc-99m", "6.0 hrs", {SlotLine(140.5, 0.89, "Tc-99m", "M", "IT")});
    AddNuclide("Background", "NA", {SlotLine(609.312, 0.45, "Bi-214")}, "", "NA");
    AddNuclide("Co-60", "5.27 yrs", {SlotLine(1173.2, 0.9985, "Co-60"), SlotLine(1332.5, 0.9998, "Co-60")});
    // The overlay library knows Co-60 only.
    Lib1Nuclide co;
    co.name = "Co-60";
    co.lineCount = 2;
    g_Lib1Categories[3].nuclides.push_back(co);
    Lib1Line l;
    l.energy = 1173.2;
    l.resolutionMask = 7;
    g_Lib1Categories[3].lines.push_back(l);
    l.energy = 1332.5;
    g_Lib1Categories[3].lines.push_back(l);
    g_Lib1AllNuclides = g_Lib1Categories[3];
    g_DetectorResolutionMask = 4;
  }
  void TearDown() override {
    SetUndoStepObserver(previousObserver_);
    ResetAllStores();
  }
  void Show(const std::string& name) { ShowDataPageNuclide(ComboIndexOf(name)); }
  void Search(const char* e1, const char* t1, const char* e2 = "NA", const char* t2 = "1.0") {
    g_EnergySearch.energyText[0] = e1;
    g_EnergySearch.toleranceText[0] = t1;
    g_EnergySearch.energyText[1] = e2;
    g_EnergySearch.toleranceText[1] = t2;
    OnSearch();
  }
  ScriptedHostGuard host;
  std::vector<int> steps;
  UndoStepObserver previousObserver_;
};

}  // namespace

TEST_F(NuclidePagesTest, DataPageShowsTheNuclidesValues) {
  Show("Cs-137");
  const NuclideDataState& s = g_NuclideDataState;
  EXPECT_EQ(g_Lib2Nuclides[s.selected].name, "Cs-137");
  EXPECT_EQ(s.halfLife, "30.1 yrs");
  EXPECT_EQ(s.age, "Equilibrium");
  EXPECT_EQ(s.density, "NA");
  EXPECT_EQ(s.saveShown, 1);
  EXPECT_NE(s.doseRate.find("  Rem/hr"), std::string::npos);
  ASSERT_EQ(s.items.size(), 3u);
  EXPECT_EQ(s.items[0][0], "  661.66");  // strongest first
  EXPECT_TRUE(steps.empty());           // the first nuclide records no step
  Show("Co-60");
  EXPECT_EQ(steps, std::vector<int>{kUndoNuclideDataSelection});
  Show("Background");
  EXPECT_EQ(g_NuclideDataState.doseRate, "NA");
  // A combo text naming no library nuclide leaves nothing selected.
  g_NuclideDataComboItems.push_back("Nothing");
  ShowDataPageNuclide(static_cast<int>(g_NuclideDataComboItems.size()) - 1);
  EXPECT_EQ(g_NuclideDataState.selected, -1);
}

TEST_F(NuclidePagesTest, PlaceholderNuclideShowsTheInformationLayoutAndBeepsOnAClick) {
  Show("H-3");
  const NuclideDataState& s = g_NuclideDataState;
  EXPECT_EQ(s.listMode, 1);
  EXPECT_EQ(s.doseRate, "NA");
  ASSERT_EQ(s.items.size(), 3u);
  EXPECT_EQ(s.items[0][0], "No Gamma-Rays or X-rays");
  EXPECT_EQ(s.items[1][0], "INFO> H-3 emits betas only");
  EXPECT_EQ(s.items[2][0], "Beta Source: See Help -> Beta Sources");
  EXPECT_EQ(host->Lines(), std::vector<std::string>{"INFO> H-3 emits betas only"});
  OnLineSelectionChanged(1, false, true);
  EXPECT_EQ(host->Beeps().size(), 1u);
  EXPECT_EQ(g_NuclideLineMarkers.count, 0);
}

TEST_F(NuclidePagesTest, MarkersTakeTheirLabelsAndFoldABurstIntoOneStep) {
  Show("Cs-137");
  steps.clear();
  for (int item = 0; item < 3; ++item) OnLineSelectionChanged(item, false, true);
  EXPECT_EQ(steps, std::vector<int>{kUndoNuclideLineMarkers});
  ASSERT_EQ(g_NuclideMarkerPlotList.count, 3);
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].lowerLabel, "662 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[1].lowerLabel, "32.2 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[2].lowerLabel, "5.90 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[0].upperLabel, "Ba-137m");
  EXPECT_DOUBLE_EQ(g_NuclideMarkerPlotList.markers[0].position, 661.658);
  EXPECT_EQ(g_NuclideDataState.markerButtonsShown, 1);
  ReapplyLineMarkers();
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[1].lowerLabel, "32 keV");
  EXPECT_EQ(g_NuclideMarkerPlotList.markers[2].lowerLabel, "6 keV");

  // After the window closes the next change is a step of its own; a removal moves the last in.
  OnMarkerUndoTimer();
  OnLineSelectionChanged(0, true, false);
  EXPECT_EQ(steps.size(), 2u);
  ASSERT_EQ(g_NuclideLineMarkers.count, 2);
  EXPECT_DOUBLE_EQ(g_NuclideLineMarkers.markers[0].energy, 5.9);
  OnLineSelectionChanged(1, false, true);  // already a marker
  EXPECT_EQ(g_NuclideLineMarkers.count, 2);
  // Changing the nuclide keeps the markers.
  Show("Co-60");
  EXPECT_EQ(g_NuclideLineMarkers.count, 2);
  OnMarkerClearLast();
  EXPECT_EQ(g_NuclideLineMarkers.count, 1);
  OnMarkerClearLines();
  EXPECT_EQ(g_NuclideMarkerPlotList.count, 0);
}

TEST_F(NuclidePagesTest, TypeAheadFindsLooselyTypedNames) {
  EXPECT_TRUE(OnDataPageTextChanged("137cs", 1000));
  EXPECT_EQ(g_Lib2Nuclides[g_NuclideDataState.selected].name, "Cs-137");
  EXPECT_TRUE(OnDataPageTextChanged("back", 2000));
  EXPECT_EQ(g_Lib2Nuclides[g_NuclideDataState.selected].name, "Background");
  EXPECT_TRUE(OnDataPageTextChanged("tc99", 3000));
  EXPECT_EQ(g_Lib2Nuclides[g_NuclideDataState.selected].name, "Tc-99");
  EXPECT_TRUE(OnDataPageTextChanged("m", 4500));
  EXPECT_EQ(g_Lib2Nuclides[g_NuclideDataState.selected].name, "Tc-99m");
  // Too late for the m: nothing matches a lone M.
  EXPECT_TRUE(OnDataPageTextChanged("tc99", 5000));
  EXPECT_FALSE(OnDataPageTextChanged("m", 7500));
  EXPECT_FALSE(OnDataPageTextChanged("40k", 8000));
}

TEST_F(NuclidePagesTest, SearchListsAndPicksDriveTheOverlayAndTheDataPage) {
  Search("661.66", "1.0");
  ASSERT_EQ(SearchListItemCount(), 1);
  EXPECT_EQ(SearchListItemCells(0)[0], "Cs-137");
  EXPECT_EQ(g_EnergySearch.energyText[1], "NA");
  EXPECT_EQ(steps, std::vector<int>{kUndoSearchResults});
  // Cs-137 is not in the overlay library: the data page shows it instead.
  OnResultPicked(0);
  EXPECT_EQ(host->Lines().back(), "INFO> Unable to find match.");
  EXPECT_EQ(host->Beeps().size(), 1u);
  EXPECT_EQ(g_Lib2Nuclides[g_NuclideDataState.selected].name, "Cs-137");
  EXPECT_EQ(g_LineOverlay.count, 0);

  Search("", "1.0", "5000", "1.0");
  EXPECT_EQ(SearchListItemCells(0), std::vector<std::string>{"No Matches Found"});
  EXPECT_EQ(g_EnergySearch.energyText[0], "5000.00");
}

TEST_F(NuclidePagesTest, TwoEnergyRowsPairAndALowerClickSelectsTheUpper) {
  Search("1173", "1.0", "1332", "1.0");
  ASSERT_EQ(SearchListItemCount(), 2);
  EXPECT_EQ(SearchListItemCells(0)[0], "Co-60");
  EXPECT_EQ(SearchListItemCells(1)[1], "1332.50");
  OnResultPicked(1);
  EXPECT_EQ(g_SearchPage.currentItem, 0);
  // Co-60 is in the overlay library: it is laid over the plot and highlighted.
  EXPECT_EQ(g_OverlayNuclidesText, "Co-60");
  EXPECT_EQ(g_LineOverlay.lastFromSearch, 1);
  EXPECT_EQ(g_SearchPage.highlighted, (std::vector<int>{1, 0}));
  // Clear Lines empties the overlay and the highlights.
  OnClearLines();
  EXPECT_EQ(g_LineOverlay.count, 0);
  EXPECT_EQ(g_SearchPage.highlighted, (std::vector<int>{0, 0}));
  OnClearSearchTable();
  EXPECT_EQ(SearchListItemCount(), 0);
  EXPECT_EQ(g_EnergySearch.energyText[0], "0.00");
}

TEST_F(NuclidePagesTest, ToleranceArrowsRecordOneStepPerRun) {
  g_EnergySearch.toleranceText[0] = "10.0";
  g_EnergySearch.toleranceText[1] = "10.0";
  OnToleranceStep(0, false);
  OnToleranceStep(0, false);
  EXPECT_EQ(g_EnergySearch.toleranceText[0], "8.0");
  EXPECT_EQ(steps, std::vector<int>{kUndoSearchSettings});
  ShowEnergySearchWidths("3.0");
  EXPECT_EQ(g_EnergySearch.toleranceText[1], "3.0");
  EXPECT_DOUBLE_EQ(g_EnergySearch.tolerance[1], 3.0);
}

TEST_F(NuclidePagesTest, SaveLibraryWritesTheListShown) {
  Show("Cs-137");
  const std::string path = ::testing::TempDir() + "vt_cs137.csv";
  host->QueueSaveFile(path);
  OnSaveLibraryList();
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[200] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  std::remove(path.c_str());
  const std::string start =
      "Cs-137, Age=Equilibrium\r\n\r\nEnergy(keV), Phot/Decay,    Nuclide, Decay_Mode\r\n    661.657";
  EXPECT_EQ(std::string(buffer, n).substr(0, start.size()), start);
}
