// Drops on the main window, driven with synthetic drops against a scratch folder tree: which loader
// or the batch engine each drop reaches, the refusals, the batch list and the retry of a missing
// path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/MainState.h"
#include "load/LoadUpcalls.h"
#include "load/DropFiles.h"
#include "load/LoadTestSupport.h"
#include "platform/ManualTimers.h"

namespace {

// The "Load  Second/Back  Spectrum" group in the lower left of the window.
const platform::Rect kGroup{10, 400, 300, 520};
// Lies inside kGroup, with x between 10 and 300 and y between 400 and 520; kElsewhere is both
// right of it and above it.
const platform::Point kOnGroup{50, 450};
const platform::Point kElsewhere{600, 100};

// Builds a 40-channel SPE text: the $DATA head "0 39" names the first and last channel, so 40
// count lines have to follow it. `secondLine` is the text under $SPEC_ID, the part a test varies
// to turn a plain file into a library file.
std::string SmallSpe(const std::string& secondLine = "small") {
  std::string text = "$SPEC_ID:\n" + secondLine + "\n$MEAS_TIM:\n100 110\n$DATA:\n0 39\n";
  for (int c = 0; c < 40; ++c) text += "10\n";
  return text + "$ENER_FIT:\n0 3\n";
}

// Swaps the main window's timers and the batch engine for recorders, so a test sees where a drop
// ended without running an engine or waiting on a clock. The base set-up runs first and the base
// tear-down last, so the swapped entries are put back before the base cleans up.
class DropFiles : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    // These globals outlive a test, so a window left armed or a dump left requested by an earlier
    // test would change what the first drop here does.
    g_DropRetryArmed = 0;
    g_ListModeDumpRequested = 0;
    g_BatchCancelled = 0;
    // The main timer's dispatch closes the retry window.
    timers_.SetHandler([this](int id) {
      // Killed as it fires, so one arming closes the window once.
      timers_.KillTimer(id);
      if (id == kDropRetryTimerId) g_DropRetryArmed = 0;
    });
    // Read before the next line overwrites the entry; TearDown gives it back.
    previousTimers_ = MainWindowTimers();
    AppUpcallTable().mainWindowTimers = &timers_;
    // std::exchange installs the fake and hands back the engine it replaces. The fake notes the
    // file count and the status text at the moment of the call, as both may have changed by the
    // time the drop returns, and clears g_BatchPending itself because no engine runs behind it.
    previousBatch_ = std::exchange(LoadUpcallTable().runBatch, [this] {
      batches_.push_back(g_BatchFileCount);
      statusAtBatch_ = g_StatusText;
      g_BatchPending = 0;
    });
    // The mode and path are noted during the call because g_LoadMode is expected to be 0 again
    // once the drop has ended. A file dropped on the group gives "LoadSecondSpectrum 1 " followed
    // by its full path.
    upcalls_.OnCall([this](const std::string& call) {
      if (call == "LoadSecondSpectrum" || call == "LoadLibrarySpectrum") {
        loaders_.push_back(call + " " + std::to_string(g_LoadMode) + " " + g_LoadRequestPath);
      }
    });
    Write("a.spe", SmallSpe());
    Write("b.spe", SmallSpe());
    // Has the same channels as a.spe and another $SPEC_ID line; on the group it is expected to
    // reach LoadLibrarySpectrum instead of LoadSecondSpectrum.
    Write("lib.spe", SmallSpe("Vantorel Library File: NaI 2x2"));
    // Both folders are empty, so nothing but the name tells the library folder from the plain one.
    std::filesystem::create_directory(files_ / "folder");
    std::filesystem::create_directory(files_ / "VantorelLib");
  }
  // The fake engine captures this fixture and the timers are its member, so both entries must be
  // put back before the fixture is destroyed.
  void TearDown() override {
    LoadUpcallTable().runBatch = previousBatch_;
    AppUpcallTable().mainWindowTimers = previousTimers_;
    LoadFixture::TearDown();
  }

  // Joins each name to the scratch folder without checking that it exists, which lets a test drop
  // a missing file on purpose.
  void Drop(const std::vector<std::string>& names, platform::Point point) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(files_ / name);
    OnDropFiles(paths, point, kGroup);
  }
  // The flag alone proves little, since a test may set it to 1 before the drop; the path, emptied
  // beforehand, shows that this drop did the loading.
  bool LoadedPrimary(const std::string& name) {
    return g_SpectrumLoaded == 1 && std::string(g_CurrentFilePath) == files_ / name;
  }

  platform::ManualTimers timers_;
  platform::WindowTimers* previousTimers_ = nullptr;
  std::function<void()> previousBatch_;
  // One entry per engine start, holding its file count, so a comparison checks both how often the
  // engine ran and with how many files.
  std::vector<int> batches_;
  std::string statusAtBatch_;
  std::vector<std::string> loaders_;
};

// An item reaches a second-spectrum loader when a spectrum is shown and the point is inside the
// group; otherwise it loads as the primary one. A shown neutron file turns the drop on the group
// into a refusal, yet leaves drops elsewhere alone. The expected loader strings carry mode 1 for a
// file and mode 2 for a folder.
TEST_F(DropFiles, WhereASingleItemLandsDecidesItsLoader) {
  struct Case {
    std::string what;
    std::string item;
    int spectrumShown;
    int neutronShown;
    platform::Point point;
    std::string primary;  // the file loaded as primary spectrum, or ""
    std::string loader;   // the second-spectrum loader reached (call, mode, path), or ""
    std::string caption;  // the box shown, or ""
  };
  const std::string root = files_.Path();
  // Two points sit exactly on an edge of the group: x = 300 on the right and y = 400 on the top.
  // Both are expected to load as primary, so these edges do not belong to the group.
  const std::vector<Case> cases = {
      {"outside the group", "a.spe", 0, 0, kElsewhere, "a.spe", "", ""},
      {"on the group, nothing shown", "a.spe", 0, 0, kOnGroup, "a.spe", "", ""},
      {"on the group, spectrum shown", "a.spe", 1, 0, kOnGroup, "", "LoadSecondSpectrum 1 " + root + "/a.spe", ""},
      {"right of the group", "a.spe", 1, 0, {300, 450}, "a.spe", "", ""},
      {"above the group", "a.spe", 1, 0, {50, 400}, "a.spe", "", ""},
      {"neutron file shown", "a.spe", 1, 1, kOnGroup, "", "", "Comparison Not Available"},
      {"neutron file shown, outside", "a.spe", 1, 1, kElsewhere, "a.spe", "", ""},
      {"library file on the group", "lib.spe", 1, 0, kOnGroup, "", "LoadLibrarySpectrum 1 " + root + "/lib.spe", ""},
      {"library file elsewhere", "lib.spe", 1, 0, kElsewhere, "lib.spe", "", ""},
      {"folder on the group", "folder", 1, 0, kOnGroup, "", "LoadSecondSpectrum 2 " + root + "/folder", ""},
      {"library folder on the group", "VantorelLib", 1, 0, kOnGroup, "",
       "LoadLibrarySpectrum 2 " + root + "/VantorelLib", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case, because a case that loads a file leaves a spectrum shown for the
    // next one.
    g_SpectrumLoaded = c.spectrumShown;
    g_NeutronFileLoaded = c.neutronShown;
    g_CurrentFilePath[0] = '\0';
    loaders_.clear();
    // Boxes pile up over the cases, so each case compares with the count before its own drop.
    const size_t boxesBefore = host_->Boxes().size();

    Drop({c.item}, c.point);

    if (c.primary.empty()) {
      EXPECT_STREQ(g_CurrentFilePath, "");
    } else {
      EXPECT_TRUE(LoadedPrimary(c.primary)) << g_CurrentFilePath;
    }
    // Compares the whole list, so a second loader call or a call in the wrong mode fails as well.
    EXPECT_EQ(loaders_, c.loader.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.loader});
    const auto& boxes = host_->Boxes();
    if (c.caption.empty()) {
      EXPECT_EQ(boxes.size(), boxesBefore) << boxes.back().text;
    } else {
      // Has to stop the test on a mismatch, since the checks below read the last box.
      ASSERT_EQ(boxes.size(), boxesBefore + 1);
      EXPECT_EQ(boxes.back().caption, c.caption);
      EXPECT_EQ(boxes.back().text, "Sorry!\r\rSecond plot not allowed when displaying neutron multiplicity data.");
      EXPECT_EQ(boxes.back().style, platform::MB_OK | platform::MB_ICONWARNING);
    }
    // The mode must be back at 0 after a refused drop too, not just after a load.
    EXPECT_EQ(g_LoadMode, 0);
    EXPECT_TRUE(batches_.empty());
  }
}

// Two or more usable files make a batch, unless there are more than 5000 items or they land on the
// group. Folders, missing files and quality reports are left out first; if one file remains, it
// loads as the primary spectrum and no batch runs.
TEST_F(DropFiles, SeveralItemsGoToTheBatchOrAreRefused) {
  for (int k = 0; k < 501; ++k) Write("many" + std::to_string(k) + ".spe", "x");
  std::vector<std::string> fiveHundredOne;
  for (int k = 0; k < 501; ++k) fiveHundredOne.push_back("many" + std::to_string(k) + ".spe");
  // One name repeated is enough: the expected refusal shows that duplicates count one by one.
  const std::vector<std::string> fiveThousandOne(5001, "a.spe");

  struct Case {
    std::string what;
    std::vector<std::string> items;
    platform::Point point;
    std::vector<int> batches;
    std::vector<std::string> batchList;  // the first entries of g_BatchFiles, when a batch ran
    std::string primary;
    std::string text;
    std::string caption;
    std::string status;  // the plot's status text when the batch ran
  };
  // The status text is expected with 501 items and stays empty with two. In the quality report
  // case four items go in and two come out, so the names are matched whatever their letter case.
  const std::vector<Case> cases = {
      {"two files", {"a.spe", "b.spe"}, kElsewhere, {2}, {"a.spe", "b.spe"}, "", "", "", ""},
      {"5001 items", fiveThousandOne, kElsewhere, {}, {}, "", "Please select no more than 5000 files.",
       "Too Many Files Selected", ""},
      {"501 items", fiveHundredOne, kElsewhere, {501}, {"many0.spe", "many1.spe"}, "", "", "", "  Reading Files ...   "},
      {"two on the second area", {"a.spe", "b.spe"}, kOnGroup, {}, {}, "",
       "For second spectrum, please select only one file.", "Multiple Files Selected", ""},
      {"a file with a folder", {"a.spe", "folder"}, kElsewhere, {}, {}, "a.spe", "", "", ""},
      {"a file with a missing one", {"b.spe", "gone.spe"}, kElsewhere, {}, {}, "b.spe", "", "", ""},
      {"quality reports", {"a.spe", "QA2.txt", "run_qa2.TXT", "b.spe"}, kElsewhere, {2}, {"a.spe", "b.spe"}, "", "",
       "", ""},
  };
  // Both must exist, since a missing item is left out anyway and the case would then prove nothing
  // about their names.
  Write("QA2.txt", "x");
  Write("run_qa2.TXT", "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_SpectrumLoaded = 1;
    g_NeutronFileLoaded = 0;
    g_CurrentFilePath[0] = '\0';
    g_StatusText.clear();
    batches_.clear();
    statusAtBatch_.clear();
    const size_t boxesBefore = host_->Boxes().size();

    Drop(c.items, c.point);

    EXPECT_EQ(batches_, c.batches);
    // Checks the first entries and their order, which follows the order of the drop; the count is
    // covered by batches_.
    for (size_t k = 0; k < c.batchList.size(); ++k) {
      EXPECT_EQ(g_BatchFiles[k], files_ / c.batchList[k]);
    }
    if (!c.batches.empty()) {
      EXPECT_EQ(statusAtBatch_, c.status);
    }
    if (c.primary.empty()) {
      EXPECT_STREQ(g_CurrentFilePath, "");
    } else {
      EXPECT_TRUE(LoadedPrimary(c.primary)) << g_CurrentFilePath;
    }
    const auto& boxes = host_->Boxes();
    if (c.caption.empty()) {
      EXPECT_EQ(boxes.size(), boxesBefore) << boxes.back().text;
    } else {
      ASSERT_EQ(boxes.size(), boxesBefore + 1);
      EXPECT_EQ(boxes.back().text, c.text);
      EXPECT_EQ(boxes.back().caption, c.caption);
    }
    // Not cleared between the cases, so this covers every drop made so far.
    EXPECT_TRUE(loaders_.empty());
  }
}

// A path of `length` characters to a file inside the scratch folder, made through nested folders
// since one name may not exceed 255 characters.
std::string LongPath(const std::string& root, size_t length, const std::string& stem) {
  std::string path = root;
  // Each round adds 151 characters and stops once 200 or fewer are left, so the rest fits into one
  // file name. From a root of 30 to a length of 499 the path grows to 181 and 332, and the name
  // fills the last 167. The sizes are unsigned, so `root` must be shorter than `length`.
  while (length - path.size() > 200) {
    path += "/" + std::string(150, 'd');
    // A folder that already exists is no error, so several paths can share the same nested
    // folders.
    std::filesystem::create_directory(path);
  }
  path += "/" + stem;
  // The 4 is the length of ".spe".
  path += std::string(length - path.size() - 4, 'f') + ".spe";
  // The file has to exist, or it would be left out for being missing instead of for its length.
  platform::WriteWholeFile(path, "x");
  return path;
}

// 499 is the longest length kept and 500 the shortest left out. The other items still go to the
// batch, and one box gives the number left out.
TEST_F(DropFiles, PathsOf500CharactersOrMoreAreLeftOutAndCounted) {
  const std::string kept = LongPath(files_.Path(), 499, "k");
  const std::string left1 = LongPath(files_.Path(), 500, "l");
  const std::string left2 = LongPath(files_.Path(), 700, "m");
  ASSERT_EQ(kept.size(), 499u);
  ASSERT_EQ(left1.size(), 500u);

  struct Case {
    std::vector<std::string> paths;
    int batch;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{files_ / "a.spe", kept, left1}, 2, "1 dropped item was left out: its path is 500 characters or longer."},
      {{files_ / "a.spe", left2, left1, files_ / "b.spe"}, 2,
       "2 dropped items were left out: their paths are 500 characters or longer."},
      {{files_ / "a.spe", kept}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    batches_.clear();
    const size_t boxesBefore = host_->Boxes().size();
    OnDropFiles(c.paths, kElsewhere, kGroup);
    EXPECT_EQ(batches_, std::vector<int>{c.batch});
    // A path left out makes no gap in the list: in the second case entries 1 and 2 of the drop go,
    // so b.spe moves up from position 3 to position 1.
    EXPECT_EQ(g_BatchFiles[1], c.paths[1].size() < 500 ? c.paths[1] : c.paths.back());
    if (c.text.empty()) {
      EXPECT_EQ(host_->Boxes().size(), boxesBefore);
    } else {
      ASSERT_EQ(host_->Boxes().size(), boxesBefore + 1);
      EXPECT_EQ(host_->Boxes().back().text, c.text);
      EXPECT_EQ(host_->Boxes().back().caption, "Path Too Long");
    }
  }
}

// The first drop of a missing path silently arms an 800 ms window, and a second drop inside it
// brings the box. Once the window has closed, the next drop counts as a first one again.
TEST_F(DropFiles, AMissingPathIsReportedOnlyWhenDroppedAgainWithin800Ms) {
  struct Case {
    int64_t wait;
    bool reported;
  };
  for (const Case& c : {Case{0, true}, Case{799, true}, Case{800, false}, Case{5000, false}}) {
    SCOPED_TRACE(c.wait);
    // Longer than the window, so one left armed by the previous case has closed before this case
    // starts.
    timers_.Advance(10000);
    const size_t boxesBefore = host_->Boxes().size();

    Drop({"gone.spe"}, kElsewhere);
    EXPECT_EQ(host_->Boxes().size(), boxesBefore) << "the first drop does nothing";
    EXPECT_EQ(g_DropRetryArmed, 1);
    EXPECT_EQ(timers_.Remaining(kDropRetryTimerId), 800);

    // 799 leaves the window open with 1 ms to go; 800 fires the timer, whose handler clears the
    // flag.
    timers_.Advance(c.wait);
    Drop({"gone.spe"}, kElsewhere);
    if (c.reported) {
      ASSERT_EQ(host_->Boxes().size(), boxesBefore + 1);
      EXPECT_EQ(host_->Boxes().back().caption, "Could Not Open File");
      EXPECT_NE(host_->Boxes().back().text.find(files_ / "gone.spe"), std::string::npos);
      // The report uses up the window, so a third drop would start over.
      EXPECT_EQ(g_DropRetryArmed, 0);
    } else {
      EXPECT_EQ(host_->Boxes().size(), boxesBefore) << "the window closed: ignored again";
      EXPECT_EQ(g_DropRetryArmed, 1);
    }
    EXPECT_EQ(g_LoadMode, 0);
    EXPECT_STREQ(g_CurrentFilePath, "");
  }
}

// The area is x below 20 and y below -20, with no limit to the left or upwards: (19, -21) asks for
// the dump, while (20, -30) and (10, -20) do not.
TEST_F(DropFiles, ADropAtTheLeftEndOfTheTitleBarAsksForTheEventDump) {
  struct Case {
    platform::Point point;
    int requested;
  };
  for (const Case& c : {Case{{10, -30}, 1}, Case{{10, 5}, 0}, Case{{19, -21}, 1}, Case{{20, -30}, 0},
                        Case{{10, -20}, 0}, Case{{-5, -100}, 1}}) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
    // Starts from the opposite value, so a drop elsewhere must really clear an earlier request and
    // not merely leave it alone.
    g_ListModeDumpRequested = 1 - c.requested;
    OnDropFiles({}, c.point, kGroup);
    EXPECT_EQ(g_ListModeDumpRequested, c.requested);
  }
  // The request stands for the drop that carries a file too.
  Drop({"a.spe"}, {10, -30});
  EXPECT_EQ(g_ListModeDumpRequested, 1);
  EXPECT_TRUE(LoadedPrimary("a.spe"));
}

// Starts from values left over by earlier work and expects the end of the drop to clear them, so
// that the next load does not inherit them.
TEST_F(DropFiles, AnEndedDropLeavesTheLoadStateClear) {
  g_Busy = 1;
  g_ProgrammaticRecordStep = 1;
  g_BatchBinningChoice = 3;
  Drop({"a.spe"}, kElsewhere);
  EXPECT_TRUE(LoadedPrimary("a.spe"));
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(g_QuietLoad, 0);
  EXPECT_EQ(g_ProgrammaticRecordStep, 0);
  EXPECT_EQ(g_BatchBinningChoice, 0);
  EXPECT_EQ(g_LoadMode, 0);
}

}  // namespace
