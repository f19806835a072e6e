// The TRACS Type 1 reader as the loader sees it: row 20 of the probe chain and its
// record-navigation row.  A file it cannot read goes on to the next row; it takes neither
// analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kTracsType1Entry;
constinit const ProbeRow kTracsType1Entry = {
    .number = 20,
    .reader = "ReadTracsType1",
    .call = ShortForm<&SpectrumReader::ReadTracsType1>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByTracsType1,
    .navigation = {.number = 13, .after = kNoNeutronCounts | kRemarkDescription | kAcceptRead, .keep = true},
    .waterfall = {.number = 11},
};

// Row 31 of the second spectrum's chain.
extern const SecondChainRow kTracsType1Second;
constinit const SecondChainRow kTracsType1Second = {
    .number = 31,
    .reader = "ReadTracsType1",
    .call = SecondShortForm<&SpectrumReader::ReadTracsType1>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .code = 13,
    .read = {.mode = READER_READ, .copy = SecondCopy::Quadratic},
};
