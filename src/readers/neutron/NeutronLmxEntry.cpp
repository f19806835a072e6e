// The LMX reader as the loader sees it: row 56 of the probe chain, its claim steps (the open's
// warnings and stops, the neutron file's start) and its record-navigation row, which reads from
// position 0 because every read takes its histogram from the open.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "readers/neutron/NeutronEngine.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr unsigned kWarning = platform::MB_OK | platform::MB_ICONEXCLAMATION;
// Must equal the value the open puts in g_ListModeUnknownFlag before its pass, or a file without
// unknown flags would raise the warning.
constexpr int kNoUnknownFlag = 4444;

void Warn(const std::string& text, const char* caption) { platform::Host().MessageBox(text, caption, kWarning); }

// The codes are the stop codes of the LMX pass. nullptr for other results lets the caller test for
// a stop and fetch its text in one step.
const char* StopMessage(int code) {
  switch (code) {
    case -13: return "Gate Started with No Gate End (Stopping File Read)";
    case -14: return "Negative Clock Tick Encountered (Stopping File Read)";
    case -15: return "Same Clock Tick Encountered (Stopping File Read)";
    case -16: return "Gate Ended with No Gate Start (Stopping File Read)";
    default: return nullptr;
  }
}

// The open is over: what it met is told, also in quiet loads (all but the chart's limit).
StepVerdict TellWhatTheOpenMet(ClaimContext& claim) {
  CloseClaimProgressWindow();
  const int result = claim.openResult;
  // -111 covers an output that could not be opened as well as one that could not be finished.
  // g_ListModeExportPath also holds the diagnostics path, so the message names the right file for
  // either.
  if (result == -111) {
    Warn("Unable to open Export File:   \n" + g_ListModeExportPath, " LMX Export Error");
    return StepVerdict::FailNoBox;
  }
  // -1 means that the header had no end line or no usable tick length; the header's lost-event
  // count was not taken over then.
  if (result == -1) return StepVerdict::Fail;
  // Told before the stops below, so a file that lost events and also stopped early shows both
  // messages.
  if (g_ReadLostEvents > 0) {
    Warn("FIFO Overflow Warning!\nEvents Lost  =  " +
             neutron::ThousandsText(static_cast<int64_t>(std::min<uint64_t>(g_ReadLostEvents, INT64_MAX))),
         " LMX Data Warning");
  }
  if (const char* stop = StopMessage(result)) {
    Warn(stop, " LMX File Error");
    return StepVerdict::FailNoBox;
  }
  // Reached only without a stop code: the data ran out, or the pass ended, before an End of Data
  // record.
  if (g_ListModeEndFlagSeen == 0) Warn("File Ended Before Finding End-of-File Flag", " LMX File Error");
  if (g_ListModeMaskedEvents > 0) {
    Warn(platform::FormatPrintf("Found %ld events with counts in the in-active channels.\nThese counts will be be deleted.",
                                static_cast<long>(g_ListModeMaskedEvents)),
         " LMX File Error");
  }
  if (g_ListModeUnknownFlag != kNoUnknownFlag) {
    Warn(platform::FormatPrintf("Unknown Flag \"%ld\" Encountered in LMX File", static_cast<long>(g_ListModeUnknownFlag)),
         " LMX File Error");
  }
  KeepListModeSamples();
  // A successful analysis returns the number of gate widths, which is also the number of records.
  if (result <= 0) return StepVerdict::Fail;
  MarkNeutronFileClaim();
  return StepVerdict::Continue;
}

constexpr ClaimSteps kSteps = {.afterOpen = TellWhatTheOpenMet};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration makes the
// row visible to other source files.
extern const ProbeRow kListModeLmxEntry;
// The open has to come before the reads, because Read takes the histograms, times and texts it
// left in g_LmxFile. constinit guarantees that the row is initialized before dynamic initializers
// run.
constinit const ProbeRow kListModeLmxEntry = {
    .number = 56,
    .reader = "ReadListModeLmx",
    .call = LongForm<&SpectrumReader::ReadListModeLmx>,
    .form = RequestForm::Long,
    .positions = PositionRange::ToSampleCount,
    .firstRead = FirstRead::LastAtZero,
    .failure = {FailureMessage::LmxError, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByListModeLmx,
    .systemType = 102,
    .settings = kNeutronCountsValid | kNoTimeWarnings,
    .steps = &kSteps,
    .navigation = {.number = 37, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePathAt0},
};

extern const SecondChainRow kListModeLmxSecond;
// The claim is the same as in the Fission Meter's second-chain row, so a file recognized here is
// refused as a neutron kind.
constinit const SecondChainRow kListModeLmxSecond = {
    .number = 67,
    .reader = "ReadListModeLmx",
    .call = SecondLongForm<&SpectrumReader::ReadListModeLmx>,
    .claim = SecondClaim::Neutron,
};
