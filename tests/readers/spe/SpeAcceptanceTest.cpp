// The three real SPE files, loaded from start to end as the analyst opens them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/ShellHelpers.h"
#include "load/SpectrumDefaults.h"
#include "load/LoadTestSupport.h"
#include "platform/Numbers.h"

namespace {

class SpeAcceptance : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
  }
  // The energy search page shows the detector's width in both tolerance boxes.
  bool SearchWidthsShown(double width) {
    // Both boxes are compared as text with one decimal, so a width of 7.04 matches a box showing
    // 7.0.
    const std::string text = platform::FormatPrintf("%1.1f", width);
    return g_EnergySearch.toleranceText[0] == text && g_EnergySearch.toleranceText[1] == text;
  }
  // Shared by the direct load and the open dialog test, which holds both routes to the same
  // result.
  void ExpectNaiDetectorFile() {
    EXPECT_EQ(g_LoadedByIaeaSpe, 1);
    EXPECT_EQ(g_PrimaryChannelCount, 1001);
    EXPECT_EQ(Text(kRecordBoxId), "1  of  1");
    EXPECT_EQ(Text(kLiveTimeBoxId), "3600.0 sec");
    EXPECT_EQ(Text(kDeadTimeBoxId), "0.00 %");
    EXPECT_EQ(Text(kNeutronBoxId), "NA");
    EXPECT_EQ(Text(kDateBoxId), "26-Mar-2018");
    EXPECT_EQ(Text(kTimeBoxId), "00:00:00");
    // The whole list is compared, so a second prompt fails the test just as a missing one does.
    EXPECT_EQ(prompts_, std::vector<std::string>{
                            "CALIBRATION WARNING: Automatically setting calibration range to 3000 keV"});
    EXPECT_EQ(Text(kStoredCalibrationComboId), "Max Channel Set to 3000 keV");
    // The gain is the 3000 keV range over the channel count less one: 3000 / 1000 = 3.000.
    EXPECT_EQ(Text(kGainEditId), "3.000");
    EXPECT_EQ(Text(kOffsetEditId), "0.000");
    EXPECT_TRUE(Posted("INFO> Detector: SPE File"));
    EXPECT_TRUE(Posted("WARNING> No File Calibration Found.  Setting to 3000 keV."));
    EXPECT_EQ(g_StatusText, "Spectrum from an unknown NaI detector.");
    EXPECT_EQ(g_DetectorResolutionMask, 4);
    EXPECT_TRUE(host_->Boxes().empty());
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(g_PlotPrimaryCount, 1001);
  }

};

TEST_F(SpeAcceptance, AnUnknownNaiDetectorWithoutCalibration) {
  Load(SpeFixture("nai_detector.spe"));
  ExpectNaiDetectorFile();
  EXPECT_TRUE(SearchWidthsShown(g_SearchWidthNai));
  EXPECT_EQ(g_RecentFiles[1], SpeFixture("nai_detector.spe"));
}

TEST_F(SpeAcceptance, TheOpenDialogGivesTheSame) {
  // The answer must be queued before LoadSpectrumFile runs, because the dialog opens inside that
  // call.
  host_->QueueOpenFiles({SpeFixture("nai_detector.spe")});
  LoadSpectrumFile();
  ExpectNaiDetectorFile();
  EXPECT_EQ(g_FileChosen, 1);
  EXPECT_EQ(g_LoadFilePath, std::string(VANTOREL_FIXTURES) + "/spe/");
}

TEST_F(SpeAcceptance, ADigibaseFileWithAnAllZeroCalibration) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  // Zero coefficients count as no calibration, so the 3000 keV default applies: 3000 / 1023 =
  // 2.933. Dividing by 1024 would show 2.930.
  EXPECT_EQ(Text(kGainEditId), "2.933");
  EXPECT_EQ(Text(kStoredCalibrationComboId), "Max Channel Set to 3000 keV");
  EXPECT_EQ(Text(kLiveTimeBoxId), "296.0 sec");
  // With 296.0 s live this fits a real time of 300 s: 4 / 300 = 1.33 %.
  EXPECT_EQ(Text(kDeadTimeBoxId), "1.33 %");
  EXPECT_EQ(Text(kDateBoxId), "9-Feb-2018");
  EXPECT_EQ(Text(kTimeBoxId), "10:03:36");
  EXPECT_EQ(g_StatusText, "No sample description was entered.");
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(SpeAcceptance, AnHpgeFileOfSixteenThousandChannels) {
  Load(SpeFixture("1110C NAA cave background May 2017.spe"));
  EXPECT_EQ(g_PrimaryChannelCount, 16384);
  EXPECT_EQ(Text(kStoredCalibrationComboId), "Using File Calibration or Default");
  EXPECT_EQ(Text(kOffsetEditId), "-0.035");
  EXPECT_EQ(Text(kGainEditId), "0.1828");
  EXPECT_EQ(g_DetectorResolutionMask, 1);
  EXPECT_EQ(g_HpgeDetector, 1);
  EXPECT_TRUE(SearchWidthsShown(g_SearchWidthHpge));
  EXPECT_EQ(Text(kLiveTimeBoxId), "437817 sec");
  EXPECT_EQ(Text(kDeadTimeBoxId), "0.02 %");
  EXPECT_TRUE(prompts_.empty());
  // The whole spectrum is in view, to the upper edge of the last channel's histogram step.
  ASSERT_EQ(g_HistogramMode, 1);
  const double top = 16383.5;
  // Offset, gain and quadratic term at channel 16383.5 give about 2994.75 keV. The rounded gain in
  // the edit box, 0.1828, would miss by about 0.06 keV, far outside the tolerance, so the longer
  // coefficients are needed here.
  EXPECT_NEAR(g_PlotXMax, -0.035087 + 0.1828039 * top - 6.86613e-10 * top * top, 1e-6);
  EXPECT_TRUE(host_->Boxes().empty());
}

}  // namespace
