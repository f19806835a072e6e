// The Type_3 one-line number reader as the loader sees it: row 8 of the probe chain.  A file it
// cannot read goes on to the next row; it takes neither analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "readers/binary_text/TextSpectra.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kTextType3Entry = {
    .number = 8,
    .reader = "ReadTextType3",
    .call = ShortForm<&SpectrumReader::ReadTextType3>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByTextType3,
};
