/*
 * Generated CSV texts go through the fixture's Read to one reader at a time, and the checks look
 * at the spectrum record s that the reader leaves. The record asked for is Read's last argument,
 * and the one used comes back in s.RecordNumber. The record is shared between reads, so checks
 * must directly follow the read they belong to. The field and record-count helpers are tested on
 * lines held in memory instead.
 */
#include <gtest/gtest.h>

#include "VendorReaderTest.h"
#include "morvil/CsvSpectra.h"
#include "support/MorvilCsvFixtures.h"

using namespace morvil;
using namespace morvil_fixtures;

class MorvilCsv : public MorvilReaderTest {};

TEST_F(MorvilCsv, RadSmartReadsItsRecordsColumn) {
  struct Case {
    int records;
    int asked;
    int read;
  } cases[] = {{3, 1, 1}, {3, 2, 2}, {3, 3, 3}, {3, 9, 3}, {1, 1, 1}};
  // Asking for record 9 of 3 gives record 3: a number past the end falls back to the last record.
  for (const Case& c : cases) {
    Read(RadSmartCsv(c.records), ReadRadSmartCsv, c.asked);
    ASSERT_EQ(s.ReadOk, 1) << c.asked;
    EXPECT_EQ(s.RecordCount, c.records);
    EXPECT_EQ(s.RecordNumber, c.read);
    EXPECT_EQ(s.ChannelCount, 1024);
    // Counts grow with the record number so that a wrong column shows: channel 5 holds 5, 10 or 15
    // for records 1, 2 and 3.
    EXPECT_EQ(s.Counts[5], 5.0f * c.read);
    EXPECT_EQ(s.Counts[1023], 1023.0f * c.read);
    EXPECT_EQ(s.Counts[1024], 0.0f);
    EXPECT_EQ(s.DateTimeText, "3/" + std::to_string(3 + c.read) + "/2008 10:20:30");
    EXPECT_DOUBLE_EQ(s.TrueTime, 119.0 + c.read);
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 2.936);
    EXPECT_EQ(s.ParentFileType, "SAIC RadSmart CSV");
  }
  // A data row short of the record's column is a damaged file.
  std::string cut = RadSmartCsv(3);
  // Cutting at the last comma takes away the final column, so record 3 lacks a count there.
  cut.erase(cut.rfind(','));
  Read(cut, ReadRadSmartCsv, 3);
  EXPECT_EQ(s.ErrorMessage, "Error reading the SAIC RadSmart spectrum");
  EXPECT_EQ(s.ReadOk, 0);
}

TEST_F(MorvilCsv, Ics4000PadsShortSpectra) {
  struct Case {
    int counts;
    bool correction;
    int channels;
    int ok;
  } cases[] = {{300, true, 512, 1}, {1024, true, 1024, 1}, {1024, false, 1024, 0}};
  // 300 counts are padded to 512 channels, while 1024 stay as they are. Without the correction the
  // read fails, yet the other fields are still expected to be filled.
  for (const Case& c : cases) {
    Read(Ics4000Csv(c.counts, c.correction), ReadIcs4000Csv);
    EXPECT_EQ(s.ReadOk, c.ok);
    EXPECT_EQ(s.ChannelCount, c.channels);
    EXPECT_EQ(s.Counts[c.counts], static_cast<float>(c.counts));
    // With 300 counts, Counts[512] must be 0. With 1024 both indexes are the same, so the last
    // count itself is expected.
    EXPECT_EQ(s.Counts[c.channels], c.channels == c.counts ? static_cast<float>(c.counts) : 0.0f);
    EXPECT_EQ(s.DateTimeText, "3/4/2008 10:20:30");
    EXPECT_DOUBLE_EQ(s.LiveTime, 1200.0);
    EXPECT_DOUBLE_EQ(s.TrueTime, 1250.0);
    EXPECT_EQ(s.Title, "soil sample");
    EXPECT_EQ(s.ParentFileType, "ICS 4000 CSV");
  }
}

TEST_F(MorvilCsv, NanoSpecCountsEveryRow) {
  Read(NanoSpecCsv(1024), ReadNanoSpecCsv);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[3], 0.0f);  // a row that is not a number still takes its channel
  EXPECT_EQ(s.Counts[4], 4.0f);
  EXPECT_EQ(s.DateTimeText, "3/4/2008 10:20:30");
  EXPECT_DOUBLE_EQ(s.LiveTime, 100.0);
  EXPECT_DOUBLE_EQ(s.TrueTime, 120.0);
  EXPECT_EQ(s.Title, "soil sample");
  EXPECT_EQ(s.ParentFileType, "NanoSpec CSV");
  // The read before this one succeeded, so a refused file must also put the type back to None.
  Read("no comments line\r\n1,2\r\n", ReadNanoSpecCsv);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ParentFileType, "None");
}

TEST_F(MorvilCsv, YugoRecordsAndTheGainWarning) {
  struct Case {
    YugoFile file;
    int asked;
    int read;
    int channels;
    size_t boxes;
  } cases[] = {
      {{2, 1024, "1024"}, 1, 1, 1024, 0},
      {{2, 1024, "1024"}, 2, 2, 1024, 0},
      {{2, 1024, "1024"}, 0, 1, 1024, 0},
      {{2, 1024, "1024"}, 5, 2, 1024, 0},
      {{1, 1000, "1024"}, 1, 1, 1000, 1},
  };
  // Numbers outside the file are moved to the nearest record: 0 reads record 1, and 5 of 2 reads
  // record 2.
  for (const Case& c : cases) {
    // Messages are kept outside s, so they are emptied here to make the size below count this
    // read's boxes alone.
    morvil_test::Messages().clear();
    Read(YugoCsv(c.file), ReadYugoCsv, c.asked);
    ASSERT_EQ(s.ReadOk, 1) << c.asked;
    EXPECT_EQ(s.RecordCount, c.file.records);
    EXPECT_EQ(s.RecordNumber, c.read);
    EXPECT_EQ(s.ChannelCount, c.channels);
    EXPECT_EQ(s.Counts[7], 7.0f * c.read);
    EXPECT_EQ(s.DateTimeText, "3/" + std::to_string(3 + c.read) + "/2008 10:20:30");
    EXPECT_DOUBLE_EQ(s.LiveTime, 99.0 + c.read);
    EXPECT_DOUBLE_EQ(s.TrueTime, 119.0 + c.read);
    EXPECT_EQ(s.Title, "soil sample");
    EXPECT_EQ(s.ParentFileType, "Yugo CSV");
    // This has to be an ASSERT, because Messages()[0] below must not be reached with an empty
    // list.
    ASSERT_EQ(morvil_test::Messages().size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(morvil_test::Messages()[0].text, "Warning: Conversion gain was 1024 but only 1000 were read");
    }
  }
}

TEST(MorvilCsvFields, FieldsAndRecordCounts) {
  const LineText text(std::vector<std::string>{"a:,x,\t y ,,z", "b:\t1"});
  // Tabs separate fields as commas do, and empty fields are skipped: field 3 is z, not the empty
  // text between the two commas.
  EXPECT_EQ(FindCsvField("a:", 0, text), "a:");
  EXPECT_EQ(FindCsvField("a:", 2, text), "y");
  EXPECT_EQ(FindCsvField("a:", 3, text), "z");
  EXPECT_EQ(FindCsvField("a:", 4, text), "");
  EXPECT_EQ(FindCsvField("b:", 1, text), "1");
  EXPECT_EQ(FindCsvField("c:", 1, text), "StringNotFound");
  EXPECT_EQ(CountCsvRecords(text), 0);
  // The filler puts the data row thirtieth. Its four non-empty fields give three records, as the
  // first field is not counted.
  std::vector<std::string> lines(29, "x");
  lines.push_back("7,1,,2\t3");
  EXPECT_EQ(CountCsvRecords(LineText(lines)), 3);
}

TEST_F(MorvilCsv, RowsPastTheRecordAreRefused) {
  // 70000 rows exceed the limit of 65536 named in the message, and the file is refused rather than
  // cut to fit.
  Read(NanoSpecCsv(70000), ReadNanoSpecCsv);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_NE(s.ErrorMessage.find("65536"), std::string::npos);
  Read(Ics4000Csv(70000), ReadIcs4000Csv);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  Read(YugoCsv(YugoFile{1, 70000, "70000"}), ReadYugoCsv);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
}
