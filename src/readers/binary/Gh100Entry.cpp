// The $GH100 reader as the loader sees it: row 1 of the probe chain.  It keeps no loaded-by flag
// and has no record-navigation row: the file holds one spectrum.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"

extern const ProbeRow kGh100BinaryEntry;
constinit const ProbeRow kGh100BinaryEntry = {
    .number = 1,
    .reader = "ReadGh100Binary",
    .call = LongForm<&SpectrumReader::ReadGh100Binary>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .settings = kNeutronCountsValid,
};

// Row 52 of the second spectrum's chain.
extern const SecondChainRow kGh100BinarySecond;
constinit const SecondChainRow kGh100BinarySecond = {
    .number = 52,
    .reader = "ReadGh100Binary",
    .call = SecondLongForm<&SpectrumReader::ReadGh100Binary>,
    .open = SecondOpen::Open,
    .code = 37,
    .read = {.mode = READER_READ, .copy = SecondCopy::Standard},
};
