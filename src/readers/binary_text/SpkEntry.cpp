// The SPK reader as the loader sees it: row 52 of the probe chain.  The probe looks only at the
// name, so a failed read hands the file on to the next row.
#include "load/ReaderEntry.h"
#include "readers/binary_text/BinaryTextReaders.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kSpkBinaryEntry = {
    .number = 52,
    .reader = "ReadSpkBinary",
    .call = LongForm<&SpectrumReader::ReadSpkBinary>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::Next},
    .loadedBy = &g_LoadedBySpkBinary,
    .settings = "n v",
};
