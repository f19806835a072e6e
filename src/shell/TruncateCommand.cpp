/*
 * Cuts the displayed spectrum to a smaller number of channels and supplies the arithmetic behind
 * the dialog that asks for it. The dialog passes its answer through g_TruncateChannelCount; the
 * command then records an undo step, lowers the stored counts and table lengths, drops labels
 * beyond the end and sends the traces to the plot again. The count values themselves are not
 * erased here, only left outside the new length.
 */
#include "shell/TruncateCommand.h"

#include <algorithm>
#include <span>
#include <string>

#include "app/Undo.h"
#include "calibration/CalibrationStore.h"
#include "platform/HostServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"
#include "shell/ShellUpcalls.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

constexpr int kMinimumTruncateChannels = 8;

void ReplotAfterTruncate(int n) {
  if (g_PlotSecondLoaded == 1) {
    const EnergyCalibration& c = g_SecondCalibration;
    double record[kPlotDataRecordSize] = {g_NeutronFileLoaded == 1 ? 1.0 : 2.0,
                                          static_cast<double>(g_SecondChannelCount),
                                          c.coeffs[EnergyCalibration::kOffsetTerm],
                                          c.coeffs[EnergyCalibration::kGainTerm],
                                          c.coeffs[EnergyCalibration::kQuadraticTerm],
                                          static_cast<double>(g_ColorPrefs[kColorPrefPlot2InEffect])};
    const int count = std::clamp(g_SecondChannelCount, 0, kSecondCountsCapacity);
    SetSecondPlotData(record, std::span<const double>(g_SecondCounts, static_cast<size_t>(count)));
  }
  const EnergyCalibration& c = g_PrimaryCalibration;
  double record[kPlotDataRecordSize] = {1.0,
                                        static_cast<double>(n),
                                        c.coeffs[EnergyCalibration::kOffsetTerm],
                                        c.coeffs[EnergyCalibration::kGainTerm],
                                        c.coeffs[EnergyCalibration::kQuadraticTerm],
                                        static_cast<double>(g_ColorPrefs[kColorPrefPlot1InEffect])};
  // Primary counts start at index 1 of their array, so one place fewer can be handed over; the
  // second spectrum's start at 0.
  const int count = std::clamp(n, 0, kPrimaryCountsCapacity - 1);
  SetPrimaryPlotData(record, std::span<const double>(g_PrimaryCounts + 1, static_cast<size_t>(count)));
}

}  // namespace

int KeepPeakLabelsUpTo(double channels) {
  const int count = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    // Kept labels move down over dropped ones in the same array. With positions 100, 900, 300 and
    // a limit of 512, the third moves to index 1 and the count becomes 2.
    if (g_PeakLabels[i].position <= channels) {
      if (kept != i) g_PeakLabels[kept] = g_PeakLabels[i];
      ++kept;
    }
  }
  g_PeakLabelCount = kept;
  return kept;
}

void OnTruncateSpectrum() {
  // Cleared first, so that a dialog closed without accepting cannot leave an earlier count to be
  // applied.
  g_TruncateChannelCount = 0;
  Upcall(ShellUpcallTable().runTruncateDialog, "RunTruncateDialog");
  const int n = g_TruncateChannelCount;
  if (n <= 0) return;
  // Recorded before the first store changes, under the load-file action, which undo restores by
  // opening the file again.
  RecordUndoStep(kUndoLoadFile);
  g_PrimaryChannelCount = n;
  if (g_DisplaySlot >= 0 && g_DisplaySlot < kRecordSlots) g_RecordChannelCounts[g_DisplaySlot] = n;
  // Tables are only ever shortened: one already shorter than n keeps its length.
  if (g_PrimaryCalibration.table.count > n) g_PrimaryCalibration.table.count = n;
  if (g_FileCalibration.table.count > n) g_FileCalibration.table.count = n;
  if (g_PeakLabelCount > 0) {
    KeepPeakLabelsUpTo(n);
    const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
    const double data[] = {0};
    const std::string text[] = {std::string()};
    AplotCommand(cmd, data, text);
  }
  ReplotAfterTruncate(n);
  ClearCursorReadout();
}

int TruncateSpinStep(int typed, int current, int delta) {
  int below = kMinimumTruncateChannels;
  int above = kMinimumTruncateChannels;
  long long power = kMinimumTruncateChannels;
  for (int step = 0; step < 100; ++step) {
    // For 1000 the loop stops at 1024 with 512 below. For 1024, itself a power, it gives 512 and
    // 2048. Below 8 it stops at once with 8 on both sides.
    if (power > typed) {
      above = static_cast<int>(std::min<long long>(power, 1LL << 30));
      break;
    }
    below = static_cast<int>(power);
    if (power == typed) below = static_cast<int>(power / 2);
    power *= 2;
  }
  below = std::max(std::min(below, current), kMinimumTruncateChannels);
  // The current count limits the step before the minimum does: from 1000 with 1010 channels, the
  // step up gives 1010, not 1024.
  above = std::max(std::min(above, current), kMinimumTruncateChannels);
  if (delta > 0) return below;
  if (delta < 0) return above;
  return typed;
}

int AcceptTruncateCount(int current, int requested, bool spectrumShown) {
  // A count above the current one is refused without a message; an equal one is accepted.
  if (!spectrumShown || requested > current) return 0;
  if (requested < kMinimumTruncateChannels) {
    platform::Host().MessageBox("Number of Channels must be at least 8.", " Truncation Error",
                                platform::MB_OK | platform::MB_ICONWARNING);
    return 0;
  }
  return requested;
}
