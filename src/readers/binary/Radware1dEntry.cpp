// The Radware 1D reader as the loader sees it: row 41 of the probe chain.  It shares the .spe
// name with the IAEA SPE files, so a file it cannot read goes on to the next row; it takes neither
// analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kRadware1dEntry;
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

// Row 22 of the second spectrum's chain.
extern const SecondChainRow kRadware1dSecond;
constinit const SecondChainRow kRadware1dSecond = {
    .number = 22,
    .reader = "ReadRadware1d",
    .call = SecondShortForm<&SpectrumReader::ReadRadware1d>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .code = 27,
    .read = {.mode = READER_READ, .copy = SecondCopy::Capped},
};
