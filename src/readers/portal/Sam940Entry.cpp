// The SAM940 reader as the loader sees it: row 22 of the probe chain.  The claim installs the
// first record itself, with the file's nuclide remark as its description and caption; stepping
// reads the other records through the common installer.
#include <algorithm>
#include <string>

#include "load/ClaimExtras.h"
#include "load/ReaderEntry.h"
#include "load/SecondChainRow.h"
#include "platform/Text.h"
#include "readers/portal/Sam940.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr size_t kDescriptionLimit = 255;

void InstallFirstRecord(ClaimContext&) {
  g_DisplaySlot = 1;
  g_FileDevicePath = "SAM940/";

  std::string description = g_ReadRemark.substr(0, kDescriptionLimit);
  g_RecordCaption.clear();
  const bool reported = platform::Contains(description, "Reported");
  if (reported) g_RecordCaption = description;
  if (reported || !g_RecordAnalysisText.empty()) OpenFileParametersWindow();
  if (!g_ReadSourceTypeText.empty()) description = g_ReadSourceTypeText + ":  " + description;

  SummedRecordInstall record;
  record.counts = g_ReadCounts + 1;
  record.channels = g_ReadChannelCount;
  record.calibration = g_ReadCalibCoeffs;
  record.liveTime = g_ReadLiveTime;
  record.realTime = g_ReadRealTime;
  record.date = g_ReadStartDate;
  record.time = g_ReadStartTime;
  record.description = description;
  record.neutronAlarmLevel = 100000.0;
  InstallSummedRecord(record);
  // The file's calibration is a polynomial up to x^4, whatever its higher terms are.
  g_PrimaryCalibration.form = 5;
}

constexpr ClaimSteps kSteps = {
    .afterInstall = InstallFirstRecord,
    .analysisWindow = ShowRecordAnalysisWindow,
};

}  // namespace

extern const ProbeRow kN42Sam940Entry;
constinit const ProbeRow kN42Sam940Entry = {
    .number = 22,
    .reader = "ReadN42Sam940",
    .call = ShortForm<&SpectrumReader::ReadN42Sam940>,
    .info = true,
    .cap = kNoRecordCap,
    .firstRead = FirstRead::Record1Untested,
    .install = Install::Own,
    .failure = {FailureMessage::ProblemReadingSpectraColon, ResetMark::WhenQuiet},
    .recordCaption = false,
    .loadedBy = &g_LoadedByN42Sam940,
    .extras = kAnalysisWindow,
    .steps = &kSteps,
    .navigation = {.number = 10, .after = kNoNeutronCounts | kAcceptRead},
};

// Row 23 of the second spectrum's chain: opened with READER_OPEN, read with READER_READ.
extern const SecondChainRow kN42Sam940Second;
constinit const SecondChainRow kN42Sam940Second = {
    .number = 23,
    .reader = "ReadN42Sam940",
    .call = SecondShortForm<&SpectrumReader::ReadN42Sam940>,
    .open = SecondOpen::Open,
    .code = 11,
    .read = {.mode = READER_READ, .copy = SecondCopy::Plain},
};
