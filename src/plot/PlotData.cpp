// The engine's copies of the two spectra, their pixel points for the current windows (line,
// histogram steps or flat bars), the turn-back test, the Y rescale and the data wrappers.
#include <algorithm>
#include <cmath>

#include "app/MainWindowControls.h"
#include "app/Settings.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotInternal.h"
#include "plot/PlotStore.h"

using namespace plotdetail;

namespace {

const double kLogFloor = std::log10(0.4);
const double kLogNearFloor = std::log10(0.41);

double LogWithFloors(double v) {
  if (v >= 0.4) return std::log10(v);
  return v > 0.0 ? kLogNearFloor : kLogFloor;
}

int ValueCount(std::span<const double> cmd) { return std::clamp(TruncToInt(Arg(cmd, 1)), 0, kPlotValueLimit); }

// One trace of the engine: its values, its pixel points and the results of its last build.
struct Trace {
  double* values;
  double* logs;
  const int& count;
  platform::Point* points;
  int& pointCount;
  int& firstIndex;
  int& lastIndex;
  int& histogramDrawn;
  int& wraps;
  double& wrapChannel;
  double& wrapEnergy;
  double (*toEnergy)(double);
  bool second;

  double Value(int i) const { return i >= 0 && i < kPlotValueCapacity ? values[i] : 0.0; }
  double Log(int i) const { return i >= 0 && i < kPlotValueCapacity ? logs[i] : kLogFloor; }
};

Trace PrimaryTrace() {
  AplotState& s = g_AplotState;
  return Trace{g_PlotPrimaryValues, g_PlotPrimaryLog,   g_PlotPrimaryCount,      g_PlotPrimaryPoints,
               s.primaryPointCount, g_PlotPrimaryFirstIndex, g_PlotPrimaryLastIndex, g_PrimaryHistogramDrawn,
               g_PrimaryWraps,      g_PrimaryWrapChannel, g_PrimaryWrapEnergy,     ChannelToEnergy,
               false};
}

Trace SecondTrace() {
  AplotState& s = g_AplotState;
  return Trace{g_PlotSecondValues, g_PlotSecondLog,   g_PlotSecondCount,      g_PlotSecondPoints,
               s.secondPointCount, g_PlotSecondFirstIndex, g_PlotSecondLastIndex, g_SecondHistogramDrawn,
               g_SecondWraps,      g_SecondWrapChannel, g_SecondWrapEnergy,     SecondChannelToEnergy,
               true};
}

int XOf(double energy) {
  const AplotState& s = g_AplotState;
  return PixelOf((energy - s.xMin) * s.xScale);
}

// Picture row of value i of a trace.  The second spectrum is drawn through its display
// transform, which can change without a reload.
int YOf(const Trace& t, int i) {
  const AplotState& s = g_AplotState;
  double offset;
  if (s.logY == 0) {
    const double v = t.second ? t.Value(i) * g_SecondMultiplier + g_SecondOffset : t.Value(i);
    offset = (v - s.yMin) * s.yScale;
  } else {
    const double l = t.second ? t.Log(i) + g_SecondMultiplierLog10 + g_SecondLogShift : t.Log(i);
    offset = (l - g_PlotLogYMin) * s.logYScale;
  }
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(s.plotHeight) - PixelOf(offset),
                                                -static_cast<long long>(kFarPixel), static_cast<long long>(kFarPixel)));
}

// A trace stops growing at kPlotPointLimit points; later points overwrite the last slot.
void AddPoint(const Trace& t, int x, int y) {
  t.points[t.pointCount] = platform::Point{x, y};
  if (t.pointCount < kPlotPointLimit) ++t.pointCount;
}

// Follows the energies of a trace and stops it where the calibration turns back on itself: once
// past channel 100 the energies have been seen to rise, a fall ends the trace.
struct TurnBack {
  const Trace& t;
  double last = -100000.0;
  bool rising = false;

  // False when the trace must end at this energy.
  bool Accept(double position, double energy, int channelBefore) {
    if (position > 100 && last < energy) rising = true;
    if (rising && last > energy) {
      t.wrapChannel = channelBefore;
      t.wrapEnergy = last;
      t.wraps = 1;
      return false;
    }
    last = energy - 0.00001;
    return true;
  }
};

void BuildLine(const Trace& t, double xMax) {
  TurnBack turn{t};
  int i = t.firstIndex;
  double e = t.toEnergy(i);
  while (!(e > xMax) && i < t.count) {
    t.lastIndex = i;
    e = t.toEnergy(i);
    if (!turn.Accept(i, e, i - 1)) return;
    AddPoint(t, XOf(e), YOf(t, i));
    ++i;
  }
}

// Two points per channel, at its lower and upper boundary: flat tops joined by vertical steps.
void BuildSteps(const Trace& t, double xMax) {
  TurnBack turn{t};
  int i = t.firstIndex;
  double c = i - 0.5;
  double e = t.toEnergy(c);
  while (!(e > xMax) && i < t.count) {
    t.lastIndex = i;
    e = t.toEnergy(c);
    if (!turn.Accept(c, e, i - 1)) return;
    const int y = YOf(t, i);
    AddPoint(t, XOf(e), y);
    c += 1.0;
    e = t.toEnergy(c);
    if (!turn.Accept(c, e, i - 1)) return;
    AddPoint(t, XOf(e), y);
    ++i;
    c = i - 0.5;
  }
}

// Each channel a flat bar from its energy to the next channel's.
void BuildBars(const Trace& t, double xMax) {
  t.pointCount = 0;
  int i = t.firstIndex;
  while (!(t.toEnergy(i) > xMax) && i < t.count) {
    t.lastIndex = i;
    const int y = YOf(t, i);
    t.points[t.pointCount] = platform::Point{XOf(t.toEnergy(i)), y};
    t.points[t.pointCount + 1] = platform::Point{XOf(t.toEnergy(i + 1)), y};
    if (t.pointCount < kPlotPointLimit - 1) t.pointCount += 2;
    ++i;
  }
}

// The first value index of a trace: one channel left of the X window.  False when the window
// starts beyond the last channel: the trace is then empty.
bool FindFirstIndex(const Trace& t) {
  const double xMin = g_AplotState.xMin;
  int i = 1;
  double e = t.toEnergy(1);
  while (xMin > e) {
    ++i;
    if (i >= t.count) {
      t.firstIndex = std::max(0, t.count - 1);
      t.lastIndex = t.firstIndex;
      return false;
    }
    e = t.toEnergy(i);
  }
  t.firstIndex = i - 1;
  return true;
}

bool WindowsReady() {
  if (g_AplotState.xReady == 0) {
    PlotMessage("APLOT ERROR:  X Axis not setup yet!");
    return false;
  }
  if (g_AplotState.yReady == 0) {
    PlotMessage("APLOT ERROR:  Y Axis not setup yet!");
    return false;
  }
  return true;
}

// Width in pixels of one primary channel at the wider end of the view window.
double PrimaryChannelWidth() {
  const double xScale = g_AplotState.xScale;
  double e = std::max(ChannelToEnergy(0), g_PlotXMin);
  double c = EnergyToChannel(e);
  if (c < 0) {
    c = 0;
    e = ChannelToEnergy(0);
  }
  const double left = (ChannelToEnergy(c + 1) - e) * xScale;
  e = g_PlotXMax;
  c = EnergyToChannel(e);
  if (c > g_PrimaryChannelCount) {
    c = g_PrimaryChannelCount;
    e = ChannelToEnergy(c);
  }
  const double right = (e - ChannelToEnergy(c - 1)) * xScale;
  return std::max(left, right);
}

void BuildTrace(const Trace& t, bool steps, bool bars) {
  const bool inWindow = FindFirstIndex(t);
  t.pointCount = 0;
  t.wraps = 0;
  t.histogramDrawn = steps ? 1 : 0;
  if (!inWindow) return;
  const double xMax = g_AplotState.xMax;
  if (steps) {
    BuildSteps(t, xMax);
  } else {
    BuildLine(t, xMax);
  }
  if (bars) BuildBars(t, xMax);
}

void RescaleTrace(const Trace& t, bool twoPointsPerValue) {
  int i = t.firstIndex;
  for (int n = 0; n < t.pointCount; ++n) {
    t.points[n].y = YOf(t, i);
    if (twoPointsPerValue) {
      t.points[n + 1].y = t.points[n].y;
      ++n;
    }
    ++i;
  }
}

// At least one of the gain and the higher-order coefficients must be positive.
bool HasPositiveGain(const EnergyCalibration& calibration) {
  using T = EnergyCalibration::Term;
  for (int term : {T::kGainTerm, T::kQuadraticTerm, T::kCubicTerm, T::kQuarticTerm}) {
    if (calibration.coeffs[term] > 0) return true;
  }
  return false;
}

bool GainUsable(const EnergyCalibration& calibration) {
  if (HasPositiveGain(calibration)) return true;
  PlotMessage("APLOT ERROR: Gain coefficient is zero or negative!");
  return false;
}

// The two count tests of a load; cuts record[1] to 32,900 after its message.
bool CountUsable(std::span<double> record) {
  constexpr double kMaxValues = 32900;
  if (record.size() < 2) return false;
  if (record[1] > kMaxValues) {
    PlotMessage("APLOT ERROR: Number of Data Points Exceeds 32k! Data Truncated!");
    record[1] = kMaxValues;
  }
  if (!(record[1] >= 2)) {
    platform::Host().MessageBox("Number of spectra channels is less than 2.", "File Read Error",
                                platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  return true;
}

void SendWithRecord(double code, std::span<double> record, std::span<const double> values) {
  double cmd[kPlotDataRecordSize] = {code};
  for (size_t k = 1; k < kPlotDataRecordSize; ++k) cmd[k] = Arg(record, k);
  AplotCommand(cmd, values);
}

void SendCode(double code) {
  const double cmd[] = {code};
  AplotCommand(cmd);
}

void ResetSecondTransform() {
  g_SecondMultiplier = 1.0;
  g_SecondMultiplierLog10 = 0.0;
  g_SecondOffset = 0.0;
  g_SecondLogShift = 0.0;
}

}  // namespace

namespace plotdetail {

void LoadPrimaryValues(std::span<const double> cmd, std::span<const double> data) {
  g_PrimaryWraps = 0;
  const int n = ValueCount(cmd);
  g_PlotPrimaryCount = n;
  for (int i = 0; i < kPlotValueLimit; ++i) {
    const double v = i < n ? Arg(data, static_cast<size_t>(i)) : 0.0;
    g_PlotPrimaryValues[i] = v;
    g_PlotPrimaryLog[i] = i < n ? LogWithFloors(v) : kLogFloor;
  }
  g_PlotPrimaryLoaded = 1;
  g_RoiFitStale = 1;
}

void LoadSecondValues(std::span<const double> cmd, std::span<const double> data) {
  g_SecondWraps = 0;
  const int n = ValueCount(cmd);
  g_PlotSecondCount = n;
  for (int i = 0; i < n; ++i) {
    const double v = Arg(data, static_cast<size_t>(i));
    g_PlotSecondValues[i] = v;
    if (g_NeutronFileLoaded == 1) {
      g_PlotSecondLog[i] = v > 0 ? std::log10(v) : std::log10(0.1);
    } else {
      g_PlotSecondLog[i] = LogWithFloors(v);
    }
  }
  g_PlotSecondLoaded = 1;
  if (g_NeutronFileLoaded != 1) {
    Controls().ShowControl(kClearSecondButtonId, true);
    Controls().ShowControl(kSecondOffsetBarId, true);
  }
}

bool ComputePrimaryPoints() {
  if (!WindowsReady()) return false;
  const Trace t = PrimaryTrace();
  g_PlotChannelWidth = PrimaryChannelWidth();
  g_WideChannels = g_PlotChannelWidth >= g_ThinLineLimit ? 1 : 0;
  const bool steps = (g_HistogramMode == 1 && g_PlotChannelWidth > 0.5) || g_NeutronFileLoaded == 1;
  BuildTrace(t, steps, g_PrimaryBarDisplay == 1);
  return true;
}

bool ComputeSecondPoints() {
  if (!WindowsReady()) return false;
  const Trace t = SecondTrace();
  const int n2 = g_SecondChannelCount;
  // Steps when an average channel is wider than an eighth of a pixel.
  const bool wideEnough =
      (n2 - 1) / 8.0 < (SecondChannelToEnergy(n2 - 1) - SecondChannelToEnergy(1)) * g_AplotState.xScale;
  const bool steps =
      (g_HistogramMode == 1 || g_SecondHistogramStyle == 1) && wideEnough && g_NeutronFileLoaded != 1;
  BuildTrace(t, steps, g_SecondHistogramStyle == 1);
  return true;
}

void RescaleTraces() {
  if (g_PlotPrimaryLoaded == 1) {
    RescaleTrace(PrimaryTrace(), g_PrimaryHistogramDrawn == 1 || g_PrimaryBarDisplay == 1);
  }
  if (g_PlotSecondLoaded == 1) {
    RescaleTrace(SecondTrace(), g_SecondHistogramDrawn == 1 || g_SecondHistogramStyle == 1);
  }
}

}  // namespace plotdetail

void SetPrimaryPlotData(std::span<double> record, std::span<const double> values) {
  const double mode = Arg(record, 0);
  if (mode == 0) {
    SendCode(APLOT_CLEAR_PRIMARY);
  } else if (mode == 1) {
    if (!CountUsable(record) || !GainUsable(g_PrimaryCalibration)) return;
    SendWithRecord(APLOT_LOAD_PRIMARY, record, values);
  } else if (mode == 2) {
    if (!GainUsable(g_PrimaryCalibration)) return;
    SendWithRecord(APLOT_PLOT_PRIMARY, record, {});
  }
}

void SetSecondPlotData(std::span<double> record, std::span<const double> values) {
  const double mode = Arg(record, 0);
  if (mode == 0) {
    ResetSecondTransform();
    SendCode(APLOT_CLEAR_SECOND);
  } else if (mode == 1) {
    if (!CountUsable(record) || !GainUsable(g_SecondCalibration)) return;
    ResetSecondTransform();
    SendWithRecord(APLOT_LOAD_SECOND, record, values);
    SendCode(APLOT_DRAW);
  } else if (mode == 2) {
    if (!GainUsable(g_SecondCalibration)) return;
    SendWithRecord(APLOT_PLOT_SECOND, record, {});
  }
}

void RescalePlotY() { SendCode(APLOT_RESCALE_Y); }
