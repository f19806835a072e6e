// The Bacchus reader as the loader sees it: row 60 of the probe chain and its record-navigation
// row.
#include "load/ReaderEntry.h"
#include "readers/binary_text/TextLogKit.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kBacchusEntry = {
    .number = 60,
    .reader = "ReadBacchusFile",
    .call = LongForm<&SpectrumReader::ReadBacchusFile>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByBacchusFile,
    .settings = "n v",
    .navigation = {.number = 41, .after = "AK", .request = RowRequest::WithDevicePath},
};
