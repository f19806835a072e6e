// The data window as a reader's claim opens it through the installed windows: results or
// sample mode, its caption, and the sample shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "load/ClaimExtras.h"
#include "load/FileParameters.h"
#include "load/LoadSpectrumFile.h"
#include "load/LoadUpcalls.h"
#include "load/ui/CFileDataDlg.h"
#include "load/ui/CNeutronDlg.h"
#include "stores/LoadStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

// Kept beside the test program for a look by eye.
void KeepPicture(QWidget& window, const char* name) {
  const std::filesystem::path folder = std::filesystem::current_path() / "data-window-pictures";
  std::filesystem::create_directories(folder);
  const QImage image = window.grab().toImage();
  EXPECT_FALSE(image.isNull());
  image.save(QString::fromStdString((folder / name).string()), "PNG");
}

class ClaimDataWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    host_->SetMainWindowRect({100, 50, 1100, 750});
    LoadUpcallTable().fileInfoWindows = &windows_;
    g_QuietLoad = 0;
    g_FileParametersOpen = g_DataWindowOpen = g_DataWindowWanted = 0;
  }
  void TearDown() override {
    CloseFileInfoWindows();
    LoadUpcallTable().fileInfoWindows = nullptr;
    g_RecordCount = 0;
    g_SampleCodeReader = SampleCodeReader::None;
    g_SampleOccupied[3] = 0;
  }
  bool Shown(int id) { return windows_.DataWindow()->Control(id)->isVisibleTo(windows_.DataWindow()); }

  ScriptedHostGuard host_;
  QWidget main_;
  FileInfoWindowsQt windows_{&main_};
};

TEST_F(ClaimDataWindow, AnIcd2FileShowsItsResultsUnderItsOwnCaption) {
  const ClaimSteps icd2{.analysisWindow = ShowIcd2AnalysisWindow};
  ProbeRow row;
  row.steps = &icd2;
  ClaimContext claim;
  claim.row = &row;
  g_FileAnalysisText = "Ba-133 identified";
  ShowAnalysisWindow(claim);
  ASSERT_NE(windows_.DataWindow(), nullptr);
  EXPECT_EQ(windows_.DataWindow()->windowTitle(), "ICD2: Analysis Results");
  EXPECT_EQ(windows_.DataWindow()->Text(CNeutronDlg::kResultsId), "Ba-133 identified");
  EXPECT_TRUE(Shown(CNeutronDlg::kResultsLabelId));
  EXPECT_FALSE(Shown(CNeutronDlg::kSampleId));
  EXPECT_NE(windows_.ParamsWindow(), nullptr) << "the parameters window opens with it";
}

TEST_F(ClaimDataWindow, ADailyLogShowsItsLastSampleWithTheNeutronBackground) {
  const ClaimSteps dailyLog{.sampleWindow = ShowDailyLogSampleWindow};
  ProbeRow row;
  row.extras = kSampleWindow | kOccupancyIntervals;
  row.steps = &dailyLog;
  ClaimContext claim;
  claim.row = &row;
  g_RecordCount = 3;
  g_SampleCodeReader = SampleCodeReader::PortalDailyLog;
  g_SampleOccupied[3] = 5;
  ShowSampleWindow(claim);
  ASSERT_NE(windows_.DataWindow(), nullptr);
  EXPECT_EQ(windows_.DataWindow()->windowTitle(), " RPM Daily Log Data");
  EXPECT_EQ(windows_.DataWindow()->Text(CNeutronDlg::kSampleId), "3");
  EXPECT_EQ(windows_.DataWindow()->Text(CNeutronDlg::kStateId), "Alarm");
  EXPECT_TRUE(Shown(CNeutronDlg::kBackgroundLabelId));
  EXPECT_FALSE(Shown(CNeutronDlg::kResultsId));
  KeepPicture(*windows_.DataWindow(), "sample-mode.png");
}

// A batch run opens the first file quietly and then waits in its own dialog: the opening closes the
// windows of the file before, and they leave the screen at once, not when the batch dialog is gone
// and control is back in the main loop (a results window showed the file before's nuclides as if
// of the file the batch had opened).
TEST_F(ClaimDataWindow, ClosedWindowsLeaveTheScreenBeforeAnyModalDialog) {
  ProbeRow row;
  ClaimContext claim;
  claim.row = &row;
  g_FileAnalysisText = "Cs-137 identified";
  ShowAnalysisWindow(claim);
  ASSERT_NE(windows_.DataWindow(), nullptr);
  ASSERT_NE(windows_.ParamsWindow(), nullptr);
  QPointer<QWidget> results = windows_.DataWindow();
  QPointer<QWidget> params = windows_.ParamsWindow();
  results->show();
  ASSERT_TRUE(results->isVisible());
  ASSERT_TRUE(params->isVisible());
  CloseFileInfoWindows();
  EXPECT_TRUE(results.isNull() || !results->isVisible());
  EXPECT_TRUE(params.isNull() || !params->isVisible());
  g_FileAnalysisText.clear();
}

}  // namespace
