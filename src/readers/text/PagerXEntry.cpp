// The STE Pager-X reader as the loader sees it: row 6 of the probe chain and its
// record-navigation row.  A file it cannot read goes on to the next row; it takes neither
// analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kPagerXTextEntry;
constinit const ProbeRow kPagerXTextEntry = {
    .number = 6,
    .reader = "ReadPagerXText",
    .call = ShortForm<&SpectrumReader::ReadPagerXText>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByPagerXText,
    .navigation = {.number = 23, .after = kAcceptRead},
};

// Row 21 of the second spectrum's chain.
extern const SecondChainRow kPagerXTextSecond;
constinit const SecondChainRow kPagerXTextSecond = {
    .number = 21,
    .reader = "ReadPagerXText",
    .call = SecondShortForm<&SpectrumReader::ReadPagerXText>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .code = 28,
    .read = {.mode = READER_READ, .copy = SecondCopy::Capped},
};
