/*
 * Checks the chart commands that set, clear, save and load the background rates of the detectors.
 * The rates, the range they came from and the sigma flag are globals, while the recording window
 * shows which captions and menu items a command changed. File choices are queued on the scripted
 * host before the command that asks for them, and messages are read back from it afterwards. The
 * last test changes the sample data and lets the background be derived again from its remembered
 * range.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChartFixtures.h"
#include "ChartRecorders.h"
#include "charts/ChartsUpcalls.h"
#include "charts/ChartBackground.h"
#include "charts/ChartBackgroundCommands.h"
#include "charts/ChartCommands.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "platform/FinalNameAttack.h"
#include "support/ScratchDataFolder.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace chart_ids;

// A type-7 chart of 10 samples: gamma detectors 1 .. 3 at 100 cps, neutron 1 .. 2 at 2 cps, 1 s
// each, with the chart window recording what the commands tell it.
class ChartBackgroundCommandsTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    ChartsUpcallTable().chartWindow = &window;
    g_SystemType = 7;
    g_GammaDetectorCount = 3;
    g_NeutronDetectorCount = 2;
    for (int d = 1; d <= 3; ++d) {
      g_GammaDetectorNames[d] = "Gam Det#" + std::to_string(d);
      if (d <= 2) g_NeutronDetectorNames[d] = "Neu Det#" + std::to_string(d);
      for (int s = 0; s <= 10; ++s) {
        g_TimeSeries.SetValue(SeriesKind::Gamma, d, s, 100.0);
        g_TimeSeries.SetTime(SeriesKind::Gamma, d, s, 1.0);
        // There are three gamma but only two neutron detectors, so the third gets gamma data only.
        if (d > 2) continue;
        g_TimeSeries.SetValue(SeriesKind::Neutron, d, s, 2.0);
        g_TimeSeries.SetTime(SeriesKind::Neutron, d, s, 1.0);
      }
    }
    g_ChartFirstShown = 1;
    g_ChartLastShown = 10;
  }
  void TearDown() override {
    // Done before the fixture goes away, because the table points at its window member.
    ChartsUpcallTable().chartWindow = nullptr;
    ChartTest::TearDown();
  }

  RecordingChartWindow window;
  ScriptedHostGuard host;
  ScratchDataFolder folder;
};

TEST_F(ChartBackgroundCommandsTest, SetFromDisplayedSamplesShowsSigmasAndEnablesSaveAndClear) {
  // A value far from the rest shows whether sample 1 was used: with it the mean would be (5000 + 9
  // * 100) / 10 = 590 instead of 100.
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, 1, 5000.0);  // the background sample of a type-7 file
  EXPECT_TRUE(OnChartMenuCommand(kSetBackground));
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 100.0) << "sample 1 is not summed on type 7";
  EXPECT_EQ(g_BackgroundFirstSample, 1);
  EXPECT_EQ(g_BackgroundLastSample, 10);
  EXPECT_EQ(g_SigmaShown, 1);
  EXPECT_EQ(window.texts[kGamma1], "Gam Det#1 [+0]");
  EXPECT_TRUE(window.menu[kSaveBackground]);
  EXPECT_TRUE(window.menu[kClearSigmas]);

  // Clearing undoes the whole command: the rates, the caption suffix, the flag and both menu
  // items.
  EXPECT_TRUE(OnChartMenuCommand(kClearSigmas));
  EXPECT_EQ(g_GammaBkgRate[1], 0.0);
  EXPECT_EQ(window.texts[kGamma1], "Gam Det#1");
  EXPECT_EQ(g_SigmaShown, 0);
  EXPECT_FALSE(window.menu[kSaveBackground]);
  EXPECT_FALSE(window.menu[kClearSigmas]);
}

TEST_F(ChartBackgroundCommandsTest, EnergyRatioModeRefusesThreeCommandsAndChangesNothing) {
  g_ChartEnergyWindows.applied = 1;
  g_ChartEnergyWindows.norm_mode = 2;
  // A rate that none of the three commands would produce from this data, so a refused command that
  // still wrote something would show.
  g_GammaBkgRate[1] = 7.0;
  for (int id : {kSetBackground, kUseSampleOne, kLoadBackground}) {
    // True means the command was recognised, not that it was carried out; a refusal returns true
    // as well.
    EXPECT_TRUE(OnChartMenuCommand(id));
    EXPECT_EQ(host->LastText(), "Sigma calculations not allowed when \nusing energy ratio discrimination.");
    EXPECT_EQ(host->Boxes().back().caption, " Sorry");
  }
  EXPECT_EQ(g_GammaBkgRate[1], 7.0);
  EXPECT_EQ(g_SigmaShown, 0);
}

TEST_F(ChartBackgroundCommandsTest, SavedFileLoadsBackAndIsRefusedOnAnotherSystem) {
  // No background has been set yet, so all rates are zero and the save stops at a message before
  // it asks for a file.
  EXPECT_TRUE(OnChartMenuCommand(kSaveBackground));
  EXPECT_EQ(host->LastText(), "Sorry, All detector background is zero.");

  // The remembered path supplies the folder the save dialog opens in, and is then replaced by the
  // file chosen there.
  g_ReportPaths[1] = folder / "old.roi";
  OnUseSample1AsBackground();
  // The file keeps seven significant digits, so 12.3456789 is written as 12.34568 and the load
  // further down returns that rounded value.
  g_GammaBkgRate[2] = 12.3456789;
  host->QueueSaveFile(folder / "bkg.sig");
  OnSaveDetectorBackground();
  EXPECT_EQ(host->LastSaveRequest().initialFolder, folder.Path() + "/");
  EXPECT_EQ(host->LastSaveRequest().title, "Save Detector Background Data (*.sig)");
  EXPECT_EQ(host->Lines().back(), "INFO> Background Count Rates Saved to bkg.sig.");
  EXPECT_EQ(g_ReportPaths[1], folder / "bkg.sig");
  const std::string saved = folder.Read("bkg.sig");
  EXPECT_NE(saved.find("12.34568 cps:  Gam Det#2\r\n"), std::string::npos);

  // Zeroes the rates first, so that the values checked after the load must come from the file.
  OnClearAllSigmas();
  host->QueueOpenFiles({folder / "bkg.sig"});
  OnLoadDetectorBackground();
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[2], 12.34568);
  EXPECT_DOUBLE_EQ(g_NeutronBkgRate[1], 2.0);
  EXPECT_EQ(g_BackgroundFromFile, 1);
  EXPECT_EQ(g_BackgroundSampleIndex, 0);
  EXPECT_EQ(host->Lines().back(), "INFO> Background Count Rates Loaded.");
  EXPECT_TRUE(window.menu[kClearSigmas]);

  // The file was saved on type 7. The rates are cleared before the refused load, so the zero
  // checked afterwards shows that nothing was taken from it.
  g_SystemType = 9;
  OnClearAllSigmas();
  host->QueueOpenFiles({folder / "bkg.sig"});
  OnLoadDetectorBackground();
  EXPECT_EQ(host->LastText(), "Sorry, bkg.sig contains data for a diffferent detector type!");
  EXPECT_EQ(host->Boxes().back().caption, "Vantorel");
  EXPECT_EQ(g_GammaBkgRate[2], 0.0);
  EXPECT_EQ(g_SigmaShown, 0);

  folder.Write("notes.sig", "Some notes\r\n");
  host->QueueOpenFiles({folder / "notes.sig"});
  OnLoadDetectorBackground();
  EXPECT_EQ(host->LastText(), "Sorry, notes.sig is not a background count rate file!");
}

TEST_F(ChartBackgroundCommandsTest, SaveNeverWritesOverTheLoadedFileUnderAnotherSpelling) {
  folder.Write("loaded.n42", "data");
  // The link and the path with "/./" both lead to the loaded file though neither equals its path
  // as text, so comparing the strings alone would not catch them.
  std::filesystem::create_symlink(folder / "loaded.n42", folder / "link.sig");
  g_ChartFilePath = folder / "loaded.n42";
  OnUseSample1AsBackground();
  for (const std::string& spelling : {folder / "link.sig", folder.Path() + "/./loaded.n42"}) {
    host->QueueSaveFile(spelling);
    OnSaveDetectorBackground();
    EXPECT_EQ(host->LastText(), "Output and Input file cannot be the same.\n") << spelling;
  }
  // The message alone would not prove that the file was left untouched, so its content is checked
  // too.
  EXPECT_EQ(folder.Read("loaded.n42"), "data");
}

TEST_F(ChartBackgroundCommandsTest, UnreadableFileGivesTheSystemErrorAndChangesNothing) {
  g_GammaBkgRate[1] = 4.0;
  // The file is never created, so the load fails on opening it. The existing rate must survive,
  // although the remembered path is already changed by then.
  host->QueueOpenFiles({folder / "missing.sig"});
  OnLoadDetectorBackground();
  EXPECT_EQ(host->Boxes().back().caption, "Could Not Open File");
  EXPECT_EQ(g_GammaBkgRate[1], 4.0);
  EXPECT_EQ(g_ReportPaths[1], folder / "missing.sig") << "the remembered path already moved";
}

TEST_F(ChartBackgroundCommandsTest, AFifoNamedAsTheFileGivesTheSystemErrorWithoutWaiting) {
  const std::string fifo = folder / "pipe.sig";
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // does so here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The command runs in a child process that is stopped should it wait: it asks for the file there.
  EXPECT_TRUE(platform::testing::ReturnsWithin(5, [this, &fifo] {
    host->QueueOpenFiles({fifo});
    OnLoadDetectorBackground();
    // What the child changes in memory does not reach this process, so the message is checked
    // inside and only the answer is passed back.
    return host->Boxes().back().text.find(platform::FinalNameErrorText(platform::kErrorNotRegularFile)) !=
           std::string::npos;
  }));
}

TEST_F(ChartBackgroundCommandsTest, EnergyWindowChangeDerivesTheBackgroundAgainFromItsSource) {
  // The background comes from samples 3 .. 4 and the display then moves to 6 .. 9. With two
  // different ranges the test can tell that the remembered one is used and the displayed one
  // restored.
  g_ChartFirstShown = 3;
  g_ChartLastShown = 4;
  OnSetBackgroundFromSamples();
  g_ChartFirstShown = 6;
  g_ChartLastShown = 9;
  for (int s = 0; s <= 10; ++s) g_TimeSeries.SetValue(SeriesKind::Gamma, 1, s, 50.0);  // new windows, new rates
  RederiveBackgroundForEnergyWindows();
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 50.0);
  EXPECT_EQ(g_ChartFirstShown, 6) << "the displayed range is put back";
  EXPECT_EQ(g_BackgroundFirstSample, 3);

  // Marks the rates as loaded from a file. There is then no sample range to sum again, so the
  // background and its sigma flag are cleared instead of kept for the old windows.
  g_BackgroundFromFile = 1;
  RederiveBackgroundForEnergyWindows();
  EXPECT_EQ(g_GammaBkgRate[1], 0.0) << "a file's background cannot be derived again: cleared";
  EXPECT_EQ(g_GammaSigmaActive, 0);
}

}  // namespace
