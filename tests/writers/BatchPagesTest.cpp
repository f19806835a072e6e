/*
 * Checks the logic behind the batch pages: sorting the file list, shortening paths, judging typed
 * text, taking a chosen output name apart, and starting the sum, append and convert operations.
 * Much of that logic reads and writes global stores, so the fixture resets them around a test, and
 * a test then fills in what its cases depend on. Tables of cases run in a loop, and a loop whose
 * cases could hide an earlier result resets the stores or plants a marker value first. Several
 * tests call functions in sequence, because a later call relies on the folder, base name or target
 * that an earlier one stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../platform/ScratchFolder.h"
#include "support/UtcZoneGuard.h"
#include "platform/Files.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "support/ScriptedHostGuard.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "writers/BatchPages.h"

namespace {

class BatchPages : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }

  // The count is set apart from the entries, so after a shorter list the old texts remain behind
  // the new count, where List() does not look. The length is not checked here: a list must fit
  // into g_BatchFiles.
  static void SetList(const std::vector<std::string>& files) {
    g_BatchFileCount = static_cast<int>(files.size());
    for (size_t i = 0; i < files.size(); ++i) g_BatchFiles[i] = files[i];
  }
  static std::vector<std::string> List() {
    return std::vector<std::string>(g_BatchFiles, g_BatchFiles + g_BatchFileCount);
  }
  // A failing ASSERT leaves this helper but not the test that called it, so the test goes on with
  // the file absent and the failure recorded.
  void WriteText(const std::string& name, const std::string& text) {
    ASSERT_TRUE(platform::WriteWholeFile(folder_ / name, text));
  }

  platform::testing::ScratchFolder folder_;
};

TEST_F(BatchPages, NameSortPutsShorterPathsFirstThenIgnoresCase) {
  // Length decides before letters do: the two 9-character paths come ahead of the 10-character
  // x10, which plain text order would place before x9. Between equals in length, case is ignored
  // and 1 sorts before 9.
  SetList({"/d/x10.spe", "/d/x9.spe", "/d/X1.spe"});
  SortBatchFilesByName();
  EXPECT_EQ(List(), (std::vector<std::string>{"/d/X1.spe", "/d/x9.spe", "/d/x10.spe"}));
  // Keys equal but for case: the later entry comes first.
  SetList({"/d/a.spe", "/d/A.spe"});
  SortBatchFilesByName();
  EXPECT_EQ(List(), (std::vector<std::string>{"/d/A.spe", "/d/a.spe"}));
}

TEST_F(BatchPages, DateSortIsOldestFirstAndKeepsEqualTimesInOrder) {
  SetList({"c", "a", "b", "d"});
  // Entry k is the time of file k, so the sort has to move both lists together. Here a and d share
  // 100, and a stays ahead of d because it was ahead before.
  std::vector<int64_t> times{300, 100, 200, 100};
  SortBatchFilesByDate(times);
  EXPECT_EQ(List(), (std::vector<std::string>{"a", "d", "b", "c"}));
  EXPECT_EQ(times, (std::vector<int64_t>{100, 100, 200, 300}));
}

TEST_F(BatchPages, CompactPathDropsFoldersAfterTheRootUntilOneFits) {
  const std::string path = "/data/2021/june/site4/file.spe";
  std::vector<std::string> tried;
  // A fake measurer: one pixel per character, recording what it was asked.
  auto measure = [&](const std::string& text) {
    tried.push_back(text);
    return static_cast<int>(text.size());
  };
  EXPECT_EQ(CompactPath(path, 100, measure), path);
  tried.clear();
  // The full path is 30 characters. Dropping "data" gives 31, as the marker is longer than the
  // folder it replaces, and dropping "2021" as well gives 26, the first text within 27. The list
  // of tried texts pins that order and shows that measuring stops at the first fit.
  EXPECT_EQ(CompactPath(path, 27, measure), "/ ... /june/site4/file.spe");
  EXPECT_EQ(tried, (std::vector<std::string>{path, "/ ... /2021/june/site4/file.spe", "/ ... /june/site4/file.spe"}));
  // Nothing fits: the last candidate, the name alone behind the marker.
  EXPECT_EQ(CompactPath(path, 3, measure), "/ ... /file.spe");
  // Seven folders at most.
  const std::string deep = "/1/2/3/4/5/6/7/8/9/f";
  // Folders 1 to 7 go; 8 and 9 stay although the text is still far wider than 3.
  EXPECT_EQ(CompactPath(deep, 3, measure), "/ ... /8/9/f");
  // A relative name without folders stays.
  EXPECT_EQ(CompactPath("file.spe", 3, measure), "file.spe");
  EXPECT_TRUE(IsCompacted("/ ... /june/f.spe"));
}

TEST_F(BatchPages, PathBoxTakesTypedNamesButNotTypedFolders) {
  // An edit is judged by comparing the text before and after it: the folder part has to stay the
  // same, while the name behind the last slash may change. "/data/sub/out.N42" is refused for its
  // added folder even though the name is unchanged.
  struct Case {
    const char* before;
    const char* after;
    bool allowed;
  } cases[] = {
      {"/data/out.N42", "/data/new.N42", true},
      {"/data/out.N42", "/dat/out.N42", false},
      {"/data/out.N42", "/data/sub/out.N42", false},
      {"/data/out.N42", "out.N42", true},  // no folder left to compare
      {"/ ... /june/out.N42", "/ ... /june/x.N42", true},
  };
  for (const Case& c : cases) EXPECT_EQ(PathBoxEditAllowed(c.before, c.after), c.allowed) << c.after;
}

TEST_F(BatchPages, IncrementBoxAcceptsOnlyNumbersUpTo9999) {
  struct Case {
    const char* text;
    bool valid;
    int number;
  } cases[] = {{"0042", true, 42}, {"9999", true, 9999}, {"12a", false, 0}, {"12345", false, 1}, {"-1", false, 0}};
  for (const Case& c : cases) {
    // No case expects -7, so a call that left the number untouched would fail. Refused text writes
    // a number too, 0 for "12a" and 1 for "12345", which means that the return value alone tells
    // whether the text was good.
    int number = -7;
    EXPECT_EQ(ParseIncrementText(c.text, number), c.valid) << c.text;
    EXPECT_EQ(number, c.number) << c.text;
  }
  EXPECT_EQ(FourDigits(42), "0042");
  EXPECT_EQ(FourDigits(7), "0007");
  EXPECT_EQ(FourDigits(1234), "1234");
}

TEST_F(BatchPages, ChosenOutputNameGivesItsNumberToTheIncrement) {
  // Brackets with four or more digits at the end of the name are cut out and become the increment,
  // held to 9999: "Run(12345)" gives "Run" and 9999. The two digits in "Run(42)" are too few, so
  // that name keeps its brackets.
  struct Case {
    const char* chosen;
    const char* extension;
    const char* name;
    int increment;
  } cases[] = {
      {"Run(0042).SPE", ".SPE", "Run.SPE", 42},
      {"Run(12345).txt", ".PCF", "Run.PCF", 9999},
      {"Run(42).SPE", ".SPE", "Run(42).SPE", 5},
      {"(Use same name).SPE", ".CHN", "(Use same name).CHN", 5},
      {"plain", ".CSV", "plain.CSV", 5},
  };
  for (const Case& c : cases) {
    // The 5 stands for an increment set earlier; names without a usable number must leave it as it
    // is.
    int increment = 5;
    EXPECT_EQ(TakeNumberFromOutputName(c.chosen, c.extension, increment), c.name);
    EXPECT_EQ(increment, c.increment) << c.chosen;
  }
  // This is the reverse of taking the number out: 7 is padded to four digits, the form that is
  // recognised when a name is chosen again.
  EXPECT_EQ(NumberedOutputName("Run", 7, ".PCF"), "Run(0007).PCF");
  EXPECT_EQ(ReplaceExtension("first.spe", ".N42"), "first.N42");
  // A dot in first place does not begin an extension, so the new one is appended instead of
  // replacing the whole name.
  EXPECT_EQ(ReplaceExtension(".hidden", ".N42"), ".hidden.N42");
}

TEST_F(BatchPages, ChannelListHoldsEveryHalvingBelowTheDisplayedCount) {
  EXPECT_EQ(BatchChannelList(1024), (std::vector<int>{512, 256}));
  // The entries are powers of two, not halves of the count itself: 300 offers 256, not 150. The
  // list starts at the largest power below the count and ends at 256, so 32768 gives the seven
  // from 16384 down.
  EXPECT_EQ(BatchChannelList(300), (std::vector<int>{256}));
  EXPECT_TRUE(BatchChannelList(256).empty());
  EXPECT_EQ(BatchChannelList(32768).front(), 16384);
  EXPECT_EQ(BatchChannelList(32768).size(), 7u);
}

TEST_F(BatchPages, RoiFileHeaderCheck) {
  // The files differ in one point at a time. Lines may end in CR LF or LF alone, 450 regions are
  // cut to 300, and in "none.ROIv" the settings line comes after #END, where it no longer counts.
  WriteText("good.ROIv", "#Vantorel ROIv File Ver: 4.00\r\n#Other: 1\r\n#ROI_Settings: 12\r\n");
  WriteText("many.ROIv", "#Vantorel ROIv File Ver: 4.10\n#ROI_Settings: 450\n");
  WriteText("old.ROIv", "#Vantorel ROIv File Ver: 3.50\n#ROI_Settings: 5\n");
  WriteText("none.ROIv", "#Vantorel ROIv File Ver: 4.00\n#END\n#ROI_Settings: 5\n");
  WriteText("other.ROIv", "#Calibration file\n");
  struct Case {
    const char* name;
    int result;
    int count;
  } cases[] = {{"good.ROIv", kRoiFileGood, 12}, {"many.ROIv", kRoiFileGood, 300}, {"old.ROIv", kRoiFileOld, 0},
               {"none.ROIv", kRoiFileNoRois, 0}, {"other.ROIv", kRoiFileNotRoiv, 0}, {"gone.ROIv", kRoiFileUnreadable, 0}};
  for (const Case& c : cases) {
    // With 77 in the store beforehand, the zeros expected for refused files prove that a failed
    // check clears the count and does not leave that of the file before. "gone.ROIv" is never
    // written, which makes it the unreadable case.
    g_BatchRoiFileCount = 77;
    EXPECT_EQ(CheckRoiFileHeader(folder_ / c.name), c.result) << c.name;
    EXPECT_EQ(g_BatchRoiFileCount, c.count) << c.name;
  }
  EXPECT_EQ(RoiFileCheckMessage(kRoiFileOld, "x"), "The ROIv file must be version 4.00 or later.");
  EXPECT_EQ(RoiFileCheckMessage(kRoiFileNoRois, "/d/x.ROIv"), "Could not find ROI data in File: \n\n/d/x.ROIv");
}

TEST_F(BatchPages, ModifiedTimeReadsInLocalTime) {
  WriteText("a.spe", "x");
  // The second file does not exist; it still gets an entry, 0, so that the times stay in step with
  // the list as the date sort needs.
  SetList({folder_ / "a.spe", folder_ / "gone.spe"});
  const std::vector<int64_t> times = BatchFileModifiedTimes();
  ASSERT_EQ(times.size(), 2u);
  EXPECT_GT(times[0], 0);
  EXPECT_EQ(times[1], 0);
  // The text is in local time, so the zone has to be fixed before a literal can be expected. Month
  // and day have no leading zero, and two blanks come before the time.
  UtcZoneGuard utc;
  EXPECT_EQ(FormatModifiedTime(1625147225), "7/1/2021  13:47:05");
}

TEST_F(BatchPages, SumModeOnePutsTheFirstCalibrationBack) {
  const double first[5] = {0, 0, 1e-6, 3.0, -2.0};
  std::copy(first, first + 5, g_BatchFirstCalibration);
  ChooseBatchSumMode(2);
  g_BatchSumCalibration[3] = 7.5;  // typed
  // Going back to mode 1 copies the first calibration over the one for the sum, so the typed 7.5
  // gives way to 3.0.
  ChooseBatchSumMode(1);
  EXPECT_EQ(g_BatchSumMode, 1);
  EXPECT_TRUE(std::equal(first, first + 5, g_BatchSumCalibration));
  // Blanks, tabs and line ends around the three texts are trimmed before they are stored.
  StartBatchSum("  1/2/2024 ", "\t10:11:12", " summed \r\n");
  EXPECT_EQ(g_BatchSumDate, "1/2/2024");
  EXPECT_EQ(g_BatchSumTime, "10:11:12");
  EXPECT_EQ(g_BatchSumDescription, "summed");
  EXPECT_EQ(g_BatchOperation, 1);
}

TEST_F(BatchPages, ConvertPageOpensWithoutOverwritingSourcesOfItsOwnType) {
  // Type 0 writes SPE, 1 PCF and 4 CHN. Source names are offered when the type differs from that
  // of the first file; "run.spe" saved as SPE would land on its own source, so the page opens with
  // "Name.SPE" instead. A stored name of its own, such as "Out.txt", is kept and gets the
  // extension of the type.
  struct Case {
    const char* firstFile;
    int type;
    const char* name;  // the stored name before
    const char* opened;
    int sameName;
  } cases[] = {
      {"run.spe", 0, "", "Name.SPE", 0},
      {"run.spe", 1, "", "(Use same name).PCF", 1},
      {"run.pcf", 1, "(Use same name).SPE", "Name.PCF", 0},
      {"run.spe", 4, "Out.txt", "Out.CHN", 1},  // source names stay as they were
  };
  for (const Case& c : cases) {
    // Opening the page writes its name and flags back into the stores, so without a reset a case
    // would start from the result of the one before.
    ResetAllStores();
    std::snprintf(g_CurrentFileName, kFilePathSize, "%s", c.firstFile);
    g_LoadFilePath = "/data/";
    g_BatchConvertType = c.type;
    g_BatchConvertName = c.name;
    // Set so that the 0 expected below shows that opening the page clears it.
    g_BatchRebin = 1;
    EXPECT_FALSE(OpenBatchConvertPage());
    EXPECT_EQ(g_BatchConvertName, c.opened) << c.firstFile << c.type;
    EXPECT_EQ(g_BatchUseSameName, c.sameName) << c.firstFile << c.type;
    EXPECT_EQ(g_BatchConvertPath, std::string("/data/") + c.opened);
    EXPECT_EQ(g_BatchRebin, 0);
    EXPECT_EQ(g_BackgroundSubtractionFile, "Select Background File");
  }
}

TEST_F(BatchPages, ConvertBrowseAndStartTakeTheNameApart) {
  g_BatchConvertExtension = ".SPE";
  // The chosen name is split up: folder "/out/", base name "Run", increment 42. The extension
  // comes from g_BatchConvertExtension, set above, which is why the typed ".spe" ends up as
  // ".SPE".
  ChooseConvertOutput("/out/Run(0042).spe");
  EXPECT_EQ(g_BatchIncrement, 42);
  EXPECT_EQ(FourDigits(g_BatchIncrement), "0042");
  EXPECT_EQ(g_BatchConvertName, "Run.SPE");
  EXPECT_EQ(g_BatchUseSameName, 0);
  EXPECT_EQ(g_BatchFolder, "/out/");
  EXPECT_EQ(g_BatchConvertBaseName, "Run");
  g_LoadFilePath = "/data/";
  StartBatchConvert("/ ... /elsewhere/Run(0007).SPE");  // a shortened box keeps the folder
  EXPECT_EQ(g_BatchLastFolder, "/out/");
  EXPECT_EQ(g_BatchConvertName, "Run.SPE");
  EXPECT_EQ(g_BatchOutputInLoadFolder, 0);
  EXPECT_EQ(g_BatchOperation, 3);
  ChooseConvertOutput("/out/(Use same name).SPE");
  EXPECT_EQ(g_BatchUseSameName, 1);

  // Typing into the box: a name of its own switches source names off and becomes the base name.
  TypeBatchConvertPath("/out/Survey.2.SPE");
  EXPECT_EQ(g_BatchUseSameName, 0);
  // The base name ends at the first dot, so the ".2" goes along with the extension.
  EXPECT_EQ(g_BatchConvertBaseName, "Survey");
  // A half-typed extension does not matter: the marker name alone switches source names back on,
  // and the base name remembered from before stays.
  TypeBatchConvertPath("/out/(Use same name).SP");
  EXPECT_EQ(g_BatchUseSameName, 1);
  EXPECT_EQ(g_BatchConvertBaseName, "Survey");
}

TEST_F(BatchPages, ConvertTypeOfTheFirstFileSwitchesSourceNamesOff) {
  // Source names survive a change of type until the type equals that of the first file. Then the
  // name falls back to "Name.SPE", even if a base name such as "Run" is remembered.
  struct Case {
    int type;
    const char* box;
    const char* base;  // remembered base name
    const char* name;  // after
    int sameName;
  } cases[] = {
      {1, "/out/(Use same name).SPE", "", "(Use same name).PCF", 1},
      {0, "/out/(Use same name).PCF", "", "Name.SPE", 0},     // the first file is an SPE file
      {0, "/ ... /x/(Use same name).PCF", "Run", "Name.SPE", 0},
      {4, "/out/Run.SPE", "Run", "Run.CHN", 1},                // a typed name stays while not SPE
  };
  for (const Case& c : cases) {
    ResetAllStores();
    std::snprintf(g_CurrentFileName, kFilePathSize, "%s", "run.spe");
    g_BatchFolder = "/out/";
    g_BatchUseSameName = 1;
    g_BatchConvertBaseName = c.base;
    // The return value is true just when the change switched source names off.
    EXPECT_EQ(ChangeBatchConvertType(c.type, c.box), c.sameName == 0) << c.box;
    EXPECT_EQ(g_BatchConvertName, c.name) << c.box;
    EXPECT_EQ(g_BatchUseSameName, c.sameName) << c.box;
    // The folder comes from g_BatchFolder, which is why the shortened box with "/x/" still gives
    // "/out/".
    EXPECT_EQ(g_BatchConvertPath, std::string("/out/") + c.name) << c.box;
  }
}

TEST_F(BatchPages, IncrementArrowsStayWithinFourDigits) {
  EXPECT_EQ(StepBatchIncrement(41, true), 42);
  EXPECT_EQ(StepBatchIncrement(41, false), 40);
  EXPECT_EQ(StepBatchIncrement(9999, true), 9999);
  EXPECT_EQ(StepBatchIncrement(0, false), 0);
}

TEST_F(BatchPages, AppendTakesItsOutputFromThePathBox) {
  // A full path in the box takes precedence over this folder.
  g_BatchFolder = "/old/";
  StartBatchAppend("/new/all.N42", 0);
  EXPECT_EQ(g_BatchAppendPath, "/new/all.N42");
  EXPECT_EQ(g_BatchLastFolder, "/new/");
  EXPECT_EQ(g_BatchAppendLastName, "all.N42");
  EXPECT_EQ(g_BatchOperation, 2);
  // The box is shortened, so its visible folder cannot be used; "/new/", remembered from the start
  // above, is joined to the new name. The order of the two calls matters.
  StartBatchAppend("/ ... /x/more.SPE", 1);
  EXPECT_EQ(g_BatchAppendPath, "/new/more.SPE");
  EXPECT_EQ(g_BatchAppendChoice, 1);
  StartBatchAppend("bare.SPE", 1);  // no folder: the writes will fail
  EXPECT_EQ(g_BatchAppendPath, "");
}

TEST_F(BatchPages, ReBinAndTruncateTurnOnOnlyWithATarget) {
  g_PrimaryChannelCount = 1024;
  EXPECT_EQ(ToggleBatchChannelOption(true), (std::vector<int>{512, 256}));
  EXPECT_EQ(g_BatchRebin, 1);
  // Turning an option on also picks the first, largest entry of the list as the target.
  EXPECT_EQ(g_BatchTargetChannels, 512);
  // The two options exclude each other, so turning on truncating turns re-binning off.
  EXPECT_EQ(ToggleBatchChannelOption(false), (std::vector<int>{512, 256}));
  EXPECT_EQ(g_BatchRebin, 0);
  EXPECT_EQ(g_BatchTruncate, 1);
  // 256 channels: nothing to offer, both stay off and the old target is not used.
  g_PrimaryChannelCount = 256;
  // Truncating is still on from above and has to be cleared, or the sum below could not show that
  // the toggles leave both off.
  g_BatchTruncate = 0;
  for (bool rebin : {true, false}) {
    EXPECT_TRUE(ToggleBatchChannelOption(rebin).empty());
    EXPECT_EQ(g_BatchRebin + g_BatchTruncate, 0);
  }
}

TEST_F(BatchPages, ReBinIsRefusedForAnEnergyTable) {
  ScriptedHostGuard host;
  g_PrimaryChannelCount = 1024;
  // Entries in the table mark a calibration that is not a polynomial, whatever its coefficients
  // are.
  g_PrimaryCalibration.table.count = 1024;
  EXPECT_TRUE(ToggleBatchChannelOption(true).empty());
  EXPECT_EQ(g_BatchRebin, 0);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Sorry! Spectra using non-polynomial\ncalibrations may not be rebinned.");
  EXPECT_EQ(ToggleBatchChannelOption(false).size(), 2u);  // truncating still works
}

}  // namespace
