// Runs one SpectrumReader member on a scratch file the way the loader does: detect, open, then
// reads at the positions the open stored.  Reader tests derive from it with their member:
//
//   class MkcTest : public ReaderTestBase<&SpectrumReader::ReadAspectMkc> {};
//   ...  ASSERT_EQ(Open(Write(layout.Build().Data(), "a.mkc")), 1);  Read(1);
//
// The request form (long with the device path, or short) follows the member's type.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

template <auto Reader>
class ReaderTestBase : public ::testing::Test {
 protected:
  static constexpr bool kLongForm = std::is_same_v<decltype(Reader), FullFormReader>;

  void SetUp() override {
    ResetAllStores();
    ResetLoaderStores();
    g_QuietLoad = 1;
  }
  void TearDown() override { g_QuietLoad = 0; }

  std::string Write(const std::string& bytes, const std::string& name = "file.dat") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, bytes));
    return path;
  }

  int Call(int mode, const std::string& path, int record = 0, int64_t position = 0, const std::string& device = "") {
    if constexpr (kLongForm) {
      return (g_SpectrumReader.*Reader)(ReaderRequest{mode, record, path, position, device});
    } else {
      return (g_SpectrumReader.*Reader)(ShortReaderRequest{mode, record, path, position});
    }
  }
  bool Claims(const std::string& path) { return Call(READER_DETECT, path) == 1; }

  // Detect (must claim) and open; keeps the device path and the positions as the loader does.
  // Returns the record count.
  int Open(const std::string& path, int mode = READER_OPEN) {
    EXPECT_TRUE(Claims(path)) << "not claimed: " << path;
    return OpenUnclaimed(path, mode);
  }
  int OpenUnclaimed(const std::string& path, int mode = READER_OPEN) {
    const int n = Call(mode, path);
    g_FileDevicePath = g_ReadDevicePath;
    info_ = g_ReadInstrumentInfo;
    positions_.assign(1, 0);
    for (int r = 1; r <= std::min(n, kMaxRecordCount); ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    path_ = path;
    return n;
  }
  int Read(int record, int mode = READER_READ) {
    const int64_t position = record >= 1 && record < static_cast<int>(positions_.size()) ? positions_[record] : 0;
    return Call(mode, path_, record, position, g_FileDevicePath);
  }
  static std::vector<double> Counts() {
    return std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + std::max(g_ReadChannelCount, 0));
  }
  // Fills the read counts with a mark, as a previous file would have left them.
  static void SoilCounts(double mark = 777.0) { std::fill(g_ReadCounts + 1, g_ReadCounts + kReadCountsElements, mark); }

  platform::testing::ScratchFolder folder_;
  std::string path_;
  std::string info_;
  std::vector<int64_t> positions_;
};
