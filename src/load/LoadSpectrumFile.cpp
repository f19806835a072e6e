#include "load/LoadSpectrumFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

#include "app/CProgressBarDlg.h"
#include "app/MenusAndKeys.h"
#include "app/AppUpcalls.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/TextLineReader.h"
#include "app/Undo.h"
#include "app/WindowPositions.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationStore.h"
#include "load/CalibrationChoice.h"
#include "load/DetectiveReport.h"
#include "load/FallbackLoaders.h"
#include "load/FileReadStores.h"
#include "load/LoadFileBytes.h"
#include "load/LoadUpcalls.h"
#include "load/LoadCompletion.h"
#include "load/MorvilBridge.h"
#include "load/PeakLabelControls.h"
#include "load/ProbeChain.h"
#include "load/RecordInstall.h"
#include "load/ReaderTextHelpers.h"
#include "load/RecordDisplay.h"
#include "load/SpectrumDefaults.h"
#include "load/SpectrumRecord.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/LineOverlay.h"
#include "peaks/RoiCommands.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "plot/LineMarkers.h"
#include "plot/PlotServices.h"
#include "stores/AppStores.h"
#include "stores/IdentStores.h"
#include "stores/SecondStores.h"

namespace {

constexpr int kSmallestSpectrumFile = 100;
constexpr int kSpectrumCount = 50;
constexpr double kSigmaScaleAfterLoad = 10.0;
constexpr int kConvertedRereadMinimum = 198;  // records the conversion library must deliver
constexpr const char* kOpenTitle = "Open File / Load Spectra";
constexpr const char* kBatchSelectTitle = "Batch Processor:  Select Multiple Files.";

bool Quiet() { return g_QuietLoad > 0; }

void Warn(const std::string& text, const char* caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A path too long for the loader's path buffers is refused whole rather than cut, since a cut
// path would name another file.
bool RefuseLongPath(std::string_view path, size_t longest) {
  if (path.size() <= longest) return false;
  if (Quiet()) {
    g_QuietLoad = -1;
  } else {
    Warn(platform::FormatPrintf("The path of this file is longer than %d characters and cannot be loaded:\n\n",
                                static_cast<int>(longest)) +
             std::string(path),
         "File Open Error");
  }
  return true;
}

bool SetCurrentFile(std::string_view path) {
  if (RefuseLongPath(path, kFilePathSize - 1)) return false;
  CopyBounded(g_CurrentFilePath, path);
  CopyBounded(g_CurrentFileName, platform::FileNameOf(path));
  return true;
}

// The working folder of the process is the data folder from the content tests to the end of the
// load; every way out of the load puts the previous one back.
using platform::WorkingFolderScope;

// The open dialog.  One file chosen becomes the current file (true: it is to be loaded); several
// go to the batch list.
bool AskForFile() {
  platform::FileDialogRequest request;
  request.title = g_BatchSelectMode == 1 ? kBatchSelectTitle : kOpenTitle;
  request.initialFolder = g_LoadMode == 2 ? g_LoadRequestPath : g_LoadFilePath;
  if (!request.initialFolder.empty() && platform::IsPathSeparator(request.initialFolder.back())) {
    request.initialFolder.pop_back();
  }
  if (g_BatchSelectMode == 1) request.initialName = g_CurrentFileName;
  request.filters = {{"All Files (*.*)", "*.*"},
                     {"DAT Files (*.DAT)", "*.DAT"},
                     {"CHN Files (*.CHN)", "*.CHN"},
                     {"IAEA Files (*.SPE)", "*.SPE"},
                     {"Text Files (*.TXT)", "*.TXT"}};
  request.filterIndex = 1;
  request.multiSelect = true;
  platform::FileDialogResult result = platform::Host().OpenFileDialog(request);
  if (result.Cancelled()) return false;
  for (std::string& path : result.paths) path = platform::AbsolutePath(path);
  g_FileChosen = 1;

  if (result.paths.size() > 1) {
    if (result.paths.size() > static_cast<size_t>(kBatchFileCapacity)) {
      Warn("Please select no more than 5000 files.", "Too Many Files Selected");
      return false;
    }
    for (const std::string& path : result.paths) {
      if (RefuseLongPath(path, kBatchPathLength)) return false;
    }
    std::copy(result.paths.begin(), result.paths.end(), g_BatchFiles);
    g_BatchFileCount = static_cast<int>(result.paths.size());
    g_BatchPending = 1;
    return false;
  }

  if (!SetCurrentFile(result.paths[0])) return false;
  g_OpenFilterIndex = result.filterIndex;
  if (g_BatchSelectMode == 1) {
    g_BatchFileCount = 1;
    g_BatchPending = 0;
    return false;
  }
  return true;
}

// ROIv settings files go to their importer; true when it took the file.
bool HandToRoiImporter() {
  const std::string upperName = platform::ToUpper(g_CurrentFileName);
  if (platform::Find(upperName, ".ROIV", 1) >= 1) {
    platform::File file;
    char line[101] = {};
    if (file.Open(g_CurrentFilePath, "rb")) BufferedLineSource(file).ReadLine(line, 100);
    const std::string_view first = line;
    if (first.rfind("#Vantorel ROIv", 0) == 0 || first.rfind("Highlighted Peak Data:", 0) == 0) {
      g_UseLoaderPath = 1;
      OnLoadRoiSettings();
      g_UseLoaderPath = 0;
      g_ReportPaths[1] = g_CurrentFilePath;
      return true;
    }
  }
  return false;
}

// A CALv calibration file, which the calibration import takes.
bool IsCalibrationFile() {
  std::string trimmed = platform::ToUpper(g_CurrentFileName);
  TrimSpaces(trimmed);
  return trimmed.size() >= 5 && trimmed.compare(trimmed.size() - 5, 5, ".CALV") == 0;
}

void KeepFolderOfFile() {
  const std::string folder = platform::FolderOf(g_CurrentFilePath);
  if (folder != platform::FolderOf(g_LoadFilePath)) g_SaveFolder = folder;
  g_LoadFilePath = folder;
  std::fill(g_GammaSumFlags + 1, g_GammaSumFlags + kSpectrumCount + 1, 1);
  std::fill(g_NeutronSumFlags + 1, g_NeutronSumFlags + kSpectrumCount + 1, 1);
  if (!Quiet()) platform::Host().RepaintNow();
}

bool IsJpegHeader(const unsigned char* bytes) {
  return bytes[0] == 0xFF && bytes[1] == 0xD8 &&
         (std::memcmp(bytes + 6, "JFIF", 4) == 0 || std::memcmp(bytes + 6, "Exif", 4) == 0);
}

enum class ContentVerdict { Readable, Ended, Picture };

// A JPEG picture is offered to the desktop's picture viewer (through a copy named ".JPG" when its
// own name ends otherwise): Picture when g_CurrentFilePath is to be handed to the desktop.
ContentVerdict OfferJpegToDesktop() {
  if (g_JpegAskFirst == 1) {
    const int answer = platform::Host().MessageBox(
        "The file appears to be a JPEG image file. \n\nWould you like Windows to try to open it?",
        " JPEG Image File", platform::MB_YESNO | platform::MB_ICONEXCLAMATION);
    if (answer != platform::IDYES) return ContentVerdict::Readable;
  }
  g_JpegAskFirst = 0;
  const std::string upperName = platform::ToUpper(g_CurrentFileName);
  CopyBounded(g_CurrentFileName, upperName);
  if (platform::Right(upperName, 4) != ".JPG") {
    if (!platform::FolderExists(g_ZipCopyFolder)) platform::CreateFolder(g_ZipCopyFolder);
    const std::string copy = g_ZipCopyFolder + platform::FormatPrintf("%s(%d).JPG", upperName.c_str(), g_InstanceNumber);
    if (copy.size() >= kFilePathSize || !platform::CopyFile(g_CurrentFilePath, copy, false)) {
      Warn("Sorry.  Image open failed!", " JPEG Image");
      return ContentVerdict::Ended;
    }
    CopyBounded(g_TempCopyPath, copy);
    CopyBounded(g_CurrentFilePath, copy);
    g_ZipCopyMade = 1;
  }
  return ContentVerdict::Picture;
}

// The tests of the file's first bytes and size.
ContentVerdict TestContent() {
  platform::File file;
  if (!OpenForLoad(file, g_CurrentFilePath)) return ContentVerdict::Readable;
  unsigned char head[10] = {};
  const size_t got = file.Read(head, sizeof head);
  const int64_t size = file.Size();
  file.Close();

  // A quiet load asks nothing: a picture in it goes on to the size and name tests.
  if (got == sizeof head && g_BatchFileCount < 2 && !Quiet() && IsJpegHeader(head)) {
    const ContentVerdict picture = OfferJpegToDesktop();
    if (picture != ContentVerdict::Readable) return picture;
  }
  if (size < 0 || size > kSmallestSpectrumFile) return ContentVerdict::Readable;
  if (Quiet()) {
    g_QuietLoad = -1;
  } else {
    Warn(size == 0 ? std::string("File has 0 (zero) bytes.\nNo Spectra Found.")
                   : platform::FormatPrintf("File only has only %lld bytes.\nNo Spectra Found.",
                                            static_cast<long long>(size)),
         " Invalid File Warning");
  }
  return ContentVerdict::Ended;
}

std::string RefusalMessage() {
  std::string text = std::string("Sorry!  Could not read file:  ") + g_CurrentFileName +
                     "\n\nIf this file contains valid spectra, please send copy to " + kSupportEmail;
  if (g_SpectrumLoaded == 1) text += "\n\nIf you wish to recover previously displayed spectrum, \nuse Undo (or Cntl-Z).";
  return text;
}

RefusedKind KindOfName(std::string_view name) {
  if (platform::EqualsNoCase(name, "QA2.TXT")) return RefusedKind::NotSpectrum;
  if (name.size() < 4) return RefusedKind::None;
  const std::string last = platform::ToUpper(name.substr(name.size() - 4));
  static constexpr std::array<const char*, 18> kNotSpectra = {".EXE", ".CPP", "DOCX", ".BMP", ".INI", ".DLL",
                                                              ".LIB", ".JPG", ".TIF", ".PDF", ".PSD", ".PPT",
                                                              "PPTX", ".AVI", ".MP3", ".RTF", "JPEG", "TIFF"};
  for (const char* ending : kNotSpectra) {
    if (last == ending) return RefusedKind::NotSpectrum;
  }
  if (last == ".PIZ" || last == ".ZIP") return RefusedKind::Archive;
  if (last == ".XLS" || last == "XLSX") return RefusedKind::Spreadsheet;
  return RefusedKind::None;
}

// The calibration page's marks that a calibration was changed by hand.
void ClearCalibrationHandMarks() { g_AnimateChanges = 0; }

// A file inside the reference library makes that library folder the one in use: the path up to
// the separator that ends the library folder's name.
void KeepLibraryFolder() {
  const std::string path = g_CurrentFilePath;
  std::string upper = platform::ToUpper(path);
  platform::Replace(upper, '\\', '/');
  for (const char* marker : {"/VANTORELLIB(", "/VANTORELLIB (", "/VANTORELLIB/"}) {
    const size_t at = upper.find(marker);
    if (at == std::string::npos) continue;
    const size_t cut = upper.find('/', at + std::strlen("/VANTORELLIB"));
    if (at > 0 && cut != std::string::npos) g_LibraryFolder = path.substr(0, cut);
    return;
  }
}

void RememberRecentFile() {
  const std::string path = g_CurrentFilePath;
  if (g_FromRecentList == 1 || Quiet() || g_RecentFiles[1] == path) return;
  int at = kRecentFileSlots - 1;
  for (int i = 1; i < kRecentFileSlots; ++i) {
    if (g_RecentFiles[i] == path) {
      at = i;
      break;
    }
  }
  for (int i = at; i > 1; --i) g_RecentFiles[i] = g_RecentFiles[i - 1];
  g_RecentFiles[1] = path;
  RebuildRecentFilesMenu();
}

// What a new file resets of the calibration: the form, the deviation pairs (a file without pairs
// must not get the previous file's when the analyst switches pairs on) and the file's channel-energy
// table, with its kind: a boundary flag left by a file with lower-edge energies would make the
// next file's table, or its saves, read as edges.
void ResetCalibrationForNewFile() {
  g_PrimaryCalibration.form = 0;
  g_PrimaryCalibration.table.boundary = 0;
  g_FileCalibration.table.boundary = 0;
  g_PrimaryCalibration.pairs.on = 0;
  g_PrimaryCalibration.pairs.count = 0;
  g_FileCalibration.pairs.count = 0;
  g_FileCalibration.table.count = 0;
}

// True when identification results were held (the results panel still shows them).
bool ResetPlotAndIdentification() {
  if (g_SigmaFullScale != kSigmaScaleAfterLoad) {
    g_SigmaFullScale = kSigmaScaleAfterLoad;
    if (g_SigmaStripShown == 1) DrawSigmaAxis();
  }
  const bool heldResults = g_IdentResults.count > 0 || g_IdentResultsShown == 1;
  // The list goes with the file it was found in (the opening's reactions empty the panel): a flag
  // left on would caption the new file's analysis buttons "(Needs Update)" at its first calibration.
  g_IdentResultsShown = 0;
  ResetIdentificationForNewFile();
  g_DetectorTypeIndex = 2;
  ShowDetectorType();
  g_Lib3DetectorColumn = 1;
  if (g_PeakLabelCount > 0) {
    Controls().EnableCommand(kDisplayPeakLabelsCommand, false);
    if (g_RoiCount == 0) g_PeakLabelCount = 0;
  }
  return heldResults;
}

// What the previous file left on the plot once its windows are closed.  True when the nuclide
// lines went while the marker line was on: on a file open the marker line is the open-file
// command's to switch off, so the lines' clear (which switches it off through the nuclide pages'
// table wherever else it runs) runs with the line marked off, and the caller switches it off.
bool ClearPlotOfPreviousFile() {
  bool markerLineOff = false;
  if (g_SpectrumLoaded != 1 && g_OverlayLines.count > 0) {
    markerLineOff = g_MarkerLineOn == 1;
    g_MarkerLineOn = 0;
    OnClearAllLines();
    if (markerLineOff) g_MarkerLineOn = 1;
  }
  g_NuclideTextPending = 0;
  if (g_PeakLabelsShown == 1 && g_SecondPeakLabelCount == 0) {
    HidePeakLabelControls();
    ShowPlot();
  }
  return markerLineOff;
}

// A Detective report found in the file: kind, neutrons and position.
void ApplyDetectiveReport(const DetectiveReport& report, ConvertedRecord& record) {
  g_DetectiveKind = report.kind;
  if (report.neutronsSeen) {
    record.neutronCounts = report.neutronCounts;
    record.neutronTime = report.neutronTime;
    record.neutronsPresent = true;
    if (report.kind > 1) g_NeutronAlarmLevel = 1.0;
  }
  if (report.latitudeSeen) g_TimeSeries.SetGps(kGpsLatitude, 1, report.latitude);
  if (report.longitudeSeen) g_TimeSeries.SetGps(kGpsLongitude, 1, report.longitude);
  if (report.altitudeSeen) g_TimeSeries.SetGps(kGpsElevation, 1, report.altitude);
}

// The converted record 1 into slot 1, for the load completion (true).  A record of fewer than three
// channels is no spectrum: the load ends with a warning.
bool InstallConvertedRecord(ConvertedRecord record, LoadCompletionInput& input) {
  DetectiveReport report;
  g_DetectiveKind = 0;
  const bool detective = IsDetectiveFile(g_CurrentFilePath) || HasDetectiveExtension(g_CurrentFileName);
  if (detective && record.count >= kDetectiveLeastChannels) {
    g_NeutronCountsValid = 1;
    g_NeutronAlarmLevel = 10000.0;
    report = ScanDetectiveFile(g_CurrentFilePath);
    ApplyDetectiveReport(report, record);
  }
  input.reportedNuclides = report.reportedNuclides;
  record.description = DescribeConvertedRecord(record.description, report.reportedText, input.reportedNuclides);
  input.reportedText = report.reportedText;
  if (platform::ToUpper(g_FileInstrumentInfo).find("PFPA") != std::string::npos) {
    record.coeffs[0] = -13.5;
    record.coeffs[1] = 3.03;
  }
  if (record.count < 3) {
    if (g_QuietLoad == 0) {
      Warn(std::string("No valid spectra found in file: \"") + g_CurrentFileName +
               "\"\n\nIf this file contains valid spectra, \nplease send copy to " + kSupportEmail,
           "Vantorel Warning");
    }
    CloseProgressWindow();
    if (!Quiet()) ResetSpectrumDefaults();
    g_Busy = 0;
    if (g_QuietLoad > 0) g_QuietLoad = -1;
    return false;
  }
  g_DisplaySlotCount = 1;
  g_CurrentRecord = 1;
  g_StartAtFirstRecord = 1;
  StoreConvertedRecord(record);
  g_FileDevicePath = DevicePathOfInstrument(g_FileInstrumentInfo, g_FileDevicePath);
  return true;
}

}  // namespace

void ClearDisplayOfRefusedFile(void (*clearSecondSpectrum)()) {
  ClearCalibrationHandMarks();
  g_Busy = 1;
  ResetSpectrumDefaults();
  if (clearSecondSpectrum != nullptr) clearSecondSpectrum();
  OnClearAllLines();
  ClearFoundPeaks();
  CloseFileInfoWindows();
  g_Busy = 0;
  if (clearSecondSpectrum != nullptr) UpdateWindowTitle(kNoFileTitle);
}

FileOpening::~FileOpening() {
  // The conversion library keeps a short file's records only in its own slots.
  if (converted_ && g_RecordCount < kConvertedRereadMinimum) g_RecordRereadAllowed = 0;
}

OpenStart FileOpening::Start() {
  if (g_Busy == 0) {
    if (g_IdentResults.count > 0 || g_IdentResultsShown == 1) RecordUndoStep(kUndoIdentification);
    RecordUndoStep(kUndoLoadFile);
  }
  g_FileChosen = 0;
  loadPathAtEntry_ = g_LoadFilePath;
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
  pathAtEntry_ = g_CurrentFilePath;
  nameAtEntry_ = g_CurrentFileName;

  if (g_DirectLoadPending == 1 && g_QuietLoad == 0) {
    g_DirectLoadPending = 0;
  } else {
    if (g_LoadMode == 1 || Quiet()) {
      if (!SetCurrentFile(g_LoadRequestPath)) return OpenStart::Ended;
      const std::string copy = CopyFromZipViewerFolder(g_CurrentFilePath);
      if (!copy.empty()) CopyBounded(g_CurrentFilePath, copy);
    } else if (!AskForFile()) {
      return OpenStart::Ended;
    }
    if (!Quiet() && HandToRoiImporter()) {
      EndImport();
      return OpenStart::Ended;
    }
    if (!Quiet() && IsCalibrationFile()) return OpenStart::CalibrationFile;
    KeepFolderOfFile();
  }

  // One read of the file serves every step of the load below.
  file_.emplace(g_CurrentFilePath);
  switch (TestContent()) {
    case ContentVerdict::Readable: break;
    case ContentVerdict::Ended: return OpenStart::Ended;
    case ContentVerdict::Picture: return OpenStart::Picture;
  }
  folder_.emplace(g_DataFolder);
  refusal_ = RefusalMessage();
  // Names of programs, documents, pictures, archives and spreadsheets are refused; a quiet load
  // ends at once.
  refusedKind_ = KindOfName(g_CurrentFileName);
  if (refusedKind_ == RefusedKind::None) return OpenStart::Reading;
  if (Quiet()) {
    g_QuietLoad = -1;
    return OpenStart::Ended;
  }
  return OpenStart::RefusedByName;
}

void FileOpening::EndImport() {
  CopyBounded(g_CurrentFilePath, pathAtEntry_);
  CopyBounded(g_CurrentFileName, nameAtEntry_);
}

bool FileOpening::ClearsDisplayBeforeWarning() const { return refusedKind_ == RefusedKind::NotSpectrum; }

void FileOpening::WarnOfRefusal() {
  const std::string undo =
      g_SpectrumLoaded == 1 ? "\n\nIf you wish to recover displayed spectrum, use Undo (or Cntl-Z)." : "";
  switch (refusedKind_) {
    case RefusedKind::None: break;
    case RefusedKind::NotSpectrum: Warn(refusal_, "File Open Error"); break;
    case RefusedKind::Archive:
      g_LoadFilePath = loadPathAtEntry_;
      Warn("This file may be zipped or encrypted.\nPlease unzip/decrypt before loading into Vantorel." + undo,
           "File Open Error");
      break;
    case RefusedKind::Spreadsheet:
      Warn("Hint: Try exporting the Excel file to a CSV file." + undo, "Excel (*.xls) File Detected");
      break;
  }
}

bool FileOpening::BeginNewFile() {
  input_.roiInfoShown = g_RoiInfoBoxShown == 1;
  ClearCalibrationHandMarks();
  g_Busy = 1;
  CopyBounded(g_DisplayedFilePath, g_CurrentFilePath);
  CopyBounded(g_DisplayedFileName, g_CurrentFileName);
  Controls().EnableControl(kDescriptionEditId, true);
  KeepLibraryFolder();
  return g_ClearSecondOnLoad == 1 || Quiet();
}

bool FileOpening::ResetFileState() {
  g_UseLoaderPath = 1;
  ClearFoundPeaks();
  g_UseLoaderPath = 0;
  for (int i = 1; i < kInfoStringElements; ++i) g_InfoStrings[i].clear();
  if (!Quiet()) platform::WinSrand(1);

  if (g_NeutronFileLoaded == 1) {
    for (int id : kNeutronFileDisabledIds) Controls().EnableControl(id, true);
    Controls().EnableCommand(kCompareLibraryCommand, true);
  }
  if (g_ModuleFileLoaded == 1) {
    SpectrumRecord record;
    record.Reset();
    record.Action = -1;
    record.Slot = 0;
    Upcall(LoadUpcallTable().moduleRequest, "ProcessSpectrumRecordRequest", record);
    g_ModuleFileLoaded = 0;
  }

  ResetReaderFileState();
  ResetFileReadStores();
  // A second spectrum's file the conversion library refused is offered to it again once another
  // file opens (it may have been mended meanwhile); the read stores' reset cannot hold it, since a
  // second spectrum's load keeps every one of them for the primary.
  g_LastUnreadableFile.clear();
  g_SystemType = 0;
  g_NeutronFileLoaded = 0;
  ResetCalibrationForNewFile();
  ResetPeakToolsForNewFile();
  if (!Quiet()) g_BatchBinningChoice = 0;
  const bool heldResults = ResetPlotAndIdentification();
  RememberRecentFile();
  OnDataWindowCancel();
  g_DataWindowWanted = 0;
  return heldResults;
}

bool FileOpening::FinishReset() {
  const bool markerLineOff = ClearPlotOfPreviousFile();
  if (g_ShowLoadingText == 1) ShowPlotStatusText("  Please Wait, Loading File . . . ");
  // Peaks found in the former spectrum say nothing of this one.
  g_PeakSearchNeeded = 1;
  g_RecordRereadAllowed = 1;
  ClearNonFiniteNote();
  return markerLineOff;
}

bool FileOpening::Read() {
  switch (RunProbeChain()) {
    case ProbeOutcome::Claimed: return true;
    case ProbeOutcome::NoClaimant: {
      const FallbackOutcome fallback = RunFallbackLoaders();
      if (fallback != FallbackOutcome::NotTaken) return fallback == FallbackOutcome::Loaded;
      converted_ = true;
      ConvertedRecord record;
      return ConvertUnclaimedFile(refusal_, record) == ConversionOutcome::Converted &&
             InstallConvertedRecord(record, input_);
    }
    case ProbeOutcome::Ended: break;
  }
  return false;
}

LoadRun RunOpening(OpeningReactions& reactions) {
  LoadRun run;
  FileOpening opening;
  run.start = opening.Start();
  switch (run.start) {
    case OpenStart::Ended: return run;
    case OpenStart::Picture: reactions.OpenPicture(); return run;
    case OpenStart::RefusedByName: {
      const bool clearFirst = opening.ClearsDisplayBeforeWarning();
      if (clearFirst) reactions.ClearRefusedDisplay();
      opening.WarnOfRefusal();
      if (!clearFirst) reactions.ClearRefusedDisplay();
      return run;
    }
    case OpenStart::CalibrationFile:
      reactions.ImportCalibrationFile();
      opening.EndImport();
      return run;
    case OpenStart::Reading: break;
  }
  run.secondSpectrumGoes = opening.BeginNewFile();
  if (run.secondSpectrumGoes) {
    reactions.DropSecondSpectrum();
  } else {
    reactions.ApplyPageCalibration();
  }
  run.resultsHeld = opening.ResetFileState();
  reactions.CloseWindowsOfPreviousFile(run.resultsHeld);
  // The marker line goes with the previous file's nuclide lines; the reactions alone switch it off.
  run.markerLineOff = opening.FinishReset();
  if (run.markerLineOff) reactions.SwitchOffMarkerLineWithLines();
  if (opening.Read()) run.completion = CompleteLoad(opening.CompletionInput(), reactions);
  return run;
}

void LoaderOnlyReactions::ClearRefusedDisplay() { ClearDisplayOfRefusedFile(); }

// The runner cannot call the shell's page: its calibration applied to the primary spectrum as while
// it loads, asked through the calibration library's table.
void LoaderOnlyReactions::ApplyPageCalibration() {
  g_CalibrationPageLoading = 1;
  OnApplyToPrimary();
  g_CalibrationPageLoading = 0;
}

LoadRun LoadSpectrumFile() {
  LoaderOnlyReactions reactions;
  return RunOpening(reactions);
}

std::string CopyFromZipViewerFolder(const std::string& path) {
  size_t separators[3];
  size_t found = 0;
  for (size_t i = path.size(); i-- > 0 && found < 3;) {
    if (platform::IsPathSeparator(path[i])) separators[found++] = i;
  }
  if (found < 3 || separators[2] == 0) return "";
  const std::string_view view = path;
  const std::string_view grandparent = view.substr(separators[2] + 1, separators[1] - separators[2] - 1);
  const std::string_view parent = view.substr(separators[1] + 1, separators[0] - separators[1] - 1);
  if (grandparent != "Temp" || parent.substr(0, 2) != "wz") return "";

  if (!platform::FolderExists(g_ZipCopyFolder)) platform::CreateFolder(g_ZipCopyFolder);
  const std::string copy = g_ZipCopyFolder +
                           platform::FormatPrintf("%lld(%d).", static_cast<long long>(platform::NowMs()),
                                                  g_InstanceNumber) +
                           GetFileExtension(path.substr(separators[0] + 1));
  if (copy.size() >= kFilePathSize || !platform::CopyFile(path, copy, false)) return "";
  CopyBounded(g_TempCopyPath, copy);
  g_ZipCopyMade = 1;
  return copy;
}
