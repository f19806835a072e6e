// The RIIDEye reader as the loader sees it: row 38 of the probe chain, its record steps, and row 46
// of the second spectrum's chain.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kN42RiidEyeEntry;
constinit const ProbeRow kN42RiidEyeEntry = {
    .number = 38,
    .reader = "ReadN42RiidEye",
    .call = LongForm<&SpectrumReader::ReadN42RiidEye>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42RiidEye,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable | kTakesFileVariant,
    .extras = kCorruptStringWarning | kAnalysisWindow,
    .navigation = {.number = 55, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .recordTextBesideBar = true,
};

extern const SecondChainRow kN42RiidEyeSecond;
constinit const SecondChainRow kN42RiidEyeSecond = {
    .number = 46,
    .reader = "ReadN42RiidEye",
    .call = SecondLongForm<&SpectrumReader::ReadN42RiidEye>,
    .code = 52,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
