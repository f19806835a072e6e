// The opening's reset of the per-file read stores gives the same bytes however much of each store
// the last file wrote, at either end of a store and on either side of a page edge inside it (the
// reset clears a store of numbers as bytes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "load/FileReadStores.h"

namespace {

template <class Visit>
void ForEachStoreOfBytes(Visit&& visit) {
  auto each = [&](const char* name, auto& store) {
    using Store = std::remove_reference_t<decltype(store)>;
    // Those the reset clears as bytes may be planted with any byte and compared as bytes.
    if constexpr (kStoreClearedAsBytes<Store>) visit(name, reinterpret_cast<unsigned char*>(&store), sizeof(Store));
  };
  ForEachFileReadStore(each);
  ForEachPrimarySlotReadStore(each);
}

TEST(FileReadStoresReset, EveryStoreStartsAgainWhereverTheLastFileWroteIt) {
  ResetFileReadStores();
  std::vector<std::string> names;
  std::vector<std::vector<unsigned char>> start;
  size_t paged = 0;
  ForEachStoreOfBytes([&](const char* name, unsigned char* bytes, size_t size) {
    names.emplace_back(name);
    start.emplace_back(bytes, bytes + size);
    if (size >= 16 * 4096) ++paged;
  });
  ASSERT_GT(paged, 3u) << "the large stores are among those compared";

  // Twice: the second time over a reset's own result.
  for (int round = 0; round < 2; ++round) {
    ForEachStoreOfBytes([&](const char*, unsigned char* bytes, size_t size) {
      bytes[0] = bytes[size - 1] = 0xA5;
      bytes[size / 2] ^= 0x5A;
      const auto at = reinterpret_cast<std::uintptr_t>(bytes);
      for (std::uintptr_t edge = (at / 4096 + 1) * 4096; edge < at + size; edge += 4096) {
        bytes[edge - at - 1] = 0x3C;
        bytes[edge - at] = 0xC3;
      }
    });
    ResetFileReadStores();
    size_t k = 0;
    ForEachStoreOfBytes([&](const char*, unsigned char* bytes, size_t size) {
      EXPECT_EQ(std::memcmp(bytes, start[k].data(), size), 0) << names[k] << " after round " << round;
      ++k;
    });
  }
}

// The sample positions the opening clears are those of the first 10,000 samples; a -0 stays as it
// was, as it always did.
TEST(FileReadStoresReset, ThePositionsOfTheFirstSamplesGoBackToZero) {
  g_TimeSeries.Release();
  ASSERT_TRUE(g_TimeSeries.SetGps(kGpsLatitude, 5, 51.5));
  ASSERT_TRUE(g_TimeSeries.SetGps(kGpsElevation, 9999, 120.0));
  ASSERT_TRUE(g_TimeSeries.SetGps(kGpsLongitude, 7, -0.0));
  ASSERT_TRUE(g_TimeSeries.SetGps(kGpsLongitude, 10000, -1.25));
  ResetFileReadStores();
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 5), 0.0);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsElevation, 9999), 0.0);
  EXPECT_TRUE(std::signbit(g_TimeSeries.Gps(kGpsLongitude, 7)));
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLongitude, 10000), -1.25);
  g_TimeSeries.Release();
}

}  // namespace
