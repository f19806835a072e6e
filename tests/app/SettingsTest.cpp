/*
 * Drives the settings file through its whole cycle: a test writes lines or sets the option
 * globals, loads the startup configuration, and then checks the globals, the saved lines or both.
 * The globals are the shared state between loading and saving, so values a test wants saved are
 * set after the load. How much of a file is taken depends on whether its version is older than,
 * equal to or later than the running 4.81. The last tests make saving hard or impossible through
 * file modes and a size limit, and check what the user is shown and what is left on disk.
 */
#include <gtest/gtest.h>

#include "support/WithoutRoot.h"
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ColourScheme.h"
#include "app/ProgramInfo.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/StartupTestSupport.h"
#include "platform/Files.h"

using platform::RGB;

namespace {

using Lines = std::vector<std::string>;

// Fixture for the tests that touch the settings file; the helpers work on lines already read back,
// so they need no state of their own.
class Settings : public StartupTest {
 protected:
  // The keys of the file's lines, in order.
  static Lines KeysOf(const Lines& lines) {
    Lines keys;
    // Takes the text between the first character and the first '>': for "<END>" the '>' is at
    // index 4, so three characters are kept. An empty line would make substr throw, which fails
    // the test.
    for (const std::string& line : lines) keys.push_back(line.substr(1, line.find('>') - 1));
    return keys;
  }
  // Matches a whole line, key and value together, so trailing blanks count.
  static bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// The options a test changes away from their defaults, with the values it gives them.
struct IntOption {
  // Points at the live global, so one table serves both for setting the options and for checking
  // them.
  int* value;
  int changed;
};
// Each changed value has to differ from the option's default, or a round trip could pass without
// the option being saved at all. The defaults test below checks this for the whole table.
const IntOption kIntOptions[] = {
    {&g_ShowLegend, 0},          {&g_HistogramMode, 0},          {&g_NoCalibrationWarning, 1},
    {&g_PrintBorder, 0},         {&g_ShadedBorder, 0},           {&g_AutoColors, 0},
    {&g_ThickerLines, 0},        {&g_AutoNormalizeSecond, 1},    {&g_AutoDisplayFileInfo, 1},
    {&g_AlwaysAllowMultNuclides, 1}, {&g_AnimationOn, 0},        {&g_AutoscaleAfterDrag, 0},
    {&g_PresentationMode, 1},    {&g_AutoFit, 0},                {&g_WaterfallEnergyOn, 0},
    {&g_DisplayResiduals, 1},    {&g_AllowEdgeDrag, 0},          {&g_MaxLastFiles, 7},
};

// Every colour setting (key order of the file) with a value other than its default.
struct ColourOption {
  platform::Colour* value;
  platform::Colour changed;
};
// The values also differ from one another, some by a single step such as blue 200 and 201, so two
// keys swapped in writing or reading would show. The scheme entry is a plain number kept in the
// same array as the colours.
const ColourOption kColourOptions[] = {
    {&g_ColorPrefs[kColorPrefBackground], RGB(255, 255, 255)}, {&g_ColorPrefs[kColorPrefPlot1], RGB(0, 0, 0)},
    {&g_ColorPrefs[kColorPrefPlot2], RGB(0, 0, 200)},          {&g_ColorPrefs[kColorPrefCalibLine], RGB(0, 210, 0)},
    {&g_ColorPrefs[kColorPrefStrongLine], RGB(0, 0, 201)},     {&g_ColorPrefs[kColorPrefWeakLine], RGB(0, 150, 255)},
    {&g_ColorPrefs[kColorPrefVeryWeakLine], RGB(0, 151, 255)}, {&g_ColorPrefs[kColorPrefNoneLine], RGB(201, 0, 0)},
    {&g_ColorPrefs[kColorPrefLibraryLine], RGB(150, 0, 150)},  {&g_ColorPrefs[kColorPrefSearchLine], RGB(255, 129, 0)},
    {&g_ColorPrefs[kColorPrefLabel], RGB(1, 2, 3)},            {&g_ColorPrefs[kColorPrefScheme], 5},
    {&g_SumPeakLineColor, RGB(10, 20, 30)},
};

// The two search widths are doubles and do not fit the tables, so they are set here and checked
// separately in ExpectEveryOptionChanged.
void ChangeEveryOption() {
  for (const IntOption& o : kIntOptions) *o.value = o.changed;
  for (const ColourOption& o : kColourOptions) *o.value = o.changed;
  g_SearchWidthHpge = 1.25;
  g_SearchWidthNai = 7.5;
}

void ExpectEveryOptionChanged() {
  // The loop variable refers into the array, so subtracting the array's start gives the index of
  // the failing entry for the message.
  for (const IntOption& o : kIntOptions) EXPECT_EQ(*o.value, o.changed) << (&o - kIntOptions);
  for (const ColourOption& o : kColourOptions) EXPECT_EQ(*o.value, o.changed) << (&o - kColourOptions);
  EXPECT_DOUBLE_EQ(g_SearchWidthHpge, 1.25);
  EXPECT_DOUBLE_EQ(g_SearchWidthNai, 7.5);
}

// Uses a suite name of its own because GoogleTest does not allow TEST and TEST_F in one suite. It
// calls the two default setters directly, without reading a file.
TEST(SettingsDefaults, AreTheValuesOfTheKeyTable) {
  SetDefaultColours();
  SetOptionDefaults();
  // Colours as the decimal values the settings file holds.
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackground], 5242880u);
  // A colour holds red in its lowest byte, then green, then blue. 5242880 is 80 x 65536, which is
  // RGB(0, 0, 80), and 33023 is 128 x 256 + 255, which is RGB(255, 128, 0).
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackgroundInEffect], 5242880u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefPlot1], 16776960u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefPlot2], 16744192u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefCalibLine], 3342130u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefStrongLine], 6619135u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefWeakLine], 35980u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefVeryWeakLine], 35980u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefNoneLine], 200u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefLibraryLine], 16711935u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefSearchLine], 33023u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefLabel], 65535u);
  EXPECT_EQ(g_ColorPrefs[kColorPrefScheme], 2u);
  EXPECT_EQ(g_SumPeakLineColor, 33023u);
  // Guards the option table: an entry whose changed value equals the default would make the
  // round-trip test blind to it.
  for (const IntOption& o : kIntOptions) EXPECT_NE(*o.value, o.changed) << (&o - kIntOptions);
  EXPECT_EQ(g_MaxLastFiles, 4);
  EXPECT_EQ(g_SearchWidthHpge, 3.0);
  EXPECT_EQ(g_SearchWidthNai, 10.0);
  EXPECT_EQ(g_FirstRunOfVersion, 1);
  EXPECT_EQ(g_UseDefaultDisplaySettings, 1);
}

TEST_F(Settings, AFileOfThisVersionHasTheKeysInOrderAndEndsWithEnd) {
  LoadStartupConfiguration();
  // Planted after the load, because loading fills the kept lines itself. The line must come out
  // just before "END".
  g_SettingsKeptLines[0] = "<Hello>there";
  g_SettingsKeptCount = 1;
  SaveSettingsFile();
  Lines lines = SettingsLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "<Last Version Run>4.81");
  EXPECT_EQ(lines[1], "<Latest Version Run>4.81");
  // The order is part of the file's format, so a new key needs its place in this list too.
  // "Calibration Source Selected" appears once because a single source is selected by default;
  // each selected source gets its own line.
  Lines expected = {"Last Version Run", "Latest Version Run", "Calibration Source Selected", "Load File Path",
                    "VantorelLib Path", "Background Subtraction", "Legends On", "ROI File Path", "CSV Results Path",
                    "JPEG File Path", "Web Label 1", "Web Label 2", "Web Address 1", "Web Address 2",
                    "Contact Line 1", "Contact Line 2", "Contact Line 3", "Max Last Files"};
  // Nine recent-file lines are written even though the default maximum is 4.
  for (int i = 1; i <= 9; ++i) expected.push_back("Last File " + std::to_string(i));
  for (const char* key : {"Color Background", "Color Plot1", "Color Plot2", "Color Calib Line", "Color Strong Line",
                          "Color Weak Line", "Color Very Weak Line", "Color None Line", "Color Library Line",
                          "Color Search Line", "Color Label", "Color Scheme Number"}) {
    expected.push_back(key);
  }
  // All 25 captions share one key, so a caption is identified purely by its position among these
  // lines.
  for (int i = 0; i < 25; ++i) expected.push_back("Det Calib");
  for (const char* key : {"Histogram Flag", "No Calib Warning", "Print Border", "Shaded Border", "Auto Colors",
                          "Thicker Lines", "Auto Normalize", "Auto Display File Info", "Always Allow Mult Nuclides",
                          "Animation On", "Autoscale After Drag", "Presentation Mode", "Auto Fit", "Search Width HPGe",
                          "Search Width NAI", "Waterfall Energy On", "Display Residuals", "Sum Peak Line Color",
                          "Allow Edge Drag", "Hello", "END"}) {
    expected.push_back(key);
  }
  EXPECT_EQ(KeysOf(lines), expected);
  EXPECT_TRUE(Contains(lines, "<Calibration Source Selected>Background (K-40, Th-232)"));
  EXPECT_TRUE(Contains(lines, "<Color Background>5242880"));
  EXPECT_TRUE(Contains(lines, "<Search Width NAI>10.00"));
  // An unused slot is written as a single space after the key, not left out, which keeps the
  // numbering of the slots complete.
  EXPECT_TRUE(Contains(lines, "<Last File 1> "));
  EXPECT_EQ(lines.back(), "<END>");
}

TEST_F(Settings, AFileOfThisVersionRestoresEveryOptionAndColour) {
  LoadStartupConfiguration();
  ChangeEveryOption();
  g_LoadFilePath = "/spectra/site A/";
  g_ReportPaths[0] = "/reports/csv/";
  g_ReportPaths[1] = "/reports/roi/";
  g_FilePaths.pictureFolder = "/pictures/";
  g_BackgroundSubtractionFile = "/spectra/bkg.spe";
  g_RecentFiles[1] = "/spectra/newest.spe";
  g_RecentFiles[9] = "/spectra/oldest.n42";
  g_ReachbackSettings.webLabel[0] = "My label";
  g_ReachbackSettings.webAddress[1] = "https://example.net/";
  g_ReachbackSettings.contactLine[0] = "Desk: 0";
  g_DetCalibCaptions[3] = "My NaI calibration";
  // Source 6 is the one selected by default. Turning it off and another on shows that the file's
  // selection replaces the default instead of adding to it.
  g_CalibrationSources.selected[1] = 1;
  g_CalibrationSources.selected[6] = 0;
  SaveSettingsFile();

  LoadStartupConfiguration();
  // The file was saved by this same version, so the run is not a first run and the display
  // settings in the file apply.
  EXPECT_EQ(g_FirstRunOfVersion, 0);
  EXPECT_EQ(g_UseDefaultDisplaySettings, 0);
  ExpectEveryOptionChanged();
  // The in-effect colours have no keys of their own in the file; loading has to derive them from
  // the saved preferences.
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackgroundInEffect], RGB(255, 255, 255));
  EXPECT_EQ(g_ColorPrefs[kColorPrefPlot1InEffect], RGB(0, 0, 0));
  EXPECT_EQ(g_ColorPrefs[kColorPrefPlot2InEffect], RGB(0, 0, 200));
  EXPECT_EQ(g_ColorSchemeInEffect, 5);
  // The white background loaded from the file is what turns the dark flag off and selects the
  // light scheme.
  EXPECT_EQ(g_DarkBackground, 0);
  EXPECT_EQ(g_SchemeBuilt, kSchemeLight);
  EXPECT_EQ(g_LoadFilePath, "/spectra/site A/");
  // The save folder is not stored under a key. After a load it equals the load path.
  EXPECT_EQ(g_SaveFolder, "/spectra/site A/");
  EXPECT_EQ(g_ReportPaths[0], "/reports/csv/");
  EXPECT_EQ(g_ReportPaths[1], "/reports/roi/");
  EXPECT_EQ(g_FilePaths.pictureFolder, "/pictures/");
  EXPECT_EQ(g_BackgroundSubtractionFile, "/spectra/bkg.spe");
  EXPECT_EQ(g_RecentFiles[1], "/spectra/newest.spe");
  EXPECT_EQ(g_RecentFiles[2], " ");
  EXPECT_EQ(g_RecentFiles[9], "/spectra/oldest.n42");
  EXPECT_EQ(g_ReachbackSettings.webLabel[0], "My label");
  EXPECT_EQ(g_ReachbackSettings.webAddress[1], "https://example.net/");
  EXPECT_EQ(g_ReachbackSettings.contactLine[0], "Desk: 0");
  EXPECT_EQ(g_DetCalibCaptions[3], "My NaI calibration");
  EXPECT_EQ(g_DetCalibCaptionCount, 25);
  EXPECT_EQ(g_CalibrationSources.selected[1], 1);
  EXPECT_EQ(g_CalibrationSources.selected[6], 0);
}

TEST_F(Settings, AnOlderVersionsFileRestoresPathsAndMenusButNotColours) {
  // Each display value here differs from its default, so a setting that was wrongly taken from the
  // older file would be noticed below.
  WriteSettings({"<Last Version Run>4.70", "<Latest Version Run>4.70",
                 "<Calibration Source Selected>Co-60", "<Load File Path>/old/spectra/", "<Legends On>0",
                 "<ROI File Path>/old/roi/", "<Web Label 1>Old label", "<Contact Line 2>Old contact",
                 "<Max Last Files>6", "<Last File 1>/old/a.spe", "<Color Background>16777215", "<Color Plot1>0",
                 "<Color Scheme Number>4", "<Det Calib>Old toggle", "<Det Calib>Old restore", "<Det Calib>Old slot 2",
                 "<Histogram Flag>0", "<Presentation Mode>1", "<Auto Normalize>1", "<Search Width NAI>4.00",
                 "<Some Key>kept only for later versions", "<END>"});
  LoadStartupConfiguration();
  EXPECT_EQ(g_FirstRunOfVersion, 1);
  EXPECT_EQ(g_UseDefaultDisplaySettings, 1);
  // Always taken.
  EXPECT_EQ(g_LoadFilePath, "/old/spectra/");
  EXPECT_EQ(g_ReportPaths[1], "/old/roi/");
  EXPECT_EQ(g_ReachbackSettings.webLabel[0], "Old label");
  EXPECT_EQ(g_ReachbackSettings.contactLine[1], "Old contact");
  EXPECT_EQ(g_MaxLastFiles, 6);
  EXPECT_EQ(g_RecentFiles[1], "/old/a.spe");
  // The three caption lines fill slots 0 to 2 in order; slot 3 has no line and keeps its default
  // text.
  EXPECT_EQ(g_DetCalibCaptions[0], "Old toggle");
  EXPECT_EQ(g_DetCalibCaptions[2], "Old slot 2");
  EXPECT_EQ(g_DetCalibCaptions[3], DefaultDetCalibCaption(3));
  // Auto Normalize is taken from an older file, unlike the display settings around it.
  EXPECT_EQ(g_AutoNormalizeSecond, 1);
  EXPECT_EQ(g_CalibrationSources.selected[3], 1);
  EXPECT_EQ(g_CalibrationSources.selected[6], 0) << "the file's selection replaces the default one";
  // Display settings keep their defaults.
  EXPECT_EQ(g_ShowLegend, 1);
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackground], RGB(0, 0, 80));
  EXPECT_EQ(g_ColorPrefs[kColorPrefBackgroundInEffect], RGB(0, 0, 80));
  EXPECT_EQ(g_ColorPrefs[kColorPrefPlot1], RGB(0, 255, 255));
  EXPECT_EQ(g_ColorPrefs[kColorPrefScheme], 2u);
  EXPECT_EQ(g_HistogramMode, 1);
  EXPECT_EQ(g_PresentationMode, 0);
  EXPECT_EQ(g_SearchWidthNai, 10.0);
  // Unknown keys are carried along only from a later version's file, so "Some Key" is dropped
  // here.
  EXPECT_EQ(g_SettingsKeptCount, 0);

  SaveSettingsFile();
  Lines lines = SettingsLines();
  EXPECT_EQ(lines[0], "<Last Version Run>4.81");
  EXPECT_EQ(lines[1], "<Latest Version Run>4.81");
}

TEST_F(Settings, ALaterVersionsUnknownKeysAreWrittenBackBeforeEnd) {
  // The lines mix known keys, unknown keys, a repeated key and two keys that are recognised but
  // never carried over, "Save File Path" and "Version".
  WriteSettings({"<Last Version Run>5.00", "<Latest Version Run>5.00", "<Legends On>0", "<Color Label>255",
                 "<New Feature>on", "<Save File Path>/never/kept/", "<Version>5.00", "<New List> a, b ",
                 "<Legends On>1", "<END>"});
  LoadStartupConfiguration();
  EXPECT_EQ(g_NewerVersionSeen, 1);
  EXPECT_EQ(g_FirstRunOfVersion, 1);
  // A later version's display settings are used, although the run still counts as the first of
  // this version.
  EXPECT_EQ(g_UseDefaultDisplaySettings, 0);
  EXPECT_EQ(g_ShowLegend, 0);
  EXPECT_EQ(g_ColorPrefs[kColorPrefLabel], 255u);
  ASSERT_EQ(g_SettingsKeptCount, 3);
  EXPECT_EQ(g_SettingsKeptLines[0], "<New Feature>on");
  // Trailing blanks are cut from a kept line, while the blank after the '>' stays.
  EXPECT_EQ(g_SettingsKeptLines[1], "<New List> a, b");
  EXPECT_EQ(g_SettingsKeptLines[2], "<Legends On>1") << "a repeated key falls through to the kept lines";

  SaveSettingsFile();
  Lines lines = SettingsLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "<Last Version Run>4.81");
  // The latest version seen stays at 5.00 while the last version run drops to 4.81, so the file
  // still records that a later program has used it.
  EXPECT_EQ(lines[1], "<Latest Version Run>5.00");
  // The last four lines are the three kept ones, in the order they were read, followed by "END".
  Lines tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (Lines{"<New Feature>on", "<New List> a, b", "<Legends On>1", "<END>"}));
  EXPECT_FALSE(Contains(lines, "<Save File Path>/never/kept/"));
}

// The first value of a repeated key wins, so 5 is used and 8 is ignored. In a file of this version
// the repeat is dropped and not kept for writing back.
TEST_F(Settings, ADuplicatedKeyCountsOnce) {
  WriteSettings({"<Last Version Run>4.81", "<Latest Version Run>4.81", "<Max Last Files>5", "<Max Last Files>8",
                 "<Animation On>0", "<Animation On>1", "<Hello>world", "<END>"});
  LoadStartupConfiguration();
  EXPECT_EQ(g_MaxLastFiles, 5);
  EXPECT_EQ(g_AnimationOn, 0);
  ASSERT_EQ(g_SettingsKeptCount, 1) << "only \"Hello\" is kept from a file of this version";
  EXPECT_EQ(g_SettingsKeptLines[0], "<Hello>world");
  SaveSettingsFile();
  Lines lines = SettingsLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "<Max Last Files>5"), 1);
  // The count above looks for the exact line; this one counts the key with any value, so a
  // leftover "8" would be found as well.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("<Max Last Files>", 0) == 0; }), 1);
}

TEST_F(Settings, DetCalibLines) {
  Lines file = {"<Last Version Run>4.81", "<Det Calib>Use File ZXCVB 1 2 3", "<Det Calib>  Second  "};
  // Together with the two lines above this makes 32 caption lines, two more than the thirty that
  // are taken.
  for (int i = 2; i < 32; ++i) file.push_back("<Det Calib>Slot " + std::to_string(i));
  file.push_back("<END>");
  WriteSettings(file);
  LoadStartupConfiguration();
  EXPECT_EQ(g_DetCalibCaptions[0], DefaultDetCalibCaption(1)) << "\"Use File\" becomes caption 1's default";
  EXPECT_EQ(g_DetCalibCaptions[1], "Second");
  EXPECT_EQ(g_DetCalibCaptions[29], "Slot 29");
  // Captions up to index 29 are read, yet the count stays at 25, and that is also how many lines
  // the save writes.
  EXPECT_EQ(g_DetCalibCaptionCount, 25) << "lines beyond the thirtieth are dropped";
  SaveSettingsFile();
  Lines lines = SettingsLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("<Det Calib>", 0) == 0; }),
            25);
}

TEST_F(Settings, LineFormsTheReaderSkips) {
  // The lines before "Thicker Lines" are malformed, have no value, or carry a key that does not
  // match. "Thicker Lines" itself is well formed and proves that reading goes on after the skipped
  // ones.
  WriteSettings({"<Last Version Run>4.81", "no bracket at all", ">Legends On>0", "<Animation On>", "<Auto Fit>   ",
                 "<legends on>0", "<email Label 1>old", "<Thicker Lines>0", "<END>x", "<Print Border>0"});
  LoadStartupConfiguration();
  EXPECT_EQ(g_ShowLegend, 1) << "keys compare with their case";
  EXPECT_EQ(g_AnimationOn, 1);
  EXPECT_EQ(g_AutoFit, 1);
  EXPECT_EQ(g_ThickerLines, 0);
  EXPECT_EQ(g_PrintBorder, 1) << "\"END\" with a value ends the reading";
  // Skipped lines are not carried over either, so they vanish at the next save.
  EXPECT_EQ(g_SettingsKeptCount, 0);
}

TEST_F(Settings, TheLibraryPathAndTheFormerTriageAddressAreCorrected) {
  WriteSettings({"<Last Version Run>4.81", "<VantorelLib Path>/home/u/spectra/",
                 std::string("<Web Address 1>https://") + kReachbackPresets.formerTriageHost + "/input",
                 "<Web Address 2>https://example.net/kept", "<END>"});
  LoadStartupConfiguration();
  EXPECT_EQ(g_LibraryFolder, g_ProgramFolder) << "a path without \"VantorelLib(\" is dropped";
  // An address on the former host is replaced by a preset one; the second address, on another
  // host, is left as it is.
  EXPECT_EQ(g_ReachbackSettings.webAddress[0], kReachbackPresets.web[3].address);
  EXPECT_EQ(g_ReachbackSettings.webAddress[1], "https://example.net/kept");
}

TEST_F(Settings, OnlyTheFirstTenSelectedSourcesAreSaved) {
  LoadStartupConfiguration();
  std::vector<std::string> rows;
  for (int s = 1; s <= 12; ++s) {
    std::string name = "Source " + std::to_string(s);
    // A source row has fixed columns: the name is padded with blanks to 29 characters before the
    // number starts.
    rows.push_back(name + std::string(29 - name.size(), ' ') + "100.0     X         Y         7");
  }
  ASSERT_TRUE(BuildCalibrationSourceTable(rows.data(), static_cast<int>(rows.size())));
  // The slots count from 1, so the loop covers all twelve sources, two more than the file takes.
  for (int s = 1; s <= 12; ++s) g_CalibrationSources.selected[s] = 1;
  SaveSettingsFile();
  Lines lines = SettingsLines();
  Lines selected;
  for (const std::string& l : lines) {
    // "<Calibration Source Selected>" is 29 characters long, so the rest of the line is the
    // source's name. rfind with position 0 tests for a prefix.
    if (l.rfind("<Calibration Source Selected>", 0) == 0) selected.push_back(l.substr(29));
  }
  Lines expected;
  for (int s = 1; s <= 10; ++s) expected.push_back("Source " + std::to_string(s));
  EXPECT_EQ(selected, expected);
}

TEST_F(Settings, NoValueWrittenCarriesALineBreak) {
  LoadStartupConfiguration();
  // Written unchanged, this value would split into two lines, and the second would read as a
  // setting. Only the CR and LF are removed; the rest of the text stays inside the contact line.
  g_ReachbackSettings.contactLine[0] = "Line one\r\n<Legends On>0";
  g_RecentFiles[1] = "/a\nb.spe";
  g_DetCalibCaptions[4] = "Caption\rwith CR";
  SaveSettingsFile();
  Lines lines = SettingsLines();  // fails on any lone CR or LF
  EXPECT_TRUE(Contains(lines, "<Contact Line 1>Line one<Legends On>0"));
  EXPECT_TRUE(Contains(lines, "<Last File 1>/ab.spe"));
  EXPECT_TRUE(Contains(lines, "<Det Calib>Captionwith CR"));
  // The true "Legends On" line is still there once, with its default value.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "<Legends On>1"), 1);
}

TEST_F(Settings, AReadOnlyFileIsMadeWritableAndSaved) {
  WriteSettings({"<Last Version Run>4.81", "<Max Last Files>3", "<END>"});
  ASSERT_EQ(chmod(SettingsPath().c_str(), 0444), 0);
  LoadStartupConfiguration();
  g_MaxLastFiles = 9;
  SaveSettingsFile();
  EXPECT_TRUE(host_->Boxes().empty());
  struct stat st {};
  ASSERT_EQ(stat(SettingsPath().c_str(), &st), 0);
  // The save must have given the owner write permission back. Checking the mode bit keeps this
  // meaningful for root too, whom a read-only mode would not stop from writing.
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_TRUE(Contains(SettingsLines(), "<Max Last Files>9"));
}

TEST_F(Settings, AFailedSaveShowsTheErrorAndLeavesTheOldFileWhole) {
  WriteSettings({"<Last Version Run>4.81", "<Max Last Files>3", "<END>"});
  std::string before;
  // The file's bytes are kept for comparison, since a failed save must leave the old content
  // exactly as it was.
  ASSERT_TRUE(platform::ReadWholeFile(SettingsPath(), before));
  LoadStartupConfiguration();
  g_MaxLastFiles = 9;

  // A file-size limit far below the settings file makes the write fail part way (EFBIG).
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ ends the process by default. It has to be ignored before the limit is lowered, so that
  // the write returns an error instead.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process can raise the soft one
  // again without special rights.
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveSettingsFile();
  // The limit is lifted before the old signal action returns, and both happen before the
  // assertions, because a failing ASSERT leaves the test at once and would pass the limit on to
  // later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  ASSERT_EQ(host_->Boxes().size(), 1u);
  // A result of 0 from rfind with position 0 means the message begins with this text; what follows
  // it may vary.
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Error #27: Could not save settings to VantorelData.ini", 0), 0u)
      << host_->Boxes()[0].text;
  EXPECT_NE(host_->Boxes()[0].text.find(kSupportEmail), std::string::npos);
  std::string after;
  ASSERT_TRUE(platform::ReadWholeFile(SettingsPath(), after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(platform::ListFolder(DataFolder(), "*.tmp").size(), 0u) << "no temporary file is left behind";
}

TEST_F(Settings, AccessDeniedIsSilent) {
  LoadStartupConfiguration();
  // Without write permission on the folder no file can be created in it. Unlike the size limit
  // above, this kind of failure must show no message box.
  ASSERT_EQ(chmod(DataFolder().c_str(), 0500), 0);
  // Root is not bound by folder permissions, so the save would succeed under it and the check
  // would prove nothing.
  ExpectWithoutRoot(
      [&] {
        SaveSettingsFile();
        return host_->Boxes().empty();
      },
      {ScratchRoot(), DataFolder()});
  // The folder gets its write permission back so that it can be emptied and removed afterwards.
  chmod(DataFolder().c_str(), 0700);
  EXPECT_FALSE(platform::FileExists(SettingsPath()));
}

}  // namespace
