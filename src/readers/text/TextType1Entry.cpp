// The Type_1 two-column text reader as the loader sees it: row 10 of the probe chain, its claim
// step and its record-navigation row.  A file it cannot read goes on to the next row; it takes
// neither analysis copies nor a record caption.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextSpectra.h"
#include "stores/LoadStores.h"

namespace {

// A closing edge row made the energies bin edges: the display shows few bins.
StepVerdict MarkFewBins(ClaimContext&) {
  MarkFewBinSpectrum();
  return StepVerdict::Continue;
}

constexpr ClaimSteps kSteps = {.afterRead = MarkFewBins};

}  // namespace

extern const ProbeRow kTextType1Entry;
constinit const ProbeRow kTextType1Entry = {
    .number = 10,
    .reader = "ReadTextType1",
    .call = ShortForm<&SpectrumReader::ReadTextType1>,
    .info = true,
    .failure = {FailureMessage::Next},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByTextType1,
    .steps = &kSteps,
    .navigation = {.number = 17, .after = kRemarkDescription | kAcceptRead},
};

// Row 35 of the second spectrum's chain.
extern const SecondChainRow kTextType1Second;
constinit const SecondChainRow kTextType1Second = {
    .number = 35,
    .reader = "ReadTextType1",
    .call = SecondShortForm<&SpectrumReader::ReadTextType1>,
    .open = SecondOpen::Open,
    .zero = SecondCountZero::Next,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 16,
    .read = {.mode = READER_READ, .copy = SecondCopy::Quadratic, .guarded = true, .capped = true, .energyTable = true},
};
