// The batch sum: every record of every file added into one spectrum, channel by channel or
// re-binned onto the first file's (or a typed) calibration, shown as "Summed Spectra".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/RebinnedSum.h"
#include "load/RecordDisplay.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "load/LoadUpcalls.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "plot/PlotEngine.h"
#include "plot/PlotView.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "writers/BatchFrame.h"

namespace {

// A time counts as present only above this limit. kAbsentTime lies just below it, so a time stored
// as absent is read back as absent.
constexpr double kTimePresent = 0.021;
constexpr double kAbsentTime = 0.02;

// Carries what must outlast a single record: RunBatchSum owns one per run and its work function
// passes it by reference to SumRecord. recordMax and sumMax only grow, recordMax being the largest
// count in any record so far and not just in the last one.
struct SumRun {
  double recordMax = 0.0;
  double sumMax = 0.0;
  double firstMax = 0.0;  // the record maximum after file 0
  bool firstScaling = true;
  // Set by the first yes to the channel question, so that the user is asked only once per run.
  bool mismatchAccepted = false;
  // The upper end of the Y range that ScaleY applied last.
  double top = 0.0;
  int labelsShownBefore = 0;
  std::vector<BatchLabel> firstLabels;
};

int Slot() { return std::clamp(g_DisplaySlot, 0, kRecordSlots - 1); }

// Headroom above the highest count: a full decade on a logarithmic axis, a fifth on a linear one.
double LogFactor() { return g_PlotLogY == 1 ? 10.0 : 1.2; }

void ApplyTop(double top) {
  SetPlotYRange(0.0, top, g_PlotLogY);
  RescalePlotY();
}

// The record, the display and both pair sets take the sum's calibration.
void GiveSumCalibration() {
  const int s = Slot();
  const double* c = g_BatchSumCalibration;  // highest power first
  g_RecordCalibCoeffs.x4[s] = c[0];
  g_RecordCalibCoeffs.x3[s] = c[1];
  g_RecordCalibCoeffs.x2[s] = c[2];
  g_RecordCalibCoeffs.gain[s] = c[3];
  g_RecordCalibCoeffs.offset[s] = c[4];
  std::copy(c, c + 5, g_PrimaryCalibration.coeffs);
  // A cubic or fourth-power term needs the quartic form; with both at zero the quadratic form is
  // enough.
  g_PrimaryCalibration.form = (c[0] != 0.0 || c[1] != 0.0) ? kQuarticForm : kQuadraticForm;
  g_PrimaryCalibration.pairs = g_BatchFirstPairs;
  g_FileCalibration.pairs = g_BatchFirstPairs;
}

// Record slot 1 becomes the sum, with its times by the presence rule.
void InstallSumInSlot() {
  const int channels = g_BatchSumChannels;
  // From here on Slot() gives 1, so the functions that run after this one write to the sum's
  // record.
  g_DisplaySlot = 1;
  g_RecordFirstChannel[1] = 0;
  g_RecordChannelCounts[1] = channels;
  g_RecordNeutronCounts[1] = g_BatchSumNeutronCounts;
  g_RecordNeutronTimes[1] = g_BatchSumNeutronTime;
  // The sum overwrites the start of the loaded counts, which matches the first channel of 0 set
  // above.
  if (double* counts = g_LoadedCounts.Span(0, channels)) std::copy(g_BatchSumCounts, g_BatchSumCounts + channels, counts);
  const bool live = g_BatchSumLiveTime > kTimePresent;
  const bool real = g_BatchSumRealTime > kTimePresent;
  g_FileLiveTimeRead = live ? 1 : 0;
  g_FileRealTimeRead = real ? 1 : 0;
  g_RecordLiveTimes[1] = live ? g_BatchSumLiveTime : kAbsentTime;
  g_RecordRealTimes[1] = real ? g_BatchSumRealTime : kAbsentTime;
  if (real && !live) g_NoLiveTime = 1;
}

// The sum is shown in its calibration: the main window's offset and gain boxes say which (the
// quiet loads of the run leave them as the clearing at its start left them, blank).
void PutFirstLabelsBack(const SumRun& run) {
  ShowCalibrationInMainBoxes(false);
  // The work function set this to 0 for the summing; the value from before the run returns here.
  g_PeakLabelsShown = run.labelsShownBefore;
  PutBatchLabels(run.firstLabels);
  RedrawPlot();
}

// Forecasts the final height during the first two files, so that the axis need not follow every
// record, and afterwards raises the top only when the sum has clearly outgrown it.
void ScaleY(SumRun& run, int file, int record) {
  if (run.firstScaling && file <= 1) {
    if (file == 0) run.firstMax = run.recordMax;
    // Assumes that every file adds a peak as high as the highest so far: 10 files with 500 counts
    // on a linear axis give 10 * 500 * 1.2 = 6000.
    double top = g_BatchFileCount * run.recordMax * LogFactor();
    // With more records than files, the record count is the better forecast: maxima of 200 and 200
    // over 30 records give 6000 on a linear axis. It is made once and ends the forecasting.
    if (record > 1 && g_BatchFileCount < g_RecordCount) {
      const double m0 = run.firstMax;
      const double m1 = run.recordMax;
      const double log = g_PlotLogY == 1 ? 10.0 : 1.0;
      top = (m0 + m1) / 2.0 * g_RecordCount * log;
      if (m0 / 50.0 > m1) top = g_PlotLogY == 1 ? m0 * 10.0 + g_RecordCount * m1 * 10.0 : m0 * 1.2 + m1 * g_RecordCount;
      run.firstScaling = false;
    }
    // A sum still without counts gets a top of 1000, and a low one at least 100, so the axis never
    // collapses.
    if (top == 0.0) top = 1000.0;
    if (top < 100.0) top = 100.0;
    run.top = top;
    ApplyTop(top);
  }
  const double reach = g_PlotLogY == 1 ? 10.0 : 2.0;
  // On a linear axis a top of 6000 holds until the sum passes 12000; at 12001 it becomes 24002. A
  // logarithmic axis waits for ten times the top and then takes fifty times the maximum.
  if (reach * run.top < run.sumMax) {
    run.top = (g_PlotLogY == 1 ? 50.0 : 2.0) * run.sumMax;
    ApplyTop(run.top);
  }
}

// All refusals come before the first change to the totals, so a stopped run still holds the
// complete sum of the records before it. The order after that matters too: add the counts, add the
// times, then install the sum in the slot.
int SumRecord(SumRun& run, int file, int record) {
  const std::string name = CurrentFileName();
  const std::string refusal = EnergyTableRefusal(name);
  if (!refusal.empty()) {
    // The message is shown here because RunBatchSum adds none of its own for this status.
    BatchWarning(refusal, " File Batch Error");
    return kBatchEnergyTable;
  }
  const int s = Slot();
  const int n = std::clamp(g_RecordChannelCounts[s], 0, kBatchSumChannelLimit);
  const double* counts = g_LoadedCounts.Span(g_RecordFirstChannel[s], n);
  if (n > 0 && counts == nullptr) return kBatchReadError;
  // A channel total of 0 means that nothing has been summed yet, so the first record has nothing
  // to differ from. Re-binning refuses a difference outright, while channel-by-channel summing may
  // go on with consent.
  if (n != g_BatchSumChannels && g_BatchSumChannels > 0 && !run.mismatchAccepted) {
    if (g_BatchSumMode == 2) return kBatchRebinMismatch;
    const int answer = platform::Host().MessageBox(
        "Not all files have same number of channels.\nWould you like to continue summing anyway?",
        " Batch Processing Error", platform::MB_YESNO | platform::MB_ICONWARNING);
    if (answer != platform::IDYES) return kBatchUserStopped;
    run.mismatchAccepted = true;
  }
  // The sum is as wide as its widest record: after 1024 and 2048 channels, the upper 1024 hold
  // counts from the second record alone.
  g_BatchSumChannels = std::max(g_BatchSumChannels, n);
  for (int c = 0; c < n; ++c) run.recordMax = std::max(run.recordMax, counts[c]);

  if (g_BatchSumMode == 1) {
    for (int c = 0; c < n; ++c) g_BatchSumCounts[c] += counts[c];
  } else {
    RebinScale target;
    std::copy(g_BatchSumCalibration, g_BatchSumCalibration + 5, target.coeffs);
    target.pairs = g_BatchFirstPairs;
    // Equal to n in this mode, since a differing record was refused above.
    target.channels = g_BatchSumChannels;
    RebinScale source;
    // Highest power first, the same order as the target's coefficients.
    source.coeffs[0] = g_RecordCalibCoeffs.x4[s];
    source.coeffs[1] = g_RecordCalibCoeffs.x3[s];
    source.coeffs[2] = g_RecordCalibCoeffs.x2[s];
    source.coeffs[3] = g_RecordCalibCoeffs.gain[s];
    source.coeffs[4] = g_RecordCalibCoeffs.offset[s];
    source.pairs = g_FileCalibration.pairs;
    source.channels = n;
    std::vector<double> sum(g_BatchSumCounts, g_BatchSumCounts + g_BatchSumChannels);
    RebinToCalibration(target, sum, source, std::vector<double>(counts, counts + n));
    std::copy(sum.begin(), sum.end(), g_BatchSumCounts);
  }
  for (int c = 0; c < g_BatchSumChannels; ++c) run.sumMax = std::max(run.sumMax, g_BatchSumCounts[c]);
  GiveSumCalibration();

  // Taken from file 0 only; while its records yield no labels, the next one is tried.
  if (file == 0 && run.firstLabels.empty()) run.firstLabels = SaveBatchLabels();
  if (g_RecordLiveTimes[s] > kTimePresent) g_BatchSumLiveTime += g_RecordLiveTimes[s];
  if (g_RecordRealTimes[s] > kTimePresent) g_BatchSumRealTime += g_RecordRealTimes[s];
  if (g_RecordNeutronCounts[s] >= 0.0) {
    // The total starts at -1, meaning no neutron data. Raising it to 0 first makes a first count
    // of 12 give 12 and not 11.
    g_BatchSumNeutronCounts = std::max(g_BatchSumNeutronCounts, 0.0) + g_RecordNeutronCounts[s];
    g_BatchSumNeutronTime += g_RecordNeutronTimes[s];
  }
  // Overwrites the loaded counts that the pointer above refers to, so it has to wait until they
  // have been added.
  InstallSumInSlot();
  ScaleY(run, file, record);
  if (file > 0 || record > 0 || g_BatchFileCount < 4) SelectDetectorClass();
  return kBatchDone;
}

void ShowSumAsRecord(const SumRun& run) {
  g_BatchSumDate.resize(std::min<size_t>(g_BatchSumDate.size(), 14));
  g_BatchSumTime.resize(std::min<size_t>(g_BatchSumTime.size(), 14));
  g_BatchSumDescription.resize(std::min<size_t>(g_BatchSumDescription.size(), kRecordDescriptionSize - 1));
  const int s = Slot();
  std::snprintf(g_RecordDates[s], kRecordDateSize, "%s", g_BatchSumDate.c_str());
  std::snprintf(g_RecordTimes[s], kRecordDateSize, "%s", g_BatchSumTime.c_str());
  std::snprintf(g_RecordDescriptions[s], kRecordDescriptionSize, "%s", g_BatchSumDescription.c_str());
  // The range stays as ScaleY left it unless the finished sum reaches above it.
  if (run.top < run.sumMax) ComputeVisibleYRange();
  g_RecordCount = 1;
  g_CurrentRecord = 1;
  Controls().SetControlText(kRecordBoxId, FormatRecordBox(1, 1));
  Controls().SetControlText(kDescriptionEditId, "Summed Spectra");
  UpdateWindowTitle("Summed Spectra");
  Controls().SetControlText(kDateBoxId, "NA");
  Controls().SetControlText(kTimeBoxId, "NA");
  PostMessageLine("CLEAR");
  PutFirstLabelsBack(run);
}

// A stopped sum keeps what it had: the sum so far on display.
void ShowPartialSum(const SumRun& run) {
  CloseBatchWindows();
  // Comes before GiveSumCalibration, which writes to the slot selected here.
  InstallSumInSlot();
  // The counts are stored from index 1 on, so one element fewer than the capacity is available.
  const int channels = std::min(g_BatchSumChannels, kPrimaryCountsCapacity - 1);
  std::copy(g_BatchSumCounts, g_BatchSumCounts + channels, g_PrimaryCounts + 1);
  g_PrimaryChannelCount = channels;
  GiveSumCalibration();
  ComputeVisibleYRange();
  PutFirstLabelsBack(run);
}

}  // namespace

int RunBatchSum() {
  g_Busy = 1;
  OnClearDisplay();
  g_BatchSumModeSetting = g_BatchSumMode;
  if (g_BatchSumMode != 1 && g_BatchSumMode != 2) return kBatchUserStopped;
  g_BatchSumChannels = 0;
  g_BatchSumLiveTime = 0.0;
  g_BatchSumRealTime = 0.0;
  // -1 marks a sum without neutron data until a record brings some.
  g_BatchSumNeutronCounts = -1.0;
  g_BatchSumNeutronTime = 0.0;
  std::fill(std::begin(g_BatchSumCounts), std::end(g_BatchSumCounts), 0.0);
  SumRun run;
  // Saved before the work function first sets it to 0.
  run.labelsShownBefore = g_PeakLabelsShown;

  BatchFrame frame;
  frame.operation = 1;
  frame.work = [&run](int file, int record) {
    g_PeakLabelsShown = 0;
    return SumRecord(run, file, record);
  };
  const int status = RunBatchFrame(frame);
  if (status == kBatchDone) {
    ShowSumAsRecord(run);
    const long files = g_BatchFileCount;
    ShowPlotStatusText(platform::FormatPrintf("  Summing Complete:  %ld Files       ", files));
    PostMessageLine(platform::FormatPrintf("INFO> %ld Files Summed  ", files));
    return status;
  }
  if (status == kBatchReadError) {
    const std::string name = CurrentFileName();
    BatchWarning(g_RecordCount > 1 ? MultipleSpectraRefusal(name, true)
                                   : "Error reading file: " + name + "   \n\nBatch mode aborted.",
                 " File Batch Error");
  } else if (status == kBatchRebinMismatch) {
    BatchWarning("Cannot re-bin files with \ndifferent number of channels.\n\nBatch mode aborted.", " File Batch Error");
  }
  // Shown only if there can be something to show: a second file was begun, or the first one
  // already gave channels.
  if (frame.filesBegun > 1 || (frame.filesBegun == 1 && g_BatchSumChannels > 0)) ShowPartialSum(run);
  ShowPlotStatusText("  Summing Operation Aborted  ");
  PostMessageLine("INFO> Summing Aborted.  ");
  return status;
}
