// Reading a library file into the second spectrum, and the command that picks and checks one.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "app/TextLineReader.h"
#include "app/Undo.h"
#include "calibration/CalibrationStore.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/DeviationPairEnds.h"
#include "calibration/EnergyConversion.h"
#include "load/LoadSpectrumFile.h"
#include "second/SecondUpcalls.h"
#include "load/PeakLabelControls.h"
#include "load/ReadResult.h"
#include "load/RecordDisplay.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "second/LibrarySpectrumFile.h"
#include "second/SecondLoadFile.h"
#include "second/SecondSpectrum.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"

namespace {

using namespace second_ids;
// The parser stops at the same number of labels, and RunLoadLibrarySpectrum compares the stored
// count with it to tell that the limit was reached.
constexpr int kLabelLimit = 500;
constexpr int kLibraryCode = 1;
constexpr int kLineLimit = 1000;

// The file's contents into the second spectrum's store, its calibration both live and as the
// file's copy.
void StoreLibraryData(LibrarySpectrumData& d) {
  g_SecondLiveTime = d.liveTime;
  g_SecondRealTime = d.realTime;
  g_SecondNeutronCounts = d.neutronCounts;
  g_SecondNeutronTime = d.neutronTime;
  // The whole store is cleared before the copy, so a shorter spectrum does not keep the tail of
  // the one before it.
  const int kept = std::min(static_cast<int>(d.counts.size()), kSecondCountsCapacity);
  std::fill(g_SecondCounts, g_SecondCounts + kSecondCountsCapacity, 0.0);
  std::copy(d.counts.begin(), d.counts.begin() + kept, g_SecondCounts);
  g_SecondChannelCount = std::min(d.channelCount, kSecondCountsCapacity - 1);

  EnergyCalibration& c = g_SecondCalibration;
  c.coeffs[EnergyCalibration::kOffsetTerm] = d.coeffs[0];
  c.coeffs[EnergyCalibration::kGainTerm] = d.coeffs[1];
  c.coeffs[EnergyCalibration::kQuadraticTerm] = d.coeffs[2];
  c.coeffs[EnergyCalibration::kCubicTerm] = d.coeffs[3];
  c.coeffs[EnergyCalibration::kQuarticTerm] = d.coeffs[4];
  // The quartic form is chosen only when the x^3 or x^4 term is not 0: coefficients 0, 3, 0.001,
  // 0, 0 give the quadratic form.
  c.form = d.coeffs[3] != 0.0 || d.coeffs[4] != 0.0 ? kQuarticForm : kQuadraticForm;
  c.pairs.on = d.pairsOn ? 1 : 0;
  std::vector<double> energies;
  std::vector<double> deviations;
  for (const std::array<double, 2>& pair : d.pairs) {
    energies.push_back(pair[0]);
    deviations.push_back(pair[1]);
  }
  SetRealDeviationPairs(c.pairs, energies.data(), deviations.data(), static_cast<int>(d.pairs.size()));
  // One element of the table is kept free for the extrapolated entry written below.
  const int n = std::min(static_cast<int>(d.energies.size()), kChannelEnergyCapacity - 1);
  c.table.count = n;
  c.table.boundary = d.boundaryEnergies ? 1 : 0;
  for (int k = 0; k < n; ++k) c.table[k] = d.energies[static_cast<size_t>(k)];
  // Extends the table by repeating its last step: after 2995 and 2998 comes 3001. The entry lies
  // at index n, outside `count`, and needs two energies to have a step at all.
  if (n >= 2) c.table[n] = c.table[n - 1] + (c.table[n - 1] - c.table[n - 2]);
  // Copied only once coefficients, pairs and table are complete, so that the live calibration and
  // the file's copy start out equal.
  g_SecondFileCalibration = c;

  // Labels come after the calibration because positions given as energies are turned into channels
  // here. Blank entries, at position 0, are left alone.
  g_SecondPeakLabelCount = std::min(static_cast<int>(d.labels.size()), kLabelLimit);
  for (int k = 0; k < g_SecondPeakLabelCount; ++k) {
    SecondPeakLabel& label = g_SecondPeakLabels[k];
    label = d.labels[static_cast<size_t>(k)];
    if (d.labelsFromEnergies && label.position > 0.0) label.position = SecondEnergyToChannel(label.position);
  }
}

// The panel, menus and plot after the read.
void ShowLibrarySpectrum(const std::string& name) {
  if (g_SecondPeakLabelCount > 0) {
    ShowPeakLabelControls();
    Controls().CheckCommand(kDisplayPeakLabelsCommand, g_SecondLabelsShown == 1);
  }
  Controls().SetControlText(kFileNameBox, name);
  // The offset and gain boxes show the second spectrum's calibration while it is the target.
  ShowTargetInMainBoxes();
  // A library file is a single record, so there is nothing to step through; the count and number
  // are set to 1 to match.
  for (int id : {kRecordLabel, kPreviousButton, kNextButton, kRecordBox}) Controls().ShowControl(id, false);
  g_SecondRecordCount = 1;
  g_SecondRecordNumber = 1;
  if (g_SecondPeakLabelCount > 0) {
    const double cmd[] = {APLOT_LAYOUT_SECOND_LABELS};
    AplotCommand(cmd);
  }
  HandSecondToPlot(true);
  for (int id : {kSubtractCommand, kAddCommand, kApplyGainCommand, kResetOffsetCommand, kNormalizeCommand,
                 kClearForUndoCommand, kClearCommand}) {
    Controls().EnableCommand(id, true);
  }
  g_SecondNormalizable = 1;
  PointOutDuplicateSecond();
}

// A path with a folder named "VantorelLib..." after its first character.
bool NamesLibraryFolder(const std::string& path) {
  // The separator before the folder name must not be the path's first character:
  // "C:/VantorelLib/a.spe" matches, "/VantorelLib/a.spe" does not. The name is matched as a
  // prefix, so "VantorelLib2" counts too.
  const std::string rest = path.size() > 1 ? path.substr(1) : "";
  return platform::ContainsNoCase(rest, "/VANTORELLIB") || platform::ContainsNoCase(rest, "\\VANTORELLIB");
}

// A handed-in file, or the one the analyst picks in the library folder.  False: nothing chosen.
bool ChooseLibraryFile(std::string& path) {
  // g_LoadMode decides where the path comes from: 1 means g_LoadRequestPath is the file itself and
  // no dialog opens, 2 means it is the folder the dialog starts in, and other values start in the
  // remembered folder.
  if (g_LoadMode == 1) {
    path = g_LoadRequestPath;
    const std::string copy = CopyFromZipViewerFolder(path);
    // An empty result means there is no copy to use, and the path stays as handed in.
    if (!copy.empty()) path = copy;
    return true;
  }
  std::string folder;
  if (g_LoadMode == 2) {
    folder = g_LoadRequestPath;
    if (NamesLibraryFolder(folder)) g_LibraryFolder = folder;
  } else {
    folder = g_LibraryFolder;
    // The message only informs; the dialog still opens afterwards so that the analyst can find the
    // folder.
    if (!platform::FolderExists(folder) || !NamesLibraryFolder(folder)) {
      platform::Host().MessageBox(
          "VantorelLib folder may have been moved.  \n\nOnce located and a file opened, \nVantorel will remember "
          "the path.",
          "VantorelLib  Not  Found", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
  }
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  platform::FileDialogRequest request;
  request.title = "Load Second Spectrum (VantorelLib File)";
  request.filters = {{"All Files (*.*)", "*.*"}, {"CHN Files (*.CHN)", "*.CHN"}, {"Database Files (*.SPE)", "*.SPE"}};
  request.filterIndex = 3;
  request.initialFolder = folder;
  const platform::FileDialogResult result = platform::Host().OpenFileDialog(request);
  if (result.Cancelled()) return false;
  path = result.paths[0];
  return true;
}

// Kinds that hold no spectrum, by the last three characters of the name.
bool RefusedLibraryKind(const std::string& name) {
  static constexpr const char* kRefused[] = {"EXE", "CPP", "BMP", "INI", "DLL", "LIB", "PDF", "PSD",
                                             "PPT", "AVI", "MP3", "XML", "MPS", "ZIP", "PIZ", "ENT"};
  // A name under three characters is passed whole, since size() - 3 would wrap around and make
  // substr throw.
  return RefusedByEnding(name.size() >= 3 ? name.substr(name.size() - 3) : name, kRefused, "a library spectrum");
}

// A file without the marker may still be loaded the ordinary way.
void OfferOrdinaryLoad(const std::string& path, const std::string& name) {
  const std::string question =
      platform::ToUpper(name) + " is not an energy calibrated VantorelLib file!\n\n\t  CONTINUE ANYWAY?";
  if (platform::Host().MessageBox(question, "", platform::MB_YESNO | platform::MB_ICONEXCLAMATION) != platform::IDYES) {
    return;
  }
  // Hands the file over as a request in mode 1, the same way ChooseLibraryFile receives one. The
  // mode goes back to 0 afterwards so that the next command does not take this path again.
  g_LoadRequestPath = path;
  g_LoadMode = 1;
  RunLoadSecondSpectrum();
  g_LoadMode = 0;
}

// Draws a much stronger library spectrum at the primary's level between 400 and 1000 keV.
bool NormalizeOnLoad() {
  // When the spectrum was scaled, the entry and the factor are set to the same multiplier so that
  // the three agree; otherwise both are left as they were.
  if (!NormalizeLibrarySpectrum()) return false;
  g_NormalizeEntry = g_SecondMultiplier;
  g_SecondFactor = g_SecondMultiplier;
  return true;
}

}  // namespace

int ReadLibrarySpectrumFile(const std::string& path, const std::string& name) {
  LibrarySpectrumData data;
  int error = 0;
  // Parsing goes into a local first, so a file that is refused, cannot be opened or holds too few
  // channels leaves the second spectrum's stored counts and calibration unchanged.
  const LibraryParse parsed = ParseLibrarySpectrumFile(path, data, error);
  if (parsed == LibraryParse::OpenFailed) {
    ShowSystemErrorBox(error, "Could Not Open File", path);
    g_Busy = 0;
    return 0;
  }
  if (parsed == LibraryParse::Refused) return 0;
  // Also catches a file with no data block, whose channel count stays at 0.
  if (data.channelCount < 2) {
    WarnSecond("Error encountered when reading this file!\n\nThe library file holds no spectrum.", "File Read Error");
    return 0;
  }
  StoreLibraryData(data);
  g_SecondIsLibraryFile = 1;
  ShowLibrarySpectrum(name);
  return 1;
}

// Runs in stages, and several of them can end the command: choose the file, refuse kinds without a
// spectrum, open it as the primary if none is shown, check the marker, then read, scale and show
// it. Each exit puts g_LoadMode back to 0; a value left at 1 would make the next call reuse the
// old request path instead of asking.
void RunLoadLibrarySpectrum() {
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
  const bool handedIn = g_LoadMode == 1;
  std::string path;
  if (!ChooseLibraryFile(path)) {
    g_LoadMode = 0;
    return;
  }
  const std::string folder = LibraryFolderOf(path);
  // Remembered before the file is checked, so the dialog starts there next time even if this file
  // is refused. An empty result keeps the folder known so far.
  if (!folder.empty()) g_LibraryFolder = folder;
  platform::Host().RepaintNow();
  const std::string name = platform::FileNameOf(path);
  if (RefusedLibraryKind(name)) {
    g_LoadMode = 0;
    return;
  }
  // With no primary there is nothing to compare against: path and name become the current file's
  // and the main open command takes over. The marker is not tested on this way out.
  if (g_SpectrumLoaded != 1) {
    g_DirectLoadPending = 1;
    CopyBounded(g_CurrentFilePath, path);
    CopyBounded(g_CurrentFileName, name);
    Upcall(SecondUpcallTable().openFile, "OpenRequestedFile");
    g_LoadMode = 0;
    return;
  }
  platform::File file;
  if (!file.Open(path, "rb")) {
    platform::Host().MessageBox("Error 804: Could Not Open Library File: " + platform::ShownLine(name), "", platform::MB_OK);
    g_LoadMode = 0;
    return;
  }
  char line[kLineLimit + 1] = {};
  // Both reads use the same buffer, so the first line is overwritten and the second, where the
  // marker stands, is the one tested.
  text_fgets(line, kLineLimit, file);
  text_fgets(line, kLineLimit, file);
  file.Close();
  if (!platform::StartsWithNoCase(line, kLibraryMarker)) {
    OfferOrdinaryLoad(path, name);
    g_LoadMode = 0;
    return;
  }

  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;
  // Recorded after the checks that can still turn the file away, and before the path, name and
  // labels of the present second spectrum are overwritten.
  if (g_Busy == 0) RecordUndoStep(kUndoSecondSpectrum);
  g_SecondFilePath = path;
  g_SecondFileName = name;
  Controls().EnableControl(kFileNameBox, true);
  // Cleared before the read so that the earlier spectrum's labels do not outlive it if the read
  // fails. The label controls are hidden only if the primary has no labels either;
  // ShowLibrarySpectrum brings them back when the new file has some.
  g_SecondLabelsShown = 0;
  g_SecondPeakLabelCount = 0;
  if (g_PeakLabelCount == 0) HidePeakLabelControls();

  if (ReadLibrarySpectrumFile(path, name) == 0) {
    g_LoadMode = 0;
    return;
  }
  // The parser never returns more than 500 labels, so reaching the limit shows as equality; a file
  // with exactly 500 gets the message too.
  if (g_SecondPeakLabelCount == kLabelLimit) {
    WarnSecond("Number of PeakLabels may not exceed 500!", "SPE File Read Error");
  }
  g_SecondRecordCount = 1;
  g_SecondRecordNumber = 1;
  g_SecondFileKind = kLibraryCode;

  OfferCalibrationTargets();
  Controls().ShowControl(kLibraryFileLabel, true);

  // Scaling comes first because the multiplier it may change is then passed on to
  // EnsureSecondSpectrumVisible.
  const bool normalised = NormalizeOnLoad();
  EnsureSecondSpectrumVisible(g_SecondMultiplier);
  // The status text holds one notice at a time: after scaling it names the multiplier, and the
  // note about labels goes to the message line instead.
  if (normalised) {
    ShowPlotStatusText(LibraryNormalizedText(g_SecondMultiplier));
    if (g_SecondPeakLabelCount > 0) PostMessageLine("Library File> Peak Labels Available:");
  } else if (g_SecondPeakLabelCount > 0) {
    ShowPlotStatusText("  Peak Labels Available:  Use Button Above  ");
  }
  if (handedIn) ActivateWindowByClick();
  g_LoadMode = 0;
  g_SecondLoaded = 1;
}
