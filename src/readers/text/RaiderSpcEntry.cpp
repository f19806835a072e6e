// The RAIDER SPC text reader as the loader sees it: row 47 of the probe chain and its
// record-navigation row.  The analysis copies are taken after the install.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kRaiderSpcEntry;
constinit const ProbeRow kRaiderSpcEntry = {
    .number = 47,
    .reader = "ReadRaiderSpc",
    .call = LongForm<&SpectrumReader::ReadRaiderSpc>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByRaiderSpc,
    .settings = kNeutronCountsValid,
    .navigation = {.number = 44, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 30, .devicePath = true},
};

// Row 12 of the second spectrum's chain.
extern const SecondChainRow kRaiderSpcSecond;
constinit const SecondChainRow kRaiderSpcSecond = {
    .number = 12,
    .reader = "ReadRaiderSpc",
    .call = SecondLongForm<&SpectrumReader::ReadRaiderSpc>,
    .code = 43,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true},
};
