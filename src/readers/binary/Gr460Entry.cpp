// The GR-460/GR-660 reader as the loader sees it: row 15 of the probe chain and its
// record-navigation row.  The progress window shows in quiet loads too; the analysis copies are
// taken after the install.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "stores/LoadStores.h"

extern const ProbeRow kGr460BinaryEntry;
constinit const ProbeRow kGr460BinaryEntry = {
    .number = 15,
    .reader = "ReadGr460Binary",
    .call = ShortForm<&SpectrumReader::ReadGr460Binary>,
    .progress = ProgressRule::Always,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenQuiet},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByGr460Binary,
    .systemType = 104,
    .settings = kBackgroundLabel | kNeutronCountsValid | kEnergyWindowsAvailable | kTakesFileVariant,
    .navigation = {.number = 28, .after = kAcceptRead, .keep = true},
    .waterfall = {.number = 4},
};

// Row 25 of the second spectrum's chain.
extern const SecondChainRow kGr460BinarySecond;
constinit const SecondChainRow kGr460BinarySecond = {
    .number = 25,
    .reader = "ReadGr460Binary",
    .call = SecondShortForm<&SpectrumReader::ReadGr460Binary>,
    .negative = SecondNegative::Mismatch,
    .device = SecondDevice::Kept,
    .code = 104,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Plain, .marksPrimary = true, .allDetectors = true},
};
