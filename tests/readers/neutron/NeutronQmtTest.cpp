// The QMT list-mode reader: probe, gate and time-interval histograms, parity, vetoes, rollovers,
// messages, the range export and its row in the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/NeutronLayouts.h"
#include "../../support/ReaderTestBase.h"
#include "load/LoadTestSupport.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// Tests here switch the histogram mode and replace the error box, both global. The fixture saves
// the box when it is constructed and puts both back in TearDown, which GoogleTest also runs after
// a failed ASSERT, so a broken test cannot affect the next one.
class QmtTest : public ReaderTestBase<&SpectrumReader::ReadQmtList> {
 protected:
  void TearDown() override {
    g_TimeIntervalDisplay = 0;
    ReaderServiceSeam().systemErrorBox = previousBox_;
    ReaderTestBase::TearDown();
  }
  // A restart, a gate of four hits, an external hit, a rollover and a gate after it.
  static QmtLayout MainStream() {
    // Each event carries a hit mask and a time. Bits 0, 1 and 15 count in channels 1, 2 and 16,
    // and bit 16 is the external detector in channel 32. The second 125 does not move time
    // forward, which is the one rollover of the summary.
    QmtLayout qmt;
    qmt.Event(0x1, 100).Event(0x1, 105).Event(0x10003, 107).Event(0x8001, 125).Event(0x1, 125);
    qmt.Event(0x1, 200).Event(0x1, 215);
    return qmt;
  }
  // Copies channels 1 to n; index 0 is not part of the spectrum.
  static std::vector<double> Head(int n) { return std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + n); }
  // Summary lines are joined by a run of blanks instead of line breaks, so the padding is part of
  // the text compared.
  static std::string SummaryLine(const std::string& label, const std::string& value) {
    return label + value + " " + std::string(60, ' ');
  }
  void (*previousBox_)(int, const std::string&, const std::string&) = ReaderServiceSeam().systemErrorBox;
};

TEST_F(QmtTest, ProbeTable) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* file;
    int claimed;
    int parity;
  };
  QmtLayout events;
  // A new layout already has something in its body. Clearing it leaves nothing but the two events,
  // so the probe has to decide by their times.
  events.body.clear();
  events.Event(1, 10).Event(1, 20);
  QmtLayout backwards;
  backwards.body.clear();
  backwards.Event(1, 20).Event(1, 10);
  const Case cases[] = {
      {"UDP13232", QmtLayout(false).Build(), "a.qmt", 1, 0},
      {"EPAR3132 turns parity on", QmtLayout(true).Build(), "a.QMT", 1, 1},
      {"other extension", QmtLayout(false).Build(), "a.lmx", 0, 0},
      {"events in order, no message", events.Build() + std::string(8 * 100, '\1'), "b.qmt", 1, 0},
      {"event time going back", backwards.Build(), "c.qmt", 0, 0},
      {"too short", "abc", "d.qmt", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 7 is neither on nor off, so a claim passes only if the probe itself wrote the parity
    // setting.
    g_QmtParityOn = 7;
    EXPECT_EQ(Call(READER_DETECT, Write(c.bytes, c.file)), c.claimed);
    if (c.claimed == 1) {
      EXPECT_EQ(g_QmtParityOn, c.parity);
    }
  }
}

TEST_F(QmtTest, GateHistogramsSummaryAndShortFileRate) {
  ASSERT_EQ(Open(Write(MainStream().Build(), "a.qmt")), 6);
  const std::string blanks(60, ' ');
  // The open leaves the summary in g_ReadAnalysisText and a read replaces it with the bin-width
  // line, so it has to be checked before the first Read.
  EXPECT_EQ(g_ReadAnalysisText, "QMT Data Summary:" + blanks + SummaryLine("--- Events:         ", "7") +
                                    SummaryLine("--- Parity Errors: ", "Turned Off") +
                                    SummaryLine("--- Messages:    ", "1") + SummaryLine("--- Vetos:           ", "0") +
                                    SummaryLine("--- Rollovers:    ", "1") +
                                    SummaryLine("--- Ext. Detector Cnts:    ", "1"));
  EXPECT_STREQ(g_ReadInstrumentInfo, "Neutron QMT Data File: ");
  // All seven events have bit 0 set, and the other three channels are hit once each.
  EXPECT_EQ(g_NeutronChannelCounts[1], 7u);
  EXPECT_EQ(g_NeutronChannelCounts[2], 1u);
  EXPECT_EQ(g_NeutronChannelCounts[16], 1u);
  EXPECT_EQ(g_NeutronChannelCounts[32], 1u);
  EXPECT_EQ(g_NeutronSecondDetectorSeen, 1);
  EXPECT_EQ(g_NeutronDetectorOn[2], 1);
  EXPECT_EQ(g_NeutronDetectorNames[2], "Det. #2");
  // Shorter than one sample: one sample holding a rate estimated from histogram 1.
  EXPECT_EQ(g_TimeBinChartCount, 1);
  // The time base is the three closed 1 us gates, so the rate is 1 / 3e-6, about 333,333 a second.
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 1 / 3e-6, 1e-3);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 0), g_TimeSeries.Value(SeriesKind::Neutron, 1, 1));

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 12);
  // Channel n + 1 counts the gates with n hits: two empty gates and one with four.
  EXPECT_EQ(Head(6), (std::vector<double>{2, 0, 0, 0, 1, 0}));
  EXPECT_EQ(g_NeutronGateWidthUs, 1);
  EXPECT_EQ(g_ReadNeutronCounts, 4);
  // Over three gates the mean is 4/3 and the mean square 16/3, so the variance is 32/9. Divided by
  // the mean and less one, that gives 1.666667.
  EXPECT_EQ(g_ReadAnalysisText, " Bin Width = 1 usec.   ( Ym = 1.666667 )   ");
  EXPECT_EQ(g_ReadRemark, g_ReadAnalysisText);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 3e-6);
  EXPECT_EQ(g_ReadLiveTime, 0.02);
  ASSERT_EQ(Read(6), 1);
  EXPECT_EQ(g_NeutronGateWidthUs, 2048);
  EXPECT_EQ(g_ReadAnalysisText, " Bin Width = 2048 usec.   ( Ym = 0.000000 )   ");  // no closed bin
  EXPECT_EQ(Read(7), 0);
}

TEST_F(QmtTest, EmptyFileGivesNoRateInsteadOfNotANumber) {
  ASSERT_EQ(Open(Write(QmtLayout().Build(), "e.qmt")), 6);
  // With no closed gate the rate would be zero divided by zero. NaN compares unequal to
  // everything, so this check would catch it.
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 0.0);
}

TEST_F(QmtTest, ParityVetoAndTimeIntervals) {
  QmtLayout qmt(true);
  // The bad-parity event is one of the five events in the "1 in 5" of the summary, while the veto
  // is not. Its time of 106 must not shorten the interval between good events either.
  qmt.Event(0x1, 100).Event(0x1, 105).BadParityEvent(0x1, 106).Veto(108).Event(0x3, 109).Event(0x1, 125);
  const std::string path = Write(qmt.Build(), "p.qmt");
  ASSERT_EQ(Open(path), 6);
  EXPECT_NE(g_ReadAnalysisText.find("--- Parity Errors: 1  ( 1 in 5 )" + std::string(60, ' ')), std::string::npos)
      << g_ReadAnalysisText;
  EXPECT_NE(g_ReadAnalysisText.find("--- Vetos:           1 "), std::string::npos);
  ASSERT_EQ(Read(1), 1);
  // The veto restarts the bins at the next event, whose own two hits count nowhere.
  EXPECT_EQ(Head(3), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(g_ReadNeutronCounts, 0);

  g_TimeIntervalDisplay = 1;
  // The display mode takes effect when the file is opened, so the same file is opened again before
  // the interval records are read.
  ASSERT_EQ(Open(path), 6);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadAnalysisText, " TIA Bin Width = 0.1 us    ");
  EXPECT_EQ(g_ReadChannelCount, 100);
  // 105 - 100 - 1 = 4 ticks; after the veto, 125 - 109 - 1 = 15.
  EXPECT_EQ(g_ReadCounts[1 + 4], 1);
  EXPECT_EQ(g_ReadCounts[1 + 15], 1);
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadAnalysisText, " TIA Bin Width = 1.0 us    ");
  // Ten ticks of 0.1 us make one bin here: 4 / 10 falls in bin 0 and 15 / 10 in bin 1, each stored
  // one channel higher.
  EXPECT_EQ(g_ReadCounts[1 + 0], 1);
  EXPECT_EQ(g_ReadCounts[1 + 1], 1);
}

TEST_F(QmtTest, MessagesAcrossTheBlockAndTooLong) {
  QmtLayout qmt;  // the first message takes 5 words; the next block starts after it
  for (uint32_t t = 1; t <= 3999; ++t) qmt.Event(0x1, 100 + t);
  qmt.Message("hello").Event(0x1, 10000).Event(0x1, 10011);
  ASSERT_EQ(Open(Write(qmt.Build(), "m.qmt")), 6);
  // Two messages, because the layout's own body already holds one. The events are 3999 + 2 = 4001,
  // so both events behind the message were found again.
  EXPECT_NE(g_ReadAnalysisText.find("--- Messages:    2 "), std::string::npos) << g_ReadAnalysisText;
  EXPECT_NE(g_ReadAnalysisText.find("--- Events:         4,001 "), std::string::npos);

  QmtLayout tooLong;
  tooLong.Event(0x1, 100).Message(std::string(10001, 'x')).Event(0x1, 200);
  // An over-long message ends the reading: the event behind it is not counted, yet the records
  // built so far can still be read.
  ASSERT_EQ(Open(Write(tooLong.Build(), "l.qmt")), -1);
  EXPECT_NE(g_ReadAnalysisText.find("--- Events:         1 "), std::string::npos);
  EXPECT_EQ(Read(6), 1);
}

TEST_F(QmtTest, ReanalysisWithoutDetectorIsRefused) {
  const std::string path = Write(MainStream().Build(), "a.qmt");
  ASSERT_EQ(Open(path), 6);
  g_NeutronReanalysis = 1;
  // The selection is cleared after a first, normal open, which has already found out that detector
  // 2 is present.
  g_ChartNeutronSelected[1] = g_ChartNeutronSelected[2] = 0;
  EXPECT_EQ(Open(path), -2);
  g_ChartNeutronSelected[2] = 1;  // detector 2 was seen: enough
  EXPECT_EQ(Open(path), 6);
  EXPECT_EQ(g_ReadAnalysisText.rfind("Re-Analyze Summary:", 0), 0u);
}

TEST_F(QmtTest, ExportCopiesTheRangeAndRefusesTheFileBeingRead) {
  QmtLayout qmt(true);
  // Ten million ticks are one second, so the events lie at about 0, 0.5, 1.2, 1.5, 2.5, 3.5 and
  // 3.6 seconds.
  qmt.Event(0x1, 100).Event(0x1, 5000000).Event(0x1, 12000000).Event(0x1, 15000000).Event(0x1, 25000000);
  qmt.Event(0x1, 35000000).Event(0x1, 36000000);
  const std::string path = Write(qmt.Build(), "x.qmt");
  ASSERT_EQ(Open(path), 6);
  ASSERT_EQ(g_TimeBinChartCount, 3);
  g_ChartFirstShown = 2;
  g_ChartLastShown = 3;
  g_ChartSampleCount = 4;
  g_ListModeExportMode = 1;
  g_ListModeExportPath = folder_ / "range.qmt";
  ASSERT_EQ(Open(path), 6);
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(g_ListModeExportPath, written));
  QmtLayout expected(true);
  // The export keeps the first event of the file, the events of seconds 2 and 3, and the event at
  // 3.5 s that ends the range. Those at 0.5 and 3.6 s are left out.
  expected.Event(0x1, 100).Event(0x1, 12000000).Event(0x1, 15000000).Event(0x1, 25000000).Event(0x1, 35000000);
  EXPECT_EQ(written, expected.Build());
  EXPECT_EQ(g_TimeBinChartCount, 3);

  // The seam takes a plain function pointer, so the lambda cannot capture and the list has to be
  // static. It is cleared because a static keeps its contents when the test is repeated in one
  // process.
  static std::vector<std::string> boxes;
  boxes.clear();
  ReaderServiceSeam().systemErrorBox = [](int, const std::string& caption, const std::string& file) {
    boxes.push_back(caption + " " + file);
  };
  // The target is now the source itself. The open must fail before writing anything, which the
  // byte comparison at the end confirms.
  g_ListModeExportPath = path;
  EXPECT_EQ(Open(path), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Could Not Open File " + path});
  std::string after;
  ASSERT_TRUE(platform::ReadWholeFile(path, after));
  EXPECT_EQ(after, qmt.Build());
}

class QmtLoad : public LoadFixture {};

TEST_F(QmtLoad, LoadsTheLastRecordAndKeepsSixAfterAnOverLongMessage) {
  QmtLayout qmt;  // long enough for the loader's least file size
  for (uint32_t t = 100; t < 400; t += 5) qmt.Event(0x1, t);
  Load(Write("a.qmt", qmt.Build()));
  EXPECT_EQ(Text(kRecordBoxId), "6  of  6");
  EXPECT_EQ(g_LoadedByQmtList, 1);
  EXPECT_EQ(g_NeutronFileLoaded, 1);
  EXPECT_EQ(g_SystemType, 102);

  // The message is appended to the same layout, so the second file holds the same 60 events before
  // the point where reading stops.
  qmt.Message(std::string(10001, 'x'));
  Load(Write("b.qmt", qmt.Build()));
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().caption, "QMT Unrecoverable Error");
  EXPECT_EQ(host_->Boxes().back().text.rfind("Report to ", 0), 0u);
  // The error is reported in a box, but the six records stay loaded and the last one is shown.
  EXPECT_EQ(Text(kRecordBoxId), "6  of  6");
}

TEST_F(QmtTest, FuzzSeedsMatchTheGeneratorAndSurviveDamage) {
  std::string seed;
  ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/fuzz/qmt_list/main.qmt", seed));
  // The stored seed must match MainStream, so changing that stream also means writing main.qmt
  // again.
  EXPECT_EQ(seed, MainStream().Build());
  FuzzReaderOptions options;
  options.extension = ".qmt";
  options.hasInfo = false;
  // Steps of three bytes end the input at many points inside events and messages, beginning with
  // an empty file.
  for (size_t cut = 0; cut <= seed.size(); cut += 3)
    FuzzReader(reinterpret_cast<const uint8_t*>(seed.data()), cut, &SpectrumReader::ReadQmtList, options);
  for (size_t at = 0; at < seed.size(); ++at) {
    std::string damaged = seed;
    // XOR with 0xA5 flips four bits of one byte and leaves the others as they were, so each run
    // has a single damaged place.
    damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
    FuzzReader(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), &SpectrumReader::ReadQmtList, options);
  }
}

}  // namespace
