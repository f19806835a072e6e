// Looking a nuclide up as a new analyst does, with the shipped data libraries: on a real caesium
// spectrum, typing cs137 on the first page puts Cs-137's line at the peak; a double-click on the
// peak with the energy search page shown fills Energy #1 and the search lists Cs-137; picking it
// shows Cs-137 on the data page, whose "Save Library" writes its lines as CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NewUserFixture.h"
#include "nuclides/DataLibraries.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/TypedNuclideEntry.h"
#include "calibration/EnergyConversion.h"
#include "platform/Files.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"

namespace {

class NewUserNuclideLookup : public NewUserFixture {
 protected:
  // The energy of the highest channel between `low` and `high` keV.
  static double PeakEnergy(double low, double high) {
    double best = -1, energy = 0;
    for (int c = 0; c < g_PrimaryChannelCount; ++c) {
      const double e = ChannelToEnergy(c);
      if (e < low || e > high || g_PlotPrimaryValues[c] <= best) continue;
      best = g_PlotPrimaryValues[c];
      energy = e;
    }
    return energy;
  }
};

TEST_F(NewUserNuclideLookup, TypeSearchPickAndSaveCaesium) {
  g_FirstRunOfVersion = 0;
  LoadDataLibraries();
  ASSERT_FALSE(g_Lib2Nuclides.empty());
  Load(std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_Cs137.n42");
  ASSERT_EQ(g_SpectrumLoaded, 1);
  const double peak = PeakEnergy(550, 800);
  ASSERT_NEAR(peak, 661.7, 40) << "the caesium peak of the file";

  // Page 1: cs137 typed into the name box.
  OnOverlayTextChanged("cs137", 1000);
  ASSERT_EQ(g_OverlayNuclidesText, "Cs-137");
  bool line662 = false;
  for (int k = 0; k < g_OverlayLines.count; ++k) line662 |= std::fabs(g_OverlayLines.lines[k].energy - 661.657) < 0.01;
  EXPECT_TRUE(line662) << "Cs-137's line, within the peak checked above";

  // Page 3 shown: a double-click on the peak fills Energy #1, and the search lists Cs-137.
  g_ActiveMainTab = 2;
  ShowPlotOver(500, 850);
  OnLButtonDblClk(LeftAt(peak));
  OnLButtonUp(LeftAt(peak));
  ASSERT_NEAR(g_EnergySearch.energy[0], 661.7, 15) << g_EnergySearch.energyText[0];
  OnSearch();
  int caesium = -1;
  for (int item = 0; item < SearchListItemCount() && caesium < 0; ++item) {
    for (const std::string& cell : SearchListItemCells(item))
      if (cell.find("Cs-137") != std::string::npos) caesium = item;
  }
  ASSERT_GE(caesium, 0) << "Cs-137 among " << SearchListItemCount() << " results";

  // Its pick shows Cs-137 on the data page with its half-life and dose rate.
  OnResultPicked(caesium);
  ASSERT_GE(g_NuclideDataState.selected, 0);
  EXPECT_EQ(g_Lib2Nuclides[static_cast<size_t>(g_NuclideDataState.selected)].name, "Cs-137");
  EXPECT_FALSE(g_NuclideDataState.halfLife.empty());
  EXPECT_NE(g_NuclideDataState.doseRate.find("Rem/hr"), std::string::npos) << g_NuclideDataState.doseRate;

  // "Save Library" writes the line list.
  const std::string csv = files_ / "Cs-137.csv";
  host_->QueueSaveFile(csv);
  OnSaveLibraryList();
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(csv, text));
  EXPECT_EQ(text.rfind("Cs-137, Age=", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("Energy(keV), Phot/Decay,    Nuclide, Decay_Mode\r\n"), std::string::npos);
  EXPECT_NE(text.find("661.65"), std::string::npos);
}

}  // namespace
