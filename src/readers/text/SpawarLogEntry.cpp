// The SPAWAR log reader as the loader sees it: row 61 of the probe chain and its
// record-navigation row.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kSpawarLogEntry;
constinit const ProbeRow kSpawarLogEntry = {
    .number = 61,
    .reader = "ReadSpawarLog",
    .call = LongForm<&SpectrumReader::ReadSpawarLog>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedBySpawarLog,
    .settings = kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 43, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 29, .devicePath = true},
};

// Row 55 of the second spectrum's chain.
extern const SecondChainRow kSpawarLogSecond;
constinit const SecondChainRow kSpawarLogSecond = {
    .number = 55,
    .reader = "ReadSpawarLog",
    .call = SecondLongForm<&SpectrumReader::ReadSpawarLog>,
    .code = 42,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
