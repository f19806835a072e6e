// The TALMIR PCF reader as the loader sees it: row 44 of the probe chain and its
// record-navigation row.  The title ("Title:   ...") is copied as analysis text after the install.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kPcfBinaryEntry;
constinit const ProbeRow kPcfBinaryEntry = {
    .number = 44,
    .reader = "ReadPcfBinary",
    .call = LongForm<&SpectrumReader::ReadPcfBinary>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByPcfBinary,
    .settings = kBackgroundLabel | kNeutronCountsValid | kTakesFileVariant,
    .navigation = {.number = 29, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 21, .devicePath = true},
};

// Row 9 of the second spectrum's chain.
extern const SecondChainRow kPcfBinarySecond;
constinit const SecondChainRow kPcfBinarySecond = {
    .number = 9,
    .reader = "ReadPcfBinary",
    .call = SecondLongForm<&SpectrumReader::ReadPcfBinary>,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true, .pairs = true},
};
