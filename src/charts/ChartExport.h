// The chart's exports of its displayed samples: the count-rate text table, the GPS CSV file, and
// copies of the displayed samples in the loaded file's own layout (PFPA, MPS, GR660, RSV).
#pragma once

#include <cstdint>
#include <string>

// Above this many samples the text and GPS exports ask first.
inline constexpr int kChartExportWarnAbove = 10000;

// What the tables write: samples first .. last (a range from sample 2 starts at 1), the kinds the
// series has and the detectors selected in the chart.
struct ChartTableInput {
  int first = 1, last = 1;
  bool hasGammas = false, hasNeutrons = false;
};
// The range the tables cover: from sample 1 when the display starts at sample 2.
int ChartTableFirstSample(int first);

// The fixed-width count-rate table of the selected detectors, lines ending CR LF, with the note on
// rebinned spectra for the portal and survey systems and for calibrations with deviation pairs.
std::string FormatCountRateTable(const ChartTableInput& in);
std::string ChartExportWarningText(int samples, const char* format);

// The GPS table: position and summed selected rates of every sample.
std::string FormatGpsTable(const ChartTableInput& in);
// Why the GPS export is refused for the loaded file ("" when it may go on), and the caption's icon.
struct GpsRefusal {
  std::string text;
  unsigned style = 0;
};
GpsRefusal GpsExportRefusal();

// ---- Copies in the file's own layout ----------------------------------------------------------
enum class SimilarLayout { None, Pfpa, Mps, Gr660, Rsv };
inline constexpr int64_t kRsvHeaderBytes = 1423;
inline constexpr int64_t kRsvRecordBytesKind2 = 23553;
inline constexpr int64_t kRsvRecordBytesKind3 = 23473;

enum class CopyStatus { Written, SourceOpenFailed, TargetFailed, ReadFailed, BadLayout };
struct CopyResult {
  CopyStatus status = CopyStatus::Written;
  int error = 0;  // errno of a failed open or write
};
// Byte ranges of the source [from, to) copied one after another into a staged target that
// replaces `target` only when every byte was read and written.
struct ByteRange {
  int64_t from = 0, to = 0;
};
// The displayed samples first .. last of `source` in its layout copied to `target`.  PFPA takes
// the sample offsets of the chart, RSV the record positions of the loader; GR660 reads its header
// and record lengths from the file's first two lines and refuses lengths that are not positive or
// run past the file's end.
CopyResult CopySimilarLayout(SimilarLayout layout, const std::string& source, const std::string& target, int first,
                             int last);
