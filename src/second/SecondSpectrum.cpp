/*
 * Loads, clears and steps the second spectrum, whose state lives in global stores shared with the
 * plot, the panel and the calibration page. A load settles on a path, turns away unsuitable files,
 * resets the second stores, lets the chain decide how the file is to be read, hands record 1 to a
 * reader, and then reports and normalises. The rejections come before the reset, so a cancelled or
 * refused load leaves the spectrum shown as it was. Readers report failure through
 * g_SecondLoadStatus, which the load and step paths turn into a message and set back to 0. A
 * g_Busy other than 0 suppresses the undo steps of loading, clearing and stepping.
 */
#include "second/SecondSpectrum.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <array>
#include <cstdlib>
#include <string>

#include "load/FileReadStores.h"
#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationPage.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "readers/module/Module.h"
#include "second/SecondChain.h"
#include "second/SecondLoadFile.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

using namespace second_ids;
constexpr int kSmallestFile = 100;
// Live times at or below this many seconds count as no time, which also keeps the division in
// AutoNormalize away from zero.
constexpr double kTimeFloor = 0.021;
// The g_SecondFileKind for which clearing must also tell the module.
constexpr int kModuleCode = 666;

// Accepts both separators, even mixed in one path. A path without any is returned whole, and one
// ending in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The path of the load: handed in, or picked in the open dialog.  False: nothing to load.
bool ChoosePath() {
  if (g_LoadMode == 1 || g_QuietLoad > 0) {
    // A handed-in path must contain a folder separator. A bare name ends the load without a
    // message, and g_QuietLoad at -1 is the only trace of it.
    if (g_LoadRequestPath.find_first_of("/\\") == std::string::npos) {
      g_QuietLoad = -1;
      return false;
    }
    g_SecondReadPath = g_LoadRequestPath;
    // A non-empty result is the copy to read instead of the requested file. g_LoadRequestPath
    // keeps the original, from which RunLoadSecondSpectrum takes the name to show.
    const std::string copy = CopyFromZipViewerFolder(g_SecondReadPath);
    if (!copy.empty()) g_SecondReadPath = copy;
    return true;
  }
  platform::FileDialogRequest request;
  request.title = "Load Second Spectrum (Background or Other)";
  request.filters = {{"All Files (*.*)", "*.*"},
                     {"DAT Files (*.DAT)", "*.DAT"},
                     {"CHN Files (*.CHN)", "*.CHN"},
                     {"IAEA Files (*.SPE)", "*.SPE"},
                     {"Text Files (*.TXT)", "*.TXT"}};
  request.filterIndex = g_OpenFilterIndex;
  // With g_LoadMode 2 the request path is not a file to load but the place where the dialog opens.
  request.initialFolder = g_LoadMode == 2 ? g_LoadRequestPath : g_LoadFilePath;
  const platform::FileDialogResult result = platform::Host().OpenFileDialog(request);
  if (result.Cancelled()) return false;
  g_OpenFilterIndex = result.filterIndex;
  g_SecondReadPath = result.paths[0];
  return true;
}

// Files of 100 bytes or less hold no spectrum.
bool RefusedBySize() {
  const int64_t size = platform::FileSize(g_SecondReadPath);
  // A size of exactly 100 is refused and 101 goes on. A negative size is not judged here: the load
  // continues, and any failure is left to the later stages.
  if (size < 0 || size > kSmallestFile) return false;
  WarnSecond(size == 0 ? std::string("File has 0 (zero) bytes.\nNo Spectra Found.")
                 : platform::FormatPrintf("File only has only %ld bytes.\nNo Spectra Found.", static_cast<long>(size)),
       " Invalid File Warning");
  return true;
}

void ResetForLoad(const std::string& name, const std::string& ending) {
  g_SecondFileExtension = ending;
  // Recorded before the path, name and calibration below are overwritten, while the spectrum being
  // replaced is still described by the stores.
  if (g_Busy == 0) RecordUndoStep(kUndoSecondSpectrum);
  g_SecondFilePath = g_SecondReadPath;
  g_SecondFileName = name;
  Controls().EnableControl(kFileNameBox, true);
  g_SecondPeakLabelCount = 0;
  g_SecondFileKind = 0;
  g_SecondRecordCount = 0;
  g_SecondHistogramStyle = 0;
  g_SecondExactEnergies = 0;
  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;
  EnergyCalibration& c = g_SecondCalibration;
  c.pairs.on = 0;
  c.pairs.count = 0;
  c.table.count = 0;
  c.table.boundary = 0;
  g_SecondDevicePath.clear();
  g_SecondFileCalibration = EnergyCalibration{};
  // Coefficients and form are set to zero explicitly, so the result does not depend on the
  // defaults of EnergyCalibration.
  std::fill(std::begin(g_SecondFileCalibration.coeffs), std::end(g_SecondFileCalibration.coeffs), 0.0);
  g_SecondFileCalibration.form = 0;
}

// Runs after every load that got past the refusals, whether or not a spectrum came of it, so it
// must cope with a second spectrum that is not loaded.
void AfterLoad() {
  Controls().ShowControl(kLibraryFileLabel, g_SecondLoaded == 1 && g_SecondIsLibraryFile == 1);
  // A load makes the primary the calibration target again; 2 would mean the second spectrum, as
  // StepSecondRecord tests.
  g_CalibrationTarget = 1;
  if (g_FactoryBackgroundFlag == 1) {
    ShowPlotStatusText(" Warning:  This is a internal factory background spectrum.  ");
    g_FactoryBackgroundFlag = 0;
  }
  if (g_SecondLoadStatus > 0) {
    WarnSecond(platform::FormatPrintf("Problem Opening File: %s    ", g_SecondFileName.c_str()), "File Read Error");
    g_SecondLoadStatus = 0;
  }
}

// A second spectrum of the primary's channel count is scaled to the primary's live time.
void AutoNormalize() {
  if (g_AutoNormalizeSecond != 1 || g_SecondLoaded != 1) return;
  const double primaryLive = g_RecordLiveTimes[1];
  if (g_SecondChannelCount != g_PrimaryChannelCount || g_SecondLiveTime <= kTimeFloor || primaryLive <= kTimeFloor) {
    return;
  }
  // An undo step of its own, apart from the one ResetForLoad records, so the scaling is a separate
  // entry from the load.
  RecordUndoStep(kUndoCalibrationAndView);
  const double factor = primaryLive / g_SecondLiveTime;
  // The Normalize dialog opens on the factor and steps on from it.
  g_SecondMultiplier = factor;
  // The factor, its dialog entry and its logarithm must change together. With 600 s for the
  // primary and 300 s for the second, the factor is 2 and the logarithm about 0.301.
  g_SecondFactor = factor;
  g_NormalizeEntry = factor;
  g_SecondMultiplierLog10 = std::log10(factor);
  g_SecondOffset = 0.0;
  g_SecondLogShift = 0.0;
  RescalePlotY();
  ShowPlotStatusText(" Auto Livetime Normalized.  ");
}

// Moves by `step` records and wraps at both ends: of 5 records, 5 + 1 gives 6 and so 1, while 1 -
// 1 gives 0 and so 5. With a record count of 0 the result is record 1.
void StepSecondRecord(int step) {
  if (g_Busy == 0) RecordUndoStep(kUndoSecondSpectrum);
  int record = g_SecondRecordNumber + step;
  if (record > g_SecondRecordCount) record = 1;
  if (record < 1) record = std::max(g_SecondRecordCount, 1);
  // Cleared first, so that a status found after the read belongs to this read.
  g_SecondLoadStatus = 0;
  // Raised only around the read and lowered before any return, so that later loads do not look
  // like stepping.
  g_SecondStepping = 1;
  const SecondRecordStep read = ReadAnotherSecondRecord(record);
  g_SecondStepping = 0;
  // A record that could not be read was named in its own message and changed nothing.
  if (read == SecondRecordStep::Kept) return;
  // The record brings its own calibration: the page and the main window's boxes show it when
  // the second spectrum is the calibration target.
  if (g_CalibrationTarget == 2) {
    UpdateCalibrationReadout();
    ShowCalibrationInMainBoxes(true);
  }
  if (g_SecondLoadStatus == 1) {
    WarnSecond(platform::FormatPrintf("Problem Opening File: %s    ", g_SecondFileName.c_str()), "File Read Error");
  } else if (g_SecondLoadStatus == 2) {
    WarnSecond(std::string("Error reading record data.\n\nIf this is record contains valid spectra\nplease report to ") +
             kSupportEmail + ".",
         " Record Data Error");
  }
  g_SecondLoadStatus = 0;
}

}  // namespace

// The search runs on an upper-case copy of equal length, so positions found there also fit `path`,
// and the result keeps the case as typed. For "C:\VantorelLib(2)\a.spe" it returns
// "C:\VantorelLib(2)".
std::string LibraryFolderOf(const std::string& path) {
  std::string upper = path;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  size_t at = std::string::npos;
  for (const char* marker : {"VANTORELLIB(", "VANTORELLIB (", "VANTORELLIB/", "VANTORELLIB\\"}) {
    const size_t found = upper.find(marker);
    // The marker must start a folder name: "MyVantorelLib(" does not count, because the character
    // before it is no separator.
    if (found != std::string::npos && found > 0 && (upper[found - 1] == '/' || upper[found - 1] == '\\')) {
      at = found - 1;
      break;
    }
  }
  if (at == std::string::npos || at == 0) return "";
  // `at` is the separator before the name and the name has 11 letters, so at + 11 is its last
  // letter. The search therefore finds the separator that closes the folder, past any bracketed
  // suffix.
  const size_t end = path.find_first_of("/\\", at + 11);
  return end == std::string::npos ? "" : path.substr(0, end);
}

bool RefusedByEnding(const std::string& ending, std::span<const char* const> refused, const std::string& purpose) {
  for (const char* kind : refused) {
    if (platform::EqualsNoCase(ending, kind)) {
      platform::Host().MessageBox("(*." + ending + ")   This file type is not supported for loading " + purpose + ".", "",
                                  platform::MB_OK);
      return true;
    }
  }
  // Tested after the caller's list, so a list that itself named XLS would give the plain message
  // instead of the hint.
  if (platform::EqualsNoCase(ending, "XLS")) {
    WarnSecond("Hint: Try exporting the Excel file to a CSV file.", "Excel (*.xls) File Detected");
    return true;
  }
  return false;
}

void RunLoadSecondSpectrum() {
  if (g_OpenFilterIndex == 0) g_OpenFilterIndex = 1;
  if (!ChoosePath()) return;
  if (RefusedBySize()) return;
  const std::string folder = LibraryFolderOf(g_SecondReadPath);
  if (!folder.empty()) g_LibraryFolder = folder;
  // For a handed-in path the name comes from the request, not from g_SecondReadPath, which may by
  // now point to a copy.
  const std::string name = FileNameOf(g_LoadMode == 1 || g_QuietLoad > 0 ? g_LoadRequestPath : g_SecondReadPath);
  // The last three characters, not the part after the dot: "a.spe" gives "spe" and "a.json" gives
  // "son". Shorter names are used whole.
  const std::string ending = name.size() >= 3 ? name.substr(name.size() - 3) : name;
  // Kinds that never hold a spectrum.
  static constexpr const char* kRefused[] = {"MPS", "EXE", "CPP", "BMP", "INI", "DLL", "LIB", "JPG",
                                             "PDF", "PSD", "PPT", "AVI", "MP3", "ZIP", "PIZ", "ENT"};
  if (RefusedByEnding(ending, kRefused, "a \"second\" spectrum")) return;

  ResetForLoad(name, ending);
  {
    // The block bounds this object's life: it covers the chain, the clearing and the read, and has
    // ended before AfterLoad runs.
    const PrimaryFileHold primaryKept;
    const SecondChainEnd end = RunSecondChain();
    if (end == SecondChainEnd::Refused) {
      WarnSecond(std::string("Problem finding spectra in file.\n\nIf this file contains valid spectra, \nplease send copy to ") +
                     kSupportEmail,
                 "Vantorel File Warning");
    }
    if (end != SecondChainEnd::HandOff) {
      ClearSecondQuietly();
    } else {
      // The return value is not needed here, because a failure to read stands in
      // g_SecondLoadStatus, which AfterLoad reports.
      ReadSecondSpectrumRecord(g_SecondReadPath, g_SecondFileName, 1, g_SecondFileKind);
    }
  }
  AfterLoad();
  AutoNormalize();
  if (g_LoadMode == 1) ActivateWindowByClick();
  g_LoadMode = 0;
}

void ClearSecondSpectrumNow() {
  if (g_Busy == 0 && g_PlotSecondLoaded == 1) RecordUndoStep(kUndoSecondSpectrum);
  double record[kPlotDataRecordSize] = {};
  SetSecondPlotData(record);
  // The label controls serve both spectra, so they go only when the primary has no labels either.
  // The test needs the old count and must stay ahead of the reset below.
  if (g_SecondPeakLabelCount > 0 && g_PeakLabelCount == 0) HidePeakLabelControls();
  g_SecondPeakLabelCount = 0;
  g_SecondLabelsShown = 0;
  g_SecondDevicePath.clear();
  g_SecondLoaded = 0;
  g_SecondCalibration.pairs.count = 0;
  g_SecondCalibration.table.count = 0;
  g_SecondCalibration.table.boundary = 0;
  g_SecondHistogramStyle = 0;
  g_PlotSecondLoaded = 0;
  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;
  g_SecondLogShift = 0.0;
  g_SecondOffset = 0.0;
  g_SecondMultiplier = 1.0;
  g_SecondMultiplierLog10 = 0.0;
  g_SecondFilePath.clear();
  g_SecondFileName.clear();
  for (int id : {kSubtractCommand, kAddCommand, kApplyGainCommand, kResetOffsetCommand, kNormalizeCommand,
                 kClearForUndoCommand, kClearCommand}) {
    Controls().EnableCommand(id, false);
  }
  g_SecondNormalizable = 0;
  for (int id : {kRecordLabel, kPreviousButton, kNextButton, kRecordBox, kLibraryFileLabel}) {
    Controls().ShowControl(id, false);
  }
  // The box may be showing its drag-and-drop hint instead of a file name, and that hint is kept.
  if (!platform::Contains(Controls().ControlText(kFileNameBox), "Drag & Drop")) {
    Controls().SetControlText(kFileNameBox, " ");
  }
  g_CalibrationTarget = 1;
  // This function leaves g_SecondFileKind alone, so the test still sees the kind of the file being
  // cleared.
  if (g_SecondFileKind == kModuleCode) {
    // The module forgets the file it held for the second spectrum.
    SpectrumRecord record;
    record.Reset();
    record.Action = -1;
    record.Slot = 2;
    ProcessSpectrumRecordRequest(record);
  }
  platform::Host().RepaintNow();
}

void OnNextSecondRecord() { StepSecondRecord(1); }
void OnPreviousSecondRecord() { StepSecondRecord(-1); }

void OnLoadSecondSpectrumCommand() {
  if (g_SpectrumLoaded == 1) RunLoadSecondSpectrum();
}

void OnClearSecondForUndo() {
  ClearSecondSpectrum();
  g_SecondLoaded = 0;
}
