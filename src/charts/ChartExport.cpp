/*
 * Writes count rates as text tables and copies a range of samples out of a source file in that
 * file's own layout. The tables are built in memory from the time series and the detector
 * selections. The copy first works out byte ranges from the layout and the positions kept in the
 * stores, then moves those bytes in pieces into a staged target that is committed at the end.
 */
#include "charts/ChartExport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "charts/ChartLoaders.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kTableGammaDetectors = 40;
constexpr int kGpsGammaDetectors = 32;
constexpr int kTableNeutronDetectors = 22;
// One piece is 1 MiB, which bounds the memory a copy needs however long the range is.
constexpr int64_t kCopyPiece = 1 << 20;
constexpr int kGr660LengthDigits = 9;

// Keeps the end of the text, so a padded heading comes out right-aligned and a long name loses its
// front: "Detector12 " cut to 8 becomes "ector12 ".
std::string RightPart(const std::string& text, size_t width) {
  return text.size() <= width ? text : text.substr(text.size() - width);
}

// Detector numbers start at 1 and slot 0 is not looked at, so the array needs detectors + 1
// entries.
std::vector<int> Selected(const int* selection, int detectors) {
  std::vector<int> out;
  for (int d = 1; d <= detectors; ++d) {
    if (selection[d] == 1) out.push_back(d);
  }
  return out;
}

double SelectedSum(SeriesKind kind, const std::vector<int>& detectors, int sample) {
  double sum = 0.0;
  for (int d : detectors) sum += g_TimeSeries.Value(kind, d, sample);
  return sum;
}

bool RebinNoteWanted() {
  const int t = g_SystemType;
  return t == 7 || t == 9 || t == 18 || t == 99 || g_PrimaryCalibration.pairs.on > 0;
}

// Leaves the file positioned at its end, so a reader has to seek before reading.
int64_t FileSize(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  return size < 0 ? -1 : int64_t(size);
}

// The first two lines of a GR660 file: its header length and its record length.
bool Gr660Lengths(FILE* f, int64_t& header, int64_t& record) {
  if (std::fseek(f, 0, SEEK_SET) != 0) return false;
  int64_t values[2] = {0, 0};
  for (int64_t& value : values) {
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {
      // Characters past the ninth are read but dropped, so the next line still starts in the right
      // place. Nine digits also keep the later products of length and sample number within 64
      // bits.
      if (line.size() < size_t(kGr660LengthDigits)) line.push_back(char(c));
    }
    value = platform::Atoi64(line);
  }
  header = values[0];
  record = values[1];
  return header > 0 && record > 0;
}

// The source ranges of the layout; false when the layout's lengths are unusable.
bool RangesOf(SimilarLayout layout, FILE* f, int first, int last, std::vector<ByteRange>& ranges) {
  // Ranges include their start and exclude their end. Samples are numbered from 1, and a reversed
  // selection is refused.
  const int64_t size = FileSize(f);
  if (size < 0 || first < 1 || last < first) return false;
  const int64_t count = last - first + 1;
  switch (layout) {
    case SimilarLayout::Pfpa:
      // A sample ends where the next one starts, so the offsets must have an entry one past the
      // last sample.
      ranges.push_back({g_ChartSampleOffsets.Get(first), g_ChartSampleOffsets.Get(last + 1)});
      break;
    case SimilarLayout::Mps:
      // Records of fixed size with no header before them: samples 3 to 5 are the bytes from record
      // offset 2 up to record offset 5.
      ranges.push_back({(first - 1) * kMpsRecordBytes, (first - 1 + count) * kMpsRecordBytes});
      break;
    case SimilarLayout::Gr660: {
      int64_t header = 0, record = 0;
      if (!Gr660Lengths(f, header, record)) return false;
      // Dividing instead of multiplying proves that the last record lies inside the file. With a
      // size of 1000, a header of 100 and records of 90, sample 10 just fits (900 / 10 = 90) and
      // sample 11 is refused.
      if (header > size || record > (size - header) / last) return false;
      ranges.push_back({0, header});
      // With a header of 100 and records of 90, samples 3 to 5 are the bytes from 280 to 550.
      ranges.push_back({header + (first - 1) * record, header + last * record});
      break;
    }
    case SimilarLayout::Rsv: {
      unsigned char kind[2] = {0, 0};
      if (size < kRsvHeaderBytes || std::fseek(f, 4, SEEK_SET) != 0 || std::fread(kind, 1, 2, f) != 2) return false;
      // The record kind is a little-endian 16-bit number at offset 4, so the bytes 02 00 mean kind
      // 2. It decides the record length; for kinds other than 2 and 3 the header is the sole
      // range.
      const int code = kind[0] | kind[1] << 8;
      const int64_t bytes = code == 2 ? kRsvRecordBytesKind2 : code == 3 ? kRsvRecordBytesKind3 : 0;
      ranges.push_back({0, kRsvHeaderBytes});
      if (bytes > 0) {
        // Only the first record's position is looked up; the rest are taken to follow it without
        // gaps.
        const int64_t start = g_RecordPositions.Get(first);
        ranges.push_back({start, start + count * bytes});
      }
      break;
    }
    case SimilarLayout::None:
      return false;
  }
  // Catches stored offsets that are negative or out of order. A range running past the end of the
  // file is not caught here, but shows up as a short read in the copy.
  for (const ByteRange& r : ranges) {
    if (r.from < 0 || r.to < r.from) return false;
  }
  return true;
}

}  // namespace

// A range of 2 to 10 therefore gives ten rows, from 1 to 10.
int ChartTableFirstSample(int first) { return first == 2 ? 1 : first; }

std::string ChartExportWarningText(int samples, const char* format) {
  return platform::FormatPrintf(
      "Saving %d records in %s format \n      may result in a very large file.\n\n           Continue with Save?",
      samples, format);
}

// Headings and rows go through the same detector lists and the same tests for a sum column, so
// these must be changed together or the columns no longer match. A sum appears only with two or
// more detectors selected.
std::string FormatCountRateTable(const ChartTableInput& in) {
  const std::vector<int> gammas = in.hasGammas ? Selected(g_ChartGammaSelected, kTableGammaDetectors) : std::vector<int>();
  const std::vector<int> neutrons =
      in.hasNeutrons ? Selected(g_ChartNeutronSelected, kTableNeutronDetectors) : std::vector<int>();
  std::string out = "Sample     ";
  for (int d : gammas) out += RightPart("              " + g_GammaDetectorNames[d] + " ", 8);
  if (gammas.size() > 1) out += "  GamSum    ";
  for (int d : neutrons) out += RightPart("              " + g_NeutronDetectorNames[d] + " ", 9);
  if (neutrons.size() > 1) out += " NeutSum";
  out += "\r\n";
  for (int s = ChartTableFirstSample(in.first); s <= in.last; ++s) {
    out += platform::FormatPrintf("%6d    ", s);
    for (int d : gammas) out += platform::FormatPrintf("%8.1f", g_TimeSeries.Value(SeriesKind::Gamma, d, s));
    if (gammas.size() > 1) out += platform::FormatPrintf("%9.1f    ", SelectedSum(SeriesKind::Gamma, gammas, s));
    for (int d : neutrons) out += platform::FormatPrintf("%8.2f ", g_TimeSeries.Value(SeriesKind::Neutron, d, s));
    if (neutrons.size() > 1) out += platform::FormatPrintf("%8.2f ", SelectedSum(SeriesKind::Neutron, neutrons, s));
    out += "\r\n";
  }
  if (RebinNoteWanted()) {
    out +=
        "\r\n\r\nNOTE: These count rates may vary slightly compared to the count rates displayed with the spectrum.\r\n"
        "These are total counts from the file where the displayed spectrum data may have been rebinned before summing "
        "due to\r\n"
        "different calibration parameters for each spectrum.  This sometimes results in some channels being truncated "
        "in the rebining.\r\n";
  }
  return out;
}

// Gives one total per kind instead of a column per detector; with nothing selected the total is 0.
std::string FormatGpsTable(const ChartTableInput& in) {
  const std::vector<int> gammas = in.hasGammas ? Selected(g_ChartGammaSelected, kGpsGammaDetectors) : std::vector<int>();
  const std::vector<int> neutrons =
      in.hasNeutrons ? Selected(g_ChartNeutronSelected, kTableNeutronDetectors) : std::vector<int>();
  std::string out = "Sample,      Latitude,     Longitude,     Elevation,     Gamma_CPS,    Neut_CPS\r\n";
  for (int s = ChartTableFirstSample(in.first); s <= in.last; ++s) {
    out += platform::FormatPrintf("%6d,%14.6f,%14.6f,%14.5f,%14.4f,%12.5f\r\n", s, g_TimeSeries.Gps(kGpsLatitude, s),
                                  g_TimeSeries.Gps(kGpsLongitude, s), g_TimeSeries.Gps(kGpsElevation, s),
                                  SelectedSum(SeriesKind::Gamma, gammas, s), SelectedSum(SeriesKind::Neutron, neutrons, s));
  }
  return out;
}

GpsRefusal GpsExportRefusal() {
  if (g_LoadedByPortalDailyLog == 1 && g_FileDevicePath == "RPMLOG/VER1/") {
    return {"GPS data is unavialable!", platform::MB_ICONWARNING};
  }
  bool present = true;
  // A single zero latitude among samples 0 to 9 makes the position count as absent. The system
  // types and readers listed below may export regardless.
  for (int s = 0; s <= 9; ++s) present = present && g_TimeSeries.Gps(kGpsLatitude, s) != 0.0;
  const int t = g_SystemType;
  const bool capable = t == 3 || t == 4 || t == 99 || t == 104 || g_LoadedByN42RsiMulti == 1 || g_LoadedByN42Ardims == 1;
  if (capable || present) return {};
  return {"GPS data is unavialable or does not vary!", 0};
}

CopyResult CopySimilarLayout(SimilarLayout layout, const std::string& source, const std::string& target, int first,
                             int last) {
  platform::File in;
  if (!in.Open(source, "rb")) return {CopyStatus::SourceOpenFailed, in.Error()};
  std::vector<ByteRange> ranges;
  // The ranges are settled before the target is begun, so an unusable layout leaves it untouched.
  if (!RangesOf(layout, in.Handle(), first, last, ranges)) return {CopyStatus::BadLayout, 0};
  platform::StagedFile staged;
  if (!staged.Begin(target)) return {CopyStatus::TargetFailed, errno};
  std::string piece;
  for (const ByteRange& r : ranges) {
    if (std::fseek(in.Handle(), long(r.from), SEEK_SET) != 0) return {CopyStatus::ReadFailed, errno};
    for (int64_t at = r.from; at < r.to; at += kCopyPiece) {
      // The last piece is shortened to what remains: a range of 2.5 MiB is read as 1, 1 and 0.5
      // MiB.
      piece.resize(size_t(std::min(kCopyPiece, r.to - at)));
      // A short read ends the copy before the commit. It reports 0 because reaching the end of the
      // file sets no error number.
      if (std::fread(piece.data(), 1, piece.size(), in.Handle()) != piece.size()) return {CopyStatus::ReadFailed, 0};
      // The commit below flushes the whole copy once.
      if (!staged.Append(piece)) {
        return {CopyStatus::TargetFailed, errno};
      }
    }
  }
  if (!staged.Commit()) return {CopyStatus::TargetFailed, errno};
  return {};
}
