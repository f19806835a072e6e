#include <gtest/gtest.h>

#include <string>

#include "MorvilTestSupport.h"
#include "VendorReaderTest.h"
#include "morvil/HandheldText.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"
#include "support/MorvilTextFixtures.h"

using namespace morvil;
using namespace morvil_fixtures;

class MorvilHandheld : public MorvilReaderTest {};

TEST_F(MorvilHandheld, PalmCztRecordsAndTheirEnd) {
  struct Case {
    PalmCztFile file;
    int asked;
    int read;
    int channels;
    int ok;
  } cases[] = {
      {{}, 1, 1, 512, 1},
      {{2, 512, ""}, 1, 1, 512, 0},  // its counts end at a text line, not at the end of the file
      {{2, 512, ""}, 2, 2, 512, 1},
      {{2, 512, ""}, 5, 2, 512, 1},
      {{1, 512, "end of log\r\n"}, 1, 1, 512, 0},
      {{1, 1024, ""}, 1, 1, 1024, 0},
  };
  for (const Case& c : cases) {
    Read(PalmCztText(c.file), ReadPalmCztText, c.asked);
    EXPECT_EQ(s.RecordCount, c.file.records);
    EXPECT_EQ(s.RecordNumber, c.read);
    EXPECT_EQ(s.ChannelCount, c.channels) << c.asked;
    EXPECT_EQ(s.ReadOk, c.ok) << c.asked << c.file.after;
    EXPECT_EQ(s.Counts[2], 2.0f * c.read);
    EXPECT_EQ(s.DateTimeText, "3/" + std::to_string(c.read) + "/2008 10:20:30");
    EXPECT_DOUBLE_EQ(s.LiveTime, 300.0);
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 2.9);
    EXPECT_EQ(s.ParentFileType, "QRDL Palm Pilot");
  }
  Read("Run Number 1\r\nSTRT=2008/03/04 10:20:30 no live time\r\nSpectrum\r\n1\r\n", ReadPalmCztText);
  EXPECT_EQ(s.ErrorMessage, "Error reading Palm CZT Spectrometer format");
  EXPECT_EQ(s.ReadOk, 0);
}

TEST_F(MorvilHandheld, PolarisOneOrTwoSpectra) {
  struct Case {
    PolarisFile file;
    int asked;
    int records;
    int channels;
    float first;
    double trueTime;
    double liveTime;
  } cases[] = {
      {{false, 1024, true}, 1, 1, 1024, 1.0f, 120.0, 100.0},
      {{false, 1024, false}, 1, 1, 1024, 1.0f, 120.0, 100.0},
      {{true, 2048, true}, 1, 2, 1024, 1.0f, 120.0, 100.0},
      {{true, 2048, true}, 2, 2, 1024, 1025.0f, 60.0, 50.0},
      {{true, 2049, true}, 3, 2, 1024, 1025.0f, 60.0, 50.0},
  };
  for (const Case& c : cases) {
    Read(PolarisText(c.file), ReadPolarisText, c.asked);
    EXPECT_EQ(s.ReadOk, 1) << c.asked;
    EXPECT_EQ(s.RecordCount, c.records);
    EXPECT_EQ(s.ChannelCount, c.channels);
    EXPECT_EQ(s.Counts[1], c.first) << c.asked;
    EXPECT_DOUBLE_EQ(s.TrueTime, c.trueTime);
    EXPECT_DOUBLE_EQ(s.LiveTime, c.liveTime);
    EXPECT_EQ(s.DateTimeText, "3/4/2008 10:20:30");
    EXPECT_EQ(s.Title, "Condition = shielded; Operator = JD");
    EXPECT_EQ(s.ParentFileType, "Livermore XIA Polaris");
  }
  // Both spectra are halves of one list: a line of it that holds no count (skipped, it moved the
  // second spectrum's start) refuses either record.
  std::string text = PolarisText({true, 2048, true});
  text.replace(text.find("\r\n1500\r\n"), 8, "\r\n\r\n");
  for (int record : {1, 2}) {
    ClearReadRefused();
    Read(text, ReadPolarisText, record);
    EXPECT_EQ(s.ReadOk, 0) << record;
    EXPECT_TRUE(ReadRefused()) << record;
  }
}

TEST_F(MorvilHandheld, BertholdGainIsTheFullScaleOverTheChannels) {
  struct Case {
    BertholdFile file;
    int asked;
    double gain;
    int valid;
    int ok;
  } cases[] = {
      {{1, 1024, "3000"}, 1, 2.9296875, 1, 1},
      {{3, 512, "3000"}, 2, 3000.0 / 512, 1, 1},
      {{1, 1024, "0"}, 1, 0.0, 0, 0},
  };
  for (const Case& c : cases) {
    Read(BertholdText(c.file), ReadBertholdText, c.asked);
    EXPECT_EQ(s.RecordCount, c.file.records);
    EXPECT_EQ(s.ChannelCount, c.file.counts);
    EXPECT_EQ(s.Counts[3], 3.0f * c.asked);
    EXPECT_EQ(s.CalibrationValid, c.valid);
    if (c.valid) {
      EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], c.gain);
    }
    EXPECT_EQ(s.ReadOk, c.ok);
    EXPECT_EQ(s.DateTimeText, "3/" + std::to_string(c.asked) + "/2008 10:20:30");
    EXPECT_DOUBLE_EQ(s.TrueTime, 120.0);
    EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);
  }
}

// A count is the text before a line's comma: what follows it is no count.  A count that is not a
// whole number, or a line without a comma, ends the record.
TEST_F(MorvilHandheld, ABertholdCountIsTheTextBeforeTheComma) {
  const std::string good = BertholdText({2, 512, "3000"});
  const size_t second = good.find("# 02");
  struct Case {
    const char* line;  // record 1's channel 3 line
    int ok;
    float count;
  } cases[] = {
      {"3,", 1, 3.0f},  {"3,1", 1, 3.0f}, {"3, 7 9", 1, 3.0f}, {" 3 ,x", 1, 3.0f},
      {"3.5,", 0, 0.0f}, {"3", 0, 0.0f},   {",3", 0, 0.0f},    {"x,3", 0, 0.0f},
  };
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find("\r\n3,\r\n") + 2;
    ASSERT_LT(at, second);
    text.replace(at, 2, c.line);
    ClearReadRefused();
    Read(text, ReadBertholdText, 1);
    EXPECT_EQ(s.ReadOk, c.ok) << c.line;
    if (!c.ok) {
      EXPECT_TRUE(ReadRefused()) << c.line;
      continue;
    }
    EXPECT_EQ(s.ChannelCount, 512) << c.line;
    EXPECT_EQ(s.Counts[3], c.count) << c.line;
    EXPECT_EQ(s.Counts[4], 4.0f) << c.line;
  }
}

TEST_F(MorvilHandheld, Tk2ReadsItsRecordAlone) {
  struct Case {
    Tk2File file;
    int asked;
    int channels;
    int ok;
  } cases[] = {
      {{1, 256, "1000"}, 1, 256, 1},
      {{2, 256, "1000"}, 2, 256, 1},
      {{1, 256, "0"}, 1, 8, 0},  // a curvature of 0 ends the read
      // A line of more than 256 numbers: the first 256 are read, and the rest named (below).
      {{1, 257, "1000"}, 1, 256, 1},
      {{1, 1024, "1000"}, 1, 256, 1},
  };
  for (const Case& c : cases) {
    Read(Tk2Text(c.file), ReadTk2Text, c.asked);
    EXPECT_EQ(s.ChannelCount, c.channels);
    EXPECT_EQ(s.ReadOk, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(s.Counts[255], 255.0f * c.asked);
    EXPECT_EQ(s.Counts[256], 0.0f);
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[0], 1.5);
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[2], 0.001);
    EXPECT_DOUBLE_EQ(s.LiveTime, 300.0);
    EXPECT_EQ(s.ParentFileType, "QRDL TK-2");
    // Numbers past the record's 256 channels are named, never dropped without a word.
    EXPECT_EQ(s.WarningText.find("The count line holds " + std::to_string(c.file.counts) + " numbers: its first 256 were read") !=
                  std::string::npos,
              c.file.counts > 256);
  }
  Read("no records here\r\n", ReadTk2Text);
  EXPECT_EQ(s.RecordCount, 0);
  EXPECT_EQ(s.ReadOk, 0);
}

TEST_F(MorvilHandheld, Tk3RecordsTimesAndTables) {
  struct Case {
    Tk3File file;
    int asked;
  } cases[] = {
      {{1, "12/31", false}, 1},
      {{2, "12/31", false}, 2},
      {{1, "12/31", true}, 1},  // the first table breaks off: the next one is read
  };
  for (const Case& c : cases) {
    Read(Tk3Text(c.file), ReadTk3Text, c.asked);
    EXPECT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.RecordCount, c.file.records);
    EXPECT_EQ(s.ChannelCount, 512);
    EXPECT_EQ(s.Counts[512], 512.0f * c.asked);
    EXPECT_DOUBLE_EQ(s.TrueTime, 120.0);
    EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);  // the real time less the dead time
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 2.9);
    EXPECT_EQ(s.CalibrationValid, 1);
    EXPECT_EQ(s.WarningText.rfind("Warning: TK3 header provides only the month and day", 0), 0u);
    EXPECT_EQ(s.ParentFileType, "QRDL TK-3");
  }
}

// A table line added, a count holding a NUL, or a line of four numbers: the record is refused, not
// read with its counts moved or the added one dropped.
TEST_F(MorvilHandheld, Tk3TableOfAnotherShapeIsRefused) {
  const std::string good = Tk3Text({1, "12/31", false});
  struct Case {
    std::string from, to;
  } cases[] = {
      {"512\t1536, 512\r\n", "512\t1536, 512\r\n513\t1539, 7\r\n"},
      {"200\t600, 200\r\n", "201\t603, 201\r\n200\t600, 200\r\n"},
      {"300\t900, 300", std::string("300\t900, 30") + '\0'},
      {"300\t900, 300", "300\t900, 3 00"},
  };
  for (const Case& c : cases) {
    std::string text = good;
    text.replace(text.find(c.from), c.from.size(), c.to);
    Read(text, ReadTk3Text, 1);
    EXPECT_EQ(s.ReadOk, 0) << c.from;
    EXPECT_TRUE(ReadRefused()) << c.from;
  }
}

TEST(MorvilTk3Year, TheLatestYearNotAfterToday) {
  struct Case {
    const char* monthDay;
    double now;
    const char* expected;
  } cases[] = {
      {"12/31 23:00:00", EncodeDateTime(2011, 1, 1, 8), "12/31/2010 23:00:00"},
      {"01/01 10:00:00", EncodeDateTime(2010, 12, 31, 8), "01/01/2010 10:00:00"},
      {"06/15 12:00:00", EncodeDateTime(2010, 6, 15, 12), "06/15/2010 12:00:00"},
      {"06/15 12:00:01", EncodeDateTime(2010, 6, 15, 12), "06/15/2009 12:00:01"},
  };
  for (const Case& c : cases) EXPECT_EQ(AssumeTk3Year(c.monthDay, c.now), c.expected) << c.monthDay;
}
