// The N42 2011 system reader as the loader sees it: row 36 of the probe chain and its
// record-navigation row.  A file of exactly one gamma detector shows as a single-detector system.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/n42/N42v2011System.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

void SystemType(ClaimContext&) {
  if (g_GammaDetectorCount == 1) g_SystemType = 102;
}

constexpr ClaimSteps kSteps = {
    .claimState = SystemType,
};

}  // namespace

extern const ProbeRow kN42v2011SystemEntry;
constinit const ProbeRow kN42v2011SystemEntry = {
    .number = 36,
    .reader = "ReadN42v2011System",
    .call = LongForm<&SpectrumReader::ReadN42v2011System>,
    .form = RequestForm::Long,
    .progress = ProgressRule::Always,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42v2011System,
    .systemType = 99,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable |
                kEnergyWindowsAvailable | kTakesFileVariant,
    .extras = kCorruptStringWarning | kBoundaryEnergyCheck | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 52, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 37, .devicePath = true},
};

// Row 43 of the second spectrum's chain: the claim alone hands the file on, as a kind the second
// spectrum does not take.
extern const SecondChainRow kN42v2011SystemSecond;
constinit const SecondChainRow kN42v2011SystemSecond = {
    .number = 43,
    .reader = "ReadN42v2011System",
    .call = SecondLongForm<&SpectrumReader::ReadN42v2011System>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 999,
};
