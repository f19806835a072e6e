// The identiFINDER text reader as the loader sees it: row 45 of the probe chain.  It sets no
// loaded-by flag, so no record step finds it again (its files hold one spectrum); the analysis
// copies are taken after the install.
#include "load/ReaderEntry.h"
#include "readers/binary_text/TextSpectra.h"

constinit const ProbeRow kIdentifinderSpcEntry = {
    .number = 45,
    .reader = "ReadIdentifinderSpc",
    .call = LongForm<&SpectrumReader::ReadIdentifinderSpc>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::BothAfterInstall,
    .settings = "b n",
};
