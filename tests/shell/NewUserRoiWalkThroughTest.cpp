// A region of interest as a new analyst works one: on a real 16,384-channel germanium background,
// a double-click on the potassium line marks and fits an ROI, the results window lists it, its
// settings survive a save, Ctrl+E and a load, and the results go to a CSV file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NewUserFixture.h"
#include "peaks/RoiCommands.h"
#include "peaks/RoiFile.h"
#include "peaks/RoiResults.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "shell/KeysAndToggles.h"
#include "stores/PeakStores.h"

namespace {

class NewUserRoiWalkThrough : public NewUserFixture {
 protected:
  void SetUp() override {
    NewUserFixture::SetUp();
    // The results window itself is Qt; here its opening runs what the window runs as it opens.
    PeaksUpcallTable().openRoiResults = [this] { batchRows_ = RoiResultsWindowOpened(); };
  }
  static std::vector<std::string> FileLines(const std::string& path) {
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(path, text)) << path;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  int batchRows_ = -1;
};

TEST_F(NewUserRoiWalkThrough, MarkListSaveClearLoadAndExportThePotassiumLine) {
  Load(SpeFixture("1110C NAA cave background May 2017.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_EQ(g_PrimaryChannelCount, 16384);
  ASSERT_NE(g_StoredCalibrationChoice, 0) << "the file's own energy calibration";
  ASSERT_EQ(g_ShowPeakFit, 1);

  // On a plot 600 pixels wide, zoomed around the line, a double-click on its top.
  ShowPlotOver(1400, 1520);
  ASSERT_EQ(g_PlotXMin, 1400);
  OnLButtonDblClk(LeftAt(1461.4));
  OnLButtonUp(LeftAt(1461.4));
  ASSERT_EQ(g_RoiCount, 1) << (host_->Lines().empty() ? "" : host_->Lines().back());
  EXPECT_EQ(g_HighlightedRoi, 1);
  EXPECT_NEAR(g_RoiInfoCentroid, 1461.4, 1.0);
  EXPECT_EQ(g_RoiInfoLines[0].rfind("Peak Centroid:  1461.", 0), 0u) << g_RoiInfoLines[0];
  EXPECT_EQ(g_RoiInfoLines[3].rfind("Reduced Chi-Squared: ", 0), 0u) << g_RoiInfoLines[3];
  EXPECT_EQ(g_RoiInfoLines[3].find("NA"), std::string::npos) << g_RoiInfoLines[3];
  EXPECT_GT(g_RoiInfoChiSquared, 0);
  const double lower = g_RoiTable.lowerEnergy[0], upper = g_RoiTable.upperEnergy[0];
  EXPECT_LT(lower, 1461.4);
  EXPECT_GT(upper, 1461.4);

  // "Display/Save All ROI Data" lists the peak as ROI 1.
  OnShowRoiResults();
  EXPECT_EQ(batchRows_, 0);
  EXPECT_EQ(host_->WaitCursorCount(), 1);
  const RoiListRows rows = RoiResultsListRows(batchRows_);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][8], "  1");
  EXPECT_EQ(rows[0][0].substr(rows[0][0].size() - 5), "  keV");
  EXPECT_NEAR(std::stod(rows[0][0]), 1461.4, 1.0);

  // Save the settings, clear with Ctrl+E, load them back.
  const std::string roiPath = files_ / "potassium.ROIv";
  host_->QueueSaveFile(roiPath);
  OnSaveRoiSettings();
  EXPECT_TRUE(Posted("INFO> ROI data saved to " + roiPath + "."));
  RunHotKeyCommand(414);
  ASSERT_EQ(g_RoiCount, 0);
  host_->QueueOpenFiles({roiPath});
  OnLoadRoiSettings();
  EXPECT_EQ(g_RoiFileLoadStatus, 0);
  EXPECT_TRUE(Posted("INFO> New ROI data Loaded."));
  ASSERT_EQ(g_RoiCount, 1);
  // The file keeps three decimals of each bound.
  EXPECT_NEAR(g_RoiTable.lowerEnergy[0], lower, 0.0005);
  EXPECT_NEAR(g_RoiTable.upperEnergy[0], upper, 0.0005);

  // "Save Results to CSV File" writes the two header lines of the energy axis.
  const std::string csvPath = files_ / "potassium.CSV";
  host_->QueueSaveFile(csvPath);
  OnSaveRoiResults(RoiExport::Csv, batchRows_, {600, 400});
  const std::vector<std::string> csv = FileLines(csvPath);
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[0], "Centroid,  Net_Area,   Net_Area,      Peak, FWHM,   FWHM,Reduced, ROI_Total,ROI");
  EXPECT_EQ(csv[1], "     keV,    Counts,Uncertainty,       CPS,  keV,Percent,Chi_Sqr,    Counts,ID#,  File");
  EXPECT_NEAR(std::stod(csv[2]), 1461.4, 1.0);
  EXPECT_TRUE(host_->Unexpected().empty());
  EXPECT_EQ(host_->PendingAnswers(), 0u);
}

}  // namespace
