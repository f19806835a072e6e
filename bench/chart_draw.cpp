// Cost of the count-rate chart's drawing on a file of 99,000 samples with gamma and neutron totals
// and 50 occupancy bands: a full redraw of every sample, a Y rescale, and a pan by 10 samples, on
// the Qt canvas (the picture the window shows) and on the recording canvas (the engine's own work
// without the painting); the sigmas of 55 detectors over all samples; and, for scale, a plain copy
// of the two totals the redraw reads.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "charts/ChartEngine.h"
#include "charts/ChartRecorders.h"
#include "charts/ChartSigmas.h"
#include "charts/ChartsUpcalls.h"
#include "platform/RecordingCanvas.h"
#include "platform/qt/QtCanvas.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"

namespace {

constexpr int kSamples = 99000;
constexpr int kBands = 50;
// The chart box of a window half as large again as its design size.
constexpr int kLeft = 82, kTop = 6, kRight = 1194, kBottom = 264;

// Fonts need an application object; the benchmarks draw offscreen.  It lives until the process
// ends: destroyed by a static destructor, after Qt's own, it crashed the program's exit.
void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "bench_chart_draw";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QGuiApplication(argc, argv);
}

// An open chart window whose surface is a Qt image (its controls are only recorded).
class QtChart : public RecordingChartWindow {
 public:
  QtChart() : image_(1300, 320, QImage::Format_RGB32), surface_(image_) { image_.fill(Qt::white); }
  platform::Canvas& Surface() override { return surface_; }
  std::unique_ptr<platform::Canvas> CreatePicture(int w, int h) override {
    return std::make_unique<platform::qt::QtCanvas>(w, h);
  }
  // The window's picture is no longer blank.
  bool Drew() const {
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x)
        if (image_.pixel(x, y) != image_.pixel(0, 0)) return true;
    return false;
  }

 private:
  QImage image_;
  platform::qt::QtCanvas surface_;
};

// An open chart window that draws on recording canvases.
class RecordingChart : public RecordingChartWindow {
 public:
  RecordingChart() : RecordingChartWindow(platform::Size{1300, 320}) {}
  bool Drew() const {
    const auto* picture = static_cast<const platform::RecordingCanvas*>(ChartPicture());
    return !surface.Ops().empty() || (picture != nullptr && !picture->Ops().empty());
  }
  // Forgets what the recording canvases remembered, so that memory stays flat.
  void Forget() {
    surface.Clear();
    if (const platform::Canvas* p = ChartPicture()) {
      const_cast<platform::RecordingCanvas&>(static_cast<const platform::RecordingCanvas&>(*p)).Clear();
    }
  }
};

double GammaAt(int s) { return 400.0 + 150.0 * std::sin(s / 700.0) + (s % 97) * 2.0; }
double NeutronAt(int s) { return 8.0 + 3.0 * std::cos(s / 1100.0) + (s % 13) * 0.25; }

// A portal file's chart: both totals, 50 occupancy bands, the marker, the axes laid out.
void SetUpChart(OpenChartWindow& host) {
  ResetAllStores();
  ResetChartEngine();
  g_SystemType = 7;
  g_ChartSampleCount = kSamples;
  for (int s = 0; s <= kSamples; ++s) {
    g_ChartSampleX.Set(s, s);
    g_ChartGammaTotal.Set(s, GammaAt(s));
    g_ChartNeutronTotal.Set(s, NeutronAt(s));
  }
  g_OccupancyCount = kBands;
  for (int i = 0; i < kBands; ++i) {
    g_OccupancyStart[i] = 1000 + i * 1900;
    g_OccupancyEnd[i] = 1400 + i * 1900;
  }
  g_ChartNeutronAxisOn = 1;
  g_ChartNeutronScale = 1000.0 / 15.0 / 6.0;
  g_ChartMarkerOn = 1;
  g_ChartMarkerX = 5000.5;
  ChartLook& look = ChartLookNow();
  look.hasGammas = look.hasNeutrons = 1;
  ChartsUpcallTable().chartWindow = &host;
  InitChartBox(kLeft, kTop, kRight, kBottom);
  SetChartYRange(0.0, 1000.0, 0);
  SetChartXRange(0.0, kSamples);
}

void TearDownChart() {
  ChartsUpcallTable().chartWindow = nullptr;
  ResetChartEngine();
  ResetAllStores();
}

void Plot() {
  const double cmd[1] = {CHART_PLOT};
  AplotChartCommand(cmd);
}

// The chart set up on the host and drawn once, untimed; false (reported) when nothing was drawn.
template <typename Host>
bool SetUpAndDraw(benchmark::State& state, Host& host) {
  SetUpChart(host);
  Plot();
  const bool drew = host.Drew();
  if constexpr (std::is_same_v<Host, RecordingChart>) host.Forget();
  if (!drew) {
    state.SkipWithError("the chart was not drawn");
    TearDownChart();
  }
  return drew;
}

template <typename Host>
void FullRedraw(benchmark::State& state, Host& host) {
  if (!SetUpAndDraw(state, host)) return;
  for (auto _ : state) {
    SetChartXRange(0.0, kSamples);
    Plot();
    if constexpr (std::is_same_v<Host, RecordingChart>) host.Forget();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  TearDownChart();
}

template <typename Host>
void RescaleY(benchmark::State& state, Host& host) {
  if (!SetUpAndDraw(state, host)) return;
  int k = 0;
  for (auto _ : state) {
    SetChartYRange(0.0, ++k % 2 == 0 ? 1000.0 : 1400.0, 0);
    RescaleChartY();
    if constexpr (std::is_same_v<Host, RecordingChart>) host.Forget();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  TearDownChart();
}

// A window of 20,000 samples moved 10 samples at a time, as a live pan does.
template <typename Host>
void PanBy10(benchmark::State& state, Host& host) {
  if (!SetUpAndDraw(state, host)) return;
  double x = 0.0;
  for (auto _ : state) {
    x = x + 10.0 > kSamples - 20000 ? 0.0 : x + 10.0;
    g_ChartPanning = 1;
    SetChartXRange(x, x + 20000.0);
    g_ChartPanning = 0;
    Plot();
    if constexpr (std::is_same_v<Host, RecordingChart>) host.Forget();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  TearDownChart();
}

void BM_FullRedrawQt(benchmark::State& state) {
  EnsureGuiApplication();
  QtChart host;
  FullRedraw(state, host);
}
BENCHMARK(BM_FullRedrawQt)->Unit(benchmark::kMillisecond);

void BM_FullRedrawRecording(benchmark::State& state) {
  RecordingChart host;
  FullRedraw(state, host);
}
BENCHMARK(BM_FullRedrawRecording)->Unit(benchmark::kMillisecond);

void BM_RescaleYQt(benchmark::State& state) {
  EnsureGuiApplication();
  QtChart host;
  RescaleY(state, host);
}
BENCHMARK(BM_RescaleYQt)->Unit(benchmark::kMillisecond);

void BM_RescaleYRecording(benchmark::State& state) {
  RecordingChart host;
  RescaleY(state, host);
}
BENCHMARK(BM_RescaleYRecording)->Unit(benchmark::kMillisecond);

void BM_PanBy10Qt(benchmark::State& state) {
  EnsureGuiApplication();
  QtChart host;
  PanBy10(state, host);
}
BENCHMARK(BM_PanBy10Qt)->Unit(benchmark::kMillisecond);

void BM_PanBy10Recording(benchmark::State& state) {
  RecordingChart host;
  PanBy10(state, host);
}
BENCHMARK(BM_PanBy10Recording)->Unit(benchmark::kMillisecond);

// The floor: copying the two totals a redraw reads.
void BM_PlainCopyOfTheTotals(benchmark::State& state) {
  std::vector<double> gamma(kSamples + 1), neutron(kSamples + 1), out(2 * (kSamples + 1));
  for (int s = 0; s <= kSamples; ++s) {
    gamma[s] = GammaAt(s);
    neutron[s] = NeutronAt(s);
  }
  for (auto _ : state) {
    std::memcpy(out.data(), gamma.data(), gamma.size() * sizeof(double));
    std::memcpy(out.data() + gamma.size(), neutron.data(), neutron.size() * sizeof(double));
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(out.data());
}
BENCHMARK(BM_PlainCopyOfTheTotals)->Unit(benchmark::kMillisecond);

// Sigmas of 40 gamma and 15 neutron detectors over every sample, each counted for a second.
void BM_ComputeSigmas55Detectors(benchmark::State& state) {
  ResetAllStores();
  g_GammaDetectorCount = 40;
  g_NeutronDetectorCount = 15;
  g_ChartSampleCount = kSamples;
  g_ChartFirstShown = 1;
  g_ChartLastShown = kSamples;
  for (int d = 1; d <= 40; ++d) {
    g_GammaBkgRate[d] = 300.0 + d;
    g_GammaDetectorOn[d] = 1;
    for (int s = 1; s <= kSamples; ++s) {
      g_TimeSeries.SetValue(SeriesKind::Gamma, d, s, GammaAt(s) * 0.8);
      g_TimeSeries.SetTime(SeriesKind::Gamma, d, s, 1.0);
    }
  }
  for (int d = 1; d <= 15; ++d) {
    g_NeutronBkgRate[d] = 6.0 + d;
    g_NeutronDetectorOn[d] = 1;
    for (int s = 1; s <= kSamples; ++s) {
      g_TimeSeries.SetValue(SeriesKind::Neutron, d, s, NeutronAt(s));
      g_TimeSeries.SetTime(SeriesKind::Neutron, d, s, 1.0);
    }
  }
  g_SigmaBothKinds = 1;
  ComputeSigmas();
  if (g_GammaSigma[1] == kNoSigma || g_NeutronSigma[15] == kNoSigma) state.SkipWithError("no sigma was computed");
  for (auto _ : state) benchmark::DoNotOptimize(ComputeSigmas());
  ResetAllStores();
}
BENCHMARK(BM_ComputeSigmas55Detectors)->Unit(benchmark::kMillisecond);

}  // namespace
