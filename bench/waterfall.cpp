// Cost of the waterfall image of 2,000 records of 1,024 channels read from memory: the build
// (every record summed into columns and coloured), a full recolour, a redraw of a 700 x 400 view
// of it, the first such redraw after a build, the shown rows recoloured and redrawn, and a
// combination of 4 records to a row; and, for scale, a plain copy of the 2,000 x 1,024 counts the
// build reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "charts/WaterfallBuild.h"
#include "charts/WaterfallModel.h"
#include "charts/WaterfallScreen.h"
#include "platform/RecordingCanvas.h"
#include "stores/ChartStores.h"
#include "stores/Stores.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kChannels = 1024;

// Counts of every record: a falling continuum, a line drifting across the channels and a little
// record-to-record variation, so the image uses every level.
const std::vector<double>& AllCounts() {
  static const std::vector<double> counts = [] {
    std::vector<double> v(size_t(kRecords) * kChannels);
    for (int r = 0; r < kRecords; ++r) {
      const int line = 50 + (r * 7) % 900;
      for (int c = 0; c < kChannels; ++c) {
        double n = 4000.0 * std::exp(-c / 180.0) + (r * 31 + c * 17) % 5;
        if (std::abs(c - line) <= 3) n += 20000.0;
        v[size_t(r) * kChannels + size_t(c)] = n;
      }
    }
    return v;
  }();
  return counts;
}

bool ReadFromMemory(int record, waterfall::Record& out) {
  const double* first = AllCounts().data() + size_t(record - 1) * kChannels;
  out.counts.assign(first, first + kChannels);
  out.channelCount = kChannels;
  out.liveTime = out.realTime = 1.0;
  return true;
}

waterfall::BuildInput Input() {
  waterfall::BuildInput in;
  in.records = kRecords;
  in.displayedChannels = kChannels;
  in.highResolution = true;
  in.brightness.assign(kRecords + 1, 0.0);
  for (int r = 1; r <= kRecords; ++r) in.brightness[size_t(r)] = 100.0 + r % 37;
  return in;
}

bool IsBuilt(const waterfall::Model& model) { return model.columnCount > 0 && !model.image.empty(); }

waterfall::Model& BuiltOnce() {
  static waterfall::Model& model = [&]() -> waterfall::Model& {
    waterfall::Model& m = waterfall::BuiltModel();
    waterfall::Build(Input(), ReadFromMemory, m);
    return m;
  }();
  return model;
}

// The built image, or nullptr (reported) when the build failed.
waterfall::Model* Built(benchmark::State& state) {
  waterfall::Model& model = BuiltOnce();
  if (IsBuilt(model)) return &model;
  state.SkipWithError("the image was not built");
  return nullptr;
}

// The view drawn once, untimed: false (reported) when nothing was drawn.
bool Draws(benchmark::State& state, platform::RecordingCanvas& canvas, const platform::Rect& box) {
  waterfall::DrawImage(canvas, box);
  const bool drew = !canvas.Ops().empty();
  canvas.Clear();
  if (!drew) state.SkipWithError("the image was not drawn");
  return drew;
}

void BM_PlainCopy(benchmark::State& state) {
  const std::vector<double>& counts = AllCounts();
  std::vector<double> copy(counts.size());
  for (auto _ : state) {
    std::copy(counts.begin(), counts.end(), copy.begin());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_Build(benchmark::State& state) {
  const waterfall::BuildInput in = Input();
  waterfall::Model built;
  if (waterfall::Build(in, ReadFromMemory, built) != waterfall::BuildStatus::Built || !IsBuilt(built)) {
    state.SkipWithError("the image was not built");
    return;
  }
  for (auto _ : state) {
    waterfall::Model model;
    benchmark::DoNotOptimize(waterfall::Build(in, ReadFromMemory, model));
  }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_Recolour(benchmark::State& state) {
  waterfall::Model* model = Built(state);
  if (model == nullptr) return;
  for (auto _ : state) {
    waterfall::Recolour(*model);
    benchmark::DoNotOptimize(model->image.data());
  }
}
BENCHMARK(BM_Recolour)->Unit(benchmark::kMillisecond);

// The built image with its first 400 rows and every column in view, on the channel axis; nullptr
// (reported) when the build failed.
waterfall::Model* ShownView(benchmark::State& state) {
  ResetAllStores();
  waterfall::Model* model = Built(state);
  if (model == nullptr) return nullptr;
  g_WaterfallEnergyAxis = 0;
  g_WaterfallChannelsPerColumn = model->channelsPerColumn;
  waterfall::SetViewNow(waterfall::View{0, model->columnCount, 1, 400});
  return model;
}

void BM_Redraw700x400(benchmark::State& state) {
  platform::RecordingCanvas canvas(800, 460);
  const platform::Rect box{40, 10, 741, 410};
  if (ShownView(state) == nullptr || !Draws(state, canvas, box)) return;
  for (auto _ : state) {
    waterfall::DrawImage(canvas, box);
    canvas.Clear();
  }
  ResetAllStores();
}
BENCHMARK(BM_Redraw700x400)->Unit(benchmark::kMillisecond);

// The first draw after a build or a row combination: the whole image taken into the kept picture,
// then the view drawn.
void BM_FirstRedrawAfterBuild(benchmark::State& state) {
  waterfall::Model* model = ShownView(state);
  platform::RecordingCanvas canvas(800, 460);
  const platform::Rect box{40, 10, 741, 410};
  if (model == nullptr || !Draws(state, canvas, box)) return;
  for (auto _ : state) {
    model->changed.whole = true;
    waterfall::DrawImage(canvas, box);
    canvas.Clear();
  }
  ResetAllStores();
}
BENCHMARK(BM_FirstRedrawAfterBuild)->Unit(benchmark::kMillisecond);

// The colour-range thumb moving: the shown rows recoloured, then drawn.  Only what changed goes
// into the kept picture of the whole image.
void BM_ShownRecolourAndRedraw(benchmark::State& state) {
  waterfall::Model* model = ShownView(state);
  platform::RecordingCanvas canvas(800, 460);
  const platform::Rect box{40, 10, 741, 410};
  if (model == nullptr || !Draws(state, canvas, box)) return;
  int position = 0;
  for (auto _ : state) {
    position = position == 50 ? -50 : 50;
    const waterfall::ColourScale scale = waterfall::MakeScale(waterfall::TrackbarTop(model->colourTop, position));
    waterfall::RecolourWindow(*model, scale, 1, 400, 0, model->columnCount - 1);
    waterfall::DrawImage(canvas, box);
    canvas.Clear();
  }
  ResetAllStores();
}
BENCHMARK(BM_ShownRecolourAndRedraw)->Unit(benchmark::kMillisecond);

void BM_CombineRowsOf4(benchmark::State& state) {
  waterfall::Model* model = Built(state);
  if (model == nullptr) return;
  for (auto _ : state) {
    // Each combination starts again from the record cells, so repeating it does the same work.
    waterfall::CombineRows(*model, 4);
    benchmark::DoNotOptimize(model->image.data());
  }
  if (model->rowsCombined != 4) state.SkipWithError("the rows were not combined");
  waterfall::CombineRows(*model, 1);
}
BENCHMARK(BM_CombineRowsOf4)->Unit(benchmark::kMillisecond);

}  // namespace
