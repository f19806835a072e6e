// Cost of a full plot of a 16384-channel spectrum: loading the values, computing the pixel points,
// drawing the picture and copying it to the window surface, and of re-plotting after a zoom; and of
// a full draw crowded with 300 ROIs, 500 peak labels and 999 line markers.
// The plot draws on the recording canvas here (the benchmarks link no window system), so the
// figures are the engine's own work without the painting.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/MainState.h"
#include "app/Settings.h"
#include "calibration/CalibrationStore.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "platform/HostServices.h"
#include "plot/PlotServices.h"

namespace {

constexpr int kChannels = 16384;

// A spectrum of a falling continuum with a few peaks, laid out on a 1000 x 600 plot box.
class PlotSetup {
 public:
  PlotSetup() : scope_(host_) {
    SetDefaultColours();
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.5, 0.2, 1e-7, 0, 0});
    g_PrimaryChannelCount = kChannels;
    values_.resize(kChannels);
    for (int c = 0; c < kChannels; ++c) {
      values_[c] = 5000.0 * std::exp(-c / 3000.0) + 800.0 * std::exp(-std::pow((c - 3300) / 12.0, 2)) +
                   300.0 * std::exp(-std::pow((c - 6600) / 18.0, 2));
    }
    InitPlotBox(100, 50, 1099, 649, platform::RGB(0, 0, 80));
    g_PlotXMin = 0, g_PlotXMax = 3300;
    SetPlotXRange(g_PlotXMin, g_PlotXMax);
    SetPlotYRange(0.4, 10000, 1);
  }
  ~PlotSetup() { g_AplotState = AplotState(); }

  void Load() {
    double record[kPlotDataRecordSize] = {1, kChannels};
    SetPrimaryPlotData(record, values_);
  }
  // Something was drawn on the surface or into the kept picture since the last Forget.
  bool Drew() {
    const auto* picture = static_cast<const platform::RecordingCanvas*>(g_AplotState.plotPicture.get());
    return !host_.Recording().Ops().empty() || (picture != nullptr && !picture->Ops().empty());
  }
  // Forgets what the recording canvases remembered, so that memory stays flat.
  void Forget() {
    host_.Recording().Clear();
    static_cast<platform::RecordingCanvas&>(*g_AplotState.plotPicture).Clear();
  }

 private:
  RecordingPlotHost host_;
  PlotHostScope scope_;
  std::vector<double> values_;
};

void BM_LoadAndDrawFullSpectrum(benchmark::State& state) {
  PlotSetup plot;
  plot.Load();
  if (g_AplotState.primaryPointCount <= 0 || !plot.Drew()) {
    state.SkipWithError("the spectrum was not drawn");
    return;
  }
  plot.Forget();
  for (auto _ : state) {
    plot.Load();
    plot.Forget();
  }
  benchmark::DoNotOptimize(g_AplotState.primaryPointCount);
}
BENCHMARK(BM_LoadAndDrawFullSpectrum);

void BM_ReplotAfterZoom(benchmark::State& state) {
  PlotSetup plot;
  plot.Load();
  if (!plot.Drew()) {
    state.SkipWithError("the spectrum was not drawn");
    return;
  }
  g_HistogramMode = static_cast<int>(state.range(0));
  double record[kPlotDataRecordSize] = {2};
  int step = 0;
  for (auto _ : state) {
    // Alternately the whole spectrum and a window of 200 channels (histogram steps when on).
    const double xmax = step++ % 2 == 0 ? 3300.0 : 700.0;
    g_PlotXMin = xmax == 700.0 ? 660.0 : 0.0;
    g_PlotXMax = xmax;
    SetPlotXRange(g_PlotXMin, g_PlotXMax);
    SetPrimaryPlotData(record);
    plot.Forget();
  }
  g_HistogramMode = 0;
}
BENCHMARK(BM_ReplotAfterZoom)->Arg(0)->Arg(1);

// A full draw of everything the plot can hold at once: 300 ROIs (one highlighted and fitted), 500
// two-line peak labels on a crowded plot and 999 line markers of every category, with the legend.
void BM_FullDrawWithRoisLabelsAndMarkers(benchmark::State& state) {
  PlotSetup plot;
  plot.Load();
  g_RoiCount = kRoiCapacity;
  for (int i = 0; i < kRoiCapacity; ++i) {
    g_RoiTable.lowerChannel[i] = 40.0 + 54 * i;
    g_RoiTable.upperChannel[i] = 60.0 + 54 * i;
    g_RoiTable.gaussians[i] = 1;
  }
  g_HighlightedRoi = 150;
  g_PrimaryLabelsShown = 1;
  g_PeakLabelCount = kPeakLabelCapacity;
  for (int i = 0; i < kPeakLabelCapacity; ++i) {
    g_PeakLabels[i].position = 20.0 + 32 * i;
    g_PeakLabels[i].text = i % 2 == 0 ? "Cs-137, Ba-133" : "K-40";
  }
  const double layout[] = {APLOT_LAYOUT_PEAK_LABELS};
  AplotCommand(layout);
  const double legend[] = {APLOT_SET_LEGEND, 1};
  AplotCommand(legend);
  constexpr int kMarkers = 999;
  std::vector<double> positions(kMarkers);
  std::vector<int> categories(kMarkers), kinds(kMarkers, 1), sources(kMarkers), searchPeaks(kMarkers, -1);
  std::vector<std::string> texts1(kMarkers, "Co-60"), texts2(kMarkers, "1332");
  for (int m = 0; m < kMarkers; ++m) {
    positions[m] = 3.3 * m;
    categories[m] = 1 + m % 8;
  }
  SetPlotLineMarkers(kMarkers, positions, categories, texts1, texts2, kinds, sources, searchPeaks);
  plot.Forget();
  RedrawPlot();
  if (!plot.Drew()) state.SkipWithError("the plot was not drawn");
  for (auto _ : state) {
    RedrawPlot();
    plot.Forget();
  }
  g_RoiCount = 0;
  g_HighlightedRoi = 0;
  g_PeakLabelCount = 0;
}
BENCHMARK(BM_FullDrawWithRoisLabelsAndMarkers);

}  // namespace
