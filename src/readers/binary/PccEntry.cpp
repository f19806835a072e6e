// The TALMIR PCC reader as the loader sees it: row 24 of the probe chain and its
// record-navigation row.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kPccBinaryEntry;
constinit const ProbeRow kPccBinaryEntry = {
    .number = 24,
    .reader = "ReadPccBinary",
    .call = LongForm<&SpectrumReader::ReadPccBinary>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenQuiet},
    .loadedBy = &g_LoadedByPccBinary,
    .settings = kDescriptionLabel | kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 30, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 22, .devicePath = true},
};

// Row 8 of the second spectrum's chain.
extern const SecondChainRow kPccBinarySecond;
constinit const SecondChainRow kPccBinarySecond = {
    .number = 8,
    .reader = "ReadPccBinary",
    .call = SecondLongForm<&SpectrumReader::ReadPccBinary>,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true},
};
