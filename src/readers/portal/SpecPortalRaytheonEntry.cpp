// The Raytheon spectroscopic-portal reader as the loader sees it: row 25 of the probe chain.  The
// reader stores its sample positions and installs its summed records itself; a closed gain question
// ends the load without a message.
#include <string>

#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/SpecPortalRaytheon.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

void TakeVariant(ClaimContext& claim) {
  const std::string info = claim.instrumentInfo.empty() ? std::string(g_ReadInstrumentInfo) : claim.instrumentInfo;
  const size_t at = info.find("Variant L");
  if (at != std::string::npos && at > 0) g_PortalVariantL = 1;
  g_SpecPortalState = 0;
}

StepVerdict TakeOpening(ClaimContext& claim) {
  if (claim.openResult == -2) {
    g_SpecPortalState = 0;
    return StepVerdict::FailNoBox;
  }
  if (claim.openResult > 0 && g_GammaDetectorCount > 25) g_PortalOdr = 1;
  return StepVerdict::Continue;
}

void SetPortalState(ClaimContext&) {
  g_StartAtFirstRecord = 1;
  // Slot 1 holds the record the reader installs; stepping reads the next one into it.
  g_DisplaySlotCount = 1;
  g_SampleCodeReader = SampleCodeReader::SpecPortal;
}

// The ASP daily files take the same system type through their own reader.
bool RaytheonSystem() { return g_SystemType == 7 && g_LoadedByAspDailyFile == 0; }

constexpr ClaimSteps kSteps = {
    .afterInfo = TakeVariant,
    .afterOpen = TakeOpening,
    .claimState = SetPortalState,
};

}  // namespace

extern const ProbeRow kN42SpecPortalRaytheonEntry;
constinit const ProbeRow kN42SpecPortalRaytheonEntry = {
    .number = 25,
    .reader = "ReadN42Icd1SpecPortalRaytheon",
    .call = TextBufferForm<&SpectrumReader::ReadN42Icd1SpecPortalRaytheon>,
    .form = RequestForm::TextBuffer,
    .progress = ProgressRule::Always,
    .info = true,
    .cap = kNoRecordCap,
    .positions = PositionRange::None,
    .firstRead = FirstRead::Record1Untested,
    .install = Install::Own,
    .failure = {FailureMessage::ProblemReadingSpectra, ResetMark::WhenInteractive},
    .recordCaption = false,
    .systemType = 7,
    .icdType = 7,
    .settings = kWaterfallAvailable | kEnergyWindowsAvailable | kKeepsDisplayCleared,
    .extras = kSampleWindow | kOccupancyIntervals,
    .steps = &kSteps,
    .navigation = {.number = 4, .alsoHolds = RaytheonSystem},
    .waterfall = {.number = 5, .mode = READER_READ_FOR_WATERFALL, .holds = RaytheonSystem},
};

// Row 27 of the second spectrum's chain: a portal file is only marked there, never read.
extern const SecondChainRow kN42SpecPortalRaytheonSecond;
constinit const SecondChainRow kN42SpecPortalRaytheonSecond = {
    .number = 27,
    .reader = "ReadN42Icd1SpecPortalRaytheon",
    .call = SecondTextBufferForm<&SpectrumReader::ReadN42Icd1SpecPortalRaytheon>,
    .claim = SecondClaim::PortalMark,
};
