/*
 * Checks how fitted ROI results become text and files: CSV and PRN reports, list rows, and the
 * commands that show, save and update them. The text tests write rows straight into the global
 * result table and compare the exact output, while the save and update tests place one synthetic
 * peak in the stores and let the code fit it. Everything passes through shared global stores, so
 * each test must start and end with them reset. Scripted host objects answer the file dialog and
 * prompts and record boxes, lines and wait cursors.
 */
#include "peaks/RoiResults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "support/NoWaitGuard.h"
#include "support/ScriptedHostGuard.h"
#include "support/SyntheticSpectrum.h"

namespace {

// A single byte 177, not the two bytes UTF-8 would need. Row puts it before the uncertainty, and
// the expected CSV and PRN texts show the number without it.
const std::string kPm(1, static_cast<char>(177));

class RoiResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    DefaultControls().Clear();
    // Energy equals channel under this polynomial, so FittedRoi can give one number as both the
    // channel and the energy bound of a region.
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    // 1 selects keV headings. The CSV test sets it to 0 to get the channel headings.
    g_StoredCalibrationChoice = 1;
    std::snprintf(g_DisplayedFileName, sizeof g_DisplayedFileName, "%s", "sample.spe");
    // The hook reads answer_ when the prompt runs, not when it is installed, so a test can change
    // the reply between two saves. 2 appends and 0 saves nothing.
    AppUpcallTable().runPromptDialog = [this](PromptDialog) {
      asked_ = g_SpecialMessageText;
      g_SpecialMessageAnswer = answer_;
      return platform::IDOK;
    };
  }
  void TearDown() override {
    ResetAllStores();
  }
  static void Row(int m, const std::string& centroid, const std::string& cps, const std::string& label,
                  const std::string& file = "") {
    RoiResultRow& r = g_RoiResultTable[m];
    // Clearing the row first keeps fields of an earlier fill from showing up in the expected text.
    r = RoiResultRow{};
    r.centroid = centroid, r.netArea = "    1234", r.uncertainty = kPm + " 56.7", r.cps = cps;
    r.fwhm = "  8.00", r.fwhmPercent = "1.60", r.reducedChiSquare = "  0.98", r.roiTotal = "    5000";
    r.roiNumber = "  1", r.label = label, r.fileName = file, r.background = "3766";
    // The count only grows, so rows may be filled in any order or refilled without shortening the
    // table.
    g_RoiResultRowCount = std::max(g_RoiResultRowCount, m + 1);
  }
  // One fitted ROI around a gaussian of height 300 on 100 counts at channel 500.
  static void FittedRoi() {
    synth::SpectrumModel m;
    m.channels = 1024;
    m.constant = 100;
    // The area of a gaussian is height x FWHM x 1.0645, so height 300 and FWHM 8 give 2554.8
    // counts.
    m.peaks.push_back({500, 300 * 8 * 1.0645, 8, 0});
    const std::vector<double> counts = synth::NoiseFree(m);
    g_PrimaryChannelCount = 1024;
    for (int c = 0; c < 1024; ++c) g_PlotPrimaryValues[c] = counts[c];
    g_DisplaySlot = 1;
    g_RecordLiveTimes[1] = 100;
    // Half-channel bounds take in whole channels: 470 to 530, 61 in all, centred on the peak at
    // 500.
    g_RoiTable.lowerChannel[0] = g_RoiTable.lowerEnergy[0] = 469.5;
    g_RoiTable.upperChannel[0] = g_RoiTable.upperEnergy[0] = 530.5;
    // An iteration count of -1 is the setting that the settings list shows as Auto.
    g_RoiTable.gaussians[0] = 1, g_RoiTable.background[0] = 2, g_RoiTable.iterations[0] = -1;
    g_RoiCount = 1;
  }
  void Save(RoiExport kind, const std::string& name) {
    // The file name must be queued before the command runs, because the save dialog takes its
    // answer from the host's queue.
    host_->QueueSaveFile(folder_ / name);
    OnSaveRoiResults(kind, 0, {300, 200});
  }

  platform::testing::ScratchFolder folder_;
  ScriptedHostGuard host_;
  int answer_ = 1;
  std::string asked_;
};

TEST_F(RoiResultsTest, CsvRowsWithLabelsNaFieldsAndBatchGaps) {
  // The comma in this label has to come out as a semicolon, otherwise the row would gain a field
  // and shift the file name.
  Row(0, "  500.00", "  1.234e+01", "Cs-137, main", "a.spe");
  Row(1, "  No Fit", "NA    ", "", "a.spe");
  // The change from a.spe to b.spe is what puts the empty line between the second and third rows.
  Row(2, "  700.00", "  2.000e+00", "K-40", "b.spe");
  g_RoiTable.lowerEnergy[0] = 1;
  g_RoiCount = 1;
  g_PeakLabelCount = 1, g_PrimaryLabelsShown = 1;
  EXPECT_EQ(RoiResultsCsvText(3, false, true),
            "Centroid,  Net_Area,   Net_Area,      Peak, FWHM,   FWHM,Reduced, ROI_Total,ROI,  User\n"
            "     keV,    Counts,Uncertainty,       CPS,  keV,Percent,Chi_Sqr,    Counts,ID#,  Label,  File\n"
            "  500.00,    1234,  56.7,  1.234e+01,  8.00,1.60,  0.98,    5000,  1,Cs-137; main,  a.spe\n"
            "  No Fit,    1234,  56.7,        NA,   8.00,1.60,  0.98,    5000,  1,       ,  a.spe\n"
            "\n"
            "  700.00,    1234,  56.7,  2.000e+00,  8.00,1.60,  0.98,    5000,  1,   K-40,  b.spe\n");
  // Appending writes no headers; the channel axis and no label column outside a batch.
  g_StoredCalibrationChoice = 0;
  // Outside a batch the file column holds the displayed file's name, sample.spe, although the row
  // itself carries a.spe.
  const std::string first = "  500.00,    1234,  56.7,  1.234e+01,  8.00,1.60,  0.98,    5000,  1,  sample.spe\n";
  EXPECT_EQ(RoiResultsCsvText(0, true, false).substr(0, first.size()), first);
  const std::string fresh = RoiResultsCsvText(0, false, false);
  EXPECT_NE(fresh.find("\n Channel,    Counts,Uncertainty,  CPS,Chan,Percent,Chi_Sqr,          Counts,ID#,  File\n"),
            std::string::npos);
}

TEST_F(RoiResultsTest, PrnReportLeavesOutRowsWithoutAFit) {
  Row(0, "  500.00", "  1.234e+01", "");
  Row(1, "  No Fit", "NA    ", "");
  DefaultControls().SetControlText(1092, "12/14/2026 10:00:00");
  g_DisplaySlot = 1;
  std::snprintf(g_RecordDescriptions[1], sizeof g_RecordDescriptions[1], "%s", "Lab source");
  // The row without a fit is missing altogether, not printed as NA. Numbers are right-aligned
  // under their headings, the energy 16 characters wide and the other columns 15.
  EXPECT_EQ(RoiResultsPrnText(true),
            "\n\nAnalysis Report from Vantorel Version 4.81\n"
            "Date of analysis:  12/14/2026 10:00:00\n"
            "Dorvik has to be here as a token string for TRAV.\n"
            "Detector Calibration: Gamma\n"
            "Spectrum ID: Lab source\n"
            "Analysis Energy Range:   000.000keV to   000.000keV\n"
            "\n\n\n"
            "        Egy(keV)           FWHM           Area        +/-Area     Background\n"
            "          500.00           8.00           1234           56.7           3766\n");
}

TEST_F(RoiResultsTest, ListRowsOfTheBatchViewAndTheSettingsTab) {
  Row(0, "  500.00", "c", "x", "a.spe");
  Row(1, "  No Fit", "c", "x", "b.spe");
  g_RoiCount = 2;
  const RoiListRows rows = RoiResultsListRows(2);
  // Two results give five rows: a file heading and a result for a.spe, a blank separator, then a
  // heading and a result for b.spe.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0][0], "File:  a.spe");
  EXPECT_EQ(rows[1][0], "  500.00  keV");
  EXPECT_EQ(rows[1][7], "    5000   ");
  EXPECT_EQ(rows[1][9], "") << "labels are not shown";
  EXPECT_EQ(rows[2][0], "       ");
  EXPECT_EQ(rows[3][0], "File:  b.spe");
  // No unit is added to a row without a fit, unlike the 500.00 keV row above.
  EXPECT_EQ(rows[4][0], "  No Fit");
  EXPECT_EQ(RoiResultsColumns(2)[0].width, 180);

  RoiTable& t = g_RoiTable;
  t.lowerEnergy[0] = 12.5, t.upperEnergy[0] = 20, t.gaussians[0] = 1, t.background[0] = 102, t.lowerTail[0] = 1;
  t.iterations[0] = -1;
  // The tail flag is set here on purpose: with no gaussians the list must still answer No for it.
  t.gaussians[1] = 0, t.background[1] = 104, t.lowerTail[1] = 1, t.iterations[1] = 30;
  const RoiListRows settings = RoiSettingsListRows();
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0], (std::vector<std::string>{"        1", "    12.500       ", "    20.000       ", "     1 ",
                                                   "Yes", " No", "     Linear + Step", "       Auto"}));
  EXPECT_EQ(settings[1][3], "     0 ");
  EXPECT_EQ(settings[1][4], " No");
  EXPECT_EQ(settings[1][6], "     Linear") << "no gaussians: Linear and no step";
  EXPECT_EQ(settings[1][7], "       30");
}

TEST_F(RoiResultsTest, WithoutRoisNothingOpensAndNoFileIsTouched) {
  int opened = 0;
  PeaksUpcallTable().openRoiResults = [&] {
    ++opened;
    EXPECT_EQ(host_->WaitCursorDepth(), 1) << "the window opens (and fits) behind the wait cursor";
  };
  OnShowRoiResults();
  // No file name is queued, as the refusal has to come before any save dialog.
  OnSaveRoiResults(RoiExport::Csv, 0, {});
  ASSERT_EQ(host_->Boxes().size(), 2u);
  for (const auto& box : host_->Boxes()) {
    EXPECT_EQ(box.text, "Sorry, No ROIs are marked.");
    EXPECT_EQ(box.caption, "ROI Display");
  }
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(host_->WaitCursorCount(), 0);
  g_RoiCount = 1;
  OnShowRoiResults();
  OnShowRoiResults();
  EXPECT_EQ(opened, 1) << "one window at a time";
  EXPECT_EQ(g_RoiResultsOpen, 1);
  // The second call raises the wait cursor too, although it opens no window.
  EXPECT_EQ(host_->WaitCursorCount(), 2);
  EXPECT_EQ(host_->WaitCursorDepth(), 0);
}

TEST_F(RoiResultsTest, SavedCsvGetsItsExtensionAndAppendsFollowingTheOldHeader) {
  FittedRoi();
  Save(RoiExport::Csv, "peaks.txt");
  // The extension is added behind the typed name instead of replacing .txt. A name that already
  // ends in .CSV, as in the second save, is left alone.
  const std::string path = folder_ / "peaks.txt.CSV";
  EXPECT_EQ(host_->Lines(), std::vector<std::string>{"INFO> Peak data saved to peaks.txt.CSV."});
  EXPECT_EQ(g_ReportPaths[0], path);
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
  const std::string header = "Centroid,  Net_Area,   Net_Area,      Peak, FWHM,   FWHM,Reduced, ROI_Total,ROI\r\n";
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  EXPECT_EQ(g_RoiResultRowCount, 1) << "the ROIs were fitted before the write";

  // Labels now exist, but the file was written without a label column: appending keeps it so.
  g_PeakLabelCount = 1, g_PrimaryLabelsShown = 1;
  g_PeakLabels[0] = PeakLabel{500, "Cs", 500, {}};
  answer_ = 2;
  Save(RoiExport::Csv, "peaks.txt.CSV");
  EXPECT_EQ(asked_, "This file already exists.\nDo you want to replace the file\nor append the spectrum to the file?");
  EXPECT_EQ(g_SpecialMessageKind, 2);
  EXPECT_EQ(g_SpecialMessagePos.y, 400);
  std::string appended;
  ASSERT_TRUE(platform::ReadWholeFile(path, appended));
  ASSERT_EQ(appended.substr(0, bytes.size()), bytes);
  // The search starts at size - 3 to skip the final line ending and find the one before it; + 2
  // then lands on the start of the last row. So the append added that one row and no second
  // header.
  EXPECT_EQ(appended.substr(bytes.size()), bytes.substr(bytes.rfind("\r\n", bytes.size() - 3) + 2));

  answer_ = 0;
  host_->ClearRecords();
  Save(RoiExport::Prn, "peaks.txt.CSV.PRN");  // does not exist: no question
  Save(RoiExport::Prn, "peaks.txt.CSV.PRN");
  EXPECT_EQ(host_->Lines(), (std::vector<std::string>{"INFO> Peak data saved to peaks.txt.CSV.PRN.",
                                                      "INFO> Nothing saved."}));
}

TEST_F(RoiResultsTest, AFailedWriteIsRetriedOnceThenReported) {
  FittedRoi();
  NoWaitGuard waits;
  // The folder "missing" does not exist, so both attempts fail. The single recorded wait lies
  // between them.
  Save(RoiExport::Prn, "missing/report");
  EXPECT_EQ(waits.Waits().size(), 1u);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Write File");
  EXPECT_TRUE(host_->Lines().empty());
}

TEST_F(RoiResultsTest, OpeningFitsUnlessABatchViewIsShownAndUpdateDisarms) {
  FittedRoi();
  g_RoiResultsUpdateEnabled = 1;
  EXPECT_EQ(RoiResultsWindowOpened(), 0);
  EXPECT_EQ(g_RoiResultRowCount, 1);
  EXPECT_EQ(g_RoiResultsUpdateEnabled, 0);
  // Zeroing the count makes a fit visible: it would turn 0 into 1. With start row 7 the count
  // stays 0 and 7 is returned.
  g_RoiResultRowCount = 0;
  g_RoiResultStartRow = 7;
  EXPECT_EQ(RoiResultsWindowOpened(), 7);
  EXPECT_EQ(g_RoiResultRowCount, 0);
  g_RoiResultStartRow = 0;
  g_RoiResultsUpdateEnabled = 1;
  RoiResultsUpdate();
  EXPECT_EQ(g_RoiResultRowCount, 1);
  EXPECT_EQ(g_RoiResultsUpdateEnabled, 0);
  // The two openings above add nothing to this count, since their wait cursor is raised by the
  // command that opens the window.
  EXPECT_EQ(host_->WaitCursorCount(), 1) << "Update fits behind the wait cursor";
  EXPECT_EQ(host_->WaitCursorDepth(), 0);
}

}  // namespace
