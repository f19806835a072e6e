// The LMX list-mode reader: its probe, header keys, event stream, stops, re-analysis and the
// dump and exports of a sample range.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../support/NeutronLayouts.h"
#include "../../support/ReaderTestBase.h"
#include "../../support/ScriptedHostGuard.h"
#include "load/LoadTestSupport.h"
#include "platform/FinalName.h"
#include "load/RecordNavigation.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// Open and Read call the LMX reader directly and leave their results in the global stores. Open
// answers the number of records, here six gate widths, or a negative code for a failure; Read
// answers 1 for a record it could fill. What an Open does besides counting depends on the export,
// re-analysis and dump globals, which must be set before it.
class LmxTest : public ReaderTestBase<&SpectrumReader::ReadListModeLmx> {
 protected:
  // Two detectors, a rollover and an End of Data; 100 ns ticks.
  static LmxLayout MainStream() {
    LmxLayout lmx;
    // The first argument is a mask with one bit per channel: 0x10001 is a hit on channels 1 and
    // 17, 0x3 on channels 1 and 2. Channels 1 to 16 belong to detector 1 and those from 17 to
    // detector 2, so the four events carry six hits.
    lmx.Event(0x1, 5).Event(0x10001, 8).Event(0x3, 30).Rollover().Event(0x1, 100).EndOfData(200);
    return lmx;
  }
  // Samples of 10 ticks (100 ms ticks), one gate width of one tick: events in samples 1 to 4.
  static LmxLayout SampledStream() {
    LmxLayout lmx;
    lmx.Key("BinaryDataClockTickLength", "100 [MS]");
    lmx.Event(0x1, 1).Event(0x1, 3).Event(0x1, 12).Event(0x1, 15).Event(0x1, 25).Event(0x1, 33).EndOfData(45);
    return lmx;
  }
  // Sets the sample range that the next Open uses when it re-analyses or exports. Sample numbers
  // start at 1 and both ends are included.
  void ChooseRange(int first, int last, int samples) {
    g_ChartFirstShown = first;
    g_ChartLastShown = last;
    g_ChartSampleCount = samples;
  }
  // The first n elements of the record just read. Element i of the result is the number of bins
  // that held i hits, as g_ReadCounts starts at 1.
  static std::vector<double> Head(int n) { return std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + n); }
  // Opens "d.lmx", a stream that stops at a Gate Start with no Gate End, asking for the diagnostics
  // file.
  int OpenStoppedWithDiagnostics() {
    g_ListModeExportMode = 0;
    g_NeutronReanalysis = 0;
    g_ListModeDumpRequested = 1;
    LmxLayout lmx;
    // The event at 7 comes while the gate opened at 6 is still open, which ends the read with -13.
    lmx.Event(1, 5).GateStart(6).Event(1, 7);
    return Open(Write(lmx.Build(), "d.lmx"));
  }
};

TEST_F(LmxTest, ProbeNeedsTheMagicTheInstrumentAndAnEarlyColon) {
  struct Case {
    const char* name;
    std::string text;
    bool claimed;
  };
  const std::string good = MainStream().Build();
  // Each refused row breaks one condition. In the second, substr(23) cuts off exactly the first
  // word, so the rest of the file stays valid. In the fifth, both texts are present but the colon
  // sits at offset 74.
  const Case cases[] = {
      {"LMX file", good, true},
      {"other first word", "ListModeDataFileVersiox" + good.substr(23), false},
      {"no Neutron Multiplicity", "ListModeDataFileVersion: 1\r\nInstrumentModel: x\r\n", false},
      {"no InstrumentModel", "ListModeDataFileVersion: 1\r\nNeutron Multiplicity\r\n", false},
      {"colon too far", "ListModeDataFileVersion" + std::string(51, ' ') + ": Neutron Multiplicity InstrumentModel", false},
      {"too short", "ListMode", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Claims(Write(c.text, "p.lmx")), c.claimed);
  }
}

TEST_F(LmxTest, OpenBuildsHistogramsSummarySeriesAndTexts) {
  ASSERT_EQ(Open(Write(MainStream().Build(), "a.lmx")), 6);
  EXPECT_EQ(g_ListModeEndFlagSeen, 1);
  // 4444 is what the store holds when the stream had no unknown flag; a flag that is met puts its
  // own number here.
  EXPECT_EQ(g_ListModeUnknownFlag, 4444);
  EXPECT_EQ(g_ListModeMaskedEvents, 0);
  EXPECT_EQ(g_NeutronChannelCounts[1], 4u);
  EXPECT_EQ(g_NeutronChannelCounts[2], 1u);
  EXPECT_EQ(g_NeutronChannelCounts[17], 1u);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Neutron Multiplicity Counter;   JSR-15;   Mode: List");
  const std::string blanks(60, ' ');
  EXPECT_EQ(g_ReadAnalysisText, "LMX Data Summary:" + blanks + "--- Events:         4 " + blanks +
                                    "--- Counts:         6 " + blanks + "--- Rollovers:      1 " + blanks +
                                    "--- Gates:           0 " + blanks + "--- Chan16 Cnts: 0 " + blanks +
                                    "--- Chan32 Cnts: 0 " + blanks);
  // Samples of 10^7 ticks: 429 closed, the first with 4 hits of detector 1 and 1 of detector 2.
  EXPECT_EQ(g_TimeBinChartFlag, 1);
  // The rollover adds 2^32 ticks, so the stream ends at tick 4294967496, or 429.4967496 s. The
  // last event falls into the 430th sample, which never fills up and is not charted.
  EXPECT_EQ(g_TimeBinChartCount, 429);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 4);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 2, 1), 1);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 0), 4);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Neutron, 2, 429), 1.0f);
  EXPECT_EQ(g_NeutronDetectorOn[1], 1);
  EXPECT_EQ(g_NeutronDetectorOn[2], 1);
  EXPECT_EQ(g_NeutronDetectorNames[1], "Det#1  ");
  EXPECT_EQ(g_NeutronDetectorNames[2], "Det#2  ");
  EXPECT_EQ(g_ChartNeutronSelected[2], 1);

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 8);
  // The width is 10 ticks, so 429496749 bins close. The hits at 5 and 8 share one bin of 3, the
  // event at 30 makes a bin of 2 and the one after the rollover a bin of 1, which leaves 429496746
  // empty bins.
  EXPECT_EQ(Head(5), (std::vector<double>{429496746, 1, 1, 1, 0}));
  // This holds the width in clock ticks: 10 ticks of 100 ns make the 1.0 microsecond in
  // g_NeutronBinWidthUs.
  EXPECT_EQ(g_NeutronGateWidthUs, 10);
  EXPECT_DOUBLE_EQ(g_NeutronBinWidthUs, 1.0);
  EXPECT_EQ(g_ReadNeutronCounts, 6);
  EXPECT_EQ(g_ReadAnalysisText.rfind(" Bin Width = 1.000 usec.   ( Ym = ", 0), 0u) << g_ReadAnalysisText;
  EXPECT_NEAR(g_ReadRealTime, 429.4967496, 1e-9);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, g_ReadRealTime);
  EXPECT_EQ(g_ReadCalibCoeffs[4], 0.5);
  EXPECT_EQ(g_ReadRemark, "Drum 7");
  EXPECT_EQ(g_ReadStartDate, "2021-03-04");
  EXPECT_EQ(g_ReadStartTime, "10:20:30 Z");

  ASSERT_EQ(Read(2), 1);
  // At 201 ticks the first three events fall into one bin of 5 hits. Of the 21367997 closed bins,
  // the last ends at tick 4294967397, just one tick after the final event, so that hit still
  // counts.
  EXPECT_EQ(Head(6), (std::vector<double>{21367995, 1, 0, 0, 0, 1}));
  EXPECT_EQ(g_ReadAnalysisText.rfind(" Bin Width = 20.100 usec.", 0), 0u) << g_ReadAnalysisText;
  ASSERT_EQ(Read(6), 1);
  // At 21636 ticks the last bin closes at 4294962360, before the final event, whose hit is
  // therefore missing: 198510 bins, one with 5 hits and the rest empty.
  EXPECT_EQ(Head(6), (std::vector<double>{198509, 0, 0, 0, 0, 1}));
  EXPECT_EQ(g_NeutronGateWidthUs, 21636);
  EXPECT_EQ(g_ReadAnalysisText.rfind(" Bin Width = 2164 usec.", 0), 0u) << g_ReadAnalysisText;

  // The time-bin table writer reads records until the first that answers 0.
  int records = 0;
  while (records < 12 && Read(records + 1) == 1) ++records;
  EXPECT_EQ(records, 6);
}

// A masked channel loses its own hits only. The event 0x10001 counts as masked, yet its hit on
// channel 1 stays, so five of the six hits remain.
TEST_F(LmxTest, ActiveChannelsBelowTheHighHalfLeaveDetectorTwoOff) {
  LmxLayout lmx = MainStream();
  lmx.Key("BinaryDataActiveChannels", "0xFFFF");
  ASSERT_EQ(Open(Write(lmx.Build(), "a.lmx")), 6);
  EXPECT_EQ(g_NeutronDetectorOn[2], 0);
  EXPECT_EQ(g_ChartNeutronSelected[2], 0);
  EXPECT_EQ(g_ListModeMaskedEvents, 1);  // the event with channel 17 set
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadNeutronCounts, 5);
}

TEST_F(LmxTest, HeaderKeysConvertTheirValues) {
  struct Case {
    const char* key;
    const char* value;
    double tickNs;
    int width1Ticks;
  };
  // The first record is one microsecond wide, so its width in ticks is 1000 divided by the tick in
  // ns: 10 for 100 ns, 10000 for 0.1 ns. Units may be in either case, and a bare number is taken
  // as ns.
  const Case cases[] = {
      {"BinaryDataClockTickLength", "0.1 [US]", 100, 10},
      {"BinaryDataClockTickLength", "100 [PS]", 0.1, 10000},
      {"BinaryDataClockTickLength", "0.0001 [ms]", 100, 10},
      {"BinaryDataClockTickLength", "25", 25, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    LmxLayout lmx = MainStream();
    lmx.Key(c.key, c.value);
    ASSERT_EQ(Open(Write(lmx.Build(), "k.lmx")), 6);
    EXPECT_NEAR(g_LmxFile.tickNs, c.tickNs, 1e-12);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_NeutronGateWidthUs, c.width1Ticks);
  }
  LmxLayout lmx = MainStream();
  // Blanks around a value are dropped and a fractional count is cut, not rounded: 1234.9 gives
  // 1234.
  lmx.Key("TimeStart", "10:20:30").Key("DateStart", "  2021-03-05  ").Key("FifoLostCounts", "1234.9");
  lmx.Key("BinaryDataClockFormat", "UINT16");
  lmx.Key("ChannelsForAnalysis", "0x2");  // only channel 2 counts
  ASSERT_EQ(Open(Write(lmx.Build(), "t.lmx")), 6);
  EXPECT_EQ(g_ReadLostEvents, 1234u);
  // A 16-bit clock: the rollover adds 65536 ticks.
  EXPECT_NEAR(g_LmxFile.realTime, (65536 + 200) * 100e-9, 1e-12);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadStartTime, "10:20:30");
  EXPECT_EQ(g_ReadStartDate, "2021-03-05");
  // Only the event 0x3 has the bit of channel 2 set, so one hit is left of six.
  EXPECT_EQ(g_ReadNeutronCounts, 1);
}

// Each broken rule has its own negative code, from which the load picks its message. The clock
// must rise from record to record; a clock of 0 and the first clock after a rollover are exempt.
TEST_F(LmxTest, EventStreamStopsOnBrokenRules) {
  struct Case {
    const char* name;
    LmxLayout lmx;
    int result;
  };
  std::vector<Case> cases(6);
  cases[0] = {"event inside a gate", {}, -13};
  cases[0].lmx.GateStart(10).Event(1, 20);
  cases[1] = {"clock going back", {}, -14};
  cases[1].lmx.Event(1, 20).Event(1, 10);
  cases[2] = {"same clock twice", {}, -15};
  cases[2].lmx.Event(1, 20).Event(1, 20);
  cases[3] = {"gate end after events, no start", {}, -16};
  cases[3].lmx.Event(1, 20).GateEnd(30);
  cases[4] = {"clock 0 is never refused", {}, 6};
  cases[4].lmx.Event(1, 20).Event(1, 0).EndOfData(30);
  cases[5] = {"a rollover lets the clock start again", {}, 6};
  cases[5].lmx.Event(1, 20).Rollover().Event(1, 5).EndOfData(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Open(Write(c.lmx.Build(), "s.lmx")), c.result);
  }
}

// A gate end that comes before any event is accepted as the end of a gate begun at tick 0, unlike
// one after events, which gives -16. Those 50 ticks, 5 microseconds, count as dead time. A stream
// without End of Data still opens with all its records.
TEST_F(LmxTest, FirstGateEndCountsFromZeroAndMissingEndFlagIsNoted) {
  LmxLayout lmx;
  lmx.GateEnd(50).Event(1, 60).Flag(9, 65).Event(1, 70);
  ASSERT_EQ(Open(Write(lmx.Build(), "g.lmx")), 6);
  EXPECT_EQ(g_ListModeEndFlagSeen, 0);
  EXPECT_EQ(g_ListModeUnknownFlag, 9);
  ASSERT_EQ(Read(1), 1);
  EXPECT_NEAR(g_ReadRealTime - g_ReadLiveTime, 50 * 100e-9, 1e-15);
}

TEST_F(LmxTest, FlagRecordSplitByTheBlockIsReadWhole) {
  LmxLayout lmx;
  for (uint32_t c = 1; c <= 3999; ++c) lmx.Event(1, c);  // 7998 words
  lmx.Flag(7, 5000).EndOfData(6000);
  ASSERT_EQ(Open(Write(lmx.Build(), "b.lmx")), 6);
  EXPECT_EQ(g_ListModeUnknownFlag, 7);
  EXPECT_EQ(g_ListModeEndFlagSeen, 1);
  // An exact count matters here: if the tail of the split flag were taken for an event, its hits
  // would be added to the channels.
  EXPECT_EQ(g_NeutronChannelCounts[1], 3999u);
}

// A tick that is no positive number fails the open; any positive tick gives gate widths and
// samples of at least one tick.
TEST_F(LmxTest, UnusableTicksFailAndHugeTicksStillEnd) {
  // The last value is too large for a double and becomes infinity, so testing for a positive
  // number alone would let it through.
  for (const char* tick : {"0 [ns]", "-5", "abc", "1e400"}) {
    SCOPED_TRACE(tick);
    LmxLayout lmx = MainStream();
    lmx.Key("BinaryDataClockTickLength", tick);
    EXPECT_EQ(Open(Write(lmx.Build(), "z.lmx")), -1);
  }
  // A gate of 1 microsecond is a tenth of a 10-microsecond tick, and a one-second sample is half
  // of a 2000 ms tick. Rounded down to zero ticks, such a bin would never move forward and the
  // read could not end.
  for (const char* tick : {"10 [US]", "2000 [MS]"}) {
    SCOPED_TRACE(tick);
    LmxLayout lmx;
    lmx.Key("BinaryDataClockTickLength", tick);
    lmx.Event(1, 1).Event(1, 2).Event(1, 4000000000u).EndOfData(4000000001u);
    ASSERT_EQ(Open(Write(lmx.Build(), "h.lmx")), 6);
    // With 2000 ms ticks the clock runs through four billion samples, so the chart is held at its
    // limit of 150000.
    EXPECT_LE(g_TimeBinChartCount, 150000);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_NeutronGateWidthUs, 1);
  }
}

TEST_F(LmxTest, ReanalysisCountsOnlyTheChosenSamples) {
  const std::string path = Write(SampledStream().Build(), "r.lmx");
  ASSERT_EQ(Open(path), 6);
  ASSERT_EQ(g_TimeBinChartCount, 4);
  // The first open charts the whole file. Re-analysis must leave that series, its sample count and
  // the detector names alone and replace only the histograms and the summary.
  const double zero = g_TimeSeries.Value(SeriesKind::Neutron, 1, 0);

  ChooseRange(2, 3, 4);
  g_NeutronReanalysis = 1;
  g_NeutronDetectorNames[1] = "kept";
  ASSERT_EQ(Open(path), 6);
  EXPECT_EQ(g_ReadAnalysisText.rfind("Re-Analyze Summary:" + std::string(60, ' ') + "--- Events:         3 ", 0), 0u)
      << g_ReadAnalysisText;
  EXPECT_EQ(g_TimeBinChartCount, 4);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 0), zero);
  EXPECT_EQ(g_NeutronDetectorNames[1], "kept");
  ASSERT_EQ(Read(1), 1);
  // Samples 2 and 3 cover ticks 10 to 30, that is 20 bins of one tick. The events at 12, 15 and 25
  // fill three of them and 17 stay empty; 20 ticks of 100 ms give the real time of 2.0 s.
  EXPECT_EQ(Head(3), (std::vector<double>{17, 3, 0}));
  EXPECT_EQ(g_ReadRealTime, 2.0);
}

TEST_F(LmxTest, BinaryExportOfARangeLoadsAsAnLmxFile) {
  const std::string path = Write(SampledStream().Build(), "r.lmx");
  // The bytes are taken before the first open, so the comparison at the end covers every open in
  // between.
  const std::string before = [&] {
    std::string bytes;
    platform::ReadWholeFile(path, bytes);
    return bytes;
  }();
  ASSERT_EQ(Open(path), 6);
  ChooseRange(2, 3, 4);
  g_ListModeExportMode = 1;
  g_ListModeExportPath = folder_ / "range.lmx";
  // An export answers 1, not the number of records.
  ASSERT_EQ(Open(path), 1);

  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(g_ListModeExportPath, written));
  LmxLayout expected = SampledStream();
  expected.body.clear();
  // Clocks are moved so that the range starts at 0: 12, 15 and 25 become 2, 5 and 15. The range
  // lasts 20 ticks and End of Data is written one tick later. The header is carried over
  // unchanged.
  expected.Event(0x1, 2).Event(0x1, 5).Event(0x1, 15).EndOfData(21);
  EXPECT_EQ(written, expected.Build());

  // The mode must go back to 0 first, or this Open would export again instead of reading the new
  // file.
  g_ListModeExportMode = 0;
  ASSERT_EQ(Open(g_ListModeExportPath), 6);
  EXPECT_EQ(g_TimeBinChartCount, 2);

  // An export onto the file being read is refused and leaves the file as it was.
  g_ListModeExportMode = 1;
  g_ListModeExportPath = path;
  EXPECT_EQ(Open(path), -111);
  std::string after;
  ASSERT_TRUE(platform::ReadWholeFile(path, after));
  EXPECT_EQ(after, before);
}

TEST_F(LmxTest, RolloversFillLongQuietStretchesOfAnExport) {
  LmxLayout lmx;
  lmx.Event(1, 5).Rollover().Rollover().Event(1, 7).EndOfData(9);
  const std::string path = Write(lmx.Build(), "q.lmx");
  ASSERT_EQ(Open(path), 6);
  // A range that reaches the last sample also takes what follows it. The chart closes 858 samples,
  // up to tick 8580000000, while the second event lies at 2 * 2^32 + 7, and it is still exported.
  ChooseRange(1, g_TimeBinChartCount, g_TimeBinChartCount);
  g_ListModeExportMode = 1;
  g_ListModeExportPath = folder_ / "all.lmx";
  ASSERT_EQ(Open(path), 1);
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(g_ListModeExportPath, written));
  LmxLayout expected;
  expected.Event(1, 5).Rollover().Rollover().Event(1, 7).EndOfData(10);
  EXPECT_EQ(written, expected.Build());
}

// The mask as the dump prints it: 32 binary digits, the highest bit first.
std::string Bits(uint32_t v) {
  std::string s;
  for (int b = 31; b >= 0; --b) s += ((v >> b) & 1u) ? '1' : '0';
  return s;
}

TEST_F(LmxTest, TextExportAndDiagnosticsHoldTheDumpLines) {
  const std::string path = Write(SampledStream().Build(), "r.lmx");
  ASSERT_EQ(Open(path), 6);
  ChooseRange(2, 3, 4);
  g_ListModeExportMode = 2;
  g_ListModeExportPath = folder_ / "range.txt";
  ASSERT_EQ(Open(path), 1);
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(g_ListModeExportPath, text));
  const std::string dashes(62, '-');
  // Builds one event line for mask 1. The clock is right-aligned in 13 columns, and the padding
  // here is right only for clocks of one or two digits and one-digit event numbers.
  const auto event = [](int n, uint32_t clock) {
    return std::string(7, ' ') + std::to_string(n) + ":  " + Bits(1) + " " + std::string(clock < 10 ? 12 : 11, ' ') +
           std::to_string(clock) + "  \r\n";
  };
  // Unlike the binary export, the text keeps the clocks of the source file, and events are
  // numbered from its start: sample 1 held events 1 and 2, so the range begins with 3.
  EXPECT_EQ(text, dashes + " Sample 2\r\n" + event(3, 12) + event(4, 15) + dashes + " Sample 3\r\n" + event(5, 25));

  ScriptedHostGuard host;
  EXPECT_EQ(OpenStoppedWithDiagnostics(), -13);
  EXPECT_EQ(host->Beeps().size(), 1u);
  EXPECT_EQ(g_ListModeExportPath, folder_ / "Diagnostics.txt");
  ASSERT_TRUE(platform::ReadWholeFile(g_ListModeExportPath, text));
  const std::string flagTail = std::string(12, ' ') + "6  ";
  // One flag record gives two lines, one for its zero mask and one for its type, both with the
  // same clock. The event that broke the rule is written as the last line, so the file shows where
  // the read stopped.
  EXPECT_EQ(text, dashes + " Sample 1\r\n" + event(1, 5) + "    Flag:  " + Bits(0) + " " + flagTail + "    Flag\r\n" +
                      "    Flag:  " + Bits(2) + " " + flagTail + "    Gate Start\r\n" + "   Error:  " + Bits(1) + " " +
                      std::string(12, ' ') + "7  " + "     No Gate End --- Stopping File Read\r\n");
}

// In a folder others may write, a link planted at any name the dump may use never turns its write
// onto another file: a link at a staged name is passed over and left as it is, another user's link
// at the target is refused, and the user's own link there is followed, as every save follows it.
TEST_F(LmxTest, TheDumpKeepsTheSaveRulesForLinksAtItsNames) {
  const std::string target = folder_ / "Diagnostics.txt";
  const std::string part = target + ".part";
  struct Case {
    const char* name;
    bool theirs;  // the link at the target is another user's
  };
  for (const Case c : {Case{"another user's link", true}, Case{"the user's own link", false}}) {
    SCOPED_TRACE(c.name);
    // Removes the links of the previous round. In the first round there are none, and the failure
    // of unlink does not matter.
    unlink(target.c_str());
    unlink(part.c_str());
    // The files the links point to live in a second folder, so the listing at the end finds just
    // three entries: d.lmx and the two links.
    platform::testing::ScratchFolder elsewhere;
    const std::string victim = elsewhere / "victim", partVictim = elsewhere / "part";
    ASSERT_TRUE(platform::WriteWholeFile(victim, "victim"));
    ASSERT_TRUE(platform::WriteWholeFile(partVictim, "part"));
    ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0);
    ASSERT_EQ(symlink(partVictim.c_str(), part.c_str()), 0);
    // Static because the lambda below captures nothing and can still reach it.
    static ino_t s_theirs = 0;
    struct stat link {};
    // lstat looks at the link itself; stat would follow it and give the inode of the victim.
    ASSERT_EQ(lstat(target.c_str(), &link), 0);
    // With 0 no inode matches, so everything appears to belong to the current user.
    s_theirs = c.theirs ? link.st_ino : 0;
    platform::SetOwnerSeam([](const struct stat& st) { return st.st_ino == s_theirs ? geteuid() + 1 : geteuid(); });
    ScriptedHostGuard host;
    OpenStoppedWithDiagnostics();
    // The seam is global and would otherwise go on answering for later file checks.
    platform::SetOwnerSeam(nullptr);

    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(partVictim, text));
    // This holds for both owners: a staged name that is already taken is never written through.
    EXPECT_EQ(text, "part");
    ASSERT_TRUE(platform::ReadWholeFile(victim, text));
    if (c.theirs) {
      EXPECT_EQ(text, "victim");
    } else {
      // The user's own link is followed, so the dump replaces the content of the file behind it.
      EXPECT_EQ(text.rfind(std::string(62, '-') + " Sample 1\r\n", 0), 0u) << text;
    }
    struct stat st {};
    ASSERT_EQ(lstat(target.c_str(), &st), 0);
    // In both cases the link itself survives; a save that renamed its staged file over the target
    // would have replaced it with a plain file.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Nothing else is left in the folder: no staged file of the dump.
    EXPECT_EQ(platform::ListFolder(folder_.Path()).size(), 3u);
  }
}

// The fuzz seeds come from the generator; cut short or with bytes overwritten, none may crash,
// hang or read out of bounds (the sanitizers watch), with the diagnostics file asked for.
TEST_F(LmxTest, FuzzSeedsMatchTheGeneratorAndSurviveDamage) {
  const auto seed = [](const char* name) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/fuzz/lmx_list/" + name, bytes)) << name;
    return bytes;
  };
  // The stored seed must equal the generator's output byte for byte, so a change to MainStream or
  // to the layout needs a new main.lmx.
  EXPECT_EQ(seed("main.lmx"), MainStream().Build());
  FuzzReaderOptions options;
  options.extension = ".lmx";
  options.hasInfo = false;
  for (const char* name : {"main.lmx", "gates.lmx"}) {
    const std::string bytes = seed(name);
    // Starts with an empty file and ends with the whole one. A step of 7 is no multiple of the
    // 4-byte word, so the cuts fall at every position inside a word.
    for (size_t cut = 0; cut <= bytes.size(); cut += 7) {
      g_ListModeDumpRequested = 1;
      FuzzReader(reinterpret_cast<const uint8_t*>(bytes.data()), cut, &SpectrumReader::ReadListModeLmx, options);
    }
    for (size_t at = 0; at < bytes.size(); at += 5) {
      std::string damaged = bytes;
      // The XOR flips four bits, so the byte is sure to change whatever it was.
      damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
      FuzzReader(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), &SpectrumReader::ReadListModeLmx,
                 options);
    }
  }
  g_ListModeDumpRequested = 0;
}

// Runs whole loads through the application, where results show up as window texts and message
// boxes of the scripted host rather than as return values.
class LmxLoad : public LoadFixture {
 protected:
  bool Shown(const std::string& part) {
    for (const auto& box : host_->Boxes())
      if (box.text.find(part) != std::string::npos) return true;
    return false;
  }
};

// A load reads the last record first, hence 6 of 6. Stepping then reads single records again, and
// the caption follows the record on show. A complete file brings up no message box.
TEST_F(LmxLoad, LoadsTheLastOfSixRecordsAndStepsBack) {
  LmxLayout lmx;
  lmx.Event(0x1, 5).Event(0x10001, 8).Event(0x3, 30).Rollover().Event(0x1, 100).EndOfData(200);
  Load(Write("a.lmx", lmx.Build()));
  EXPECT_EQ(Text(kRecordBoxId), "6  of  6");
  EXPECT_EQ(g_SystemType, 102);
  EXPECT_EQ(g_NeutronFileLoaded, 1);
  EXPECT_EQ(g_LoadedByListModeLmx, 1);
  EXPECT_EQ(g_ListModeSampleCount, 429);
  EXPECT_EQ(g_FileAnalysisText.rfind("LMX Data Summary:" + std::string(60, ' ') + "--- Events:", 0), 0u);
  EXPECT_TRUE(host_->Boxes().empty());
  ReadPreviousRecord();
  EXPECT_EQ(Text(kRecordBoxId), "5  of  6");
  ReadTypedRecord(5, 1);
  EXPECT_EQ(Text(kRecordBoxId), "1  of  6");
  EXPECT_EQ(g_RecordCaption.rfind(" Bin Width = 1.000 usec.   ( Ym = ", 0), 0u) << g_RecordCaption;
}

TEST_F(LmxLoad, StopsAndUnusableTicksEndTheLoadWithTheirMessages) {
  LmxLayout same;
  same.Event(1, 20).Event(1, 20).EndOfData(30);
  Load(Write("same.lmx", same.Build()));
  EXPECT_TRUE(Shown("Same Clock Tick Encountered (Stopping File Read)"));
  // A stop with its own message must not bring the general error as well.
  EXPECT_FALSE(Shown("Error Reading LMX File"));
  EXPECT_EQ(g_LoadedByListModeLmx, 0);

  // A missing End of Data is only reported: the file loads with all six records, though the tick
  // is longer than the smallest gate.
  LmxLayout slow;
  slow.Key("BinaryDataClockTickLength", "10 [US]").Event(1, 20).Event(1, 40);
  Load(Write("slow.lmx", slow.Build()));
  EXPECT_EQ(Text(kRecordBoxId), "6  of  6");
  EXPECT_TRUE(Shown("File Ended Before Finding End-of-File Flag"));

  LmxLayout long_;  // one-second ticks: 200,000 samples
  long_.Key("BinaryDataClockTickLength", "1000 [MS]").Event(1, 1).Event(1, 200000).EndOfData(200001);
  Load(Write("long.lmx", long_.Build()));
  // 150000 samples of one second are 41.7 hours, which is the limit the message names.
  EXPECT_EQ(g_ListModeSampleCount, 150000);
  EXPECT_TRUE(Shown("Count Rate Chart cannot display more than 41 hours!"));

  LmxLayout zero;
  zero.Key("BinaryDataClockTickLength", "0 [ns]").Event(1, 20).EndOfData(30);
  Load(Write("zero.lmx", zero.Build()));
  // A zero tick is refused at the open with -1, a code without a message of its own, so here the
  // general error with the file name appears.
  EXPECT_TRUE(Shown("Error Reading LMX File \"zero.lmx\""));
}

}  // namespace
