// The portal daily log as the loader sees it: row 62 of the probe chain.  Its detection alone
// names the dialect (the device path), which the opening and every read need, so the claim takes
// it right after detection.  The records carry counts only; the data window shows the samples.
#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "readers/portal/PortalDailyLog.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

StepVerdict TakeDialect(ClaimContext&) {
  g_FileDevicePath = g_ReadDevicePath;
  return StepVerdict::Continue;
}

void SetLogState(ClaimContext&) {
  g_ReadRemark = " No Spectra:  Count Rate Data Only ";
  g_LoadedByN42v2006 = 0;
  g_CountRateProfile = 0;
  g_DisplaySlotCount = 1;
  g_DisplayCleared = 0;
  g_CurrentRecord = 1;
  g_SampleCodeReader = SampleCodeReader::PortalDailyLog;
}

void CaptionFromRemark(ClaimContext&) { g_RecordCaption = g_ReadRemark; }

constexpr ClaimSteps kSteps = {
    .afterDetect = TakeDialect,
    .claimState = SetLogState,
    .afterInstall = CaptionFromRemark,
    .sampleWindow = ShowDailyLogSampleWindow,
};

}  // namespace

extern const ProbeRow kPortalDailyLogEntry;
constinit const ProbeRow kPortalDailyLogEntry = {
    .number = 62,
    .reader = "ReadPortalDailyLog",
    .call = LongForm<&SpectrumReader::ReadPortalDailyLog>,
    .form = RequestForm::Long,
    .progress = ProgressRule::Always,
    .cap = kWideRecordCap,
    .firstRead = FirstRead::Record1Untested,
    .failure = {FailureMessage::RpmLogError, ResetMark::WhenInteractive},
    .recordCaption = false,
    .loadedBy = &g_LoadedByPortalDailyLog,
    .systemType = 99,
    .settings = kNeutronCountsValid | kNoTimeWarnings | kQuietRecordStep,
    .extras = kSampleWindow | kOccupancyIntervals,
    .steps = &kSteps,
    .navigation = {.number = 49, .after = kAcceptRead | kAnalysisCaption,
                   .keep = true, .request = RowRequest::WithDevicePath},
    .waterfall = {.number = 34, .devicePath = true},
};

// Row 63 of the second spectrum's chain: a daily log is claimed there and handed on by its code,
// never opened.
extern const SecondChainRow kPortalDailyLogSecond;
constinit const SecondChainRow kPortalDailyLogSecond = {
    .number = 63,
    .reader = "ReadPortalDailyLog",
    .call = SecondLongForm<&SpectrumReader::ReadPortalDailyLog>,
    .open = SecondOpen::None,
    .device = SecondDevice::Kept,
    .code = 999,
};
