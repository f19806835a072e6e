// The RSL PS reader as the loader sees it: row 2 of the probe chain and its record-navigation
// row.  Its failure box shows in quiet loads too.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kRslPsEntry;
constinit const ProbeRow kRslPsEntry = {
    .number = 2,
    .reader = "ReadRslPsText",
    .call = LongForm<&SpectrumReader::ReadRslPsText>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive, true},
    .loadedBy = &g_LoadedByRslPsText,
    .settings = kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 34, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 25, .devicePath = true},
};

// Row 5 of the second spectrum's chain.
extern const SecondChainRow kRslPsSecond;
constinit const SecondChainRow kRslPsSecond = {
    .number = 5,
    .reader = "ReadRslPsText",
    .call = SecondLongForm<&SpectrumReader::ReadRslPsText>,
    .negative = SecondNegative::ReadError,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
