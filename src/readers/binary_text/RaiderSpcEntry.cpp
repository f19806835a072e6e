// The RAIDER SPC text reader as the loader sees it: row 47 of the probe chain and its
// record-navigation row.  The analysis copies are taken after the install.
#include "load/ReaderEntry.h"
#include "readers/binary_text/TextSpectra.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kRaiderSpcEntry = {
    .number = 47,
    .reader = "ReadRaiderSpc",
    .call = LongForm<&SpectrumReader::ReadRaiderSpc>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByRaiderSpc,
    .settings = "n",
    .navigation = {.number = 44, .after = "AK", .request = RowRequest::WithDevicePath},
};
