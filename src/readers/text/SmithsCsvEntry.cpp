// The Smiths CSV reader as the loader sees it: row 14 of the probe chain and its
// record-navigation row.  Its analysis copies are taken after the install.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kSmithsCsvEntry;
constinit const ProbeRow kSmithsCsvEntry = {
    .number = 14,
    .reader = "ReadSmithsCsv",
    .call = ShortForm<&SpectrumReader::ReadSmithsCsv>,
    .info = true,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenQuiet},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedBySmithsCsv,
    .settings = kBackgroundLabel | kNeutronCountsValid,
    .navigation = {.number = 24, .after = kAcceptRead | kAnalysisCaption, .keep = true},
    .waterfall = {.number = 18},
};

// Row 20 of the second spectrum's chain.
extern const SecondChainRow kSmithsCsvSecond;
constinit const SecondChainRow kSmithsCsvSecond = {
    .number = 20,
    .reader = "ReadSmithsCsv",
    .call = SecondShortForm<&SpectrumReader::ReadSmithsCsv>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .code = 30,
    .read = {.mode = READER_READ, .copy = SecondCopy::Plain, .marksPrimary = true},
};
