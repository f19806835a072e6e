/*
 * Checks the parts of the CSV export without the menu command: the text of a line, the proposed
 * name, the messages and the writing of a whole file. Records are built in memory and handed to
 * ExportCsv through a reader callback that is asked for one record number at a time, starting at
 * 1. The outcome comes back as a status, with the failed record or an error code beside it, and
 * the file is then compared byte by byte.
 */
#include <gtest/gtest.h>

#include <vector>

#include "charts/WaterfallCsv.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"

namespace {

using namespace waterfall;

Record MakeRecord(std::vector<double> counts, double live) {
  Record r;
  // The size has to be taken before the vector is moved from in the next statement.
  r.channelCount = int(counts.size());
  r.counts = std::move(counts);
  r.liveTime = live;
  r.realTime = live;
  return r;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

TEST(WaterfallCsv, LinesAndPrecisionBands) {
  EXPECT_EQ(CsvHeader(4), "Spectrum,Livetime,cps,cps,cps,cps\r\n");
  EXPECT_EQ(CsvLine(1, MakeRecord({0, 3, 2500, 150}, 2.0)), "000001,2.0000,0.00000,1.5000,1250.0,75.000\r\n");
  // The decimals shrink as the rate grows: 1000 gets one, 100 two, 10 three and 1 four. 999.99
  // still belongs to the band of 100. Zero and negative rates take five.
  EXPECT_EQ(CsvLine(123456, MakeRecord({1000, 999.99, 1, 0, -2, 10, 100}, 1.0)),
            "123456,1.0000,1000.0,999.99,1.0000,0.00000,-2.00000,10.000,100.00\r\n");
  // The short live time of a reset read-out counts as 1 s.
  EXPECT_EQ(CsvLine(2, MakeRecord({5}, 0.02)), "000002,1.0000,5.0000\r\n");
  // With dead time the rates are per second of live time, not of real time.
  Record dead = MakeRecord({100}, 2.0);
  // 100 counts over 2 s of live time give 50; over the 4 s of real time they would give 25.
  dead.realTime = 4.0;
  EXPECT_EQ(CsvLine(3, dead), "000003,2.0000,50.000\r\n");
}

TEST(WaterfallCsv, NameWarningAndMessages) {
  // Names are cut at the first dot. 99 characters are still proposed whole, while 100 give no
  // proposal.
  const struct {
    std::string loaded, proposed;
  } names[] = {{"run.2024.spe", "run"}, {"plain", "plain"}, {"", ""}, {std::string(100, 'a'), ""},
               {std::string(99, 'b') , std::string(99, 'b')}};
  for (const auto& n : names) EXPECT_EQ(ProposedCsvName(n.loaded), n.proposed) << n.loaded;
  EXPECT_FALSE(ExportNeedsWarning(10000));
  EXPECT_TRUE(ExportNeedsWarning(10001));
  EXPECT_EQ(ExportWarningText(10001, 1024).substr(0, 42), "Saving 10001 records with 1024 channels ea");
  EXPECT_EQ(ExportReadErrorText(7, "x@y.z").substr(0, 19), "Error reading Spect");
}

class WaterfallExport : public ::testing::Test {
 protected:
  platform::testing::ScratchFolder folder_;
  // The second record has fewer channels than the first, so a line built with the wrong channel
  // count shows up in the file.
  std::vector<Record> records_ = {MakeRecord({0, 3, 2500, 150}, 2.0), MakeRecord({4, 4}, 1.0),
                                  MakeRecord({1, 2, 3, 4}, 1.0)};
  int failAt_ = 0;
  RecordReader Reader() {
    return [this](int n, Record& out) {
      // Record numbers start at 1, so a failAt_ of 0 matches none of them. A number past the end
      // fails as well.
      if (n == failAt_ || n > int(records_.size())) return false;
      out = records_[size_t(n - 1)];
      return true;
    };
  }
};

TEST_F(WaterfallExport, WritesEveryRecordWithItsOwnChannelCount) {
  std::vector<int> percents;
  const ExportResult r = ExportCsv(folder_ / "out.csv", folder_ / "loaded.spe", 3, Reader(),
                                   [&](int p) { percents.push_back(p); });
  EXPECT_EQ(r.status, ExportStatus::Written);
  // The header follows the four channels of record 1, yet the line of record 2 carries just its
  // own two rates.
  EXPECT_EQ(ReadAll(folder_ / "out.csv"),
            "Spectrum,Livetime,cps,cps,cps,cps\r\n"
            "000001,2.0000,0.00000,1.5000,1250.0,75.000\r\n"
            "000002,1.0000,4.0000,4.0000\r\n"
            "000003,1.0000,1.0000,2.0000,3.0000,4.0000\r\n");
  // Progress is a whole percentage, rounded down: 1 of 3 gives 33 and 2 of 3 gives 66.
  EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
}

TEST_F(WaterfallExport, AHaltedExportKeepsItsLines) {
  failAt_ = 3;
  const ExportResult r = ExportCsv(folder_ / "out.csv", folder_ / "loaded.spe", 3, Reader());
  EXPECT_EQ(r.status, ExportStatus::ReadFailed);
  EXPECT_EQ(r.failedRecord, 3);
  EXPECT_EQ(ReadAll(folder_ / "out.csv"),
            "Spectrum,Livetime,cps,cps,cps,cps\r\n"
            "000001,2.0000,0.00000,1.5000,1250.0,75.000\r\n"
            "000002,1.0000,4.0000,4.0000\r\n");
}

TEST_F(WaterfallExport, TheLoadedFileItselfIsRefusedAndKept) {
  const std::string loaded = folder_ / "run.csv";
  ASSERT_TRUE(platform::WriteWholeFile(loaded, "the loaded file"));
  // The second spelling names the same file through "/./", so comparing the two paths as plain
  // text would miss it.
  for (const std::string& target : {loaded, folder_.Path() + "/./run.csv"}) {
    const ExportResult r = ExportCsv(target, loaded, 3, Reader());
    EXPECT_EQ(r.status, ExportStatus::SameAsLoadedFile) << target;
  }
  EXPECT_EQ(ReadAll(loaded), "the loaded file");
}

TEST_F(WaterfallExport, AnUnwritableTargetReportsTheOpenFailure) {
  // The folder "missing" is not created, so opening the target fails.
  const ExportResult r = ExportCsv(folder_ / "missing/out.csv", folder_ / "loaded.spe", 3, Reader());
  EXPECT_EQ(r.status, ExportStatus::OpenFailed);
  EXPECT_NE(r.error, 0);
}

}  // namespace
