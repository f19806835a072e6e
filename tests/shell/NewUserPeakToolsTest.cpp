// The peak-finder page and the sum/escape-peak tool as a new analyst meets them: a synthetic
// germanium spectrum written as SPE and opened through the real loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "calibration/EnergyConversion.h"
#include "load/LoadTestSupport.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/PeakFinderPage.h"
#include "peaks/SumPeakTool.h"
#include "shell/Upcalls.h"
#include "stores/PeakStores.h"
#include "support/SyntheticSpectrum.h"

namespace {

class NewUserPeakTools : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    InstallUpcalls();
    PeaksUpcallTable().openFwhmPlotWindow = [this] { ++plotWindows_; };
    // The tool's window opens as the recording view, which stands for it as the window does.
    PeaksUpcallTable().openSumPeakTool = [this] {
      ++toolsOpened_;
      PeaksUpcallTable().sumPeakTool = &tool_;
    };
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(synth::NamedSpectrum::HPGe8192);
    const std::string path = files_ / set.fileName;
    ASSERT_TRUE(synth::WriteSpe(path, set.Noisy(), set.model.calibration, 1000.0, 1000.0, set.name));
    Load(path);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    InitFinderPage();
  }
  void TearDown() override {
    PeaksUpcallTable().sumPeakTool = nullptr;
    RemoveUpcalls();
    LoadFixture::TearDown();
  }
  // The channel of an energy on the loaded calibration.
  static double Channel(double energy) {
    double low = 0, high = g_PrimaryChannelCount;
    for (int i = 0; i < 60; ++i) {
      const double mid = (low + high) / 2;
      (ChannelToEnergy(mid) < energy ? low : high) = mid;
    }
    return low;
  }
  // A row whose three energies lie within 1 keV of the lines (the loaded calibration rounds).
  static bool Has(const std::vector<std::vector<std::string>>& rows, const std::vector<double>& energies) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::string>& row) {
      for (size_t i = 0; i < energies.size(); ++i) {
        if (row.size() <= i + 1 || std::fabs(std::atof(row[i + 1].c_str()) - energies[i]) > 1.0) return false;
      }
      return true;
    });
  }

  RecordingSumPeakToolView tool_;
  int plotWindows_ = 0;
  int toolsOpened_ = 0;
};

TEST_F(NewUserPeakTools, FindPeaksShowsATimeAndThePageResult) {
  g_ActiveMainTab = 5;
  OnFindPeaks();
  const std::string time = FinderPageControls().ControlText(finder_page::kTimeEdit);
  EXPECT_EQ(time.substr(time.size() - 5), "  Sec");
  EXPECT_GT(std::stod(time), 0.0);
  EXPECT_EQ(g_FinderPageResultShown, 1);
  EXPECT_GT(g_FinderPageSummary[0], 10);
}

TEST_F(NewUserPeakTools, NewFwhmCurveFromTwoRoisOpensThePlot) {
  const double lines[] = {1332.49, 2614.51};
  for (int slot = 0; slot < 2; ++slot) {
    const double centre = Channel(lines[slot]);
    g_RoiTable.lowerChannel[slot] = centre - 12;
    g_RoiTable.upperChannel[slot] = centre + 12;
    g_RoiTable.gaussians[slot] = 1;
    g_RoiTable.background[slot] = 2;
    g_RoiTable.iterations[slot] = -1;
  }
  g_RoiCount = 2;
  OnToggleShowFwhmGraph();
  const FwhmCurve before = g_FwhmCurve;
  OnNewFwhmCurve();
  EXPECT_EQ(plotWindows_, 1);
  EXPECT_EQ(g_FwhmPlotData.count, 2);
  EXPECT_EQ(g_FwhmPlotData.title, " FWHM Plot");
  EXPECT_TRUE(g_FwhmCurve.C0 != before.C0 || g_FwhmCurve.C1 != before.C1);
}

TEST_F(NewUserPeakTools, TheToolFindsTheCascadeSumAndTheThoriumEscapes) {
  OnSumPeakTool();
  ASSERT_EQ(toolsOpened_, 1);
  ASSERT_GT(g_SumToolPeakCount, 10);
  InitSumSearch();
  EXPECT_TRUE(Has(tool_.rows_, {1173.2, 1332.5, 2505.7})) << tool_.rows_.size() << " sum rows";
  SearchEscapes();
  EXPECT_TRUE(Has(tool_.rows_, {1592.5, 2103.5, 2614.5})) << tool_.rows_.size() << " escape rows";
  OnSumResultSelection(0, false, true);
  EXPECT_EQ(g_SumPeakMarkers.shown, 1);
}

}  // namespace
