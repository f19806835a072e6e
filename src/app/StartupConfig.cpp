/*
 * Builds the program's starting state in shared globals: folders, calibration sources, defaults,
 * and the settings file's values over them. LoadStartupConfiguration runs the steps in a fixed
 * order. The temporary path yields the data folder and its fallback, and file paths are formed
 * only once one of the two has been prepared. The defaults must be in place before
 * ReadSettingsFile, while the version clean-up, the library folder check and the brushes follow it
 * because they depend on values it may change. A fatal failure calls EndProcess and returns early.
 */
#include "app/StartupConfig.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ColourScheme.h"
#include "app/ProcessExit.h"
#include "app/ProgramInfo.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "app/WindowPositions.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"

using platform::RGB;

// Placeholders: the addresses are public reference pages and reserved example hosts, and the
// contact lines invite the user to enter real ones.
const ReachbackPresets kReachbackPresets = {
    {
        {"Web: Live Chart of Nuclides", "https://www-nds.iaea.org/relnsd/vcharthtml/VChartHTML.html"},
        {"Web: Periodic Table of the Elements", "https://physics.nist.gov/PhysRefData/Elements/"},
        {"Web: Nuclear Data Services", "https://www-nds.iaea.org/"},
        {"Web: Triage Data Input", "https://triage.example.org/input"},
        {"Web: Triage Data Retrieval", "https://triage.example.org/results"},
    },
    {
        "Reach-back centre: enter its name and telephone number (See: Reachback Menu Setup)",
        "Triage programme: enter its name and telephone number (See: Reachback Menu Setup)",
        "Available for User Input (See: Reachback Menu Setup)",
    },
    0,
    3,
    "triage-archive.example.org",
};

namespace {

// ---- Data folder ----

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The separator a path uses at its end, '/' when it has none there.
char TrailingSeparator(std::string_view path) {
  return !path.empty() && IsSeparator(path.back()) ? path.back() : '/';
}

// The temporary path followed by the data folder's name (the fallback data folder).
std::string TempDataFolder(std::string_view tempPath) {
  std::string folder(tempPath);
  char sep = TrailingSeparator(tempPath);
  // "/tmp" becomes "/tmp/", the folder name and "/"; a path ending in '\' gets '\' after the name
  // as well.
  if (folder.empty() || !IsSeparator(folder.back())) folder += sep;
  return folder + kDataFolderName + sep;
}

// ---- Calibration sources ----

struct BuiltInLine {
  const char* source;
  const char* energy;  // as the row writes it
  const char* nuclide;
  const char* line;
  int mask;
};

// Rows of one source must stay adjacent: BuildCalibrationSourceTable compares a name only with the
// row before, so a split group would be listed as two sources. Texts must also fit their columns,
// 29 characters for the source and 10 for each of the next three.
constexpr BuiltInLine kBuiltInLines[] = {
    {"Am-241", "59.542", "Am-241", "59.5 keV", 7},
    {"Bi-207", "76.652", "Bi-207", "X-Rays", 6},
    {"Bi-207", "569.703", "Bi-207", "570 keV", 7},
    {"Bi-207", "1063.664", "Bi-207", "1064 keV", 7},
    {"Bi-207", "1770.238", "Bi-207", "1770 keV", 7},
    {"Co-60", "1173.238", "Co-60", "1173 keV", 7},
    {"Co-60", "1332.502", "Co-60", "1333 keV", 7},
    {"Cs-137", "32.884", "Cs-137(d)", "X-Rays", 6},
    {"Cs-137", "661.658", "Cs-137", "662 keV", 7},
    {"Eu-152", "39.7050", "Eu-152", "X-rays", 1},
    {"Eu-152", "121.783", "Eu-152", "122 keV", 7},
    {"Eu-152", "344.280", "Eu-152", "344 keV", 7},
    {"Eu-152", "778.905", "Eu-152", "779 keV", 7},
    {"Eu-152", "964.080", "Eu-152", "964 keV", 7},
    {"Eu-152", "1085.880", "Eu-152", "Multiple", 1},
    {"Eu-152", "1100.010", "Eu-152", "Multiple", 6},
    {"Eu-152", "1112.075", "Eu-152", "1112 keV", 1},
    {"Eu-152", "1408.007", "Eu-152", "1408 keV", 7},
    {"Background (K-40, Th-232)", "1460.831", "K-40", "1461 keV", 7},
    {"Background (K-40, Th-232)", "2614.454", "Th-232(d)", "2614 keV", 7},
    {"Positron Ann. (511 keV)", "511.021", "Pos.Ann.", "511 keV", 7},
    {"LaBr3 Detector X-Rays", "33.0010", "La-138", "X-Rays", 1},
    {"LaBr3 Detector X-Rays", "37.0010", "La-138", "X-Rays", 7},
};
// The extra row is the "END" that MakeBuiltInRows appends.
static_assert(std::size(kBuiltInLines) + 1 == kBuiltInCalibrationRowCount);

// Column starts and widths of a calibration row.
constexpr int kNameWidth = 29;
// Columns count from 0 and each field starts where the one before it ends: name 0 to 28, energy 29
// to 38, short name 39 to 48, label 49 to 58, mask 59 to 68, message from 69. Changing one width
// means moving every later start.
constexpr int kEnergyColumn = 29;
constexpr int kShortNameColumn = 39;
constexpr int kLabelColumn = 49;
constexpr int kMaskColumn = 59;
constexpr int kFieldWidth = 10;
constexpr int kMessageColumn = 69;
constexpr int kMessageWidth = 40;
constexpr int kRowWithMessage = 70;  // rows longer than this carry a message
// Covers columns 0 to 49; a tab at column 50 or beyond is accepted.
constexpr int kTabFreeLead = 50;     // a row must have this many characters before any tab

// Pads but does not cut, so an overlong text would push every later column to the right.
std::string PadTo(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::vector<std::string> MakeBuiltInRows() {
  std::vector<std::string> rows;
  for (const BuiltInLine& l : kBuiltInLines) {
    // The padded fields take 29 + 3 * 10 = 59 characters, which puts the mask at kMaskColumn. With
    // its one digit the row is 60 long: enough for the tab check, too short to carry a message.
    rows.push_back(PadTo(l.source, kNameWidth) + PadTo(l.energy, kFieldWidth) + PadTo(l.nuclide, kFieldWidth) +
                   PadTo(l.line, kFieldWidth) + std::to_string(l.mask));
  }
  rows.push_back("END");
  return rows;
}

// ---- Start-up steps ----

// The folder of the running executable, without a trailing '/'.
std::string ExecutableFolder() {
  std::vector<char> path(4096);
  // readlink writes no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return platform::GetCurrentFolder();
  std::string exe(path.data(), static_cast<size_t>(n));
  size_t slash = exe.find_last_of('/');
  // "/opt/app/prog" gives "/opt/app". A program directly in the root gives "/", the one result
  // that ends in a separator.
  return slash == std::string::npos || slash == 0 ? std::string("/") : exe.substr(0, slash);
}

void SetOtherSubsystemsStartState() {
  // Entry i holds the logarithm of i + 1, so index 0 is log10(1) = 0 and index 8 is log10(9).
  for (int i = 0; i < 9; ++i) g_Log10Table[i] = std::log10(static_cast<double>(i + 1));
  g_SigmaFullScale = 10.0;
  g_IdentPanelColour = RGB(255, 255, 255);
  g_IdentPanelState = 0;
  for (double& factor : g_IdentLineFactors) factor = 1.0;
  for (int& value : g_Icd1PortalDetectorTable) value = 0;
  g_VersionText = platform::FormatPrintf("Version %.2f", kProgramVersion);
}

void SetChartShadeColours() {
  g_ChartEnergyWindows.sum_color = RGB(220, 80, 220);
  g_ChartEnergyWindows.sum_color_dark = RGB(120, 0, 120);
  g_ChartEnergyWindows.norm_color = RGB(0, 255, 0);
  g_ChartEnergyWindows.norm_color_dark = RGB(0, 100, 0);
}

// Names are appended directly, so g_DataFolder must end with a separator. It must also be final by
// now: PrepareDataFolder may switch it to the fallback, and paths formed earlier would still point
// to the refused folder.
void FormFilePaths() {
  g_FilePaths.settings = g_DataFolder + kSettingsFileName;
  g_FilePaths.positions = g_DataFolder + kPositionFileName;
  g_FilePaths.calibrationListAdd = g_DataFolder + kCalibrationListAddName;
  g_FilePaths.calibrationListSub = g_DataFolder + kCalibrationListSubName;
  g_FilePaths.storedCalibrationsV2 = g_DataFolder + kStoredCalibrationsV2Name;
  g_FilePaths.storedCalibrations = g_DataFolder + kStoredCalibrationsName;
  g_FilePaths.pictureFolder.clear();
  g_FilePaths.pictureFilePath.clear();
}

// Makes the data folder (0700, owned by this user, no symbolic link).  When it cannot be made
// or used, the folder under the temporary path is tried, and the user is told which folder was
// refused, why, and which one this run uses (its settings are not the ones they kept); false when
// neither can be used, after telling the user why.
bool PrepareDataFolder() {
  std::string error;
  if (platform::PreparePrivateFolder(g_DataFolder, error)) return true;
  std::string fallbackError;
  if (platform::PreparePrivateFolder(g_TempPath, fallbackError)) {
    platform::Host().MessageBox("Vantorel cannot use its data folder " + g_DataFolder + "\n\n" + error +
                                    "\n\nThe settings and files kept there were not read.  Vantorel uses the folder " +
                                    g_TempPath + " instead.",
                                "Data Folder", platform::MB_OK | platform::MB_ICONWARNING);
    // Switched only after the box, whose text still names the refused folder.
    g_DataFolder = g_TempPath;
    return true;
  }
  platform::Host().MessageBox("Vantorel cannot use its data folder.\n\n" + error + "\n\n" + fallbackError,
                              "Data Folder", platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

// A new version's first run: the conversion results an older version left behind go, and a
// library folder older than this version's is replaced by the one beside the program.
void CleanUpAfterVersionChange() {
  platform::DeleteFile(g_DataFolder + "RefData.spe");
  for (int n = 1; n <= 10; ++n) {
    // The numbered files are taken as a run from 1: the first one that cannot be deleted ends the
    // loop.
    if (!platform::DeleteFile(platform::FormatPrintf("%sRefData%d.spe", g_DataFolder.c_str(), n))) break;
  }
  double version = LibraryFolderVersion(g_LibraryFolder);
  // A folder name without a version (-1) counts as old. The small margin keeps two equal versions
  // that differ only by rounding from comparing as older. If the folder beside the program does
  // not exist, the current choice stays.
  if ((version < 0 || version + 0.00001 < g_LibraryVersion) && platform::FolderExists(g_DefaultLibraryFolder)) {
    g_LibraryFolder = g_DefaultLibraryFolder;
  }
}

}  // namespace

// Puts the data folder beside the TEMP folder rather than inside it: "C:\Users\Me\Temp\" gives
// "C:\Users\Me\", the folder name and "\". Whatever follows the TEMP component is dropped. A path
// without such a component, such as "/tmp/", gets the data folder inside it through
// TempDataFolder.
std::string DataFolderFromTempPath(std::string_view tempPath) {
  // The last "<sep>TEMP<sep>" component, either separator, any case.
  for (size_t p = tempPath.size(); p-- > 0;) {
    // The component takes six characters, separators included. The length test comes first because
    // it keeps the index p + 5 inside the text.
    if (p + 6 > tempPath.size() || !IsSeparator(tempPath[p]) || !IsSeparator(tempPath[p + 5])) continue;
    if (platform::EqualsNoCase(tempPath.substr(p + 1, 4), "TEMP")) {
      return std::string(tempPath.substr(0, p + 1)) + kDataFolderName + tempPath[p];
    }
  }
  return TempDataFolder(tempPath);
}

// Returns the number in the first parentheses after the marker, or -1 when the marker or a proper
// pair is absent: a folder ending in "/VantorelLib (4.81)" gives 4.81. Upper-casing first makes
// the search ignore case.
double LibraryFolderVersion(std::string_view folder) {
  std::string upper = platform::ToUpper(folder);
  int marker = -1;
  for (int p = platform::Find(upper, "VANTORELLIB"); p >= 0; p = platform::Find(upper, "VANTORELLIB", p + 1)) {
    // Only a match at the start of a path component counts; one inside a longer name is passed
    // over and the search goes on.
    if (p > 0 && IsSeparator(upper[p - 1])) {
      marker = p;
      break;
    }
  }
  if (marker < 0) return -1;
  int open = platform::Find(upper, '(', marker);
  int close = platform::Find(upper, ')', marker);
  // Both searches start at the marker, so a ')' ahead of the '(' is possible and counts as no
  // version.
  if (open < 0 || close < 0 || close < open) return -1;
  return platform::Atof(platform::Mid(upper, open + 1, close - open - 1));
}

// The rows are built on the first call and live until the process ends, so the pointer stays
// valid. Its length is kBuiltInCalibrationRowCount, the "END" row included.
const std::string* BuiltInCalibrationRows() {
  static const std::vector<std::string> rows = MakeBuiltInRows();
  return rows.data();
}

// Refills both tables from fixed-column rows, stopping at "END", at count or when the line table
// is full. Lines are stored from index 0, sources from index 1. False comes back only for a row
// refused by the tab check, after the message and EndProcess; the tables then hold just the rows
// before it.
bool BuildCalibrationSourceTable(const std::string* rows, int count) {
  g_CalibrationSourceLines.count = 0;
  g_CalibrationSources.count = 0;
  // The bound is inclusive because sources are numbered from 1 up to the capacity; entry 0 is
  // cleared too.
  for (int s = 0; s <= kCalibrationSourceCapacity; ++s) {
    g_CalibrationSources.selected[s] = 0;
    g_CalibrationSources.names[s].clear();
  }
  std::string previousName;
  for (int r = 0; r < count && g_CalibrationSourceLines.count < kCalibrationSourceLineCapacity; ++r) {
    const std::string& row = rows[r];
    if (platform::EqualsNoCase(platform::Left(row, 3), "END")) break;
    // The position of the first tab, or the row's length when it has none. A tab at column 12
    // gives 12 and is refused; so is a tab-free row of fewer than 50 characters.
    int lead = static_cast<int>(std::min(row.find('\t'), row.size()));
    if (lead < kTabFreeLead) {
      platform::Host().MessageBox(
          platform::FormatPrintf("Error 016:  Tab found in calibration data file!\nLine = %s \nPOS=%d", row.c_str(), lead),
          "Vantorel", platform::MB_OK | platform::MB_ICONERROR);
      EndProcess(0);
      return false;
    }
    CalibrationSourceLine& line = g_CalibrationSourceLines.lines[g_CalibrationSourceLines.count++];
    line.sourceName = platform::Mid(row, 0, kNameWidth);
    line.energy = platform::Atof(platform::Mid(row, kEnergyColumn, kFieldWidth));
    line.shortName = platform::Mid(row, kShortNameColumn, kFieldWidth);
    line.label = platform::Mid(row, kLabelColumn, kFieldWidth);
    line.resolutionMask = platform::Atol(platform::Mid(row, kMaskColumn, kFieldWidth));
    line.message = static_cast<int>(row.size()) > kRowWithMessage ? platform::Mid(row, kMessageColumn, kMessageWidth)
                                                                   : std::string();
    // The 23 built-in lines hold 8 different names in adjacent groups, so each group adds one
    // name.
    bool newSource = g_CalibrationSourceLines.count == 1 || line.sourceName != previousName;
    previousName = line.sourceName;
    // When the source table is full, further lines are still stored, but their names are not
    // added.
    if (newSource && g_CalibrationSources.count < kCalibrationSourceCapacity) {
      g_CalibrationSources.names[++g_CalibrationSources.count] = line.sourceName;
    }
  }
  return true;
}

void SelectBackgroundCalibrationSources() {
  // Clears up to the capacity, not just the current count, so no mark survives from a longer
  // table.
  for (int s = 1; s <= kCalibrationSourceCapacity; ++s) g_CalibrationSources.selected[s] = 0;
  for (int s = 1; s <= g_CalibrationSources.count; ++s) {
    // Names come from fixed-width columns and can carry padding, hence the trim. In the built-in
    // rows the sixth source name matches.
    if (platform::Trimmed(g_CalibrationSources.names[s]).starts_with("Background")) {
      g_CalibrationSources.selected[s] = 1;
    }
  }
}

std::string DefaultDetCalibCaption(int slot) {
  switch (slot) {
    case 0:
      return "Channel/Energy Toggle  (Cntl+K) ZXCVB              0.0000e-000  1.0000e-000  0.0000e-000     0  "
             "0.0000e-000  0.0000e-000";
    case 1:
      return "Restore Calibration from File   ZXCVB              0.0000e-000  0.0000e-000  0.0000e-000     0  "
             "0.0000e-000  0.0000e-000";
    default:
      return PadTo("Empty Slot", 95);
  }
}

void SetDefaultDetCalibCaptions() {
  // Every slot gets a caption, including those beyond the count set below, so none is left empty.
  for (int slot = 0; slot < kDetCalibCaptionCapacity; ++slot) g_DetCalibCaptions[slot] = DefaultDetCalibCaption(slot);
  g_DetCalibCaptionCount = kDetCalibCaptionsUsed;
}

// Copies the two presets chosen by index, plus the contact lines, into the live settings. The
// settings file is read later and can replace them.
void SetReachbackDefaults() {
  const WebPreset& web1 = kReachbackPresets.web[kReachbackPresets.webEntry1Preset];
  const WebPreset& web2 = kReachbackPresets.web[kReachbackPresets.webEntry2Preset];
  g_ReachbackSettings.webLabel[0] = web1.label;
  g_ReachbackSettings.webAddress[0] = web1.address;
  g_ReachbackSettings.webLabel[1] = web2.label;
  g_ReachbackSettings.webAddress[1] = web2.address;
  for (int i = 0; i < kContactLineCount; ++i) g_ReachbackSettings.contactLine[i] = kReachbackPresets.contactLines[i];
}

void LoadStartupConfiguration() {
  SetOtherSubsystemsStartState();

  std::string tempError;
  std::string refused;
  std::string temp = platform::TempPath(tempError, refused);
  if (temp.empty()) {
    // Taken before the first box, so that nothing done to show it can change the code the second
    // box explains.
    int code = platform::LastError();
    platform::Host().MessageBox(std::string("Error 001aa:  Could Not Retreive Temporary System Location\n") +
                                    "Please report this problem to " + kSupportEmail + "\n\n" + tempError,
                                "Vantorel", platform::MB_OK | platform::MB_ICONERROR);
    ShowSystemErrorBox(code, "Error 001aa: Details", refused);
    EndProcess(0);
    return;
  }
  g_ZipCopyFolder = temp + kZipCopyFolderName;
  g_DataFolder = DataFolderFromTempPath(temp);
  g_TempPath = TempDataFolder(temp);

  // No message or EndProcess is needed here: the table builder has already done both when it
  // returns false.
  if (!BuildCalibrationSourceTable(BuiltInCalibrationRows(), kBuiltInCalibrationRowCount)) return;
  if (!PrepareDataFolder()) {
    EndProcess(0);
    return;
  }
  FormFilePaths();
  g_AnotherCopyRunning = IsAnotherCopyRunning();

  SetDefaultColours();
  SetChartShadeColours();
  SetReachbackDefaults();
  SelectBackgroundCalibrationSources();

  g_ProgramFolder = ExecutableFolder();
  g_DefaultLibraryFolder = g_ProgramFolder + kLibraryFolderName;
  // LibraryFolderVersion accepts the marker only after a separator, so the constant must begin
  // with one. The same separator joins it to g_ProgramFolder above.
  g_LibraryVersion = LibraryFolderVersion(kLibraryFolderName);

  g_LoadFilePath = g_ProgramFolder;
  g_SaveFolder = g_ProgramFolder;
  g_LibraryFolder = g_DefaultLibraryFolder;
  g_BackgroundSubtractionFile = "Select Background File";

  SetOptionDefaults();
  SetDefaultDetCalibCaptions();
  for (std::string& file : g_RecentFiles) file = " ";
  g_SettingsKeptCount = 0;
  g_PeakSearchNeeded = 1;
  g_ShowPeakFit = 1;

  // A default assigned after this call would overwrite the user's stored value.
  ReadSettingsFile();

  // The flag starts at 1 in SetOptionDefaults, so a settings file that cannot be opened also
  // counts as a first run.
  if (g_FirstRunOfVersion == 1) CleanUpAfterVersionChange();
  // Checked after the clean-up, which may have changed the folder. This covers a stored folder
  // that has since gone as well as a missing default one.
  if (!platform::FolderExists(g_LibraryFolder)) g_LibraryFolder = g_ProgramFolder;

  // Worked out after the read because it depends on the background colour then in effect.
  g_DarkBackground = DarkBackgroundFor(g_ColorPrefs[kColorPrefBackgroundInEffect]);
  SetupSchemeBrushes();
}
