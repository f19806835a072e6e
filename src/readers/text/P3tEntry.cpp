// The P3T reader as the loader sees it: row 48 of the probe chain.  It takes neither analysis
// copy nor a record caption, and no ".XMN" file goes past its row.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

extern const ProbeRow kP3tEntry;
constinit const ProbeRow kP3tEntry = {
    .number = 48,
    .reader = "ReadP3tFile",
    .call = ShortForm<&SpectrumReader::ReadP3tFile>,
    .info = true,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByP3tFile,
    .settings = kNeutronCountsValid,
    .xmnEndAfter = true,
};

// Row 17 of the second spectrum's chain.
extern const SecondChainRow kP3tSecond;
constinit const SecondChainRow kP3tSecond = {
    .number = 17,
    .reader = "ReadP3tFile",
    .call = SecondShortForm<&SpectrumReader::ReadP3tFile>,
    .device = SecondDevice::Kept,
    .code = 34,
    .read = {.mode = READER_READ, .copy = SecondCopy::Plain, .marksPrimary = true},
};
