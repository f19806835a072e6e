// The Type_5 bare-number reader as the loader sees it: row 50 of the probe chain.  A file it
// cannot read goes on to the next row; it takes neither analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kTextType5Entry;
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

// Row 59 of the second spectrum's chain.
extern const SecondChainRow kTextType5Second;
constinit const SecondChainRow kTextType5Second = {
    .number = 59,
    .reader = "ReadTextType5",
    .call = SecondShortForm<&SpectrumReader::ReadTextType5>,
    .open = SecondOpen::Open,
    .zero = SecondCountZero::Next,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 55,
    .read = {.mode = READER_READ, .copy = SecondCopy::Capped},
};
