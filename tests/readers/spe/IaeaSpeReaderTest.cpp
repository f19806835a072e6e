/*
 * Writes small SPE texts to a scratch folder, passes them to the reader in one of its modes and
 * checks the global stores it fills. Detection decides whether a file is claimed, opening scans it
 * for record positions, GPS values and instrument information, and reading takes one record from a
 * given byte position. Results stay in the stores until something replaces them, so checks have to
 * follow the call they belong to, and the fixture resets the loader stores before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "readers/spe/IaeaSpeReader.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/WriterStores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// Count lines "1", "2", ... n, one per line.
std::string Counts(int n, int first = 1) {
  std::string text;
  for (int k = 0; k < n; ++k) text += std::to_string(first + k) + "\n";
  return text;
}

class IaeaSpeReader : public ::testing::Test {
 protected:
  // The ROI mode and the label flag change or report how labels are read, so each test starts with
  // both at 0. One test switches the ROI mode on; TearDown clears it again even if that test stops
  // at a failed assertion.
  void SetUp() override {
    ResetLoaderStores();
    g_BatchRoiMode = 0;
    g_ReadPeakLabelsByEnergy = 0;
  }
  void TearDown() override { g_BatchRoiMode = 0; }

  // With the default name each call replaces the file written before it, so a test that needs two
  // files at once has to name them.
  std::string Write(const std::string& content, const std::string& name = "file.spe") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, content));
    return path;
  }
  // The return value depends on the mode: detection gives 1 or 0, opening the number of records
  // found, and reading the record number it was asked for, or 0 when the record yields nothing.
  static int Call(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadIaeaSpeFile(ShortReaderRequest{mode, record, path, position});
  }
  // READER_READ of record 1 of a file with `content`.
  int Read(const std::string& content) { return Call(READER_READ, Write(content), 1, 0); }
  // Channel 0 is stored in element 1 of g_ReadCounts, hence the extra 1. Channels(3, 2) copies
  // elements 4 and 5.
  static std::vector<double> Channels(int first, int count) {
    return std::vector<double>(g_ReadCounts + first + 1, g_ReadCounts + first + 1 + count);
  }

  platform::testing::ScratchFolder folder_;
};

TEST_F(IaeaSpeReader, DetectionWantsAKeyFirstAndARangeLineWithinFiftyLines) {
  const std::string filler = Counts(49);
  struct Case {
    std::string content;
    int claimed;
  } cases[] = {
      {"$SPEC_ID:\nx\n$DATA:\n0 1023\n", 1},
      {"$SPEC_ID:\n$DATA:\n0\t1023\n", 1},
      {"$DATA:\n0 1023\n", 0},  // the first line is not searched
      {"$SPEC_ID:\n" + filler + "$DATA:\n0 10\n", 1},     // "$DATA:" is line 51
      {"$SPEC_ID:\n" + filler + "x\n$DATA:\n0 10\n", 0},  // line 52
      {"SPEC_ID\n$DATA:\n0 10\n", 0},                      // the first line is no key
      {"$A:\n$DATA:\n1024 0\n", 0},
      {"$A:\n$DATA:\n0 0\n", 0},
      {"$A:\n$DATA:\n1024\n", 0},
      {"$A:\n$DATA:\n0 1 2\n", 0},                             // three numbers
      {"$A:\n$DATA:\n0 0\n$DATA:\n5 9\n", 1},                  // a later section still counts
      {"$ROI:\n$DATA:\n 0 9\n", 1},                           // blanks around the range are trimmed
      {"", 0},
  };
  // The cases claimed have a range of exactly two numbers with the second above the first. "0 0",
  // "1024 0", a lone number and three numbers are passed over, and the search goes on to a later
  // "$DATA:".
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.content)), c.claimed) << c.content;
  EXPECT_EQ(Call(READER_DETECT, folder_ / "missing.spe"), 0);
  // The reader answers 0 in these modes even for a well-formed data section.
  for (int mode : {int{READER_INFO}, int{READER_READ_FOR_SUM}, int{READER_OPEN_SECOND}}) {
    EXPECT_EQ(Call(mode, Write("$DATA:\n0 1\n1\n2\n"), 1), 0) << mode;
  }
}

// The range sets the channel numbers: "3 5" gives six channels, with zeros in 0 to 2. The library
// file's "1 1024" is the exception and gives 1024 channels with the first count in channel 0.
// Without a range the first number is itself a count. Only the first number of a line is used, so
// "5 6 7" gives 5. An unusable range, or a file that ends without data, gives two zero channels
// and result 1, while a record closed by "$ENDRECORD:" without data gives 0.
TEST_F(IaeaSpeReader, RangeFormsAndMalformedRanges) {
  struct Case {
    std::string name;
    std::string content;
    int result;
    int channels;
    std::vector<double> first;  // the first channels
  } cases[] = {
      {"full range", "$DATA:\n0 1023\n" + Counts(1024), 1, 1024, {1, 2, 3}},
      {"library range from 1", "$SPEC_ID:\nVantorel Library File: x\n\n$DATA:\n1 1024\n" + Counts(1024), 1, 1024,
       {1, 2, 3}},
      {"several numbers a line", "$DATA:\n0 2\n5 6 7\n8 9\n10\n", 1, 3, {5, 8, 10}},
      {"single column", "$DATA:\n4\n5\n6\n7\n8\n", 1, 5, {4, 5, 6, 7, 8}},
      {"single column to an empty line", "$DATA:\n4\n5\n \n7\n", 1, 2, {4, 5}},
      {"first channel above 0", "$DATA:\n3 5\n7\n8\n9\n", 1, 6, {0, 0, 0, 7, 8, 9}},
      {"fewer values than the range", "$DATA:\n0 9\n7\n8\n9\n$ENDRECORD:\n", 1, 3, {7, 8, 9}},
      {"negative first channel", "$DATA:\n-1000 10\n" + Counts(20), 1, 2, {0, 0}},
      {"first channel far beyond", "$DATA:\n1000000 2000000\n" + Counts(20), 1, 2, {0, 0}},
      {"inverted range", "$DATA:\n10 5\n" + Counts(20), 1, 2, {0, 0}},
      {"no data at the end of the file", "$SPEC_ID:\nx\n", 1, 2, {0, 0}},
      {"no data before the record's end", "$SPEC_ID:\nx\n$ENDRECORD:\n", 0, 2, {}},
      {"a key instead of a range", "$DATA:\n$MEAS_TIM:\n5 6\n$ENDRECORD:\n", 0, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 99s show that the two fallback channels are really written as zeros and not just left as
    // they were.
    g_ReadCounts[1] = g_ReadCounts[2] = 99;  // left by an earlier read
    EXPECT_EQ(Read(c.content), c.result);
    EXPECT_EQ(g_ReadChannelCount, c.channels);
    EXPECT_EQ(Channels(0, static_cast<int>(c.first.size())), c.first);
  }
  // The second "$MEAS_TIM:" stands where the range belongs. If it were swallowed as a bad range,
  // the live time would stay at 5.
  EXPECT_EQ(Read("$MEAS_TIM:\n5 6\n$DATA:\n$MEAS_TIM:\n7 8\n"), 1);
  EXPECT_EQ(g_ReadLiveTime, 7.0) << "the key line after \"$DATA:\" is read as a key";
}

// Counts the range names but the file lacks, and a count line that holds no count, are named; the
// counts read keep their channels, and a line that is no count is not a number in its channel
// (which the load refuses) rather than a 0 the file never held.
TEST_F(IaeaSpeReader, DamagedCountsAreNamed) {
  // Where the counts stop decides the note: the end of the file gives the "ends early" text (10 -
  // 3 = 7 missing), a following key the "lost line" text. The NUL case passes its length of 5
  // because a plain literal would end at its first NUL byte.
  struct Case {
    std::string name;
    std::string content;
    std::vector<std::string> notes;
    int unreadable;  // the channel that is not a number, or -1
  } cases[] = {
      {"whole", "$DATA:\n0 9\n" + Counts(10) + "$ENDRECORD:\n", {}, -1},
      {"cut", "$DATA:\n0 9\n" + Counts(3), {"The file ends early: 7 of its 10 channels are missing."}, -1},
      {"a line lost before the next key", "$DATA:\n0 9\n" + Counts(9) + "$ROI:\n0\n",
       {"Record 1 holds 9 counts where its range names 10: a count line may be lost, each count after it shown a "
        "channel early."},
       -1},
      {"a word", "$DATA:\n0 3\n1\nx\n3\n4\n", {"Record 1: the line of channel 1 holds no count: \"x\"."}, 1},
      {"a letter after the digits", "$DATA:\n0 3\n1\n2\n3x\n4\n", {"Record 1: the line of channel 2 holds no count: \"3x\"."}, 2},
      {"NUL bytes", "$DATA:\n0 3\n1\n" + std::string("\0\0\0\010\n", 5) + "3\n4\n",
       {"Record 1: the line of channel 1 holds a NUL byte, not a count."}, 1},
      {"a blank line", "$DATA:\n0 3\n1\n\n3\n4\n", {"Record 1: the line of channel 1 holds no count: \"\"."}, 1},
      // A changed byte in the range's last digit: the range reads short and later counts go unread.
      {"a stray byte in the range", "$DATA:\n0 3\x01\n1\n2\n3\n4\n5\n",
       {"Record 1: the range line \"0 3\x01\" is not whole numbers; the counts read may not be all the record holds."},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Notes are collected outside the read, so without this the notes of one case would show up in
    // the next. The call after the loop does the same for later tests.
    ClearReadDamageNotes();
    ASSERT_EQ(Read(c.content), 1);
    EXPECT_EQ(ReadDamageNotes(), c.notes);
    EXPECT_EQ(g_ReadCounts[1], 1.0);
    // Comparing both sides for each channel also proves that the good channels are numbers. An
    // `unreadable` of -1 matches no channel, so then none may be NaN.
    for (int channel = 0; channel < g_ReadChannelCount; ++channel) {
      EXPECT_EQ(std::isnan(g_ReadCounts[channel + 1]), channel == c.unreadable) << channel;
    }
  }
  ClearReadDamageNotes();
}

TEST_F(IaeaSpeReader, ARangeBeyondThirtyTwoThousandNineHundredIsCut) {
  // Channels 0 to 40000 are 40001 counts. The cut keeps channels 0 to kSpeChannelLimit, one more
  // than the limit, and as the counts start at 1 the last one kept equals its element number.
  ASSERT_EQ(Read("$DATA:\n0 40000\n" + Counts(40001)), 1);
  EXPECT_EQ(g_ReadChannelCount, kSpeChannelLimit + 1);
  EXPECT_EQ(g_ReadCounts[kSpeChannelLimit + 1], kSpeChannelLimit + 1);
}

// Two numbers are live time, then real time. A single number is the real time and leaves the live
// time at 0. Tabs and runs of blanks separate like one blank.
TEST_F(IaeaSpeReader, LiveAndRealTimes) {
  struct Case {
    std::string line;
    double live, real;
  } cases[] = {
      {"300.5 310.25", 300.5, 310.25},
      {"300.5", 0.0, 300.5},
      {"\t296\t300 ", 296.0, 300.0},
      {"296   300", 296.0, 300.0},
      // The whole real time, not its first ten characters: a fraction of a time of a million
      // seconds or more reads back.
      {"1 12345678901234", 1.0, 12345678901234.0},
      {"999445.00000 1000000.00100", 999445.0, 1000000.001}
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read("$MEAS_TIM:\n" + c.line + "\n$DATA:\n0 2\n1\n2\n3\n"), 1);
    EXPECT_EQ(g_ReadLiveTime, c.live) << c.line;
    EXPECT_EQ(g_ReadRealTime, c.real) << c.line;
  }
}

// With slashes the month comes first, so 05/06 is 6 May, unless the first number cannot be a
// month, as in 25/12. With dashes or dots the day comes first, so 05-06 is 5 June.
TEST_F(IaeaSpeReader, DatesAreTakenDayFirstWhenWrittenWithDashesOrDots) {
  struct Case {
    std::string line;
    std::string date, time;
  } cases[] = {
      {"05/06/2015 10:20:30", "6-May-2015", "10:20:30"},
      {"05-06-2015", "5-Jun-2015", "NA"},
      {"05-12-2015", "5-Dec-2015", "NA"},  // 12 is still a month: read day first
      {"05.06.99 01:02:03", "5-Jun-1999", "01:02:03"},
      {"25/12/2015 00:00:00", "25-Dec-2015", "00:00:00"},
      {"25-12-2015", "25-Dec-2015", "NA"},
      {"03/26/2018 00:00:00", "26-Mar-2018", "00:00:00"},
      {"05-Jun-2015 10:20:30", "5-Jun-2015", "10:20:30"},
      {"2015-06-05 10:20:30", "5-Jun-2015", "10:20:30"},  // year first: already in its order
      {"\t02/09/2018\t10:03:36.123456789", "9-Feb-2018", "10:03:36.12345"},
      {"nonsense", "0-Jan-2000", "NA"},
  };
  // A date line without a time gives "NA", the year 99 becomes 1999, and a time is cut to 14
  // characters, as in "10:03:36.12345". Text that is no date gives the day 0 and does not fail the
  // read.
  for (const Case& c : cases) {
    ASSERT_EQ(Read("$DATE_MEA:\n" + c.line + "\n"), 1);
    EXPECT_EQ(g_ReadStartDate, c.date) << c.line;
    EXPECT_EQ(g_ReadStartTime, c.time) << c.line;
  }
}

// A rate becomes counts through a time: 12.5 x 110 = 1375 with the real time, or 12.5 x 50 = 625
// when the neutrons have their own. That time may follow the rate in the file, so the product has
// to wait until both are known. Without a time the rate is kept over 1 s. A total is stored
// unchanged with time 0, and -1 means no neutrons.
TEST_F(IaeaSpeReader, NeutronKeys) {
  const std::string times = "$MEAS_TIM:\n100 110\n";
  struct Case {
    std::string name;
    std::string keys;
    double counts, time;
  } cases[] = {
      {"a rate over the real time", times + "$NEUTRONS:\n12.5\n", 1375.0, 110.0},
      {"a total", times + "$NEUTRONS:\n12.5 (total)\n", 12.5, 0.0},
      {"a rate over its own time", times + "$NEUTRONS:\n12.5\n$NEUTRONS_LIVETIME:\n50\n", 625.0, 50.0},
      {"a rate without times", "$NEUTRONS:\n3\n", 3.0, 1.0},
      {"an average", times + "$MGP_AVERAGE:\nignored\n2.5\n", 275.0, 110.0},
      {"time and counts", times + "$FLIR_NEUTRON_SWMM:\n60\n42\n", 42.0, 60.0},
      {"none", times, -1.0, 0.0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Read(c.keys + "$DATA:\n0 2\n1\n2\n3\n"), 1) << c.name;
    EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, c.counts) << c.name;
    EXPECT_DOUBLE_EQ(g_ReadNeutronTime, c.time) << c.name;
  }
}

TEST_F(IaeaSpeReader, PeakLabelsByChannelOrByEnergy) {
  // A negative channel keeps its place in the list as channel 0 with an empty text, so three
  // labels are counted. The line without quotes adds none. Blanks inside the quotes are trimmed.
  ASSERT_EQ(Read("$DATA:\n0 2\n1\n2\n3\n$PEAKLABELS:\n100,\" Cs-137 \"\n-5,\"gone\"\n200,\"K-40\"\n300, no quotes\n"),
            1);
  EXPECT_EQ(g_ReadPeakLabelsByEnergy, 0);
  ASSERT_EQ(g_ReadPeakLabelCount, 3);
  EXPECT_EQ(std::vector<double>(g_ReadPeakLabelChannels, g_ReadPeakLabelChannels + 3), (std::vector<double>{100, 0, 200}));
  EXPECT_EQ(std::vector<std::string>(g_ReadPeakLabelTexts, g_ReadPeakLabelTexts + 3),
            (std::vector<std::string>{"Cs-137", "", "K-40"}));

  // "$PEAKTEXT:" gives its positions as energies, which the flag tells the user of the list. The
  // count starts afresh with this read: 1, not 4.
  ASSERT_EQ(Read("$PEAKTEXT:\n661.7,\"Cs\"\n$MEAS_TIM:\n5 6\n"), 1);
  EXPECT_EQ(g_ReadPeakLabelsByEnergy, 1);
  EXPECT_EQ(g_ReadPeakLabelCount, 1);
  EXPECT_EQ(g_ReadLiveTime, 5.0) << "the key that ends the labels is read as a key";

  // Of the 600 labels only kSpePeakLabelLimit are stored; the rest must not run past the arrays.
  std::string many = "$PEAKLABELS:\n";
  for (int k = 1; k <= 600; ++k) many += std::to_string(k) + ",\"x\"\n";
  ASSERT_EQ(Read(many), 1);
  EXPECT_EQ(g_ReadPeakLabelCount, kSpePeakLabelLimit) << "the loader reports the 501st";

  g_BatchRoiMode = 1;
  ASSERT_EQ(Read("$PEAKLABELS:\n100,\"Cs\"\n"), 1);
  EXPECT_EQ(g_ReadPeakLabelCount, 0) << "an ROI extraction takes no labels";
}

TEST_F(IaeaSpeReader, CalibrationKeys) {
  // Coefficients are stored with the highest order first and the constant in element 4, the
  // reverse of the file's order, so three of them leave elements 0 and 1 at 0. "$MCA_CAL:" comes
  // after "$ENER_FIT:" here and its three values are the ones kept.
  ASSERT_EQ(Read("$DATA:\n0 2\n1\n2\n3\n$ENER_FIT:\n-0.035087 0.182804\n$MCA_CAL:\n3\n"
                 "-3.508700E-002 1.828039E-001 -6.866130E-010 keV\n$SHAPE_CAL:\n3\n4.7 1.05E-003 -2.5E-008\n"),
            1);
  EXPECT_EQ(std::vector<double>(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5),
            (std::vector<double>{0, 0, -6.866130E-010, 1.828039E-001, -3.508700E-002}));
  EXPECT_EQ(std::vector<double>(g_ReadShapeCoeffs, g_ReadShapeCoeffs + 5),
            (std::vector<double>{0, 0, -2.5E-008, 1.05E-003, 4.7}));

  // The text holds the 150 pairs it declares, two written out and 148 from the loop, and the
  // reader stops storing at kSpeDeviationPairLimit.
  std::string pairs = "$NON_LINEAR_DEVIATIONS:\n150\n100 1.5\n200\n";
  for (int k = 2; k < 150; ++k) pairs += std::to_string(300 + k) + " 2\n";
  ASSERT_EQ(Read(pairs), 1);
  EXPECT_EQ(g_ReadDeviationPairsOn, 1);
  EXPECT_EQ(g_ReadDeviationPairCount, kSpeDeviationPairLimit);
  EXPECT_EQ(g_ReadDeviationEnergies[0], 100.0);
  EXPECT_EQ(g_ReadDeviations[0], 1.5);
  EXPECT_EQ(g_ReadDeviationEnergies[1], 200.0);
  EXPECT_EQ(g_ReadDeviations[1], 0.0) << "a pair without a blank has no deviation";

  // The extra entry repeats the last step: 17 + (17 - 13) = 21. It lies behind the three entries
  // counted and is not part of the count.
  ASSERT_EQ(Read("$MULTI_COEFFICIENTS:\n3\n10\n13\n17\n"), 1);
  EXPECT_EQ(g_ReadChannelEnergyCount, 3);
  EXPECT_EQ(g_ReadBoundaryEnergies, 0);
  EXPECT_EQ(g_ReadChannelEnergies[3], 21.0f) << "one entry extrapolated behind the last";
  ASSERT_EQ(Read("$BOUNDARY_ENERGIES:\n1\n10\n"), 1);
  EXPECT_EQ(g_ReadChannelEnergyCount, 1);
  EXPECT_EQ(g_ReadBoundaryEnergies, 1);
  // The declared number cannot be relied on for the count; here two lines follow it, so the count
  // is 2.
  ASSERT_EQ(Read("$MULTI_COEFFICIENTS:\n99999999\n1\n2\n"), 1);
  EXPECT_EQ(g_ReadChannelEnergyCount, 2) << "only the entries the file holds count";

  // Each result line is trimmed, its tab becomes a blank, and the lines are joined with commas
  // behind the fixed heading.
  ASSERT_EQ(Read("$ICD_TYPE:\n11\n$MGP_SIA_IDENT_FINAL_RESULTS:\n2\n Cs-137\tfound \nK-40\n"), 1);
  EXPECT_EQ(g_ReadIcdType, 11);
  EXPECT_EQ(g_ReadAnalysisText, " Reported in File:  Cs-137 found,  K-40");
}

// A description runs to the first empty line or the next key, with its lines trimmed and joined by
// "\r\n". "$SPEC_ID:" without text gives an empty remark, while a file with neither key gets the
// placeholder. When both keys are present, the remark here stays the one from "$SPEC_ID:".
TEST_F(IaeaSpeReader, Descriptions) {
  ASSERT_EQ(Read("$SPEC_ID:\nfirst line\n second \n\nnot read\n"), 1);
  EXPECT_EQ(g_ReadRemark, "first line\r\nsecond");
  ASSERT_EQ(Read("$SPEC_ID:\n$MEAS_TIM:\n5 6\n"), 1);
  EXPECT_EQ(g_ReadRemark, "") << "not the placeholder";
  EXPECT_EQ(g_ReadLiveTime, 5.0);
  ASSERT_EQ(Read("$SPEC_ID:\nid\n$SPEC_REM:\nremark\n"), 1);
  EXPECT_EQ(g_ReadRemark, "id");
  ASSERT_EQ(Read("$SPEC_REM:\nremark\n"), 1);
  EXPECT_EQ(g_ReadRemark, "remark");
  ASSERT_EQ(Read("$MEAS_TIM:\n5 6\n"), 1);
  EXPECT_EQ(g_ReadRemark, "No Description Provided.");
}

TEST_F(IaeaSpeReader, RecordsOfAMultiRecordFile) {
  const std::string record1 = "$SPEC_ID:\none\n$LATITUDE:\n12.5\n$DATA:\n0 2\n1\n2\n3\n$ENDRECORD:\n";
  const std::string record2 = "$SPEC_ID:\ntwo\n$GPS:\nLon= 7.25\nLat= 3.5\n$MEAS_TIM:\n10 20\n$NEUTRONS:\n2\n"
                              "$DATA:\n0 3\n4\n5\n6\n7\n$ENDRECORD:\n";
  const std::string record3 = "$SPEC_ID:\nthree\n$DATA:\n0 1\n8\n9\n";
  const std::string path = Write(record1 + record2 + record3);
  ASSERT_EQ(Call(READER_OPEN, path), 3);
  // A record starts right behind the previous "$ENDRECORD:" line, so its position is the summed
  // size of the texts before it. The stores number records from 1.
  const int64_t second = static_cast<int64_t>(record1.size());
  const int64_t third = second + static_cast<int64_t>(record2.size());
  EXPECT_EQ(g_ScanRecordPositions.Get(1), 0);
  EXPECT_EQ(g_ScanRecordPositions.Get(2), second);
  EXPECT_EQ(g_ScanRecordPositions.Get(3), third);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 12.5);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLongitude, 2), 7.25);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 2), 3.5);
  // Record 3 has no position keys and must show 0, not the latitude of the record before it.
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 3), 0.0);
  EXPECT_STREQ(g_ReadInstrumentInfo, "SPE Formatted File");

  // Reading record 3 before record 2 shows that a read depends on the position passed in and not
  // on where the last read stopped.
  EXPECT_EQ(Call(READER_READ, path, 3, third), 3);
  EXPECT_EQ(g_ReadRemark, "three");
  EXPECT_EQ(g_ReadChannelCount, 2);
  EXPECT_EQ(Call(READER_READ, path, 2, second), 2);
  EXPECT_EQ(g_ReadRemark, "two");
  EXPECT_EQ(Channels(0, 4), (std::vector<double>{4, 5, 6, 7}));
  EXPECT_EQ(g_ReadNeutronCounts, 40.0) << "the rate is turned into counts at the record's end";

  // A blank line after "$ENDRECORD:" ends the scan; "$ENDRECORD: " does not start a record, but
  // it ends the record that READER_READ reads.
  EXPECT_EQ(Call(READER_OPEN, Write(record1 + "\n" + record2)), 1);
  // The first record has no "$SPEC_ID:" but the second does, so the remark would be "two" if the
  // read ran on past the first record's end.
  const std::string blankAfter = "$DATA:\n0 2\n1\n2\n3\n$ENDRECORD: \n" + record2;
  EXPECT_EQ(Call(READER_OPEN, Write(blankAfter)), 1);
  EXPECT_EQ(Call(READER_READ, Write(blankAfter), 1, 0), 1);
  EXPECT_EQ(g_ReadRemark, "No Description Provided.") << "the read stopped at the first record's end";
}

// Records far into a large file, where the lines are served from later fills of the reader's
// line buffer: the scan finds each record's start and each record reads whole.
TEST_F(IaeaSpeReader, RecordsBeyondTheFirstBufferFill) {
  // Six digits and a line end of two bytes make 8 bytes a count, so 16384 channels take 131072
  // bytes and the second record starts behind that. `first` gives each record its own range of
  // counts, which shows at once if lines of another record are read.
  auto record = [](const std::string& name, int channels, int first) {
    std::string text = "$SPEC_ID:\r\n" + name + "\r\n$DATA:\r\n0 " + std::to_string(channels - 1) + "\r\n";
    for (int k = 0; k < channels; ++k) text += std::to_string(first + k) + "\r\n";
    return text + "$ENDRECORD:\r\n";
  };
  const std::string record1 = record("one", 16384, 100000);
  const std::string record2 = record("two", 12000, 200000);
  const std::string record3 = record("three", 3, 7);
  const std::string path = Write(record1 + record2 + record3);
  ASSERT_EQ(Call(READER_OPEN, path), 3);
  const int64_t second = static_cast<int64_t>(record1.size());
  const int64_t third = second + static_cast<int64_t>(record2.size());
  // Guards the purpose of the test: with a smaller first record the checks would still pass
  // without reaching the distant lines they are meant for.
  ASSERT_GT(second, 65536);
  EXPECT_EQ(g_ScanRecordPositions.Get(2), second);
  EXPECT_EQ(g_ScanRecordPositions.Get(3), third);

  ASSERT_EQ(Call(READER_READ, path, 1, 0), 1);
  EXPECT_EQ(g_ReadChannelCount, 16384);
  // Channel k holds 100000 + k, so a line lost or read twice anywhere before the end would shift
  // these last four values.
  EXPECT_EQ(Channels(16380, 4), (std::vector<double>{116380, 116381, 116382, 116383}));
  ASSERT_EQ(Call(READER_READ, path, 2, second), 2);
  EXPECT_EQ(g_ReadRemark, "two");
  EXPECT_EQ(g_ReadChannelCount, 12000);
  EXPECT_EQ(Channels(0, 2), (std::vector<double>{200000, 200001}));
  EXPECT_EQ(Channels(11999, 1), (std::vector<double>{211999}));
  ASSERT_EQ(Call(READER_READ, path, 3, third), 3);
  EXPECT_EQ(Channels(0, 3), (std::vector<double>{7, 8, 9}));
}

// The line that names the device is kept whole as the instrument information, and the words
// recognised in it become upper-case folder names, each ending in a slash: one for the detector
// material alone, two when device and crystal are both named.
TEST_F(IaeaSpeReader, InstrumentLinesNameTheDevice) {
  const std::string library = "$SPEC_ID:\nVantorel Library File: NaI 3x3 detector\n\n$DATA:\n0 2\n1\n2\n3\n";
  ASSERT_EQ(Call(READER_OPEN, Write(library)), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Vantorel Library File: NaI 3x3 detector");
  EXPECT_EQ(g_ReadDevicePath, "NAI/");

  // Emptied so that the path checked next can only come from the open that follows.
  g_ReadDevicePath.clear();
  ASSERT_EQ(Call(READER_OPEN, Write("$DET_INFORMATION:\nidentiFINDER 2 with LaBr3 crystal\n$DATA:\n0 1\n1\n2\n")), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "identiFINDER 2 with LaBr3 crystal");
  EXPECT_EQ(g_ReadDevicePath, "IDENTIFINDER/LABR3/");

  g_ReadDevicePath.clear();
  // The library line is the sixth line here, so the general name stays and no folder is set.
  ASSERT_EQ(Call(READER_OPEN, Write("$SPEC_ID:\nx\n\n\n\nVantorel Library File: HPGe\n$DATA:\n0 1\n1\n2\n")), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "SPE Formatted File") << "only the first four lines name a library file";
  EXPECT_EQ(g_ReadDevicePath, "");
}

}  // namespace
