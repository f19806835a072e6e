// What the loader needs of one reader: its row of the probe chain (how the chain calls it, what a
// claim does with its answers, what a failure shows), the format-specific steps of its claim, the
// common extras it replaces, and its record-navigation row.  Each built reader describes itself in
// one entry file beside it (readers/<family>/<Format>Entry.cpp) as one `ProbeRow`; the ordered
// list of load/ProbeRows.cpp names the entries.
//
// An entry reads, for instance (its declaration stands right above it, in the entry file; no
// header declares an entry):
//
//   extern const ProbeRow kN42v2006Entry;
//   constinit const ProbeRow kN42v2006Entry = {
//       .number = 40, .reader = "ReadN42v2006", .call = LongForm<&SpectrumReader::ReadN42v2006>,
//       .form = RequestForm::Long, .info = true, .cap = kNoRecordCap,
//       .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
//       .analysis = AnalysisCopies::FileOnly, .loadedBy = &g_LoadedByN42v2006, .icdType = 20,
//       .extras = kCorruptStringWarning | kProfileQuestion | kAnalysisWindow, .steps = &kSteps,
//       .navigation = {.number = 21, .after = kAcceptRead | kAnalysisCaption, .keep = true,
//                      .request = RowRequest::WithDevicePath}};
//
// Fields left out keep the defaults below (short form, no INFO, cap 99,999, positions 1..N,
// record 1 read and tested, AcceptReadResult, record caption taken, no navigation row).
// `settings` are the claim-state switches of the row (ClaimSetting, combined with |); `extras` the
// windows, warnings and questions of its claim (ClaimExtra, combined with |; load/ClaimExtras.h).
// `steps` (optional) holds the format-specific steps of a single reader; each hook runs at its
// point of the claim.  Entries are constant-initialised (`constinit`), so the list may copy them
// whatever the order in which the program's files are initialised.
#pragma once

#include <cstdint>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"

// What the chain asks of a reader in one call.
struct ReaderCall {
  int mode = READER_DETECT;
  int record = 0;
  int64_t position = 0;
  // false: a long-form reader is called without the file's device path (record steps of rows
  // that read plainly).
  bool devicePath = true;
};
// A reader bound to the request form it takes.  A text-buffer reader's binding copies the text
// its READER_INFO wrote into g_ReadInstrumentInfo, so the chain reads every instrument text there.
using ReaderBinding = int (*)(const ReaderCall& call);

// The two request forms of the SpectrumReader members (path = g_CurrentFilePath; the long form
// also carries a copy of g_FileDevicePath).
template <auto Reader>
int ShortForm(const ReaderCall& c) {
  return (g_SpectrumReader.*Reader)(ShortReaderRequest{c.mode, c.record, g_CurrentFilePath, c.position});
}
template <auto Reader>
int LongForm(const ReaderCall& c) {
  return (g_SpectrumReader.*Reader)(
      ReaderRequest{c.mode, c.record, g_CurrentFilePath, c.position, c.devicePath ? g_FileDevicePath : std::string()});
}

// The text-buffer form: READER_INFO's text lands in g_ReadInstrumentInfo; record steps carry no buffer.
template <auto Reader>
int TextBufferForm(const ReaderCall& c) {
  char buffer[kTextBufferRequestSize] = {};
  const bool info = c.mode == READER_INFO;
  const int result = (g_SpectrumReader.*Reader)(TextBufferReaderRequest{c.mode, c.record, g_CurrentFilePath, info ? buffer : nullptr});
  if (info) CopyBounded(g_ReadInstrumentInfo, std::string(buffer));
  return result;
}

// Long: the device path is taken after the open and emptied by a failure.  Own: the reader is
// called once (as READER_OPEN), answers 1 for failure and stores its records itself.
enum class RequestForm { Short, Long, TextBuffer, Own };
// NotQuiet: the progress window is made only when g_QuietLoad is 0; Always: in quiet loads too.
enum class ProgressRule { NotQuiet, Always };
// The positions copied from g_ScanRecordPositions: none, 1..N, 1..N+1, 1..g_ListModeSampleCount.
enum class PositionRange { None, ToN, ToNPlusOne, ToSampleCount };
// The first read: record 1 at its position (tested or not); the last record N at position N or
// at 0 (g_StartAtFirstRecord then 0); none (own-form readers).
enum class FirstRead { Record1, Record1Untested, LastAtItsPosition, LastAtZero, None };
enum class Install { Accept, Own };
// Who takes g_ReadAnalysisText: both copies after the open, g_FileAnalysisText only, neither, or
// both after the install.
enum class AnalysisCopies { Both, FileOnly, None, BothAfterInstall };
// The failure messages of the chain, named after what they tell the analyst (Next: the row goes
// on with the next row instead).  Every text but the two plain ones ends with the support address.
enum class FailureMessage {
  Next,
  NoSpectraFound,              // "No Spectra Found in file ..."
  ProblemReadingFile,          // "Problem reading file ..."
  ProblemReadingSpectraColon,  // "Problem reading spectra in file: ..."
  ProblemReadingSpectra,       // "Problem reading spectra in file ..."
  TwoALogError,                // "Error Reading 2A.Log File ..."
  LmxError,                    // "Error Reading LMX File ...", caption "LMX File Error"
  RpmLogError,                 // "Error Reading RPM Log file." (no file name)
  XmlFileProblem,              // "Problem Reading XML File." in a plain box
  MpsFileProblem,              // "Problem Reading MPS File." in a plain box
  ErrorReadingFile,            // "Error reading file ..."
};
// When a failed claim resets the display: in interactive loads or in quiet ones.  They only
// steer which rows show their box in quiet loads (!); the display is reset on every failure end,
// so no failed file leaves the old spectrum behind under its name.
enum class ResetMark { WhenInteractive, WhenQuiet };
struct FailureRule {
  FailureMessage message = FailureMessage::NoSpectraFound;
  ResetMark reset = ResetMark::WhenInteractive;
  bool shownWhenQuiet = false;  // "!"
};
// Condition of a row that is not probed but owns the file when the condition holds.
enum class ProbeCondition { None, WfsXml, MpsName };

// The answer of a format-specific step.
enum class StepVerdict {
  Continue,
  Fail,       // the failure path with the row's message
  FailNoBox,  // the failure path without the row's message (the step showed its own)
  Next,       // the progress window closes and the next row is asked
  Ended,      // the step ended the load itself (a question was closed)
};

struct ProbeRow;
// What one claim knows while it runs; the steps read and change it.
struct ClaimContext {
  const ProbeRow* row = nullptr;
  int openResult = 0;       // what READER_OPEN returned
  int records = 0;          // N: the record count the claim goes on with
  int firstReadResult = 1;  // what the first read returned (1 when it was skipped)
  bool skipRead = false;    // a step built the record: no first read
  bool profileWanted = false;
  std::string instrumentInfo;  // the chain's own copy of the instrument text
};

// Format-specific steps of one reader, each optional.
struct ClaimSteps {
  StepVerdict (*afterDetect)(ClaimContext&) = nullptr;  // before the progress window
  void (*afterInfo)(ClaimContext&) = nullptr;           // once READER_INFO answered
  StepVerdict (*afterOpen)(ClaimContext&) = nullptr;    // on the raw open result, may change records
  void (*afterInstrument)(ClaimContext&) = nullptr;     // once the instrument text is taken
  void (*afterAnalysis)(ClaimContext&) = nullptr;       // once the analysis copies are taken
  StepVerdict (*afterRead)(ClaimContext&) = nullptr;    // after the first read, before the claim state
  void (*claimState)(ClaimContext&) = nullptr;          // after the table's claim state
  void (*beforeInstall)(ClaimContext&) = nullptr;
  void (*afterInstall)(ClaimContext&) = nullptr;  // after the record caption; an Own reader stores here
  void (*afterExtras)(ClaimContext&) = nullptr;
  // The reader's own form of an extra its row names (load/ClaimExtras.h); null: the common form.
  StepVerdict (*dataSetQuestion)(ClaimContext&) = nullptr;  // kDataSetQuestion (the common form asks nothing)
  bool (*profileQuestion)(ClaimContext&) = nullptr;         // kProfileQuestion
  void (*analysisWindow)(const ClaimContext&) = nullptr;    // kAnalysisWindow
  void (*sampleWindow)(const ClaimContext&) = nullptr;      // kSampleWindow
};

// What a successful claim switches on beside the loaded-by flag, combined with |.
enum ClaimSetting : unsigned {
  kNoSettings = 0,
  kBackgroundLabel = 1u << 0,         // g_RecordKindLabelBackground = 1
  kStabilizationLabel = 1u << 1,      // g_RecordKindLabelStabilization = 1
  kDescriptionLabel = 1u << 2,        // g_RecordKindLabelDescription = 1
  kNeutronCountsValid = 1u << 3,      // g_NeutronCountsValid = 1
  kWaterfallAvailable = 1u << 4,      // g_WaterfallAvailable = 1
  kEnergyWindowsAvailable = 1u << 5,  // g_EnergyWindowsAvailable = 1
  kNeutronCountsSeeFile = 1u << 6,    // g_NeutronCountsSeeFile = 1
  kNoRecordDescription = 1u << 7,     // g_NoDescription = 1
  kNoTimeWarnings = 1u << 8,          // g_NoTimeWarnings = 1
  kQuietRecordStep = 1u << 9,         // g_QuietRecordStep = 1
  kTakesFileVariant = 1u << 10,       // g_FileVariant = g_ReadFileVariant
  // The display stays marked cleared (no g_DisplaySlotCount = 1, g_DisplayCleared = 0).
  kKeepsDisplayCleared = 1u << 11,
};

// The windows, warnings and questions of a claim (load/ClaimExtras.h), combined with |.  The
// reader's format-specific steps need no flag of their own: they are its `steps`.
enum ClaimExtra : unsigned {
  kNoExtras = 0,
  kCorruptStringWarning = 1u << 0,  // the corrupted-strings warning, right after READER_OPEN
  kAnalysisWindow = 1u << 1,        // the analysis-results window, after the install
  kSampleWindow = 1u << 2,          // the sample window of portal and daily-log files
  kOccupancyIntervals = 1u << 3,    // the occupancy intervals, inside the sample window
  kBoundaryEnergyCheck = 1u << 4,   // the check of the file's boundary energies, after the first read
  kProfileQuestion = 1u << 5,       // whether to chart a count-rate profile, after READER_OPEN
  kSurveyQuestion = 1u << 6,        // which spectra of a one-second survey file to load
  kDataSetQuestion = 1u << 7,       // the data-set question of RPM and RSI files
};

// What follows a successful record step, combined with |; the steps run in the order listed.
enum AfterRecordRead : unsigned {
  kNothingAfterRead = 0,
  kNoNeutronCounts = 1u << 0,    // slot 1's neutron count becomes -1 (no neutron data)
  kRemarkDescription = 1u << 1,  // the read remark becomes slot 1's description
  kAcceptRead = 1u << 2,         // AcceptReadResult moves the read result into slot 1
  kAnalysisCaption = 1u << 3,    // slot 1's caption becomes the read analysis text
  kNuclidesCaption = 1u << 4,    // (next-record path only) the caption becomes the reported nuclides
  kReadDevicePath = 1u << 5,     // the read device path becomes the file's
};

// How a record step calls a full-form reader.
enum class RowRequest {
  Plain,             // {READER_READ, n, path, position of n}
  WithDevicePath,    // ... and g_FileDevicePath
  WithDevicePathAt0  // ... with position 0 (list-mode readers scan from the start)
};
// The reader's row of the record-navigation table (load/RecordNavigation.h): its place in the
// order the rows are tested (0: the reader has none), the steps after a successful read, and
// whether a read of two channels keeps the former channel count.  The row is found by the
// entry's loaded-by flag and reads through the entry's binding.
struct RecordStepRow {
  int number = 0;
  unsigned after = kNothingAfterRead;  // AfterRecordRead steps
  bool keep = false;
  RowRequest request = RowRequest::Plain;
  bool (*alsoHolds)() = nullptr;  // a further condition of the row beside the loaded-by flag
  // The starts the open keeps are byte offsets in the file, so a file cut short before one since
  // can be told before the read (other readers keep starts of their own kind, or none).
  bool startsInFile = false;
};

// The reader's row of the waterfall's record table (charts/WaterfallRecords.h): its place in the
// order the rows are tested (0: the reader has none), the read mode (READER_READ or
// READER_READ_FOR_WATERFALL), whether the request carries the file's device path, and a condition
// that replaces the entry's loaded-by flag when given.
struct WaterfallReadRow {
  int number = 0;
  int mode = READER_READ;
  bool devicePath = false;
  bool (*holds)() = nullptr;
};

// Capacity of the position tables, taken by the rows whose count has no cap.
inline constexpr int kNoRecordCap = kRecordPositionElements - 2;
inline constexpr int kWideRecordCap = 150000;

struct ProbeRow {
  int number = 0;           // the row's place in the order (1 .. 70)
  const char* reader = "";  // the reader's name
  ReaderBinding call = nullptr;  // null: no reader to call, and the chain passes the row
  RequestForm form = RequestForm::Short;
  ProbeCondition condition = ProbeCondition::None;
  ProgressRule progress = ProgressRule::NotQuiet;
  bool info = false;
  int cap = kMaxRecordCount;
  PositionRange positions = PositionRange::ToN;
  FirstRead firstRead = FirstRead::Record1;
  Install install = Install::Accept;
  FailureRule failure{};
  AnalysisCopies analysis = AnalysisCopies::Both;
  bool recordCaption = true;     // g_RecordCaption = g_ReadAnalysisText after the install
  bool takesDevicePath = false;  // short-form readers that take g_ReadDevicePath after the open
  int* loadedBy = nullptr;
  int systemType = 0;
  int icdType = 0;
  unsigned settings = kNoSettings;  // ClaimSetting switches
  unsigned extras = kNoExtras;      // ClaimExtra flags
  const ClaimSteps* steps = nullptr;
  RecordStepRow navigation{};
  // A second navigation row of the same reader, tested before `navigation` (0: none).
  RecordStepRow alsoNavigation{};
  // Marks of the chain's order:
  bool xmlCheckBefore = false;       // an ".XML" file must open before this row is asked
  bool xmnEndAfter = false;          // no later row sees an ".XMN" file
  bool recordTextBesideBar = false;  // the progress window shows a record text beside its bar
  WaterfallReadRow waterfall{};
};

// The line of a built reader in the probe list: the reader's entry, defined beside the reader in
// readers/<family>/<Format>Entry.cpp.  The entry is declared here, at its one use, so the loader
// includes no reader header.
#define READER_ENTRY(entry)                \
  []() -> const ProbeRow& {                \
    extern const ProbeRow entry;           \
    return entry;                          \
  }()
