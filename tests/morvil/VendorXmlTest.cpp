/*
 * Tests the readers of three XML spectrum formats, the number-list parser, and whole conversion
 * jobs on the same formats. In the reader tests a fixture struct is turned into XML text, Read
 * writes it to the scratch folder and calls the reader directly, and the result is checked in the
 * one global spectrum. Read doesn't reset that spectrum between calls, so a value left by an
 * earlier record can show up in a later check. The job tests go through an INI file instead, which
 * carries the request in and the answers out.
 */
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "VendorReaderTest.h"
#include "morvil/Job.h"
#include "morvil/Settings.h"
#include "morvil/VendorXml.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"
#include "support/MorvilXmlFixtures.h"

using namespace morvil;
using namespace morvil_fixtures;

class MorvilVendorXml : public MorvilReaderTest {};

// A record number past the end is brought down to the last record and written back: 7 asked of two
// records reads 2. The number asked therefore can't be taken from s.RecordNumber after a read.
TEST_F(MorvilVendorXml, AramRecordsAreTheSpectraInFileOrder) {
  const AramFile file;
  struct Case {
    int asked;
    int read;
    const char* title;
    float channel3;
    double trueTime;
  } cases[] = {
      {1, 1, "Sample", 3.0f, 20.0},
      {2, 2, "Background", 6.0f, 300.0},
      {7, 2, "Background", 6.0f, 300.0},
  };
  for (const Case& c : cases) {
    Read(AramXml(file), ReadAramXml, c.asked);
    EXPECT_EQ(s.RecordCount, 2) << c.asked;
    EXPECT_EQ(s.RecordNumber, c.read) << c.asked;
    EXPECT_EQ(s.Title, c.title) << c.asked;
    EXPECT_EQ(s.ChannelCount, 512) << c.asked;
    EXPECT_EQ(s.Counts[3], c.channel3) << c.asked;
    EXPECT_DOUBLE_EQ(s.TrueTime, c.trueTime) << c.asked;
    EXPECT_EQ(s.ReadOk, 1) << c.asked;
    EXPECT_EQ(s.ParentFileType, "ARAM Version 2");
    EXPECT_EQ(s.DateTimeText, "5/6/2009 07:08:09");
    EXPECT_EQ(s.TimeZoneText, "+00:00");
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 3.0);
  }
  // Neutrons go with the sample only: two pods, their counts summed and their times averaged.
  Read(AramXml(file), ReadAramXml, 1);
  EXPECT_EQ(s.NeutronsPresent, 1);
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 20.0);
  EXPECT_DOUBLE_EQ(s.NeutronRealTime, 21.0);
  EXPECT_EQ(s.InformationText, "Number of neutron detector pods was 2");
  // The background is read straight after the sample, so the neutron flag and the information flag
  // set for the sample have to be cleared by this read.
  Read(AramXml(file), ReadAramXml, 2);
  EXPECT_EQ(s.NeutronsPresent, 0);
  EXPECT_EQ(s.InformationPresent, 0);
  // Every event's spectra are records; record 0 reads nothing.
  AramFile three = file;
  // Three events with a sample and a background each make 6 records. The count is filled in even
  // though record 0 leaves ReadOk at 0.
  three.extraEvents = 2;
  Read(AramXml(three), ReadAramXml, 0);
  EXPECT_EQ(s.RecordCount, 6);
  EXPECT_EQ(s.ReadOk, 0);
}

// Each record is its own spectrum, with its own event's start, neutrons and calibration.
TEST_F(MorvilVendorXml, AramRecordsReadTheirOwnEvents) {
  // Builds one event whose two lists hold 209 numbers each: the nine passed in and 200 zeros. The
  // coefficients are passed as a whole element, so an empty string leaves the element out
  // altogether.
  auto event = [](const char* start, std::string sample, std::string background, const char* neutrons,
                        const char* coefficients) {
    for (int k = 0; k < 200; ++k) sample += " 0", background += " 0";
    return std::string("<event version=\"2\" start_iso8601=\"") + start + "\">\n<gamma>\n<sample><channels realtime=\"1000\" "
           "livetime=\"900\">" + sample + "</channels></sample>\n<background><channels realtime=\"2000\" "
           "livetime=\"1900\">" + background + "</channels></background>\n</gamma>\n<neutron><counts total=\"" +
           neutrons + "\"/><realtime total=\"1000\"/></neutron>\n" + coefficients + "</event>\n";
  };
  const std::string text = "<portal monitor_type=\"ARAM\">\n" +
                           event("2009-05-06T07:08:09", "1 2 3 0 0 0 0 0 0", "4 5 6 0 0 0 0 0 0", "11",
                                 "<Coefficients>1 2</Coefficients>") +
                           event("2010-01-02T03:04:05", "7 8 9 0 0 0 0 0 0", "10 11 12 0 0 0 0 0 0", "13", "") + "</portal>\n";
  // Neutrons of -1 mark a background, which must report none. The second event has no
  // coefficients, so its records expect the default gain 3.371386 and not the 2.0 of the event
  // before it.
  struct Case {
    int record;
    const char* title;
    float channel1;
    const char* date;
    int neutrons;
    double gain;
  } cases[] = {
      {1, "Sample", 1.0f, "5/6/2009 07:08:09", 11, 2.0},
      {2, "Background", 4.0f, "5/6/2009 07:08:09", -1, 2.0},
      {3, "Sample", 7.0f, "1/2/2010 03:04:05", 13, 3.371386},
      {4, "Background", 10.0f, "1/2/2010 03:04:05", -1, 3.371386},
  };
  for (const Case& c : cases) {
    Read(text, ReadAramXml, c.record);
    EXPECT_EQ(s.RecordCount, 4);
    EXPECT_EQ(s.ReadOk, 1) << c.record;
    EXPECT_EQ(s.Title, c.title) << c.record;
    EXPECT_EQ(s.Counts[1], c.channel1) << c.record;
    EXPECT_EQ(s.DateTimeText, c.date) << c.record;
    EXPECT_EQ(s.NeutronsPresent, c.neutrons >= 0) << c.record;
    // For a background only the presence flag is compared, as -1 is a marker and no count.
    if (c.neutrons >= 0) {
      EXPECT_DOUBLE_EQ(s.NeutronCounts, c.neutrons) << c.record;
    }
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], c.gain) << c.record;
  }
}

// One event may hold every spectrum: each takes the event's start, calibration and (a sample) its pods.
TEST_F(MorvilVendorXml, AramSpectraOfOneEventShareItsStartNeutronsAndCalibration) {
  std::string text =
      "<portal monitor_type=\"ARAM\">\n<event version=\"2\" start_iso8601=\"2009-05-06T07:08:09\">\n<gamma>\n";
  // Odd records are samples and even ones backgrounds. The first number of each list is its record
  // number, so Counts[1] tells which list was read.
  for (int r = 1; r <= 4; ++r) {
    const std::string element = r % 2 ? "sample" : "background";
    text += "<" + element + "><channels realtime=\"1000\" livetime=\"900\">" + std::to_string(r);
    for (int k = 0; k < 200; ++k) text += " 0";
    text += "</channels></" + element + ">\n";
  }
  text += "</gamma>\n<neutron><counts total=\"5\"/><realtime total=\"1000\"/></neutron>\n<neutron><counts total=\"7\"/>"
          "<realtime total=\"3000\"/></neutron>\n<Coefficients>1 2</Coefficients>\n</event>\n</portal>\n";
  for (int record = 1; record <= 4; ++record) {
    Read(text, ReadAramXml, record);
    EXPECT_EQ(s.RecordCount, 4);
    EXPECT_EQ(s.ReadOk, 1) << record;
    EXPECT_EQ(s.Title, record % 2 ? "Sample" : "Background") << record;
    EXPECT_EQ(s.Counts[1], static_cast<float>(record)) << record;
    EXPECT_EQ(s.DateTimeText, "5/6/2009 07:08:09") << record;
    EXPECT_EQ(s.NeutronsPresent, record % 2) << record;
    // The two pods give 5 + 7 = 12 counts and a mean time of (1000 + 3000) / 2 = 2000 ms, that is
    // 2.0 s. Record 2 follows record 1 in the same spectrum, so the zeros also prove that the
    // sample's values were cleared.
    EXPECT_DOUBLE_EQ(s.NeutronCounts, record % 2 ? 12.0 : 0.0) << record;
    EXPECT_DOUBLE_EQ(s.NeutronRealTime, record % 2 ? 2.0 : 0.0) << record;
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], 2.0) << record;
    EXPECT_EQ(s.WarningPresent, 0) << record;
  }
}

TEST_F(MorvilVendorXml, AramCalibrationVersionAndMissingParts) {
  // Coefficients 0 and 1 with nothing more, where energy equals channel number, count as no
  // calibration, and 7 and 8 in the seventh and eighth places don't change that. A third term of
  // 0.001 makes it valid. An empty list is valid too, because the default replaces it, with a
  // warning. Version 3 is still read, but under the unknown-version name.
  struct Case {
    std::string coefficients;
    std::string version;
    bool background;
    int valid;
    double gain;
    std::string parent;
    std::string warning;
  } cases[] = {
      {"0 1", "2", true, 0, 1.0, "ARAM Version 2", ""},
      {"0 1 0 0 0 0 7 8", "2", true, 0, 1.0, "ARAM Version 2", ""},
      {"0 1 0.001", "3", true, 1, 1.0, "ARAM Unknown Version", ""},
      {"", "2", true, 1, 3.371386, "ARAM Version 2", "A default energy calibration has been assumed. None was given."},
      {"1 2", "2", false, 1, 2.0, "ARAM Version 2", "No <gamma><background> elements found"},
  };
  for (const Case& c : cases) {
    AramFile file;
    file.coefficients = c.coefficients;
    file.version = c.version;
    file.background = c.background;
    Read(AramXml(file), ReadAramXml, 1);
    EXPECT_EQ(s.CalibrationValid, c.valid) << c.coefficients;
    EXPECT_DOUBLE_EQ(s.EnergyCoefficients[1], c.gain) << c.coefficients;
    EXPECT_EQ(s.ParentFileType, c.parent) << c.coefficients;
    // The text is compared only where the flag is set; without the flag, no warning is expected.
    EXPECT_EQ(s.WarningPresent ? s.WarningText : "", c.warning) << c.coefficients;
  }
  // A file without a single channel list reports no records and reads nothing.
  Read("<portal monitor_type=\"ARAM\"><event><gamma></gamma></event></portal>", ReadAramXml, 1);
  // With both kinds of spectrum absent, the two warnings are joined in one text with a space
  // between them.
  EXPECT_EQ(s.RecordCount, 0);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.WarningText, "No <gamma><sample> elements found No <gamma><background> elements found");
}

// The three sample lists are added channel by channel into one spectrum, so channel 1023 holds 6 x
// 1023 = 6138, while channel 1024 is expected to be 0. The times add up as well: 3 x 10 s = 30 s.
TEST_F(MorvilVendorXml, NucSafeSumsItsSampleLists) {
  Read(NucSafeXml(NucSafeFile{}), ReadNucSafeXml);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[1], 6.0f);      // 1 + 2 + 3
  EXPECT_EQ(s.Counts[1023], 6138.0f);
  EXPECT_EQ(s.Counts[1024], 0.0f);
  EXPECT_EQ(s.ErrorFlag, 0);
  EXPECT_DOUBLE_EQ(s.NeutronCounts, 18.0);
  EXPECT_EQ(s.NeutronBackgroundPresent, 1);
  // The background is scaled from one sample's duration to the whole measurement: 4 x 30 / 10 =
  // 12.
  EXPECT_DOUBLE_EQ(s.NeutronBackgroundCounts, 12.0);  // 4 over one 10 s sample, for 30 s
  EXPECT_DOUBLE_EQ(s.TrueTime, 30.0);
  EXPECT_EQ(s.WarningText, "A default energy calibration has been assumed.");
  EXPECT_EQ(s.InformationText, "Neither live time nor energy calibration are provided by the NucSafe format.");
  EXPECT_EQ(s.ParentFileType, "NucSafe XML");
  EXPECT_DOUBLE_EQ(s.EnergyCoefficients[0], -19.104);
  // The calibration counts as valid although it is the assumed one, so only the warning tells the
  // two apart.
  EXPECT_EQ(s.CalibrationValid, 1);
}

TEST_F(MorvilVendorXml, NucSafeZonesTimesAndUnevenLists) {
  // The clock time is kept as written and the offset goes into its own field, so 10:20:30-05:00
  // isn't shifted, and Z becomes +00:00. Three samples of 12 s make 36 s against the header's 30
  // s, and that warning takes the place of the calibration one. Lists of uneven length set an
  // error message, yet the read still succeeds.
  struct Case {
    std::string start;
    std::string sampleRealTime;
    std::vector<int> channels;
    std::string date;
    std::string zone;
    int backgroundPresent;
    std::string warning;
    std::string error;
  } cases[] = {
      {"2010-03-04T10:20:30Z", "PT10S", {512, 512, 512}, "3/4/2010 10:20:30", "+00:00", 1,
       "A default energy calibration has been assumed.", "No errors reported"},
      {"2010-03-04T10:20:30-05:00", "PT10S", {512, 512, 512}, "3/4/2010 10:20:30", "-05:00", 1,
       "A default energy calibration has been assumed.", "No errors reported"},
      {"2010-03-04T10:20:30+01:00", "PT12S", {512, 512, 512}, "3/4/2010 10:20:30", "+01:00", 1,
       "Cumulated times for each sample did not match the total time reported in the header", "No errors reported"},
      // No sample duration: nothing to scale the background by, so it is dropped.
      {"2010-03-04T10:20:30Z", "", {512, 512, 512}, "3/4/2010 10:20:30", "+00:00", 0,
       "Cumulated times for each sample did not match the total time reported in the header", "No errors reported"},
      {"2010-03-04T10:20:30Z", "PT10S", {512, 256, 512}, "3/4/2010 10:20:30", "+00:00", 1,
       "A default energy calibration has been assumed.", "Not all samples had the same number of channels"},
  };
  for (const Case& c : cases) {
    NucSafeFile file;
    file.start = c.start;
    file.sampleRealTime = c.sampleRealTime;
    file.sampleChannels = c.channels;
    Read(NucSafeXml(file), ReadNucSafeXml);
    EXPECT_EQ(s.DateTimeText, c.date) << c.start;
    EXPECT_EQ(s.TimeZoneText, c.zone) << c.start;
    EXPECT_EQ(s.NeutronBackgroundPresent, c.backgroundPresent) << c.sampleRealTime;
    EXPECT_EQ(s.WarningText, c.warning) << c.start << c.sampleRealTime;
    EXPECT_EQ(s.ErrorMessage, c.error);
    EXPECT_EQ(s.ChannelCount, c.channels.back());
    EXPECT_EQ(s.ReadOk, 1);
  }
  // A header without any sample gives no spectrum, so the read fails.
  Read("<NucSafeDat><StartTime>2010-03-04T10:20:30Z</StartTime></NucSafeDat>", ReadNucSafeXml);
  EXPECT_EQ(s.ReadOk, 0);
}

// The file puts the time before the date and the reader swaps them: "10:20:30 3/4/2010" becomes
// "3/4/2010 10:20:30". The spectrum number is appended to the title only when there is one, so an
// empty number leaves plain "Gate 4" with no dangling suffix.
TEST_F(MorvilVendorXml, MiniradiacTitleDateAndSpectrum) {
  struct Case {
    std::string specNum;
    std::string tod;
    std::string title;
    std::string date;
  } cases[] = {
      {"17", "10:20:30 3/4/2010", "Gate 4, Spectrum Number 17", "3/4/2010 10:20:30"},
      {"", "14:00:00 12/31/2009", "Gate 4", "12/31/2009 14:00:00"},
  };
  for (const Case& c : cases) {
    MiniradiacFile file;
    file.specNum = c.specNum;
    file.tod = c.tod;
    Read(MiniradiacXml(file), ReadMiniradiacXml);
    ASSERT_EQ(s.ReadOk, 1);
    EXPECT_EQ(s.Title, c.title);
    EXPECT_EQ(s.DateTimeText, c.date);
    EXPECT_EQ(s.DateTimeRead, 1);
    EXPECT_EQ(s.ChannelCount, 1024);
    EXPECT_EQ(s.Counts[1024], 1024.0f);
    EXPECT_DOUBLE_EQ(s.LiveTime, 58.5);
    EXPECT_DOUBLE_EQ(s.TrueTime, 60.0);
    EXPECT_EQ(s.ParentFileType, "None");
  }
}

// Number lists from the file are not bounded by it: a list longer than the record is refused.
TEST_F(MorvilVendorXml, ListsLongerThanTheRecordAreRefused) {
  MiniradiacFile mini;
  mini.channels = kMaxChannels + 10;
  Read(MiniradiacXml(mini), ReadMiniradiacXml);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  // The message has to name the limit, so a change of kMaxChannels needs this text changed too.
  EXPECT_NE(s.ErrorMessage.find("65536"), std::string::npos);
  AramFile aram;
  // One channel over the limit tests the exact edge.
  aram.channels = kMaxChannels + 1;
  Read(AramXml(aram), ReadAramXml, 2);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  NucSafeFile nuc;
  nuc.sampleChannels = {kMaxChannels + 1};
  Read(NucSafeXml(nuc), ReadNucSafeXml);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
}

TEST(MorvilNumberList, StopsAtTheNextTagAndRefusesAWord) {
  std::vector<double> got;
  // The callback gets each number in turn, and the return value is how many it was given. Spaces,
  // tabs and line ends all separate numbers, and the 4 behind the tag is never reached.
  const int n = ReadNumberList(" 1\t2.5\r\n3<tag> 4", 0, [&got](double v) {
    got.push_back(v);
    return true;
  });
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got, (std::vector<double>{1.0, 2.5, 3.0}));
  // A word among the numbers would move every later one down: the read is refused.
  ClearReadRefused();
  // The refusal is both thrown and kept in a global flag, so the flag is cleared before this check
  // and again after it.
  EXPECT_THROW(ReadNumberList("1 x 3", 0, [](double) { return true; }), MorvilError);
  EXPECT_TRUE(ReadRefused());
  ClearReadRefused();
  EXPECT_EQ(ReadNumberList("", 0, [](double) { return true; }), 0);
  // A callback that returns false ends the list, but the number it turned down is still counted: 1
  // is accepted, 2 is refused, and the result is 2.
  EXPECT_EQ(ReadNumberList("1 2 3 4", 0, [](double v) { return v < 2; }), 2);
}

// Through whole jobs: the dispatch finds the readers by their signatures.
class MorvilVendorXmlJob : public ::testing::Test {
 protected:
  // Points the library at the scratch work folder, where Run puts the INI file. This has to be
  // done before a job starts.
  void SetUp() override {
    ResetMorvilStores();
    g_SpecialPath = work / "";
    g_SpecialPathSet = 1;
  }
  // Writes a request for one record, runs the job and returns the same INI file, to which the job
  // has added its answers. Every run names the same o.spe as output, so a test must look at that
  // file before it calls Run again.
  std::string Run(const std::string& input, int record) {
    morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input + "\r\nRecordNumber=" +
                                                       std::to_string(record) + "\r\nSaveAsFileSpec=" + data / "o.spe" +
                                                       "\r\n");
    RunConversionJob("ReadAnyWriteSpe");
    return morvil_test::ReadFile(work / "MorvilDll.ini");
  }
  // The INI file lives in work; the input spectra and the converted output live in data.
  platform::testing::ScratchFolder work;
  platform::testing::ScratchFolder data;
};

TEST_F(MorvilVendorXmlJob, AramNucSafeAndMiniradiacFilesConvert) {
  const std::string aram = data / "event.xml";
  morvil_test::WriteFile(aram, AramXml(AramFile{}));
  std::string answers = Run(aram, 1);
  EXPECT_NE(answers.find("Neutrons=20\r\nNumber of spectral records in the parent file=2\r\n"
                         "Record number of this spectrum in the parent file=1\r\n"),
            std::string::npos)
      << answers;
  EXPECT_NE(morvil_test::ReadFile(data / "o.spe").find("$SPEC_ID:\r\nSample\r\n"), std::string::npos);
  // Record 7 is brought down to 2 here as well, and the answers report the record really read. As
  // that is the background, its neutrons are "not available" instead of 20.
  answers = Run(aram, 7);
  EXPECT_NE(answers.find("Neutrons=not available\r\nNumber of spectral records in the parent file=2\r\n"
                         "Record number of this spectrum in the parent file=2\r\n"),
            std::string::npos)
      << answers;
  EXPECT_NE(morvil_test::ReadFile(data / "o.spe").find("$SPEC_ID:\r\nBackground\r\n"), std::string::npos);

  const std::string nuc = data / "nuc.xml";
  morvil_test::WriteFile(nuc, NucSafeXml(NucSafeFile{}));
  answers = Run(nuc, 1);
  EXPECT_NE(answers.find("Successful read of spectrum=Yes"), std::string::npos) << answers;
  // The first count written is the sum over the three samples, 1 + 2 + 3 = 6, so the summing
  // survives the conversion.
  EXPECT_NE(morvil_test::ReadFile(data / "o.spe").find("$DATA:\r\n1 1024\r\n6\r\n"), std::string::npos);

  const std::string mini = data / "mini.xml";
  morvil_test::WriteFile(mini, MiniradiacXml(MiniradiacFile{}));
  answers = Run(mini, 1);
  EXPECT_NE(answers.find("Successful read of spectrum=Yes"), std::string::npos) << answers;
  EXPECT_NE(morvil_test::ReadFile(data / "o.spe").find("$DATE_MEA:\r\n3/4/2010 10:20:30\r\n"), std::string::npos);
}
