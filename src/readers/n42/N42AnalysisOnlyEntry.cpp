// The analysis-only reader as the loader sees it: row 63 of the probe chain.  The file is one
// record; the analysis window shows the results the open collected.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/n42/N42AnalysisOnly.h"
#include "stores/LoadStores.h"

extern const ProbeRow kN42AnalysisOnlyEntry;
constinit const ProbeRow kN42AnalysisOnlyEntry = {
    .number = 63,
    .reader = "ReadN42AnalysisOnly",
    .call = LongForm<&SpectrumReader::ReadN42AnalysisOnly>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42AnalysisOnly,
    .settings = kNeutronCountsValid | kNoTimeWarnings,
    .extras = kCorruptStringWarning | kAnalysisWindow,
};

// Row 64 of the second spectrum's chain: the claim alone hands the file on, as a kind the second
// spectrum does not take.
extern const SecondChainRow kN42AnalysisOnlySecond;
constinit const SecondChainRow kN42AnalysisOnlySecond = {
    .number = 64,
    .reader = "ReadN42AnalysisOnly",
    .call = SecondLongForm<&SpectrumReader::ReadN42AnalysisOnly>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 999,
};
