// The identiFINDER text reader as the loader sees it: row 45 of the probe chain.  It sets no
// loaded-by flag, so no record step finds it again (its files hold one spectrum); the analysis
// copies are taken after the install.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"

extern const ProbeRow kIdentifinderSpcEntry;
constinit const ProbeRow kIdentifinderSpcEntry = {
    .number = 45,
    .reader = "ReadIdentifinderSpc",
    .call = LongForm<&SpectrumReader::ReadIdentifinderSpc>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::BothAfterInstall,
    .settings = kBackgroundLabel | kNeutronCountsValid,
};

// Row 10 of the second spectrum's chain.
extern const SecondChainRow kIdentifinderSpcSecond;
constinit const SecondChainRow kIdentifinderSpcSecond = {
    .number = 10,
    .reader = "ReadIdentifinderSpc",
    .call = SecondLongForm<&SpectrumReader::ReadIdentifinderSpc>,
    .code = 555,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true},
};
