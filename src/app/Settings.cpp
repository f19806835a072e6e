/*
 * Moves the program's settings between global variables and a text file of <key>value lines. A
 * table ties the ordinary keys to their globals, and both the reader and the writer go through it,
 * while version lines, calibration sources and captions have their own handling. Defaults must be
 * set before the file is read, because the reader changes only what a line gives it. The version
 * lines stand first in the file, since they decide whether the stored display settings count. Some
 * lines with unknown keys are kept in memory and written back by the next save.
 */
#include "app/Settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>

#include "app/ProgramInfo.h"
#include "app/StartupConfig.h"
#include "app/TextLineReader.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

using platform::RGB;

namespace {

constexpr int kLineLimit = 1000;
// Versions are stored with two decimals, so neighbours such as 4.81 and 4.82 lie 0.01 apart. This
// tolerance absorbs the rounding of a value read from text without confusing the two.
constexpr double kVersionTolerance = 0.001;

// ---- The key table ----

enum class Kind { Always, Display };  // Display: taken only when stored display settings are
enum class Type { Text, Int, Colour, Number, Captions };
// What the reader does besides storing the value.
enum class Extra { None, LoadPath, LibraryPath, WebAddress, InEffect, Scheme };

// One row of the table. The value pointer is untyped, so the type member must match the global
// behind it: std::string for Text, int for Int, platform::Colour for Colour and double for Number.
// The compiler cannot catch a mismatch, and the casts in TakeValue and ValueText would then access
// the wrong kind of object.
struct Key {
  const char* name;
  Kind kind;
  Type type;
  void* value;
  Extra extra = Extra::None;
  int inEffect = 0;  // Extra::InEffect: the g_ColorPrefs entry that takes the value too
};

// Keys after the version lines and the calibration sources, in the order they are written.
const Key kKeys[] = {
    {"Load File Path", Kind::Always, Type::Text, &g_LoadFilePath, Extra::LoadPath},
    {"VantorelLib Path", Kind::Always, Type::Text, &g_LibraryFolder, Extra::LibraryPath},
    {"Background Subtraction", Kind::Always, Type::Text, &g_BackgroundSubtractionFile},
    {"Legends On", Kind::Display, Type::Int, &g_ShowLegend},
    {"ROI File Path", Kind::Always, Type::Text, &g_ReportPaths[1]},
    {"CSV Results Path", Kind::Always, Type::Text, &g_ReportPaths[0]},
    {"JPEG File Path", Kind::Always, Type::Text, &g_FilePaths.pictureFolder},
    {"Web Label 1", Kind::Always, Type::Text, &g_ReachbackSettings.webLabel[0]},
    {"Web Label 2", Kind::Always, Type::Text, &g_ReachbackSettings.webLabel[1]},
    {"Web Address 1", Kind::Always, Type::Text, &g_ReachbackSettings.webAddress[0], Extra::WebAddress},
    {"Web Address 2", Kind::Always, Type::Text, &g_ReachbackSettings.webAddress[1], Extra::WebAddress},
    {"Contact Line 1", Kind::Always, Type::Text, &g_ReachbackSettings.contactLine[0]},
    {"Contact Line 2", Kind::Always, Type::Text, &g_ReachbackSettings.contactLine[1]},
    {"Contact Line 3", Kind::Always, Type::Text, &g_ReachbackSettings.contactLine[2]},
    {"Max Last Files", Kind::Always, Type::Int, &g_MaxLastFiles},
    {"Last File 1", Kind::Always, Type::Text, &g_RecentFiles[1]},
    {"Last File 2", Kind::Always, Type::Text, &g_RecentFiles[2]},
    {"Last File 3", Kind::Always, Type::Text, &g_RecentFiles[3]},
    {"Last File 4", Kind::Always, Type::Text, &g_RecentFiles[4]},
    {"Last File 5", Kind::Always, Type::Text, &g_RecentFiles[5]},
    {"Last File 6", Kind::Always, Type::Text, &g_RecentFiles[6]},
    {"Last File 7", Kind::Always, Type::Text, &g_RecentFiles[7]},
    {"Last File 8", Kind::Always, Type::Text, &g_RecentFiles[8]},
    {"Last File 9", Kind::Always, Type::Text, &g_RecentFiles[9]},
    {"Color Background", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefBackground], Extra::InEffect,
     kColorPrefBackgroundInEffect},
    {"Color Plot1", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefPlot1], Extra::InEffect,
     kColorPrefPlot1InEffect},
    {"Color Plot2", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefPlot2], Extra::InEffect,
     kColorPrefPlot2InEffect},
    {"Color Calib Line", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefCalibLine]},
    {"Color Strong Line", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefStrongLine]},
    {"Color Weak Line", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefWeakLine]},
    {"Color Very Weak Line", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefVeryWeakLine]},
    {"Color None Line", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefNoneLine]},
    {"Color Library Line", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefLibraryLine]},
    {"Color Search Line", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefSearchLine]},
    {"Color Label", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefLabel]},
    {"Color Scheme Number", Kind::Display, Type::Colour, &g_ColorPrefs[kColorPrefScheme], Extra::Scheme},
    {"Det Calib", Kind::Always, Type::Captions, nullptr},
    {"Histogram Flag", Kind::Display, Type::Int, &g_HistogramMode},
    {"No Calib Warning", Kind::Display, Type::Int, &g_NoCalibrationWarning},
    {"Print Border", Kind::Display, Type::Int, &g_PrintBorder},
    {"Shaded Border", Kind::Display, Type::Int, &g_ShadedBorder},
    {"Auto Colors", Kind::Display, Type::Int, &g_AutoColors},
    {"Thicker Lines", Kind::Display, Type::Int, &g_ThickerLines},
    {"Auto Normalize", Kind::Always, Type::Int, &g_AutoNormalizeSecond},
    {"Auto Display File Info", Kind::Always, Type::Int, &g_AutoDisplayFileInfo},
    {"Always Allow Mult Nuclides", Kind::Always, Type::Int, &g_AlwaysAllowMultNuclides},
    {"Animation On", Kind::Display, Type::Int, &g_AnimationOn},
    {"Autoscale After Drag", Kind::Display, Type::Int, &g_AutoscaleAfterDrag},
    {"Presentation Mode", Kind::Display, Type::Int, &g_PresentationMode},
    {"Auto Fit", Kind::Display, Type::Int, &g_AutoFit},
    {"Search Width HPGe", Kind::Display, Type::Number, &g_SearchWidthHpge},
    {"Search Width NAI", Kind::Display, Type::Number, &g_SearchWidthNai},
    {"Waterfall Energy On", Kind::Display, Type::Int, &g_WaterfallEnergyOn},
    {"Display Residuals", Kind::Display, Type::Int, &g_DisplayResiduals},
    {"Sum Peak Line Color", Kind::Display, Type::Colour, &g_SumPeakLineColor},
    {"Allow Edge Drag", Kind::Display, Type::Int, &g_AllowEdgeDrag},
};
// Also sizes ReadState::taken, so a new row gets its flag without further changes.
constexpr int kKeyCount = static_cast<int>(std::size(kKeys));

// Keys of former versions that the reader recognises once and ignores.
const char* const kRetiredKeys[] = {"email Label 1", "email Address 1", "email Label 2",
                                    "email Address 2", "email Label 3", "email Address 3"};
constexpr int kRetiredKeyCount = static_cast<int>(std::size(kRetiredKeys));

const char* const kLastVersionKey = "Last Version Run";
const char* const kLatestVersionKey = "Latest Version Run";
const char* const kSourceKey = "Calibration Source Selected";
const char* const kCaptionKey = "Det Calib";

template <typename Names>
int IndexOf(const Names& names, int count, const std::string& key) {
  // The comparison is exact, including case and blanks, and the first match wins.
  for (int i = 0; i < count; ++i) {
    if (key == names(i)) return i;
  }
  return -1;
}

// ---- Reading ----

struct ReadState {
  // The first line with a table key sets the value. A repeat changes no setting and goes on to
  // KeepUnrecognised.
  bool taken[kKeyCount] = {};
  bool retiredTaken[kRetiredKeyCount] = {};
  bool sourcesCleared = false;
  // Stays 0 until the "Last Version Run" line is read, and then serves as the lower limit for the
  // latest version.
  double lastVersionRead = 0.0;
};

void TakeValue(const Key& key, const std::string& value) {
  switch (key.type) {
    case Type::Text:
      *static_cast<std::string*>(key.value) = value;
      break;
    case Type::Int:
      *static_cast<int*>(key.value) = platform::Atol(value);
      break;
    case Type::Colour:
      *static_cast<platform::Colour*>(key.value) = static_cast<platform::Colour>(platform::Atol(value));
      break;
    case Type::Number:
      *static_cast<double*>(key.value) = platform::Atof(value);
      break;
    // ReadLine handles caption lines before it searches the table, so this case only completes the
    // switch.
    case Type::Captions:
      break;
  }
}

// What a key does besides storing its value (a display key's default counts as its value).
void AfterTaking(const Key& key) {
  switch (key.extra) {
    case Extra::None:
      break;
    case Extra::LoadPath:
      // The save folder starts out at the folder files were last loaded from.
      g_SaveFolder = g_LoadFilePath;
      break;
    case Extra::LibraryPath:
      // A path without this marker is emptied first. The default folder then replaces a path that
      // does not exist, but only if the default exists itself; otherwise the path stays as the
      // first test left it.
      if (g_LibraryFolder.find("VantorelLib(") == std::string::npos) g_LibraryFolder.clear();
      if (!platform::FolderExists(g_LibraryFolder) && platform::FolderExists(g_DefaultLibraryFolder)) {
        g_LibraryFolder = g_DefaultLibraryFolder;
      }
      break;
    case Extra::WebAddress: {
      std::string& address = *static_cast<std::string*>(key.value);
      // An address that still contains the former host, in any mix of case, is exchanged for the
      // preset one.
      if (platform::FindNoCase(address, kReachbackPresets.formerTriageHost) >= 0) {
        address = kReachbackPresets.web[kReachbackPresets.webEntry2Preset].address;
      }
      break;
    }
    case Extra::InEffect:
      // The preference and the entry in effect are separate, so the value just read has to be
      // copied for the display to follow it.
      g_ColorPrefs[key.inEffect] = *static_cast<platform::Colour*>(key.value);
      break;
    case Extra::Scheme:
      g_ColorSchemeInEffect = static_cast<int>(g_ColorPrefs[kColorPrefScheme]);
      break;
  }
}

void KeepUnrecognised(const std::string& key, const std::string& line) {
  // Once the table of kept lines is full, further lines are dropped.
  if (g_SettingsKeptCount >= kSettingsKeptLineCapacity) return;
  // Unknown keys are worth keeping only when a later version has written settings. With 4.90 as
  // the latest version the difference to 4.81 is 0.09 and the line is kept; with 4.81 it is 0 and
  // only a "Hello" line passes. The latest version must therefore have been read before the
  // unknown keys.
  bool laterVersionKey = g_UseDefaultDisplaySettings == 0 &&
                         g_LatestVersionRun - kProgramVersion >= kVersionTolerance && key != "Save File Path" &&
                         key != "Version";
  if (key != "Hello" && !laterVersionKey) return;
  std::string kept = platform::Trimmed(line);
  // A line of three characters or fewer, such as "<>x", has no usable key and is dropped.
  if (kept.size() > 3) g_SettingsKeptLines[g_SettingsKeptCount++] = kept;
}

// Takes one line; false when it ends the reading.
bool ReadLine(ReadState& state, const std::string& line) {
  int close = platform::Find(line, '>');
  // Skips lines without a '>' as well as lines that begin with one.
  if (close <= 0) return true;
  // In "<Auto Fit>1" the '>' is at index 9, so the eight characters from index 1 form the key and
  // "1" is the value. The first character is skipped without being checked.
  std::string key = platform::Mid(line, 1, close - 1);
  std::string value = platform::Trimmed(platform::Mid(line, close + 1));
  // An empty value leaves the setting at its default and does not mark the key as taken.
  if (value.empty()) return true;
  if (key == "END") return false;

  if (key == kLastVersionKey) {
    double v = platform::Atof(value);
    state.lastVersionRead = v;
    // The same version ran last, so this is no first run and the stored display settings apply. An
    // older version, such as 4.70, passes neither this test nor the next and leaves both flags as
    // they were.
    if (std::fabs(v - kProgramVersion) < kVersionTolerance) {
      g_FirstRunOfVersion = 0;
      g_UseDefaultDisplaySettings = 0;
    }
    // A newer version ran last: its display settings are used, but g_FirstRunOfVersion keeps its
    // value.
    if (v > kProgramVersion + kVersionTolerance) {
      g_NewerVersionSeen = 1;
      g_UseDefaultDisplaySettings = 0;
    }
    return true;
  }
  if (key == kLatestVersionKey) {
    // The larger of the two versions counts, so a latest version below the last one has no effect.
    g_LatestVersionRun = std::max(platform::Atof(value), state.lastVersionRead);
    // Covers a return from an older version. If 4.81 ran first and 4.70 after it, the last version
    // is 4.70 but the latest is 4.81, and the stored display settings still apply.
    if (g_LatestVersionRun + kVersionTolerance > kProgramVersion) g_UseDefaultDisplaySettings = 0;
    return true;
  }
  if (key == kSourceKey) {
    // The file has one line for each selected source, so the old selection is cleared only at the
    // first of them. Clearing at each line would leave just the last source selected. A file
    // without such lines leaves the selection untouched.
    if (!state.sourcesCleared) {
      for (int s = 1; s <= kCalibrationSourceCapacity; ++s) g_CalibrationSources.selected[s] = 0;
      state.sourcesCleared = true;
    }
    // Entries count from 1. Every entry with the same trimmed name is selected, and a name that
    // matches none is ignored.
    for (int s = 1; s <= g_CalibrationSources.count; ++s) {
      std::string name = platform::Trimmed(g_CalibrationSources.names[s]);
      if (!name.empty() && name == value) g_CalibrationSources.selected[s] = 1;
    }
    return true;
  }
  if (key == kCaptionKey) {
    // The table holds 30 captions; lines beyond them are dropped.
    if (g_DetCalibCaptionCount < kDetCalibCaptionCapacity) {
      // Captions carry no number: each line fills the next slot in file order. One that begins
      // with "Use File" is replaced by the built-in caption.
      g_DetCalibCaptions[g_DetCalibCaptionCount++] = value.starts_with("Use File") ? DefaultDetCalibCaption(1) : value;
    }
    return true;
  }

  int k = IndexOf([](int i) { return kKeys[i].name; }, kKeyCount, key);
  if (k >= 0 && !state.taken[k]) {
    state.taken[k] = true;
    // A display value is skipped while the defaults are in force, which is why the version lines
    // have to come earlier in the file.
    if (kKeys[k].kind == Kind::Always || g_UseDefaultDisplaySettings == 0) TakeValue(kKeys[k], value);
    // Runs even when the value was skipped, so the entries in effect are then set from the
    // defaults.
    AfterTaking(kKeys[k]);
    return true;
  }
  // Recognising a retired key here keeps its first line out of the kept lines, so the next save
  // drops it.
  int r = IndexOf([](int i) { return kRetiredKeys[i]; }, kRetiredKeyCount, key);
  if (r >= 0 && !state.retiredTaken[r]) {
    state.retiredTaken[r] = true;
    return true;
  }
  KeepUnrecognised(key, line);
  return true;
}

// ---- Writing ----

// A value as one line: a line break inside it would end the line early and make the rest of the
// value a line of its own.
std::string OneLine(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// Blanks at either end of a value do not survive, because the reader trims it. An empty value is
// written as the bare key, which the reader skips, so the default returns at the next start.
void WriteLine(std::string& out, const char* key, const std::string& value) {
  out += '<';
  out += key;
  out += '>';
  out += OneLine(value);
  out += "\r\n";
}

std::string ValueText(const Key& key) {
  switch (key.type) {
    case Type::Text:
      return *static_cast<const std::string*>(key.value);
    case Type::Int:
      return std::to_string(*static_cast<const int*>(key.value));
    case Type::Colour:
      return std::to_string(*static_cast<const platform::Colour*>(key.value));
    case Type::Number:
      // Two decimals are all that is stored: a width of 3.456 is written as 3.46 and comes back as
      // that.
      return platform::FormatPrintf("%.2f", *static_cast<const double*>(key.value));
    case Type::Captions:
      break;
  }
  return {};
}

// Builds the whole file in memory, so the save can replace the old file in one step. It also
// raises g_LatestVersionRun as a side effect.
std::string SettingsFileText() {
  std::string out;
  WriteLine(out, kLastVersionKey, platform::FormatPrintf("%.2f", kProgramVersion));
  // The latest version never goes down. If the file came from 4.90, this program writes 4.81 as
  // the last version and still 4.90 as the latest.
  g_LatestVersionRun = std::max(g_LatestVersionRun, kProgramVersion);
  WriteLine(out, kLatestVersionKey, platform::FormatPrintf("%.2f", g_LatestVersionRun));
  int sources = std::min(g_CalibrationSources.count, kCalibrationSourcesSaved);
  for (int s = 1; s <= sources; ++s) {
    std::string name = platform::Trimmed(g_CalibrationSources.names[s]);
    // Only selected sources get a line; the reader takes a source's absence as not selected once
    // it has met any source line.
    if (g_CalibrationSources.selected[s] != 0 && !name.empty()) WriteLine(out, kSourceKey, name);
  }
  for (const Key& key : kKeys) {
    if (key.type == Type::Captions) {
      // The single caption row of the table becomes one line for each slot in use, and the order
      // of the lines is what tells the slots apart.
      for (int slot = 0; slot < kDetCalibCaptionsUsed; ++slot) WriteLine(out, key.name, g_DetCalibCaptions[slot]);
    } else {
      WriteLine(out, key.name, ValueText(key));
    }
  }
  // Kept lines already contain their key, so they are written as they are rather than through
  // WriteLine.
  for (int i = 0; i < g_SettingsKeptCount; ++i) {
    out += OneLine(g_SettingsKeptLines[i]);
    out += "\r\n";
  }
  out += "<END>\r\n";
  return out;
}

// The save replaces the file by renaming a new one over it; a file left read-only would keep
// that mode, so it is made writable by its owner first.
void MakeWritable(const std::string& path) {
  if (!platform::GetFileAttributes(path).readOnly) return;
  struct stat st {};
  // Only the owner's write bit is added and the other mode bits stay: 0444 becomes 0644. A failure
  // is not reported here.
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

}  // namespace

// Must run before the settings are read, since colours missing from the file keep what is set
// here.
void SetDefaultColours() {
  g_ColorPrefs[kColorPrefScheme] = 2;
  g_ColorPrefs[kColorPrefLabel] = RGB(255, 255, 0);
  g_ColorPrefs[kColorPrefLibraryLine] = RGB(255, 0, 255);
  g_ColorPrefs[kColorPrefNoneLine] = RGB(200, 0, 0);
  g_ColorPrefs[kColorPrefVeryWeakLine] = RGB(140, 140, 0);
  g_ColorPrefs[kColorPrefWeakLine] = RGB(140, 140, 0);
  g_ColorPrefs[kColorPrefStrongLine] = RGB(255, 255, 100);
  g_ColorPrefs[kColorPrefSearchLine] = RGB(255, 128, 0);
  g_ColorPrefs[kColorPrefCalibLine] = RGB(50, 255, 50);
  // Colours with a separate entry in effect are set in pairs, so that both agree before any file
  // is read.
  g_ColorPrefs[kColorPrefPlot2] = g_ColorPrefs[kColorPrefPlot2InEffect] = RGB(0, 127, 255);
  g_ColorPrefs[kColorPrefPlot1] = g_ColorPrefs[kColorPrefPlot1InEffect] = RGB(0, 255, 255);
  g_ColorPrefs[kColorPrefBackground] = g_ColorPrefs[kColorPrefBackgroundInEffect] = RGB(0, 0, 80);
  g_ColorSchemeInEffect = 2;
}

void SetOptionDefaults() {
  g_ShowLegend = 1;
  g_ReportPaths[0].clear();
  g_ReportPaths[1].clear();
  g_FilePaths.pictureFolder.clear();
  g_MaxLastFiles = 4;
  g_HistogramMode = 1;
  g_NoCalibrationWarning = 0;
  g_PrintBorder = 1;
  g_ShadedBorder = 1;
  g_AutoColors = 1;
  g_ThickerLines = 1;
  g_AutoNormalizeSecond = 0;
  g_AutoDisplayFileInfo = 0;
  g_AlwaysAllowMultNuclides = 0;
  g_AnimationOn = 1;
  g_AutoscaleAfterDrag = 1;
  g_PresentationMode = 0;
  g_AutoFit = 1;
  g_SearchWidthHpge = 3.0;
  g_SearchWidthNai = 10.0;
  g_WaterfallEnergyOn = 1;
  g_DisplayResiduals = 0;
  g_SumPeakLineColor = RGB(255, 128, 0);
  g_AllowEdgeDrag = 1;

  // These flags describe a start without a settings file. The reader clears the first two when a
  // version line calls for it but never sets them again, so a fresh read needs them reset here
  // first.
  g_FirstRunOfVersion = 1;
  g_UseDefaultDisplaySettings = 1;
  g_NewerVersionSeen = 0;
  g_LatestVersionRun = 0.0;
}

void ReadSettingsFile() {
  platform::File file;
  // Anything but a regular file (a FIFO would never end the read) is left for the save to replace.
  if (!file.OpenRegular(g_FilePaths.settings)) return;
  // The count doubles as the index of the next free slot while reading, so it has to start at 0.
  g_DetCalibCaptionCount = 0;
  ReadState state;
  char line[kLineLimit + 1];
  while (text_fgets(line, kLineLimit, file) != 0) {
    if (!ReadLine(state, line)) break;
  }
  file.Close();
  // Restores the fixed number of captions in use, however many lines were read. Slots without a
  // line keep their earlier text.
  g_DetCalibCaptionCount = kDetCalibCaptionsUsed;
}

void SaveSettingsFile() {
  const std::string& path = g_FilePaths.settings;
  // Has to happen before the write, because the new file would otherwise take over the read-only
  // mode.
  MakeWritable(path);
  // The program's own file in its data folder: whatever else is at the name (a link, a FIFO) is
  // replaced, never written through or waited on.
  if (platform::WriteWholeFile(path, SettingsFileText(), platform::LinkAtPath::kReplace)) return;
  // Fetched directly after the failed write, before another call can change it.
  int code = platform::LastError();
  // A refusal for lack of permission is passed over without a message; other errors are shown to
  // the user.
  if (code == EACCES) return;
  platform::Host().MessageBox(
      platform::FormatPrintf("Error #%d: Could not save settings to VantorelData.ini\n\n"
                             "If this problem continues, please report it to %s\n"
                             "(Rebooting your computer may reset this problem.)",
                             code, kSupportEmail),
      "Vantorel", platform::MB_OK | platform::MB_ICONERROR);
}
