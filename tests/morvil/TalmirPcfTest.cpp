/*
 * Tests the TALMIR PCF reader and writer against files built by PcfLayout and files the writer
 * itself made. Reader tests change layout fields, build the bytes and read them into the global
 * spectrum; writer tests fill that spectrum, write it to a slot of one output file and read the
 * file back. The file is a 256-byte head followed by records of equal size, and much of what is
 * checked follows from that size: how many records a length holds, where one begins, and what
 * happens when a wider record joins narrower ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MorvilTestSupport.h"
#include "morvil/Settings.h"
#include "morvil/TalmirPcf.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"
#include "stores/MorvilStores.h"
#include "support/PcfLayout.h"

using namespace morvil;

class MorvilPcf : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
  }
  // The spectrum is not reset here, so what a test puts into s beforehand is still there when the
  // reader starts. The damage test relies on this.
  void Read(const LayoutBuilder& file, int record = 1) {
    s.InputPath = folder / "in.pcf";
    morvil_test::WriteFile(s.InputPath, file.Data());
    s.RecordNumber = record;
    ReadTalmirPcf(s);
  }
  // A fresh spectrum of `channels` channels (channel j holds j), calibrated 1 keV a channel.
  void NewSpectrum(int channels, const std::string& title = "Title") {
    // A full reset comes first so that a field set for an earlier write cannot end up in the next
    // record. The output file is untouched, which lets a test add records to it one by one.
    ResetSpectrum(s);
    s.InputPath.clear();
    s.ChannelCount = channels;
    for (int j = 1; j <= channels; ++j) s.Counts[j] = static_cast<float>(j);
    s.Title = title;
    s.SourceText = "Source";
    s.SampleDescription = "Description";
    s.AcquisitionDateTime = EncodeDateTime(2012, 5, 6, 7, 8, 9);
    s.DateTimeDisplay = FormatDateTime("dd-mmm-yyyy hh:mm:ss", s.AcquisitionDateTime);
    s.LiveTime = 50.0;
    s.TrueTime = 60.0;
    s.CalibrationValid = 1;
    s.EnergyCoefficients[0] = 2.0;
    s.EnergyCoefficients[1] = 3.0;
    s.EnergyCoefficients[2] = 0.0;
    s.PcfTagChar = 'T';
  }
  void Write(int slot) {
    s.OutputPath = out;
    s.PcfSaveRecordNumber = slot;
    WriteTalmirPcf(s);
    // A fatal assertion leaves just this helper; the calling test runs on after a failed write.
    ASSERT_EQ(s.ErrorFlag, 0) << s.ErrorMessage;
  }
  uint16_t Blocks() const {
    uint16_t blocks = 0;
    const std::string bytes = morvil_test::ReadFile(out);
    // The file opens with the record size in 256-byte blocks, as a little-endian 16-bit number. A
    // record of 1024 channels takes 17: one block of head and 4096 bytes of floats.
    platform::ByteFields(bytes).ReadLE(0, blocks);
    return blocks;
  }
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
  std::string out = folder / "out.pcf";
};

TEST_F(MorvilPcf, ReadsARecordWithItsHeader) {
  PcfLayout pcf;
  Read(pcf.Build());
  ASSERT_EQ(s.ReadOk, 1) << s.ErrorMessage;
  EXPECT_EQ(s.ParentFileType, "Varnes TALMIR PCF");
  EXPECT_EQ(s.PcfDhsHeader, 1);
  EXPECT_EQ(s.PcfHeaderText7, "SN-0042           ");
  EXPECT_EQ(s.PcfHeaderWord, 7);
  EXPECT_EQ(s.PcfHeaderNumber, 12.0);
  EXPECT_EQ(s.PcfHeaderInteger, 34);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[1], 1.0f);
  EXPECT_EQ(s.Counts[1024], 1024.0f);
  EXPECT_EQ(s.Title, "Record title");
  EXPECT_EQ(s.SourceText, "Source");
  EXPECT_EQ(s.SampleDescription, "Description");
  EXPECT_EQ(s.DateTimeText, "1/12/2008 10:20:30");
  EXPECT_EQ(s.PcfTagChar, 'T');
  EXPECT_DOUBLE_EQ(s.TrueTime, 120.0);
  EXPECT_EQ(s.CalibrationValid, 1);
  // The file gives the energy span of the whole spectrum, not a slope, so 3000 over 1024 channels
  // reads as about 2.93 a channel.
  EXPECT_NEAR(s.EnergyCoefficients[1], 3000.0 / 1024, 1e-9);
  EXPECT_EQ(s.NeutronsPresent, 1);
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 25.0);

  pcf.dhs = false;
  // A full scale this small is not taken as a calibration.
  pcf.records[0].fullScale[1] = 5.0f;
  pcf.records[0].date = "2008-01-12T10:20:30Z";
  // The byte 0xFF parts title, source and description, and the Type tags around the source are
  // dropped. The literals are split because a hex escape runs on over hex digits and would swallow
  // the A or C after it.
  pcf.records[0].textArea = "\xFF" "A\xFF<Type>B</Type>\xFF" "C";
  Read(pcf.Build());
  EXPECT_EQ(s.PcfDhsHeader, 0);
  EXPECT_EQ(s.CalibrationValid, 0);
  EXPECT_EQ(s.DateTimeText, "1/12/2008 10:20:30");
  EXPECT_EQ(s.Title, "A");
  EXPECT_EQ(s.SourceText, "B");
  EXPECT_EQ(s.SampleDescription, "C");
}

TEST_F(MorvilPcf, RecordCountsAndChoices) {
  struct Case {
    size_t extra;
    int records;
  };
  // Left-over bytes after the two whole records count as a third when there are 300 of them, but
  // not when there are 200. Record 5 is asked for each time, so RecordNumber also shows the fall
  // back to the last one.
  for (const Case& c : {Case{0, 2}, Case{300, 3}, Case{200, 2}}) {
    PcfLayout pcf;
    pcf.records.resize(2);
    pcf.records[1].firstCount = 500.0f;
    LayoutBuilder b = pcf.Build();
    b.SizeTo(256 + 2 * 4352 + c.extra);
    Read(b, 5);
    EXPECT_EQ(s.RecordCount, c.records) << c.extra;
    EXPECT_EQ(s.RecordNumber, c.records) << c.extra;
  }
  // Record 2 of the last case: the counts of the second record.
  EXPECT_EQ(s.Counts[1], 500.0f);

  EXPECT_EQ(PcfRecordCount(100, 17), 0);
  // The left-over needs more than the 256 bytes of a record head; 257 is enough. The 100 bytes in
  // the check before do not even fill the file head.
  EXPECT_EQ(PcfRecordCount(256 + 257, 17), 1);
}

TEST_F(MorvilPcf, VendorTexts) {
  const std::pair<std::string, std::string> vendors[] = {
      {"Raytheon", "Raytheon ASP"},
      {"Canberra Industries", "Canberra ASP"},
      {"Thermo Electron Corporation", "Thermo ASP"},
  };
  for (const auto& [text, type] : vendors) {
    PcfLayout pcf;
    pcf.vendor = text;
    Read(pcf.Build());
    EXPECT_EQ(s.ParentFileType, type);
    EXPECT_EQ(s.InformationPresent, 1);
    EXPECT_EQ(s.InformationText.rfind("To sum all sample data from this ASP individual detector", 0), 0u);
  }
  PcfLayout late;
  late.records[0].source = "Thermo Fisher Scientific";  // at 256 + 60, inside the first 600 bytes
  Read(late.Build());
  EXPECT_EQ(s.ParentFileType, "SAIC PVT RPM");
  late.records[0].source.clear();
  late.records[0].description = "Raytheon";  // past byte 200: not a vendor mark
  Read(late.Build());
  EXPECT_EQ(s.ParentFileType, "Varnes TALMIR PCF");
}

TEST_F(MorvilPcf, DamagedFiles) {
  // A last record cut after 100 of its 1,024 floats: the channels it lacks are 0.
  PcfLayout cut;
  cut.cutTo = 256 + 256 + 4 * 100;
  // Filled with 9 first, so the zeros checked below must have been written by the reader and
  // cannot be left from a clean array.
  std::fill(std::begin(s.Counts), std::end(s.Counts), 9.0f);
  Read(cut.Build());
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.Counts[100], 100.0f);
  EXPECT_EQ(s.Counts[101], 0.0f);
  EXPECT_EQ(s.Counts[1024], 0.0f);

  PcfLayout huge;
  huge.records[0].channels = 100000;
  Read(huge.Build());
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_NE(s.ErrorMessage.find("100000 channels"), std::string::npos) << s.ErrorMessage;

  PcfLayout none;
  none.blocks = 0;
  Read(none.Build());
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorMessage, "Error reading TALMIR PCF format");
}

TEST_F(MorvilPcf, WritesNewFilesAndRecords) {
  NewSpectrum(1024);
  s.SerialNumber = "SERIAL-1";
  s.SerialNumberPresent = 1;
  s.NeutronsPresent = 1;
  s.NeutronCounts = 100;
  // The neutron time differs from the true time, so the count is scaled to the true time on its
  // way through the file: 100 x 200 / 50 = 400.
  s.NeutronRealTime = 50;
  s.TrueTime = 200;
  Write(0);
  EXPECT_EQ(morvil_test::ReadFile(out).size(), 256u + 256u + 4096u);
  EXPECT_EQ(Blocks(), 17);
  EXPECT_EQ(s.PcfSaveRecordNumber, 1);
  // The serial number is padded with blanks in its fixed field in the file head.
  EXPECT_EQ(morvil_test::ReadFile(out).substr(166, 10), "SERIAL-1  ");

  s.InputPath = out;
  s.RecordNumber = 1;
  ReadTalmirPcf(s);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 400.0);
  EXPECT_EQ(s.Title, "Title");
  EXPECT_EQ(s.SourceText, "Source");
  EXPECT_EQ(s.DateTimeText, "5/6/2012 07:08:09");
  EXPECT_NEAR(s.EnergyCoefficients[0], 2.0, 1e-3);
  EXPECT_NEAR(s.EnergyCoefficients[1], 3.0, 1e-6);
  EXPECT_EQ(s.Counts[1024], 1024.0f);

  // Slot 0 and count + 2 append; slot 1 replaces.
  const struct {
    int slot;
    int records;
    const char* firstTitle;
  } steps[] = {{0, 2, "Title"}, {4, 3, "Title"}, {1, 3, "Replaced"}};
  // One record exists at the start. Slot 0 adds the second, slot 4 is two past the count of 2 and
  // adds the third, and slot 1 overwrites in place. Reading record 1 after each write shows
  // whether the first record was touched.
  for (const auto& step : steps) {
    NewSpectrum(1024, step.slot == 1 ? "Replaced" : "Title");
    Write(step.slot);
    s.InputPath = out;
    s.RecordNumber = 1;
    ReadTalmirPcf(s);
    EXPECT_EQ(s.RecordCount, step.records) << step.slot;
    EXPECT_EQ(s.Title, step.firstTitle) << step.slot;
  }

  // A 4,096-channel record re-blocks the earlier ones.
  NewSpectrum(4096, "Wide");
  Write(0);
  // 4096 floats are 64 blocks, and the head makes 65.
  EXPECT_EQ(Blocks(), 65);
  s.InputPath = out;
  for (int record : {1, 4}) {
    s.RecordNumber = record;
    ReadTalmirPcf(s);
    EXPECT_EQ(s.RecordCount, 4);
    // The narrow record now sits in a slot of 65 blocks but must still report its own 1024
    // channels.
    EXPECT_EQ(s.ChannelCount, record == 1 ? 1024 : 4096);
    EXPECT_EQ(s.Counts[1024], 1024.0f);
  }
}

TEST_F(MorvilPcf, LongTexts) {
  const std::string seventy(70, 'x');
  struct Case {
    std::string title, source, description;
    std::string readTitle, readSource, readDescription;
  };
  // The three texts share 180 bytes, of which three go to the 0xFF marks, leaving 177. In the
  // second case 100 + 60 + 50 is too much, so the source is dropped and the other two fit. In the
  // third the description alone is too long: title and source go and it is cut to 177.
  const Case cases[] = {
      {seventy, "S", "D", seventy, "S", "D"},
      {std::string(100, 't'), std::string(60, 's'), std::string(50, 'd'), std::string(127, 't').substr(0, 127),
       "", std::string(50, 'd')},
      {"T", "S", std::string(200, 'd'), "", "", std::string(177, 'd')},
  };
  for (const Case& c : cases) {
    // Slot 0 appends to an existing file, so the old one must go for each case to be the first
    // record.
    std::remove(out.c_str());
    NewSpectrum(1024, c.title);
    s.SourceText = c.source;
    s.SampleDescription = c.description;
    Write(0);
    EXPECT_EQ(morvil_test::ReadFile(out)[256], '\xFF');
    s.InputPath = out;
    ReadTalmirPcf(s);
    // The expected title is cut to the length of the one written, so the second case compares 100
    // characters, not 127.
    EXPECT_EQ(s.Title, c.readTitle.substr(0, std::min(c.title.size(), c.readTitle.size())));
    EXPECT_EQ(s.SourceText, c.readSource);
    EXPECT_EQ(s.SampleDescription, c.readDescription);
  }
}
