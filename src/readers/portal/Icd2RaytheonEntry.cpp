// The Raytheon ICD2 portal reader as the loader sees it: row 27 of the probe chain.  A file of
// analysis results without a spectrum loads as one empty record; the results window names the
// sample the first read returned.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/Icd2Raytheon.h"
#include "stores/LoadStores.h"

namespace {

constexpr ClaimSteps kSteps = {
    .afterOpen = Icd2EmptyRecordStep,
    .analysisWindow = ShowIcd2AnalysisWindow,
};

}  // namespace

extern const ProbeRow kN42Icd2RaytheonEntry;
constinit const ProbeRow kN42Icd2RaytheonEntry = {
    .number = 27,
    .reader = "ReadN42Icd2Raytheon",
    .call = LongForm<&SpectrumReader::ReadN42Icd2Raytheon>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42Icd2Raytheon,
    .icdType = 8,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable,
    .extras = kCorruptStringWarning | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 35, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
};

// Row 4 of the second spectrum's chain: a file without spectra (a count below 1) is refused, and
// its records are read by the device path the open names.
extern const SecondChainRow kN42Icd2RaytheonSecond;
constinit const SecondChainRow kN42Icd2RaytheonSecond = {
    .number = 4,
    .reader = "ReadN42Icd2Raytheon",
    .call = SecondLongForm<&SpectrumReader::ReadN42Icd2Raytheon>,
    .negative = SecondNegative::Refuse,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
