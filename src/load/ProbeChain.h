// The probe chain: the format readers asked in a fixed order whether a file is theirs, and the
// claim of the first that says yes (its record count, its first record installed in record slot
// 1, and the state it leaves for record navigation, the charts and the load's completion).
//
// The chain is a table with one row per reader.  Every reader has its loaded-by flag here, set
// by its claim and cleared by every new load; record navigation and the other capabilities find
// the reader of the loaded file by it (and by g_SystemType).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumDefaults.h"
#include "load/SpectrumReader.h"
#include "stores/LoadStores.h"

// ---- Loaded-by flags: 1 for the reader that claimed the loaded file ---------------------------------

// ---- What a claim leaves for the rest of the load and for record navigation ------------------------

// ---- The chain -------------------------------------------------------------------------------------
//
// The chain is the table kProbeRows (load/ProbeRows.cpp): one ProbeRow per reader, in the order
// the readers are asked.  A reader joins the chain with one entry there, placed by its number:
//
//   {.number = 40, .reader = "ReadN42v2006", .call = LongForm<&SpectrumReader::ReadN42v2006>,
//    .form = RequestForm::Long, .progress = ProgressRule::NotQuiet, .info = true,
//    .cap = kNoRecordCap, .positions = PositionRange::ToN, .firstRead = FirstRead::Record1Untested,
//    .failure = {FailureMessage::M1, ResetMark::r}, .analysis = AnalysisCopies::FileOnly,
//    .loadedBy = &g_LoadedByN42v2006, .systemType = 0, .icdType = 20,
//    .settings = "", .extras = "U P A", .variant = ExtrasVariant::N42v2006,
//    .steps = &kN42v2006ClaimSteps},
//
// Fields left out keep the defaults below (short form, no INFO, cap 99,999, positions 1..N,
// record 1 read and tested, AcceptReadResult, record caption taken).  `settings` and `extras` are
// the letters of the claim-state table, blank-separated or not.  `steps` (optional) holds the
// format-specific steps of a single reader; each hook runs at its point of the claim.

// What the chain asks of a reader in one call.
struct ReaderCall {
  int mode = READER_DETECT;
  int record = 0;
  int64_t position = 0;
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
  return (g_SpectrumReader.*Reader)(ReaderRequest{c.mode, c.record, g_CurrentFilePath, c.position, g_FileDevicePath});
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
// The failure messages of the chain (Next: the row goes on with the next row instead).
enum class FailureMessage { Next, M1, M2, M3, M4, M5, M6, M7, M8, M9, M10 };
// The reset marks of the table.  They only steer which rows show their box in quiet loads (!);
// the display is reset on every failure end, so no failed file leaves the old spectrum behind
// under its name.
enum class ResetMark { r, R };
struct FailureRule {
  FailureMessage message = FailureMessage::M1;
  ResetMark reset = ResetMark::r;
  bool shownWhenQuiet = false;  // "!"
};
// The few rows whose extras differ from their common form (each row has at most one variant).
enum class ExtrasVariant {
  Standard,
  Icd2Raytheon,    // A: "ICD2: Analysis Results", sample of the first read
  Sam940,          // A: on g_RecordAnalysisText
  N42v2006,        // P: the N42 text and rule; A: none for "HPGE/MICRO-DETECTIVE/"
  Aram,            // P: the ARAM text and rule
  ThermoPortal,    // C: the sample of the first read
  PortalDailyLog,  // C: " RPM Daily Log Data" with the neutron background; O: the daily-log rule
  AspDaily,        // O: the ASP rule, in every load, after A
  PortalRpm,       // D: data types and runs
  RsiBinnings,     // D: the two binnings
};
// Condition of a row that is not probed but owns the file when the condition holds.
enum class ProbeCondition { None, WfsXml, MpsName };

// The answer of a format-specific step.
enum class StepVerdict {
  Continue,
  Fail,          // the failure path with the row's message
  FailNoBox,     // the failure path without the row's message (the step showed its own)
  Next,          // the progress window closes and the next row is asked
  Ended,         // the step ended the load itself (a question was closed)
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
  StepVerdict (*afterDetect)(ClaimContext&) = nullptr;      // before the progress window
  void (*afterInfo)(ClaimContext&) = nullptr;               // once READER_INFO answered
  StepVerdict (*afterOpen)(ClaimContext&) = nullptr;        // on the raw open result, may change records
  void (*afterInstrument)(ClaimContext&) = nullptr;         // once the instrument text is taken
  void (*afterAnalysis)(ClaimContext&) = nullptr;           // once the analysis copies are taken
  StepVerdict (*afterRead)(ClaimContext&) = nullptr;        // after the first read, before the claim state
  void (*claimState)(ClaimContext&) = nullptr;              // after the table's claim state
  void (*beforeInstall)(ClaimContext&) = nullptr;
  void (*afterInstall)(ClaimContext&) = nullptr;            // after the record caption; an Own reader stores here
  void (*afterExtras)(ClaimContext&) = nullptr;
};

// Capacity of the position tables, taken by the rows whose count has no cap.
inline constexpr int kNoRecordCap = kRecordPositionElements - 2;
inline constexpr int kWideRecordCap = 150000;

struct ProbeRow {
  int number = 0;            // the row's place in the order (1 .. 70)
  const char* reader = "";   // the reader's name
  ReaderBinding call = nullptr;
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
  const char* settings = "";
  const char* extras = "";
  ExtrasVariant variant = ExtrasVariant::Standard;
  const ClaimSteps* steps = nullptr;
};

enum class ProbeOutcome {
  Claimed,     // a reader claimed and read the file: the completion follows
  NoClaimant,  // no reader took the file: the fallback loaders follow
  Ended,       // the chain ended the load (failure, refusal or a closed question)
};

// Asks the readers in the chain's order and runs the claim of the first that takes the file.
ProbeOutcome RunProbeChain();

// The table of load/ProbeRows.cpp.
std::span<const ProbeRow> BuiltProbeRows();
// The rows the chain asks (the built table unless a test installed its own); returns the
// previous ones.
std::span<const ProbeRow> ProbeRows();
std::span<const ProbeRow> SetProbeRows(std::span<const ProbeRow> rows);

// The end of a load that the chain stops: the progress window closes, the display goes back to no
// file, g_Busy becomes 0 and a quiet load is marked failed (-1).
void EndLoadWithoutFile();

// The failure message of `message` for the file `fileName`, support address included.
std::string FailureMessageText(FailureMessage message, const std::string& fileName);

// Every loaded-by flag and every switch above back to its state before any file (g_DisplayCleared
// becomes 1, g_SpectrumMultiplier 1).
void ResetReaderFileState();
