// The waterfall image of a multi-record file as plain data: one row of column sums per record
// (or per group of records), the ten-level logarithmic colour scale, the colour lookup used when
// recolouring, row combination and the read-out of a cell.  No window, no store: the chart
// window feeds it records and shows the pixels it produces.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace waterfall {

// Pixel words are 0x00RRGGBB, the word of the off-screen image.
constexpr int kLevelCount = 10;
constexpr int kLookupSize = 1502;
constexpr int kMaxRowsCombined = 10;
constexpr double kNoThreshold = 100000.0;

// The colour of level 1 to 10 (levels above 10 repeat level 10, below 1 give level 1).
uint32_t LevelColour(int level);

// One record as the readers leave it: counts per channel (channel c at index c) and times.
struct Record {
  std::vector<double> counts;
  int channelCount = 0;
  double liveTime = 0.0;
  double realTime = 0.0;
};

// A live time below 0.031 s becomes the real time when that is at least 0.031 s, else 1 s.
double UsableLiveTime(double liveTime, double realTime);

// Columns per row before the channel count is known: 512, or 1024 for a high-resolution detector.
int StartWidth(bool highResolution);

struct ColumnLayout {
  int width = 0;          // cells per row (the stride), at most the channel count
  int channelsPerColumn = 1;  // K, a power of two
  int columns = 0;        // columns the channel count fills, a partial last one included
};
ColumnLayout LayoutFor(int channelCount, int startWidth);

// The sum of each K-channel column of a record divided by its live time; channels at or above
// `channelCount` never count, whatever the vector holds beyond them.
double ColumnSum(const std::vector<double>& counts, int channelCount, int firstChannel, int k);

// The top of the colour scale: 0.98 x log10(m + 1), m the largest column rate, at least 10.
double ColourTop(const Record& brightest, int channelCount, int k);

// Thresholds 0..14 and the lookup by (int)(100 x log10(rate + 1)).
struct ColourScale {
  std::array<double, 15> thresholds{};
  std::array<uint32_t, kLookupSize> lookup{};
};
ColourScale MakeScale(double top);

// The top as the colour-range trackbar scales it: -100 doubles it, 100 makes it 10/110 of it.
double TrackbarTop(double buildTop, int position);

// log10(rate + 1) of a cell; a negative or undefined rate counts as 0.
double LogRate(double sum, double liveTime);
double LogOfRate(double rate);
// The level of a cell by the thresholds (the build and row combination).
int LevelOf(const ColourScale& scale, double sum, double liveTime);
// The lookup index of a cell, always inside the table.
int LookupIndex(double sum, double liveTime);
int LookupIndexOfRate(double rate);

// The colours of a scale as bands of rates (sum / live time), so that colouring a cell takes a few
// comparisons instead of a logarithm: a rate below bounds[0] (a negative or undefined one too)
// takes colours[0], one at or above bounds[j] and below bounds[j + 1] colours[j + 1].  The bounds
// are the exact rates at which the logarithmic index or level steps up, so a cell gets the same
// colour either way.
struct RateBands {
  std::vector<double> bounds;     // ascending
  std::vector<uint32_t> colours;  // bounds.size() + 1
};
// The bands of the lookup (recolouring) and of the thresholds (the build and row combination).
RateBands LookupBands(const ColourScale& scale);
RateBands LevelBands(const ColourScale& scale);
// Colours `count` cells of one row whose live time is `liveTime`.
void ColourCells(const RateBands& bands, const float* cells, float liveTime, int count, uint32_t* pixels);

enum class BuildStatus { Built, TooFewRecords, TooBig, ReadFailed, ChannelMismatch };

// Reads record n (1-based); false when nothing was read.
using RecordReader = std::function<bool(int record, Record& out)>;

struct BuildInput {
  int records = 0;              // samples in the file
  int displayedChannels = 0;    // the displayed spectrum's channel count
  bool highResolution = false;
  std::vector<double> brightness;  // per sample (index 1..records) the chart's gamma value
  int64_t memoryLimit = int64_t{4} << 30;  // bytes the two cell buffers and the image may take
  std::function<void(int percent)> progress;  // told each new whole percent of the records done
};

struct Model {
  int width = 512;
  int channelsPerColumn = 1;
  int channelCount = 0;
  int columnCount = 0;
  int rowCount = 0;
  int records = 0;
  int rowsCombined = 1;
  double colourTop = 1.0;
  ColourScale scale;
  int stride = 0;  // cells per row in the buffers: the start width + 1
  std::vector<float> recordCells, rowCells;
  std::vector<float> recordLive, rowLive;  // index = record / row, 1-based
  int imageWidth = 0, imageHeight = 0;
  std::vector<uint32_t> image;  // imageWidth x imageHeight, row-major; pixel row r = row r
  // The pixels changed since the window last took them into its picture: every one after a build
  // or a row combination, else the rows and columns recoloured (none while first > last).
  struct Changed {
    bool whole = true;
    int firstRow = 1, lastRow = 0, firstColumn = 0, lastColumn = -1;
  } changed;

  uint32_t Pixel(int column, int row) const { return image[size_t(row) * size_t(imageWidth) + size_t(column)]; }
  float RowCell(int row, int column) const { return rowCells[size_t(row) * size_t(stride) + size_t(column)]; }
};

BuildStatus Build(const BuildInput& in, const RecordReader& read, Model& model);

// The message box of a build that did not finish: its text and caption (empty for Built).
struct BuildMessage {
  std::string text;
  std::string caption;
};
BuildMessage MessageFor(BuildStatus status, const std::string& fileName, const std::string& supportAddress);

// Rows of `factor` records each, from the record cells; the image rows are recoloured by the
// thresholds.  The factor must be 1 to 10.
void CombineRows(Model& model, int factor);

// Adds rows firstRow..lastRow by columns firstColumn..lastColumn to the pixels changed.
void MarkChanged(Model& model, int firstRow, int lastRow, int firstColumn, int lastColumn);
// What changed since the last call, which forgets it.
Model::Changed TakeChanged(Model& model);

// Recolours every whole column of every row through the lookup.
void Recolour(Model& model);
// Recolours rows first..last and columns firstColumn..lastColumn (inclusive) through the lookup
// of `scale`, which becomes the model's scale.
void RecolourWindow(Model& model, const ColourScale& scale, int firstRow, int lastRow, int firstColumn, int lastColumn);

// The text of a cell value in the read-out.
std::string CellText(double value);

// "Cnts: ..." label telling what a cell holds.
std::string CellLabel(int rowsCombined, int channelsPerColumn);

}  // namespace waterfall
