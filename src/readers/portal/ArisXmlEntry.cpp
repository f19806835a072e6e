// The ARIS XML reader as the loader sees it: row 17 of the probe chain.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/ArisXml.h"
#include "stores/LoadStores.h"

extern const ProbeRow kArisXmlEntry;
constinit const ProbeRow kArisXmlEntry = {
    .number = 17,
    .reader = "ReadArisXml",
    .call = ShortForm<&SpectrumReader::ReadArisXml>,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByArisXml,
    .settings = kBackgroundLabel | kNeutronCountsValid | kNeutronCountsSeeFile | kTakesFileVariant,
    .extras = kAnalysisWindow,
    .navigation = {.number = 12, .after = kAcceptRead | kAnalysisCaption, .keep = true},
    .waterfall = {.number = 10},
};

// Row 30 of the second spectrum's chain: the reader has no second-spectrum slot, so the file is
// opened as a primary one; the record keeps its PolyFit pairs.
extern const SecondChainRow kArisXmlSecond;
constinit const SecondChainRow kArisXmlSecond = {
    .number = 30,
    .reader = "ReadArisXml",
    .call = SecondShortForm<&SpectrumReader::ReadArisXml>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .code = 312,
    .read = {.mode = READER_READ, .copy = SecondCopy::Quadratic, .pairs = true},
};
