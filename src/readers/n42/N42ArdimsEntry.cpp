// The ARDIMS survey-meter reader as the loader sees it: row 11 of the probe chain.  The meter has
// one gamma detector, so its files are shown as a hand-held instrument's.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

namespace {

void FewGammaDetectors(ClaimContext&) {
  if (g_GammaDetectorCount < 3) g_SystemType = 102;
}

constexpr ClaimSteps kSteps = {
    .claimState = FewGammaDetectors,
};

}  // namespace

extern const ProbeRow kN42ArdimsEntry;
constinit const ProbeRow kN42ArdimsEntry = {
    .number = 11,
    .reader = "ReadN42Ardims",
    .call = LongForm<&SpectrumReader::ReadN42Ardims>,
    .form = RequestForm::Long,
    .progress = ProgressRule::Always,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42Ardims,
    .systemType = 99,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable | kNoRecordDescription | kTakesFileVariant,
    .extras = kCorruptStringWarning | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 53, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 38, .devicePath = true},
};

// Row 3 of the second spectrum's chain: the second file's records and device path are its own.
extern const SecondChainRow kN42ArdimsSecond;
constinit const SecondChainRow kN42ArdimsSecond = {
    .number = 3,
    .reader = "ReadN42Ardims",
    .call = SecondLongForm<&SpectrumReader::ReadN42Ardims>,
    .code = 49,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
