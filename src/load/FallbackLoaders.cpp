/*
 * Checks that a file opens, refuses line and group tables, then offers the file to the
 * multi-record module and last to the plug-in kit. RunFallbackLoaders fixes that order, and the
 * first step to report Loaded or Ended stops it. Both loaders fill the same globals in the same
 * sequence: file kind and record count, then the record's description, then its installation,
 * because the first step resets flags that belong to the whole load. A load that ends here while
 * quiet is signalled by g_QuietLoad turning to -1.
 */
#include "load/FallbackLoaders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "app/CProgressBarDlg.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/TextLineReader.h"
#include "load/ClaimExtras.h"
#include "load/FileParameters.h"
#include "load/SpectrumReader.h"
#include "load/LoadUpcalls.h"
#include "load/RecordInstall.h"
#include "load/RecordNavigation.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumDefaults.h"
#include "load/SpectrumRecord.h"
#include "platform/ByteFields.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kModuleRecordLimit = 150000;
constexpr int kKitRecordLimit = 99999;
constexpr int kHeadLines = 3;
constexpr int kHeadLineLength = 200;
constexpr int kGammaColumns = 40;
constexpr int kNeutronColumns = 22;
// Sample times below this, in seconds, are replaced by 1, so that a zero time cannot spoil the
// division into a rate.
constexpr double kShortestCountTime = 0.03;
constexpr int kKitProgressFlag = 8;
constexpr int kKitDialogDrop = 50;
constexpr const char* kTableHeading = "photon lines, photon groups, neutron groups";

bool Quiet() { return g_QuietLoad > 0; }

// Quiet() turns false once g_QuietLoad is -1, so callers make their own Quiet() tests before they
// call this.
void EndQuietly() {
  g_Busy = 0;
  if (Quiet()) g_QuietLoad = -1;
}

void Warn(const std::string& text, const char* caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// The open test.  False: the load has ended.
bool FileOpens() {
  g_FileDevicePath.clear();
  platform::File file;
  if (OpenForLoad(file, g_CurrentFilePath)) return true;
  // errno is copied at once, because the calls below may overwrite it.
  const int code = errno;
  if (!Quiet()) {
    ShowSystemErrorBox(code, "Could Not Open File", g_CurrentFilePath);
    ResetSpectrumDefaults();
  }
  g_ProgressShowRecordText = 0;
  EndQuietly();
  return false;
}

// The program's own tables of photon lines and neutron groups are no spectra.
bool IsLineAndGroupTable() {
  platform::File file;
  if (!OpenForLoad(file, g_CurrentFilePath)) return false;
  BufferedLineSource lines(file);
  for (int i = 0; i < kHeadLines; ++i) {
    char line[kHeadLineLength + 1] = {};
    // A line that cannot be read ends the search, and the file then counts as no table.
    if (lines.ReadLine(line, kHeadLineLength) != 1) return false;
    const std::string_view text = line;
    // The search starts at index 1, so a heading at the very start of a line does not match; at
    // least one character has to stand before it.
    if (text.size() > 1 && text.find(kTableHeading, 1) != std::string_view::npos) return true;
  }
  return false;
}

void RefuseLineAndGroupTable() {
  if (!Quiet()) {
    Warn(std::string("No Spectra Found in file \"") + g_CurrentFileName +
             "\"\n\nIf this file contains valid spectra, please send copy to " + kSupportEmail,
         "VantorelLib  Not  Found");
    ResetSpectrumDefaults();
  }
  g_ProgressShowRecordText = 0;
  EndQuietly();
}

// The file-kind flags of a claim by the module or the kit; a kit file offers the background label,
// energy windows, the profile chart and the waterfall, a module file none of them.
void SetClaimFlags(bool kit) {
  const int offered = kit ? 1 : 0;
  g_DisplaySlotCount = 1;
  g_DisplayCleared = 0;
  g_NeutronCountsValid = 1;
  g_StartAtFirstRecord = 1;
  g_RecordKindLabelBackground = offered;
  g_RecordKindLabelItem = g_RecordKindLabelStabilization = 0;
  g_RecordKindLabelCalibration = g_RecordKindLabelDescription = 0;
  g_EnergyWindowsAvailable = offered;
  g_SystemType = 0;
  g_ProfileChartEnabled = offered;
  g_WaterfallAvailable = offered;
  g_NeutronCountsSeeFile = 0;
  g_NoDescription = 0;
}

// ---- The multi-record module -------------------------------------------------------------------

void SetModuleFileKind(const SpectrumRecord& record, int records) {
  g_ModuleFileLoaded = 1;
  g_FileIcdType = 0;
  g_FileDevicePath = record.DevicePath;
  CopyBounded(g_FileInstrumentInfo, record.FileKindText);
  g_RecordCount = std::min(records, kModuleRecordLimit);
  g_RecordAnalysisText = record.FileText;
  g_FileAnalysisText = g_RecordAnalysisText;
  SetClaimFlags(false);
  // Only g_FileAnalysisText keeps the module's file text; the record's own text and caption are
  // empty when the record is described.
  g_RecordAnalysisText.clear();
  g_RecordCaption.clear();
  g_NeutronAlarmLevel = 1e101;
}

// One kind of detector's names, switches and rates; `columns` detectors have series.
int InstallDetectorRates(SeriesKind kind, int count, const char (*names)[40], const uint8_t* on,
                         const double* counts, const double* times, int records, int columns) {
  std::string* nameTable = kind == SeriesKind::Gamma ? g_GammaDetectorNames : g_NeutronDetectorNames;
  int* onTable = kind == SeriesKind::Gamma ? g_GammaDetectorOn : g_NeutronDetectorOn;
  // The count comes from the module, so it is cut to the number of detectors the record's arrays
  // hold before it is used as an index; a negative count becomes 0.
  const int described = std::clamp(count, 0, kSpectrumRecordDetectors);
  for (int d = 0; d < described && d < kDetectorTableElements; ++d) {
    // strnlen bounds the copy when a name fills all 40 bytes and has no terminator.
    nameTable[d] = std::string(names[d], strnlen(names[d], sizeof names[d]));
    onTable[d] = on[d];
  }
  // Without sample arrays the names and switches set above still stand, and no sample counts as
  // refused.
  if (counts == nullptr || times == nullptr) return 0;
  int refused = 0;
  for (int n = 1; n <= records; ++n) {
    for (int d = 0; d < std::min(described, columns); ++d) {
      // Each record takes a fixed row of kSpectrumRecordDetectors elements, however few detectors
      // are described: record 3, detector index 2 lies at 2 * kSpectrumRecordDetectors + 2.
      const size_t at = static_cast<size_t>(n - 1) * kSpectrumRecordDetectors + static_cast<size_t>(d);
      double t = times[at];
      // The negated test also catches NaN. A sample of 5 counts in 0.01 s is taken as 5 counts in
      // 1 s, which gives a rate of 5, and that 1 s is also the time stored.
      if (!(t >= kShortestCountTime)) t = 1.0;
      const double c = counts[at] > 0.0 ? counts[at] : 0.0;
      const double rate = static_cast<float>(c / t);
      // Detectors count from 1 in the series.
      const bool kept = g_TimeSeries.SetValue(kind, d + 1, n, rate);
      g_TimeSeries.SetTime(kind, d + 1, n, t);
      if (!kept) ++refused;
    }
  }
  return refused;
}

// Hands the path to the module in a freshly reset record and turns the result into an outcome:
// kModuleFailed ends the load with a message, another value of zero or less passes the file on to
// the kit, and a positive value is the number of records.
FallbackOutcome TryModule() {
  SpectrumRecord record;
  record.Reset();
  record.Action = 0;
  record.Slot = 0;
  record.RequestFlag = 1;
  CopyBounded(record.Path, g_CurrentFilePath);
  // ProgressRequested is set only together with a new dialog, so a quiet load or an existing
  // dialog leaves it as Reset did.
  if (g_ProgressDialog == nullptr && !Quiet()) {
    g_ProgressDialog = new CProgressBarDlg();
    record.ProgressRequested = 1;
  }
  const int result = Upcall(LoadUpcallTable().moduleRequest, "ProcessSpectrumRecordRequest", record);
  CloseProgressWindow();
  g_ProgressShowRecordText = 0;

  if (result == kModuleFailed) {
    std::string text(record.ErrorText, strnlen(record.ErrorText, sizeof record.ErrorText));
    if (text.find("Error Reading File") != std::string::npos) {
      text += std::string("\n\nIf this file contains valid spectra, please send a copy of it to ") + kSupportEmail + ".";
    } else {
      text += std::string("\n\nIf you cannot correct this error, please report it to ") + kSupportEmail + ".";
    }
    Warn(text, " File Reader Error");
    ResetSpectrumDefaults();
    g_FileDevicePath.clear();
    EndQuietly();
    return FallbackOutcome::Ended;
  }
  if (result <= 0) return FallbackOutcome::NotTaken;

  // This has to come first: it sets the clamped g_RecordCount that the rates below run over, and
  // it zeroes g_SystemType, so the test below finds a positive value only if DescribeModuleRecord
  // set one.
  SetModuleFileKind(record, result);
  DescribeModuleRecord(record);
  if (g_SystemType > 0) {
    const int refused = InstallModuleRates(record, g_RecordCount);
    if (refused > 0) {
      PostMessageLine(platform::FormatPrintf("WARNING> %d detector samples did not fit the count-rate series", refused));
    }
  }
  InstallModuleRecord(record);
  if (!Quiet()) PostMessageLine("CLEAR");
  return FallbackOutcome::Loaded;
}

// ---- The reader plug-in kit --------------------------------------------------------------------

std::string TextOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// An empty field drops out together with its label: make "A", no description and serial "12" give
// "Make: A;   Serial:  12".
std::string KitInstrumentInfo(const QSR_File_Data& file) {
  std::string info;
  const std::string make = TextOf(file.instrument_manufacturer, sizeof file.instrument_manufacturer);
  const std::string description = TextOf(file.instrument_description, sizeof file.instrument_description);
  const std::string serial = TextOf(file.instrument_serial, sizeof file.instrument_serial);
  if (!make.empty()) info += "Make: " + make + ";   ";
  if (!description.empty()) info += "Info: " + description + ";   ";
  if (!serial.empty()) info += "Serial:  " + serial;
  return info;
}

void SetKitFileKind() {
  g_LoadedByQsrReader = 1;
  SetClaimFlags(true);
  g_FileIcdType = 0;
  g_ShowFileInfoAfterQsr = 1;
  g_CurrentRecord = 1;
}

// A CHN file the kit read keeps its own MCA and segment numbers (the two 16-bit words after its
// type word) for CHN files written from it.
// The kit names such a file's device path "ORTEC/CHN/...".
void CarryChnHeaderWords() {
  if (!platform::StartsWith(g_FileDevicePath, "ORTEC/CHN/")) return;
  platform::File chn;
  char head[6] = {};
  if (!OpenForLoad(chn, g_CurrentFilePath) || chn.Read(head, sizeof head) != sizeof head) return;
  const platform::ByteFields fields(head, sizeof head);
  uint16_t mca = 0, segment = 0;
  // Both words must decode before either is stored, so the pair is never half updated. The low
  // byte comes first: bytes 2C 01 give 300.
  if (fields.ReadLE(2, mca) && fields.ReadLE(4, segment)) {
    g_ChnMcaSegment[0] = mca;
    g_ChnMcaSegment[1] = segment;
  }
}

// A file with analysis results and no spectrum shows two empty channels.
void InstallEmptyKitRecord() {
  g_Icd2NoSpectrumState = 1;
  const double coeffs[5] = {0.0, 0.0, 0.0, 3000.0, 0.0};
  SetRecordCalibration(1, coeffs);
  g_RecordChannelCounts[1] = 2;
  g_RecordFirstChannel[1] = 0;
  // g_LoadedCounts numbers channels from 0 and g_PrimaryCounts from 1, so the same two channels
  // are elements 0 and 1 in one and 1 and 2 in the other.
  g_LoadedCounts.Set(0, 0.0);
  g_LoadedCounts.Set(1, 0.0);
  g_PrimaryCounts[1] = g_PrimaryCounts[2] = 0.0;
}

void OpenKitDataWindow() {
  // Relies on SetKitFileKind having set g_ShowFileInfoAfterQsr. A quiet load, an empty analysis
  // text or a data window that is already open leaves everything as it is.
  if (g_DataWindowOpen != 0 || g_FileAnalysisText.empty() || Quiet() || g_ShowFileInfoAfterQsr != 1) return;
  if (g_FileParametersOpen == 0) OnFileParameters();
  AnchorDataWindow();
  g_DataWindowWanted = 1;
  g_DataWindowOpen = 1;
  CreateDataWindow("Analysis Results in File", true, g_FileAnalysisText, false, 0);
}

FallbackOutcome TryKit() {
  LoadUpcalls& up = LoadUpcallTable();
  if (up.kitFile == nullptr || up.kitRecord == nullptr) return FallbackOutcome::NotTaken;
  QSR_File_Data& file = *up.kitFile;
  QSR_Record_Data& record = *up.kitRecord;
  // The two structures belong to the upcall table and are used again for each file, so what an
  // earlier load left in them is released before the kit fills them.
  Upcall(up.kitFreeRecord, "QSR_Free_Record", &record);
  Upcall(up.kitFreeFile, "QSR_Free_File", &file);
  file.dialog_centre_x = g_DialogCentreX;
  file.dialog_centre_y = g_DialogCentreY + kKitDialogDrop;

  // The result is a record count or a refusal. Below -1 an error is shown, -1 passes silently, and
  // both hand the file on as NotTaken; 0 means no spectra and leads to InstallEmptyKitRecord.
  const int loaded = Upcall(up.kitLoad, "QSR_Load_File", &file, g_CurrentFilePath, kKitProgressFlag);
  if (loaded < -1) {
    Warn(std::string("Error Message = \"") + TextOf(file.error_message, sizeof file.error_message) +
             "\"\n\nPlease report this error and send the file to " + kSupportEmail + ".",
         " Critical QSR Error Loading File");
  }
  if (loaded < 0) return FallbackOutcome::NotTaken;

  CopyBounded(g_FileInstrumentInfo, KitInstrumentInfo(file));
  g_RecordCount = std::min(loaded, kKitRecordLimit);
  g_FileDevicePath = TextOf(file.file_reader_string, sizeof file.file_reader_string);
  g_RecordAnalysisText = TextOf(file.file_analysis_summary, sizeof file.file_analysis_summary);
  g_FileAnalysisText = g_RecordAnalysisText;

  if (g_RecordCount > 0) {
    // The first record is read before SetKitFileKind runs, so a failed read ends the load before
    // the file is marked as the kit's.
    const int read = Upcall(up.kitRead, "QSR_Get_Record", &file, &record, 1);
    if (read < 0) {
      // The file's message is preferred; the record's is used only when that one is empty.
      std::string message = TextOf(file.error_message, sizeof file.error_message);
      if (message.empty()) message = TextOf(record.error_message, sizeof record.error_message);
      const bool cancelled = read == -3;
      Warn(cancelled ? message + "\nLoading file was aborted."
                     : "Error Message = \"" + message + "\"\n\nPlease report this error and send the file to " +
                           kSupportEmail + ".",
           cancelled ? " File Read Error" : " Critical QSR Error Retreiving Record Data");
      if (!Quiet()) ResetSpectrumDefaults();
      g_FileDevicePath.clear();
      g_ProgressShowRecordText = 0;
      EndQuietly();
      return FallbackOutcome::Ended;
    }
  } else {
    InstallEmptyKitRecord();
  }
  // Runs before the record is described, so that the resets in SetClaimFlags cannot overwrite what
  // the description sets. The CHN step after it needs the g_FileDevicePath stored above.
  SetKitFileKind();
  CarryChnHeaderWords();
  if (g_RecordCount > 0) {
    DescribeQsrRecord(record);
    InstallQsrRecord(record);
  }
  OpenKitDataWindow();
  if (!Quiet()) PostMessageLine("CLEAR");
  return FallbackOutcome::Loaded;
}

}  // namespace

// Returns the refused samples of both kinds added together. Gamma series stop at 40 detectors and
// neutron series at 22, while names and switches are installed beyond that, as far as their tables
// reach.
int InstallModuleRates(const SpectrumRecord& record, int records) {
  g_GammaDetectorCount = record.GammaDetectorCount;
  g_NeutronDetectorCount = record.NeutronDetectorCount;
  return InstallDetectorRates(SeriesKind::Gamma, record.GammaDetectorCount, record.GammaDetectorNames,
                              record.GammaDetectorOn, record.GammaRecordCounts, record.GammaRecordTimes, records,
                              kGammaColumns) +
         InstallDetectorRates(SeriesKind::Neutron, record.NeutronDetectorCount, record.NeutronDetectorNames,
                              record.NeutronDetectorOn, record.NeutronRecordCounts, record.NeutronRecordTimes,
                              records, kNeutronColumns);
}

FallbackOutcome RunFallbackLoaders() {
  if (!FileOpens()) return FallbackOutcome::Ended;
  // Tables are refused before the module and the kit are asked, so neither of them can claim one.
  if (IsLineAndGroupTable()) {
    RefuseLineAndGroupTable();
    return FallbackOutcome::Ended;
  }
  const FallbackOutcome module = TryModule();
  if (module != FallbackOutcome::NotTaken) return module;
  return TryKit();
}

bool IsDetectiveFile(const std::string& path) {
  return Upcall(LoadUpcallTable().isDetectiveFile, "IsDetectiveFile", path);
}
