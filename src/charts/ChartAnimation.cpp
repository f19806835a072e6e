/*
 * Moves the chart's axes to a new range in small steps. Both animations save the old ranges, let
 * the autoscale functions write the new ones into the chart globals, and take those as targets.
 * Each frame then overwrites the same globals with a blend of old and target and plots them. A
 * closing frame sets the exact targets, so no rounding from the blending remains.
 */
#include "charts/ChartAnimation.h"

#include "app/ShellHelpers.h"
#include "charts/ChartBuild.h"
#include "charts/ChartInteraction.h"
#include "platform/Clock.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

// With f = i / 10 the frames cover 0.1 to 0.9 of the way; the closing Frame call supplies the last
// tenth.
constexpr int kFrames = 9;
constexpr int64_t kFrameMs = 30;

// Waits out what is left of the frame time since the previous frame (the first frame does not
// wait).
class FramePacer {
 public:
  // An empty clock falls back to platform::NowMs.
  explicit FramePacer(const ChartClock& clock) : clock_(clock ? clock : ChartClock(&platform::NowMs)) {}
  void NextFrame(int frame) {
    if (frame > 1) {
      // The time spent plotting counts towards the frame: if 12 ms have passed since the previous
      // frame began, only 18 are waited.
      const int64_t left = kFrameMs - (clock_() - last_);
      if (left > 0) WaitTicks(static_cast<int>(left));
    }
    last_ = clock_();
  }

 private:
  ChartClock clock_;
  int64_t last_ = 0;
};

void Frame(bool setX) {
  if (setX) SetChartXRange(g_ChartXMin, g_ChartXMax);
  SetChartYRange(g_ChartYMin, g_ChartYMax, 0);
  const double cmd[1] = {CHART_PLOT};
  AplotChartCommand(cmd);
}

}  // namespace

void AnimateZoomTo(double a, double b, const ChartLook& look, const ChartClock& clock) {
  const double x0 = g_ChartXMin, x1 = g_ChartXMax;
  const double oldMax = g_ChartYMax, oldScale = g_ChartNeutronScale;
  AutoscaleGammaY(a, b, look);
  // Scales the neutron axis by the same factor as the gamma maximum: going from 100 to 50 turns a
  // scale of 2 into 1. An old maximum of 0 leaves it unchanged.
  g_ChartNeutronScale = oldMax != 0.0 ? oldScale * g_ChartYMax / oldMax : oldScale;
  if (AnyChartNeutronSelected()) {
    // The neutron axis is switched on just for the autoscale call, then put back as it was.
    const int axis = g_ChartNeutronAxisOn;
    g_ChartNeutronAxisOn = 1;
    AutoscaleNeutronY(a, b, look);
    g_ChartNeutronAxisOn = axis;
  }
  if (g_NeutronFileLoaded == 1) g_ChartNeutronScale = 1.0;
  const double targetMax = g_ChartYMax, targetScale = g_ChartNeutronScale;

  if (g_AnimationOn != 0 && x1 > x0) {
    // p and q are the places of b and a within the old window, as fractions. Each frame moves them
    // towards 1 and 0 and solves for the window that puts them there. For 0..100 zooming to 40..60
    // they start at 0.6 and 0.4; at f = 0.5 they are 0.8 and 0.2, giving about 33.3..66.7.
    const double p = (b - x0) / (x1 - x0);
    const double q = (a - x0) / (x1 - x0);
    FramePacer pacer(clock);
    for (int i = 1; i <= kFrames; ++i) {
      pacer.NextFrame(i);
      const double f = i / 10.0;
      const double bigP = p + (1 - p) * f;
      const double bigQ = q - q * f;
      if (bigP - bigQ != 0.0) {
        g_ChartXMax = b + (b - a) / (bigP - bigQ) * (1 - bigP);
        g_ChartXMin = a - (b - a) / (bigP - bigQ) * bigQ;
      }
      g_ChartYMax = oldMax + (targetMax - oldMax) * f;
      g_ChartNeutronScale = oldScale + (targetScale - oldScale) * f;
      Frame(true);
    }
  }
  g_ChartXMin = a;
  g_ChartXMax = b;
  g_ChartYMax = targetMax;
  g_ChartNeutronScale = targetScale;
  Frame(true);
}

void AnimateAutoscale(const ChartLook& look, const ChartClock& clock) {
  const double oldMax = g_ChartYMax, oldScale = g_ChartNeutronScale;
  AutoscaleGammaY(g_ChartXMin, g_ChartXMax, look);
  double scale = oldScale;
  // A higher old maximum is kept along with its neutron scale; otherwise the scale grows with the
  // maximum.
  if (oldMax > g_ChartYMax) {
    g_ChartYMax = oldMax;
  } else if (oldMax != 0.0) {
    scale = oldScale * g_ChartYMax / oldMax;
  }
  g_ChartNeutronScale = scale;
  if (AnyChartNeutronSelected()) {
    const double kept = g_ChartNeutronScale;
    const int axis = g_ChartNeutronAxisOn;
    g_ChartNeutronAxisOn = 1;
    AutoscaleNeutronY(g_ChartXMin, g_ChartXMax, look);
    g_ChartNeutronAxisOn = axis;
    // Of the two neutron scales the smaller one wins.
    if (kept < g_ChartNeutronScale) g_ChartNeutronScale = kept;
  }
  const double targetMax = g_ChartYMax, targetScale = g_ChartNeutronScale;
  FramePacer pacer(clock);
  for (int i = 1; i <= kFrames; ++i) {
    pacer.NextFrame(i);
    const double f = i / 10.0;
    g_ChartYMax = oldMax + (targetMax - oldMax) * f;
    g_ChartNeutronScale = oldScale + (targetScale - oldScale) * f;
    Frame(false);
  }
  g_ChartYMax = targetMax;
  g_ChartNeutronScale = targetScale;
  Frame(false);
}

void ShowAllChartSamples(const ChartLook& look, const ChartClock& clock) {
  AnimateZoomTo(g_ChartSampleX.Get(0), g_ChartSampleX.Get(g_ChartSampleCount), look, clock);
}
