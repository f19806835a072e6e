// The Type_6 and Toolkit TKA reader as the loader sees it: row 51 of the probe chain.  A file it
// cannot read goes on to the next row; it takes neither analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kCanberraTkaEntry;
constinit const ProbeRow kCanberraTkaEntry = {
    .number = 51,
    .reader = "ReadCanberraTka",
    .call = ShortForm<&SpectrumReader::ReadCanberraTka>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByCanberraTka,
};

// Row 60 of the second spectrum's chain.
extern const SecondChainRow kCanberraTkaSecond;
constinit const SecondChainRow kCanberraTkaSecond = {
    .number = 60,
    .reader = "ReadCanberraTka",
    .call = SecondShortForm<&SpectrumReader::ReadCanberraTka>,
    .open = SecondOpen::Open,
    .zero = SecondCountZero::Next,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 56,
    .read = {.mode = READER_READ, .copy = SecondCopy::Capped, .timeFloor = 0.03},
};
