/*
 * Reads one record through whichever loader holds the file and leaves it in the global read-result
 * store. The table of sources is built on first use from the reader entries plus two fixed rows,
 * and is then kept in number order. ReadWaterfallRecord walks that table, stops at the first
 * failed read and corrects the live time once at the end. The module and kit reads store channel c
 * at g_ReadCounts[c + 1].
 */
#include "charts/WaterfallRecords.h"

#include <algorithm>
#include <utility>

#include "charts/WaterfallModel.h"
#include "load/ProbeChain.h"
#include "load/ReaderEntry.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumRecord.h"
#include "peaks/SumPeakTool.h"
#include "readers/plugin/ReaderClient.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace waterfall {

namespace {

constexpr int kModuleRow = 47;
constexpr int kKitRow = 48;

// The lambdas capture copies, so the row does not depend on the entry after this returns. Without
// a test of its own, a row holds while *loadedBy is 1, looked up afresh at each call.
RecordSourceRow EntryRow(const ProbeRow& entry) {
  RecordSourceRow row;
  row.number = entry.waterfall.number;
  const int* loadedBy = entry.loadedBy;
  bool (*holds)() = entry.waterfall.holds;
  row.holds = [loadedBy, holds] {
    if (holds != nullptr) return holds();
    return loadedBy != nullptr && *loadedBy == 1;
  };
  const ReaderBinding call = entry.call;
  const WaterfallReadRow how = entry.waterfall;
  row.read = [call, how](int record) {
    return call(ReaderCall{how.mode, record, g_RecordPositions.Get(record), how.devicePath});
  };
  return row;
}

// The module answers in a request record of the call's own; its counts go to the read result.
int ReadModuleRecord(int record) {
  SpectrumRecord request;
  if (AskModuleForRecord(request, record) < 0) return 0;
  // A negative count becomes 0, and the highest index written below is kReadChannelCapacity.
  const int channels = std::clamp(int(request.ChannelCount), 0, kReadChannelCapacity);
  g_ReadChannelCount = channels;
  if (request.Counts != nullptr) {
    for (int c = 0; c < channels; ++c) g_ReadCounts[c + 1] = request.Counts[c];
  }
  g_ReadLiveTime = request.LiveTime;
  g_ReadRealTime = request.RealTime;
  return 1;
}

std::vector<RecordSourceRow> BuiltRows() {
  std::vector<RecordSourceRow> rows;
  for (const ProbeRow& entry : BuiltProbeRows()) {
    if (entry.waterfall.number > 0 && entry.call != nullptr) rows.push_back(EntryRow(entry));
  }
  rows.push_back({kModuleRow, [] { return g_ModuleFileLoaded == 1; }, ReadModuleRecord});
  rows.push_back({kKitRow, [] { return g_LoadedByQsrReader == 1; }, ReadKitRecord});
  // Stability matters for equal numbers: such rows stay in the order added, reader entries before
  // module and kit.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RecordSourceRow& a, const RecordSourceRow& b) { return a.number < b.number; });
  return rows;
}

std::vector<RecordSourceRow>& Rows() {
  static std::vector<RecordSourceRow> rows = BuiltRows();
  return rows;
}

}  // namespace

int KitRecordToReadResult(const QSR_Record_Data& record) {
  if (record.number_of_channels <= 0 || record.channel_data == nullptr) return 0;
  const int channels = std::min(int(record.number_of_channels), kReadChannelCapacity);
  g_ReadChannelCount = channels;
  for (int c = 0; c < channels; ++c) g_ReadCounts[c + 1] = record.channel_data[c];
  g_ReadLiveTime = UsableLiveTime(record.live_time, record.real_time);
  g_ReadRealTime = record.real_time;
  return 1;
}

int ReadKitRecord(int record) {
  QSR_Record_Data data;
  if (QSR_Get_Record(&g_QsrFile, &data, record, 0, 0, 1) < 0) {
    QSR_Free_Record(&data);
    return 0;
  }
  const int read = KitRecordToReadResult(data);
  // The counts are copied out before this call, because channel_data belongs to the kit's record.
  QSR_Free_Record(&data);
  return read;
}

const std::vector<RecordSourceRow>& RecordSourceRows() { return Rows(); }

std::vector<RecordSourceRow> ReplaceRecordSourceRows(std::vector<RecordSourceRow> rows) {
  return std::exchange(Rows(), std::move(rows));
}

int ReadWaterfallRecord(int record) {
  if (record < 0) return 0;
  CloseSumPeakToolWindow();
  if (g_RecordRereadAllowed <= 0) return 0;
  bool read = false;
  for (const RecordSourceRow& row : Rows()) {
    if (!row.holds()) continue;
    if (row.read(record) == 0) return 0;
    read = true;
  }
  if (!read) return 0;
  // Kit records were corrected already; a second pass leaves them alone. Live 0.01 s with real 2 s
  // gives 2 s both times.
  g_ReadLiveTime = UsableLiveTime(g_ReadLiveTime, g_ReadRealTime);
  return 1;
}

}  // namespace waterfall
