// The upper-case spectrometer reader as the loader sees it: row 35 of the probe chain, shown as a
// hand-held instrument's file.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kN42RsiSpectrometerEntry;
constinit const ProbeRow kN42RsiSpectrometerEntry = {
    .number = 35,
    .reader = "ReadN42RsiSpectrometer",
    .call = ShortForm<&SpectrumReader::ReadN42RsiSpectrometer>,
    .progress = ProgressRule::Always,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByN42RsiSpectrometer,
    .systemType = 102,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable |
                kEnergyWindowsAvailable | kTakesFileVariant,
    .extras = kCorruptStringWarning,
    .navigation = {.number = 27, .after = kAcceptRead | kAnalysisCaption, .keep = true},
    .waterfall = {.number = 7},
};

// Row 14 of the second spectrum's chain: a second file of this kind opens only over a primary
// file of the same kind (below 0: the type-mismatch warning).
extern const SecondChainRow kN42RsiSpectrometerSecond;
constinit const SecondChainRow kN42RsiSpectrometerSecond = {
    .number = 14,
    .reader = "ReadN42RsiSpectrometer",
    .call = SecondShortForm<&SpectrumReader::ReadN42RsiSpectrometer>,
    .negative = SecondNegative::Mismatch,
    .device = SecondDevice::Kept,
    .code = 35,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true},
};
