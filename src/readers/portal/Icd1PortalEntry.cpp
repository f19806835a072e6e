// The ICD1 portal reader as the loader sees it: row 31 of the probe chain.  The instrument text
// names the maker's variant, which the opening and the reads follow; the reads install their summed
// record themselves.
#include "load/ClaimExtras.h"
#include "load/HistogramToggle.h"
#include "load/ReadDeviationPairs.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "platform/Text.h"
#include "readers/portal/Icd1Portal.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using platform::Contains;

void TakeVariants(ClaimContext& claim) {
  const std::string& info = claim.instrumentInfo.empty() ? std::string(g_ReadInstrumentInfo) : claim.instrumentInfo;
  g_Icd1SbrvsFile = Contains(info, "IAT") && Contains(info, "SBRVS") ? 1 : 0;
  g_Icd1St20File = Contains(info, "SAIC") && Contains(info, "ST-20") ? 1 : 0;
  g_Icd1RmdsFile = Contains(info, "Totem Plus") && Contains(info, "RMDS") ? 1 : 0;
  g_Icd1RdscFile = Contains(info, "RDSC EP") && Contains(info, "Detector Networks International") ? 1 : 0;
  g_ReadInProgress = 1;
}

// The opening left the file's calibration in slot 1; the first read sums onto its channel count.
StepVerdict TakeOpening(ClaimContext& claim) {
  if (claim.openResult <= 0) {
    g_Icd1SbrvsFile = g_Icd1St20File = g_Icd1RmdsFile = 0;
    g_ReadInProgress = 0;
    return StepVerdict::Continue;
  }
  g_RecordChannelCounts[1] = g_ReadChannelCount;
  g_PrimaryCalibration.form = g_ReadCalibForm;
  g_PrimaryCalibration.pairs.on = g_ReadDeviationPairsOn;
  g_RecordDeviationPairsOn[1] = g_ReadDeviationPairsOn;
  if (g_ReadDeviationPairsOn > 0) InstallReadDeviationPairs();
  // These instruments' spectra are meant to be seen as histograms.
  if (g_Icd1RmdsFile == 1) TurnHistogramDisplayOn();
  return StepVerdict::Continue;
}

void SetPortalState(ClaimContext& claim) {
  g_SystemType = Contains(platform::ToUpper(claim.instrumentInfo), "VERISPREADER") ? 24 : 99;
  g_SampleCodeReader = SampleCodeReader::PortalIcd1;
  if (g_LowerEdgeCalibPresent == 1) {
    g_ReadIcdType = 11;
    MarkFewBinSpectrum();
    g_FileIcdType = 11;
    // The sixteen-detector RPM8 frame gets its own detector layout.
    const size_t rpm8 = claim.instrumentInfo.find("RPM8");
    if (g_GammaDetectorCount == 16 && rpm8 != std::string::npos && rpm8 > 0) g_Rpm8Layout = 1;
    // Lower-edge energies are the file's own scale: the 3000 keV range was never applied.
    if (g_PrimaryCalibration.table.count > 0) g_PortalReaderState = 0;
  }
  // Slot 1 holds the record the reader installs; stepping reads the next one into it.
  g_DisplaySlotCount = 1;
}

// A VERISPREADER file (system type 24) also has its own row before the reader's general one.
bool VeriSpreaderSystem() { return g_SystemType == 24; }

void EndRead(ClaimContext&) { g_ReadInProgress = 0; }

constexpr ClaimSteps kSteps = {
    .afterInfo = TakeVariants,
    .afterOpen = TakeOpening,
    .claimState = SetPortalState,
    .afterInstall = EndRead,
};

// The waterfall reads a type-24 layout through this reader too, whoever loaded it.
bool FlaggedOrSystem24() { return g_LoadedByN42Icd1Portal == 1 || g_SystemType == 24; }

}  // namespace

extern const ProbeRow kN42Icd1PortalEntry;
constinit const ProbeRow kN42Icd1PortalEntry = {
    .number = 31,
    .reader = "ReadN42Icd1Portal",
    .call = ShortForm<&SpectrumReader::ReadN42Icd1Portal>,
    .progress = ProgressRule::Always,
    .info = true,
    .cap = kNoRecordCap,
    .positions = PositionRange::ToNPlusOne,
    .firstRead = FirstRead::Record1Untested,
    .install = Install::Own,
    .failure = {FailureMessage::NoSpectraFound, ResetMark::WhenInteractive},
    .recordCaption = false,
    .loadedBy = &g_LoadedByN42Icd1Portal,
    .systemType = 99,
    .icdType = 99,
    .settings = kNeutronCountsValid | kWaterfallAvailable | kEnergyWindowsAvailable | kKeepsDisplayCleared,
    .extras = kCorruptStringWarning | kSampleWindow | kOccupancyIntervals,
    .steps = &kSteps,
    .navigation = {.number = 8},
    .alsoNavigation = {.number = 7, .alsoHolds = VeriSpreaderSystem},
    .waterfall = {.number = 1, .mode = READER_READ_FOR_WATERFALL, .holds = FlaggedOrSystem24},
};

// Row 39 of the second spectrum's chain: a portal file is only marked there, never read.
extern const SecondChainRow kN42Icd1PortalSecond;
constinit const SecondChainRow kN42Icd1PortalSecond = {
    .number = 39,
    .reader = "ReadN42Icd1Portal",
    .call = SecondShortForm<&SpectrumReader::ReadN42Icd1Portal>,
    .claim = SecondClaim::PortalMark,
};
