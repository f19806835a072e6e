// The TALMIR PCC reader on files written by the PCC generator, and the loader stepping through one.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "support/PccLayout.h"
#include "support/ReaderTestBase.h"

namespace {

// Binds the harness to ReadPccBinary. Its files have a 32-byte header and then records of 64 bytes
// plus 2 bytes per channel, 320 bytes for 128 channels.
class PccTest : public ReaderTestBase<&SpectrumReader::ReadPccBinary> {
 protected:
  std::string Save(const PccLayout& pcc, const std::string& name = "spectra.pcc") { return Write(pcc.Build().Data(), name); }
};

TEST_F(PccTest, ClaimByNameBlocksAndVersion) {
  struct Case {
    const char* name;
    uint16_t blocks;
    const char* version;
    bool claimed;
  };
  // Block counts from 1 to 1000 pass, with 0 and 1001 as the nearest refused values; the version
  // text 296 must follow at byte 2.
  const Case cases[] = {
      {"a.pcc ", 66, "296", true}, {"A.PCC", 1000, "296", true}, {"a.pcc", 0, "296", false},
      {"a.pcc", 1001, "296", false}, {"a.pcf", 66, "296", false}, {"a.pcc", 66, "295", false},
  };
  for (const Case& c : cases) {
    LayoutBuilder b;
    b.Le<uint16_t>(0, c.blocks).Text(2, c.version, 3).SizeTo(200);
    EXPECT_EQ(Claims(Write(b.Data(), c.name)), c.claimed) << c.name << " " << c.blocks << " " << c.version;
  }
}

TEST_F(PccTest, ShortLastRecordCountsFrom48Bytes) {
  PccLayout pcc;  // two records of 320 bytes
  const std::string two = pcc.Build().Data();
  // A rest of 47 bytes is dropped and one of 48 makes a third record. The position check after the
  // loop relies on 48 coming last.
  for (const auto& [extra, records] : {std::pair{0, 2}, std::pair{47, 2}, std::pair{48, 3}}) {
    EXPECT_EQ(Open(Write(two + std::string(extra, '\x01'), "x.pcc")), records) << extra;
  }
  EXPECT_EQ(positions_[3], 32 + 2 * 320);
  EXPECT_STREQ(g_ReadInstrumentInfo, "PCC Binary File.  Ver: 296");
  EXPECT_EQ(g_FileDevicePath, "TALMIR/PCC/");
  // The same limit holds for the first record: the header and 47 bytes give no record at all.
  EXPECT_EQ(OpenUnclaimed(Write(two.substr(0, 32 + 47), "tiny.pcc")), 0);
}

TEST_F(PccTest, ReadsEachRecordAtItsPosition) {
  PccLayout pcc;
  pcc.records.resize(3);
  pcc.records[1].title = "  Second  ";
  pcc.records[1].live = 12.5f;
  pcc.records[1].real = 14.0f;
  // The words are day, month, year, while the text comes out month first and without leading
  // zeros.
  pcc.records[1].dateWords[0] = 14, pcc.records[1].dateWords[1] = 3, pcc.records[1].dateWords[2] = 2010;
  // 40000 does not fit a signed 16-bit number, so the counts have to be read as unsigned. Channels
  // beyond this list get c % 13 from the layout.
  pcc.records[1].counts = {1, 40000};
  pcc.records[2].title = "";
  ASSERT_EQ(Open(Save(pcc)), 3);
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadRemark, "Second");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 12.5);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 14.0);
  EXPECT_EQ(g_ReadStartDate, "3/14/2010");
  ASSERT_EQ(g_ReadChannelCount, 128);
  EXPECT_EQ(Counts()[1], 40000);
  EXPECT_EQ(Counts()[127], 127 % 13);
  EXPECT_EQ(g_ReadDevicePath, "");
  ASSERT_EQ(Read(3), 1);
  EXPECT_EQ(g_ReadRemark, "No Description Provided.");
}

TEST_F(PccTest, ClockTexts) {
  // The turning points of the 12-hour clock: hour 0 is 12 AM, 12 is 12 PM, and 13 becomes 01 PM.
  const std::pair<int16_t, const char*> cases[] = {
      {0, "12:05:09 AM"}, {9, "09:05:09 AM"}, {12, "12:05:09 PM"}, {13, "01:05:09 PM"}};
  for (const auto& [hour, text] : cases) {
    PccLayout pcc;
    pcc.records[0].hour = hour, pcc.records[0].minute = 5, pcc.records[0].second = 9;
    Open(Save(pcc));
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadStartTime, text) << hour;
  }
}

TEST_F(PccTest, MultiplierOnlyAboveOne) {
  // 2.5 turns 4 counts into 10. A factor of 1 or less, negative ones included, leaves the 4 alone,
  // so a field of 0 does not wipe out the spectrum.
  const std::pair<float, double> cases[] = {{2.5f, 10.0}, {1.0f, 4.0}, {0.5f, 4.0}, {0.0f, 4.0}, {-3.0f, 4.0}};
  for (const auto& [multiplier, expected] : cases) {
    PccLayout pcc;
    pcc.records[0].multiplier = multiplier;
    pcc.records[0].counts = {4};
    Open(Save(pcc));
    ASSERT_EQ(Read(1), 1);
    EXPECT_DOUBLE_EQ(Counts()[0], expected) << multiplier;
  }
}

// A last record the file's end cuts inside its counts is counted, and refused when read: the
// counts it lacks are not 0.  The record before it reads whole.
TEST_F(PccTest, ALastRecordCutInsideItsCountsIsRefused) {
  PccLayout pcc;
  pcc.records[0].counts = std::vector<uint16_t>(128, 9);
  pcc.records[1].counts = std::vector<uint16_t>(128, 9);
  Open(Save(pcc));
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(Counts()[127], 9);
  // Even with no channel held, the 64 bytes of the record exceed the 48 that make it count, so the
  // open still reports 2. With 127 the file ends at byte 670, a single channel short of 672, and
  // the read is refused all the same.
  for (const int64_t held : {0, 10, 127}) {
    pcc.cutTo = 32 + 320 + 64 + 2 * held;  // record 2 holds `held` channels
    ASSERT_EQ(Open(Save(pcc, "cut.pcc")), 2) << held;
    EXPECT_EQ(Read(2), 0) << held;
    // A refused read must leave the reader able to deliver the whole record before it.
    ASSERT_EQ(Read(1), 1) << held;
    EXPECT_EQ(Counts()[127], 9) << held;
  }
}

// Runs the PCC reader through the loader, where the record box and the loaded counts have to
// follow each step.
class PccLoad : public LoadFixture {};

TEST_F(PccLoad, LoadsAndStepsThroughRecords) {
  PccLayout pcc;
  pcc.records.resize(3);
  // Channel 0 holds 100, 101 and 102, so its value tells which record is loaded.
  for (int r = 0; r < 3; ++r) pcc.records[r].counts = {static_cast<uint16_t>(100 + r)};
  Load(Write("spectra.pcc", pcc.Build().Data()));
  ASSERT_EQ(g_LoadedByPccBinary, 1);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(Text(kRecordBoxId), "1  of  3");
  EXPECT_EQ(g_LoadedCounts.Get(0), 100);
  ReadNextRecord();
  EXPECT_EQ(Text(kRecordBoxId), "2  of  3");
  EXPECT_EQ(g_LoadedCounts.Get(0), 101);
}

}  // namespace
