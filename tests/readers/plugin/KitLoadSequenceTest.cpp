// The loader's use of the kit on the displayed pair, as the fallback after the probe chain runs it:
// free the pair, set the window's centre, load with the loading window, take the file's texts,
// read record 1, describe and install it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/MainWindowControls.h"
#include "load/LoadSpectrumFile.h"
#include "load/RecordInstall.h"
#include "plot/PlotEngine.h"
#include "readers/plugin/ReaderClient.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

TEST(KitLoadSequence, RealChnFileReachesTheDisplayedSpectrum) {
  ResetAllStores();
  ScriptedHostGuard host;
  ControlsScope controls;
  static const bool plotReady = [] {
    const double init[] = {APLOT_INIT, 10, 10, 610, 410, 0};
    AplotCommand(init);
    return true;
  }();
  (void)plotReady;
  const std::string path = std::string(VANTOREL_FIXTURES) + "/chn/1110C NAA cave background May 2017.CHN";

  QSR_Free_Record(&g_QsrRecord);
  QSR_Free_File(&g_QsrFile);
  g_QsrFile.dialog_centre_x = 400;
  g_QsrFile.dialog_centre_y = 350;
  const int records = QSR_Load_File(&g_QsrFile, path.c_str(), kQsrShowLoadingWindow);
  ASSERT_EQ(records, 1) << g_QsrFile.error_message;
  ASSERT_EQ(host->ProgressWindows().size(), 1u);
  EXPECT_TRUE(host->ProgressWindows()[0]->stopped);
  g_RecordCount = std::min(records, 99999);
  g_FileDevicePath = g_QsrFile.file_reader_string;
  g_FileAnalysisText = g_QsrFile.file_analysis_summary;
  ASSERT_EQ(QSR_Get_Record(&g_QsrFile, &g_QsrRecord, 1, 0, 0, 1), 0) << g_QsrFile.error_message;
  DescribeQsrRecord(g_QsrRecord);
  InstallQsrRecord(g_QsrRecord);

  EXPECT_EQ(g_FileDevicePath, "ORTEC/CHN/");
  EXPECT_EQ(g_PrimaryChannelCount, 16384);
  EXPECT_EQ(g_RecordLiveTimes[1], 437817.0);
  EXPECT_NEAR(g_RecordCalibCoeffs.offset[1], -0.035, 5e-4);
  EXPECT_NEAR(g_RecordCalibCoeffs.gain[1], 0.1828, 5e-5);
  EXPECT_EQ(g_RecordCaption, "Description: No sample description was entered.");

  QSR_Free_Record(&g_QsrRecord);
  QSR_Free_File(&g_QsrFile);
  ResetAllStores();
}

}  // namespace
