#include "load/FileReadStores.h"

#include <array>
#include <memory>
#include <type_traits>

#include "load/ReadResult.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kRecordTableSlots = 100;
constexpr int kGpsSamplesCleared = 10000;

// Each store as value-initialisation leaves it, which is where every store of the list starts.
template <class Store>
void StartAgain(Store& store) {
  using Element = std::remove_all_extents_t<Store>;
  constexpr std::size_t count = sizeof(Store) / sizeof(Element);
  Element* first = reinterpret_cast<Element*>(&store);
  for (std::size_t i = 0; i < count; ++i) {
    std::destroy_at(first + i);
    std::construct_at(first + i);
  }
}

}  // namespace

void ResetFileReadStores() {
  ForEachFileReadStore([](const char*, auto& store) { StartAgain(store); });
  ForEachPrimarySlotReadStore([](const char*, auto& slot) { StartAgain(slot); });
  // Where the opening starts these instead.
  g_N42FileNeutronCounts[kPrimaryReadSlot] = g_N42FileNeutronTime[kPrimaryReadSlot] = -1.0;
  g_NeutronAlarmLevel = 100000.0;
  g_FileNeutronCounts = -1.0;
  g_FileNeutronTime = 0.0;
  g_RecordLiveTimes[1] = g_RecordRealTimes[1] = 0.02;
  for (int slot = 0; slot < kRecordTableSlots; ++slot) SetRecordCalibration(slot, std::array<double, 5>{}.data());
  for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) {
    for (int s = 0; s < kGpsSamplesCleared; ++s) {
      if (g_TimeSeries.Gps(axis, s) != 0.0) g_TimeSeries.SetGps(axis, s, 0.0);
    }
  }
}
