// The SPALAX reader as the loader sees it: row 42 of the probe chain.  Its analysis copies are
// taken after the install.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kSpalaxEntry;
constinit const ProbeRow kSpalaxEntry = {
    .number = 42,
    .reader = "ReadSpalaxFile",
    .call = ShortForm<&SpectrumReader::ReadSpalaxFile>,
    .info = true,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedBySpalaxFile,
};

// Row 18 of the second spectrum's chain.
extern const SecondChainRow kSpalaxSecond;
constinit const SecondChainRow kSpalaxSecond = {
    .number = 18,
    .reader = "ReadSpalaxFile",
    .call = SecondShortForm<&SpectrumReader::ReadSpalaxFile>,
    .device = SecondDevice::Kept,
    .code = 32,
    .read = {.mode = READER_READ, .copy = SecondCopy::Plain, .marksPrimary = true},
};
