#include "charts/ChartStepping.h"

#include <algorithm>
#include <charconv>

#include "app/Undo.h"
#include "charts/ChartAxes.h"
#include "charts/ChartBuild.h"
#include "charts/ChartEngine.h"
#include "charts/ChartInteraction.h"
#include "load/RecordFollowUp.h"
#include "platform/Numbers.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

using namespace chart_ids;

namespace {

// The undo step a record change records.
constexpr int kRecordChangeStep = 3;
// Where the gamma read-out gains a decimal: below 100 after the step buttons, below 99 elsewhere.
constexpr double kStepThreshold = 100.0;
constexpr double kOtherThreshold = 99.0;

bool DailyLog() { return g_LoadedByPortalDailyLog == 1; }
bool ReadoutsShown() { return g_WaterfallShown != 1; }

void Draw() {
  const double cmd[1] = {CHART_DRAW};
  AplotChartCommand(cmd);
}

void ShowMembers(ChartControls& w, const ChartMembers& m) {
  w.SetText(kGammaReadout, m.gammaReadout);
  w.SetText(kNeutronReadout, m.neutronReadout);
  w.SetText(kGpsText, m.gpsText);
  w.SetText(kCurrentSample, std::to_string(m.currentSample));
  w.Repaint();
}

void NeutronReadout(ChartMembers& m, int s) {
  if (m.series.hasNeutrons == 1 && ReadoutsShown()) {
    m.neutronReadout = ChartNeutronReadout(g_ChartNeutronTotal.Get(s), g_SystemType == 4, DailyLog());
  }
}
void GammaReadout(ChartMembers& m, int s, double threshold) {
  if (m.series.hasGammas == 1 && ReadoutsShown()) {
    m.gammaReadout = ChartGammaReadout(ShownGammaRate(s), threshold, g_ChartEnergyWindows.applied == 1);
  }
}
void GpsReadout(ChartMembers& m, int s) {
  const std::string text = ChartGpsText(s);
  if (!text.empty()) m.gpsText = text;
}

// The main window shows sample s's record (not for count-rate series, whose samples are not
// records); the GPS text and gamma read-out then describe what it shows.  Its record step comes
// back here as UpdateChartSampleReadouts for the same sample; what this writes after it stays.
void MainWindowFollows(ChartMembers& m, int s, double threshold) {
  if (!CountRateSeriesLoaded()) ShowSampleInMainWindow(s);
  ApplySampleGpsText(g_CurrentRecord, m.gpsText);
  GammaReadout(m, s, threshold);
}

// The state code of the occupancy interval holding sample s (0: none).
int OccupancyCodeAt(int s) {
  for (int k = 0; k < std::min(g_OccupancyCount, kOccupancyCapacity); ++k) {
    if (g_OccupancyStart[k] <= s && s < g_OccupancyEnd[k]) return g_OccupancyState[k];
  }
  return 0;
}

void ShowRecordNotice(int s) {
  if (DailyLog()) {
    g_ChartNoticeOn = 1;
    g_ChartNoticeText = g_InfoStrings[2];
  }
  if (g_LoadedByAspDailyFile == 1) {
    static constexpr const char* kColours[] = {"White", "Green", "Yellow", "Red"};
    g_ChartNoticeOn = 0;
    const int code = OccupancyCodeAt(s);
    if (code >= 1 && code <= 4) {
      g_ChartNoticeOn = 1;
      g_ChartNoticeText = platform::FormatPrintf("Occupancy = %ld  (%s)", static_cast<long>(g_FileOccupancy),
                                                 kColours[code - 1]);
    }
  }
}

// The sample and its marker set, the read-outs written and the main window following: what the
// step buttons and Enter share.
void MoveToSample(ChartControls& w, ChartMembers& m, int s, double threshold, const platform::Rect& box) {
  m.currentSample = s;
  PlaceChartMarker(s, box);
  g_ChartMarkerOn = 1;
  NeutronReadout(m, s);
  GpsReadout(m, s);
  if (g_ChartSampleX.Get(0) < g_ChartMarkerX) Draw();
  MainWindowFollows(m, s, threshold);
  ShowMembers(w, m);
}

}  // namespace

double ShownGammaRate(int sample) {
  if (g_SystemType == 1 || CountRateSeriesLoaded() || g_ChartEnergyWindows.applied == 1) {
    return g_ChartGammaTotal.Get(sample);
  }
  double counts = 0.0;
  if (DailyLog()) {
    counts = g_ReadGammaGrossCounts;
  } else {
    const int channels = std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 1);
    for (int c = 1; c <= channels; ++c) counts += g_PrimaryCounts[c];
  }
  return g_RecordLiveTimes[1] > 0.0 ? counts / g_RecordLiveTimes[1] : 0.0;
}

void PlaceChartMarker(int sample, const platform::Rect& box) {
  g_ChartMarkerX = (g_ChartSampleX.Get(sample - 1) + g_ChartSampleX.Get(sample)) / 2.0;
  const double width = g_ChartXMax - g_ChartXMin;
  const double perPixel = width / std::max(box.right - box.left, 1);
  if (perPixel > 0.0) {
    g_ChartMarkerPixel = ChartPixel((g_ChartMarkerX - g_ChartXMin) / perPixel + box.left, -100000, 100000, box.left);
  }
}

void StepChartSample(ChartControls& w, ChartMembers& m, int by, const platform::Rect& box) {
  platform::WinSrand(1);
  const int n = g_ChartSampleCount;
  if (g_ChartMarkerOn != 1) {
    g_ChartMarkerOn = 1;
    // A summed record beyond the samples hides the marker but stays the current sample, so the
    // buttons go on from it (">" back to the last sample); otherwise they start in the middle of
    // the window shown.
    if (m.currentSample <= n) {
      m.currentSample = static_cast<int>(SampleAtX(g_ChartXMin + (g_ChartXMax - g_ChartXMin) / 2.0));
    }
  }
  int s = m.currentSample;
  if (by < 0) {
    if (s > 1) RecordUndoStep(kRecordChangeStep);
    s = std::max(s - 1, 1);
  } else {
    if (s < n) RecordUndoStep(kRecordChangeStep);
    s = std::min(s + 1, n);
  }
  MoveToSample(w, m, s, kStepThreshold, box);
}

void JumpToTypedSample(ChartControls& w, ChartMembers& m, const std::string& typed, const platform::Rect& box) {
  if (g_BatchDialogActive == 1) return;
  platform::WinSrand(1);
  const std::string text = platform::Trimmed(typed);
  int s = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), s);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
    // Not a whole number: the box shows the current sample again.
    w.SetText(kCurrentSample, std::to_string(m.currentSample));
    return;
  }
  if (s == m.currentSample) return;
  RecordUndoStep(kRecordChangeStep);
  MoveToSample(w, m, std::clamp(s, 1, std::max(g_ChartSampleCount, 1)), kOtherThreshold, box);
}

namespace {

// The picked sample becomes the current one, and the main window follows.
void ShowPickedSample(ChartControls& w, ChartMembers& m, int s) {
  m.currentSample = s;
  NeutronReadout(m, s);
  GpsReadout(m, s);
  g_ChartMarkerOn = 1;
  Draw();
  MainWindowFollows(m, s, kOtherThreshold);
  ShowMembers(w, m);
}

}  // namespace

void PickWaterfallSample(ChartControls& w, ChartMembers& m, int sample) {
  if (!CountRateSeriesLoaded()) RecordUndoStep(kRecordChangeStep);
  ShowPickedSample(w, m, sample);
}

void PickChartSample(ChartControls& w, ChartMembers& m, int x, const platform::Rect& box) {
  if (!CountRateSeriesLoaded()) RecordUndoStep(kRecordChangeStep);
  g_ChartMarkerX = ChartXAtPixel(x, box);
  g_ChartMarkerPixel = x;
  const int s = static_cast<int>(SampleAtX(g_ChartMarkerX));
  ShowPickedSample(w, m, s);
}

void UpdateChartSampleReadouts(ChartControls& w, ChartMembers& m, int sample, const platform::Rect& box) {
  const int s = sample;
  m.currentSample = s;
  if (s < 2 || g_ChartSampleX.Get(s) != 0.0 || g_WaterfallShown == 1) {
    PlaceChartMarker(s, box);
    g_ChartMarkerOn = 1;
    NeutronReadout(m, s);
    GpsReadout(m, s);
    GammaReadout(m, s, kOtherThreshold);
    ShowRecordNotice(s);
    ApplySampleGpsText(s, m.gpsText);
    Draw();
  } else {
    g_ChartMarkerOn = 0;
    Draw();
    m.gpsText = "GPS: Not Available";
    m.gammaReadout = m.neutronReadout = "NA";
  }
  ShowMembers(w, m);
}

void AfterChartXChange(ChartControls& w) {
  g_ChartFirstShown = std::max(static_cast<int>(SampleAtX(g_ChartXMin)), 1);
  g_ChartLastShown = std::min(static_cast<int>(SampleAtX(g_ChartXMax)), g_ChartSampleCount);
  w.SetTitle(ChartWindowTitle());
  if (g_SigmaShown == 1) ApplySigmaCaptions(w, ComputeSigmas());
  RefreshLayoutWindowCaptions();
  w.Repaint();
}
