/*
 * Writes neutron time-bin tables from list files made in memory and checks the text that lands on
 * disk. Loaded puts the bytes in a scratch folder and opens them through the chosen
 * g_SpectrumReader method; the test then calls WriteTimeBinTable and reads its output back. The
 * global stores are the only link between load and write, so they are reset around each test. The
 * source file matters after the load too, because the writer reads it again.
 */
#include "writers/TimeBinWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/ScratchFolder.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/NeutronLayouts.h"
#include "writers/WriterTestSupport.h"

namespace {

class TimeBinTable : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }

  // Opens a file with `reader` as the loader would, leaving what a load leaves for later reads.
  void Loaded(const std::string& bytes, int (SpectrumReader::*reader)(ReaderRequest), int& loadedBy) {
    // A failed ASSERT returns from this helper only; the test body goes on, with loadedBy unset.
    ASSERT_TRUE(platform::WriteWholeFile(source_, bytes));
    const int records = (g_SpectrumReader.*reader)(ReaderRequest{READER_OPEN, 0, source_, 0, ""});
    ASSERT_GT(records, 0);
    // Record positions count from 1, and the scan leaves them in its own store until they are
    // copied here.
    for (int r = 1; r <= records; ++r) g_RecordPositions.Set(r, g_ScanRecordPositions.Get(r));
    g_RecordCount = records;
    std::snprintf(g_CurrentFilePath, kFilePathSize, "%s", source_.c_str());
    loadedBy = 1;
  }

  // Declared first because the two paths below are built from it.
  platform::testing::ScratchFolder folder_;
  std::string source_ = folder_ / "source.dat";
  std::string path_ = folder_ / "bins.txt";
};

TEST_F(TimeBinTable, GateWidthsSideBySideWithTheirMoments) {
  TwoALogLayout log;
  log.Section(64, {500, 300, 100}).Section(128, {200, 250, 50, 10});
  Loaded(log.Build(), &SpectrumReader::ReadNeutron2ALog, g_LoadedByNeutron2ALog);
  ASSERT_EQ(WriteTimeBinTable({0, 0, path_}), 1);
  const auto lines = FileLines(path_);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "    Bin,        64 us,       128 us");
  EXPECT_EQ(lines[1], "      0,          500,          200");
  EXPECT_EQ(lines[2], "      1,          300,          250");
  // The 64 us histogram has three bins, so its column is filled with 0 in the row of bin 3.
  EXPECT_EQ(lines[4], "      3,            0,           10");
  const size_t n = lines.size();
  EXPECT_EQ(lines[n - 4], "");
  // Bin number weighted by count: (0*200 + 250 + 100 + 30) / 510 = 0.7450980.
  const double mean = (250 + 2 * 50 + 3 * 10) / 510.0;
  EXPECT_EQ(lines[n - 3].rfind(" C_Bar:,", 0), 0u);
  EXPECT_EQ(lines[n - 2].rfind("C2_Bar:,", 0), 0u);
  EXPECT_EQ(lines[n - 1].rfind("    Ym:,", 0), 0u);
  // The label takes 8 characters and the first column 13, so position 21 is the comma of the 128
  // us column.
  EXPECT_EQ(lines[n - 3].substr(21), platform::FormatPrintf(",%13.7f", mean));
  EXPECT_EQ(g_NeutronGateWidthUs, 128);  // the read result keeps the last histogram
}

TEST_F(TimeBinTable, AtMostTwelveColumnsAndLmxWidthsWithDecimals) {
  TwoALogLayout log;
  for (int k = 1; k <= 15; ++k) log.Section(16 * k, {10, 5});
  Loaded(log.Build(), &SpectrumReader::ReadNeutron2ALog, g_LoadedByNeutron2ALog);
  ASSERT_EQ(WriteTimeBinTable({0, 0, path_}), 1);
  const std::string header = FileLines(path_)[0];
  EXPECT_EQ(std::count(header.begin(), header.end(), ','), 12);
  // Of the widths 16 to 240 the twelfth is 16 * 12 = 192, so the first twelve sections are kept.
  EXPECT_EQ(header.substr(header.size() - 14), ",       192 us");

  // Keeps the flag of the first load from standing beside the LMX one.
  ResetAllStores();
  LmxLayout lmx;
  lmx.Event(0x1, 5).Event(0x10001, 8).Event(0x3, 30).Rollover().Event(0x1, 100).EndOfData(200);
  Loaded(lmx.Build(), &SpectrumReader::ReadListModeLmx, g_LoadedByListModeLmx);
  ASSERT_EQ(WriteTimeBinTable({0, 0, path_}), 1);
  const std::string lmxHeader = FileLines(path_)[0];
  std::vector<std::string> fields;
  // Every column is a comma and 13 characters, hence the 14-character pieces.
  for (size_t at = lmxHeader.find(','); at != std::string::npos; at = lmxHeader.find(',', at + 1)) {
    fields.push_back(lmxHeader.substr(at, 14));
  }
  ASSERT_EQ(fields.size(), 6u);
  for (size_t k = 0; k < fields.size(); ++k) {
    EXPECT_EQ(fields[k].find('.') != std::string::npos, k < 2) << fields[k];
  }
}

TEST_F(TimeBinTable, AFailedReReadWritesNothing) {
  EXPECT_EQ(WriteTimeBinTable({0, 0, path_}), -1);  // no neutron file loaded
  TwoALogLayout log;
  log.Section(64, {500, 300}).Section(128, {200, 250});
  Loaded(log.Build(), &SpectrumReader::ReadNeutron2ALog, g_LoadedByNeutron2ALog);
  ASSERT_TRUE(platform::WriteWholeFile(path_, "old"));
  // The load has succeeded by now, so only the second read can fail; it gives -1 before the old
  // table is touched.
  ASSERT_TRUE(platform::WriteWholeFile(source_, "gone"));
  EXPECT_EQ(WriteTimeBinTable({0, 0, path_}), -1);
  EXPECT_EQ(FileBytes(path_), "old");
  ASSERT_TRUE(platform::WriteWholeFile(source_, log.Build()));
  // An output that can't be written gives 0, unlike the -1 for input that can't be read.
  EXPECT_EQ(WriteTimeBinTable({0, 0, folder_ / "no folder/bins.txt"}), 0);
  // The header line alone takes 37 bytes with its line end, so a limit of 40 stops the write
  // inside the first row.
  EXPECT_EQ(StatusUnderFileSizeLimit(40, [&] { return WriteTimeBinTable({0, 0, path_}); }), 0);  // a full disk
  EXPECT_EQ(FileBytes(path_), "old");
}

}  // namespace
