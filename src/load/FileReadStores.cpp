#include "load/FileReadStores.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <type_traits>

#include "load/ProbeChain.h"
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
  if constexpr (kStoreClearedAsBytes<Store>) {
    // One pass over the bytes rather than an element at a time.
    std::memset(static_cast<void*>(first), 0, sizeof(Store));
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::destroy_at(first + i);
    std::construct_at(first + i);
  }
}

// A copy of `store` now, and the step that writes it back.
template <class Store>
std::function<void()> KeepForLater(Store& store) {
  using Element = std::remove_all_extents_t<Store>;
  constexpr std::size_t count = sizeof(Store) / sizeof(Element);
  Element* first = reinterpret_cast<Element*>(&store);
  auto kept = std::make_shared<std::vector<Element>>(first, first + count);
  return [first, kept] { std::copy(kept->begin(), kept->end(), first); };
}

}  // namespace

namespace {
// Holds alive now: one inside another (a record read inside the whole second-spectrum load) keeps
// nothing of its own, since the outer one puts everything back.
int s_holdsAlive = 0;
}  // namespace

PrimaryFileHold::PrimaryFileHold() {
  if (s_holdsAlive++ > 0) return;
  const auto keep = [this](const char*, auto& store) { putBack_.push_back(KeepForLater(store)); };
  ForEachFileReadStore(keep);
  ForEachPrimarySlotReadStore(keep);
  for (int* flag : PerFileFlags()) putBack_.push_back(KeepForLater(*flag));
  keep("g_PrimaryCalibration", g_PrimaryCalibration);
  keep("g_FileCalibration", g_FileCalibration);
  auto marks = std::make_shared<TimeSeries::SampleMarks>(g_TimeSeries.CopySampleMarks());
  putBack_.push_back([marks] { g_TimeSeries.PutSampleMarks(std::move(*marks)); });
}

PrimaryFileHold::~PrimaryFileHold() {
  for (const auto& putBack : putBack_) putBack();
  --s_holdsAlive;
}

void ResetFileReadStores() {
  ForEachFileReadStore([](const char*, auto& store) { StartAgain(store); });
  ForEachPrimarySlotReadStore([](const char*, auto& slot) { StartAgain(slot); });
  // Where the opening starts these instead.
  g_N42FileNeutronCounts[kPrimaryReadSlot] = g_N42FileNeutronTime[kPrimaryReadSlot] = -1.0;
  g_NeutronAlarmLevel = 100000.0;
  g_FileNeutronCounts = -1.0;
  g_FileNeutronTime = 0.0;
  g_WfsSampleTime = 1.0;
  g_RpmRunCount = 1;
  g_RecordLiveTimes[1] = g_RecordRealTimes[1] = 0.02;
  for (int slot = 0; slot < kRecordTableSlots; ++slot) SetRecordCalibration(slot, std::array<double, 5>{}.data());
  g_TimeSeries.ClearSampleTexts();
  // Only the positions a file gave: a file without them costs nothing here.
  for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) {
    const int samples = std::min(g_TimeSeries.GpsSamples(axis), kGpsSamplesCleared);
    for (int s = 0; s < samples; ++s) {
      if (g_TimeSeries.Gps(axis, s) != 0.0) g_TimeSeries.SetGps(axis, s, 0.0);
    }
  }
}
