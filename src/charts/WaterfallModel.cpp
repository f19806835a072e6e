/*
 * Turns records into a coloured image and keeps the cells behind it, so that it can be recoloured
 * or have its rows combined without reading the file again. Build sums channels into columns and
 * stores each record twice: recordCells stay as read, while rowCells hold the rows as shown and
 * are rewritten by CombineRows. Colour scales are first converted into rate bounds, so that
 * ColourCells can paint from cells and live times without taking logarithms. Records and rows
 * count from 1, columns from 0. Recolouring and combining note what they touched in model.changed,
 * which TakeChanged hands over and clears.
 */
#include "charts/WaterfallModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <cstdio>
#include <new>

namespace waterfall {

namespace {

// Dark violet for the faintest cells through blue and green to red for the brightest.
constexpr std::array<uint32_t, kLevelCount> kLevelColours = {
    0x280050u, 0x0000C8u, 0x0080C8u, 0x00C880u, 0x00E600u,
    0xAAE632u, 0xC8C800u, 0xFF4B00u, 0xFF0000u, 0xC80000u,
};

constexpr int kLookupLastIndex = kLookupSize - 1;
// Lookup indices are hundredths of the logarithm, so this is a logarithm of 15.
constexpr int kLookupStop = 1500;

void ColourRow(Model& model, const RateBands& bands, int row, int columns) {
  ColourCells(bands, &model.rowCells[size_t(row) * size_t(model.stride)], model.rowLive[size_t(row)], columns,
              &model.image[size_t(row) * size_t(model.imageWidth)]);
}

// The least rate at which `above` holds, for a test that holds from some rate on: found by halving
// the ordered bit patterns of the non-negative doubles, so the bound is exact to the last bit.
template <class Above>
double LeastRateWhere(Above above) {
  if (above(0.0)) return 0.0;
  // The test fails at `below` and holds at `at`, except that `at` starts as an untested infinity,
  // which is returned when no finite rate passes. The range is under 2^63 patterns, so at most 63
  // tests are needed.
  uint64_t below = 0;
  uint64_t at = std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity());
  while (at - below > 1) {
    const uint64_t mid = below + (at - below) / 2;
    if (above(std::bit_cast<double>(mid)))
      at = mid;
    else
      below = mid;
  }
  return std::bit_cast<double>(at);
}

}  // namespace

uint32_t LevelColour(int level) {
  // Levels count from 1, and values outside the range take the nearest end's colour.
  return kLevelColours[size_t(std::clamp(level, 1, kLevelCount) - 1)];
}

// Gives a divisor that is at least 0.031: a live time of 0.01 with a real time of 0.5 gives 0.5,
// and 0 for both gives 1.
double UsableLiveTime(double liveTime, double realTime) {
  constexpr double kShortest = 0.031;
  if (liveTime >= kShortest) return liveTime;
  return realTime >= kShortest ? realTime : 1.0;
}

int StartWidth(bool highResolution) { return highResolution ? 1024 : 512; }

// Doubles the channels per column until the halved count fits: 8192 channels at width 1024 give 8
// per column and 1024 columns. Halving rounds down but the column count rounds up, so 1025
// channels at width 512 give 2 per column and 513 columns, one more than the width.
ColumnLayout LayoutFor(int channelCount, int startWidth) {
  ColumnLayout layout;
  layout.width = std::min(startWidth, std::max(channelCount, 1));
  int n = std::max(channelCount, 0);
  while (n > layout.width) {
    n /= 2;
    layout.channelsPerColumn *= 2;
  }
  const int k = layout.channelsPerColumn;
  layout.columns = (std::max(channelCount, 0) + k - 1) / k;
  return layout;
}

double ColumnSum(const std::vector<double>& counts, int channelCount, int firstChannel, int k) {
  // Channels beyond the stored counts add nothing, so a short record or a partial last column is
  // summed without reading past the end.
  const int end = std::min({firstChannel + k, channelCount, int(counts.size())});
  double sum = 0.0;
  for (int c = std::max(firstChannel, 0); c < end; ++c) sum += counts[size_t(c)];
  return sum;
}

// Finds the highest column rate of the record and returns 98% of its logarithm: a peak of 999
// gives 2.94. The floor of 10 keeps a nearly empty record from stretching the scale over noise;
// the top is then about 1.02. The live time must already have passed UsableLiveTime, and k must be
// at least 1.
double ColourTop(const Record& brightest, int channelCount, int k) {
  double m = 10.0;
  for (int c = 0; c < channelCount; c += k)
    m = std::max(m, ColumnSum(brightest.counts, channelCount, c, k) / brightest.liveTime);
  return 0.98 * std::log10(m + 1.0);
}

// Fills the ten-level thresholds and the lookup table together. With a top of 2.94 the first
// threshold is 0.294, so indices 0 to 29 take level 1 and 30 to 58 level 2; from 265 on the top
// colour applies.
ColourScale MakeScale(double top) {
  ColourScale scale;
  for (int i = 1; i <= kLevelCount; ++i) scale.thresholds[size_t(i)] = i * top / 10.0;
  scale.thresholds[11] = kNoThreshold;
  int written = -1;
  int stoppedAt = kLevelCount;
  for (int level = 1; level < kLevelCount; ++level) {
    const double scaled = 100.0 * scale.thresholds[size_t(level)];
    // Tested before the conversion to int, which is undefined for values that do not fit; the
    // negated form stops on NaN too. A top of 20 stops at level 8 (1600), and indices above 1400
    // then take the top colour.
    if (!(scaled < kLookupStop + 1)) {
      stoppedAt = level;
      break;
    }
    const int t = int(scaled);
    for (int i = written + 1; i <= t; ++i) scale.lookup[size_t(i)] = LevelColour(level);
    // Never moves back, so a threshold that does not rise cannot recolour indices already given to
    // a lower level.
    written = std::max(written, t);
  }
  // Past the levels every index shows the top colour, so no cell falls on an unset entry.
  for (int i = written + 1; i <= kLookupLastIndex; ++i)
    scale.lookup[size_t(i)] = LevelColour(kLevelCount);
  // Without an early stop this is the top level, which therefore has no upper bound.
  scale.thresholds[size_t(stoppedAt)] = kNoThreshold;
  return scale;
}

double TrackbarTop(double buildTop, int position) {
  if (position < 0) return buildTop * (100.0 - position) / 100.0;
  if (position > 0) return buildTop * (110.0 - position) / 110.0;
  return buildTop;
}

double LogRate(double sum, double liveTime) { return LogOfRate(sum / liveTime); }

double LogOfRate(double rate) {
  // Background-subtracted data can go below zero; such cells are shown as empty.
  if (!(rate > 0.0)) return 0.0;
  // Adding 1 keeps the result from going negative for small rates: 0 maps to 0, 9 to 1 and 999 to
  // 3.
  return std::log10(rate + 1.0);
}

// A value equal to a threshold stays in that level, which LevelBands matches with its strict
// comparison. With a top of 2.94 a rate of 9 has the logarithm 1 and falls between 0.882 and
// 1.176, in level 4.
int LevelOf(const ColourScale& scale, double sum, double liveTime) {
  const double v = LogRate(sum, liveTime);
  for (int level = 1; level < kLevelCount; ++level)
    if (scale.thresholds[size_t(level)] >= v) return level;
  return kLevelCount;
}

int LookupIndex(double sum, double liveTime) { return LookupIndexOfRate(sum / liveTime); }

int LookupIndexOfRate(double rate) {
  const double scaled = 100.0 * LogOfRate(rate);
  // Compared as a double before the conversion, so a huge or infinite rate lands on the last
  // index.
  if (!(scaled < kLookupLastIndex)) return kLookupLastIndex;
  return int(scaled);
}

// Reduces the table to the rates at which its colour changes. Searching with LookupIndexOfRate
// itself makes the bounds agree with the table to the last bit; this relies on the index not
// falling as the rate rises.
RateBands LookupBands(const ColourScale& scale) {
  RateBands bands;
  bands.colours.push_back(scale.lookup[0]);
  for (int i = 0; i < kLookupLastIndex; ++i) {
    if (scale.lookup[size_t(i + 1)] == scale.lookup[size_t(i)]) continue;
    // If the colour changes between indices 29 and 30, the bound is the least rate with index 30,
    // about 0.995.
    bands.bounds.push_back(LeastRateWhere([i](double rate) { return LookupIndexOfRate(rate) > i; }));
    bands.colours.push_back(scale.lookup[size_t(i + 1)]);
  }
  return bands;
}

RateBands LevelBands(const ColourScale& scale) {
  // A cell is above level L when its logarithm passes every threshold up to L; with thresholds
  // that do not rise (one cut to "none") the highest so far decides.
  RateBands bands;
  bands.colours.push_back(LevelColour(1));
  double highest = -std::numeric_limits<double>::infinity();
  for (int level = 1; level < kLevelCount; ++level) {
    highest = std::max(highest, scale.thresholds[size_t(level)]);
    const double threshold = highest;
    bands.bounds.push_back(LeastRateWhere([threshold](double rate) { return LogOfRate(rate) > threshold; }));
    bands.colours.push_back(LevelColour(level + 1));
  }
  return bands;
}

// Counts for each cell how many bounds its rate reaches and uses that count as the colour index.
// With a top of 2.94 a rate of 9 passes three of the level bounds and takes colours[3], which is
// level 4. There must be exactly one colour more than bounds, or the index can run past the end.
void ColourCells(const RateBands& bands, const float* cells, float liveTime, int count, uint32_t* pixels) {
  // In blocks, each pass a plain loop the compiler runs several cells at a time.  The band is
  // counted in doubles, which a compare, a mask and an add take two cells at a time.
  constexpr int kBlock = 256;
  double rates[kBlock];
  double band[kBlock];
  const double live = liveTime;
  const size_t boundCount = bands.bounds.size();
  const double* bounds = bands.bounds.data();
  for (int start = 0; start < count; start += kBlock) {
    const int n = std::min(kBlock, count - start);
    for (int i = 0; i < n; ++i) {
      const double rate = double(cells[start + i]) / live;
      rates[i] = rate > 0.0 ? rate : 0.0;  // an undefined rate too
      band[i] = 0.0;
    }
    for (size_t j = 0; j < boundCount; ++j) {
      const double bound = bounds[j];
      for (int i = 0; i < n; ++i) band[i] += rates[i] >= bound ? 1.0 : 0.0;
    }
    for (int i = 0; i < n; ++i) pixels[start + i] = bands.colours[size_t(int(band[i]))];
  }
}

// Fills the model from the first record to the last. With fewer than two records the model is left
// untouched; a later failure can leave it partly filled, so it may be used only when Built is
// returned.
BuildStatus Build(const BuildInput& in, const RecordReader& read, Model& model) {
  if (in.records < 2) return BuildStatus::TooFewRecords;
  const int startWidth = StartWidth(in.highResolution);
  model = Model{};
  model.records = in.records;
  // The extra column holds the partial one that LayoutFor can add beyond the start width.
  model.stride = startWidth + 1;
  model.imageWidth = startWidth + 1;
  model.imageHeight = in.records + 5;
  // Worked out in 64 bits and checked before allocating. 10000 records at width 1024 need about
  // 123 million bytes: 82 for the two cell sets and 41 for the image.
  const int64_t cellCount = int64_t(model.stride) * (int64_t(in.records) + 3);
  const int64_t bytes = 2 * cellCount * int64_t(sizeof(float)) +
                        int64_t(model.imageWidth) * model.imageHeight * int64_t(sizeof(uint32_t)) +
                        2 * (int64_t(in.records) + 1) * int64_t(sizeof(float));
  if (bytes > in.memoryLimit) return BuildStatus::TooBig;
  try {
    model.recordCells.assign(size_t(cellCount), 0.0f);
    model.rowCells.assign(size_t(cellCount), 0.0f);
    model.recordLive.assign(size_t(in.records) + 1, 0.0f);
    model.rowLive.assign(size_t(in.records) + 1, 0.0f);
    model.image.assign(size_t(model.imageWidth) * size_t(model.imageHeight), 0u);
  } catch (const std::bad_alloc&) {
    // Frees the buffers that were allocated before the failing one.
    model = Model{};
    return BuildStatus::TooBig;
  }

  // The brightest sample sets the colour top; with more than three samples the first is skipped.
  const int firstCandidate = in.records <= 3 ? 1 : 2;
  int brightest = 1;
  double best = -1000000.0;
  for (int n = firstCandidate; n <= in.records; ++n) {
    const double value = size_t(n) < in.brightness.size() ? in.brightness[size_t(n)] : 0.0;
    // The strict comparison lets the earliest of equal samples win, and a NaN cannot win.
    if (value > best) {
      best = value;
      brightest = n;
    }
  }

  const int channels = in.displayedChannels;
  auto readRecord = [&](int n, Record& record) -> BuildStatus {
    record = Record{};
    if (!read(n, record)) return BuildStatus::ReadFailed;
    // A reported count of 2 or less is let through and treated as a record with the displayed
    // number of channels.
    if (record.channelCount > 2 && record.channelCount != channels) return BuildStatus::ChannelMismatch;
    record.channelCount = channels;
    record.liveTime = UsableLiveTime(record.liveTime, record.realTime);
    return BuildStatus::Built;
  };

  Record record;
  // The brightest record is read ahead of the others because the scale must be known before the
  // first row is coloured. The loop below reads it again in its turn.
  if (BuildStatus status = readRecord(brightest, record); status != BuildStatus::Built) return status;
  const ColumnLayout layout = LayoutFor(channels, startWidth);
  model.width = layout.width;
  model.channelsPerColumn = layout.channelsPerColumn;
  model.channelCount = channels;
  model.colourTop = ColourTop(record, channels, layout.channelsPerColumn);
  model.scale = MakeScale(model.colourTop);
  // Made once for the whole build, since finding each bound takes dozens of logarithms.
  const RateBands bands = LevelBands(model.scale);
  model.columnCount = 2;

  const int k = layout.channelsPerColumn;
  int lastPercent = 0;
  for (int r = 1; r <= in.records; ++r) {
    if (BuildStatus status = readRecord(r, record); status != BuildStatus::Built) return status;
    // Each row starts as one record, so both sets receive the same values.
    model.recordLive[size_t(r)] = model.rowLive[size_t(r)] = float(record.liveTime);
    model.rowCount = r;
    const size_t base = size_t(r) * size_t(model.stride);
    int col = 0;
    for (int c = 0; c < channels; c += k, ++col) {
      const float sum = float(ColumnSum(record.counts, channels, c, k));
      model.recordCells[base + size_t(col)] = model.rowCells[base + size_t(col)] = sum;
    }
    model.columnCount = std::max(model.columnCount, col);
    ColourRow(model, bands, r, col);
    const int percent = int(int64_t(r) * 100 / in.records);
    if (in.progress && percent > lastPercent) in.progress(lastPercent = percent);
  }
  return BuildStatus::Built;
}

BuildMessage MessageFor(BuildStatus status, const std::string& fileName, const std::string& supportAddress) {
  switch (status) {
    case BuildStatus::Built: return {};
    case BuildStatus::TooFewRecords: return {"Need more than one spectra/records.", " Waterfall Plot Error"};
    case BuildStatus::TooBig: return {"Waterfall Image Too Big.\nNot Enough Memory!", "Waterfall Plot Error:"};
    case BuildStatus::ReadFailed:
      return {"File Not Recognized\nFile:  " + fileName + "\n\nPlease report to " + supportAddress + ".",
              " Waterfall Plot Error"};
    case BuildStatus::ChannelMismatch:
      return {"Multiple spectra with different number of channels \ncannot be displayed in waterfall mode.",
              " Waterfall Plot Error"};
  }
  return {};
}

// Adds up groups of `factor` records, cells and live times alike, so a combined row still shows a
// rate. It starts from recordCells each time, so going from 3 rows to 2 needs no reading and
// nothing accumulates.
void CombineRows(Model& model, int factor) {
  factor = std::clamp(factor, 1, kMaxRowsCombined);
  const size_t stride = size_t(model.stride);
  const int columns = std::min(model.columnCount, model.stride);
  const RateBands bands = LevelBands(model.scale);
  int row = 0;
  for (int r = 1; r <= model.records; r += factor) {
    ++row;
    float live = model.recordLive[size_t(r)];
    float* cells = &model.rowCells[size_t(row) * stride];
    std::copy_n(&model.recordCells[size_t(r) * stride], stride, cells);
    for (int j = 1; j < factor && r + j <= model.records; ++j) {
      live += model.recordLive[size_t(r + j)];
      const float* more = &model.recordCells[size_t(r + j) * stride];
      for (size_t c = 0; c < stride; ++c) cells[c] += more[c];
    }
    model.rowLive[size_t(row)] = live;
    ColourRow(model, bands, row, columns);
  }
  // A partial last group is not shown.
  if (factor > 1 && int64_t(row) * factor > model.records) --row;
  model.rowCount = row;
  model.rowsCombined = factor;
  model.changed.whole = true;
}

// Repaints an inclusive block of rows and columns with a new scale, leaving the cells alone. The
// scale is stored for the whole model even though pixels outside the block keep their old colours.
// Unlike Build and CombineRows it colours by the lookup table.
void RecolourWindow(Model& model, const ColourScale& scale, int firstRow, int lastRow, int firstColumn,
                    int lastColumn) {
  model.scale = scale;
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, model.rowCount);
  firstColumn = std::max(firstColumn, 0);
  lastColumn = std::min(lastColumn, model.stride - 1);
  // An empty column range must not reach the indexing below, where its first column could lie
  // outside the row.
  if (firstColumn <= lastColumn) {
    const RateBands bands = LookupBands(scale);
    for (int row = firstRow; row <= lastRow; ++row) {
      ColourCells(bands, &model.rowCells[size_t(row) * size_t(model.stride) + size_t(firstColumn)],
                  model.rowLive[size_t(row)], lastColumn - firstColumn + 1,
                  &model.image[size_t(row) * size_t(model.imageWidth) + size_t(firstColumn)]);
    }
  }
  MarkChanged(model, firstRow, lastRow, firstColumn, lastColumn);
}

void MarkChanged(Model& model, int firstRow, int lastRow, int firstColumn, int lastColumn) {
  if (firstRow > lastRow || firstColumn > lastColumn) return;
  Model::Changed& c = model.changed;
  // An empty box is replaced, not merged, because its limits mean nothing. Otherwise the box grows
  // around both areas: rows 2 to 5 and 10 to 12 become 2 to 12.
  if (c.firstRow > c.lastRow || c.firstColumn > c.lastColumn) {
    c.firstRow = firstRow;
    c.lastRow = lastRow;
    c.firstColumn = firstColumn;
    c.lastColumn = lastColumn;
    return;
  }
  c.firstRow = std::min(c.firstRow, firstRow);
  c.lastRow = std::max(c.lastRow, lastRow);
  c.firstColumn = std::min(c.firstColumn, firstColumn);
  c.lastColumn = std::max(c.lastColumn, lastColumn);
}

// Reading and clearing in one step means the next call reports only later changes.
Model::Changed TakeChanged(Model& model) { return std::exchange(model.changed, Model::Changed{false}); }

void Recolour(Model& model) {
  // Counts full columns only: 1025 channels at 2 per column give 512, so columns 0 to 511 are
  // repainted. With no channels the range is empty and nothing is painted.
  const int whole = model.channelCount / std::max(model.channelsPerColumn, 1);
  const ColourScale scale = model.scale;
  RecolourWindow(model, scale, 1, model.rowCount, 0, whole - 1);
}

// Fractions keep decimals, other values are rounded to whole numbers: 0.05 gives 0.050, 0.5 gives
// 0.5 and 1.7 gives 2. Values up to 0.000001 count as zero rather than as a fraction.
std::string CellText(double value) {
  const char* format = "%.0f";
  if (value > 1e-6 && value < 0.1)
    format = "%.3f";
  else if (value >= 0.1 && value < 0.999)
    format = "%.1f";
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Names what one cell sums, channels first: 4 channels by 3 rows reads "Cnts: 4x3 chans".
std::string CellLabel(int rowsCombined, int channelsPerColumn) {
  char text[64];
  if (rowsCombined > 1)
    std::snprintf(text, sizeof text, "Cnts: %dx%d chans", channelsPerColumn, rowsCombined);
  else if (channelsPerColumn > 1)
    std::snprintf(text, sizeof text, "Cnts: %d chans", channelsPerColumn);
  else
    return "Chan Counts";
  return text;
}

}  // namespace waterfall
