// The RPM portal reader as the loader sees it: row 30 of the probe chain.  The data-set and run
// questions come before the opening; the chart and the waterfall step through the run's samples.
#include "load/ClaimExtras.h"
#include "load/HistogramToggle.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/PortalRpm.h"
#include "stores/LoadStores.h"

namespace {

void MarkReading(ClaimContext&) { g_ReadInProgress = 1; }

StepVerdict TakeOpening(ClaimContext& claim) {
  g_ReadInProgress = 0;
  if (claim.openResult <= 0) {
    g_PortalReaderState = 0;
    g_DialectSaicRpm8 = 0;
  }
  return StepVerdict::Continue;
}

void SetPortalState(ClaimContext&) {
  g_SampleCodeReader = SampleCodeReader::PortalRpm;
  if (g_FewBinSpectrum == 1) MarkFewBinSpectrum();
  // A run's records are window sums: they read best as bars.
  TurnHistogramDisplayOn();
  // Slot 1 holds the sample on display; every step reads the next one into it.
  g_DisplaySlotCount = 1;
}

// Navigation, the chart's sums and the waterfall come back here while the run is on display.
bool ShowsPortalRun() { return g_SystemType == 88; }

constexpr ClaimSteps kSteps = {
    .afterInfo = MarkReading,
    .afterOpen = TakeOpening,
    .claimState = SetPortalState,
    .dataSetQuestion = AskRpmDataSet,
};

}  // namespace

extern const ProbeRow kN42PortalRpmEntry;
constinit const ProbeRow kN42PortalRpmEntry = {
    .number = 30,
    .reader = "ReadN42PortalRpm",
    .call = ShortForm<&SpectrumReader::ReadN42PortalRpm>,
    .progress = ProgressRule::Always,
    .info = true,
    .cap = kNoRecordCap,
    .positions = PositionRange::ToNPlusOne,
    .firstRead = FirstRead::Record1Untested,
    .failure = {FailureMessage::Next, ResetMark::WhenInteractive},
    .recordCaption = false,
    .loadedBy = &g_LoadedByN42PortalRpm,
    .systemType = 88,
    .icdType = 88,
    .settings = kWaterfallAvailable | kKeepsDisplayCleared,
    .extras = kCorruptStringWarning | kDataSetQuestion | kSampleWindow | kOccupancyIntervals,
    .steps = &kSteps,
    .navigation = {.number = 9, .after = kAcceptRead, .keep = true, .alsoHolds = ShowsPortalRun},
    .waterfall = {.number = 8, .holds = ShowsPortalRun},
};

// The second spectrum's chain only marks an RPM file as a portal file.
extern const SecondChainRow kN42PortalRpmSecond;
constinit const SecondChainRow kN42PortalRpmSecond = {
    .number = 41,
    .reader = "ReadN42PortalRpm",
    .call = SecondShortForm<&SpectrumReader::ReadN42PortalRpm>,
    .claim = SecondClaim::PortalMark,
};
