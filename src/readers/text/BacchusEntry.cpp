// The Bacchus reader as the loader sees it: row 60 of the probe chain and its record-navigation
// row.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kBacchusEntry;
constinit const ProbeRow kBacchusEntry = {
    .number = 60,
    .reader = "ReadBacchusFile",
    .call = LongForm<&SpectrumReader::ReadBacchusFile>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByBacchusFile,
    .settings = kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 41, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 27, .devicePath = true},
};

// Row 53 of the second spectrum's chain.
extern const SecondChainRow kBacchusSecond;
constinit const SecondChainRow kBacchusSecond = {
    .number = 53,
    .reader = "ReadBacchusFile",
    .call = SecondLongForm<&SpectrumReader::ReadBacchusFile>,
    .code = 38,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
