// The RPM portal reader on generated files: the claim and the runs, the instrument text, the run's
// series and record count, and the window sums of the record reads in both dialects.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "load/LoadTestSupport.h"
#include "load/ReadResult.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/portal/PortalRpm.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

// One detector measurement: a gamma window (SAIC: named in the attribute; Nucsafe: the window
// start) or a neutron detector, with its gross counts and background.  An empty gross text leaves
// the GrossCounts element out.
struct Det {
  std::string name;
  int window = 0;  // 0: neutron
  std::string gross;
  std::string background = "0";
};

// Describes one portal measurement, and Text() writes it as XML. The two dialects differ in the
// instrument ID and in how a window is given; everything else is shared. The defaults describe
// three samples, the first of them unoccupied.
struct RpmRun {
  std::string uuid = "ab12";
  bool nucsafe = false;
  std::string model = "RPM8";
  std::vector<Det> detectors;
  std::string startTime = "2011-03-04T05:06:07Z";
  std::string occupied = "0 1 1";

  std::string Text() const {
    const std::string id = nucsafe ? "NUCSAFE RPM 3" : "SAIC RPM 8";
    std::string t = "<Measurement UUID=\"" + uuid + "\">\n<InstrumentInformation><InstrumentType>PortalMonitor</InstrumentType>";
    t += "<Manufacturer>Maker</Manufacturer><InstrumentModel>" + model + "</InstrumentModel><InstrumentID>" + id +
         "</InstrumentID></InstrumentInformation>\n<DetectorData>\n<StartTime>" + startTime +
         "</StartTime>\n<Speed>3.456</Speed>\n<Occupied>" + occupied + "</Occupied>\n";
    for (const Det& d : detectors) {
      const bool neutron = d.window == 0;
      std::string attribute = d.name;
      // SAIC puts the window into the detector attribute, as in "GammaA1, Window 2". A neutron
      // detector keeps its bare name in both dialects.
      if (!neutron && !nucsafe) attribute += ", Window " + std::to_string(d.window);
      t += "<DetectorMeasurement Detector=\"" + attribute + "\">\n<GrossCountMeasurement";
      // The window start is (window - 1) * 500: window 1 gives "0.0", window 2 "500" and window 6
      // "2500". The first has a decimal point so that both ways of writing the number are parsed.
      if (!neutron && nucsafe) t += " WindowStart=\"" + std::to_string((d.window - 1) * 500) + (d.window == 1 ? ".0" : "") + "\"";
      t += ">";
      if (!d.gross.empty()) t += "<GrossCounts>" + d.gross + "</GrossCounts>";
      t += "<BackgroundCounts>" + d.background + "</BackgroundCounts></GrossCountMeasurement>\n</DetectorMeasurement>\n";
    }
    return t + "</DetectorData>\n</Measurement>\n";
  }
};

std::string Document(const std::vector<std::string>& measurements) {
  std::string t = "<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns=\"http://physics.nist.gov/N42/2006/N42\">\n";
  for (const std::string& m : measurements) t += m;
  return t + "</N42InstrumentData>\n";
}

// Two gamma detectors over windows 1 and 2, one neutron detector.
RpmRun SaicRun() {
  // The figures differ per detector so that sums can be told apart. The first sample gives 5 + 50
  // = 55 in window 1 and 1 + 9 = 10 in window 2; the background gives 300 and 30.
  RpmRun run;
  run.detectors = {{"GammaA1", 1, "5 6 7", "100"}, {"GammaA1", 2, "1 2 3", "10"},
                   {"GammaA2", 1, "50 60 70", "200"}, {"GammaA2", 2, "9 9 9", "20"},
                   {"Neutron1", 0, "2 4 6", "3"}};
  return run;
}

// A measurement without detector data, which the reader does not count as a run but reports as an
// identifier, going by its type or its model.
std::string Identifier(const std::string& type, const std::string& model) {
  return "<Measurement UUID=\"id1\">\n<InstrumentInformation><InstrumentType>" + type +
         "</InstrumentType><InstrumentModel>" + model +
         "</InstrumentModel><InstrumentID>HH 1</InstrumentID></InstrumentInformation>\n</Measurement>\n";
}

class PortalRpm : public ::testing::Test {
 protected:
  // The reader and its results are global, so without both resets a test would see the runs, flags
  // and counts left by the one before.
  void SetUp() override {
    ResetAllStores();
    ResetLoaderStores();
  }
  std::string Write(const std::string& text, const std::string& name = "rpm.n42") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    return path;
  }
  int Call(int mode, const std::string& path, int record = 0) {
    return g_SpectrumReader.ReadN42PortalRpm(ShortReaderRequest{mode, record, path, 0});
  }
  // Goes through the loader's sequence on the file: claim, choice of the run, instrument text,
  // open. The run is set after the claim, which finds the runs, and before the calls that use it.
  // Returns the record count.
  int Open(const std::string& text, int run = 1) {
    path_ = Write(text);
    EXPECT_EQ(Call(READER_DETECT, path_), 1) << "not claimed";
    g_SelectedRun = run;
    Call(READER_INFO, path_);
    return Call(READER_OPEN, path_);
  }
  int Read(int record, int mode = READER_READ) { return Call(mode, path_, record); }
  // The counts start at index 1, so element 0 of the returned vector is window 1.
  std::vector<double> Channels() const { return {g_ReadCounts + 1, g_ReadCounts + 1 + g_ReadChannelCount}; }

  platform::testing::ScratchFolder folder_;
  std::string path_;
};

// Each variant breaks one condition of the claim in an otherwise good file. The type must stand
// before the model and ID, the claim must be complete within fifty tags, and a namespace must be
// present. Without an XML declaration the root name must match in its exact spelling.
TEST_F(PortalRpm, ClaimNeedsTheTypeBeforeTheModelAndIdWithinFiftyTags) {
  const std::string good = Document({SaicRun().Text()});
  std::string late = good;
  // 46 is the length of the whole InstrumentType element. It is put back just before the closing
  // tag, so the same content appears in another order.
  late.replace(late.find("<InstrumentType>PortalMonitor</InstrumentType>"), 46, "");
  late.insert(late.find("</InstrumentInformation>"), "<InstrumentType>PortalMonitor</InstrumentType>");
  std::string padded = good;
  std::string pad;
  for (int i = 0; i < 50; ++i) pad += "<Pad/>";
  padded.insert(padded.find("<Measurement"), pad);
  std::string noNamespace = good;
  const size_t space = noNamespace.find(" xmlns=");
  noNamespace.erase(space, noNamespace.find('>', space) - space);
  std::string noDeclaration = good.substr(good.find('\n') + 1);
  std::string otherRoot = noDeclaration;
  // 18 characters are "<N42InstrumentData"; the namespace after it stays, so the spelling of the
  // root alone decides this case.
  otherRoot.replace(0, 18, "<N42InstrumentDATA");
  struct Case {
    const char* what;
    std::string text;
    int expected;
  } cases[] = {
      {"a SAIC run", good, 1},
      {"the type after the model and id", late, 0},
      {"the claim past tag 50", padded, 0},
      {"no namespace anywhere", noNamespace, 0},
      {"no declaration, the root as written", noDeclaration, 1},
      {"no declaration, another spelling of the root", otherRoot, 0},
      {"a 2011 portal file", "<?xml version=\"1.0\"?>\n<RadInstrumentData xmlns=\"x\"><RadInstrumentModelName>RPM 3000</RadInstrumentModelName></RadInstrumentData>", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.expected) << c.what;
}

// Twelve runs are reported as nine, the highest count given. An identifier is recognised by a
// model named identiFINDER even when its type is Other, or by its type, and then its own model
// text is shown. The portal's model text stays the same in all cases.
TEST_F(PortalRpm, RunsAndTheIdentifierMeasurement) {
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back(SaicRun().Text());
  struct Case {
    const char* what;
    std::vector<std::string> measurements;
    int runs;
    int identifier;
    const char* identifierText;
  } cases[] = {
      {"one run", {SaicRun().Text()}, 1, 0, "NaI/LaBr"},
      {"twelve runs", twelve, 9, 0, "NaI/LaBr"},
      {"an identiFINDER", {SaicRun().Text(), Identifier("Other", "identiFINDER 2")}, 1, 1, "Identifinder"},
      {"an identifier by its type", {SaicRun().Text(), Identifier("RadionuclideIdentifier", "Pocket 5")}, 1, 1, "Pocket 5"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Call(READER_DETECT, Write(Document(c.measurements))), 1) << c.what;
    EXPECT_EQ(g_RpmRunCount, c.runs) << c.what;
    EXPECT_EQ(g_RpmHasIdentifier, c.identifier) << c.what;
    EXPECT_EQ(g_IdentifierModelText, c.identifierText) << c.what;
    EXPECT_EQ(g_RpmModelText, "RPM8") << c.what;
  }
}

TEST_F(PortalRpm, InstrumentTextOfTheSelectedRun) {
  // Only the model differs between the two runs, so the text shows which run was used.
  RpmRun second = SaicRun();
  second.model = "RPM8 Two";
  Open(Document({SaicRun().Text(), second.Text()}), 2);
  EXPECT_EQ(Call(READER_INFO, path_), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "ICD1: Type:PortalMonitor:  Make:Maker  Model:RPM8 Two  ID:SAIC RPM 8  ");
}

TEST_F(PortalRpm, OpenFillsTheSeriesAndCountsOneRecordPerSamplePlusBackground) {
  RpmRun run = SaicRun();
  std::string list;
  // Mixes the separators a count list may have: two spaces before each third value, comma and tab
  // before the others. Sample i holds i % 7.
  for (int i = 0; i < 600; ++i) list += (i % 3 ? ",\t" : "  ") + std::to_string(i % 7);
  run.detectors[0].gross = list;
  // 600 samples and the background make 601 records. The other detectors keep lists of three
  // values, which does not shorten the run.
  ASSERT_EQ(Open(Document({run.Text()})), 601);
  EXPECT_EQ(g_ReadChannelCount, 9);
  EXPECT_EQ(g_GammaDetectorCount, 2);
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "GammaA1");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neutron1");
  // Detector 1's windows add: 5 + 1 counts in sample 0 of window lists "0.." and "1 2 3".
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 110.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 1), 1.0);
  // Record 1 is the background, so record r holds sample r - 2, counted from 0. Record 3 is sample
  // 1, with 1 count in window 1 and 2 in window 2, and 3 counts over 0.1 s are 30 per second.
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Gamma, 1, 3), (1 + 2) * 10.0, 1e-9);
  EXPECT_NEAR(g_TimeSeries.Time(SeriesKind::Gamma, 1, 3), 0.1, 1e-6);
  EXPECT_NEAR(g_TimeSeries.Value(SeriesKind::Neutron, 1, 2), 20.0, 1e-9);
  EXPECT_DOUBLE_EQ(g_NeutronBkgRate[1], 3.0);
  // The occupied list "0 1 1" is shifted in the same way: record 2 takes its first entry, record 3
  // its second.
  EXPECT_EQ(g_SampleOccupied[3], 1);
  EXPECT_EQ(g_SampleOccupied[2], 0);
  EXPECT_EQ(g_TimeSeries.SampleText(5), "3.46");
  EXPECT_EQ(g_GammaSumFlags[2], 1);
  EXPECT_EQ(g_BackgroundSampleIndex, 1);

  // Neutron counts alone make no records; the open needs a gamma window.
  RpmRun neutronsOnly;
  neutronsOnly.detectors = {{"Neutron1", 0, "1 2 3", "1"}};
  EXPECT_EQ(Open(Document({neutronsOnly.Text()})), 0);
}

// A read adds the selected detectors window by window and gives counts, not the rates of the
// series. Record 2 is the first sample over 0.1 s, record 1 the background over 1 s.
TEST_F(PortalRpm, ReadsSumTheSelectedDetectorsPerWindow) {
  ASSERT_EQ(Open(Document({SaicRun().Text()})), 4);
  EXPECT_EQ(Read(2), 2);
  EXPECT_EQ(Channels(), (std::vector<double>{55, 10, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.1);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 2.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 1.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 0.5);
  EXPECT_EQ(g_ReadRemark, " UUID=\"AB12\"");
  EXPECT_EQ(g_ReadStartDate, "2011-03-04");
  EXPECT_EQ(g_ReadStartTime, "05:06:07 Z");

  Read(1);
  EXPECT_EQ(Channels(), (std::vector<double>{300, 30, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1.0);

  // The flags are looked at during the read, so a detector can be switched off after the open.
  // Record 4 then holds detector 1 alone, 7 and 3, where both detectors would give 77 and 12.
  g_GammaSumFlags[2] = 0;
  Read(4, READER_READ_FOR_SUM);
  EXPECT_EQ(Channels(), (std::vector<double>{7, 3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(g_SumSlotChannels[1], 9);
  // A read for a sum also copies its counts into the slot, where window 1 lies two places past the
  // slot's start.
  EXPECT_DOUBLE_EQ(g_SumSlotSpectra[g_SumSlotStart[1] + 2], 7.0);

  // The run has four records. One past the end gives nine empty windows and keeps no counts from
  // the read before.
  Read(9);
  EXPECT_EQ(Channels(), std::vector<double>(9, 0.0)) << "beyond the samples";
}

// Window numbers are the file's: the lowest whole number, or one past the sums, adds nothing and
// stops nothing.
TEST_F(PortalRpm, WindowNumbersOutsideTheSumsAddNothing) {
  // The two numbers are the ends of the 32-bit int range, where plus or minus one would overflow.
  // With GammaA1's window 2 out of reach, its 1 count is missing and window 2 shows only the 9 of
  // GammaA2.
  std::string text = Document({SaicRun().Text()});
  const std::string second = "GammaA1, Window 2";
  text.replace(text.find(second), second.size(), "GammaA1, Window -2147483648");
  ASSERT_EQ(Open(text), 4);
  EXPECT_EQ(Read(2), 2);
  EXPECT_EQ(Channels(), (std::vector<double>{55, 9, 0, 0, 0, 0, 0, 0, 0}));
  text.replace(text.find("Window -2147483648"), 18, "Window 2147483647");
  ASSERT_EQ(Open(text), 4);
  EXPECT_EQ(Read(2), 2);
  EXPECT_EQ(Channels(), (std::vector<double>{55, 9, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PortalRpm, NucsafeRunHasSixWindowsAt250Plus500) {
  RpmRun run;
  run.nucsafe = true;
  // Windows 3 to 5 are absent from the file and must stay zero, and window 6 must land in the last
  // channel and not move up behind window 2.
  run.detectors = {{"Gamma1", 1, "4 5", "1"}, {"Gamma1", 2, "6 7", "1"}, {"Gamma1", 6, "8 9", "1"}, {"Neutron1", 0, "1 1", "1"}};
  ASSERT_EQ(Open(Document({run.Text()})), 3);
  EXPECT_EQ(g_ReadChannelCount, 6);
  Read(3);
  EXPECT_EQ(Channels(), (std::vector<double>{5, 7, 0, 0, 0, 9}));
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 500.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 250.0);
  // A Nucsafe sample lasts 1 s, against 0.1 s for SAIC.
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 1.0);
}

TEST_F(PortalRpm, SecondRunIsReadWithItsRunNumberInTheRemark) {
  RpmRun second = SaicRun();
  second.uuid = "cd34";
  // Makes the first sample tell the runs apart: 1000 + 50 = 1050 in run 2, but 55 in run 1.
  second.detectors[0].gross = "1000 1 1";
  ASSERT_EQ(Open(Document({SaicRun().Text(), second.Text()}), 2), 4);
  // Mode 1 is the run question of the data-set dialog; with it set, the remark names the run.
  g_DataSetDialogMode = 1;
  Read(2);
  EXPECT_EQ(g_ReadRemark, "Run #2:   UUID=\"CD34\"");
  EXPECT_EQ(Channels()[0], 1050.0);
}

// A detector measurement without counts for the record adds nothing, not the value before it.
TEST_F(PortalRpm, MeasurementWithoutGrossCountsAddsZero) {
  RpmRun run = SaicRun();
  // Takes the counts from GammaA2's window 1, which leaves GammaA1's 5. Carrying over the 1 of the
  // measurement before it would give 6.
  run.detectors[2].gross = "";
  ASSERT_EQ(Open(Document({run.Text()})), 4);
  Read(2);
  EXPECT_EQ(Channels()[0], 5.0);
}

// The runs found belong to their file: probing other files between reads changes nothing.
TEST_F(PortalRpm, DetectingOtherFilesLeavesTheReadsOfTheOpenFile) {
  RpmRun second = SaicRun();
  second.detectors[0].gross = "1000 1 1";
  ASSERT_EQ(Open(Document({SaicRun().Text(), second.Text()}), 2), 4);
  Read(2);
  const std::vector<double> before = Channels();
  // Kept now, because the next successful claim overwrites the global count.
  const int runs = g_RpmRunCount;

  RpmRun other = SaicRun();
  other.detectors[0].gross = "77 77 77";
  std::string padded;
  // The padding moves the measurement to another place in the other file, so positions taken from
  // there would not fit the open one. Twenty tags still leave the claim within its limit of fifty.
  for (int i = 0; i < 20; ++i) padded += "<Pad/>\n";
  EXPECT_EQ(Call(READER_DETECT, Write(Document({padded + other.Text()}), "other.n42")), 1);
  EXPECT_EQ(Call(READER_DETECT, Write("<?xml version=\"1.0\"?>\n<Other><A/></Other>\n", "other.xml")), 0);
  Read(2);
  EXPECT_EQ(Channels(), before);
  EXPECT_EQ(g_RpmRunCount, 1) << "the last claim publishes its own run count";
  EXPECT_EQ(runs, 2);
}

// The reads keep what they found in the run: a file written over in place (same inode) is read
// afresh, whether its size changed or only its time.
TEST_F(PortalRpm, FileWrittenOverIsReadAfresh) {
  ASSERT_EQ(Open(Document({SaicRun().Text()})), 4);
  Read(2);
  ASSERT_EQ(Channels()[0], 55.0);
  // Truncates and rewrites the same path instead of replacing the file. The stream is a temporary,
  // so it is closed before the next read.
  auto writeOver = [this](const std::string& firstCounts) {
    RpmRun run = SaicRun();
    run.detectors[0].gross = firstCounts;
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << Document({run.Text()});
  };

  // As long as "5 6 7", so the size stays the same and the time alone shows the change. The new
  // sum is 8 + 50 = 58.
  writeOver("8 6 7");
  // Two writes within a clock tick may carry the same time; a later write does not.
  std::filesystem::last_write_time(path_, std::filesystem::last_write_time(path_) + std::chrono::seconds(2));
  Read(2);
  EXPECT_EQ(Channels()[0], 58.0) << "same size, later time";

  writeOver("100 6 7");
  Read(2);
  EXPECT_EQ(Channels()[0], 150.0) << "another size";
}

TEST_F(PortalRpm, RefusesEveryCommittedFixture) {
  int seen = 0;
  // A marker value: a refusal that wrote its own run count would change it.
  g_RpmRunCount = 5;
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    const std::filesystem::path root = std::filesystem::path(VANTOREL_FIXTURES) / folder;
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      ++seen;
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
  // Missing folders are skipped above, so this keeps the test from passing when hardly any
  // fixtures were found.
  EXPECT_GT(seen, 10);
  EXPECT_EQ(g_RpmRunCount, 5) << "a refusal publishes nothing";
}

class PortalRpmLoad : public LoadFixture {
 protected:
  // The first three channels, counted from 1. SaicRun fills two windows, so the third has to stay
  // zero.
  static std::vector<double> Shown() { return {g_PrimaryCounts + 1, g_PrimaryCounts + 4}; }
};

TEST_F(PortalRpmLoad, OneSaicRunOpensWithTheBackgroundAndOneRecordPerSample) {
  Load(Write("rpm.n42", Document({SaicRun().Text()})));
  ASSERT_EQ(g_LoadedByN42PortalRpm, 1);
  EXPECT_EQ(g_RecordCount, 4);
  EXPECT_EQ(g_SystemType, 88);
  EXPECT_EQ(g_SampleCodeReader, SampleCodeReader::PortalRpm);
}

// Each step reads its sample into the one displayed slot: the record number and the counts agree.
TEST_F(PortalRpmLoad, StepsShowTheRecordTheyNumber) {
  Load(Write("rpm.n42", Document({SaicRun().Text()})));
  ASSERT_EQ(g_LoadedByN42PortalRpm, 1);
  EXPECT_EQ(g_DisplaySlotCount, 1);
  // The load shows record 1, the background. The steps then show the first sample and the second,
  // 6 + 60 = 66 and 2 + 9 = 11, and two steps back must bring the background again.
  EXPECT_EQ(Shown(), (std::vector<double>{300, 30, 0}));
  ReadNextRecord();
  ASSERT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(Shown(), (std::vector<double>{55, 10, 0}));
  ReadNextRecord();
  ASSERT_EQ(g_CurrentRecord, 3);
  EXPECT_EQ(Shown(), (std::vector<double>{66, 11, 0}));
  ReadPreviousRecord();
  ReadPreviousRecord();
  ASSERT_EQ(g_CurrentRecord, 1);
  EXPECT_EQ(Shown(), (std::vector<double>{300, 30, 0}));
}

// The data-set dialog as the analyst answers it: each question's mode noted, the run dialog picks
// run 2, the data-type dialog the answer given.
class PortalRpmQuestions : public LoadFixture {
 protected:
  void Answer(int dataType) {
    // Replaces the application's dialog. Other dialogs are confirmed without being noted. Mode 1
    // asks for the run and always gets run 2; another mode asks for the data type and gets the
    // value passed to Answer.
    AppUpcallTable().runPromptDialog = [this, dataType](PromptDialog dialog) {
      if (dialog != PromptDialog::DataSet) return platform::IDOK;
      asked_.push_back(g_DataSetDialogMode);
      g_DataSetChoice = g_DataSetDialogMode == 1 ? 2 : dataType;
      if (g_DataSetDialogMode == 1) g_SelectedRun = 2;
      return platform::IDOK;
    };
  }
  std::vector<int> asked_;
};

TEST_F(PortalRpmQuestions, TheRunQuestionPicksTheSecondRunOfTheFile) {
  std::string gross;
  // Writes the values 1 to 600, so the second run has 601 records with the background while the
  // first has four.
  for (int k = 0; k < 600; ++k) gross += std::to_string(k + 1) + " ";
  RpmRun first = SaicRun();
  RpmRun second;
  second.uuid = "ab12";
  second.detectors = {{"GammaA1", 1, gross, "100"}, {"GammaA2", 1, gross, "200"}, {"GammaA1", 2, "4 4", "10"},
                      {"Neutron1", 0, "1", "3"}};
  first.uuid = "zz99";
  // Cleared first, so that the 1 checked after the load must come from the load.
  g_HistogramMode = 0;
  Answer(1);
  Load(Write("rpm.n42", Document({first.Text(), second.Text()})));
  EXPECT_EQ(asked_, std::vector<int>{1}) << "only the run question";
  ASSERT_EQ(g_LoadedByN42PortalRpm, 1);
  EXPECT_EQ(g_SelectedRun, 2);
  EXPECT_EQ(g_RecordCount, 601);
  EXPECT_EQ(g_HistogramMode, 1);
  EXPECT_EQ(g_ReadRemark, "Run #2:   UUID=\"AB12\"");
  // The second record of the chosen run: each window's first gross counts over 0.1 s.
  ASSERT_GT(g_SpectrumReader.ReadN42PortalRpm(ShortReaderRequest{READER_READ, 2, g_CurrentFilePath, 0}), 0);
  EXPECT_NEAR(g_ReadLiveTime, 0.1, 1e-9);
  // Both detectors start with 1 in window 1, which gives 2; window 2 is GammaA1's 4 alone.
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 2.0);
  EXPECT_DOUBLE_EQ(g_ReadCounts[2], 4.0);
}

// With one run and an identifier only the data-type question comes up. Answer 2 selects the second
// data type and the portal reader does not take the file; answer 1 on the same text lets it load.
TEST_F(PortalRpmQuestions, ChoosingTheIdentifierPassesTheFileOn) {
  const std::string text = Document({SaicRun().Text(), Identifier("RadionuclideIdentifier", "identiFINDER 2")});
  Answer(2);
  Load(Write("rpm.n42", text));
  EXPECT_EQ(asked_, std::vector<int>{0}) << "the data-type question";
  EXPECT_EQ(g_UseSecondDataType, 1);
  EXPECT_EQ(g_LoadedByN42PortalRpm, 0);

  asked_.clear();
  Answer(1);
  Load(Write("rpm2.n42", text));
  EXPECT_EQ(asked_, std::vector<int>{0});
  EXPECT_EQ(g_UseSecondDataType, 0);
  EXPECT_EQ(g_LoadedByN42PortalRpm, 1);
}

// The text is split at the T. The time keeps one decimal, cut and not rounded (30.55 becomes
// 30.5), and a closing Z is set off by a space. Text without a T goes whole into the date, and a
// lone T leaves both parts empty.
TEST(PortalRpmText, StartTimeSplit) {
  struct Case {
    const char* text;
    const char* date;
    const char* time;
  } cases[] = {
      {"2009-05-12T10:20:30.55Z", "2009-05-12", "10:20:30.5 Z"},
      {"2011-03-04T05:06:07Z", "2011-03-04", "05:06:07 Z"},
      {"2011-03-04T05:06:07", "2011-03-04", "05:06:07"},
      {"garbled", "garbled", ""},
      {"T", "", ""},
  };
  for (const Case& c : cases) {
    std::string date, time;
    rpm::SplitStartTime(c.text, date, time);
    EXPECT_EQ(date, c.date) << c.text;
    EXPECT_EQ(time, c.time) << c.text;
  }
}

}  // namespace
