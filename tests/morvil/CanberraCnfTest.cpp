/*
 * Builds CNF files in memory with CnfLayout, writes them to a scratch folder, reads them into the
 * global conversion spectrum and checks its fields, the warnings and the message boxes raised on
 * the way. Some tests damage or move parts of the built bytes to drive the reader into its
 * fallback searches or a refusal. The job tests go the whole way instead: they put a request into
 * an ini file, run the conversion, and check both the answers in that ini file and the SPE file
 * written. Spectrum, settings and message list are global, so the fixture resets them before each
 * test.
 */
#include <gtest/gtest.h>

#include "MorvilTestSupport.h"
#include "morvil/CanberraCnf.h"
#include "morvil/Job.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"
#include "support/CnfLayout.h"

using namespace morvil;

namespace {

// Only the opening words of the box, as BoxesStartingWith compares beginnings; the real text goes
// on, among other things with the request to send the file.
const char* const kTimesBox = "Reverting to old search system for DT, LT, and RT.";
const char* const kCalibrationBox = "Reverting to old search system for EgyCal.";
const char* const kCorrupted =
    "This CNF file appears to have been corrupted or created from a file of another format or with a Falcon 5000";

int BoxesStartingWith(const char* text) {
  int n = 0;
  // Searching backwards from position 0 can match only at the very start of the text. Each match
  // adds 1.
  for (const morvil_test::HostMessage& m : morvil_test::Messages()) n += m.text.rfind(text, 0) == 0;
  return n;
}

// A file with every field that the Inspector path reports: the detector kind and the probe give
// the description, and times, start and energy terms are all plausible, so no fallback search
// starts.
CnfLayout Inspector() {
  CnfLayout cnf;
  cnf.title = "InSpector 1000 spectrum";
  cnf.detectorKind = "IN1K";
  cnf.probe = "Sgc_LaBr_1R5x1R5";
  cnf.serial = "13000106";
  cnf.start = EncodeDateTime(2009, 7, 24, 10, 22, 46);
  // The tick count is beyond the range of a signed 32-bit number, so the reader must combine both
  // words of the stored time to get 300 back.
  cnf.realSeconds = 300.0;  // stored as minus 3,000,000,000 ticks
  cnf.liveSeconds = 250.5;
  cnf.offset = -5.0f;
  cnf.gain = 3.125f;
  cnf.quadratic = 0.000125f;
  return cnf;
}

}  // namespace

class MorvilCnf : public ::testing::Test {
 protected:
  // The date limit is set after both resets so that neither can replace it. The message list is
  // emptied here because it outlives a test.
  void SetUp() override {
    ResetMorvilStores();
    SetDefaultSettings();
    // A fixed clock: dates up to the end of 2030 are plausible.
    g_Limits.DateMax = EncodeDateTime(2030, 12, 31);
    morvil_test::Messages().clear();
  }
  // Can be called several times in a test: the file is overwritten and the same spectrum is filled
  // again. Messages are not cleared, so a test that counts boxes after a second call has to clear
  // them itself.
  void Read(const std::string& bytes, void (*reader)(TSpectrum&) = ReadCanberraCnf) {
    s.InputPath = folder / "in.cnf";
    morvil_test::WriteFile(s.InputPath, bytes);
    reader(s);
  }
  // A reference to the global store, not a copy, so values left from one read would show up after
  // the next.
  TSpectrum& s = g_ConversionSpectrum;
  platform::testing::ScratchFolder folder;
};

TEST_F(MorvilCnf, InspectorFileReadsWithoutBoxOrWarning) {
  const CnfLayout cnf = Inspector();
  Read(cnf.Build());
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_TRUE(morvil_test::Messages().empty());
  EXPECT_EQ(s.WarningPresent, 0);
  EXPECT_EQ(s.Title, "InSpector 1000 spectrum");
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[1], 0.0f);  // the first two channels always read 0
  EXPECT_EQ(s.Counts[2], 0.0f);
  // Counts and cnf.Count both number channels from 1.
  EXPECT_EQ(s.Counts[3], static_cast<float>(cnf.Count(3)));
  EXPECT_EQ(s.Counts[1024], static_cast<float>(cnf.Count(1024)));
  EXPECT_EQ(s.TrueTime, 300.0);
  EXPECT_FLOAT_EQ(static_cast<float>(s.LiveTime), 250.5f);
  EXPECT_EQ(s.DateTimeText, "7/24/2009 10:22:46");
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_FLOAT_EQ(static_cast<float>(s.EnergyCoefficients[0]), -5.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(s.EnergyCoefficients[1]), 3.125f);
  EXPECT_FLOAT_EQ(static_cast<float>(s.EnergyCoefficients[2]), 0.000125f);
  EXPECT_EQ(s.SerialNumber, "13000106");
  EXPECT_EQ(s.SerialNumberPresent, 1);
  EXPECT_EQ(s.ParentFileType, "Canberra \"CAM\" CNF");
  EXPECT_EQ(s.InformationText, "Canberra Inspector 1000. Probe detector type: LaBr3 Dimensions : 1.5x1.5");
  EXPECT_EQ(s.DetectorDescription, s.InformationText);
  // Another detector: no description; a title suffix joins the title.
  CnfLayout hpge;
  // The leading blank separates the suffix from the title and the trailing one is trimmed. Reading
  // this file after the Inspector one also shows that the earlier description does not linger.
  hpge.titleSuffix = " suffix ";
  Read(hpge.Build());
  EXPECT_EQ(s.InformationPresent, 0);
  EXPECT_EQ(s.Title, "CNF test spectrum suffix");
}

TEST_F(MorvilCnf, InspectorProbeTexts) {
  // The start of the probe name gives the material, an "R" between digits stands for the decimal
  // point, and a final "S" adds "stabilized": "Scionix2R2S" gives NaI, 2.2, stabilized. An empty
  // name keeps the label with nothing around it.
  struct Case {
    const char* probe;
    const char* description;
  } cases[] = {
      {"Scionix2R2S", "NaI Dimensions : 2.2 stabilized"},
      {"Scionix2x2S", "NaI Dimensions : 2x2 stabilized"},
      {"Czt10x10", "CZT Dimensions : 10x10"},
      {"Sgc_LaBr_1R5x1R5", "LaBr3 Dimensions : 1.5x1.5"},
      {"", " Dimensions : "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InspectorProbeDescription(c.probe),
              std::string("Canberra Inspector 1000. Probe detector type: ") + c.description)
        << c.probe;
  }
}

TEST_F(MorvilCnf, CountsFollowASecondDataBlock) {
  CnfLayout cnf;
  cnf.secondDataBlock = true;
  Read(cnf.Build());
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.Counts[3], static_cast<float>(cnf.Count(3)));
  EXPECT_EQ(s.Counts[1000], static_cast<float>(cnf.Count(1000)));
}

// The library once exchanged two counts near the top of 4,096-channel spectra as a mark of its
// own; a reader must report what the file holds.
TEST_F(MorvilCnf, CountsAreNeverChanged) {
  CnfLayout cnf;
  cnf.channels = 4096;
  const int at = kProvenanceWindowFirst + 2;
  cnf.counts.resize(4096);
  for (int k = 1; k <= 4096; ++k) cnf.counts[k - 1] = static_cast<uint32_t>(k % 50);
  // The pattern goes in back to front, and the check below expects it back in that same order.
  // "at" is a channel number counted from 1, hence the - 1 for the vector index.
  for (int k = 0; k < 4; ++k) cnf.counts[at + k - 1] = static_cast<uint32_t>(kProvenancePattern[3 - k]);
  g_DiagnosticMode = 1;
  // Goes through the general reader and not the CNF reader alone, so that whatever the dispatch
  // does after reading is covered too.
  Read(cnf.Build(), ReadAnySpectrumFile);
  ASSERT_EQ(s.ReadOk, 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(s.Counts[at + k], kProvenancePattern[3 - k]) << k;
  // The diagnostic check still reports what the file holds.
  ASSERT_EQ(morvil_test::Messages().size(), 1u);
  EXPECT_EQ(morvil_test::Messages()[0].text,
            "This likely Cernfp.cnf file was either not converted with Morvil or it was converted by Kto");
}

TEST_F(MorvilCnf, ChannelCountsBeyondTheRecordAreRefused) {
  CnfLayout cnf;
  cnf.channels = 4000000;
  Read(cnf.Build());
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorMessage, "The spectrum has 4000000 channels, more than the 65536 that can be converted");
  // Fewer counts stored than announced: the missing ones read 0.
  CnfLayout cut;
  std::string bytes = cut.Build();
  // Cuts the file right behind channel 600, at 4 bytes a count. The header still announces 1024
  // channels, so the channel count stays and channel 601 is the first to read 0.
  bytes.resize(static_cast<size_t>(cut.CountsOffset() + 4 * 600));
  Read(bytes);
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[600], static_cast<float>(cut.Count(600)));
  EXPECT_EQ(s.Counts[601], 0.0f);
}

TEST_F(MorvilCnf, FallbackScansFindTimesAndCalibrationElsewhere) {
  CnfLayout cnf;
  cnf.start = 0.0;  // the times the reader looks at first are implausible ...
  cnf.realSeconds = 0.0;
  cnf.liveSeconds = 0.0;
  cnf.offset = 0.0f;    // ... and so is the calibration
  cnf.gain = 0.0f;
  cnf.quadratic = 0.0f;
  platform::ByteWriter w(cnf.Build());
  // ... but a plausible start with its times and a calibration before a "keV" lie further on.
  const int64_t scan = CnfLayout::kAcquisition + 700;
  // The search expects three times of 8 bytes in a row: start, true time, live time.
  CnfLayout::PutWords(w, scan, CnfLayout::CamTime(EncodeDateTime(2015, 3, 4, 5, 6, 7)));
  CnfLayout::PutWords(w, scan + 8, CnfLayout::CamDuration(90.0));
  CnfLayout::PutWords(w, scan + 16, CnfLayout::CamDuration(80.0));
  const int64_t unit = CnfLayout::kAcquisition + 900;
  // The reader takes the energy terms from fixed distances before the unit text: the offset 24
  // bytes and the gain 20 bytes ahead of "keV".
  w.Put(unit - 24, platform::ByteOrder::Little, CnfLayout::VaxWord(2.0f));
  w.Put(unit - 20, platform::ByteOrder::Little, CnfLayout::VaxWord(0.5f));
  w.PutText(unit, "keV", 3);
  Read(w.Bytes());
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(BoxesStartingWith(kTimesBox), 1);
  EXPECT_EQ(BoxesStartingWith(kCalibrationBox), 1);
  EXPECT_NE(morvil_test::Messages()[0].text.find("Please send the spectrum file to "), std::string::npos);
  EXPECT_EQ(s.DateTimeText, "3/4/2015 05:06:07");
  EXPECT_EQ(s.TrueTime, 90.0);
  EXPECT_EQ(s.LiveTime, 80.0);
  EXPECT_EQ(s.EnergyCoefficients[0], 2.0);
  EXPECT_EQ(s.EnergyCoefficients[1], 0.5);
  EXPECT_EQ(s.CalibrationValid, 1);
  // A box tells that the search was used, but since it found plausible values, no warning goes
  // with the spectrum.
  EXPECT_EQ(s.WarningPresent, 0);
  // A "keV" at the very start: the terms before it read as 0, and the search goes on.
  platform::ByteWriter early(cnf.Build());
  early.PutText(CnfLayout::kSample + 48, "keV", 3);
  // The first read left one box of each kind, and the count below must see only those of the
  // second.
  morvil_test::Messages().clear();
  Read(early.Bytes());
  EXPECT_EQ(s.CalibrationValid, 0);
  EXPECT_EQ(BoxesStartingWith(kCalibrationBox), 1);
  // This file is built from the same layout without the planted times and calibration, so the
  // searches come back empty and the warning is set.
  EXPECT_EQ(s.WarningText, kCorrupted);
}

// A start with its times found only in another block (here among the counts) is no reading of the
// spectrum: the date stays absent and the file is said to be damaged.
TEST_F(MorvilCnf, TheFallbackScanTakesNoStartFromAnotherBlock) {
  CnfLayout cnf;
  cnf.start = 0.0;
  cnf.realSeconds = 0.0;
  cnf.liveSeconds = 0.0;
  platform::ByteWriter w(cnf.Build());
  // Ten counts lie before this place, so the three planted times cover the 24 bytes of channels 11
  // to 16.
  const int64_t counts = cnf.CountsOffset() + 40;
  CnfLayout::PutWords(w, counts, CnfLayout::CamTime(EncodeDateTime(2015, 3, 4, 5, 6, 7)));
  CnfLayout::PutWords(w, counts + 8, CnfLayout::CamDuration(90.0));
  CnfLayout::PutWords(w, counts + 16, CnfLayout::CamDuration(80.0));
  Read(w.Bytes());
  // Missing times do not refuse the file: the counts are still delivered, with the warning as the
  // only sign of trouble.
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(BoxesStartingWith(kTimesBox), 1);
  EXPECT_EQ(s.DateTimeRead, 0);
  EXPECT_EQ(s.DateTimeText.find("2015"), std::string::npos) << s.DateTimeText;
  EXPECT_EQ(s.TrueTimeRead, 0);
  EXPECT_EQ(s.WarningText, kCorrupted);
}

TEST_F(MorvilCnf, FilesWithoutTheThreeBlocksStayReset) {
  std::string bytes = CnfLayout().Build();
  // Changes the first byte of the data block so that it is no longer recognised. No box may
  // appear, which shows that the reader gives up before it tries the fallback searches.
  bytes[CnfLayout::kData] = 6;
  Read(bytes);
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ParentFileType, "None");
  EXPECT_TRUE(morvil_test::Messages().empty());
}

class MorvilCnfJob : public MorvilCnf {
 protected:
  // Runs one conversion as a calling program would. The special path must be set first, since it
  // leads the job to the ini file in the work folder; the section carries the name of the job. The
  // answers are written into the same ini file, so the returned text holds the request lines as
  // well.
  std::string Run(const std::string& input) {
    g_SpecialPath = work / "";
    g_SpecialPathSet = 1;
    morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input +
                                                       "\r\nRecordNumber=1\r\nSaveAsFileSpec=" + output +
                                                       "\r\nSaveAsFileType=IAEA SPE (*.spe)\r\n");
    RunConversionJob("ReadAnyWriteSpe");
    return morvil_test::ReadFile(work / "MorvilDll.ini");
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  platform::testing::ScratchFolder work;
  // Can use folder because base class members are constructed before those of the derived class.
  std::string output = folder / "out.spe";
};

TEST_F(MorvilCnfJob, TheSampleFileFallsBackAndKeepsItsCounts) {
  const std::string answers = Run(std::string(VANTOREL_FIXTURES) + "/cnf/2025-11-11_17-43-19-121196.cnf");
  EXPECT_EQ(BoxesStartingWith(kTimesBox), 1);
  EXPECT_EQ(BoxesStartingWith(kCalibrationBox), 0);
  EXPECT_TRUE(Has(answers, "Live time read successfully from the original file=No (a default value is provided instead)"))
      << answers;
  EXPECT_TRUE(Has(answers, "True time read successfully from the original file=No (a default value is provided instead)"));
  EXPECT_TRUE(Has(answers, std::string("Warning=") + kCorrupted));
  const std::string spe = morvil_test::ReadFile(output);
  // Fatal because the position computed from this text below would be meaningless if it were
  // absent.
  ASSERT_TRUE(Has(spe, "$DATA:\r\n1 4096\r\n")) << spe.substr(0, 400);
  EXPECT_TRUE(Has(spe, "$ENER_FIT:\r\n0.000 0.500000 0.000000000000\r\n"));
  // The searched text is 16 characters long, which puts data on the first count.
  const size_t data = spe.find("$DATA:\r\n1 4096\r\n") + 16;
  std::vector<std::string> lines;
  for (size_t at = data; lines.size() < 4096; at = spe.find("\r\n", at) + 2) lines.push_back(spe.substr(at, spe.find("\r\n", at) - at));
  double sum = 0.0;
  // Starts at the third line because the first two channels are checked as text below. Whole
  // numbers of this size add up exactly in a double, so the sum can be compared for equality.
  for (size_t k = 2; k < lines.size(); ++k) sum += StrToFloat(lines[k]);
  EXPECT_EQ(lines[0], "0");
  EXPECT_EQ(lines[1], "0");
  EXPECT_EQ(sum, 31320.0);
}

TEST_F(MorvilCnfJob, TheInspectorFileConvertsWhole) {
  const std::string input = folder / "inspector.cnf";
  morvil_test::WriteFile(input, Inspector().Build());
  const std::string answers = Run(input);
  EXPECT_TRUE(morvil_test::Messages().empty());
  // The SPE layout has no place for the serial number: the answer says so.
  EXPECT_TRUE(Has(answers, "Warning=The source's serial number was not written: an IAEA SPE file has no place for it."))
      << answers;
  EXPECT_TRUE(Has(answers, "SerialNumber=13000106"));
  EXPECT_TRUE(Has(answers, "Information=Canberra Inspector 1000. Probe detector type: LaBr3 Dimensions : 1.5x1.5"));
  const std::string spe = morvil_test::ReadFile(output);
  EXPECT_TRUE(Has(spe, "$SPEC_ID:\r\nInSpector 1000 spectrum\r\n")) << spe.substr(0, 300);
  // Live time comes first in this block, then true time.
  EXPECT_TRUE(Has(spe, "$MEAS_TIM:\r\n250.50 300.00\r\n"));
  EXPECT_TRUE(Has(spe, "$DATE_MEA:\r\n7/24/2009 10:22:46\r\n"));
  EXPECT_TRUE(Has(spe, "$DATA:\r\n1 1024\r\n0\r\n0\r\n"));
  // The terms are written with 3, 6 and 12 decimals. The nearest float to 0.000125 is slightly
  // larger, and twelve decimals are enough to show it, while -5 and 3.125 are exact.
  EXPECT_TRUE(Has(spe, "$ENER_FIT:\r\n-5.000 3.125000 0.000125000006\r\n"));  // a single-precision term
}
