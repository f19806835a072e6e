// The MPT reader as the loader sees it: row 29 of the probe chain, its claim steps and its
// record-navigation row.  The count has no cap, the loader keeps one position more than the
// samples, the first read is not tested and no record caption is taken.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kSkipsWithoutWarning = 2;

StepVerdict MarkOpening(ClaimContext&) {
  g_ReadInProgress = 1;
  return StepVerdict::Continue;
}

// The open is over: the analyst hears of more than two records left out.
StepVerdict WarnOfSkippedRecords(ClaimContext&) {
  g_ReadInProgress = 0;
  if (g_ReadZeroRecordCount > kSkipsWithoutWarning && g_QuietLoad == 0) {
    const std::string text = platform::FormatPrintf(
        "Found %ld records with 0 livetime or 0 gamma counts! \n\nVantorel will ignore these records.",
        static_cast<long>(g_ReadZeroRecordCount));
    platform::Host().MessageBox(text, "File Warning", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  return StepVerdict::Continue;
}

void NameTheFileKind(ClaimContext& claim) {
  CopyBounded(g_FileInstrumentInfo, "TRACS Backpack (MPT)");
  claim.instrumentInfo = g_FileInstrumentInfo;
}

void NameTheDetectors(ClaimContext&) {
  g_GammaDetectorNames[1] = "Gam #1";
  g_GammaDetectorNames[2] = "Gam #2";
  g_NeutronDetectorNames[1] = "Neut #1";
  g_NeutronDetectorNames[2] = "Neut #2";
}

constexpr ClaimSteps kSteps = {
    .afterDetect = MarkOpening,
    .afterOpen = WarnOfSkippedRecords,
    .afterInstrument = NameTheFileKind,
    .afterInstall = NameTheDetectors,
};

}  // namespace

extern const ProbeRow kMptBinaryEntry;
constinit const ProbeRow kMptBinaryEntry = {
    .number = 29,
    .reader = "ReadMptBinary",
    .call = ShortForm<&SpectrumReader::ReadMptBinary>,
    .progress = ProgressRule::Always,
    .cap = kNoRecordCap,
    .positions = PositionRange::ToNPlusOne,
    .firstRead = FirstRead::Record1Untested,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenQuiet},
    .analysis = AnalysisCopies::None,
    .recordCaption = false,
    .loadedBy = &g_LoadedByMptBinary,
    .systemType = 26,
    .settings = kNeutronCountsValid | kEnergyWindowsAvailable,
    .steps = &kSteps,
    .navigation = {.number = 22, .after = kAcceptRead, .keep = true},
    .waterfall = {.number = 17},
};

// Row 40 of the second spectrum's chain.
extern const SecondChainRow kMptBinarySecond;
constinit const SecondChainRow kMptBinarySecond = {
    .number = 40,
    .reader = "ReadMptBinary",
    .call = SecondShortForm<&SpectrumReader::ReadMptBinary>,
    .device = SecondDevice::Kept,
    .code = 26,
    .read = {.mode = READER_READ, .copy = SecondCopy::Standard},
};
