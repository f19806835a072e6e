// The multi-sample Radiation Solutions reader as the loader sees it: row 34 of the probe chain.  A
// file of two binnings asks which to show right after the claim; a file of few detectors is shown
// as a hand-held instrument's.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "readers/n42/N42RsiMulti.h"
#include "stores/LoadStores.h"

namespace {

void FewDetectors(ClaimContext&) {
  if (g_GammaDetectorCount < 3 && g_NeutronDetectorCount < 3) g_SystemType = 102;
}

constexpr ClaimSteps kSteps = {
    .claimState = FewDetectors,
    .dataSetQuestion = AskRsiBinning,
};

}  // namespace

extern const ProbeRow kN42RsiMultiEntry;
constinit const ProbeRow kN42RsiMultiEntry = {
    .number = 34,
    .reader = "ReadN42RsiMulti",
    .call = LongForm<&SpectrumReader::ReadN42RsiMulti>,
    .form = RequestForm::Long,
    .progress = ProgressRule::Always,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42RsiMulti,
    .systemType = 99,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable |
                kEnergyWindowsAvailable | kTakesFileVariant,
    .extras = kCorruptStringWarning | kDataSetQuestion | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 47, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 33, .devicePath = true},
};
