/*
 * Checks two ways of clearing up: erasing the highlighted ROI, and what the program saves, frees
 * and deletes when it closes. The ROI tests fill a small table and a list of labels, call
 * EraseHighlightedRoi and compare the rows, labels, question and undo step that result. The close
 * tests run RunCloseSequence or its helpers against scratch folders and look at the files and
 * buffers left behind. Both groups work on global stores, so their fixtures set up and put back
 * the globals they depend on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "app/HotKeys.h"
#include "app/MainState.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/WindowPositions.h"
#include "shell/MainWindowClose.h"
#include "calibration/CalibrationStore.h"
#include "load/LoadSpectrumFile.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"
#include "plot/PlotAxes.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/RoiCommands.h"
#include "readers/plugin/ReaderClient.h"
#include "support/ChnLayout.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

using Calls = std::vector<std::string>;

const char kLabelQuestion[] = "Erase peak labels too?";

// For logs in which one entry matters and the others are not laid down by the test; where the
// whole list matters, the tests compare it directly.
bool Contains(const Calls& calls, const std::string& call) {
  for (const std::string& c : calls) {
    if (c == call) return true;
  }
  return false;
}

// Three ROIs over channels 100-120, 200-260 and 400-420; labels at channels 150, 210, 230, 250
// and 300: three of them inside ROI 2.
class EscapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The redraw takes the ROI rows' energies from their channels: a 1024-channel spectrum at
    // 3 keV a channel, whatever calibration an earlier test left.
    ResetAllStores();
    g_PrimaryChannelCount = 1024;
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 3.0;
    InitPlotBox(100, 50, 700, 450, 0);
    g_RoiCount = 3;
    const double bounds[3][2] = {{100, 120}, {200, 260}, {400, 420}};
    for (int k = 0; k < 3; ++k) {
      g_RoiTable.lowerChannel[k] = bounds[k][0];
      g_RoiTable.upperChannel[k] = bounds[k][1];
      // Energies follow the gain of 3 set above, so a redraw that recomputes them from the
      // channels gets the same values.
      g_RoiTable.lowerEnergy[k] = 3 * bounds[k][0];
      g_RoiTable.upperEnergy[k] = 3 * bounds[k][1];
      // The columns hold different values in each row, so a column forgotten when rows move down
      // shows up as a wrong number.
      g_RoiTable.gaussians[k] = k + 1;
      g_RoiTable.background[k] = 10 + k;
      g_RoiTable.iterations[k] = 20 + k;
    }
    const double positions[] = {150, 210, 230, 250, 300};
    g_PeakLabelCount = 5;
    for (int i = 0; i < 5; ++i) {
      g_PeakLabels[i] = PeakLabel{};
      g_PeakLabels[i].position = positions[i];
      g_PeakLabels[i].text = "L" + std::to_string(i);
    }
    // The highlight counts from 1, with 0 for none: 2 means table row 1, channels 200 to 260.
    g_HighlightedRoi = 2;
    g_PrimaryLabelsShown = 1;
    g_ShowPeakFit = 1;
    g_Busy = 0;
    g_RoiResultsOpen = 0;
    g_RoiResultsUpdateEnabled = 0;
  }
  void TearDown() override {
    g_RoiCount = 0;
    g_PeakLabelCount = 0;
    g_HighlightedRoi = 0;
    g_RoiResultsOpen = 0;
  }

  std::vector<std::string> LabelTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < g_PeakLabelCount; ++i) texts.push_back(g_PeakLabels[i].text);
    return texts;
  }

  ScriptedHostGuard host_;
  RecordingPlotHost plot_;
  PlotHostScope plotScope_{plot_};
  UpcallLog log_;
};

}  // namespace

TEST_F(EscapeTest, WithoutAHighlightedRoiNothingHappens) {
  for (int highlighted : {0, -1, 4}) {  // none, none, beyond the table
    g_HighlightedRoi = highlighted;
    const int presents = plot_.PresentCount();
    EraseHighlightedRoi();
    EXPECT_EQ(g_RoiCount, 3);
    EXPECT_EQ(g_PeakLabelCount, 5);
    // An unchanged count of showings means the plot was not even redrawn.
    EXPECT_EQ(plot_.PresentCount(), presents);
  }
  EXPECT_TRUE(log_.Calls().empty());
  EXPECT_TRUE(host_->Lines().empty());
}

TEST_F(EscapeTest, AskingOnceAndAnsweringNoKeepsTheLabels) {
  host_->QueueAnswer(platform::IDNO, kLabelQuestion);
  EraseHighlightedRoi();
  ASSERT_EQ(host_->Boxes().size(), 1u);  // one question for three labels
  EXPECT_EQ(host_->Boxes()[0].caption, "Erase ROI");
  // With Yes and No as the buttons, the second is No, so pressing Enter at once keeps the labels.
  EXPECT_EQ(host_->Boxes()[0].style, platform::MB_YESNO | platform::MB_DEFBUTTON2);
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"L0", "L1", "L2", "L3", "L4"}));
  // The ROI goes and the one above it moves down, every column with it.
  EXPECT_EQ(g_RoiCount, 2);
  // The highlight is dropped with the ROI; left at 2 it would now point at the ROI that moved into
  // the free row.
  EXPECT_EQ(g_HighlightedRoi, 0);
  // Old row 2 is now row 1: lower channel 400, upper energy 3 * 420 = 1260, and 3, 12 and 22 in
  // the other columns. Row 0, below the erased one, stays put.
  EXPECT_EQ(g_RoiTable.lowerChannel[1], 400);
  EXPECT_EQ(g_RoiTable.upperEnergy[1], 1260);
  EXPECT_EQ(g_RoiTable.gaussians[1], 3);
  EXPECT_EQ(g_RoiTable.background[1], 12);
  EXPECT_EQ(g_RoiTable.iterations[1], 22);
  EXPECT_EQ(g_RoiTable.lowerChannel[0], 100);
  EXPECT_EQ(host_->Lines(), std::vector<std::string>{"INFO> Deleted ROI #2:"});
  EXPECT_TRUE(Contains(log_.Calls(), "RecordUndoStep 27"));
}

TEST_F(EscapeTest, AnsweringYesRemovesEveryLabelInsideTheRoi) {
  host_->QueueAnswer(platform::IDYES, kLabelQuestion);
  EraseHighlightedRoi();
  EXPECT_EQ(host_->Boxes().size(), 1u);
  // Labels at 210, 230 and 250 lie within 200 to 260 and go; those at 150 and 300 stay and close
  // up into slots 0 and 1.
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"L0", "L4"}));
  for (int i = 2; i < 5; ++i) {  // the freed slots are empty
    EXPECT_TRUE(g_PeakLabels[i].text.empty());
    EXPECT_EQ(g_PeakLabels[i].position, 0);
  }
  EXPECT_EQ(g_RoiCount, 2);
}

TEST_F(EscapeTest, QuietCasesAskNothingAndPostNothing) {
  // Labels hidden: no question; peak fitting off: no line; busy: no undo step.
  g_PrimaryLabelsShown = 0;
  g_ShowPeakFit = 0;
  g_Busy = 1;
  g_RoiResultsOpen = 1;
  EraseHighlightedRoi();
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_TRUE(host_->Lines().empty());
  // The comparison covers the whole log, so it also proves that no undo step was recorded while
  // busy.
  EXPECT_EQ(log_.Calls(), Calls{"EnableRoiResultsUpdate"});
  EXPECT_EQ(g_RoiResultsUpdateEnabled, 1);
  EXPECT_EQ(g_PeakLabelCount, 5);
  // Being quiet concerns the question, the line and the undo step; the ROI itself is still erased.
  EXPECT_EQ(g_RoiCount, 2);
  // The fixture's TearDown does not reset this flag, so the test does.
  g_Busy = 0;
}

namespace {

class CloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_StartupFinished = 0;
    g_ClosingDown = 0;
    g_InstanceNumber = 1;
  }
  void TearDown() override {
    g_StartupFinished = 0;
    g_ClosingDown = 0;
    // A test may point the settings path into its scratch folder; later tests must get the
    // original path back.
    g_FilePaths.settings = savedSettingsPath_;
    g_InstanceNumber = 1;
  }

  bool Exists(const std::string& name) const {
    struct stat st {};
    return stat((folder_ / name).c_str(), &st) == 0;
  }

  ScratchDataFolder folder_;
  // Initialised when the fixture is constructed, before a test body can change the path.
  std::string savedSettingsPath_ = g_FilePaths.settings;
  ScriptedHostGuard host_;
  UpcallLog log_;
};

}  // namespace

TEST_F(CloseTest, SettingsAreSavedOnlyAfterTheFirstTickFinished) {
  g_FilePaths.settings = folder_ / kSettingsFileName;
  // The path is already valid here, so the missing file is due to g_StartupFinished being 0.
  // Settings of a start-up that never finished are not written.
  RunCloseSequence();
  EXPECT_EQ(g_ClosingDown, 1);
  EXPECT_FALSE(Exists(kSettingsFileName));
  g_StartupFinished = 1;
  g_HotKeysRegistered = 1;
  // The first close left g_ClosingDown at 1, and that does not stop this second run from saving.
  RunCloseSequence();
  EXPECT_TRUE(Exists(kSettingsFileName));
  EXPECT_EQ(g_HotKeysRegistered, 0);
}

// Both kit pairs hold a loaded file and a read record; the close frees all of it (the sanitizers
// would report anything left), and closing with nothing loaded is safe too.
TEST_F(CloseTest, CloseFreesBothKitPairs) {
  ChnLayout().Build().Save(folder_ / "x.chn");
  const std::string path = folder_ / "x.chn";
  for (auto [file, record] : {std::pair{&g_QsrFile, &g_QsrRecord}, std::pair{&g_SecondQsrFile, &g_SecondQsrRecord}}) {
    // The two calls report success differently: loading returns 1, reading a record returns 0.
    ASSERT_EQ(QSR_Load_File(file, path.c_str(), 0), 1) << file->error_message;
    ASSERT_EQ(QSR_Get_Record(file, record, 1, 0, 0, 1), 0) << file->error_message;
  }
  RunCloseSequence();
  for (const QSR_File_Data* file : {&g_QsrFile, &g_SecondQsrFile}) {
    EXPECT_EQ(file->valid_marker, 0u);
    EXPECT_EQ(file->reader_file_data, nullptr);
  }
  for (const QSR_Record_Data* record : {&g_QsrRecord, &g_SecondQsrRecord}) {
    EXPECT_EQ(record->reader_record_data, nullptr);
    EXPECT_EQ(record->channel_data, nullptr);
  }
  // The pointers are null by now, so this run covers closing with nothing loaded and would expose
  // a buffer freed twice.
  RunCloseSequence();
}

TEST_F(CloseTest, ClosingOneOfTwoCopiesRemovesOnlyItsLineAndTheLastDeletesTheFile) {
  folder_.Write(kPositionFileName, "1:10:20:\r\n2:40:50:\r\nEND\r\n");
  g_InstanceNumber = 2;
  // Copy 2 takes out its own line and leaves copy 1's line and the END mark in place. When copy 1
  // then goes, no positions remain and the file is deleted.
  RemoveWindowPosition();
  EXPECT_EQ(folder_.Read(kPositionFileName), "1:10:20:\r\nEND\r\n");
  g_InstanceNumber = 1;
  RemoveWindowPosition();
  EXPECT_FALSE(Exists(kPositionFileName));
  RemoveWindowPosition();  // no file: none is made
  EXPECT_FALSE(Exists(kPositionFileName));
}

TEST_F(CloseTest, TheStoredCalibrationBuffersAreGivenBack) {
  // The buffer holds 500 values of which 400 count as used. Both capacity and length are checked
  // below, so merely setting the length to 0 would not pass.
  g_StoredCalibrations[3].table.assign(500, 1.0);
  g_StoredCalibrations[3].tableLength = 400;
  RunCloseSequence();
  for (const StoredCalibration& slot : g_StoredCalibrations) {
    EXPECT_EQ(slot.TableCapacity(), 0);
    EXPECT_EQ(slot.tableLength, 0);
  }
}

TEST(TemporaryCopies, OnlyThisCopysPlainFilesGoAndOnlyWhenThisRunMadeOne) {
  platform::testing::ScratchFolder folder;
  const std::string saved = g_ZipCopyFolder;
  g_ZipCopyFolder = folder.Path() + "/";
  // The number in brackets is the copy's instance number. For instance 1, x(1).spe and
  // photo(1).JPG match whatever their extension; x(2).spe belongs to another copy, and y(11).spe
  // catches a match that looks no further than the last digit.
  for (const char* name : {"x(1).spe", "x(2).spe", "y(11).spe", "photo(1).JPG"}) {
    ASSERT_TRUE(platform::WriteWholeFile(folder / name, "data"));
  }
  // Its name fits the pattern, so its survival depends on the check for plain files.
  ASSERT_EQ(mkdir((folder / "dir(1)").c_str(), 0700), 0);
  g_InstanceNumber = 1;
  auto exists = [&folder](const char* name) {
    struct stat st {};
    return stat((folder / name).c_str(), &st) == 0;
  };

  // With the flag at 0 this run has made no copy, so even a file with a matching name stays.
  g_ZipCopyMade = 0;
  RemoveTemporaryCopiesAtExit();
  EXPECT_TRUE(exists("x(1).spe"));

  g_ZipCopyMade = 1;
  RemoveTemporaryCopiesAtExit();
  EXPECT_FALSE(exists("x(1).spe"));
  EXPECT_FALSE(exists("photo(1).JPG"));
  EXPECT_TRUE(exists("x(2).spe"));
  EXPECT_TRUE(exists("y(11).spe"));
  EXPECT_TRUE(exists("dir(1)"));  // directories stay

  // A folder that cannot be found counts as nothing removed, not as an error.
  EXPECT_EQ(RemoveInstanceCopies(folder / "missing", 1), 0);
  g_ZipCopyMade = 0;
  g_ZipCopyFolder = saved;
}

TEST(TemporaryCopies, NoMoreThanFiveHundredEntriesAreLookedAt) {
  platform::testing::ScratchFolder folder;
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(platform::WriteWholeFile(folder / ("f" + std::to_string(i) + "(1).spe"), ""));
  }
  // All 600 names match instance 1, so the result of 500 comes from the limit and not from the
  // names.
  EXPECT_EQ(RemoveInstanceCopies(folder.Path(), 1), 500);
}
