// The RadAssist reader as the loader sees it: row 70 of the probe chain and its
// record-navigation row.  The claim opens the analysis window on the isotope results.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kRadAssistEntry;
constinit const ProbeRow kRadAssistEntry = {
    .number = 70,
    .reader = "ReadRadAssistText",
    .call = LongForm<&SpectrumReader::ReadRadAssistText>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByRadAssistText,
    .settings = kDescriptionLabel | kNeutronCountsValid,
    .extras = kAnalysisWindow,
    .navigation = {.number = 58, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .recordTextBesideBar = true,
};

// Row 44 of the second spectrum's chain.
extern const SecondChainRow kRadAssistSecond;
constinit const SecondChainRow kRadAssistSecond = {
    .number = 44,
    .reader = "ReadRadAssistText",
    .call = SecondLongForm<&SpectrumReader::ReadRadAssistText>,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
