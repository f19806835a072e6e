// The RadSeeker ICD1 reader as the loader sees it: row 3 of the probe chain (its failure shows in
// quiet loads too), its record steps, and row 6 of the second spectrum's chain.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kN42Icd1RadSeekerEntry;
constinit const ProbeRow kN42Icd1RadSeekerEntry = {
    .number = 3,
    .reader = "ReadN42Icd1RadSeeker",
    .call = LongForm<&SpectrumReader::ReadN42Icd1RadSeeker>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive, true},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByN42Icd1RadSeeker,
    .settings = kBackgroundLabel | kStabilizationLabel | kNeutronCountsValid | kTakesFileVariant,
    .extras = kCorruptStringWarning,
    .navigation = {.number = 32, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 24, .devicePath = true},
};

extern const SecondChainRow kN42Icd1RadSeekerSecond;
constinit const SecondChainRow kN42Icd1RadSeekerSecond = {
    .number = 6,
    .reader = "ReadN42Icd1RadSeeker",
    .call = SecondLongForm<&SpectrumReader::ReadN42Icd1RadSeeker>,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
