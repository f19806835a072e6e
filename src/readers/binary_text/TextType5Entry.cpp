// The Type_5 bare-number reader as the loader sees it: row 50 of the probe chain.  A file it
// cannot read goes on to the next row; it takes neither analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "readers/binary_text/TextSpectra.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kTextType5Entry = {
    .number = 50,
    .reader = "ReadTextType5",
    .call = ShortForm<&SpectrumReader::ReadTextType5>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByTextType5,
};
