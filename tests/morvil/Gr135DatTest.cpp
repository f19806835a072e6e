/*
 * Binary GR-130 and GR-135 files are built from record layouts, written to a scratch folder and
 * read by ReadGr135Dat into the global spectrum record. The tests cover how records are found and
 * told apart, what the reader falls back on when a header field is missing or unusable, and
 * whether files from the two writers read back with the same values. Writers and reader share the
 * one record, so a written spectrum is overwritten when it is read back.
 */
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/Gr135Dat.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"
#include "support/GrDatLayout.h"

using namespace morvil;

class MorvilGrDat : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  // The reader takes its path and record number from s and may change the number, so both are set
  // again for each read.
  void Read(const LayoutBuilder& file, int record = 1) {
    s.InputPath = folder / "in.dat";
    morvil_test::WriteFile(s.InputPath, file.Data());
    s.RecordNumber = record;
    ReadGr135Dat(s);
  }
  void Read(const GrDatLayout& dat, int record = 1) { Read(dat.Build(), record); }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

TEST_F(MorvilGrDat, RecordKindsAndTheirFields) {
  struct Case {
    GrRecordLayout record;
    const char* type;
    double trueTime, liveTime;
    int channels;
  };
  const Case cases[] = {
      {GrRecordLayout::MakeVersion2(), "GR-135 v2, Serial #3514, RecordSize: 2124 bytes", 100.0, 90.0, 1024},
      {GrRecordLayout::MakeGr130(), "GR-130, Serial #1609, RecordSize: 560 bytes", 100.0, 90.0, 256},
      {GrRecordLayout::MakeVersion1(2099), "GR-135 v1, RecordSize: 2099 bytes", 90.0, 90.0, 1024},
      {GrRecordLayout::MakeVersion1(2124), "GR-135 v1, RecordSize: 2124 bytes", 90.0, 90.0, 1024},
      {GrRecordLayout::MakeVersion1(2127), "GR-135 v1, RecordSize: 2127 bytes", 90.0, 90.0, 1024},
      {GrRecordLayout::MakeVersion1(2200), "GR-135 v1, RecordSize: 2200 bytes", 90.0, 90.0, 1024},
  };
  for (const Case& c : cases) {
    GrDatLayout dat;
    dat.records = {c.record};
    Read(dat);
    ASSERT_EQ(s.ReadOk, 1) << c.type << ": " << s.ErrorMessage;
    EXPECT_EQ(s.ParentFileType, c.type);
    EXPECT_EQ(s.RecordCount, 1);
    EXPECT_EQ(s.ChannelCount, c.channels);
    EXPECT_EQ(s.DateTimeText, "1/25/2008 10:59:03") << c.type;
    EXPECT_DOUBLE_EQ(s.TrueTime, c.trueTime) << c.type;
    // Version 1 records keep no live time: the settled record takes the true time for it.
    EXPECT_DOUBLE_EQ(s.LiveTime, c.liveTime) << c.type;
    // The first two channels and the last one come back as 0 whatever the record kind; the others
    // hold their own channel number.
    EXPECT_EQ(s.Counts[2], 0.0f);
    EXPECT_EQ(s.Counts[3], 3.0f) << c.type;
    EXPECT_EQ(s.Counts[c.channels - 1], static_cast<float>(c.channels - 1)) << c.type;
    EXPECT_EQ(s.Counts[c.channels], 0.0f);
    EXPECT_EQ(s.CalibrationValid, 1) << c.type;
    EXPECT_NEAR(s.EnergyCoefficients[1], 3.0, 1e-9) << c.type;
    EXPECT_EQ(s.WarningPresent, 0) << s.WarningText;
  }
  // The record still holds the last case, a version 1 file, which has no neutron count. The
  // default layout read next does have one.
  EXPECT_EQ(s.NeutronsPresent, 0);
  Read(GrDatLayout());
  EXPECT_EQ(s.NeutronsPresent, 1);
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 12.0);
}

TEST_F(MorvilGrDat, FindingRecords) {
  GrDatLayout two;
  two.records = {GrRecordLayout::MakeVersion2(), GrRecordLayout::MakeVersion2()};
  // The second serial number shows which of two otherwise equal records was read.
  two.records[1].serial = 77;
  LayoutBuilder b = two.Build();
  // A stray sync with a starting letter inside the first record's data.
  b.Text(1000, "ZZZZ135", 7).Text(1008, "A", 1);
  // Record 5 is moved to the last one. If the stray sync were taken for a record, the count would
  // be 3 instead of 2.
  Read(b, 5);
  EXPECT_EQ(s.RecordCount, 2);
  EXPECT_EQ(s.RecordNumber, 2);
  EXPECT_EQ(s.SerialNumber, "77");

  // 'S' and 'D' records decide the kind but are not records.
  GrDatLayout status;
  status.records = {GrRecordLayout::MakeGr130(), GrRecordLayout::MakeGr130(), GrRecordLayout::MakeGr130()};
  status.records[0].letter = 'S';
  status.records[1].letter = 'D';
  Read(status);
  EXPECT_EQ(s.RecordCount, 1);
  EXPECT_EQ(s.ParentFileType, "GR-130, Serial #1609, RecordSize: 560 bytes");

  // The first text has no sync at all. The second has one, but its 509 bytes are fewer than even
  // the 560 of a GR-130 record.
  for (const std::string& bytes : {std::string(4000, 'x'), std::string("ZZZZ135UA") + std::string(500, '\0')}) {
    Read(LayoutBuilder().Bytes(0, bytes));
    EXPECT_EQ(s.ErrorFlag, 1);
    EXPECT_EQ(s.ErrorMessage, "No synchronization string not found");
  }
  // This file is never written, so the general read error is expected and not the one about the
  // sync.
  s.InputPath = folder / "none.dat";
  ReadGr135Dat(s);
  EXPECT_EQ(s.ErrorMessage, "Error reading an Exploranium GR-135 binary spectrum");
}

TEST_F(MorvilGrDat, HeaderWarningsAndSearches) {
  // Leaving out the marks costs only a warning: the kind is still recognised and the record is
  // read.
  GrRecordLayout unmarked2 = GrRecordLayout::MakeVersion2();
  unmarked2.marked = false;
  GrRecordLayout unmarked1 = GrRecordLayout::MakeVersion1(2124);
  unmarked1.marked = false;
  const std::pair<GrRecordLayout, const char*> unmarked[] = {
      {unmarked2, "The header is missing the string \"135\" at offsets 5, 6, and 7"},
      {unmarked1, "The header is missing the 16-bit integer \"1024\" at offsets 6 and 7"},
  };
  for (const auto& [record, warning] : unmarked) {
    GrDatLayout dat;
    dat.records = {record};
    Read(dat);
    EXPECT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.WarningText, warning);
  }

  // No date where the layout puts it: a search of the header finds one.  Date bytes of 0 are an
  // undated spectrum's: nothing is searched for.
  GrDatLayout searched;
  // As year, month, day this is 99, 13, 99. There is no such month or day, which sends the reader
  // to its search.
  searched.records[0].date = 991399000000;
  LayoutBuilder b = searched.Build();
  // The 0xFF before the planted date cannot be decimal digits, so no date can start on it. The
  // message counts from 1, so offset 60 is reported as 61.
  b.Le<uint8_t>(59, 0xFF).Bcd(60, 6, 110304050607);
  Read(b);
  EXPECT_EQ(s.DateTimeText, "3/4/2011 05:06:07");
  EXPECT_EQ(s.InformationText, "A possible date and time was found in a search of the header at 61 but may not be correct.");
  searched.records[0].date = 0;
  // The same date is planted again, but with a zero date in its usual place it must be left alone.
  LayoutBuilder undated = searched.Build();
  undated.Le<uint8_t>(59, 0xFF).Bcd(60, 6, 110304050607);
  Read(undated);
  EXPECT_EQ(s.DateTimeRead, 0);

  // A version 1 record of 2099 bytes without a calibration: 51 header positions are tried.
  GrDatLayout irregular;
  irregular.records = {GrRecordLayout::MakeVersion1(2099)};
  for (float& term : irregular.records[0].calibration) term = 0.0f;
  LayoutBuilder i = irregular.Build();
  // An offset of 10 and a slope of 2.5 are planted at bytes 13 and 17. The warning counts from 1
  // and names 14.
  i.Le<float>(13, 10.0f).Le<float>(17, 2.5f);
  Read(i);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_EQ(s.WarningText, "Warning. Irregular GR energy calibration apparently found at HeaderStart + 14");
  EXPECT_NEAR(s.EnergyCoefficients[1], 2.5, 1e-9);
}

TEST_F(MorvilGrDat, DefaultCalibrations) {
  GrRecordLayout gr130 = GrRecordLayout::MakeGr130();
  GrRecordLayout czt = GrRecordLayout::MakeVersion2();
  czt.letter = 'C';
  GrRecordLayout nai = GrRecordLayout::MakeVersion1(2124);
  const std::pair<GrRecordLayout, std::string> cases[] = {
      {gr130, "Warning. Default GR130 energy calibration for NaI has been assumed."},
      {czt, "Warning. Default GR135 energy calibration for CZT has been assumed."},
      {nai, "Warning. Default GR135 energy calibration for NaI has been assumed."},
  };
  // The record is taken by copy, so clearing its calibration leaves the layouts above unchanged.
  for (auto [record, warning] : cases) {
    for (float& term : record.calibration) term = 0.0f;
    GrDatLayout dat;
    dat.records = {record};
    Read(dat);
    EXPECT_EQ(s.CalibrationValid, 1);
    // Only the start of the warning is compared, so further text may follow it.
    EXPECT_EQ(s.WarningText.rfind(warning, 0), 0u) << s.WarningText;
  }
  EXPECT_NE(s.ParentFileType.find("v1"), std::string::npos);
  // The loop cleared only a copy, so czt still has its own calibration here. The letter C adds CZT
  // to the type.
  Read([&] {
    GrDatLayout dat;
    dat.records = {czt};
    return dat;
  }());
  EXPECT_EQ(s.ParentFileType, "GR-135 v2, Serial #3514, CZT, RecordSize: 2124 bytes");
}

TEST_F(MorvilGrDat, WrittenRecordsReadBack) {
  // Resets the record and fills it with known values for a writer. It must run before each write,
  // because reading the last file back has replaced the contents of s.
  auto fill = [this](int channels) {
    ResetSpectrum(s);
    s.InputPath.clear();
    s.ChannelCount = channels;
    // Channels past the spectrum's own hold 99, so a writer that copies beyond ChannelCount is
    // found out when the file is read back.
    for (int j = 1; j <= 1024; ++j) s.Counts[j] = static_cast<float>(j <= channels ? j : 99);
    s.AcquisitionDateTime = EncodeDateTime(2009, 11, 12, 13, 14, 15);
    s.DateTimeRead = 1;
    s.TrueTime = 200.0;
    s.LiveTime = 180.5;
    s.CalibrationValid = 1;
    s.EnergyCoefficients[0] = 1.0;
    s.EnergyCoefficients[1] = 2.5;
    s.EnergyCoefficients[2] = 0.0001;
    s.NeutronsPresent = 1;
    s.NeutronCounts = 41.6;
    s.OutputPath = folder / "out.dat";
  };
  fill(256);
  // This is more than 16 bits can hold. It is written as 65535, with a warning that counts the
  // channels affected.
  s.Counts[10] = 70000.0f;
  WriteGr130Dat(s);
  EXPECT_NE(s.WarningText.find("1 channel count(s) outside 0 to 65535"), std::string::npos) << s.WarningText;
  std::string bytes = morvil_test::ReadFile(s.OutputPath);
  ASSERT_EQ(bytes.size(), 560u);
  uint8_t check = 0;
  for (char c : bytes) check ^= static_cast<uint8_t>(c);
  EXPECT_EQ(check, 0);  // the last byte makes the whole record XOR to 0
  s.InputPath = s.OutputPath;
  ReadGr135Dat(s);
  ASSERT_EQ(s.ReadOk, 1);
  // The source has no serial number; its calibration is written in place of the template's.
  EXPECT_EQ(s.SerialNumberPresent, 0);
  EXPECT_EQ(s.WarningText.find("Default GR130 energy calibration"), std::string::npos) << s.WarningText;
  EXPECT_NEAR(s.EnergyCoefficients[1], 2.5, 1e-6);
  EXPECT_NEAR(s.EnergyCoefficients[2], 0.0001, 1e-9);
  EXPECT_EQ(s.DateTimeText, "11/12/2009 13:14:15");
  EXPECT_DOUBLE_EQ(s.TrueTime, 200.0);
  EXPECT_DOUBLE_EQ(s.LiveTime, 180.5);
  EXPECT_EQ(s.Counts[10], 65535.0f);
  EXPECT_EQ(s.Counts[255], 255.0f);
  // The source had 256 in this channel, but the last channel always reads back as 0.
  EXPECT_EQ(s.Counts[256], 0.0f);

  fill(512);
  WriteGr135Dat(s);
  // The channels the file holds beyond the spectrum's are named.
  EXPECT_NE(s.WarningText.find("The spectrum's 512 channels were written as 1024, channels 513 to 1024 as 0"),
            std::string::npos)
      << s.WarningText;
  bytes = morvil_test::ReadFile(s.OutputPath);
  ASSERT_EQ(bytes.size(), 2124u);
  s.InputPath = s.OutputPath;
  ReadGr135Dat(s);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "GR-135 v2, Serial #0, RecordSize: 2124 bytes");
  EXPECT_EQ(s.SerialNumberPresent, 0);
  EXPECT_EQ(s.WarningPresent, 0) << s.WarningText;
  EXPECT_NEAR(s.EnergyCoefficients[1], 2.5, 1e-6);
  // The neutron count is kept as a whole number, so 41.6 is rounded to 42.
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 42.0);
  EXPECT_DOUBLE_EQ(s.TrueTime, 200.0);
  EXPECT_DOUBLE_EQ(s.LiveTime, 180.5);
  EXPECT_EQ(s.Counts[3], 3.0f);
  EXPECT_EQ(s.Counts[512], 512.0f);
  // The source held 99 here, beyond its 512 channels, and 0 must be written in its place.
  EXPECT_EQ(s.Counts[513], 0.0f);
  EXPECT_EQ(s.Counts[1023], 0.0f);

  fill(1024);
  // With no calibration to write, the file gets a default slope of 2.876045 and the writer gives
  // no warning.
  s.CalibrationValid = 0;
  s.NeutronsPresent = 0;
  WriteGr135Dat(s);
  EXPECT_EQ(s.WarningPresent, 0) << s.WarningText;
  s.InputPath = s.OutputPath;
  ReadGr135Dat(s);
  EXPECT_NEAR(s.EnergyCoefficients[1], 2.876045, 1e-6);
  EXPECT_EQ(s.Counts[1023], 1023.0f);
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 0.0);
}
