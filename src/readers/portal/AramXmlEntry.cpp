// The ARAM event reader as the loader sees it: row 28 of the probe chain, with the question
// whether to chart the file's count-rate profile and what its Yes sets.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/AramXml.h"
#include "stores/LoadStores.h"

namespace {

constexpr ClaimSteps kSteps = {
    .claimState = ApplyAramProfile,
    .profileQuestion = AskAramProfileQuestion,
};

}  // namespace

extern const ProbeRow kAramXmlEntry;
constinit const ProbeRow kAramXmlEntry = {
    .number = 28,
    .reader = "ReadAramXml",
    .call = ShortForm<&SpectrumReader::ReadAramXml>,
    .info = true,
    .cap = kNoRecordCap,
    .firstRead = FirstRead::Record1Untested,
    .failure = {FailureMessage::ProblemReadingSpectra, ResetMark::WhenQuiet},
    .loadedBy = &g_LoadedByAramXml,
    .settings = kNeutronCountsValid,
    .extras = kProfileQuestion,
    .steps = &kSteps,
    .navigation = {.number = 19, .after = kRemarkDescription | kAcceptRead, .keep = true},
    .waterfall = {.number = 15},
};

// Row 38 of the second spectrum's chain: a file without gamma spectra lets the next row try it.
extern const SecondChainRow kAramXmlSecond;
constinit const SecondChainRow kAramXmlSecond = {
    .number = 38,
    .reader = "ReadAramXml",
    .call = SecondShortForm<&SpectrumReader::ReadAramXml>,
    .zero = SecondCountZero::Next,
    .device = SecondDevice::Kept,
    .cap = kSecondRecordCap,
    .code = 22,
    .read = {.mode = READER_READ, .copy = SecondCopy::Capped},
};
