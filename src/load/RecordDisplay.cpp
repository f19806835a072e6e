/*
 * Takes the record in the current display slot from the per-slot stores into the displayed
 * spectrum and brings the window into step with it. SelectDetectorClass runs the sequence: channel
 * count, visible range, counts, resolution class, read-outs, and last the hand-over to the plot.
 * The steps pass data through shared globals, so their order matters: each works on what the ones
 * before it have written. Two file-local variables remember the class and the kind of time shown
 * last, so that search lines, regions and the time labels are touched only when these change.
 */
#include "load/RecordDisplay.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/CalibrationChoice.h"
#include "load/LoadSpectrumFile.h"
#include "load/PrimaryPlotData.h"
#include "load/ProbeChain.h"
#include "load/ReadoutText.h"
#include "load/ReadResult.h"
#include "load/SpectrumDefaults.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/MessagePane.h"
#include "peaks/RoiCommands.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotServices.h"
#include "stores/SecondStores.h"

namespace {

// Values of g_DetectorResolutionMask; they are compared here as whole values, not combined as
// bits.
constexpr int kClassHpge = 1;
constexpr int kClassLabr = 2;
constexpr int kClassNai = 4;
// Length of the all-zero spectrum that takes the place of a record with fewer than 2 channels.
constexpr int kInvalidRecordChannels = 3000;
// A drop in energy smaller than this between neighbouring channels still counts as rising, so
// rounding noise is not taken for a fold.
constexpr double kFoldTolerance = 0.00001;
constexpr int kPoissonTail = 100;
// Channels the displayed spectrum can hold (element c + 1 = channel c).
constexpr int kDisplayableChannels = kPrimaryCountsCapacity - 2;

// The class shown last (0 before the first display) and whether the time box showed live time.
int s_lastClass = 0;
// Starts at 1, so a first record with a live time leaves both labels as they stand.
int s_lastLiveShown = 1;

using platform::Contains;

// The last channel of a spectrum before its calibration turns back: channels are converted
// upwards, and once past channel 100 with the energy still rising, the first channel below its
// neighbour ends the range.
double LastUsableChannel(double last, double (*toEnergy)(double)) {
  // A fold needs an earlier rising step above channel 100. With energies 300, 301 and 300.5 at
  // channels 150 to 152, channel 151 sets `rising` and channel 152 ends the range, so 151 is
  // returned.
  double previous = toEnergy(1.0);
  bool rising = false;
  for (int c = 2; c < last; ++c) {
    const double energy = toEnergy(c);
    if (c > 100 && rising && energy < previous - kFoldTolerance) return c - 1;
    if (c > 100 && energy > previous - kFoldTolerance) rising = true;
    previous = energy;
  }
  // Without a fold the caller's limit comes back unchanged, including a half channel such as
  // 1023.5.
  return last;
}

// Sets the window from 0 to the highest usable energy of the displayed spectra. It converts
// channels to energies, so channel counts and calibrations must be in place before the call. A
// locked calibration or the no-zoom-out flag leaves the window alone.
void ShowVisibleRange() {
  if (g_KeepCalibration == 1 || g_NoAutoZoomOut == 1) return;
  // A record of fewer than 2 channels has no range; it is replaced below.
  if (g_PrimaryChannelCount < 2) return;
  if (g_KeepXWindow == 1) {
    SetPlotXRange(g_PlotXMin, g_PlotXMax);
    return;
  }
  // The later tests override the earlier ones: 1024 channels give 1023, or 1023.5 in histogram
  // mode, or 1024 for a spectrum of few bins.
  const int n = g_PrimaryChannelCount;
  double last = n - 1;
  if (g_HistogramMode == 1 || g_NeutronFileLoaded == 1) last = n - 0.5;
  if (g_FewBinSpectrum == 1) last = n;
  double top = ChannelToEnergy(LastUsableChannel(last, ChannelToEnergy));
  if (g_PlotSecondLoaded == 1) {
    const int m = g_SecondChannelCount;
    double secondLast = m - 1;
    if (g_HistogramMode == 1 && g_NeutronFileLoaded != 1) secondLast = m - 0.5;
    if (g_SecondHistogramStyle == 1) secondLast = m;
    top = std::max(top, SecondChannelToEnergy(LastUsableChannel(secondLast, SecondChannelToEnergy)));
  }
  // A calibration that puts every channel at or below zero energy (a negative offset over the two
  // channels of a record without data) leaves no window from 0 up: the window stays as it was.
  if (!(top > 0.0)) return;
  // Reached only with a top above 0; the negated test before this also turns away a NaN.
  g_PlotXMin = 0.0;
  g_PlotXMax = top;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
}

// The channel count gives a first guess and each later test overrides it. By count alone, 1024
// channels give kClassNai, 2048 give kClassLabr and 8192 give kClassHpge.
int ResolutionClass(int channels, const std::string& description) {
  int cls = kClassLabr;
  if (channels < 1100) cls = kClassNai;
  if (channels > 4000) cls = kClassHpge;
  if (g_Icd1RmdsFile == 1) cls = kClassLabr;
  const std::string& path = g_FileDevicePath;
  auto tagged = [](const char* tag) { return platform::Find(g_FileDevicePath, std::string_view(tag), 1) >= 1; };
  // The tags are tried in a fixed order and the last match wins, so "/HPGE" beats the other tags
  // in the same path.
  if (tagged("/CZT")) cls = kClassLabr;
  if (tagged("/LABR")) cls = kClassLabr;
  if (tagged("/NAI")) cls = kClassNai;
  if (tagged("/HPGE")) cls = kClassHpge;
  // The words in the instrument and description texts can only move kClassNai to kClassLabr. A
  // mention of NAI or HPGE in the path, the instrument or the description blocks the move, so a
  // class set by a "/NAI" tag stays.
  if (cls == kClassNai && !Contains(path, "NAI") && !Contains(path, "HPGE")) {
    const std::string instrument = platform::ToUpper(g_FileInstrumentInfo);
    const std::string upperDescription = platform::ToUpper(description);
    const auto namesCrystal = [](const std::string& text) {
      return Contains(text, "NAI") || Contains(text, "HPGE");
    };
    if (!namesCrystal(instrument) && !namesCrystal(upperDescription)) {
      if (Contains(upperDescription, "LABR")) cls = kClassLabr;
      if (Contains(instrument, "LABR")) cls = kClassLabr;
    }
  }
  return cls;
}

// The mask is written on each call, but the clearing and the new search width follow only when the
// class changes. On the first display there is nothing of an earlier class to clear.
void ApplyClass(int cls) {
  g_DetectorResolutionMask = cls;
  if (cls == s_lastClass) return;
  if (s_lastClass != 0) {
    OnClearAllLines();
    // The flag is raised just for the one call. The labels are then dropped separately, unless the
    // file brought its own.
    g_ClearRoisKeepLabels = 1;
    OnClearAllRois();
    g_ClearRoisKeepLabels = 0;
    if (g_FileHasPeakLabels != 1) g_PeakLabelCount = 0;
  }
  s_lastClass = cls;
  // kClassLabr and kClassNai share one search width.
  const double width = cls == kClassHpge ? g_SearchWidthHpge : g_SearchWidthNai;
  ShowEnergySearchWidths(platform::FormatPrintf("%1.1f", width));
}

// The load's own additions to the shared read-outs: the Live/Clock label, the real time while no
// live time was read, and the high dead-time and neutron warnings.
void ShowRecordTimes(int slot) {
  MainWindowControls& controls = Controls();
  // A live time the reader disowned counts as none: the display runs on clock time.
  const bool liveShown = g_FileLiveTimeRead == 1 && g_NoLiveTime != 1;
  if (static_cast<int>(liveShown) != s_lastLiveShown) {
    controls.ShowControl(kLiveLabelId, liveShown);
    controls.ShowControl(kClockLabelId, !liveShown);
    s_lastLiveShown = liveShown ? 1 : 0;
  }
  const double live = g_RecordLiveTimes[slot];
  const double real = g_RecordRealTimes[slot];
  controls.SetControlText(kLiveTimeBoxId, TimeText(liveShown ? live : real, kLoadTimeNaBelow));

  const std::string dead = liveShown ? DeadTimeText(live, real, g_NoLiveTime == 1) : "NA";
  // Warns above 50 percent: 40 s live in 100 s real is 60 percent dead. The first two tests put
  // the real time above 0.021, so the division that follows cannot be by zero.
  if (live < real && live > 0.021 && (real - live) / real * 100.0 > 50.0 && g_NeutronFileLoaded != 1 &&
      g_QuietLoad == 0) {
    platform::Host().MessageBeep(0);
    PostMessageLine("WARNING> High dead time!", nuclides::kMessageWarning);
  }
  controls.SetControlText(kDeadTimeBoxId, dead);
}

// Works on the neutron counts and time that SelectDetectorClass has copied from the slot. Counts
// of -1 tell NeutronText that there are no neutron data.
void ShowNeutrons() {
  const double counts = g_FileNeutronCounts;
  const double time = g_FileNeutronTime;
  const bool present = g_NeutronDataPresent != 0;
  const bool rate = LoadedFileGivesNeutronRate();
  Controls().SetControlText(kNeutronBoxId, NeutronText(present ? counts : -1.0, time, rate,
                                                       LoadedFileNeutronsSeeFile(), NeutronRounding::kNearest));
  // The time is tested before the division; 50 counts in 10 s are compared with the alarm level as
  // 5 per second.
  if (present && rate && time > 0.02 && counts > 0.0 && counts / time > g_NeutronAlarmLevel && g_QuietLoad == 0) {
    PostMessageLine("WARNING> Neutrons Detected!", nuclides::kMessageAlert);
    platform::Host().MessageBeep(0);
  }
}

// A multiplicity file shows a count histogram; the second trace is the Poisson distribution of
// the same mean and total.  A histogram without counts has no distribution to draw; with a mean of
// 0 all of it lies at 0.
void ShowPoissonTrace() {
  if (g_TimeIntervalDisplay == 1) {
    g_PlotSecondLoaded = 0;
    return;
  }
  const int n = g_PrimaryChannelCount;
  double total = 0.0, weighted = 0.0;
  for (int c = 0; c < n; ++c) {
    total += g_PrimaryCounts[c + 1];
    // The mean is weighted by channel: counts 2, 1, 1 in channels 0 to 2 give a total of 4, a
    // weighted sum of 3 and a mean of 0.75.
    weighted += c * g_PrimaryCounts[c + 1];
  }
  if (total <= 0.0) return;
  const double mean = weighted / total;
  const int end = std::min(n + kPoissonTail, kSecondCountsCapacity);
  // The loop below may stop early, so the elements it does not reach must already be zero.
  std::fill(g_SecondCounts, g_SecondCounts + end, 0.0);
  double logFactorial = 0.0;
  for (int k = 0; k < n && k < kSecondCountsCapacity; ++k) {
    // Keeps the running logarithm of k!, which is 0 for k of 0 and 1. Working in logarithms avoids
    // overflow in the powers and factorials of a large k.
    if (k >= 2) logFactorial += std::log(static_cast<double>(k));
    double p = 0.0;
    if (mean > 0.0) {
      p = total * std::exp(k * std::log(mean) - mean - logFactorial);
    } else if (k == 0) {
      p = total;
    }
    g_SecondCounts[k] = p;
    // Terms well below the mean can be tiny too, so the cut-off applies only past the mean, where
    // the terms keep falling.
    if (k > mean && p < 0.001) break;
  }
  g_SecondChannelCount = n;
  g_SecondLoaded = 1;
  g_SecondLiveTime = g_RecordLiveTimes[0];
  g_SecondRealTime = g_RecordRealTimes[0];
  g_SecondNeutronCounts = -1.0;
  g_SecondNeutronTime = 0.0;
  // The second spectrum goes by the polynomial alone, so a table or pairs left from an earlier
  // spectrum are switched off. The form is worked out after the coefficients are in.
  g_SecondCalibration.table.count = 0;
  g_SecondCalibration.pairs.on = 0;
  std::copy(std::begin(g_PrimaryCalibration.coeffs), std::end(g_PrimaryCalibration.coeffs),
            g_SecondCalibration.coeffs);
  g_SecondCalibration.form = FormForTerms(g_SecondCalibration);
  g_PlotSecondLoaded = 1;
  if (g_QuietLoad < 2) ComputeVisibleYRange();
}

// Runs just before the hand-over, so that the plot gets an empty spectrum with gain 1 instead of
// one with fewer than 2 channels. The second spectrum is checked only while it is shown.
void ReplaceInvalidRecord() {
  const char* const kText = "Spectra data is invalid.\nOnly zero or one channel found in record.";
  auto linear = [](EnergyCalibration& calibration) {
    std::fill(std::begin(calibration.coeffs), std::end(calibration.coeffs), 0.0);
    calibration.coeffs[EnergyCalibration::kGainTerm] = 1.0;
  };
  if (g_PrimaryChannelCount < 2) {
    g_PrimaryChannelCount = kInvalidRecordChannels;
    std::fill(g_PrimaryCounts, g_PrimaryCounts + kInvalidRecordChannels + 2, 0.0);
    linear(g_PrimaryCalibration);
    platform::Host().MessageBox(kText, " File Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  if (g_PlotSecondLoaded == 1 && g_SecondChannelCount < 2) {
    g_SecondChannelCount = kInvalidRecordChannels;
    std::fill(g_SecondCounts, g_SecondCounts + kInvalidRecordChannels, 0.0);
    linear(g_SecondCalibration);
    platform::Host().MessageBox(kText, " File Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
}

}  // namespace

double RebinDisplayedRecordByPairs(int halvings) {
  if (g_SpectrumLoaded != 1) return 2.0;
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  int count = std::clamp(g_RecordChannelCounts[slot], 0, kDisplayableChannels);
  const int first = g_RecordFirstChannel[slot];
  // Starting from the stored record keeps repeated calls from adding up: two calls with 1 halving
  // each still give one halving.
  for (int c = 0; c < count; ++c) g_PrimaryCounts[c + 1] = g_LoadedCounts.Get(first + c);
  double before = 0.0;
  double* counts = g_PrimaryCounts + 1;  // channel c at counts[c]
  for (int n = 0; n < halvings && count > 1; ++n) {
    // Summing in place works because the element written is never ahead of those still to be read.
    // Counts 1, 2, 3, 4, 5 become 3, 7.
    for (int k = 0; k < count - 1; k += 2) counts[k / 2] = counts[k] + counts[k + 1];
    std::fill(counts + count / 2, counts + count, 0.0);
    // For 8192 channels and 3 halvings the count goes to 4096, 2048 and 1024, and 2048 is
    // returned.
    before = count;
    count /= 2;
  }
  g_PrimaryChannelCount = count;
  // The two tests run in sequence, so 512 channels take kClassHpge down to kClassNai in one call.
  if (count < 5000 && g_DetectorResolutionMask == kClassHpge) g_DetectorResolutionMask = kClassLabr;
  if (count < 1000 && g_DetectorResolutionMask == kClassLabr) g_DetectorResolutionMask = kClassNai;
  return before;
}

void HandSecondToPlot(bool loadValues) {
  const double* c = g_SecondCalibration.coeffs;
  // The plot takes offset, gain and quadratic term in this order, the reverse of the calibration's
  // memory order; the cubic and quartic terms are not passed.
  double record[kPlotDataRecordSize] = {loadValues ? 1.0 : 2.0,
                                        static_cast<double>(g_SecondChannelCount),
                                        c[EnergyCalibration::kOffsetTerm],
                                        c[EnergyCalibration::kGainTerm],
                                        c[EnergyCalibration::kQuadraticTerm],
                                        static_cast<double>(g_ColorPrefs[kColorPrefPlot2InEffect])};
  const int m = std::clamp(g_SecondChannelCount, 0, kSecondCountsCapacity);
  SetSecondPlotData(record, std::span<const double>(g_SecondCounts, static_cast<size_t>(m)));
}

void HandSpectraToPlot() {
  // In a neutron file ShowPoissonTrace may just have rewritten the second counts, so the values
  // are loaded afresh; otherwise the calibration is enough.
  if (g_PlotSecondLoaded == 1) HandSecondToPlot(g_NeutronFileLoaded == 1);
  HandPrimaryToPlot();
}

void ResetRecordDisplayMemory() {
  s_lastClass = 0;
  s_lastLiveShown = 1;
}

void SelectDetectorClass() {
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  g_PrimaryChannelCount = std::clamp(g_RecordChannelCounts[slot], 0, kDisplayableChannels);
  g_SpectrumLoaded = SpectrumLoadedFor(slot, g_PrimaryChannelCount);

  ShowVisibleRange();
  // The request to keep the X window holds for one display; left set, it would freeze the range of
  // the next record too.
  g_KeepXWindow = 0;

  g_FileNeutronCounts = g_RecordNeutronCounts[slot];
  g_FileNeutronTime = g_RecordNeutronTimes[slot];

  const int first = g_RecordFirstChannel[slot];
  for (int c = 0; c < g_PrimaryChannelCount; ++c) g_PrimaryCounts[c + 1] = g_LoadedCounts.Get(first + c);
  // Done before the class is chosen, so ResolutionClass sees the halved channel count.
  if (g_DoubleBinCount > 0 && g_KeepCalibration == 1) RebinDisplayedRecordByPairs(g_DoubleBinCount);
  if (g_QuietLoad < 2) ComputeVisibleYRange();

  ApplyClass(ResolutionClass(g_PrimaryChannelCount, g_RecordDescriptions[slot]));
  ShowRecordTimes(slot);
  ShowNeutrons();
  if (g_NeutronFileLoaded == 1) ShowPoissonTrace();
  ReplaceInvalidRecord();
  HandSpectraToPlot();
}
