// The Qelt reader: probe, segments, backward steps, the twelve gate histograms, the one-second
// series and its cut, a re-analysed range and its row in the loader.
#include <gtest/gtest.h>

#include <string>

#include "../../support/NeutronLayouts.h"
#include "../../support/ReaderTestBase.h"
#include "load/LoadTestSupport.h"
#include "load/ReadResult.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/NeutronStores.h"
#include "stores/ReadResultStores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// Detector 1 is the front row and 2 the back row. Samples count from 1; slot 0 lies outside them
// and serves one test as a marker.
double Series(int detector, int sample) { return g_TimeSeries.Value(SeriesKind::Neutron, detector, sample); }

class QeltTest : public ReaderTestBase<&SpectrumReader::ReadQeltData> {
 protected:
  // Three segments: the first with two seconds of hits, the second broken off by a backward step,
  // the third with one hit after a second.
  static QeltLayout Segments(bool nu1) {
    // Times are absolute within a segment. The opening record is neither counted nor compared, so
    // 50 after 100 is accepted in the second segment, while 40 after 50 is the backward step. The
    // 0x7FFF record behind it would add fifteen hits if it were read.
    QeltLayout qelt(nu1);
    qelt.Hit(0, 0x1).Hit(10, 0x1).Hit(10, 0x0101).Hit(2500000, 0x0100);
    qelt.EndOfSegment(5, 0x3).Hit(100, 0x1).Hit(50, 0x1).Hit(40, 0x1).Hit(60, 0x7FFF);
    qelt.EndOfSegment(0).Hit(1, 0x1).Hit(1500000, 0x3);
    return qelt;
  }
  // One segment with hits in seconds 1, 2 and 3.
  static QeltLayout ThreeSeconds() {
    // At 2048 us the hits at 100 and 200 share bin 0, and those at 1000100 and 1000105 put three
    // hits in bin 488. The hit at 2000100 falls in bin 976, so 487 empty bins lie on either side
    // of bin 488.
    QeltLayout qelt;
    qelt.Hit(0, 0x1).Hit(100, 0x1).Hit(200, 0x1).Hit(1000100, 0x1).Hit(1000105, 0x3).Hit(2000100, 0x1);
    return qelt;
  }
  // Sets by hand the kind that the probe would leave behind, 1 for DAT and 2 for NU1, because this
  // open does not go through the probe.
  int OpenAs(int kind, const std::string& bytes, const char* name) {
    g_QeltFileKind = kind;
    return OpenUnclaimed(Write(bytes, name));
  }
};

TEST_F(QeltTest, ProbeTable) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* file;
    int claimed;
  };
  // The single-tube records come first and the two-tube ones after them, so the two arguments set
  // the mix within the first 100 records.
  auto stream = [](int singles, int doubles) {
    QeltLayout qelt;
    for (int n = 0; n < singles; ++n) qelt.Hit(static_cast<uint32_t>(n), 0x0004);
    for (int n = 0; n < doubles; ++n) qelt.Hit(static_cast<uint32_t>(n), 0x0104);
    return qelt.Build();
  };
  QeltLayout noBase(true);
  // The replacement has the same length, so the rest of the header keeps its offsets and the
  // missing word alone decides the case.
  noBase.body.replace(noBase.body.find("BASE"), 4, "BAS ");
  const Case cases[] = {
      {"50 single tubes in the first 100 records", stream(50, 50), "a.dat", 1},
      {"49 are not enough", stream(49, 51), "b.DAT", 0},
      {"two tubes never count", stream(0, 100), "c.dat", 0},
      {"fewer than 100 words", stream(33, 0), "d.dat", 0},
      {"NU1 header", QeltLayout(true).Hit(0, 0x1).Build(), "e.nu1  ", 2},
      {"qel without BASE", noBase.Hit(0, 0x1).Build(), "f.NU1", 0},
      {"other extension", stream(100, 0), "g.lmx", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kind is a global that outlives a row, so without this reset a value left by the row
    // before could pass for this one's result.
    g_QeltFileKind = 0;
    // The probe answers just 1 or 0; which of the two formats it found is told by g_QeltFileKind.
    EXPECT_EQ(Call(READER_DETECT, Write(c.bytes, c.file)), c.claimed != 0 ? 1 : 0);
    EXPECT_EQ(g_QeltFileKind, c.claimed);
  }
}

TEST_F(QeltTest, SegmentsBackwardStepsHistogramsAndSamples) {
  struct Case {
    const char* name;
    bool nu1;
    int kind;
    std::string end;  // the end record and one after it that must not be read
  };
  // The end mark is a full tube mask in DAT and a time of all ones in NU1. If the hit at 1600000
  // behind it were read, it would add 99,999 empty 1 us bins.
  const Case cases[] = {
      {"DAT", false, 1, QeltLayout().Hit(0, 0xFFFF).Hit(1600000, 0x1).Build()},
      {"NU1", true, 2, QeltLayout().Hit(0xFFFFFFFFu, 0x1).Hit(1600000, 0x1).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(OpenAs(c.kind, Segments(c.nu1).Build() + c.end, c.nu1 ? "s.nu1" : "s.dat"), 12);
    EXPECT_STREQ(g_ReadInstrumentInfo, "Neutron Qelt Data File:    Segments = 3");
    EXPECT_EQ(g_NeutronDetectorNames[1], "Front Row");
    EXPECT_EQ(g_NeutronDetectorNames[2], "Back Row");
    // 1 us: the opening records and the tube bits of an end of segment are never counted; the
    // first segment's last bin and everything after the backward step are dropped.
    EXPECT_EQ(g_QeltFile.histograms[1][0], 10 + 2499989 + 50 + 1500000);
    EXPECT_EQ(g_QeltFile.histograms[1][3], 1);
    // 2500000 / 2048 = 1220.7, so the first segment closes 1220 bins, one of them with hits.
    // 1500000 / 2048 = 732.4 adds 732 empty ones, and 1219 + 732 = 1951.
    EXPECT_EQ(g_QeltFile.histograms[12][0], 1219 + 1 + 731);
    EXPECT_EQ(g_QeltFile.histograms[12][3], 1);
    EXPECT_EQ(g_QeltFile.histograms[12][1], 0);
    // Samples go on across segments: (2, 1), an empty second, and the third second restarted.
    EXPECT_EQ(g_TimeBinChartCount, 4);
    EXPECT_EQ(Series(1, 1), 2);
    EXPECT_EQ(Series(2, 1), 1);
    EXPECT_EQ(Series(1, 0), 2);
    EXPECT_EQ(Series(1, 2) + Series(2, 2) + Series(1, 3) + Series(2, 3), 0);
    EXPECT_EQ(g_ReadStatusCode, 0);

    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadChannelCount, 12);
    EXPECT_EQ(g_ReadCounts[1], 4000049);
    EXPECT_EQ(g_ReadCounts[4], 1);
    // 4000050 closed bins of 1 us, the 4000049 empty ones and the one with three hits.
    EXPECT_DOUBLE_EQ(g_ReadRealTime, 4.00005);
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);
    // With one bin of three hits among N, the mean is 3/N and the mean square 9/N. Variance over
    // mean, less one, is then 2 - 3/N.
    EXPECT_NEAR(g_FeynmanMoments[2], 2.0 - 3.0 / 4000050.0, 1e-12);
    EXPECT_EQ(g_ReadNeutronCounts, 3);
    EXPECT_EQ(std::string(g_ReadAnalysisText).rfind(" Bin Width = 1 usec.   ( Ym = 1.99999", 0), 0u);
    ASSERT_EQ(Read(12), 1);
    EXPECT_EQ(g_NeutronGateWidthUs, 2048);
    EXPECT_EQ(g_ReadCounts[1], 1951);
    EXPECT_EQ(Read(13), 0);
    EXPECT_EQ(Read(0), 0);
  }
}

TEST_F(QeltTest, ReanalysisCountsOnlyTheRangeAndKeepsTheSeries) {
  const std::string path = Write(ThreeSeconds().Build(), "r.dat");
  g_QeltFileKind = 1;
  ASSERT_EQ(OpenUnclaimed(path), 12);
  EXPECT_EQ(g_QeltFile.histograms[12][2], 1);
  EXPECT_EQ(g_QeltFile.histograms[12][0], 487 + 487);
  EXPECT_EQ(g_TimeBinChartCount, 3);

  g_NeutronReanalysis = 1;
  // Restricts the count to the second sample. Bin 0 with its two hits drops out, and one run of
  // 487 empty bins and the bin of three remain.
  g_ChartFirstShown = g_ChartLastShown = 2;
  // A marker that no count would produce. It survives the second open only if the series is left
  // alone.
  g_TimeSeries.SetValue(SeriesKind::Neutron, 1, 0, 77.0);
  ASSERT_EQ(OpenUnclaimed(path), 12);
  EXPECT_EQ(g_QeltFile.histograms[12][2], 0);
  EXPECT_EQ(g_QeltFile.histograms[12][0], 487);
  EXPECT_EQ(g_QeltFile.histograms[12][3], 1);
  EXPECT_EQ(g_TimeBinChartCount, 3);
  EXPECT_EQ(Series(1, 0), 77.0);
}

// The series holds 99,999 samples; a file running longer is cut there and says so.
TEST_F(QeltTest, MoreThanTheSampleCapIsNotedAsCut) {
  QeltLayout qelt;
  qelt.Hit(0, 0x1);
  // 4290000000 us is 4290 seconds and still fits in 32 bits. 23 segments would give 98,670
  // seconds, below the cap; 24 give 102,960. The hit at 0 opens the next segment.
  for (int segment = 0; segment < 24; ++segment) qelt.Hit(4290000000u, 0x1).EndOfSegment(0).Hit(0, 0x1);
  ASSERT_EQ(OpenAs(1, qelt.Build(), "long.dat"), 12);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  EXPECT_EQ(g_TimeBinChartCount, 99999);
}

class QeltLoad : public LoadFixture {};

TEST_F(QeltLoad, LoadsTheLastWidthFirst) {
  QeltLayout qelt;
  // Makes 75 single-tube hits, above the 50 that the probe asks for, since the loader has to
  // recognise the file by itself.
  for (uint32_t t = 0; t < 3000000; t += 40000) qelt.Hit(t, 0x0001);
  Load(Write("a.dat", qelt.Build()));
  EXPECT_EQ(Text(kRecordBoxId), "12  of  12");
  EXPECT_EQ(g_LoadedByQeltData, 1);
  EXPECT_EQ(g_NeutronFileLoaded, 1);
  EXPECT_EQ(g_SystemType, 102);
  EXPECT_EQ(g_NeutronGateWidthUs, 2048);
}

TEST_F(QeltTest, FuzzSeedsMatchTheGeneratorAndSurviveDamage) {
  std::string seed;
  ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/fuzz/qelt_data/main.dat", seed));
  // The seed is the DAT form of Segments, so editing that helper also means writing main.dat
  // again.
  EXPECT_EQ(seed, Segments(false).Build());
  FuzzReaderOptions options;
  options.extension = ".dat";
  options.hasInfo = false;
  for (size_t cut = 0; cut <= seed.size(); cut += 3)
    FuzzReader(reinterpret_cast<const uint8_t*>(seed.data()), cut, &SpectrumReader::ReadQeltData, options);
  // Here every byte is damaged in turn, which reaches the time and the tube mask of all records.
  for (size_t at = 0; at < seed.size(); ++at) {
    std::string damaged = seed;
    damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
    FuzzReader(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size(), &SpectrumReader::ReadQeltData, options);
  }
}

}  // namespace
