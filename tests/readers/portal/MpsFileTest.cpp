// MPS detector files opened through the loader, stepped through, and read for the waterfall.
#include <gtest/gtest.h>
#include <utime.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/MpsFile.h"
#include "support/LayoutBuilder.h"
#include "support/UtcZoneGuard.h"

namespace {

constexpr int64_t kSpectrumAt[] = {2184, 4238, 6340, 8394};
constexpr int64_t kNeutronAt[] = {2144, 2148, 6300, 6304};
constexpr time_t kModified = 1337258096;  // 2012-05-17 12:34:56 UTC

// One record: gamma detector d (1..4) holds `level[d-1]` in channel d - 1 and `mark` in channel
// 1023, live and clock counts as given, neutron counter d holds 10 * d.
struct MpsRecord {
  int level[4] = {5, 6, 7, 8};
  int mark = 0;
  uint16_t live = 900, clock = 1000;

  std::string Bytes() const {
    LayoutBuilder b;
    for (int d = 0; d < 4; ++d) {
      const int64_t at = kSpectrumAt[d];
      b.Le<uint16_t>(at + 2 * d, static_cast<uint16_t>(level[d]));
      if (level[d] != 0) b.Le<uint16_t>(at + 2 * 1023, static_cast<uint16_t>(mark));
      b.Le<uint16_t>(at + 2048, clock).Le<uint16_t>(at + 2052, live);
      b.Le<int32_t>(kNeutronAt[d], 10 * (d + 1));
    }
    b.SizeTo(static_cast<size_t>(mps::kRecordBytes));
    return b.Data();
  }
};

class MpsFileLoad : public LoadFixture {
 protected:
  std::string WriteMps(const std::string& content) {
    const std::string path = Write("portal.MPS", content);
    utimbuf times{kModified, kModified};
    EXPECT_EQ(utime(path.c_str(), &times), 0);
    return path;
  }
  // Three records marked 1, 2, 3 and a partial fourth.
  std::string ThreeRecords(MpsRecord record = {}) {
    std::string content;
    for (int r = 1; r <= 3; ++r) {
      record.mark = r;
      content += record.Bytes();
    }
    return WriteMps(content + std::string(100, '\x7f'));
  }
  UtcZoneGuard utc_;
};

TEST_F(MpsFileLoad, OpensOnItsLastRecordDatedAtTheModificationTimeAndStepsBackOneSecondARecord) {
  Load(ThreeRecords());
  ASSERT_EQ(g_SystemType, 3);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_CurrentRecord, 3);
  EXPECT_EQ(g_RecordChannelCounts[1], 1024);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(1023), 4 * 3.0);  // four detectors marked with record 3
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(2), 7.0);
  EXPECT_STREQ(g_RecordDates[1], "05/17/2012");
  EXPECT_STREQ(g_RecordTimes[1], "12:34:56 PM");
  EXPECT_NEAR(g_RecordLiveTimes[1], 0.8999999, 1e-12);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 1.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 10 + 20 + 30 + 40);
  EXPECT_EQ(g_NeutronDataPresent, 1);
  EXPECT_STREQ(g_RecordDescriptions[1], "No description provided.   ");
  EXPECT_STREQ(g_FileInstrumentInfo, "MPS detector file.");
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 2.97);
  EXPECT_EQ(g_GammaDetectorNames[3], "GAM#1");
  EXPECT_EQ(g_NeutronDetectorNames[4], "NEUT#2");
  EXPECT_EQ(g_WaterfallAvailable, 1);

  ReadPreviousRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(1023), 4 * 2.0);
  EXPECT_STREQ(g_RecordTimes[1], "12:34:54 PM");
  EXPECT_NEAR(g_RecordLiveTimes[1], 0.899999, 1e-12);
}

TEST_F(MpsFileLoad, AnEmptyDetectorIsSwitchedOutOnlyWhileTheSumIsStillEmpty) {
  MpsRecord record;
  record.level[0] = 0;  // empty first: out
  record.level[2] = 0;  // empty after a filled one: stays in
  Load(ThreeRecords(record));
  ASSERT_EQ(g_SystemType, 3);
  EXPECT_EQ(g_GammaSumFlags[1], 0);
  EXPECT_EQ(g_GammaSumFlags[2], 1);
  EXPECT_EQ(g_GammaSumFlags[3], 1);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(1023), 2 * 3.0);
  EXPECT_NEAR(g_RecordLiveTimes[1], 2700.0 / 3000.0 - 1e-7, 1e-12);  // three detectors' counters
}

TEST_F(MpsFileLoad, RecordTimesFollowTheSwitchesAndTheClockCounts) {
  MpsRecord record;
  record.clock = 0;
  Load(ThreeRecords(record));
  ASSERT_EQ(g_SystemType, 3);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 0.99999);

  struct Case {
    int gamma[4];
    int neutron[4];
    double counts, live, neutrons;
  } cases[] = {
      {{1, 1, 1, 1}, {1, 1, 1, 1}, 26.0, 0.99999, 100.0},
      {{0, 1, 0, 0}, {1, 1, 1, 0}, 6.0, 0.99999, 60.0},
      {{0, 0, 0, 0}, {0, 0, 0, 1}, 0.0, 0.0, 40.0},
  };
  for (const Case& c : cases) {
    for (int d = 1; d <= 4; ++d) {
      g_GammaSumFlags[d] = c.gamma[d - 1];
      g_NeutronSumFlags[d] = c.neutron[d - 1];
    }
    g_CurrentRecord = 1;
    ReadNextRecord();  // record 2
    ASSERT_EQ(g_CurrentRecord, 2);
    EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(0) + g_LoadedCounts.Get(1) + g_LoadedCounts.Get(2) + g_LoadedCounts.Get(3),
                     c.counts);
    EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], c.live);
    EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], c.live > 0.0 ? 1.0 : 0.0);
    EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], c.neutrons);
  }
}

TEST_F(MpsFileLoad, TheWaterfallReadLeavesTheRecordInTheReadResult) {
  Load(ThreeRecords());
  ASSERT_EQ(g_SystemType, 3);
  ASSERT_EQ(ReadMpsRecord(mps::kWaterfallMode, 1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_ReadCounts[1024], 4.0);  // channel 1023: four detectors marked 1
  EXPECT_DOUBLE_EQ(g_ReadCounts[4], 8.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 1.0);
  EXPECT_NEAR(g_ReadLiveTime, 0.899999, 1e-12);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(1023), 12.0);  // the display keeps record 3
}

TEST_F(MpsFileLoad, AFileShorterThanOneRecordIsRefused) {
  Load(WriteMps(std::string(5000, '\x01')));
  EXPECT_NE(g_SystemType, 3);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text.rfind("Problem Reading MPS File.", 0), 0u);
}

TEST_F(MpsFileLoad, AFileThatCannotBeOpenedIsSaidSo) {
  EXPECT_EQ(ReadMpsFile((files_ / "missing.MPS")), 1);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().caption, "Could Not Open File");
}

}  // namespace
