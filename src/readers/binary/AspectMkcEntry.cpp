// The Aspect MKC reader as the loader sees it: row 64 of the probe chain and its
// record-navigation row.  The probe demands the exact file length, so a claimed file always reads.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kAspectMkcEntry;
constinit const ProbeRow kAspectMkcEntry = {
    .number = 64,
    .reader = "ReadAspectMkc",
    .call = LongForm<&SpectrumReader::ReadAspectMkc>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByAspectMkc,
    .settings = kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 50, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 35, .devicePath = true},
};

// Row 54 of the second spectrum's chain.
extern const SecondChainRow kAspectMkcSecond;
constinit const SecondChainRow kAspectMkcSecond = {
    .number = 54,
    .reader = "ReadAspectMkc",
    .call = SecondLongForm<&SpectrumReader::ReadAspectMkc>,
    .code = 47,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
