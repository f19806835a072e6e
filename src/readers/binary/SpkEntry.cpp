// The SPK reader as the loader sees it: row 52 of the probe chain.  The probe looks only at the
// name, so a failed read hands the file on to the next row.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kSpkBinaryEntry;
constinit const ProbeRow kSpkBinaryEntry = {
    .number = 52,
    .reader = "ReadSpkBinary",
    .call = LongForm<&SpectrumReader::ReadSpkBinary>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::Next},
    .loadedBy = &g_LoadedBySpkBinary,
    .settings = kNeutronCountsValid | kTakesFileVariant,
};

// Row 24 of the second spectrum's chain.
extern const SecondChainRow kSpkBinarySecond;
constinit const SecondChainRow kSpkBinarySecond = {
    .number = 24,
    .reader = "ReadSpkBinary",
    .call = SecondLongForm<&SpectrumReader::ReadSpkBinary>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 2,
    .fixedRecordCount = 1,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
