// The CSV rate-row reader as the loader sees it: row 66 of the probe chain and its
// record-navigation row.  Its files may hold far more rows than most readers keep, and feed the
// waterfall view.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kCsvRateRowsEntry;
constinit const ProbeRow kCsvRateRowsEntry = {
    .number = 66,
    .reader = "ReadSimpleCsv",
    .call = LongForm<&SpectrumReader::ReadSimpleCsv>,
    .form = RequestForm::Long,
    .cap = kWideRecordCap,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::None,
    .loadedBy = &g_LoadedBySimpleCsv,
    .systemType = 102,
    .settings = kNeutronCountsValid | kWaterfallAvailable | kTakesFileVariant,
    .navigation = {.number = 59, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .recordTextBesideBar = true,
    .waterfall = {.number = 46, .devicePath = true},
};

// Row 57 of the second spectrum's chain.
extern const SecondChainRow kCsvRateRowsSecond;
constinit const SecondChainRow kCsvRateRowsSecond = {
    .number = 57,
    .reader = "ReadSimpleCsv",
    .call = SecondLongForm<&SpectrumReader::ReadSimpleCsv>,
    .code = 51,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
