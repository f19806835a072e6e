// The Thermo spectroscopic-portal reader as the loader sees it: row 26 of the probe chain.  The
// reader stores its sample positions and installs its summed records itself; a file that gives
// channel lower-edge energies is handed on to the later rows, marked as a spectrum of few bins.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/SpecPortalThermo.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

StepVerdict TakeOpening(ClaimContext&) {
  if (g_LowerEdgeCalibPresent == 1) {
    g_FewBinSpectrum = 1;
    return StepVerdict::Next;
  }
  return StepVerdict::Continue;
}

void SetPortalState(ClaimContext&) {
  g_StartAtFirstRecord = 1;
  // Slot 1 holds the record the reader installs; stepping reads the next one into it.
  g_DisplaySlotCount = 1;
  g_SampleCodeReader = SampleCodeReader::SpecPortal;
}

// The ASP daily files take the same system type through their own reader.
bool ThermoSystem() { return g_SystemType == 9 && g_LoadedByAspDailyFile == 0; }

constexpr ClaimSteps kSteps = {
    .afterOpen = TakeOpening,
    .claimState = SetPortalState,
    .sampleWindow = ShowFirstReadSampleWindow,
};

// The detection clears the loaded file's lower-edge mark and straddle-carrier flag; a second
// spectrum's probe leaves the first file's.
int SecondCall(int mode, int record, int64_t position) {
  const int edges = g_LowerEdgeCalibPresent, straddle = g_StraddleCarrierModel;
  const int result = SecondTextBufferForm<&SpectrumReader::ReadN42Icd1SpecPortalThermo>(mode, record, position);
  g_LowerEdgeCalibPresent = edges;
  g_StraddleCarrierModel = straddle;
  return result;
}

}  // namespace

extern const ProbeRow kN42SpecPortalThermoEntry;
constinit const ProbeRow kN42SpecPortalThermoEntry = {
    .number = 26,
    .reader = "ReadN42Icd1SpecPortalThermo",
    .call = TextBufferForm<&SpectrumReader::ReadN42Icd1SpecPortalThermo>,
    .form = RequestForm::TextBuffer,
    .progress = ProgressRule::Always,
    .info = true,
    .cap = kNoRecordCap,
    .positions = PositionRange::None,
    .firstRead = FirstRead::Record1Untested,
    .install = Install::Own,
    .failure = {FailureMessage::ProblemReadingSpectra, ResetMark::WhenInteractive},
    .recordCaption = false,
    .systemType = 9,
    .icdType = 9,
    .settings = kNeutronCountsValid | kWaterfallAvailable | kEnergyWindowsAvailable | kKeepsDisplayCleared,
    .extras = kSampleWindow | kOccupancyIntervals,
    .steps = &kSteps,
    .navigation = {.number = 5, .alsoHolds = ThermoSystem},
};

// Row 28 of the second spectrum's chain: a portal file is only marked there, never read.
extern const SecondChainRow kN42SpecPortalThermoSecond;
constinit const SecondChainRow kN42SpecPortalThermoSecond = {
    .number = 28,
    .reader = "ReadN42Icd1SpecPortalThermo",
    .call = SecondCall,
    .claim = SecondClaim::PortalMark,
};
