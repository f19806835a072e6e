// The N42 2011 hand-held reader as the loader sees it: row 37 of the probe chain and its
// record-navigation row.  A record's description counts as missing except on identiFINDER files,
// whose measurement ids describe their spectra.
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/n42/N42v2011Handheld.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

void MarkDescription(ClaimContext&) {
  if (g_FileDevicePath.find("IDENTIFINDER") == std::string::npos) g_NoDescription = 1;
}

constexpr ClaimSteps kSteps = {
    .afterInstall = MarkDescription,
};

}  // namespace

extern const ProbeRow kN42v2011HandheldEntry;
constinit const ProbeRow kN42v2011HandheldEntry = {
    .number = 37,
    .reader = "ReadN42v2011Handheld",
    .call = LongForm<&SpectrumReader::ReadN42v2011Handheld>,
    .form = RequestForm::Long,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByN42v2011Handheld,
    .settings = kBackgroundLabel | kNeutronCountsValid,
    .extras = kCorruptStringWarning | kBoundaryEnergyCheck | kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 46, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 32, .devicePath = true},
};

// Row 45 of the second spectrum's chain: the reader's own second open, its device path taken.
extern const SecondChainRow kN42v2011HandheldSecond;
constinit const SecondChainRow kN42v2011HandheldSecond = {
    .number = 45,
    .reader = "ReadN42v2011Handheld",
    .call = SecondLongForm<&SpectrumReader::ReadN42v2011Handheld>,
    .code = 25,
    .read = {.mode = READER_READ_SECOND, .copy = SecondCopy::Standard},
};
