// The Canberra ICD2 portal reader as the loader sees it: row 23 of the probe chain.  The reader
// stores its record positions and installs its summed records itself; the file's records are
// stepped through while the system type it sets stays.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/Icd2Canberra.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

void StartRead(ClaimContext&) { g_ReadInProgress = 1; }

StepVerdict TakeOpening(ClaimContext& claim) {
  if (claim.openResult <= 0) g_ReadInProgress = 0;
  return StepVerdict::Continue;
}

void SetPortalState(ClaimContext&) {
  g_StartAtFirstRecord = 1;
  // Slot 1 holds the record the reader installs; stepping reads the next one into it.
  g_DisplaySlotCount = 1;
  g_SampleCodeReader = SampleCodeReader::Icd2Portal;
}

void EndRead(ClaimContext&) { g_ReadInProgress = 0; }

bool CanberraSystem() { return g_SystemType == 18; }

constexpr ClaimSteps kSteps = {
    .afterInfo = StartRead,
    .afterOpen = TakeOpening,
    .claimState = SetPortalState,
    .afterInstall = EndRead,
};

}  // namespace

extern const ProbeRow kN42Icd2CanberraEntry;
constinit const ProbeRow kN42Icd2CanberraEntry = {
    .number = 23,
    .reader = "ReadN42Icd2Canberra",
    .call = ShortForm<&SpectrumReader::ReadN42Icd2Canberra>,
    .progress = ProgressRule::Always,
    .info = true,
    .positions = PositionRange::None,
    .firstRead = FirstRead::Record1Untested,
    .install = Install::Own,
    .failure = {FailureMessage::ProblemReadingSpectra, ResetMark::WhenInteractive},
    .recordCaption = false,
    .systemType = 18,
    .icdType = 18,
    .settings = kWaterfallAvailable | kKeepsDisplayCleared,
    .extras = kCorruptStringWarning | kSampleWindow | kOccupancyIntervals,
    .steps = &kSteps,
    .navigation = {.number = 6, .alsoHolds = CanberraSystem},
    .waterfall = {.number = 3, .mode = READER_READ_FOR_WATERFALL, .holds = CanberraSystem},
};

// Row 26 of the second spectrum's chain: a portal file is only marked there, never read.
extern const SecondChainRow kN42Icd2CanberraSecond;
constinit const SecondChainRow kN42Icd2CanberraSecond = {
    .number = 26,
    .reader = "ReadN42Icd2Canberra",
    .call = SecondShortForm<&SpectrumReader::ReadN42Icd2Canberra>,
    .claim = SecondClaim::PortalMark,
};
