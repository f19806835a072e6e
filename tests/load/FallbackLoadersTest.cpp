// What happens to a file no reader of the chain claims, before the conversion library: the line
// and group tables are refused, the multi-record module and the plug-in kit are asked in turn, and
// a converted Detective record is scanned for its report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/DetectiveReport.h"
#include "load/FallbackLoaders.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumReader.h"
#include "readers/plugin/ReaderClient.h"
#include "platform/Paths.h"
#include "stores/LoadStores.h"
#include "support/ChnLayout.h"
#include "support/FixturesDir.h"
#include "support/NoWaitGuard.h"

namespace {

// Content that no reader of the chain claims, so a load gets as far as the sources tested here.
const std::string kJunk(300, 'q');

// The module and the kit scripted per test (the recorders' table comes back after each test).
class ScriptedSources {
 public:
  // A source without a script declines: the module answers kModuleNotRecognised and the kit -1,
  // which passes the file on to the next source. The functions capture this object, so it must
  // stay in place for as long as the table refers to it.
  ScriptedSources() {
    LoadUpcalls& up = LoadUpcallTable();
    up.moduleRequest = [this](SpectrumRecord& r) { return module ? module(r) : kModuleNotRecognised; };
    up.kitLoad = [this](QSR_File_Data* f, const char*, int flags) {
      kitFlags = flags;
      return kitLoad ? kitLoad(*f) : -1;
    };
    up.kitRead = [this](QSR_File_Data* f, QSR_Record_Data* r, int n) { return kitRead ? kitRead(*f, *r, n) : -1; };
    // Nothing to free: the file and record belong to this object, and the scripts own the channel
    // data.
    up.kitFreeFile = [](QSR_File_Data*) { return 0; };
    up.kitFreeRecord = [](QSR_Record_Data*) { return 0; };
    up.kitFile = &file;
    up.kitRecord = &record;
  }

  std::function<int(SpectrumRecord&)> module;
  std::function<int(QSR_File_Data&)> kitLoad;
  std::function<int(QSR_File_Data&, QSR_Record_Data&, int)> kitRead;
  QSR_File_Data file;
  QSR_Record_Data record;
  int kitFlags = 0;
};

// Each test starts with both sources declining and scripts just the one it is about, before it
// calls Load. FakeMorvil().calls then tells whether the file got past them to the conversion
// library.
class FallbackLoaders : public LoadFixture {
 protected:
  ScriptedSources sources_;
  NoWaitGuard noWait_;
};

// The heading counts when something stands before it on its line, as "# " does here. Such a file
// is refused before the library is called, and the early way out must still clear g_Busy and put
// the current folder back.
TEST_F(FallbackLoaders, LineAndGroupTablesAreRefusedOnlyWhenTheHeadingFollowsTheFirstCharacter) {
  const std::string folderBefore = platform::GetCurrentFolder();
  const std::string table = Write("lines.txt", "Nuclide table\n# photon lines, photon groups, neutron groups\n" + kJunk);
  Load(table);
  EXPECT_EQ(BoxCaptions(), std::vector<std::string>{"VantorelLib  Not  Found"});
  EXPECT_NE(host_->Boxes()[0].text.find("No Spectra Found in file \"lines.txt\""), std::string::npos);
  EXPECT_EQ(FakeMorvil().calls, 0);
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(platform::GetCurrentFolder(), folderBefore);

  // Boxes of the load before would otherwise be counted with this one.
  host_->ClearRecords();
  LoadQuietly(table);
  EXPECT_TRUE(host_->Boxes().empty());
  // A quiet load shows no box for the refusal, so -1 in g_QuietLoad is how the caller learns of
  // it.
  EXPECT_EQ(g_QuietLoad, -1);

  // At the very start of a line the same words are just text: the file goes on to the library.
  g_QuietLoad = 0;
  host_->ClearRecords();
  Load(Write("words.txt", "photon lines, photon groups, neutron groups\n" + kJunk));
  EXPECT_GT(FakeMorvil().calls, 0);
}

// Unlike the refusal of a table, a module error shows its box in a quiet load too, and sets
// g_QuietLoad to -1 as well. The error text opens the box and also decides which advice follows
// it.
TEST_F(FallbackLoaders, AModuleErrorEndsTheLoadWithItsTextAlsoWhenQuiet) {
  const std::string folderBefore = platform::GetCurrentFolder();
  struct Case {
    const char* error;
    const char* sentence;
  };
  for (const Case& c : {Case{"Error Reading File", "please send a copy of it to"},
                        Case{"Invalid Record Request", "If you cannot correct this error"}}) {
    for (int quiet : {0, 1}) {
      host_->ClearRecords();
      sources_.module = [&](SpectrumRecord& r) {
        std::snprintf(r.ErrorText, sizeof r.ErrorText, "%s", c.error);
        return kModuleFailed;
      };
      // The quiet round before leaves -1 here, so the value is set again each time.
      g_QuietLoad = quiet;
      if (quiet) {
        LoadQuietly(Write("m.dat", kJunk));
      } else {
        Load(Write("m.dat", kJunk));
      }
      ASSERT_EQ(BoxCaptions(), std::vector<std::string>{" File Reader Error"}) << c.error;
      // rfind with position 0 looks at the start of the text alone, so 0 means that the box begins
      // with the error.
      EXPECT_EQ(host_->Boxes()[0].text.rfind(c.error, 0), 0u);
      EXPECT_NE(host_->Boxes()[0].text.find(c.sentence), std::string::npos);
      EXPECT_EQ(g_QuietLoad, quiet ? -1 : 0);
      EXPECT_EQ(FakeMorvil().calls, 0);
      EXPECT_EQ(platform::GetCurrentFolder(), folderBefore);
    }
  }
}

TEST_F(FallbackLoaders, AModuleFileIsLoadedWithItsRecordCountCapped) {
  // Static, so the lambda can use it without a capture and the pointer put into the record stays
  // valid after the call.
  static double counts[64];
  std::fill(std::begin(counts), std::end(counts), 5.0);
  sources_.module = [](SpectrumRecord& r) {
    std::snprintf(r.DevicePath, sizeof r.DevicePath, "GR135/ASCII/");
    std::snprintf(r.FileKindText, sizeof r.FileKindText, "GR-135 ASCII");
    std::snprintf(r.FileText, sizeof r.FileText, "analysis");
    r.ChannelCount = 64;
    r.Counts = counts;
    r.LiveTime = r.RealTime = 10.0;
    r.CalibForm = SpectrumRecord::kPlainForm;
    // A positive answer is the number of records; 200000 is above the limit and must come out as
    // 150000.
    return 200000;
  };
  Load(Write("gr.txt", kJunk));
  EXPECT_TRUE(host_->Boxes().empty()) << host_->Boxes()[0].text;
  EXPECT_EQ(g_ModuleFileLoaded, 1);
  EXPECT_EQ(g_RecordCount, 150000);
  EXPECT_EQ(g_FileDevicePath, "GR135/ASCII/");
  EXPECT_STREQ(g_FileInstrumentInfo, "GR-135 ASCII");
  EXPECT_EQ(g_FileAnalysisText, "analysis");
  EXPECT_EQ(g_PrimaryChannelCount, 64);
  EXPECT_EQ(FakeMorvil().calls, 0);
  EXPECT_TRUE(Posted("CLEAR"));
}

// Calls InstallModuleRates directly, without a load, so it resets the stores itself and releases
// the series at the end. The module's columns hold 40 detectors per record, counted from 0, while
// the series count detectors and records from 1: gc[40 + 1] is read back as detector 2 of record
// 2.
TEST(ModuleRates, ShortTimesCountAsOneSecondNegativeCountsAsNoneAndShortColumnsAreCounted) {
  ResetAllStores();
  SpectrumRecord record;
  record.Reset();
  record.GammaDetectorCount = 2;
  record.NeutronDetectorCount = 24;  // two beyond the neutron columns
  std::snprintf(record.GammaDetectorNames[1], 40, "Left");
  record.GammaDetectorOn[1] = 1;
  constexpr int kRecords = 3;
  // Every neutron entry is 1 count in 2 seconds, so any neutron rate must be 0.5.
  std::vector<double> gc(kRecords * 40), gt(kRecords * 40), nc(kRecords * 40, 1.0), nt(kRecords * 40, 2.0);
  gc[0] = 10.0, gt[0] = 0.02;       // record 1, detector 0: 10 counts in a too-short time
  gc[1] = -4.0, gt[1] = 2.0;        // record 1, detector 1: negative
  gc[40 + 1] = 30.0, gt[40 + 1] = 3.0;  // record 2, detector 1
  record.GammaRecordCounts = gc.data();
  record.GammaRecordTimes = gt.data();
  record.NeutronRecordCounts = nc.data();
  record.NeutronRecordTimes = nt.data();
  EXPECT_EQ(InstallModuleRates(record, kRecords), 0);
  // 10 counts in 0.02 s would be 500 per second; the time is taken as 1 s, which gives 10. The -4
  // counts of the other detector give 0, and its 30 counts in 3 s in record 2 give 10.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 10.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 1), 1.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 1), 0.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 2), 10.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 22, 3), 0.5);
  EXPECT_EQ(g_GammaDetectorNames[1], "Left");
  EXPECT_EQ(g_GammaDetectorOn[1], 1);
  // The detector count keeps the 24 of the record, although two of them have no column.
  EXPECT_EQ(g_NeutronDetectorCount, 24);
  g_TimeSeries.Release();
}

// A failed kit load shows its box but does not end the load, in contrast to a failed record read,
// after which the library is not asked.
TEST_F(FallbackLoaders, TheKitIsAskedAfterTheModuleAndItsLoadErrorStillReachesTheLibrary) {
  sources_.kitLoad = [](QSR_File_Data& f) {
    std::snprintf(f.error_message, sizeof f.error_message, "bad header");
    return -5;
  };
  Load(Write("k.dat", kJunk));
  // The library may add boxes of its own afterwards, so the checks look at the first one and not
  // at the number.
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes()[0].caption, " Critical QSR Error Loading File");
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Error Message = \"bad header\"", 0), 0u);
  EXPECT_EQ(sources_.kitFlags, 8);
  EXPECT_GT(FakeMorvil().calls, 0);
}

// Once the kit has accepted the file, an error on a record is final: one box, no device path and
// no call to the library. -3 shows the kit's message as plain text, while -7 quotes it under the
// critical caption.
TEST_F(FallbackLoaders, KitRecordErrorsEndTheLoad) {
  const std::string folderBefore = platform::GetCurrentFolder();
  struct Case {
    int result;
    const char* caption;
    const char* text;
  };
  for (const Case& c : {Case{-3, " File Read Error", "record ended early\nLoading file was aborted."},
                        Case{-7, " Critical QSR Error Retreiving Record Data", "Error Message = \"record ended early\""}}) {
    host_->ClearRecords();
    // Announces 4 records, so the loader goes on to read one and meets the scripted error.
    sources_.kitLoad = [](QSR_File_Data&) { return 4; };
    sources_.kitRead = [&](QSR_File_Data&, QSR_Record_Data& r, int) {
      std::snprintf(r.error_message, sizeof r.error_message, "record ended early");
      return c.result;
    };
    Load(Write("k.dat", kJunk));
    ASSERT_EQ(BoxCaptions(), std::vector<std::string>{c.caption});
    EXPECT_EQ(host_->Boxes()[0].text.rfind(c.text, 0), 0u) << host_->Boxes()[0].text;
    EXPECT_EQ(g_FileDevicePath, "");
    EXPECT_EQ(g_Busy, 0);
    EXPECT_EQ(FakeMorvil().calls, 0);
    EXPECT_EQ(platform::GetCurrentFolder(), folderBefore);
  }
}

// Zero records is an accepted file, not an error: the kit's texts are kept and record 1 becomes an
// empty spectrum of two channels, so there is something to show. The kit's own limit is 99999
// records, lower than the module's 150000.
TEST_F(FallbackLoaders, AKitFileOfNoRecordsShowsTwoEmptyChannelsAndManyRecordsAreCapped) {
  sources_.kitLoad = [](QSR_File_Data& f) {
    std::snprintf(f.instrument_manufacturer, sizeof f.instrument_manufacturer, "Acme");
    std::snprintf(f.instrument_serial, sizeof f.instrument_serial, "42");
    std::snprintf(f.file_reader_string, sizeof f.file_reader_string, "ACME/RES/");
    std::snprintf(f.file_analysis_summary, sizeof f.file_analysis_summary, "Cs-137 found");
    return 0;
  };
  Load(Write("results.dat", kJunk));
  EXPECT_EQ(g_LoadedByQsrReader, 1);
  EXPECT_EQ(g_RecordCount, 0);
  EXPECT_EQ(g_Icd2NoSpectrumState, 1);
  EXPECT_STREQ(g_FileInstrumentInfo, "Make: Acme;   Serial:  42");
  EXPECT_EQ(g_FileDevicePath, "ACME/RES/");
  EXPECT_EQ(g_FileAnalysisText, "Cs-137 found");
  EXPECT_EQ(g_RecordChannelCounts[1], 2);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 3000.0);
  EXPECT_EQ(g_DataWindowOpen, 1);
  EXPECT_EQ(FakeMorvil().calls, 0);

  static double counts[16] = {};
  sources_.kitLoad = [](QSR_File_Data&) { return 120000; };
  sources_.kitRead = [](QSR_File_Data&, QSR_Record_Data& r, int) {
    r.number_of_channels = 16;
    r.channel_data = counts;
    r.live_time = r.real_time = 1.0;
    r.calib_coef[1] = 3.0;
    return 1;
  };
  // The load above left this at 1.
  g_DataWindowOpen = 0;
  Load(Write("many.dat", kJunk));
  EXPECT_EQ(g_RecordCount, 99999);
}

// ---- Detective reports --------------------------------------------------------------------------

TEST(DetectiveReport, PositionsReadAsSignedDegrees) {
  struct Case {
    const char* text;
    char positive, negative;
    bool parsed;
    double degrees;
  };
  for (const Case& c : {Case{"35 52'48\"N", 'N', 'S', true, 35.88}, Case{"35 52'48\"S", 'N', 'S', true, -35.88},
                        Case{"-35 52'48\"N", 'N', 'S', true, -35.88}, Case{"-35 52'48\"S", 'N', 'S', true, 35.88},
                        Case{"106 30'0\"W", 'E', 'W', true, -106.5}, Case{"35.88N", 'N', 'S', false, 0.0},
                        Case{"35 52\"48'N", 'N', 'S', false, 0.0}, Case{" 35'1\"N", 'N', 'S', false, 0.0}}) {
    // The value is compared just for parsed texts; a refusal makes no promise about it here.
    double degrees = 0.0;
    EXPECT_EQ(ParseDegrees(c.text, c.positive, c.negative, degrees), c.parsed) << c.text;
    if (c.parsed) {
      EXPECT_NEAR(degrees, c.degrees, 1e-9) << c.text;
    }
  }
}

class DetectiveScan : public ::testing::Test {
 protected:
  // Overwrites the same file and replaces the whole report, so nothing from an earlier scan in the
  // same test carries over. Returns the nuclide text, the part most checks compare.
  std::string Scan(const std::string& content) {
    path_ = folder_ / "d.spc";
    EXPECT_TRUE(platform::WriteWholeFile(path_, content));
    report_ = ScanDetectiveFile(path_);
    return report_.reportedText;
  }
  platform::testing::ScratchFolder folder_;
  std::string path_;
  DetectiveReport report_;
};

TEST_F(DetectiveScan, ReadsPositionNeutronsAndKind) {
  // The zero bytes in front show that the scan does not stop at binary data, and the mixed
  // spelling that the labels match in upper and lower case.
  Scan(std::string(40, '\0') + "latitude: 35 52'48\"N\r\nLongitude: 106 30'0\"W\r\nALTITUDE: 1650.5 M\r\n" +
       "Total Neutron Counts = 12\r\nNeutron time = 60\r\n");
  EXPECT_TRUE(report_.latitudeSeen);
  EXPECT_NEAR(report_.latitude, 35.88, 1e-9);
  EXPECT_NEAR(report_.longitude, -106.5, 1e-9);
  EXPECT_DOUBLE_EQ(report_.altitude, 1650.5);
  EXPECT_TRUE(report_.neutronsSeen);
  EXPECT_DOUBLE_EQ(report_.neutronCounts, 12.0);
  EXPECT_DOUBLE_EQ(report_.neutronTime, 60.0);
  EXPECT_EQ(report_.kind, 2);  // neutrons make an EX even without its name
  EXPECT_FALSE(report_.reportedNuclides);

  // The EX100 name gives kind 3 although a neutron line is present, and the EX name below gives
  // kind 2 without one.
  Scan("Detective EX100 model\r\nTOTAL NEUTRON COUNTS = 0\r\nTIME = 5\r\n");
  EXPECT_EQ(report_.kind, 3);
  Scan("DetectiveEX\r\n");
  EXPECT_EQ(report_.kind, 2);
}

// Two layouts are read. "FOUND NUCLIDES:" is followed by one nuclide per line up to a blank line;
// the text after a comma is cut and an indented line is skipped, so "Cs-137, 12 uCi" gives Cs-137
// and " Note" gives nothing. "FOUND:" is followed by a line of names separated by tabs.
TEST_F(DetectiveScan, CollectsTheNuclideLists) {
  EXPECT_EQ(Scan("FOUND NUCLIDES:\r\nCs-137, 12 uCi\r\n Note\r\nCo-60\r\n\r\nother text"),
            "Reported in File:   Found: Cs-137, Co-60");
  EXPECT_TRUE(report_.reportedNuclides);
  EXPECT_EQ(Scan("SUSPECT NUCLIDES:\r\nI-131\r\n\r\n"), "Reported in File:      Suspect: I-131");
  EXPECT_EQ(Scan("FOUND:\r\n\tCs-137\tBa-133\r\n"), "Reported in File:    Found: Cs-137, Ba-133");
  // A suspect named twice, or already found, is listed once.
  EXPECT_EQ(Scan("FOUND:\r\n\tCs-137\r\nSUSPECT:\r\n\tU-235\tCs-137\tU-235\tPu-239\r\n"),
            "Reported in File:    Found: Cs-137    Suspect: U-235, Pu-239");
  // The heading is there even when nothing was found, so callers need reportedNuclides and not an
  // empty text to tell.
  EXPECT_EQ(Scan("nothing here"), "Reported in File:  ");
  EXPECT_FALSE(report_.reportedNuclides);
}

// The flag goes in as "the file reported nuclides" and comes out as true when a usable description
// was added. Blank, "NONE" and "nothing" descriptions are returned as they are and leave the flag
// alone.
TEST(DetectiveDescription, JoinsTheReportUnlessTheDescriptionIsEmptyOrNone) {
  struct Case {
    const char* description;
    bool reported;
    const char* shown;
    bool reportedAfter;
  };
  for (const Case& c : {Case{"Truck 7", true, "Description: Truck 7;    R", true},
                        Case{"Truck 7", false, "Description:  Truck 7  ", true}, Case{"NONE", true, "NONE", true},
                        Case{"nothing", false, "nothing", false}, Case{"  ", false, "  ", false}}) {
    // A copy, since the function changes the flag through its reference.
    bool reported = c.reported;
    EXPECT_EQ(DescribeConvertedRecord(c.description, "R", reported), c.shown) << c.description;
    EXPECT_EQ(reported, c.reportedAfter) << c.description;
  }
}

// "TK-3 CZT" holds two known words and gets the CZT path; "Amptek CZT" gets the Amptek one, so
// that word is looked for after CZT. A text with no known word keeps the path passed in.
TEST(DetectiveDescription, DevicePathsFollowTheInstrumentTextLaterMatchesWinning) {
  EXPECT_EQ(DevicePathOfInstrument("Parent file type: tk-3", "X/"), "MORVIL/TK-3/CZT/");
  EXPECT_EQ(DevicePathOfInstrument("LaBr probe", "X/"), "MORVIL/LABR/");
  EXPECT_EQ(DevicePathOfInstrument("TK-3 CZT", "X/"), "MORVIL/CZT/");
  EXPECT_EQ(DevicePathOfInstrument("Amptek CZT", "X/"), "MORVIL/AMPTEK/");
  EXPECT_EQ(DevicePathOfInstrument("Canberra CNF", "X/"), "X/");
}

// A converted record of a Detective file: scanned when it holds more than 8000 channels.
std::string ConvertedSpe(int channels, const std::string& description) {
  // The $DATA head names the last channel, not the number of them: 16384 channels give "0 16383",
  // followed by 16384 count lines.
  std::string text = "$SPEC_ID:\r\n" + description + "\r\n$DATE_MEA:\r\n7/26/2016 1:48:35 PM\r\n$MEAS_TIM:\r\n100 110\r\n" +
                     "$DATA:\r\n0 " + std::to_string(channels - 1) + "\r\n";
  for (int c = 0; c < channels; ++c) text += "1\r\n";
  return text + "$ENER_FIT:\r\n0 0.5\r\n$MORVIL:\r\nNumber of spectral records: 1\r\n" +
                "Live time read successfully from the original file=Yes\r\n" +
                "True time read successfully from the original file=Yes\r\nParent file type: ORTEC SPC\r\n";
}

// The original file is the same in both rounds and just the converted record differs in length, so
// the channel count alone decides whether the original is scanned: 16384 is above 8000 and 4096 is
// not.
TEST_F(FallbackLoaders, ADetectiveRecordOfManyChannelsIsScannedAndAShortOneIsNot) {
  const std::string report = std::string(64, '\0') +
                             "LATITUDE: 35 52'48\"N\r\nFOUND NUCLIDES:\r\nCs-137\r\n\r\n"
                             "TOTAL NEUTRON COUNTS = 12\r\nTIME = 60\r\n" + std::string(300, '\0');
  for (int channels : {16384, 4096}) {
    host_->ClearRecords();
    // The first round stores 35.88 here, which would hide whether the second one left the position
    // alone.
    g_TimeSeries.SetGps(kGpsLatitude, 1, 0.0);
    // This answer and the scripted output make the fake library report a successful conversion, so
    // the load goes on with the SPE text.
    FakeMorvil().answers = {"ErrorMessage=No errors found"};
    FakeMorvil().outputs = {ConvertedSpe(channels, "Truck 7")};
    Load(Write("scan.P7B", report));
    ASSERT_EQ(g_PrimaryChannelCount, channels) << g_FileDevicePath << " calls " << FakeMorvil().calls << " " << (host_->Boxes().empty() ? "" : host_->Boxes()[0].text);
    if (channels > 8000) {
      // The report names no model; kind 2 comes from its neutron lines.
      EXPECT_EQ(g_DetectiveKind, 2);
      EXPECT_NEAR(g_TimeSeries.Gps(kGpsLatitude, 1), 35.88, 1e-9);
      EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 12.0);
      EXPECT_DOUBLE_EQ(g_NeutronAlarmLevel, 1.0);
      EXPECT_STREQ(g_RecordDescriptions[1], "Description: Truck 7;    Reported in File:   Found: Cs-137");
      EXPECT_TRUE(Posted("Reported in File:   Found: Cs-137"));
    } else {
      // The scanned round came first and left 2, so this also shows that a new load clears the
      // kind.
      EXPECT_EQ(g_DetectiveKind, 0);
      EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 0.0);
      EXPECT_STREQ(g_RecordDescriptions[1], "Description:  Truck 7  ");
    }
  }
}

// The two numbers belong to the file last loaded: a CHN file brings its own, and a load of another
// format must set both back to 1 so that they are not taken for the new file's.
TEST_F(KitChnLoad, ACHNFileKeepsItsMcaAndSegmentNumbersUntilTheNextLoad) {
  ChnLayout chn;
  chn.mca = 3;
  chn.segment = 517;
  // Writing an empty file yields the path; Save then replaces its content with the CHN bytes.
  const std::string path = Write("numbers.chn", "");
  chn.Build().Save(path);
  Load(path);
  ASSERT_EQ(g_FileDevicePath, "ORTEC/CHN/");
  EXPECT_EQ(g_ChnMcaSegment[0], 3);
  EXPECT_EQ(g_ChnMcaSegment[1], 517);
  Load(std::string(VANTOREL_FIXTURES) + "/spe/1110C NAA cave background May 2017.spe");
  // Makes sure the second file really went through the SPE reader before its numbers are checked.
  ASSERT_EQ(g_LoadedByIaeaSpe, 1);
  EXPECT_EQ(g_ChnMcaSegment[0], 1);
  EXPECT_EQ(g_ChnMcaSegment[1], 1);
}

}  // namespace
