/*
 * These tests drive the start-up code through its parts and then as a whole: choosing a data
 * folder, reading a library version from a folder name, building the calibration source table and
 * filling in default captions. The code under test leaves its results in globals, so a test calls
 * a function and then reads those globals, the files on disk or the message boxes recorded by the
 * scripted host. The start-up tests work in a scratch folder that stands in for the user's cache
 * folder, and anything a case needs must be put there before LoadStartupConfiguration runs. An end
 * code of -1 means the program goes on; 0 means it was told to end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ColourScheme.h"
#include "app/ProgramInfo.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/StartupTestSupport.h"
#include "platform/Files.h"

namespace {

// ---- The data-folder rule ----

struct FolderCase {
  // Temporary path given to the rule, with its closing separator.
  const char* temp;
  // Expected data folder; it keeps the separator style of the input, backslash or slash.
  const char* data;
};

// Carries one path pair per test, so a failing path is reported by itself and the others still
// run.
class DataFolderRule : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderRule, PutsTheDataFolderBesideTheLastTempComponent) {
  EXPECT_EQ(DataFolderFromTempPath(GetParam().temp), GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DataFolderRule,
    ::testing::Values(
        // Beside the TEMP folder, nothing upper-cased.
        FolderCase{"C:\\Users\\X\\AppData\\Local\\Temp\\", "C:\\Users\\X\\AppData\\Local\\VantorelData\\"},
        // No TEMP component: under the temporary path itself.
        FolderCase{"D:\\Scratch\\Work\\", "D:\\Scratch\\Work\\VantorelData\\"},
        FolderCase{"C:\\TEMPLATES\\x\\", "C:\\TEMPLATES\\x\\VantorelData\\"},
        FolderCase{"/tmp/", "/tmp/VantorelData/"},
        // TEMP twice: the later one.
        FolderCase{"C:\\temp\\Build\\TEMP\\", "C:\\temp\\Build\\VantorelData\\"},
        // The Linux temporary path of this program.
        FolderCase{"/home/ana/.cache/Temp/", "/home/ana/.cache/VantorelData/"},
        FolderCase{"/home/ana/.cache/Temp/Temp/", "/home/ana/.cache/Temp/VantorelData/"}));

// ---- Library folder versions ----

TEST(LibraryFolderVersion, ReadsTheNumberInTheBracketsAfterTheMarker) {
  // A version of -1 stands for a folder name that yields no number.
  struct Case {
    const char* folder;
    double version;
  } cases[] = {
      {"/opt/vantorel/VantorelLib(2.6)/", 2.6},
      {"C:\\Program Files\\Vantorel\\VantorelLib(2.5)\\", 2.5},
      {"/data/vantorellib(3.10)/", 3.1},
      {"/data/VantorelLib/", -1},             // no brackets
      {"/data/VantorelLib)2.6(/", -1},        // brackets out of order
      {"/data/MyVantorelLib(2.6)/", -1},      // not a component of its own
      {"/data/Spectra/", -1},
      {"", -1},
  };
  // The bracketed text is read as a decimal number, so (3.10) gives 3.1. The marker matches in any
  // letter case but must start a path component, which is why MyVantorelLib(2.6) gives -1.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LibraryFolderVersion(c.folder), c.version) << c.folder;
}

// ---- Calibration sources ----

struct SourceRow {
  // Unpadded here; the table stores it filled with blanks to 29 characters.
  const char* name;
  double keV;
  const char* nuclide;
  const char* line;
  // Compared with resolutionMask. The two Eu-152 rows marked "Multiple" carry 1 and 6, which share
  // no bit and together make 7.
  int mask;
};

// The built-in calibration lines, in their listed order.
const SourceRow kExpectedRows[] = {
    {"Am-241", 59.542, "Am-241", "59.5 keV", 7},
    {"Bi-207", 76.652, "Bi-207", "X-Rays", 6},
    {"Bi-207", 569.703, "Bi-207", "570 keV", 7},
    {"Bi-207", 1063.664, "Bi-207", "1064 keV", 7},
    {"Bi-207", 1770.238, "Bi-207", "1770 keV", 7},
    {"Co-60", 1173.238, "Co-60", "1173 keV", 7},
    {"Co-60", 1332.502, "Co-60", "1333 keV", 7},
    {"Cs-137", 32.884, "Cs-137(d)", "X-Rays", 6},
    {"Cs-137", 661.658, "Cs-137", "662 keV", 7},
    {"Eu-152", 39.7050, "Eu-152", "X-rays", 1},
    {"Eu-152", 121.783, "Eu-152", "122 keV", 7},
    {"Eu-152", 344.280, "Eu-152", "344 keV", 7},
    {"Eu-152", 778.905, "Eu-152", "779 keV", 7},
    {"Eu-152", 964.080, "Eu-152", "964 keV", 7},
    {"Eu-152", 1085.880, "Eu-152", "Multiple", 1},
    {"Eu-152", 1100.010, "Eu-152", "Multiple", 6},
    {"Eu-152", 1112.075, "Eu-152", "1112 keV", 1},
    {"Eu-152", 1408.007, "Eu-152", "1408 keV", 7},
    {"Background (K-40, Th-232)", 1460.831, "K-40", "1461 keV", 7},
    {"Background (K-40, Th-232)", 2614.454, "Th-232(d)", "2614 keV", 7},
    {"Positron Ann. (511 keV)", 511.021, "Pos.Ann.", "511 keV", 7},
    {"LaBr3 Detector X-Rays", 33.0010, "La-138", "X-Rays", 1},
    {"LaBr3 Detector X-Rays", 37.0010, "La-138", "X-Rays", 7},
};

// Needs a text no longer than width: the subtraction is unsigned, so a longer text would wrap
// round to a huge blank count.
std::string Padded(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }

// Fields are found by position, not by separators: 29 characters of name, then three fields of 10,
// then the mask at offset 59. The text fields keep their trailing blanks, hence the padded
// expectations.
TEST(CalibrationSources, TheBuiltInRowsAreCutByColumn) {
  const std::string* rows = BuiltInCalibrationRows();
  EXPECT_EQ(rows[0], "Am-241                       59.542    Am-241    59.5 keV  7");
  EXPECT_EQ(rows[kBuiltInCalibrationRowCount - 1], "END");

  // The count passed in includes the closing END row, which adds no line to the table.
  ASSERT_TRUE(BuildCalibrationSourceTable(rows, kBuiltInCalibrationRowCount));
  // Stops the test on a wrong count, since the loop below indexes both the table and kExpectedRows
  // up to 22.
  ASSERT_EQ(g_CalibrationSourceLines.count, 23);
  for (int i = 0; i < 23; ++i) {
    const SourceRow& want = kExpectedRows[i];
    const CalibrationSourceLine& got = g_CalibrationSourceLines.lines[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(got.sourceName, Padded(want.name, 29));
    EXPECT_DOUBLE_EQ(got.energy, want.keV);
    EXPECT_EQ(got.shortName, Padded(want.nuclide, 10));
    EXPECT_EQ(got.label, Padded(want.line, 10));
    EXPECT_EQ(got.resolutionMask, want.mask);
    EXPECT_EQ(got.message, "");
  }

  // Source names in order of first appearance; the 23 lines fold into these 8 because neighbouring
  // lines share a name.
  const char* distinct[] = {"Am-241", "Bi-207", "Co-60", "Cs-137", "Eu-152", "Background (K-40, Th-232)",
                            "Positron Ann. (511 keV)", "LaBr3 Detector X-Rays"};
  ASSERT_EQ(g_CalibrationSources.count, 8);
  // The names array is used from index 1, so names[1] pairs with distinct[0].
  for (int s = 1; s <= 8; ++s) EXPECT_EQ(g_CalibrationSources.names[s], Padded(distinct[s - 1], 29)) << s;

  SelectBackgroundCalibrationSources();
  // Slot 6 is the background entry. The loop runs to the capacity, past the 8 filled slots, to
  // show that unused slots are left unselected too.
  for (int s = 1; s <= kCalibrationSourceCapacity; ++s) EXPECT_EQ(g_CalibrationSources.selected[s], s == 6 ? 1 : 0) << s;
}

// The message starts at offset 69, after 29 + 4 * 10 characters, and is cut to 40, which ends it
// right after the comma. The lower-case "end of table" row also closes the table, so the "After"
// row adds neither a line nor a source.
TEST(CalibrationSources, ARowLongerThanSeventyCarriesAMessageAndEndStopsTheTable) {
  std::vector<std::string> rows = {
      Padded("Test", 29) + Padded("100.0", 10) + Padded("X-1", 10) + Padded("100 keV", 10) + Padded("4", 10) +
          "a comment of more than forty characters, cut here",
      "end of table", Padded("After", 29) + Padded("1.0", 10) + Padded("Y", 10) + Padded("L", 10) + "7"};
  ASSERT_TRUE(BuildCalibrationSourceTable(rows.data(), static_cast<int>(rows.size())));
  ASSERT_EQ(g_CalibrationSourceLines.count, 1);
  EXPECT_EQ(g_CalibrationSourceLines.lines[0].message, "a comment of more than forty characters,");
  EXPECT_EQ(g_CalibrationSourceLines.lines[0].resolutionMask, 4);
  EXPECT_EQ(g_CalibrationSources.count, 1);
}

// Uses the start-up fixture for its end code and recorded boxes, as a bad row ends the program
// instead of just being skipped.
class CalibrationRowRefused : public StartupTest {};

TEST_F(CalibrationRowRefused, ATabInTheFirstFiftyCharactersEndsTheProgram) {
  struct Case {
    std::string row;
    // Zero-based position reported in the message: 6 for the tab right after "Am-241", and 16, the
    // row's own length, for the row that stops short.
    int pos;
  } cases[] = {
      {"Am-241\t59.542    Am-241    59.5 keV  7 and more text to be long enough", 6},
      {"Am-241    59.542", 16},  // shorter than 50 characters
  };
  for (const Case& c : cases) {
    // Both cases run in one fixture, so the end code and the boxes are reset; otherwise the second
    // case could pass on the 0 left by the first and would count two boxes.
    endCode() = -1;
    host_->ClearRecords();
    EXPECT_FALSE(BuildCalibrationSourceTable(&c.row, 1));
    EXPECT_EQ(endCode(), 0);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text,
              "Error 016:  Tab found in calibration data file!\nLine = " + c.row + " \nPOS=" + std::to_string(c.pos));
  }
}

// ---- Stored-calibration captions ----

TEST(DetCalibCaptions, DefaultsAreTheToggleTheFileRestoreAndEmptySlots) {
  SetDefaultDetCalibCaptions();
  // 25 is the last index in use, not the number of captions: entries 0 to 25 are all checked
  // below.
  EXPECT_EQ(g_DetCalibCaptionCount, 25);
  // The toggle differs from the restore entry in its numbers as well as its name: its second
  // number is 1, where the restore entry has 0.
  EXPECT_EQ(g_DetCalibCaptions[0],
            "Channel/Energy Toggle  (Cntl+K) ZXCVB              0.0000e-000  1.0000e-000  0.0000e-000     0  "
            "0.0000e-000  0.0000e-000");
  EXPECT_EQ(g_DetCalibCaptions[1],
            "Restore Calibration from File   ZXCVB              0.0000e-000  0.0000e-000  0.0000e-000     0  "
            "0.0000e-000  0.0000e-000");
  for (int slot = 2; slot <= 25; ++slot) {
    EXPECT_EQ(g_DetCalibCaptions[slot], "Empty Slot" + std::string(85, ' ')) << slot;
  }
}

// ---- The start-up itself ----

class Startup : public StartupTest {};

// The data folder sits beside Temp, while g_TempPath and g_ZipCopyFolder lie inside it. The two
// folders named VantorelData are therefore different ones.
TEST_F(Startup, MakesThePrivateDataFolderAndNamesItsFiles) {
  LoadStartupConfiguration();
  EXPECT_EQ(endCode(), -1);
  EXPECT_TRUE(host_->Boxes().empty());

  EXPECT_EQ(g_DataFolder, DataFolder());
  EXPECT_EQ(g_TempPath, scratch_.Path() + "/Temp/VantorelData/");
  EXPECT_EQ(g_ZipCopyFolder, scratch_.Path() + "/Temp/VTzipfiles.tmp/");
  struct stat st {};
  ASSERT_EQ(stat(g_DataFolder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file-type bits and leaves the permissions: 0700 gives access to the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(g_FilePaths.settings, DataFolder() + "VantorelData.ini");
  EXPECT_EQ(g_FilePaths.positions, DataFolder() + "Position.dat");
  EXPECT_EQ(g_FilePaths.storedCalibrationsV2, DataFolder() + "StoredCalibrationsV2.dat");
  EXPECT_EQ(g_FilePaths.storedCalibrations, DataFolder() + "StoredCalibrations.dat");
  EXPECT_EQ(g_FilePaths.calibrationListAdd, DataFolder() + "CalibrationListAdd.dat");
  EXPECT_EQ(g_FilePaths.calibrationListSub, DataFolder() + "CalibrationListSub.dat");

  // On Linux this link leads to the running executable, here the test program, so its folder is
  // what start-up must take as the program folder. The cut drops the final slash, which is why the
  // next check adds one.
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(g_ProgramFolder, exe.substr(0, exe.rfind('/')));
  EXPECT_EQ(g_DefaultLibraryFolder, g_ProgramFolder + "/VantorelLib(2.6)/");
  EXPECT_DOUBLE_EQ(g_LibraryVersion, 2.6);
}

TEST_F(Startup, SetsTheDefaultsWhenThereIsNoSettingsFile) {
  LoadStartupConfiguration();
  EXPECT_EQ(g_FirstRunOfVersion, 1);
  EXPECT_EQ(g_UseDefaultDisplaySettings, 1);
  EXPECT_EQ(g_DetCalibCaptionCount, 25);
  EXPECT_EQ(g_LoadFilePath, g_ProgramFolder);
  EXPECT_EQ(g_SaveFolder, g_ProgramFolder);
  // The default library folder does not exist beside the test program: the program folder.
  EXPECT_EQ(g_LibraryFolder, g_ProgramFolder);
  EXPECT_EQ(g_BackgroundSubtractionFile, "Select Background File");
  // Empty slots hold a single blank, not an empty string; slot 0 is left out of the check.
  for (int i = 1; i < kRecentFileSlots; ++i) EXPECT_EQ(g_RecentFiles[i], " ");
  EXPECT_EQ(g_SettingsKeptCount, 0);

  EXPECT_EQ(g_ReachbackSettings.webLabel[0], kReachbackPresets.web[0].label);
  EXPECT_EQ(g_ReachbackSettings.webAddress[0], kReachbackPresets.web[0].address);
  // The second web entry comes from preset 3, not preset 1.
  EXPECT_EQ(g_ReachbackSettings.webLabel[1], kReachbackPresets.web[3].label);
  EXPECT_EQ(g_ReachbackSettings.webAddress[1], kReachbackPresets.web[3].address);
  EXPECT_EQ(std::string(kReachbackPresets.web[0].label).rfind("Web: ", 0), 0u);
  EXPECT_EQ(g_ReachbackSettings.contactLine[2], "Available for User Input (See: Reachback Menu Setup)");

  EXPECT_EQ(g_CalibrationSources.selected[6], 1);  // "Background (K-40, Th-232)"
  EXPECT_EQ(g_CalibrationSources.selected[1], 0);

  // Entry i holds the logarithm of i + 1, so entry 0 is log10(1) = 0 and entry 8 is log10(9).
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(g_Log10Table[i], std::log10(i + 1.0));
  EXPECT_EQ(g_SigmaFullScale, 10.0);
  EXPECT_EQ(g_IdentPanelColour, platform::RGB(255, 255, 255));
  EXPECT_EQ(g_IdentLineFactors[299], 1.0);
  EXPECT_EQ(g_VersionText, "Version 4.81");
  EXPECT_EQ(g_ChartEnergyWindows.sum_color, platform::RGB(220, 80, 220));
  EXPECT_EQ(g_ChartEnergyWindows.sum_color_dark, platform::RGB(120, 0, 120));
  EXPECT_EQ(g_ChartEnergyWindows.norm_color, platform::RGB(0, 255, 0));
  EXPECT_EQ(g_ChartEnergyWindows.norm_color_dark, platform::RGB(0, 100, 0));

  // The default background, 0,0,80, is dark: the dark palette is built.
  EXPECT_EQ(g_DarkBackground, 1);
  EXPECT_EQ(g_SchemeBuilt, kSchemeDark);
}

// A refused data folder gives way to the one under the temporary path, and the user is told once
// which folder was refused, why, and which one is used instead.
TEST_F(Startup, ARefusedDataFolderIsReportedOnceAndTheOneUnderTheTemporaryPathUsed) {
  // Worked out before start-up runs, as the cases below must spoil this very path first.
  const std::string refused = DataFolder();
  const std::string fallback = scratch_.Path() + "/Temp/VantorelData/";
  std::filesystem::create_directory(scratch_ / "elsewhere");
  struct Case {
    const char* name;
    std::function<void()> make;
    // Words the message must contain; null marks a case that cannot be set up by the current user
    // and is skipped.
    const char* reason;
  };
  const Case cases[] = {
      {"a link", [&] { std::filesystem::create_directory_symlink(scratch_ / "elsewhere", scratch_ / "VantorelData"); },
       "symbolic link"},
      {"open to all",
       [&] {
         ASSERT_EQ(mkdir(refused.c_str(), 0700), 0);
         // The mode given to mkdir is narrowed by the process's umask, so chmod is needed to
         // really open the folder to all.
         ASSERT_EQ(chmod(refused.c_str(), 0777), 0);
       },
       "other users"},
      {"another user's",
       [&] {
         ASSERT_EQ(mkdir(refused.c_str(), 0700), 0);
         ASSERT_EQ(chown(refused.c_str(), 65534, 65534), 0);
       },
       geteuid() == 0 ? "another user" : nullptr},
  };
  for (const Case& c : cases) {
    if (c.reason == nullptr) continue;  // only root can give a folder to another user
    SCOPED_TRACE(c.name);
    // Clears what the previous case left. For a link this removes the link and not its target, and
    // a folder must be empty to go, so start-up must not have put files in the one it refused.
    std::filesystem::remove(scratch_ / "VantorelData");
    c.make();
    host_->ClearRecords();
    LoadStartupConfiguration();
    // A refused folder alone does not end the program while the fallback works.
    EXPECT_EQ(endCode(), -1);
    EXPECT_EQ(g_DataFolder, fallback);
    EXPECT_TRUE(platform::FolderExists(g_DataFolder));
    EXPECT_EQ(g_FilePaths.settings, g_DataFolder + "VantorelData.ini");
    ASSERT_EQ(host_->Boxes().size(), 1u);
    const std::string& text = host_->Boxes()[0].text;
    EXPECT_NE(text.find(scratch_.Path() + "/VantorelData"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_NE(text.find("uses the folder " + fallback + " instead"), std::string::npos) << text;
    EXPECT_EQ(host_->Boxes()[0].caption, "Data Folder");
  }
}

// Both choices are blocked: the first by a link, the one under the temporary path by a plain file
// of the same name. With nowhere left to go, start-up shows one box and asks to end.
TEST_F(Startup, NoUsableDataFolderEndsTheProgramWithAMessage) {
  std::filesystem::create_directory(scratch_ / "elsewhere");
  std::filesystem::create_directory_symlink(scratch_ / "elsewhere", scratch_ / "VantorelData");
  std::filesystem::create_directory(scratch_ / "Temp");
  ASSERT_TRUE(platform::WriteWholeFile(scratch_ / "Temp/VantorelData", "not a folder"));
  LoadStartupConfiguration();
  EXPECT_EQ(endCode(), 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_NE(host_->Boxes()[0].text.find("cannot use its data folder"), std::string::npos);
}

// A plain file named Temp keeps the temporary folder from being made. Two boxes follow in order:
// the general error with the support address, then the system's reason with the path.
TEST_F(Startup, NoTemporaryPathShowsError001aaAndEndsTheProgram) {
  ASSERT_TRUE(platform::WriteWholeFile(scratch_ / "Temp", "a file where the folder should be"));
  LoadStartupConfiguration();
  EXPECT_EQ(endCode(), 0);
  ASSERT_EQ(host_->Boxes().size(), 2u);
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Error 001aa:  Could Not Retreive Temporary System Location\n", 0), 0u);
  EXPECT_NE(host_->Boxes()[0].text.find(kSupportEmail), std::string::npos);
  EXPECT_EQ(host_->Boxes()[1].caption, "Error 001aa: Details");
  // The details name the folder refused and the true reason.
  EXPECT_EQ(host_->Boxes()[1].text, "Not a directory\nFile:  " + scratch_ / "Temp");
}

TEST_F(Startup, ATemporaryFolderOthersMayWriteIsNamedWithItsReason) {
  std::filesystem::create_directory(scratch_ / "Temp");
  // Sets the mode to 0777 exactly, whatever the umask. The folder exists and is usable, yet it is
  // refused because others could write to it.
  std::filesystem::permissions(scratch_ / "Temp", std::filesystem::perms::all);
  LoadStartupConfiguration();
  EXPECT_EQ(endCode(), 0);
  ASSERT_EQ(host_->Boxes().size(), 2u);
  EXPECT_NE(host_->Boxes()[0].text.find("can be written by other users"), std::string::npos) << host_->Boxes()[0].text;
  EXPECT_EQ(host_->Boxes()[1].text, "Operation not permitted\nFile:  " + scratch_ / "Temp");
}

// The stored 4.70 differs from the running 4.81, which makes this a first run. Removal takes
// RefData.spe, then RefData1 and RefData2, and ends at the absent RefData3, so RefData4 survives.
TEST_F(Startup, AFirstRunOfANewVersionRemovesOldConversionResults) {
  auto refData = [&](const std::string& name) { return DataFolder() + name; };
  WriteSettings({"<Last Version Run>4.70", "<Latest Version Run>4.70", "<END>"});
  for (const char* name : {"RefData.spe", "RefData1.spe", "RefData2.spe", "RefData4.spe"}) {
    ASSERT_TRUE(platform::WriteWholeFile(refData(name), "x"));
  }
  LoadStartupConfiguration();
  EXPECT_EQ(g_FirstRunOfVersion, 1);
  EXPECT_FALSE(platform::FileExists(refData("RefData.spe")));
  EXPECT_FALSE(platform::FileExists(refData("RefData1.spe")));
  EXPECT_FALSE(platform::FileExists(refData("RefData2.spe")));
  EXPECT_TRUE(platform::FileExists(refData("RefData4.spe"))) << "the numbered files stop at the first gap";
}

// With 4.81 stored, the version matches and the clean-up is not done.
TEST_F(Startup, ASecondRunOfTheSameVersionKeepsThem) {
  WriteSettings({"<Last Version Run>4.81", "<Latest Version Run>4.81", "<END>"});
  ASSERT_TRUE(platform::WriteWholeFile(DataFolder() + "RefData.spe", "x"));
  LoadStartupConfiguration();
  EXPECT_EQ(g_FirstRunOfVersion, 0);
  EXPECT_TRUE(platform::FileExists(DataFolder() + "RefData.spe"));
}

TEST_F(Startup, AnExistingLibraryFolderIsKeptAndAMissingOneBecomesTheProgramFolder) {
  std::string library = scratch_.Path() + "/Spectra/VantorelLib(2.6)/";
  std::filesystem::create_directories(library);
  WriteSettings({"<Last Version Run>4.81", "<VantorelLib Path>" + library, "<END>"});
  LoadStartupConfiguration();
  EXPECT_EQ(g_LibraryFolder, library);

  // The settings file still names the deleted folder, so the second start-up has to check the disk
  // again and replace the value left in the global by the first.
  std::filesystem::remove_all(scratch_ / "Spectra");
  LoadStartupConfiguration();
  EXPECT_EQ(g_LibraryFolder, g_ProgramFolder);
}

}  // namespace
