// The Type_2 column text reader as the loader sees it: row 9 of the probe chain and its
// record-navigation row (a record is a column).  A file it cannot read goes on to the next row;
// it takes neither analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "readers/binary_text/TextSpectra.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kTextType2Entry = {
    .number = 9,
    .reader = "ReadTextType2",
    .call = ShortForm<&SpectrumReader::ReadTextType2>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByTextType2,
    .navigation = {.number = 18, .after = "DA"},
};
