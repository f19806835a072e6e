// The PPCZT reader as the loader sees it: row 53 of the probe chain and its record-navigation row.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kPpcztEntry;
constinit const ProbeRow kPpcztEntry = {
    .number = 53,
    .reader = "ReadPpcztData",
    .call = LongForm<&SpectrumReader::ReadPpcztData>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByPpcztData,
    .settings = kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 42, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 28, .devicePath = true},
};

// Row 50 of the second spectrum's chain.
extern const SecondChainRow kPpcztSecond;
constinit const SecondChainRow kPpcztSecond = {
    .number = 50,
    .reader = "ReadPpcztData",
    .call = SecondLongForm<&SpectrumReader::ReadPpcztData>,
    .code = 39,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
