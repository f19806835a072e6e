// The GR-460/GR-660 reader on files written by the GR-460/660 generator: the claim, the time
// series of the open, the summed read of the one- and three-block records and the chart's window
// rates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "support/Gr460Layout.h"
#include "support/ReaderTestBase.h"

namespace {

// Binds the shared reader harness to ReadGr460Binary. A test changes bytes of a Gr460Layout, saves
// them, opens the file for its record count and series, then reads single records; the helpers
// below derive the expected values from the same CountOf rule the layout uses.
class Gr460Test : public ReaderTestBase<&SpectrumReader::ReadGr460Binary> {
 protected:
  void SetUp() override {
    ReaderTestBase::SetUp();
    // The zone is pinned, and tzset makes the C library take it up, so that expected clock texts
    // such as 09:08:09 AM do not shift with the machine's own zone.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Channel c of block b (1 to 3) of record r, as the generator writes the record's words.
  static double Channel(int r, int block, int c) {
    // First word of each block, in 16-bit words from byte 128 of the record; entry 0 is unused
    // because blocks count from 1. Block 2 starts at byte 128 + 2 * 516 = 1160.
    static constexpr int kFirstWord[4] = {0, 0, 516, 1032};
    if (block == 1 && c < 2) return c == 0 ? 1000 * r : 0;  // the real time in milliseconds
    // CountOf numbers words from 1, hence the + 1: channel 7 of block 2 is word 516 + 7 + 1 = 524.
    return Gr460Layout::CountOf(r, kFirstWord[block] + c + 1);
  }
  static double GammaSum(int r, int block) {
    double sum = 0;
    // The ends stay out of the sum because in block 1 they are not gamma counts: word 0 belongs to
    // the real time, words 509 and 510 to the neutron channel.
    for (int c = 1; c <= 508; ++c) sum += Channel(r, block, c);
    return sum;
  }
  std::string Save(const LayoutBuilder& b, const std::string& name = "run.spc") { return Write(b.Data(), name); }
};

TEST_F(Gr460Test, ClaimByNameRecordSizeAndHeaderLines) {
  struct Case {
    const char* name;
    int64_t h, s;
    const char* description;
    bool claimed;
  };
  // At 1500 and 2000 bytes the description decides: a line starting with GR440 or typedef struct{
  // is accepted, GR660 behind other text in its line is not. A 2500-byte header is refused even
  // when the description starts with GR660.
  const Case cases[] = {
      {"a.spc", 6, 1152, "", true},          {"a.spc", 5, 1152, "", false},
      {"A.SPC ", 2048, 2176, "", true},      {"a.spx", 2048, 1152, "", false},
      {"a.spc", 1500, 2000, "GR440 x\n", true}, {"a.spc", 1500, 2000, "x\ntypedef struct{\n", true},
      {"a.spc", 1500, 2000, "x\ny GR660\n", false}, {"a.spc", 2500, 2000, "GR660\n", false},
  };
  for (const Case& c : cases) {
    const std::string head = std::to_string(c.h) + "\n" + std::to_string(c.s) + "\n" + c.description;
    LayoutBuilder b;
    // The file is exactly one header and one record long, so the length agrees with the two
    // numbers in its first lines.
    b.Text(0, head, static_cast<int64_t>(head.size())).SizeTo(static_cast<size_t>(c.h + c.s));
    EXPECT_EQ(Claims(Save(b, c.name)), c.claimed) << c.name << " " << c.h << " " << c.s << " " << c.description;
  }
}

TEST_F(Gr460Test, OpenFillsTheSeriesOfOneBlockRecords) {
  Gr460Layout gr;
  gr.records = 4;
  LayoutBuilder b = gr.Build();
  const int64_t h = gr.headerBytes, s = gr.recordBytes;
  // Record 2: no live time, its neutron channel marked "NE"; record 3: a live time of 12 s and a
  // position; record 4: channel 509 is 0.
  b.Le<float>(h + s + 68, 0.0f).Text(h + s + 128 + 1020, "NE", 2);
  // Bytes 16, 24 and 32 hold x, y and z in metres from the Earth's centre; the negative y is what
  // puts the longitude in the west.
  b.Le<float>(h + 2 * s + 68, 12.0f).Le<double>(h + 2 * s + 16, 1090852.87).Le<double>(h + 2 * s + 24, -6186534.05)
      .Le<double>(h + 2 * s + 32, 1100265.91);  // 10 N, 80 W, 100 m
  b.Le<uint16_t>(h + 3 * s + 128 + 1018, 0);
  const std::string bytes = b.Data();
  // The half record of zeros appended here must not count as a fifth record.
  ASSERT_EQ(Open(Write(bytes + std::string(s / 2, '\0'), "run.spc")), 4);
  EXPECT_STREQ(g_ReadInstrumentInfo, "GR460/GR660 Detector System");
  EXPECT_EQ(g_ReadFileVariant, 1011);
  // Positions are one-based: record 3 starts two record lengths after the header.
  EXPECT_EQ(positions_[3], h + 2 * s);
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam #1");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut #1");
  EXPECT_EQ(g_NeutronDetectorOn[1], 1);

  // Index 0 is a filler so that r indexes directly. The open replaces both the missing live time
  // of record 2 and the 12 s of record 3 by 1 s, which keeps the division for the rate defined.
  const double lives[] = {0, 0.9f, 1.0, 1.0, 0.9f};
  // A record's neutron count is 100 * r + 11, except that the "NE" marker in record 2 and the
  // zeroed channel 509 in record 4 both give 0.
  const double neutrons[] = {0, 111, 0, 311, 0};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, r), static_cast<float>(lives[r])) << r;
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, r), GammaSum(r, 1) / lives[r]) << r;
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, r), neutrons[r]) << r;
    EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Neutron, 1, r), 1.0);
  }
  // Slot 0 of the series repeats the first record.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 0), g_TimeSeries.Value(SeriesKind::Gamma, 1, 1));
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 0.0);  // no position: no conversion
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLatitude, 3), 10.0, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLongitude, 3), -80.0, 1e-6);
  // The coordinates above are rounded to a centimetre, so the elevation can't be checked more
  // closely than that.
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsElevation, 3), 100.0, 0.01);
}

TEST_F(Gr460Test, FileWithoutNeutronsSwitchesTheCounterOff) {
  Gr460Layout gr;
  LayoutBuilder b = gr.Build();
  // The counter goes off only when no record has neutrons: in the test above records 2 and 4 give
  // 0, yet the counter stays on because of records 1 and 3.
  for (int r = 0; r < gr.records; ++r) b.Le<uint16_t>(gr.headerBytes + r * gr.recordBytes + 128 + 1018, 0);
  ASSERT_EQ(Open(Save(b)), 2);
  EXPECT_EQ(g_NeutronDetectorOn[1], 0);
  EXPECT_EQ(g_NeutronSumFlags[1], 0);
}

TEST_F(Gr460Test, ReadOfOneBlockRecord) {
  Gr460Layout gr;
  gr.description = "typedef struct{\nGR660 system\n";
  ASSERT_EQ(Open(Save(gr.Build())), 2);
  SoilCounts();
  ASSERT_EQ(Read(2), 1);
  ASSERT_EQ(g_ReadChannelCount, 512);
  const auto counts = Counts();
  // Word 0 of record 2 holds 2000, the low word of its real time, and must not show up as a count.
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], Channel(2, 1, 1));
  EXPECT_EQ(counts[508], Channel(2, 1, 508));
  EXPECT_EQ(counts[509] + counts[510] + counts[511], 0);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.9f);
  EXPECT_EQ(g_ReadRealTime, 1.0);
  EXPECT_EQ(g_ReadNeutronCounts, 211);
  EXPECT_EQ(g_ReadNeutronAlarmLevel, 1000000.0);
  EXPECT_EQ(g_ReadStartDate, "14 Mar 10");
  EXPECT_EQ(g_ReadStartTime, "09:08:09 AM");
  EXPECT_EQ(g_ReadRemark, "None");
  // Index 4 is the constant term, 3 the linear and 2 the quadratic one. Channel 100 thus lies at
  // -10 + 611 + 6.2 = 607.2 keV. The GR660 line in the description selects this set; without it
  // the linear and constant terms are 5.7 and -5, as checked below.
  EXPECT_EQ(g_ReadCalibCoeffs[4], -10.0);
  EXPECT_EQ(g_ReadCalibCoeffs[3], 6.11);
  EXPECT_EQ(g_ReadCalibCoeffs[2], 0.00062);

  gr.description = "typedef struct{\n";
  LayoutBuilder b = gr.Build();
  // The double at byte 8 is the start time; 0 means none, and both date and time then read "NA".
  b.Le<double>(gr.headerBytes + 8, 0.0);
  b.Le<float>(gr.headerBytes + 68, 120.0f).Le<float>(gr.headerBytes + gr.recordBytes + 68, 12.0f);
  Open(Save(b));
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadLiveTime, 1.0);  // 120 s is out of range
  EXPECT_EQ(g_ReadCalibCoeffs[3], 5.7);
  EXPECT_EQ(g_ReadCalibCoeffs[4], -5.0);
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_EQ(g_ReadStartTime, "NA");
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadLiveTime, 12.0);  // a read takes up to 100 s
}

TEST_F(Gr460Test, ThreeBlockReadWeightsTheLiveTimesByCounts) {
  Gr460Layout gr;
  // 3216 bytes make it a three-block record. The two detectors then take blocks 2 and 3, and block
  // 1 gives no gamma series.
  gr.recordBytes = 3216;
  LayoutBuilder b = gr.Build();
  for (int r = 0; r < gr.records; ++r) {
    // The live time of each further block sits 8 bytes before its first channel: 1160 - 8 = 1152
    // and 2192 - 8 = 2184.
    b.Le<float>(gr.headerBytes + r * 3216 + 1152, 2.0f).Le<float>(gr.headerBytes + r * 3216 + 2184, 4.0f);
  }
  ASSERT_EQ(Open(Save(b)), 2);
  EXPECT_EQ(g_ReadFileVariant, 1012);
  EXPECT_EQ(g_GammaDetectorCount, 2);
  EXPECT_EQ(g_GammaDetectorNames[2], "Gam #2");
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), GammaSum(1, 2) / 2.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 1), GammaSum(1, 3) / 4.0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 1), 2.0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 2, 1), 4.0);

  struct Case {
    int first, second;
  };
  for (const Case c : {Case{1, 1}, Case{1, 0}, Case{0, 1}, Case{0, 0}}) {
    // The sum flags pick the detectors that go into the read; they do not affect the series the
    // open has filled.
    g_GammaSumFlags[1] = c.first, g_GammaSumFlags[2] = c.second;
    ASSERT_EQ(Read(1), 1);
    const double w1 = c.first ? GammaSum(1, 2) : 0, w2 = c.second ? GammaSum(1, 3) : 0;
    // Total counts over total rate, so the busier detector weighs more. With equal sums the result
    // is 2 / (1/2 + 1/4) = 2.67 s; one detector alone gives its own 2 or 4 s. With both off the
    // quotient would be 0 / 0, and the reader gives 1 s.
    const double live = w1 + w2 > 0 ? (w1 + w2) / (w1 / 2.0 + w2 / 4.0) : 1.0;
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, live) << c.first << c.second;
    EXPECT_EQ(Counts()[7], (c.first ? Channel(1, 2, 7) : 0) + (c.second ? Channel(1, 3, 7) : 0));
  }
}

TEST_F(Gr460Test, SecondSpectrumOfAnotherLayoutAndTheSumSlot) {
  Gr460Layout gr;
  const std::string one = Save(gr.Build(), "one.spc");
  gr.recordBytes = 3216;
  const std::string three = Save(gr.Build(), "three.spc");
  // Stands for a first spectrum of the one-block kind. A second file has to match it: three blocks
  // are refused with -2, one block opens normally.
  g_FileVariant = 1011;
  EXPECT_EQ(OpenUnclaimed(three, READER_OPEN_SECOND), -2);
  EXPECT_EQ(OpenUnclaimed(one, READER_OPEN_SECOND), 2);
  ASSERT_EQ(Read(1, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_SumSlotChannels[1], 512);
  // Two entries precede channel 0 in a sum slot, so channel 5 is at start + 2 + 5.
  EXPECT_EQ(g_SumSlotSpectra[g_SumSlotStart[1] + 2 + 5], Channel(1, 1, 5));
  EXPECT_DOUBLE_EQ(g_SumSlotLiveTime, 0.9f);
  EXPECT_EQ(g_SumStartDate, "14 Mar 10");
}

TEST_F(Gr460Test, ChartModeClampsTheWindowsAndFillsNormRatesOnlyWhenApplied) {
  Gr460Layout gr;
  ASSERT_EQ(Open(Save(gr.Build())), 2);
  double expected = 0;
  for (int c = 1; c < 509; ++c) expected += Channel(2, 1, c);
  for (const int applied : {0, 1}) {
    // Set again on each pass because the read writes the clamped bounds back. The ends are
    // exclusive: 1 to 509 covers channels 1 to 508, and the norm window 10 to 12 covers channels
    // 10 and 11.
    g_ChartSumChannelLow = -40, g_ChartSumChannelEnd = 600;
    g_ChartNormChannelLow = 10, g_ChartNormChannelEnd = 12;
    g_ChartEnergyWindows.norm_mode = 2, g_ChartEnergyWindows.applied = applied;
    // The -1 is a mark no rate could produce: it must survive when the windows are not applied and
    // be replaced when they are.
    g_TimeSeries.SetValue(SeriesKind::GammaNorm, 1, 2, -1);
    EXPECT_EQ(Read(2, READER_READ_FOR_CHART), 2);
    EXPECT_EQ(g_ChartSumChannelLow, 1);
    EXPECT_EQ(g_ChartSumChannelEnd, 509);
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), expected / 0.9f);
    EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::GammaNorm, 1, 2),
                     applied ? (Channel(2, 1, 10) + Channel(2, 1, 11)) / 0.9f : -1) << applied;
  }
}

TEST_F(Gr460Test, CutCopyAfterAFullOneAndTheRecordCap) {
  Gr460Layout gr;
  const std::string full = gr.Build().Data();
  Open(Write(full, "run.spc"));
  ASSERT_EQ(Read(2), 1);
  // Of the 600 bytes kept, 128 precede the counts, which leaves 472 / 2 = 236 channels. Channel
  // 200 is still there; channel 300 would show the count of the earlier full read if the reader
  // did not clear it.
  const std::string cut = Write(full.substr(0, gr.headerBytes + 600), "cut.spc");
  // The read is called directly with the record's position, so it works on the cut file without an
  // open that would count its records.
  ASSERT_EQ(Call(READER_READ, cut, 1, gr.headerBytes), 1);
  EXPECT_EQ(Counts()[200], Channel(1, 1, 200));
  EXPECT_EQ(Counts()[300], 0);  // beyond the bytes the record still has
  EXPECT_EQ(g_ReadStatusCode, 0);

  // One-byte records past the cap: the count stops at 100,000 and says it was cut.
  LayoutBuilder b;
  // A 6-byte header and 1-byte records, 100,001 of them: one more than the cap.
  b.Text(0, "6\n1\n", 6, ' ').SizeTo(6 + 100001);
  EXPECT_EQ(OpenUnclaimed(Write(b.Data(), "many.spc"), READER_OPEN_SECOND), 100000);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
}

}  // namespace
