// The Radware 1D reader as the loader sees it: row 41 of the probe chain.  It shares the .spe
// name with the IAEA SPE files, so a file it cannot read goes on to the next row; it takes neither
// analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "readers/binary_text/BinaryTextReaders.h"
#include "stores/LoadStores.h"

constinit const ProbeRow kRadware1dEntry = {
    .number = 41,
    .reader = "ReadRadware1d",
    .call = ShortForm<&SpectrumReader::ReadRadware1d>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByRadware1d,
};
