// The CSV report reader as the loader sees it: row 65 of the probe chain and its
// record-navigation row.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kCsvReportEntry;
constinit const ProbeRow kCsvReportEntry = {
    .number = 65,
    .reader = "ReadCsvReport",
    .call = LongForm<&SpectrumReader::ReadCsvReport>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByCsvReport,
    .settings = kNeutronCountsValid,
    .navigation = {.number = 51, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .recordTextBesideBar = true,
    .waterfall = {.number = 36, .devicePath = true},
};

// Row 56 of the second spectrum's chain.
extern const SecondChainRow kCsvReportSecond;
constinit const SecondChainRow kCsvReportSecond = {
    .number = 56,
    .reader = "ReadCsvReport",
    .call = SecondLongForm<&SpectrumReader::ReadCsvReport>,
    .code = 48,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
