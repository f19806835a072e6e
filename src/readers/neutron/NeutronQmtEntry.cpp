// The QMT reader as the loader sees it: row 57 of the probe chain, its claim steps (an over-long
// message reported and the six records kept, the chart's limit, the neutron file's start) and
// its record-navigation row, which reads from position 0 because every read takes its histogram
// from the open.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kGateWidths = 6;

StepVerdict TellWhatTheOpenMet(ClaimContext& claim) {
  if (claim.openResult == -1) {
    ReportUnrecoverableQmtFile();
    claim.openResult = claim.records = kGateWidths;
  }
  KeepListModeSamples();
  if (claim.openResult <= 0) return StepVerdict::Next;
  MarkNeutronFileClaim();
  return StepVerdict::Continue;
}

constexpr ClaimSteps kSteps = {.afterOpen = TellWhatTheOpenMet};

}  // namespace

extern const ProbeRow kQmtListEntry;
constinit const ProbeRow kQmtListEntry = {
    .number = 57,
    .reader = "ReadQmtList",
    .call = LongForm<&SpectrumReader::ReadQmtList>,
    .form = RequestForm::Long,
    .positions = PositionRange::ToSampleCount,
    .firstRead = FirstRead::LastAtZero,
    .failure = {FailureMessage::Next},
    .loadedBy = &g_LoadedByQmtList,
    .systemType = 102,
    .settings = kNeutronCountsValid | kNoTimeWarnings,
    .steps = &kSteps,
    .navigation = {.number = 38, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePathAt0},
};

extern const SecondChainRow kQmtListSecond;
constinit const SecondChainRow kQmtListSecond = {
    .number = 66,
    .reader = "ReadQmtList",
    .call = SecondLongForm<&SpectrumReader::ReadQmtList>,
    .claim = SecondClaim::Neutron,
};
