// The MCA reader as the loader sees it: row 49 of the probe chain and its record-navigation row.
// The row takes no record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kMcaBinaryEntry;
constinit const ProbeRow kMcaBinaryEntry = {
    .number = 49,
    .reader = "ReadMcaBinary",
    .call = LongForm<&SpectrumReader::ReadMcaBinary>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .recordCaption = false,
    .loadedBy = &g_LoadedByMcaBinary,
    .settings = kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 31, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 23, .devicePath = true},
};

// Row 49 of the second spectrum's chain.
extern const SecondChainRow kMcaBinarySecond;
constinit const SecondChainRow kMcaBinarySecond = {
    .number = 49,
    .reader = "ReadMcaBinary",
    .call = SecondLongForm<&SpectrumReader::ReadMcaBinary>,
    .code = 36,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true},
};
