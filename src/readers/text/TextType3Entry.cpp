// The Type_3 one-line number reader as the loader sees it: row 8 of the probe chain.  A file it
// cannot read goes on to the next row; it takes neither analysis copies nor a record caption.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

extern const ProbeRow kTextType3Entry;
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

// Row 36 of the second spectrum's chain.
extern const SecondChainRow kTextType3Second;
constinit const SecondChainRow kTextType3Second = {
    .number = 36,
    .reader = "ReadTextType3",
    .call = SecondShortForm<&SpectrumReader::ReadTextType3>,
    .open = SecondOpen::Open,
    .zero = SecondCountZero::Next,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 21,
    .read = {.mode = READER_READ, .copy = SecondCopy::Capped},
};
