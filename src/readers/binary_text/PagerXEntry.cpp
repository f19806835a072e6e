// The STE Pager-X reader as the loader sees it: row 6 of the probe chain and its
// record-navigation row.  A file it cannot read goes on to the next row; it takes neither
// analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "readers/binary_text/TextSpectra.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kPagerXTextEntry = {
    .number = 6,
    .reader = "ReadPagerXText",
    .call = ShortForm<&SpectrumReader::ReadPagerXText>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByPagerXText,
    .navigation = {.number = 23, .after = "A"},
};
