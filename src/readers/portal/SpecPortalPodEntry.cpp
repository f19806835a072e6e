// The SpecPortal readers as the loader sees them: rows 18 (MPS Pod files) and 19 (alarm logs) of
// the probe chain, their record-navigation rows and their second-chain rows, which only claim.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/SpecPortalPod.h"
#include "stores/LoadStores.h"

namespace {

// A log of at most two gamma and two neutron detectors is shown as a small system's.
void FewDetectors(ClaimContext&) {
  if (g_GammaDetectorCount <= 2 && g_NeutronDetectorCount <= 2) g_SystemType = 102;
}

constexpr ClaimSteps kLogSteps = {
    .claimState = FewDetectors,
};

}  // namespace

extern const ProbeRow kN42MpsPodEntry;
constinit const ProbeRow kN42MpsPodEntry = {
    .number = 18,
    .reader = "ReadN42MpsPod",
    .call = ShortForm<&SpectrumReader::ReadN42MpsPod>,
    .progress = ProgressRule::Always,
    .info = true,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenQuiet},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByN42MpsPod,
    .systemType = 99,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable,
    .navigation = {.number = 25, .after = kAcceptRead | kAnalysisCaption, .keep = true},
    .waterfall = {.number = 19},
};

extern const ProbeRow kSpecPortalCsvEntry;
constinit const ProbeRow kSpecPortalCsvEntry = {
    .number = 19,
    .reader = "ReadSpecPortalCsv",
    .call = ShortForm<&SpectrumReader::ReadSpecPortalCsv>,
    .progress = ProgressRule::Always,
    .info = true,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenQuiet},
    .recordCaption = false,
    .loadedBy = &g_LoadedBySpecPortalCsv,
    .systemType = 99,
    .settings = kNeutronCountsValid | kWaterfallAvailable | kEnergyWindowsAvailable,
    .extras = kAnalysisWindow,
    .steps = &kLogSteps,
    .navigation = {.number = 26, .after = kAcceptRead | kAnalysisCaption, .keep = true},
    .waterfall = {.number = 20},
};

// Rows 15 and 16 of the second spectrum's chain: the claim alone hands the file on by its code.
extern const SecondChainRow kN42MpsPodSecond;
constinit const SecondChainRow kN42MpsPodSecond = {
    .number = 15,
    .reader = "ReadN42MpsPod",
    .call = SecondShortForm<&SpectrumReader::ReadN42MpsPod>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 33,
};

extern const SecondChainRow kSpecPortalCsvSecond;
constinit const SecondChainRow kSpecPortalCsvSecond = {
    .number = 16,
    .reader = "ReadSpecPortalCsv",
    .call = SecondShortForm<&SpectrumReader::ReadSpecPortalCsv>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 999,
};
