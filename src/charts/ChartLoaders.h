// The count-rate chart's loaders: they fill the chart's sample store (stores/ChartStores.h) from
// the three layouts the chart reads itself (WFS XML, MPS detector records, PFPA record files) or
// adopt the series a reader left while it loaded the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What a load tells the window about the series: which kinds have values and which of the four
// detector check boxes (gamma 1, gamma 2, neutron 1, neutron 2) start ticked.
struct ChartSeriesFlags {
  int hasGammas = 0;
  int hasNeutrons = 0;
  int shown[4] = {0, 0, 0, 0};
};

inline constexpr int64_t kMpsRecordBytes = 10597;
inline constexpr int kMpsMaxSamples = 100001;
inline constexpr int kPfpaMaxSamples = 100000;

// Reads `width` bytes at `offset` of the chart's file into `out`; false when they are not all
// there.  The MPS loader reads record by record through one, so a large file is never held whole.
using ChartRecordReader = std::function<bool(int64_t offset, int64_t width, std::string& out)>;

// WFS XML measurement file held whole in `text`; g_RecordCount samples at most.
void LoadWfsSeries(std::string_view text, ChartSeriesFlags& flags);
// MPS detector file of g_RecordCount records.
void LoadMpsSeries(const ChartRecordReader& read, ChartSeriesFlags& flags);
// PFPA record file held whole in `bytes`.  False when its type byte is not known (the message is
// shown); g_ChartSampleCount is then 0.
bool LoadPfpaSeries(std::string_view bytes, ChartSeriesFlags& flags);
// The series a reader filled while it loaded the file.
void AdoptReaderSeries(ChartSeriesFlags& flags);

// Picks the loader by g_SystemType and runs it on g_ChartFilePath, reporting a file that cannot
// be opened or read.  The series of every other system type are adopted from the readers.
void LoadChartSeries(ChartSeriesFlags& flags);

// The chart's energy windows in channels of the loaded calibration (g_ChartSumChannelLow ..
// g_ChartNormChannelEnd), each bound rounded to the nearest channel and kept within 0 .. 1024.
void SetChartWindowChannels();
// Re-reads the gamma series of an MPS file under the energy windows in force: with the windows
// applied, each gamma detector's spectrum summed over the summation window (and, in the
// normalised mode, over the normalisation window into the GammaNorm series, the totals forming
// the ratio); otherwise the record's own gamma counts.  Gamma detectors 1 and 2 always, 3 and 4
// when `secondPod`.  Samples the reader cannot supply keep what they held.
void ReloadMpsGammaSeries(const ChartRecordReader& read, bool secondPod);
// The chart's re-read of an MPS file after the energy windows changed: opens g_ChartFilePath,
// shows "Re-Loading Data ..." while it reads and closes that window after.  False, with the
// "Could Not Open File" box, when the file cannot be opened (the series are then unchanged).
// The caller recomputes the gamma totals.
bool ReloadTimeSeries();

// The part every loader ends with: sample 0 becomes a copy of sample 1.
void FinishChartLoad(bool shortSeriesToo);

// Sample count a reader's series gives the chart, with the cut reported once in the Messages pane
// when the file holds more samples than the series can.
int ChartSampleCountFromReaders();
