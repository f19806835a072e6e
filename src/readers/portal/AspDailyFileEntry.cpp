// The ASP daily file as the loader sees it: row 59 of the probe chain.  The device path the open
// builds names the portal's kind, which decides the system and ICD types; the occupancy intervals
// are computed in every load.
#include <string>

#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/AspDailyFile.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

void SetPortalKind(ClaimContext&) {
  g_SystemType = 99;
  if (g_FileDevicePath.find("SPM-T") != std::string::npos) g_SystemType = g_FileIcdType = 9;
  if (g_FileDevicePath.find("SPM-R") != std::string::npos) g_SystemType = g_FileIcdType = 7;
}

// The window names the occupancy of the record it opens with.
void ShowAspAnalysisWindow(const ClaimContext& claim) {
  if (g_DataWindowOpen == 0 && !g_FileAnalysisText.empty() && g_QuietLoad == 0) g_FileOccupancy = g_ReadOccupancy;
  OpenAnalysisWindow(claim, AnalysisWindowForm{});
}

constexpr ClaimSteps kSteps = {
    .claimState = SetPortalKind,
    .afterExtras = ComputeAspOccupancy,
    .analysisWindow = ShowAspAnalysisWindow,
};

}  // namespace

extern const ProbeRow kAspDailyFileEntry;
constinit const ProbeRow kAspDailyFileEntry = {
    .number = 59,
    .reader = "ReadAspDailyFile",
    .call = LongForm<&SpectrumReader::ReadAspDailyFile>,
    .form = RequestForm::Long,
    .progress = ProgressRule::Always,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .loadedBy = &g_LoadedByAspDailyFile,
    .systemType = 99,
    .settings = kBackgroundLabel | kNeutronCountsValid | kWaterfallAvailable |
                kEnergyWindowsAvailable | kNoTimeWarnings | kQuietRecordStep,
    .extras = kAnalysisWindow | kOccupancyIntervals,
    .steps = &kSteps,
    .navigation = {.number = 40, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 26, .devicePath = true},
};

// Row 62 of the second spectrum's chain: an ASP file is claimed there and handed on by its code,
// never opened.
extern const SecondChainRow kAspDailyFileSecond;
constinit const SecondChainRow kAspDailyFileSecond = {
    .number = 62,
    .reader = "ReadAspDailyFile",
    .call = SecondLongForm<&SpectrumReader::ReadAspDailyFile>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 999,
};
