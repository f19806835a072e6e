#include "writers/IaeaSpeWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ScratchFolder.h"
#include "stores/ChartStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/NoWaitGuard.h"
#include "writers/WriterTestSupport.h"

namespace {

// The value lines after `key` up to the next key line.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& key) {
  auto at = std::find(lines.begin(), lines.end(), key);
  std::vector<std::string> values;
  if (at == lines.end()) return values;
  for (++at; at != lines.end() && (at->empty() || (*at)[0] != '$'); ++at) values.push_back(*at);
  return values;
}

SpeRecord FourChannels() {
  SpeRecord r;
  r.title = "test";
  r.date = "10/12/2015";
  r.time = "10:11:12";
  r.counts = {7, 0.05, 12.5, -3};
  r.calibration = {-0.75, 1.48, 2.5e-6, 0, 0};
  return r;
}

TEST(SpeLayout, CountsAsIntegersOrWithDecimalsForSmallValues) {
  const auto lines = CrLfLines(FormatSpeRecord(FourChannels()));
  EXPECT_EQ(Block(lines, "$DATA:"), (std::vector<std::string>{"0 3", "7", "0.050000", "12.5000", "-3"}));
  EXPECT_EQ(lines.back(), "$ENDRECORD:");
}

TEST(SpeLayout, CalibrationTermsAndFormatsBySource) {
  struct Case {
    bool interactive, fiveTerms;
    const char* line;
    const char* terms;
  } cases[] = {
      {false, false, "-0.7500 1.48000 2.50000e-06", "3"},
      {false, true, "-0.7500 1.48000 2.50000e-06 1.00000e-09 0.00000e+00", "5"},
      {true, false, "-0.750 1.480000 2.50000e-06", "3"},
      {true, true, "-0.750 1.480000 2.50000e-06 1.00000e-09 0.00000e+00", "5"},
  };
  for (const Case& c : cases) {
    SpeRecord r = FourChannels();
    r.calibration[3] = 1e-9;
    r.interactive = c.interactive;
    r.fiveTerms = c.fiveTerms;
    const auto lines = CrLfLines(FormatSpeRecord(r));
    EXPECT_EQ(Block(lines, "$ENER_FIT:"), std::vector<std::string>{c.line});
    EXPECT_EQ(Block(lines, "$MCA_CAL:"), (std::vector<std::string>{c.terms, c.line}));
  }
}

TEST(SpeLayout, DatesAreWrittenMonthDayYear) {
  EXPECT_EQ(SpeDateText("2015-10-12"), "10/12/2015");
  EXPECT_EQ(SpeDateText("12.10.2015"), "10/12/2015");
  EXPECT_EQ(SpeDateText("10/12/99"), "10/12/1999");
  EXPECT_EQ(SpeDateText("NA"), "00/00/2000");
}

TEST(SpeLayout, NeutronFormatsBySource) {
  SpeRecord r = FourChannels();
  r.neutrons = true;
  r.neutronCounts = 12;
  r.neutronTime = 0.02;
  EXPECT_EQ(Block(CrLfLines(FormatSpeRecord(r)), "$NEUTRONS:"), std::vector<std::string>{"12.0000  (total)"});
  EXPECT_TRUE(Block(CrLfLines(FormatSpeRecord(r)), "$NEUTRONS_LIVETIME:").empty());
  r.interactive = true;
  r.neutronTime = 60;
  const auto lines = CrLfLines(FormatSpeRecord(r));
  EXPECT_EQ(Block(lines, "$NEUTRONS:"), std::vector<std::string>{"12.000000  (total)"});
  EXPECT_EQ(Block(lines, "$NEUTRONS_LIVETIME:"), std::vector<std::string>{"60.000000  (sec)"});
}

TEST(SpeLayout, TitleWithLineBreaksStaysOnOneLine) {
  SpeRecord r = FourChannels();
  r.title = "first\r\n$DATA:\nsecond";
  EXPECT_EQ(Block(CrLfLines(FormatSpeRecord(r)), "$SPEC_ID:"), std::vector<std::string>{"first  $DATA: second"});
}

class SpeWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_ReadChannelCount = 4;
    const double counts[] = {7, 0.05, 12.5, -3};
    std::copy(std::begin(counts), std::end(counts), g_ReadCounts + 1);
    g_ReadLiveTime = 0.03;
    g_ReadRealTime = 120.5;
    g_ReadStartDate = "12.10.2015";
    g_ReadStartTime = "10:11:12";
    g_ReadCalibCoeffs[4] = -0.75;
    g_ReadCalibCoeffs[3] = 1.48;
  }
  void TearDown() override { ResetAllStores(); }

  platform::testing::ScratchFolder folder_;
  std::string path_ = folder_ / "out.spe";
};

TEST_F(SpeWriter, WritesTheReadResultAndKeepsWhatItChanged) {
  g_ReadNeutronCounts = 40;
  g_ReadNeutronTime = 0.02;  // no neutron time: no neutron block
  g_ReadPeakLabelCount = 2;
  g_ReadPeakLabelChannels[0] = 2.5;
  g_ReadPeakLabelTexts[0] = "Cs-137";
  g_ReadPeakLabelChannels[1] = 4.5;  // beyond the four channels
  g_ReadPeakLabelTexts[1] = "gone";
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  const auto lines = FileLines(path_);
  EXPECT_EQ(Block(lines, "$MEAS_TIM:"), std::vector<std::string>{"0.00000 120.50000"});
  EXPECT_EQ(Block(lines, "$DATE_MEA:"), std::vector<std::string>{"10/12/2015 10:11:12"});
  EXPECT_EQ(Block(lines, "$PEAKLABELS:"), std::vector<std::string>{"2.500, \"Cs-137\""});
  EXPECT_TRUE(Block(lines, "$NEUTRONS:").empty());
  EXPECT_EQ(g_ReadLiveTime, 0.0);
  EXPECT_EQ(g_ReadStartDate, "10/12/2015");
}

TEST_F(SpeWriter, ModeOneAppendsARecordAfterTheLast) {
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  const std::string first = FileBytes(path_);
  ASSERT_EQ(WriteIaeaSpeFile({1, 0, path_}), 0);
  const std::string both = FileBytes(path_);
  ASSERT_EQ(both.size(), 2 * first.size());
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(std::count(both.begin(), both.end(), '$') , 2 * std::count(first.begin(), first.end(), '$'));
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  EXPECT_EQ(FileBytes(path_), first);
}

TEST_F(SpeWriter, FailsOnceRetriedAndLeavesNothing) {
  NoWaitGuard waits;
  EXPECT_EQ(WriteIaeaSpeFile({0, 0, folder_ / "no folder/out.spe"}), -1);
  EXPECT_EQ(waits.Waits(), std::vector<int>{400});
}

TEST_F(SpeWriter, FullDiskLeavesTheOldFile) {
  g_ReadChannelCount = 4000;
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  const std::string old = FileBytes(path_);
  NoWaitGuard waits;
  for (int mode : {0, 1}) {
    EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) / 2, [&] { return WriteIaeaSpeFile({mode, 0, path_}); }), -1)
        << "mode " << mode;
    EXPECT_EQ(FileBytes(path_), old) << "mode " << mode;
  }
}

}  // namespace
