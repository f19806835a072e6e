// The Protect-US reader as the loader sees it: row 5 of the probe chain.  Its failure box shows
// in quiet loads too, and the serial number the open finds joins the instrument text.
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/text/TextLogKit.h"
#include "stores/LoadStores.h"

namespace {

// READER_INFO gave "Protect-US: "; the open's "   Serial Number: ..." follows it.
void AddSerialNumber(ClaimContext& claim) {
  CopyBounded(g_FileInstrumentInfo, std::string(g_FileInstrumentInfo) + g_ReadInstrumentInfo);
  claim.instrumentInfo += g_ReadInstrumentInfo;
}

constexpr ClaimSteps kSteps = {.afterInstrument = AddSerialNumber};

}  // namespace

extern const ProbeRow kProtectUsEntry;
constinit const ProbeRow kProtectUsEntry = {
    .number = 5,
    .reader = "ReadProtectUs",
    .call = ShortForm<&SpectrumReader::ReadProtectUs>,
    .info = true,
    .failure = {FailureMessage::ProblemReadingFile, ResetMark::WhenInteractive, true},
    .analysis = AnalysisCopies::BothAfterInstall,
    .loadedBy = &g_LoadedByProtectUs,
    .settings = kBackgroundLabel | kNeutronCountsValid,
    .steps = &kSteps,
};

// Row 19 of the second spectrum's chain.
extern const SecondChainRow kProtectUsSecond;
constinit const SecondChainRow kProtectUsSecond = {
    .number = 19,
    .reader = "ReadProtectUs",
    .call = SecondShortForm<&SpectrumReader::ReadProtectUs>,
    .open = SecondOpen::Open,
    .device = SecondDevice::Kept,
    .code = 31,
    .read = {.mode = READER_READ, .copy = SecondCopy::Plain, .marksPrimary = true},
};
