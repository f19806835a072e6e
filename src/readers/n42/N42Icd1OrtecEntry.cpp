// The ORTEC ICD1 reader as the loader sees it: row 39 of the probe chain (a one-second survey file
// asks which spectra to keep before the open), its record steps, and row 1 of the second
// spectrum's chain.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/n42/N42Icd1Ortec.h"
#include "stores/LoadStores.h"

extern const ProbeRow kN42Icd1OrtecEntry;
constinit const ProbeRow kN42Icd1OrtecEntry = {
    .number = 39,
    .reader = "ReadN42Icd1Ortec",
    .call = LongForm<&SpectrumReader::ReadN42Icd1Ortec>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42Icd1Ortec,
    .systemType = 102,
    .settings = kDescriptionLabel | kNeutronCountsValid | kWaterfallAvailable,
    .extras = kSurveyQuestion,
    .navigation = {.number = 60, .after = kAcceptRead | kAnalysisCaption, .request = RowRequest::WithDevicePath},
    .recordTextBesideBar = true,
    .waterfall = {.number = 45, .devicePath = true},
};

extern const SecondChainRow kN42Icd1OrtecSecond;
constinit const SecondChainRow kN42Icd1OrtecSecond = {
    .number = 1,
    .reader = "ReadN42Icd1Ortec",
    .call = SecondLongForm<&SpectrumReader::ReadN42Icd1Ortec>,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
