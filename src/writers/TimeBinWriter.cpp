/*
 * Re-reads the displayed file once per gate width with the reader that loaded it, then lays the
 * results out as comma-separated columns. Each pass leaves its histogram and moments in the same
 * globals, so they are copied into a Column before the next pass overwrites them. The text is
 * written out only after every pass has succeeded.
 */
#include "writers/TimeBinWriter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kMostColumns = 12;
constexpr int kMostBins = 2000;

struct Column {
  double meanCount = 0.0;
  double meanSquare = 0.0;
  double feynmanY = 0.0;
  long widthUs = 0;
  double realWidthUs = 0.0;
  std::vector<double> histogram;
};

using NeutronReader = int (SpectrumReader::*)(ReaderRequest);

// The reader that loaded the displayed file, and whether its records sit at stored positions.
NeutronReader LoadingReader(bool& positioned) {
  // The tests below run in the same order as these flags, so the first one set decides the reader.
  positioned = g_LoadedByQeltData == 1 || g_LoadedByNeutron2ALog == 1;
  if (g_LoadedByQeltData == 1) return &SpectrumReader::ReadQeltData;
  if (g_LoadedByNeutron2ALog == 1) return &SpectrumReader::ReadNeutron2ALog;
  if (g_LoadedByQmtList == 1) return &SpectrumReader::ReadQmtList;
  if (g_LoadedByListModeLmx == 1) return &SpectrumReader::ReadListModeLmx;
  return nullptr;
}

// Both forms fill 13 characters after the comma, the width of the counts and moments below, so the
// columns line up.
std::string WidthField(const Column& column, int k, bool lmx) {
  if (!lmx) return platform::FormatPrintf(",%10ld us", column.widthUs);
  return platform::FormatPrintf(k < 2 ? ",%10.3f us" : ",%10.0f us", column.realWidthUs);
}

}  // namespace

bool DisplayedFileHasTimeBins() {
  bool positioned = false;
  return LoadingReader(positioned) != nullptr;
}

bool BuildTimeBinTable(std::string& table) {
  bool positioned = false;
  const NeutronReader reader = LoadingReader(positioned);
  if (reader == nullptr) return false;
  const std::string path(g_CurrentFilePath, strnlen(g_CurrentFilePath, kFilePathSize));
  // With no records the loop is skipped, and the table holds just its headings and moment labels.
  const int widths = std::clamp(g_RecordCount, 0, kMostColumns);
  std::vector<Column> columns;
  int bins = 0;
  for (int k = 1; k <= widths; ++k) {
    const int64_t position = positioned ? g_RecordPositions.Get(k) : 0;
    // Leaving here keeps the caller's `table` untouched, since it is assigned only at the end.
    if ((g_SpectrumReader.*reader)(ReaderRequest{READER_READ, k, path, position, ""}) == 0) return false;
    Column column;
    column.meanSquare = g_FeynmanMoments[0];
    column.meanCount = g_FeynmanMoments[1];
    column.feynmanY = g_FeynmanMoments[2];
    column.widthUs = g_NeutronGateWidthUs;
    column.realWidthUs = g_NeutronBinWidthUs;
    bins = std::clamp(g_ReadChannelCount, 1, kMostBins);
    // Counts start at index 1; 5 bins copy g_ReadCounts[1] to [5].
    column.histogram.assign(g_ReadCounts + 1, g_ReadCounts + 1 + bins);
    columns.push_back(std::move(column));
  }
  const bool lmx = reader == &SpectrumReader::ReadListModeLmx;
  std::string out = "    Bin";
  for (size_t k = 0; k < columns.size(); ++k) out += WidthField(columns[k], static_cast<int>(k), lmx);
  out += "\r\n";
  for (int j = 0; j < bins; ++j) {
    out += platform::FormatPrintf("%7ld", static_cast<long>(j));
    for (const Column& column : columns) {
      // A width with fewer bins than there are rows shows 0 in the rest.
      const double value = j < static_cast<int>(column.histogram.size()) ? column.histogram[static_cast<size_t>(j)] : 0.0;
      out += platform::FormatPrintf(",%13.0f", value);
    }
    out += "\r\n";
  }
  out += "\r\n";
  const std::pair<const char*, double Column::*> moments[] = {
      {" C_Bar:", &Column::meanCount}, {"C2_Bar:", &Column::meanSquare}, {"    Ym:", &Column::feynmanY}};
  for (const auto& [label, member] : moments) {
    out += label;
    for (const Column& column : columns) out += platform::FormatPrintf(",%13.7f", column.*member);
    out += "\r\n";
  }
  table = std::move(out);
  return true;
}

int WriteTimeBinTable(WriterRequest request) {
  std::string table;
  // Kept apart from 0 so that the caller can tell a failed re-read from a failed write.
  if (!BuildTimeBinTable(table)) return -1;
  return WriteWriterOutput(request.path, table, WriteKind::kReplace, false) ? 1 : 0;
}
