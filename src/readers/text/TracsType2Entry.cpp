// The TRACS Type 2 reader as the loader sees it: row 21 of the probe chain and its
// record-navigation row.  A file it cannot read goes on to the next row; it takes neither
// analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kTracsType2Entry;
constinit const ProbeRow kTracsType2Entry = {
    .number = 21,
    .reader = "ReadTracsType2",
    .call = ShortForm<&SpectrumReader::ReadTracsType2>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByTracsType2,
    .navigation = {.number = 14, .after = kNoNeutronCounts | kRemarkDescription | kAcceptRead, .keep = true},
    .waterfall = {.number = 12},
};

// Row 32 of the second spectrum's chain.
extern const SecondChainRow kTracsType2Second;
constinit const SecondChainRow kTracsType2Second = {
    .number = 32,
    .reader = "ReadTracsType2",
    .call = SecondShortForm<&SpectrumReader::ReadTracsType2>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .code = 113,
    .read = {.mode = READER_READ, .copy = SecondCopy::Quadratic},
};
