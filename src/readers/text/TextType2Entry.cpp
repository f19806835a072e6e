// The Type_2 column text reader as the loader sees it: row 9 of the probe chain and its
// record-navigation row (a record is a column).  A file it cannot read goes on to the next row;
// it takes neither analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kTextType2Entry;
constinit const ProbeRow kTextType2Entry = {
    .number = 9,
    .reader = "ReadTextType2",
    .call = ShortForm<&SpectrumReader::ReadTextType2>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByTextType2,
    .navigation = {.number = 18, .after = kRemarkDescription | kAcceptRead},
};

// Row 37 of the second spectrum's chain.
extern const SecondChainRow kTextType2Second;
constinit const SecondChainRow kTextType2Second = {
    .number = 37,
    .reader = "ReadTextType2",
    .call = SecondShortForm<&SpectrumReader::ReadTextType2>,
    .open = SecondOpen::Open,
    .zero = SecondCountZero::Next,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 17,
    .read = {.mode = READER_READ, .copy = SecondCopy::Capped, .cap = 32768},
};
