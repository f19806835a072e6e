// The GR-135 DAT reader on files written by the GR DAT generator, its shared GR-135 field helpers,
// and a whole load through the probe chain.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/module/Gr135Records.h"
#include "stores/ModuleStores.h"
#include "support/GrDatLayout.h"
#include "support/ReaderTestBase.h"

namespace {

// Checks the GR-135 DAT reader from the probe to stepping between records. The probe leaves the
// place of the first marker in g_Gr135DatMarkerOffset, the info request reads the header there,
// the open lists where each record starts, and a read fills the g_Read globals from one record. An
// info request therefore has to follow a claim of the same file, and a read has to follow an open.
// Date, time and calibration helpers are tested directly, without a file.
class Gr135DatTest : public ReaderTestBase<&SpectrumReader::ReadGr135Dat> {
 protected:
  std::string Save(const GrDatLayout& dat, const std::string& name = "spectra.dat") {
    return Write(dat.Build().Data(), name);
  }
  // Fills up with blanks to exactly size bytes, and would cut a longer text, so the offset of
  // whatever is appended is known.
  static std::string Padded(std::string bytes, size_t size) {
    bytes.resize(size, ' ');
    return bytes;
  }
};

TEST_F(Gr135DatTest, ClaimsByTheMarkerTheWordOrADatSearch) {
  const std::string record = GrDatLayout{}.Build().Data();
  std::string version1 = Padded("ZZZZA", 2099);
  // Bytes 19 and 20 form a little-endian word: 0 + 4 * 256 = 1024.
  version1[19] = 0;
  version1[20] = 4;  // 1024
  // The length is given because the constructor would otherwise stop at the NUL and drop it.
  const std::string nulFirst = std::string("head\0", 5);
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    bool claimed;
    int64_t marker;
  } cases[] = {
      {"marker on the first line", record, "x.bin", true, 0},
      {"ZZZZ with 1024 at 19", version1, "x.bin", true, 0},
      {"ZZZZ with another word", Padded("ZZZZA", 2099), "x.bin", false, 0},
      {"marker after other bytes", Padded("other bytes\r\n", 300) + record, "x.DAT ", true, 300},
      {"same without the .DAT name", Padded("other bytes\r\n", 300) + record, "x.bin", false, 0},
      {"XML declaration first", Padded("<?xml version=\"1.0\"?>", 300) + record, "x.dat", false, 0},
      {"marker behind a NUL, found again", Padded(nulFirst, 985) + record, "x.dat", true, 985},
      {"marker behind a NUL, never again", Padded(nulFirst, 500) + Padded("ZZZZ135A", 1200), "x.dat", false, 0},
  };
  for (const Case& c : cases) {
    // 77 stands for the result of an earlier probe. Each probe has to replace it, and a refused
    // file must leave 0.
    g_Gr135DatMarkerOffset = 77;
    EXPECT_EQ(Claims(Write(c.bytes, c.name)), c.claimed) << c.what;
    EXPECT_EQ(g_Gr135DatMarkerOffset, c.marker) << c.what;
  }
}

TEST_F(Gr135DatTest, InfoNamesSerialVersionAndDetector) {
  // Letter C gives the CZT path whatever the model is; model '4' changes the path only with letter
  // A. The version is printed with at least three digits, so 5 becomes 005.
  struct Case {
    char letter, model;
    uint16_t version;
    const char* device;
    const char* info;
  } cases[] = {
      {'C', 0, 123, "GR135/CZT/", "GR-135  Serial # 3514,  Software Ver: 123"},
      {'A', 0, 5, "GR135/NAI/", "GR-135  Serial # 3514,  Software Ver: 005"},
      {'A', '4', 210, "GR135/460/660", "GR-135  Serial # 3514,  Software Ver: 210"},
      {'C', '4', 210, "GR135/CZT/", "GR-135  Serial # 3514,  Software Ver: 210"},
  };
  for (const Case& c : cases) {
    GrDatLayout dat;
    dat.records[0].letter = c.letter;
    dat.records[0].model = c.model;
    dat.records[0].version = c.version;
    const std::string path = Save(dat);
    // The claim comes first because the info request starts at the marker offset that the probe
    // stored.
    ASSERT_TRUE(Claims(path));
    ASSERT_EQ(Call(READER_INFO, path), 1);
    EXPECT_EQ(g_ReadDevicePath, c.device);
    EXPECT_STREQ(g_ReadInstrumentInfo, c.info);
    EXPECT_EQ(g_ReadGr135Serial, 3514);
    EXPECT_EQ(g_ReadGr135SoftwareVersion, c.version);
  }
  // Behind other bytes the header is found at the probe's marker.
  GrDatLayout dat;
  // This serial differs from the 3514 above, so a value left from the loop cannot pass the check.
  dat.records[0].serial = 42;
  const std::string path = Write(Padded("x", 300) + dat.Build().Data(), "late.dat");
  ASSERT_TRUE(Claims(path));
  Call(READER_INFO, path);
  EXPECT_EQ(g_ReadGr135Serial, 42);
}

TEST_F(Gr135DatTest, OpenIndexesRecordsAndReadTakesEveryField) {
  GrDatLayout dat;
  dat.records.resize(2);
  dat.records[1].letter = 'C';
  dat.records[1].material = 4;
  // The number is decimal yymmddhhmmss without its leading zero: 06 12 31 00 01 02.
  dat.records[1].date = 61231000102;  // 31 Dec 2006, 00:01:02
  // A gain of 25 is out of range, so the read answers 2.9 instead.
  dat.records[1].calibration[1] = 25.0f;
  const std::string path = Write(Padded("pre", 7) + dat.Build().Data(), "two.dat");
  ASSERT_EQ(Open(path), 2);
  // The first record starts after the 7 bytes of padding, and the next one 2124 bytes later.
  EXPECT_EQ(positions_[1], 7);
  EXPECT_EQ(positions_[2], 7 + 2124);
  SoilCounts();
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadStartDate, "25-Jan-2008");
  EXPECT_EQ(g_ReadStartTime, "10:59:03 AM");
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 100.0);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 90.0);
  EXPECT_EQ(g_ReadLiveTimeReplaced, 0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 12.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 100.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 0.5);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_EQ(g_ReadDevicePath, "GR135/NAI/");
  const std::vector<double> counts = Counts();
  EXPECT_EQ(counts[0], 0);  // the live time's bytes
  EXPECT_EQ(counts[1], 0);
  // The generator stores channel number + 1, so channel 2 holds 3 and channel 1023 holds 1024.
  EXPECT_EQ(counts[2], 3);
  EXPECT_EQ(counts[1023], 1024);
  ASSERT_EQ(Read(2), 1);
  EXPECT_EQ(g_ReadDevicePath, "GR135/CZT/");
  // The class is the record's material number, set to 4 above.
  EXPECT_EQ(g_ReadDetectorClass, 4);
  EXPECT_EQ(g_ReadStartDate, "31-Dec-2006");
  EXPECT_EQ(g_ReadStartTime, "12:01:02 AM");
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.9);
}

// A last record the file's end cuts inside its counts is refused when read: the counts it lacks
// are not 0.  The record before it reads whole.
TEST_F(Gr135DatTest, ALastRecordCutInsideItsCountsIsRefused) {
  GrDatLayout dat;
  dat.records.resize(2);
  const std::string whole = dat.Build().Data();
  int refused = 0;
  // The cuts fall just inside the second record's counts, in their middle, and two bytes before
  // their end.
  for (const size_t cut : {size_t{2124 + 75 + 2}, size_t{2124 + 1000}, size_t{2 * 2124 - 2}}) {
    const std::string path = Write(whole.substr(0, cut), "cut.dat");
    if (Open(path) < 2) continue;  // a record too short to be found is no record
    EXPECT_EQ(Read(2), 0) << cut;
    ++refused;
    // The refusal must not spoil the file: record 1 can still be read after it.
    EXPECT_EQ(Read(1), 1) << cut;
    EXPECT_EQ(Counts()[1023], 1024) << cut;
  }
  // The loop skips cuts that the open does not list as a record, so this makes sure that at least
  // two of them were really tested.
  EXPECT_GE(refused, 2);
  ASSERT_EQ(Open(Write(whole, "whole.dat")), 2);
  EXPECT_EQ(Read(2), 1);
}

TEST_F(Gr135DatTest, MissingOrLongerLiveTimeTakesTheRealTime) {
  // 0 is a live time that was not recorded, and 200000 is one longer than the real time of 100 s.
  // Both give the real time and set the replaced flag.
  for (uint32_t live : {0u, 200000u}) {
    GrDatLayout dat;
    dat.records[0].timeB = live;
    ASSERT_EQ(Open(Save(dat)), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, 100.0) << live;
    EXPECT_EQ(g_ReadLiveTimeReplaced, 1) << live;
  }
}

TEST_F(Gr135DatTest, OpenKeepsAtMost99999RecordsAndNotesTheCut) {
  std::string packed;
  // Markers whose kind letter falls just past a block's end are skipped with the bytes read ahead,
  // so a few more than the cap are written.
  for (int k = 0; k < 101000; ++k) packed += "ZZZZ1350A";
  // The count alone looks like that of a complete file; only the status code tells that records
  // were left out.
  ASSERT_EQ(Open(Write(packed, "packed.dat")), 99999);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  // Each packed marker is nine bytes long, so the second one starts at offset 9.
  EXPECT_EQ(g_ScanRecordPositions.Get(2), 9);
}

TEST(Gr135Fields, DateAndTimeTexts) {
  // Arguments are year, month and day with two decimal digits in each byte, so 0x12 is month 12
  // and not 18.
  EXPECT_EQ(Gr135DateText(0x06, 0x12, 0x05), "05-Dec-2006");
  EXPECT_EQ(Gr135DateText(0x06, 0x00, 0x05), "05-00-2006");  // no month: its number
  EXPECT_EQ(Gr135DateText(0x06, 0x0B, 0x05), "05-11-2006");  // not BCD: never a month name
  // Hour 0 is written as 12 AM and hour 12 stays 12 PM; later hours lose 12, so 23 becomes 11 PM.
  EXPECT_EQ(Gr135TimeText(0x00, 0x05, 0x09), "12:05:09 AM");
  EXPECT_EQ(Gr135TimeText(0x11, 0x59, 0x00), "11:59:00 AM");
  EXPECT_EQ(Gr135TimeText(0x12, 0x00, 0x00), "12:00:00 PM");
  EXPECT_EQ(Gr135TimeText(0x23, 0x10, 0x20), "11:10:20 PM");
}

TEST(Gr135Fields, CalibrationOutsideItsRangeIsReplaced) {
  // An out-of-range offset or quadratic term becomes 0 and such a gain becomes 2.9, each on its
  // own. The limits are not symmetric for the offset: 1000 is kept while -1000 is replaced. A gain
  // of 20 and a quadratic term of -0.01 are still kept, and a gain of 0 is not.
  struct Case {
    float offset, gain, quadratic;
    double wantOffset, wantGain, wantQuadratic;
  } cases[] = {
      {1.5f, 2.5f, 0.001f, 1.5, 2.5, 0.001},
      {1500.0f, 25.0f, 0.02f, 0.0, 2.9, 0.0},
      {-1000.0f, 0.0f, -0.02f, 0.0, 2.9, 0.0},
      {1000.0f, 20.0f, -0.01f, 1000.0, 20.0, -0.01},
  };
  for (const Case& c : cases) {
    const Gr135Calibration got = CheckedGr135Calibration(c.offset, c.gain, c.quadratic);
    EXPECT_DOUBLE_EQ(got.offset, c.wantOffset);
    EXPECT_DOUBLE_EQ(got.gain, c.wantGain);
    // 0.001f widened to double is not exactly 0.001, so this field needs a tolerance. The other
    // kept values are exact in float.
    EXPECT_NEAR(got.quadratic, c.wantQuadratic, 1e-9);
  }
}

TEST(Gr135DatNavigation, ItsRowHoldsOnlyForFilesThisReaderLoaded) {
  const RecordReaderRow* row = nullptr;
  for (const RecordReaderRow& r : RecordReaderRows()) {
    // The row is found by its number and not by its place, so the table may be reordered.
    if (r.number == 16) row = &r;
  }
  ASSERT_NE(row, nullptr);
  // The row holds only while the gr135 flag is set and g_DisplayCleared is 0; each is changed in
  // turn.
  g_ConvertedTypeFlags.gr135 = 1;
  g_DisplayCleared = 0;
  EXPECT_TRUE(row->holds());
  g_DisplayCleared = 1;  // the conversion library read it
  EXPECT_FALSE(row->holds());
  // No fixture resets these globals here, so the test ends with both at 0 for the tests that
  // follow.
  g_ConvertedTypeFlags.gr135 = 0;
  g_DisplayCleared = 0;
  EXPECT_FALSE(row->holds());
}

class Gr135DatLoad : public LoadFixture {};

TEST_F(Gr135DatLoad, LoadsCztRecordsAndStepsToTheSecond) {
  GrDatLayout dat;
  dat.records.resize(2);
  for (GrRecordLayout& r : dat.records) {
    // Both records are CZT, so the caption must read the same before and after the step.
    r.letter = 'C';
    r.version = 123;
  }
  dat.records[1].neutrons = 40;
  Load(Write("czt.dat", dat.Build().Data()));
  ASSERT_EQ(g_ConvertedTypeFlags.gr135, 1);
  EXPECT_EQ(Text(kRecordBoxId), "1  of  2");
  EXPECT_EQ(g_FileDevicePath, "GR135/CZT/");
  // The installed text may hold more than the reader's own, so only the serial and version part is
  // searched for.
  EXPECT_NE(std::string(g_FileInstrumentInfo).find("Serial # 3514,  Software Ver: 123"), std::string::npos);
  EXPECT_EQ(g_FileGr135SoftwareVersion, 123);
  EXPECT_EQ(g_RecordCaption, " Detector: CZT ");
  ReadNextRecord();
  EXPECT_EQ(Text(kRecordBoxId), "2  of  2");
  EXPECT_EQ(g_RecordCaption, " Detector: CZT ");
}

}  // namespace
