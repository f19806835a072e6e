// The MCA reader as the loader sees it: row 49 of the probe chain and its record-navigation row.
// The row takes no record caption.
#include "load/ReaderEntry.h"
#include "readers/binary_text/BinaryTextReaders.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kMcaBinaryEntry = {
    .number = 49,
    .reader = "ReadMcaBinary",
    .call = LongForm<&SpectrumReader::ReadMcaBinary>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .recordCaption = false,
    .loadedBy = &g_LoadedByMcaBinary,
    .settings = "n v",
    .navigation = {.number = 31, .after = "AK", .keep = true, .request = RowRequest::WithDevicePath},
};
