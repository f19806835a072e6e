#include "charts/WaterfallRecords.h"

#include <algorithm>

#include "charts/WaterfallModel.h"
#include "readers/plugin/ReaderClient.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace waterfall {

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
  QSR_Free_Record(&data);
  return read;
}

}  // namespace waterfall
