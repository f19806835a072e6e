#include "load/RecordNavigation.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/ModelessWindow.h"
#include "app/AppUpcalls.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationStore.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/MorvilBridge.h"
#include "load/ProbeChain.h"
#include "load/RecordFollowUp.h"
#include "load/RecordInstall.h"
#include "load/SpectrumDefaults.h"
#include "nuclides/IdentificationPage.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "plot/LineMarkers.h"
#include "plot/PlotServices.h"
#include "plot/PlotUpcalls.h"

namespace {

constexpr int kSlotOne = 1;
constexpr int kCalibrationTab = 3;
constexpr int kFirstCheckedRow = 4;  // rows 4 .. 60 end the step when their source returns 0
constexpr int kLastCheckedRow = 60;

// ---- The table ------------------------------------------------------------------------------------

// The navigation row a built reader's entry describes: found by its loaded-by flag, read through
// its binding.
RecordReaderRow EntryRow(const ProbeRow& entry, const RecordStepRow& navigation) {
  RecordReaderRow row;
  row.number = navigation.number;
  const int* loadedBy = entry.loadedBy;
  bool (*alsoHolds)() = navigation.alsoHolds;
  // A reader without a loaded-by flag is known by its further condition alone.
  row.holds = [loadedBy, alsoHolds] {
    if (loadedBy == nullptr) return alsoHolds != nullptr && alsoHolds();
    return *loadedBy == 1 && (alsoHolds == nullptr || alsoHolds());
  };
  const ReaderBinding call = entry.call;
  const RowRequest request = navigation.request;
  row.read = [call, request](int record) {
    ReaderCall c{READER_READ, record, g_RecordPositions.Get(record)};
    if (request == RowRequest::WithDevicePathAt0) c.position = 0;
    c.devicePath = request != RowRequest::Plain;
    return call(c);
  };
  row.after = navigation.after;
  row.keep = navigation.keep;
  // Readers of their own request form report their own errors.
  if (entry.form != RequestForm::Own) {
    const bool atKeptStart = navigation.startsInFile && entry.positions != PositionRange::None &&
                             request != RowRequest::WithDevicePathAt0;
    row.source = atKeptStart ? RecordSource::FileAtKeptStart : RecordSource::File;
  }
  return row;
}

// Row 1 belongs to no reader: a file the conversion library read (no reader claimed it, so the
// display stayed cleared and no system or ICD type was set).  It reads 1 when slot 1 holds the
// record, 0 when it failed without a word, -1 when its message was shown.
constexpr int kConvertedRow = 1;
RecordReaderRow ConvertedFileRow() {
  RecordReaderRow row;
  row.number = kConvertedRow;
  row.holds = [] { return g_SystemType < 2 && g_FileIcdType == 0 && g_DisplayCleared == 1; };
  row.read = [](int record) {
    switch (ConvertRecordWithLibrary(record)) {
      case RecordConversion::Stored: return 1;
      case RecordConversion::FailedSilently: return 0;
      case RecordConversion::FailedWithMessage: break;
    }
    return -1;
  };
  return row;
}

std::vector<RecordReaderRow> BuiltInRows() {
  std::vector<RecordReaderRow> rows = {ConvertedFileRow()};
  for (const ProbeRow& entry : BuiltProbeRows()) {
    if (entry.navigation.number > 0) rows.push_back(EntryRow(entry, entry.navigation));
    if (entry.alsoNavigation.number > 0) rows.push_back(EntryRow(entry, entry.alsoNavigation));
  }
  return rows;
}

// In row order, wherever an entry was added.
std::vector<RecordReaderRow> InRowOrder(std::vector<RecordReaderRow> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RecordReaderRow& a, const RecordReaderRow& b) { return a.number < b.number; });
  return rows;
}

std::vector<RecordReaderRow>& Rows() {
  static std::vector<RecordReaderRow> rows = InRowOrder(BuiltInRows());
  return rows;
}

// ---- Small helpers ------------------------------------------------------------------------------------

bool IdentificationOnShow() { return g_IdentResults.count > 0 || g_IdentResultsShown == 1; }

void ShowRecordBox(int record) {
  Controls().SetControlText(kRecordBoxId, FormatRecordBox(record, g_ShownRecordCount));
}

void ShowWarning(const std::string& text, const char* caption) {
  platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// (c) and (d) of the entry: the calibration page's found peaks go, and the undo step is recorded
// before anything of the record changes.
void ClearPeaksAndRecordUndo() {
  if (g_ActiveMainTab == kCalibrationTab) ClearFoundPeaks();
  if (g_Busy != 1) {
    if (IdentificationOnShow()) RecordUndoStep(kUndoIdentification);
    RecordUndoStep(kUndoRecordStep);
  }
}

void ResetForRecordChange(RecordEntry entry) {
  const bool keepPopup = entry == RecordEntry::Next && g_KeepPopupOnRecordStep == 1;
  ModelessWindow* popup = PlotInput().popupWindow;
  if (popup != nullptr && !keepPopup) popup->Destroy();
  g_FirstAnalysisRun = 0;
  g_SecondAnalysisRun = 0;
  if (IdentificationOnShow()) DrawResultsPanel(-1);
  g_RecordAnalysisText.clear();
  RecordSlotCaption(kSlotOne).clear();
  g_ReadoutFilePairsMark = 0;
  g_ReadoutFileTableMark = 0;
  g_CalibPageSavedPeakCount = -1;
}

// A record without a spectrum read on the next path keeps the former channel count; its counts
// beyond the two the reader reported are zero, so no channel of the previous read shows as its own.
void KeepFormerChannelCount(int rememberedCount) {
  if (g_ReadChannelCount != 2) return;
  const int count = std::min(rememberedCount, kReadChannelCapacity);
  std::fill(g_ReadCounts + 3, g_ReadCounts + count + 1, 0.0);
  g_ReadChannelCount = count;
}

void ApplyAfter(const RecordReaderRow& row, RecordEntry entry, int rememberedCount) {
  if ((row.after & kNoNeutronCounts) != 0) g_RecordNeutronCounts[kSlotOne] = -1.0;
  if ((row.after & kRemarkDescription) != 0) CopyBounded(g_RecordDescriptions[kSlotOne], g_ReadRemark);
  if ((row.after & kAcceptRead) != 0) {
    if (row.keep && entry == RecordEntry::Next) KeepFormerChannelCount(rememberedCount);
    AcceptReadResult(kSlotOne);
  }
  if ((row.after & kAnalysisCaption) != 0 && (entry != RecordEntry::Typed || row.captionOnTypedPath)) {
    RecordSlotCaption(kSlotOne) = g_ReadAnalysisText;
  }
  if ((row.after & kNuclidesCaption) != 0 && entry == RecordEntry::Next) {
    RecordSlotCaption(kSlotOne) = g_ReadReportedNuclides;
  }
  if ((row.after & kReadDevicePath) != 0) {
    g_FileDevicePath = g_ReadDevicePath;
    if (g_FileDevicePath == "GR135/CZT/") RecordSlotCaption(kSlotOne) = " Detector: CZT ";
  }
}

// FailedReported: the source showed its own message.
enum class ReadOutcome { Done, Failed, FailedReported, Stopped };

// The multi-record module, asked after the table's rows.  A failed read still shows a record: empty, in the current
// calibration.
ReadOutcome ReadModuleRecord(RecordEntry entry, int record) {
  SpectrumRecord request;
  const int result = AskModuleForRecord(request, record);
  std::vector<double> emptyCounts;
  if (result < 0 || request.ChannelCount == 0) {
    if (entry != RecordEntry::Next || g_QuietLoad == 0) {
      ShowWarning(std::string("Error reading record data.\n\nIf this is record contains valid spectra\nplease report to ") +
                      kSupportEmail + ".",
                  " Record Data Error");
    }
    request.ChannelCount = std::clamp(g_PrimaryChannelCount, 0, kMaxDisplayedChannels);
    emptyCounts.assign(static_cast<size_t>(request.ChannelCount) + 1, 0.0);
    request.Counts = emptyCounts.data();
    request.CalibForm = SpectrumRecord::kPlainForm;
    const CalibrationPolynomial p = g_PrimaryCalibration.Polynomial();
    const double coeffs[5] = {p.offset, p.gain, p.second, p.third, p.fourth};
    std::copy(coeffs, coeffs + 5, request.CalibCoeffs);
    if (entry == RecordEntry::Next && g_QuietLoad > 0) {
      g_QuietLoad = -1;
      return ReadOutcome::Stopped;
    }
  }
  if (result >= 0) DescribeModuleRecord(request);
  InstallModuleRecord(request);
  return ReadOutcome::Done;
}

std::string KitErrorText(const QSR_File_Data& file, const QSR_Record_Data& record) {
  std::string message;
  if (file.error_message[0] != '\0') {
    message = std::string("Error Message = \"") + file.error_message + "\"\n\n";
  } else if (record.error_message[0] != '\0') {
    message = std::string("Error Message = \"") + record.error_message + "\"\n\n";
  }
  return message + "If this record contains valid spectra,\nplease report and send file to " + kSupportEmail + ".";
}

// Slot 1 as an empty record in the current calibration, for a kit record that could not be read.
void InstallEmptyKitRecord() {
  const int channels = std::clamp(g_PrimaryChannelCount, 0, kMaxDisplayedChannels);
  g_RecordFirstChannel[kSlotOne] = 0;
  g_RecordChannelCounts[kSlotOne] = channels;
  if (channels > 0) {
    if (double* counts = g_LoadedCounts.Span(0, channels)) std::fill(counts, counts + channels, 0.0);
  }
  std::fill(g_PrimaryCounts, g_PrimaryCounts + kPrimaryCountsCapacity, 0.0);
  const CalibrationPolynomial p = g_PrimaryCalibration.Polynomial();
  const double coeffs[5] = {p.fourth, p.third, p.second, p.gain, p.offset};
  SetRecordCalibration(kSlotOne, coeffs);
  g_RecordDates[kSlotOne][0] = '\0';
  g_RecordTimes[kSlotOne][0] = '\0';
  g_RecordLiveTimes[kSlotOne] = 0.02;
  g_RecordRealTimes[kSlotOne] = 0.02;
  g_RecordNeutronCounts[kSlotOne] = -1.0;
  g_RecordNeutronTimes[kSlotOne] = -1.0;
  g_NeutronAlarmLevel = 10000000.0;
  g_PrimaryCalibration.table.count = 0;
  g_FileCalibration.table.count = 0;
  g_PrimaryCalibration.pairs.on = 0;
  g_RecordDeviationPairsOn[kSlotOne] = 0;
  RecordSlotCaption(kSlotOne) = " Error Reading this record. ";
  CopyBounded(g_RecordDescriptions[kSlotOne], " (Error Reading this record) ");
}

// The plug-in kit, asked last.
void ReadKitRecord(int record) {
  LoadUpcalls& up = LoadUpcallTable();
  // Without the displayed pair no file was loaded by the kit, so there is no record to read.
  if (up.kitFile == nullptr || up.kitRecord == nullptr) {
    InstallEmptyKitRecord();
    return;
  }
  QSR_File_Data& file = *up.kitFile;
  QSR_Record_Data& data = *up.kitRecord;
  const int result = Upcall(up.kitRead, "QSR_Get_Record", &file, &data, record);
  if (result < 0 || data.number_of_channels == 0) {
    ShowWarning(KitErrorText(file, data), " Record Data Error");
    InstallEmptyKitRecord();
    return;
  }
  DescribeQsrRecord(data);
  InstallQsrRecord(data);
}

// The loaded file can still give record n to the rows that read it: it opens for reading, holds
// bytes and, when a row goes to the start its open kept, reaches past that start.  A file removed,
// made unreadable or cut short since it was opened fails here, before a reader asked at a start
// past the end could answer with an empty record of its own.
bool RecordStillInFile(int record) {
  bool fromFile = false;
  bool atKeptStart = false;
  for (const RecordReaderRow& row : RecordReaderRows()) {
    if (row.source == RecordSource::Own || !row.holds || !row.holds()) continue;
    fromFile = true;
    atKeptStart = atKeptStart || row.source == RecordSource::FileAtKeptStart;
  }
  if (!fromFile) return true;
  const int64_t length = platform::ReadableFileSize(g_CurrentFilePath);
  return length > 0 && (!atKeptStart || g_RecordPositions.Get(record) < length);
}

// Every row whose condition holds reads record n into slot 1.  A read of fewer than 2 channels is
// refused before it reaches the slot.
ReadOutcome ReadIntoSlotOne(RecordEntry entry, int record, int rememberedCount) {
  for (const RecordReaderRow& row : RecordReaderRows()) {
    if (!row.holds || !row.holds()) continue;
    const int result = row.read ? row.read(record) : 0;
    if (row.number == kConvertedRow && result <= 0) return result < 0 ? ReadOutcome::FailedReported : ReadOutcome::Failed;
    const bool checked = row.resultTested && row.number >= kFirstCheckedRow && row.number <= kLastCheckedRow;
    if (checked && result == 0) return ReadOutcome::Failed;
    if (checked && (row.after & kAcceptRead) != 0 && g_ReadChannelCount < 2) return ReadOutcome::Failed;
    ApplyAfter(row, entry, rememberedCount);
  }
  if (g_ModuleFileLoaded == 1 && ReadModuleRecord(entry, record) == ReadOutcome::Stopped) return ReadOutcome::Stopped;
  if (g_LoadedByQsrReader == 1) ReadKitRecord(record);
  return ReadOutcome::Done;
}

void ReportReadFailure(RecordEntry entry, int record, int restoredRecord, bool reported) {
  const bool show = !reported && (entry != RecordEntry::Next || g_QuietLoad == 0);
  if (show) {
    ShowWarning(platform::FormatPrintf("Problem Opening File: %s    \n\nRecord %d could not be read; the spectrum shown "
                                       "is unchanged.",
                                       g_CurrentFileName, record),
                "File Read Error");
  }
  if (entry == RecordEntry::Next && g_QuietLoad > 0) g_QuietLoad = -1;
  g_CurrentRecord = restoredRecord;
  ShowRecordBox(restoredRecord);
}

// A record read into slot 1 that holds values that are not numbers is refused as the load
// refuses a first record: the one box naming the field, and slot 1 gets back the record shown
// before (read again), so no later step meets the refused values.  True when refused.
bool RefusedMalformedRecord(RecordEntry entry, int shownBefore, int total, int rememberedCount) {
  const char* field = NonFiniteRecordField();
  ClearNonFiniteNote();
  if (field == nullptr || g_RecordChannelCounts[kSlotOne] < 2) return false;
  if (entry != RecordEntry::Next || g_QuietLoad == 0) {
    ShowWarning(MalformedRecordText(g_CurrentFileName, field), "File Read Error");
  }
  if (shownBefore >= 1 && shownBefore <= total) ReadIntoSlotOne(entry, shownBefore, rememberedCount);
  ClearNonFiniteNote();
  return true;
}

bool RecordBoxEmpty() { return platform::Trimmed(Controls().ControlText(kRecordBoxId)).empty(); }

// The procedure the three steps share.  `oldNumber` and `typed` serve the typed path.
RecordStepOutcome ChangeRecord(RecordEntry entry, int oldNumber, int typed) {
  platform::WinSrand(1);
  const int total = g_ShownRecordCount;

  if (entry == RecordEntry::Next) {
    const bool chartStep = g_ChartRecordStep == 1;
    g_ChartRecordStep = 0;
    if (!chartStep && g_Busy != 1) {
      if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
      if (total < 2) return {};
      ClearPeaksAndRecordUndo();
    }
  } else if (entry == RecordEntry::Previous) {
    if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
    if (total < 2) return {};
    ClearPeaksAndRecordUndo();
  } else {
    if (total == 0 || total == 1) {
      Controls().SetControlText(kRecordBoxId, FormatRecordBox(total, total));
      return {};
    }
    if (RecordBoxEmpty()) {
      Controls().SetControlText(kRecordBoxId, FormatRecordBox(oldNumber, total));
      return {};
    }
    // Recorded before the record number and the identification results change, as on the step
    // paths, so that undo goes back to the record shown before.
    ClearPeaksAndRecordUndo();
  }

  const int entryRecord = entry == RecordEntry::Typed ? oldNumber : g_CurrentRecord;
  ResetForRecordChange(entry);

  int n = 0;
  if (entry == RecordEntry::Typed) {
    n = typed;
    if (n < 1) {
      platform::Host().MessageBeep(0);
      n = 1;
    } else if (n > total) {
      platform::Host().MessageBeep(0);
      n = total;
    }
    g_CurrentRecord = n;
    ShowRecordBox(n);
  } else {
    n = g_CurrentRecord + (entry == RecordEntry::Next ? 1 : -1);
    if (n > total) n = 1;
    if (n < 1) n = total;
    g_CurrentRecord = n;
    ShowRecordBox(n);
    platform::Host().RepaintNow();
  }

  const bool quietStep = g_QuietRecordStep == 1 || (entry == RecordEntry::Next && g_ProgrammaticRecordStep == 1);
  if (!quietStep) PostMessageLine("------- Spectrum Number Change ---------");

  int rememberedCount = 2;
  if (entry == RecordEntry::Next) {
    g_ReadChannelCount = g_PrimaryChannelCount;
    rememberedCount = std::max(g_PrimaryChannelCount, 2);
  }

  // The slot: a chart sum or a table holding every record is shown as it is; otherwise the
  // record is read into slot 1.  The slot shown before comes back when the read fails.
  const int previousSlot = g_DisplaySlot;
  if (g_DisplaySlotCount <= 0) {
    g_DisplaySlot = n;
  } else if (n + g_DisplaySlotCount - 1 > total) {
    g_DisplaySlot = n - total + g_DisplaySlotCount;
  } else {
    g_DisplaySlot = n;
    ClearNonFiniteNote();
    ClearReadDamageNotes();
    ReadOutcome outcome = RecordStillInFile(n) ? ReadIntoSlotOne(entry, n, rememberedCount) : ReadOutcome::Failed;
    // What the reader found damaged in this record, before any box about it.
    PostReadDamageNotes();
    if (outcome == ReadOutcome::Done && RefusedMalformedRecord(entry, entryRecord, total, rememberedCount)) {
      outcome = ReadOutcome::FailedReported;
    }
    if (outcome == ReadOutcome::Failed || outcome == ReadOutcome::FailedReported) {
      g_DisplaySlot = previousSlot;
      ReportReadFailure(entry, n, entryRecord, outcome == ReadOutcome::FailedReported);
      return {};
    }
    g_DisplaySlot = kSlotOne;
    if (outcome == ReadOutcome::Stopped) return {};
  }
  g_DisplaySlot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  return RunRecordFollowUp(entry);
}

}  // namespace

std::string FormatRecordBox(int current, int total) { return platform::FormatPrintf("%d  of  %d", current, total); }

std::string& RecordSlotCaption(int slot) {
  static std::string scratch;
  if (slot == kSlotOne) return g_RecordCaption;
  if (slot > kSlotOne && slot + 1 < kInfoStringElements) return g_InfoStrings[slot + 1];
  scratch.clear();
  return scratch;
}

RecordStepOutcome ReadNextRecord() { return ChangeRecord(RecordEntry::Next, 0, 0); }
RecordStepOutcome ReadPreviousRecord() { return ChangeRecord(RecordEntry::Previous, 0, 0); }
RecordStepOutcome ReadTypedRecord(int oldNumber, int newNumber) { return ChangeRecord(RecordEntry::Typed, oldNumber, newNumber); }

const std::vector<RecordReaderRow>& RecordReaderRows() { return Rows(); }

std::vector<RecordReaderRow> ReplaceRecordReaderRows(std::vector<RecordReaderRow> rows) {
  std::vector<RecordReaderRow> previous = std::move(Rows());
  Rows() = InRowOrder(std::move(rows));
  return previous;
}

int AskModuleForRecord(SpectrumRecord& request, int record) {
  request.Reset();
  request.Action = record;
  request.Slot = 0;
  request.RequestFlag = 1;
  request.ProgressRequested = 0;
  return Upcall(LoadUpcallTable().moduleRequest, "ProcessSpectrumRecordRequest", request);
}

