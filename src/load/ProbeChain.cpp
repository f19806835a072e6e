/*
 * Finds the reader for the current file and carries its claim through to an installed first
 * record. RunProbeChain walks the row table, Takes decides whether a row owns the file, and Claim
 * then runs the reader's calls with the row's optional steps between them. Steps and calls share
 * one ClaimContext, while the readers leave their results in the g_Read globals, which the claim
 * copies to the g_File and g_Record ones. A step's verdict or a failed call ends the load or hands
 * the file to the next row. ResetReaderFileState must have run before a new file, because claims
 * mostly raise flags and rely on the rest being 0.
 */
#include "load/ProbeChain.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/CProgressBarDlg.h"
#include "app/ProgramInfo.h"
#include "app/ShellHelpers.h"
#include "app/TextLineReader.h"
#include "calibration/CalibrationStore.h"
#include "load/ClaimExtras.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/Occupancy.h"
#include "load/RecordInstall.h"
#include "load/SpectrumReader.h"
#include "platform/HostServices.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

// Every per-file int the chain and its claims set, so that one reset clears them all.
int* const kPerFileFlags[] = {
    &g_LoadedByRslPsText, &g_LoadedByN42Icd1RadSeeker, &g_LoadedByN42Icd2Symetrica, &g_LoadedByProtectUs,
    &g_LoadedByPagerXText, &g_LoadedByIaeaSpe, &g_LoadedByTextType3, &g_LoadedByTextType2,
    &g_LoadedByTextType1, &g_LoadedByN42Ardims, &g_LoadedBySmithsCsv, &g_LoadedByGr460Binary,
    &g_LoadedByArisText, &g_LoadedByArisXml, &g_LoadedByN42MpsPod, &g_LoadedBySpecPortalCsv,
    &g_LoadedByTracsType1, &g_LoadedByTracsType2, &g_LoadedByN42Sam940, &g_LoadedByPccBinary,
    &g_LoadedByN42Icd2Raytheon, &g_LoadedByAramXml, &g_LoadedByMptBinary, &g_LoadedByN42Icd1Portal,
    &g_LoadedByN42PortalRpm,
    &g_LoadedByN42Icd2Hprds, &g_LoadedByN42Rsi, &g_LoadedByN42RsiMulti, &g_LoadedByN42RsiSpectrometer,
    &g_LoadedByN42v2011System, &g_LoadedByN42v2011Handheld, &g_LoadedByN42RiidEye, &g_LoadedByN42Icd1Ortec,
    &g_LoadedByN42v2006, &g_LoadedByRadware1d, &g_LoadedBySpalaxFile, &g_LoadedByPcfBinary,
    &g_LoadedByRaiderShortXml, &g_LoadedByRaiderSpc, &g_LoadedByP3tFile, &g_LoadedByMcaBinary,
    &g_LoadedByTextType5, &g_LoadedByCanberraTka, &g_LoadedBySpkBinary, &g_LoadedByPpcztData,
    &g_LoadedByNeutron2ALog, &g_LoadedByFissionMeterLog, &g_LoadedByListModeLmx, &g_LoadedByQmtList,
    &g_LoadedByQeltData, &g_LoadedByAspDailyFile, &g_LoadedByBacchusFile, &g_LoadedBySpawarLog,
    &g_LoadedByPortalDailyLog, &g_LoadedByN42AnalysisOnly, &g_LoadedByAspectMkc, &g_LoadedByCsvReport,
    &g_LoadedBySimpleCsv, &g_LoadedByCanberraAva, &g_LoadedByFlexSpecMobile, &g_LoadedByRsvBinary,
    &g_LoadedByRadAssistText, &g_LoadedByQsrReader,
    &g_RecordKindLabelBackground, &g_RecordKindLabelItem, &g_RecordKindLabelStabilization,
    &g_RecordKindLabelCalibration, &g_RecordKindLabelDescription, &g_NeutronCountsValid,
    &g_NeutronCountsSeeFile, &g_NoTimeWarnings, &g_QuietRecordStep, &g_FileVariant, &g_StartAtFirstRecord,
    &g_Icd2NoSpectrumState, &g_CountRateProfile, &g_FullCountRateProfile, &g_LibraryFileLoaded,
    &g_FileHasPeakLabels, &g_FewBinSpectrum, &g_ReadInProgress, &g_PortalVariantL, &g_PortalOdr,
    &g_Icd1SbrvsFile, &g_Icd1St20File, &g_Icd1RmdsFile, &g_Icd1RdscFile, &g_Icd1TotemPlusFile, &g_Rpm8Layout,
    &g_SpecPortalState, &g_FileHasRecordCalibrations, &g_FileGr135Serial, &g_FileGr135SoftwareVersion,
    &g_PortalReaderState, &g_DetectiveKind, &g_FactoryBackground, &g_FileCalibrationError,
    &g_ProgressShowRecordText, &g_WaterfallAvailable, &g_EnergyWindowsAvailable, &g_ProfileChartEnabled,
    &g_NoDescription, &g_Gr135Loaded, &g_Gr130Loaded, &g_ListModeSampleCount, &g_UseSecondDataType,
    &g_RpmHasIdentifier, &g_ProfilePresent,
};

// The table is fetched on the first call, not during static initialization. The reference lets
// SetProbeRows exchange the installed span in place.
std::span<const ProbeRow>& InstalledRows() {
  static std::span<const ProbeRow> rows = ProbeOrder();
  return rows;
}

// `ending` must be four characters with its dot, such as ".XML", because exactly the last four of
// the name are compared. Case is ignored, and a name shorter than four never matches.
bool ExtensionIs(const char* ending) {
  const std::string_view name = g_CurrentFileName;
  return name.size() >= 4 && platform::EqualsNoCase(name.substr(name.size() - 4), ending);
}

// A setting that is absent leaves its flag untouched, so a flag raised earlier in the load
// survives. The last setting differs: it copies the variant the reader reported instead of storing
// 1.
void ApplySettings(unsigned settings) {
  const auto on = [settings](ClaimSetting setting) { return (settings & setting) != 0; };
  if (on(kBackgroundLabel)) g_RecordKindLabelBackground = 1;
  if (on(kStabilizationLabel)) g_RecordKindLabelStabilization = 1;
  if (on(kDescriptionLabel)) g_RecordKindLabelDescription = 1;
  if (on(kNeutronCountsValid)) g_NeutronCountsValid = 1;
  if (on(kWaterfallAvailable)) g_WaterfallAvailable = 1;
  if (on(kEnergyWindowsAvailable)) g_EnergyWindowsAvailable = 1;
  if (on(kNeutronCountsSeeFile)) g_NeutronCountsSeeFile = 1;
  if (on(kNoRecordDescription)) g_NoDescription = 1;
  if (on(kNoTimeWarnings)) g_NoTimeWarnings = 1;
  if (on(kQuietRecordStep)) g_QuietRecordStep = 1;
  if (on(kTakesFileVariant)) g_FileVariant = g_ReadFileVariant;
}

const char* CaptionOf(FailureMessage message) {
  switch (message) {
    case FailureMessage::LmxError: return "LMX File Error";
    case FailureMessage::XmlFileProblem:
    case FailureMessage::MpsFileProblem: return "";
    default: return "Vantorel Warning";
  }
}

// The failure path of a claimant whose failure ends the load.
ProbeOutcome FailClaim(const ProbeRow& row, bool showBox) {
  // The progress window closes first so that it does not stand beside the message box.
  CloseProgressWindow();
  const FailureMessage message = row.failure.message;
  // A quiet load shows the box only for a row marked shownWhenQuiet; `showBox` false suppresses it
  // in either mode.
  if (showBox && (g_QuietLoad == 0 || row.failure.shownWhenQuiet)) {
    const bool plain = message == FailureMessage::XmlFileProblem || message == FailureMessage::MpsFileProblem;
    platform::Host().MessageBox(FailureMessageText(message, g_CurrentFileName), CaptionOf(message),
                                plain ? platform::MB_OK : platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  // Undoes what the claim may have stored: these are the same rows for which Claim copies the
  // device path.
  if (row.form == RequestForm::Long || row.takesDevicePath) g_FileDevicePath.clear();
  if (row.recordTextBesideBar) g_ProgressShowRecordText = 0;
  EndLoadWithoutFile();
  return ProbeOutcome::Ended;
}

// A reader that left out what did not fit the stores says so after its open or its first read,
// whatever its row (the later records of an N42 file share the last position, for instance).
void WarnTruncatedRead() {
  // Unlike the failure boxes, this one does not look at g_QuietLoad, so a quiet load shows it too.
  // The claim goes on afterwards with what was read.
  if (g_ReadStatusCode != kReadTruncated) return;
  CloseProgressWindow();
  platform::Host().MessageBox("File size exceeded Vantorel memory. Data will be truncated.\n\nPlease send copy of file to " +
                                  std::string(kSupportEmail) + ".",
                              "Vantorel Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// How a claim leaves the chain: Claimed and Ended stop the walk, Next lets the following rows try
// the file.
enum class ClaimEnd { Claimed, Next, Ended };

// Turns a step's verdict into the claim's end and does the clean-up that belongs to it.
ClaimEnd EndOf(const ProbeRow& row, StepVerdict verdict) {
  switch (verdict) {
    case StepVerdict::Fail: FailClaim(row, true); return ClaimEnd::Ended;
    case StepVerdict::FailNoBox: FailClaim(row, false); return ClaimEnd::Ended;
    case StepVerdict::Next: CloseProgressWindow(); return ClaimEnd::Next;
    // Nothing is cleaned up here, so a step that answers Ended must have finished the load itself,
    // g_Busy included.
    case StepVerdict::Ended: return ClaimEnd::Ended;
    case StepVerdict::Continue: break;
  }
  return ClaimEnd::Claimed;
}

// A failed claim: the load ends, or a row marked next passes the file on.
ClaimEnd Failed(const ProbeRow& row) {
  return EndOf(row, row.failure.message == FailureMessage::Next ? StepVerdict::Next : StepVerdict::Fail);
}

// Steps are optional: a null hook is simply passed over, and in Ask it counts as Continue.
template <typename Hook>
void Run(Hook hook, ClaimContext& claim) {
  if (hook != nullptr) hook(claim);
}
template <typename Hook>
StepVerdict Ask(Hook hook, ClaimContext& claim) {
  return hook != nullptr ? hook(claim) : StepVerdict::Continue;
}

// The one long-form reader with READER_INFO takes the device path from it, not from the open.
bool TakesDevicePathAtInfo(const ProbeRow& row) { return row.form == RequestForm::Long && row.info; }

void TakeInstrumentText(ClaimContext& claim) {
  CopyBounded(g_FileInstrumentInfo, g_ReadInstrumentInfo);
  claim.instrumentInfo = g_FileInstrumentInfo;
}

// Copies the scanned record positions into the store that record reads use. Both are counted from
// 1 while the span is counted from 0: with ToNPlusOne and five records, `last` is 6 and
// positions[0] to positions[5] receive positions 1 to 6.
void CopyPositions(const ProbeRow& row) {
  int last = 0;
  switch (row.positions) {
    case PositionRange::None: return;
    case PositionRange::ToN: last = g_RecordCount; break;
    case PositionRange::ToNPlusOne: last = g_RecordCount + 1; break;
    case PositionRange::ToSampleCount: last = g_ListModeSampleCount; break;
  }
  // Element 0 is not used, so the highest valid position is one below the element count. A larger
  // count is cut here, and an empty one returns before a span is asked for.
  last = std::min(last, kRecordPositionElements - 1);
  if (last < 1) return;
  int64_t* positions = g_RecordPositions.Span(1, last);
  for (int r = 1; r <= last; ++r) positions[r - 1] = g_ScanRecordPositions.Get(r);
}

// BothAfterInstall is deliberately not matched: Claim makes those copies itself once the record is
// installed.
void TakeAnalysisCopies(AnalysisCopies copies) {
  if (copies == AnalysisCopies::Both) g_RecordAnalysisText = g_ReadAnalysisText;
  if (copies == AnalysisCopies::Both || copies == AnalysisCopies::FileOnly) g_FileAnalysisText = g_ReadAnalysisText;
}

// These two kinds differ only in the position passed to the reader; both make the last record the
// current one in SetClaimState.
bool ReadsLastRecord(const ProbeRow& row) {
  return row.firstRead == FirstRead::LastAtItsPosition || row.firstRead == FirstRead::LastAtZero;
}

// The first read of the claim; false when it failed and the row tests it.
bool ReadFirstRecord(const ProbeRow& row, ClaimContext& claim) {
  // A step can set skipRead to suppress the read; that counts as success and leaves
  // firstReadResult as it was.
  if (claim.skipRead || row.firstRead == FirstRead::None) return true;
  // Record 1 is the default call; the two last-record kinds replace it. The positions come from
  // CopyPositions, which must therefore have run before.
  ReaderCall call{READER_READ, 1, g_RecordPositions.Get(1)};
  if (row.firstRead == FirstRead::LastAtItsPosition) call = {READER_READ, g_RecordCount, g_RecordPositions.Get(g_RecordCount)};
  if (row.firstRead == FirstRead::LastAtZero) call = {READER_READ, g_RecordCount, 0};
  claim.firstReadResult = row.call(call);
  // For Record1Untested the result is still kept in the claim, where the afterRead step can judge
  // it.
  return row.firstRead == FirstRead::Record1Untested || claim.firstReadResult > 0;
}

// Publishes the row as the owner of the file. The claimState step runs after this in both claim
// forms, so it can override any value set here.
void SetClaimState(const ProbeRow& row) {
  if (row.loadedBy != nullptr) *row.loadedBy = 1;
  if ((row.settings & kKeepsDisplayCleared) == 0) {
    g_DisplaySlotCount = 1;
    g_DisplayCleared = 0;
  }
  ApplySettings(row.settings);
  g_FileIcdType = row.icdType;
  g_SystemType = row.systemType;
  // Set to 0 for every row, after the settings; a row that wants the profile chart has to turn it
  // on in a later step.
  g_ProfileChartEnabled = 0;
  g_CurrentRecord = ReadsLastRecord(row) ? g_RecordCount : 1;
}

// The extras and the end common to every successful claim.
ClaimEnd FinishClaim(const ProbeRow& row, ClaimContext& claim) {
  // The windows come before afterExtras, so that step finds them already handled.
  if (RowHasExtra(row, kAnalysisWindow)) ShowAnalysisWindow(claim);
  if (RowHasExtra(row, kSampleWindow)) ShowSampleWindow(claim);
  if (row.steps != nullptr) Run(row.steps->afterExtras, claim);
  if (g_QuietLoad == 0) PostMessageLine("CLEAR");
  // Posted last, so the notes gathered since the start of Claim follow the CLEAR line instead of
  // being sent before it.
  PostReadDamageNotes();
  return ClaimEnd::Claimed;
}

// A reader of its own request form: one call, which answers 1 for failure and stores the
// records itself.
ClaimEnd ClaimOwnForm(const ProbeRow& row, ClaimContext& claim) {
  // An empty set of steps stands in for a row without any, so the hooks below need no separate
  // null test.
  const ClaimSteps none;
  const ClaimSteps& steps = row.steps != nullptr ? *row.steps : none;
  claim.openResult = row.call(ReaderCall{READER_OPEN, 0, 0});
  claim.records = claim.openResult;
  WarnTruncatedRead();
  // The step is asked before the result is tested, so it can replace the row's ordinary failure
  // with a verdict of its own.
  const StepVerdict verdict = Ask(steps.afterOpen, claim);
  if (verdict != StepVerdict::Continue) return EndOf(row, verdict);
  if (claim.openResult == 1) return Failed(row);
  SetClaimState(row);
  Run(steps.claimState, claim);
  // The afterInstall step runs although AcceptReadResult is not called, because the records are
  // already in the stores.
  Run(steps.afterInstall, claim);
  return FinishClaim(row, claim);
}

// The claim of a reader that took the file.
ClaimEnd Claim(const ProbeRow& row) {
  // Clears notes left by an earlier row that took the file and then passed it on.
  ClearReadDamageNotes();
  ClaimContext claim;
  claim.row = &row;
  const ClaimSteps none;
  const ClaimSteps& steps = row.steps != nullptr ? *row.steps : none;

  StepVerdict verdict = StepVerdict::Continue;
  // Each question is put only while the verdict is still Continue, so the first refusal skips the
  // remaining questions and the afterDetect step. All of this comes before a progress window is
  // created and before the reader opens the file.
  if (RowHasExtra(row, kDataSetQuestion)) verdict = AskDataSetQuestion(claim);
  if (verdict == StepVerdict::Continue && RowHasExtra(row, kSurveyQuestion)) verdict = AskSurveyQuestion();
  if (verdict == StepVerdict::Continue) verdict = Ask(steps.afterDetect, claim);
  if (verdict != StepVerdict::Continue) return EndOf(row, verdict);

  // An existing window is reused. A quiet load gets one only when the row's rule is Always.
  if (g_ProgressDialog == nullptr && (g_QuietLoad == 0 || row.progress == ProgressRule::Always)) {
    g_ProgressDialog = new CProgressBarDlg();
  }
  // Own-form readers leave here, since the record count, positions and first read below do not
  // apply to them.
  if (row.form == RequestForm::Own) return ClaimOwnForm(row, claim);

  if (row.info) {
    // Emptied first, so that an info call that writes nothing does not leave an earlier reader's
    // text to be copied.
    g_ReadInstrumentInfo[0] = '\0';
    row.call(ReaderCall{READER_INFO, 0, 0});
    TakeInstrumentText(claim);
    if (TakesDevicePathAtInfo(row)) g_FileDevicePath = g_ReadDevicePath;
    Run(steps.afterInfo, claim);
  }
  claim.openResult = row.call(ReaderCall{READER_OPEN, 0, 0});
  claim.records = claim.openResult;
  if (RowHasExtra(row, kCorruptStringWarning)) WarnCorruptStrings();
  // Remembered now because the first read can change g_ReadStatusCode.
  const bool openCut = g_ReadStatusCode == kReadTruncated;
  WarnTruncatedRead();
  // The step sees the open's result before the test below. That test looks at claim.records, not
  // openResult, so a step that corrects the record count decides whether the claim goes on.
  verdict = Ask(steps.afterOpen, claim);
  if (verdict != StepVerdict::Continue) return EndOf(row, verdict);
  if (claim.records <= 0) return Failed(row);

  // Rows with an info call took this text before the open; the others have it only now.
  if (!row.info) TakeInstrumentText(claim);
  if ((row.form == RequestForm::Long || row.takesDevicePath) && !TakesDevicePathAtInfo(row)) {
    g_FileDevicePath = g_ReadDevicePath;
  }
  Run(steps.afterInstrument, claim);
  if (RowHasExtra(row, kProfileQuestion)) claim.profileWanted = AskProfileQuestion(claim);

  // The smallest of the three wins: 700 records under a row cap of 500 give 500. This must precede
  // CopyPositions and ReadFirstRecord, which both work from g_RecordCount.
  g_RecordCount = std::min(claim.records, std::min(row.cap, kNoRecordCap));
  CopyPositions(row);
  TakeAnalysisCopies(row.analysis);
  Run(steps.afterAnalysis, claim);

  // A claim that reads the last record first must not be stepped back to record 1 afterwards.
  g_StartAtFirstRecord = ReadsLastRecord(row) ? 0 : 1;
  if (!ReadFirstRecord(row, claim)) return Failed(row);
  // A first record cut on its read (a channel list longer than the stores) is told once, unless
  // the open already said so.
  if (!openCut) WarnTruncatedRead();
  if (RowHasExtra(row, kBoundaryEnergyCheck)) CheckBoundaryEnergies();
  verdict = Ask(steps.afterRead, claim);
  if (verdict != StepVerdict::Continue) return EndOf(row, verdict);

  // Reached only after the last exit for failure, so a row that fails or passes the file on does
  // not get its loaded-by flag or system type set here.
  SetClaimState(row);
  // Has to follow SetClaimState, which would otherwise write the row's system type over this 0.
  if (RowHasExtra(row, kSurveyQuestion) && g_SurveyChoice == 1) g_SystemType = 0;
  Run(steps.claimState, claim);

  // The last step that can still change the read result before AcceptReadResult takes it into slot
  // 1.
  Run(steps.beforeInstall, claim);
  if (row.install == Install::Accept) AcceptReadResult(1);
  // TakeAnalysisCopies works before the first read; these copies take the text as it stands after
  // that read and the install.
  if (row.analysis == AnalysisCopies::BothAfterInstall) {
    g_RecordAnalysisText = g_ReadAnalysisText;
    g_FileAnalysisText = g_ReadAnalysisText;
  }
  if (row.recordCaption) g_RecordCaption = g_ReadAnalysisText;
  Run(steps.afterInstall, claim);
  return FinishClaim(row, claim);
}

// Before the WFS row: an ".XML" file must open, and one that begins "<wfs" belongs to the WFS reader.
// False when the load ended here.
bool PassesXmlGate(bool& wfsOwned) {
  // Other names pass at once and leave wfsOwned unchanged, which is false from RunProbeChain.
  if (!ExtensionIs(".XML")) return true;
  platform::File file;
  if (!OpenForLoad(file, g_CurrentFilePath)) {
    // The error is shown before EndLoadWithoutFile, which changes a quiet load's g_QuietLoad to
    // -1.
    if (g_QuietLoad == 0) ShowSystemErrorBox(file.Error(), "Could Not Open File", g_CurrentFilePath);
    EndLoadWithoutFile();
    return false;
  }
  char line[100] = {};
  // At most 99 characters go into the zeroed 100-element buffer, so the text stays terminated.
  BufferedLineSource(file).ReadLine(line, 99);
  // Closed before any reader is called, since the readers open the file on their own.
  file.Close();
  // The length test keeps a short or empty first line from matching. Case is ignored, so a line
  // beginning "<WFS" belongs to the WFS reader as well.
  wfsOwned = std::string_view(line).size() >= 4 && platform::EqualsNoCase(std::string_view(line, 4), "<wfs");
  return true;
}

// After the last row that may read one: no later reader sees an ".XMN" file.  False when the load ended here.
bool PassesXmnGate() {
  const std::string upper = platform::ToUpper(g_CurrentFileName);
  // Returns true, letting the chain go on, for every name that does not end in .XMN in any case.
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".XMN") != 0) return true;
  if (g_QuietLoad == 0) {
    platform::Host().MessageBox(FailureMessageText(FailureMessage::NoSpectraFound, g_CurrentFileName), "Vantorel Warning",
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  EndLoadWithoutFile();
  return false;
}

// Whether the row is asked: a conditional row owns the file when its condition holds and is
// never probed; the others answer READER_DETECT.
bool Takes(const ProbeRow& row, bool wfsOwned) {
  // Tested before the condition, so a row without a reader cannot own a file by its name either.
  if (row.call == nullptr) return false;  // no reader to call
  switch (row.condition) {
    case ProbeCondition::WfsXml: return wfsOwned;
    case ProbeCondition::MpsName: return ExtensionIs(".MPS");
    case ProbeCondition::None: break;
  }
  // What a reader finds of the device path is its own: nothing of an earlier file or reader stays.
  g_ReadDevicePath.clear();
  // Only an answer of exactly 1 takes the file; any other value passes it to the next row.
  return row.call(ReaderCall{READER_DETECT, 0, 0}) == 1;
}

}  // namespace

void ResetReaderFileState() {
  ClearReadDamageNotes();
  // The loop gives 0 to everything in the table. State that starts at another value, or is not an
  // int, is put back one by one around it.
  for (int* flag : kPerFileFlags) *flag = 0;
  g_ModuleFileLoaded = 0;
  g_ConvertedTypeFlags = ConvertedTypeFlags{};
  g_DisplayCleared = 1;
  g_SpectrumMultiplier = 1.0;
  ClearOccupancyIntervals();
  g_FileInstrumentInfo[0] = '\0';
  g_FileDevicePath.clear();
  g_ChnMcaSegment[0] = g_ChnMcaSegment[1] = 1;
  for (std::string* text : {&g_FileAnalysisText, &g_RecordAnalysisText, &g_FileLocationName,
                            &g_FileInstrumentId, &g_ListModeSummaryText}) {
    text->clear();
  }
}

// A view of the same table the reset uses, so an int added there is covered by both.
std::span<int* const> PerFileFlags() { return kPerFileFlags; }

std::span<const ProbeRow> ProbeRows() { return InstalledRows(); }

// The span does not own its rows, so the caller's table must outlive its installation. Passing the
// returned span back restores the earlier table.
std::span<const ProbeRow> SetProbeRows(std::span<const ProbeRow> rows) {
  return std::exchange(InstalledRows(), rows);
}

std::string FailureMessageText(FailureMessage message, const std::string& fileName) {
  const std::string name = "\"" + fileName + "\"";
  // Ends just before the support address, which the last line of the function appends. Any new
  // message text has to end the same way.
  const std::string valid = "\n\nIf this file contains valid spectra, \nplease send copy to ";
  std::string text;
  switch (message) {
    // Next has no text, and returns directly so that the address does not appear alone.
    case FailureMessage::Next: return "";
    case FailureMessage::NoSpectraFound: text = "No Spectra Found in file " + name + valid; break;
    case FailureMessage::ProblemReadingFile: text = "Problem reading file " + name + valid; break;
    case FailureMessage::ProblemReadingSpectraColon: text = "Problem reading spectra in file: " + name + valid; break;
    case FailureMessage::ProblemReadingSpectra: text = "Problem reading spectra in file " + name + valid; break;
    case FailureMessage::TwoALogError:
      text = "Error Reading 2A.Log File " + name + "\n\nIf this a vaild 2A.Log file, please send copy to ";
      break;
    case FailureMessage::LmxError:
      text = "Error Reading LMX File " + name + "\n\nIf this a vaild LMX file, please send copy to ";
      break;
    case FailureMessage::RpmLogError:
      text = "Error Reading RPM Log file.\n\nIf this file contains valid data, \nplease send copy to ";
      break;
    case FailureMessage::XmlFileProblem: text = "Problem Reading XML File." + valid; break;
    case FailureMessage::MpsFileProblem: text = "Problem Reading MPS File." + valid; break;
    case FailureMessage::ErrorReadingFile: text = "Error reading file " + name + valid; break;
  }
  return text + kSupportEmail;
}

void EndLoadWithoutFile() {
  CloseProgressWindow();
  ResetSpectrumDefaults();
  g_Busy = 0;
  // A quiet load of 1 becomes -1, which its caller can read as failure; an ordinary load stays at
  // 0.
  if (g_QuietLoad > 0) g_QuietLoad = -1;
}

// Walks the table once. The two gates hang on marks in the rows and not on their readers, so they
// run at their place even when the marked row has no reader or does not take the file.
ProbeOutcome RunProbeChain() {
  bool xmlChecked = false;
  bool xmnChecked = false;
  bool wfsOwned = false;
  for (const ProbeRow& row : ProbeRows()) {
    // The gate runs before this row is asked, because it sets wfsOwned, on which a WfsXml row
    // depends.
    if (!xmlChecked && row.xmlCheckBefore) {
      xmlChecked = true;
      if (!PassesXmlGate(wfsOwned)) return ProbeOutcome::Ended;
    }
    if (Takes(row, wfsOwned)) {
      switch (Claim(row)) {
        case ClaimEnd::Claimed: return ProbeOutcome::Claimed;
        case ClaimEnd::Ended: return ProbeOutcome::Ended;
        // Leaves only the switch: the .XMN gate below is still checked for this row before the
        // walk moves on.
        case ClaimEnd::Next: break;
      }
    }
    if (!xmnChecked && row.xmnEndAfter) {
      xmnChecked = true;
      if (!PassesXmnGate()) return ProbeOutcome::Ended;
    }
  }
  // For a table without the marks, the gates run here, so an unreadable .XML file or an .XMN file
  // still ends the load before the fallback loaders.
  if (!xmlChecked && !PassesXmlGate(wfsOwned)) return ProbeOutcome::Ended;
  if (!xmnChecked && !PassesXmnGate()) return ProbeOutcome::Ended;
  return ProbeOutcome::NoClaimant;
}
