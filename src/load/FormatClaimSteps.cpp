/*
 * Supplies the extra steps that two file formats, N42 2006 and IAEA SPE, add to the loading of a
 * claimed file, handed over as two constant tables of functions. The steps work mostly on the
 * global read stores: they cut counts to the limits, set type and label flags and choose the
 * record caption. The N42 steps also share one string, filled after the open and used after the
 * install, so that order matters.
 */
#include "load/FormatClaimSteps.h"

#include <string>
#include <string_view>

#include "app/CProgressBarDlg.h"
#include "app/ProgramInfo.h"
#include "load/LaterServices.h"
#include "load/LoadSpectrumFile.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"

namespace {

constexpr int kPeakLabelLimit = 500;
constexpr int kFewBinIcdType = 11;

// A nonzero g_QuietLoad drops only the message; the callers cut their counts either way.
void WarnUnlessQuiet(const char* text, const char* caption) {
  if (g_QuietLoad == 0) platform::Host().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// ---- IAEA SPE ----------------------------------------------------------------------------------------

void SpeMarkLibraryFile(ClaimContext&) {
  if (std::string_view(g_FileInstrumentInfo).find("Vantorel Library File:") != std::string_view::npos) {
    g_LibraryFileLoaded = 1;
  }
}

StepVerdict SpeCutLabelsAndChannels(ClaimContext&) {
  // This comes first so that batch mode 1 leaves no labels to warn about or to set
  // g_FileHasPeakLabels. Otherwise 620 labels become 500 and the flag is set.
  if (g_BatchRoiMode == 1) g_ReadPeakLabelCount = 0;
  if (g_ReadPeakLabelCount > kPeakLabelLimit) {
    WarnUnlessQuiet("Number of PeakLabels may not exceed 500!", "SPE File Read Error");
    g_ReadPeakLabelCount = kPeakLabelLimit;
  }
  if (g_ReadPeakLabelCount > 0) g_FileHasPeakLabels = 1;
  if (g_ReadChannelCount > kMaxDisplayedChannels) {
    WarnUnlessQuiet("Number of channels will be truncated to 32768.", "Vantorel Channel Limit (32k)");
    g_ReadChannelCount = kMaxDisplayedChannels;
  }
  if (g_ReadIcdType == kFewBinIcdType) {
    g_FewBinSpectrum = 1;
    if (g_KeepRoisOnLoad != 1) g_RoiCount = 0;
    // The flag may have been set just above from this file's own labels; g_PeakLabelCount then
    // stays, while the read labels are dropped in both cases.
    if (g_FileHasPeakLabels != 1) g_PeakLabelCount = 0;
    g_ReadPeakLabelCount = 0;
  }
  return StepVerdict::Continue;
}

void SpeCaptionBeforeInstall(ClaimContext&) { g_RecordCaption = g_ReadAnalysisText; }

// ---- N42 2006 ------------------------------------------------------------------------------------------

// The reported nuclides as the open left them (the first read replaces them).
std::string g_nuclidesAfterOpen;

StepVerdict N42KeepNuclides(ClaimContext&) {
  g_nuclidesAfterOpen = g_ReadReportedNuclides;
  // More records than the position table holds: the later ones share its last place.
  if (g_ReadStatusCode == 234) {
    CloseProgressWindow();
    platform::Host().MessageBox("File size exceeded Vantorel memory. Data will be truncated.\n\nPlease send copy of file to " +
                                    std::string(kSupportEmail) + ".",
                                "Vantorel Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  return StepVerdict::Continue;
}

// Later blocks override earlier ones: with g_DialectSaicRpm8, g_DialectIcx and
// g_ReadExplicitEnergies all 1, g_SystemType ends at 102 and g_FileIcdType goes to 0, then 11.
void N42ClaimState(ClaimContext& claim) {
  if (claim.profileWanted && g_DialectSaicRpm8 == 1) {
    g_SystemType = 99;
    g_ProfileChartEnabled = 1;
  }
  if (g_DialectIcx == 1 || g_DialectFlir == 1) {
    g_FileIcdType = 0;
    g_SystemType = 102;
    g_ProfileChartEnabled = 1;
  }
  if (g_ReadExplicitEnergies == 1 && g_DialectSaicRpm8 == 1) {
    g_FewBinSpectrum = 1;
    g_FileIcdType = kFewBinIcdType;
    g_RecordKindLabelBackground = 1;
  }
  // Assigned in both cases, so a 1 from an earlier file cannot remain.
  g_RecordKindLabelDescription = g_FileDevicePath.find("IDENTIFINDER") != std::string::npos ? 1 : 0;
}

void N42AfterInstall(ClaimContext& claim) {
  if (g_FileDevicePath == "SAM/EAGLE/PLUS/") g_RecordCaption = g_nuclidesAfterOpen;
  if (g_DialectSaicRpm8 == 1 && !g_FileInstrumentId.empty()) {
    claim.instrumentInfo += " + " + g_FileInstrumentId;
    // The joined text is built as a separate string first, because the store being written is also
    // its source.
    CopyBounded(g_FileInstrumentInfo, std::string(g_FileInstrumentInfo) + " + " + g_FileInstrumentId);
  }
}

}  // namespace

// Designated initialisers must follow the order in which ClaimSteps declares its members; a step
// left out keeps its default.
const ClaimSteps kN42v2006ClaimSteps = {
    .afterOpen = N42KeepNuclides,
    .claimState = N42ClaimState,
    .afterInstall = N42AfterInstall,
};

const ClaimSteps kIaeaSpeClaimSteps = {
    .afterInstrument = SpeMarkLibraryFile,
    .afterRead = SpeCutLabelsAndChannels,
    .beforeInstall = SpeCaptionBeforeInstall,
};
