// ORTEC ICD1 HPRDS files: detection with its survey mark, the open's kept records, calibrations and
// analysis summary, and the record reads in every mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/n42/N42LongReaderTest.h"
#include "stores/ChartStores.h"

namespace {

using namespace n42test;

// The maker is a parameter because detection turns on how it begins: the default "ORTEC Inc." is
// claimed, while "Ametek ORTEC" is refused. The other values reappear in the info string that the
// open test compares literally, so a change here must be made there too.
std::string OrtecInformation(const std::string& maker = "ORTEC Inc.") {
  return "<InstrumentInformation>" + El("InstrumentType", "RIID") + El("Manufacturer", maker) +
         El("InstrumentModel", "HX-1") + El("InstrumentID", "77") + El("InstrumentVersion", "2.1") +
         "</InstrumentInformation>";
}

// ThisDataFormat among the first tags, then the document with the maker before the measurements.
std::string OrtecDocument(const std::vector<std::string>& body, const std::string& format = "ICD1/HPRDS",
                          const std::string& information = OrtecInformation()) {
  // The declaration must stay first. One detection case cuts off exactly this literal by its
  // length and expects a refusal, so a changed literal here has to be repeated in that case.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HprdsFile>\n" + El("ThisDataFormat", format) +
         "\n<N42InstrumentData>\n" + information + "\n" + Lines(body) + "</N42InstrumentData>\n</HprdsFile>\n";
}

// The id is what a spectrum names in its CalibrationIDs attribute. The first coefficient is the
// energy offset: "7 3" reads back as offset 7.
std::string Calibration(const std::string& id, const std::string& coefficients) {
  return "<Calibration Type=\"Energy\" ID=\"" + id + "\"><Equation Model=\"Polynomial\">" +
         El("Coefficients", coefficients) + "</Equation></Calibration>";
}

// The defaults make a one-second spectrum of 1 + 2 + 3 = 6 counts, so its gamma rate is 6.0. Tests
// change only the fields they are about; an empty `real` leaves the RealTime element out
// altogether.
struct Gamma {
  std::string live = "PT1S", real = "PT1S", counts = "1 2 3", ids = "Cal1", start = "2010-05-04T13:22:10Z";
  std::string extra;
};

// `around` lands inside the measurement but ahead of the spectrum, the place for coordinates or
// threats. `g.extra` lands inside the gamma spectrum, after its times.
std::string OrtecMeasurement(const Gamma& g, const std::string& neutron = "", const std::string& around = "") {
  std::string text = "<Measurement UUID=\"m\">" + around + "<Spectrum Detector=\"gamma\" SpectrumID=\"G1\" CalibrationIDs=\"" +
                     g.ids + "\">" + El("StartTime", g.start) + El("LiveTime", g.live) +
                     (g.real.empty() ? "" : El("RealTime", g.real)) + g.extra +
                     "<ChannelData Compression=\"None\">" + El("Data", g.counts) + "</ChannelData></Spectrum>";
  // The neutron live time is fixed at 4 s, apart from the gamma's own time, so a count of 8 must
  // give a rate of 2.0 and not 8.0.
  if (!neutron.empty()) {
    text += "<Spectrum Detector=\"neutron\">" + El("LiveTime", "PT4S") + "<ChannelData Compression=\"None\">" +
            El("Data", neutron) + "</ChannelData></Spectrum>";
  }
  return text + "</Measurement>";
}

// The description is "High" whatever the confidence, so the expected lines read "High confidence"
// even for 5.0.
std::string Nuclide(const std::string& name, const std::string& confidence, const std::string& activity) {
  return "<NUCLIDE>" + El("NUCLIDENAME", name) + El("NUCLIDEACTIVITY", activity) +
         El("NUCLIDEIDCONFIDENCEINDICATION", confidence) + El("NUCLIDEIDCONFIDENCEDESCRIPTION", "High") + "</NUCLIDE>";
}

using Ortec = LongReaderTest<&SpectrumReader::ReadN42Icd1Ortec>;

TEST_F(Ortec, DetectsTheFormatThenTheOrtecMakerBeforeAMeasurement) {
  const std::string one = OrtecMeasurement({});
  // The maker inside the first measurement: the second one ends the search.
  const std::string makerInside = "<?xml version=\"1.0\"?>\n<HprdsFile>" + El("ThisDataFormat", "ICD1/HPRDS") +
                                  "<N42InstrumentData><Measurement UUID=\"a\">" + OrtecInformation() +
                                  "</Measurement>" + one + "</N42InstrumentData></HprdsFile>";
  // The refusals each change one thing: a blank before the format name (it is compared untrimmed),
  // another format, a maker that does not begin with the expected name, counts placed straight in
  // ChannelData without a Data element, and a missing declaration.
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {OrtecDocument({one}), 1},
      {makerInside, 1},
      {OrtecDocument({one}, " ICD1/HPRDS"), 0},
      {OrtecDocument({one}, "ICD2/HPRDS"), 0},
      {OrtecDocument({one}, "ICD1/HPRDS", OrtecInformation("Ametek ORTEC")), 0},
      {OrtecDocument({"<Measurement UUID=\"m\"><Spectrum Detector=\"gamma\"><ChannelData Compression=\"None\">1 2"
                      "</ChannelData></Spectrum></Measurement>"}),
       0},
      {OrtecDocument({one}).substr(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").size()), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text)), c.claimed) << c.text;
}

TEST_F(Ortec, RefusesTheRealFilesOfOtherFormatsAndTheGenericIcd1Seed) {
  ExpectOtherFormatsRefused({"fuzz/n42_2006"});
}

// Detection sets the mark, before any open. The one-second spectra need not be adjacent: in the
// last case a five-second one stands between them and the mark is still 123.
TEST_F(Ortec, TwoShortMeasurementsMarkASurvey) {
  Gamma longer;
  longer.live = longer.real = "PT5S";
  struct Case {
    std::vector<std::string> body;
    int mark;
  } cases[] = {
      {{OrtecMeasurement({}), OrtecMeasurement({})}, 123},
      {{OrtecMeasurement({}), OrtecMeasurement(longer)}, 0},
      {{OrtecMeasurement(longer), OrtecMeasurement({}), OrtecMeasurement(longer), OrtecMeasurement({})}, 123},
  };
  // The cases run without a store reset between them, so the 0 of the second case also shows that
  // detection clears the 123 left by the first.
  for (const Case& c : cases) {
    EXPECT_EQ(Call(READER_DETECT, Write(OrtecDocument(c.body))), 1);
    EXPECT_EQ(g_OneSecondSurveyFound, c.mark);
  }
}

// Choice 1 keeps the significant spectra, 2 the one-second ones, 3 all; a record without a gamma
// real time is kept by every choice.
TEST_F(Ortec, TheSurveyChoiceKeepsItsRecords) {
  // The first channel tells the records apart: 1 for a one-second spectrum, 30 for the
  // three-second one, 9 for the one without a real time.
  Gamma second, significant, untimed;
  significant.live = significant.real = "PT3S";
  significant.counts = "30 30";
  untimed.real.clear();
  untimed.counts = "9";
  const std::string text =
      OrtecDocument({OrtecMeasurement(second), OrtecMeasurement(significant), OrtecMeasurement(second),
                     OrtecMeasurement(untimed)});
  struct Case {
    int choice;
    std::vector<double> firstCounts;
  } cases[] = {{1, {30, 9}}, {2, {1, 1, 9}}, {3, {1, 30, 1, 9}}};
  for (const Case& c : cases) {
    // The choice must be set before the open, since the open does the filtering and its record
    // count depends on it.
    g_SurveyChoice = c.choice;
    ASSERT_EQ(Open(text), static_cast<int>(c.firstCounts.size())) << c.choice;
    for (size_t r = 1; r <= c.firstCounts.size(); ++r) {
      Read(static_cast<int>(r));
      EXPECT_EQ(g_ReadCounts[1], c.firstCounts[r - 1]) << c.choice << " record " << r;
    }
  }
  // Reopening with fewer records checks for leftovers. The kept spectrum has 30 + 30 counts in 3
  // s, a rate of 20.0. Record 3 held the second one-second spectrum in the previous open of four
  // records and must be back to 0.
  g_SurveyChoice = 1;
  ASSERT_EQ(Open(text), 2);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 20.0);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 3), 0.0);
}

TEST_F(Ortec, OpenTakesInstrumentDetectorsRatesAndPositions) {
  const std::string text =
      OrtecDocument({OrtecMeasurement({}, "8", "<Coordinates Units=\"deg\">12.5 45.25 300</Coordinates>"),
                     OrtecMeasurement({}, "", "<Coordinates Quality=\"Bad\">1 2 3</Coordinates>")});
  ASSERT_EQ(Open(text), 2);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Type:RIID:  Make:ORTEC Inc.  Model:HX-1  ID:77  Ver:2.1  ");
  EXPECT_EQ(g_ReadDevicePath, "ORTEC/HPRDS/HPGE/");
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam#1");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut#1");
  // Only the first measurement has a neutron spectrum; one is enough to register the detector.
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  EXPECT_EQ(g_NeutronDetectorOn[1], 1);
  // Gamma is 6 counts in 1 s, neutrons 8 counts in 4 s.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 6.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 1), 2.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Time(SeriesKind::Neutron, 1, 1), 4.0);
  // Coordinates are in the order latitude, longitude, elevation, so 45.25 is the second number.
  // The second measurement's position is marked Bad, and its latitude stays 0 instead of becoming
  // 1.
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLongitude, 1), 45.25);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsElevation, 1), 300.0);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 2), 0.0);
}

// Ten calibrations fit the table; later ones are passed over, never written past it.
TEST_F(Ortec, CalibrationTableHoldsTenAndTheFirstNamedWins) {
  // The calibrations after the measurements, so detection meets a measurement within its tags.
  std::vector<std::string> body;
  // The underscore closes each id, so that "C1_" is not a part of "C10_", "C11_" or "C12_". The
  // seven records cover ids inside the table, ids past its end, two ids at once and one that no
  // calibration has.
  for (const char* ids : {"C1_", "C10_", "C11_", "C12_", "Single", "C3_ C2_", "None"}) {
    Gamma g;
    g.ids = ids;
    body.push_back(OrtecMeasurement(g));
  }
  // The offset equals the calibration's number, so the value read back shows which entry was used.
  for (int k = 1; k <= 12; ++k) body.push_back(Calibration("C" + std::to_string(k) + "_", std::to_string(k) + " 2"));
  body.push_back(Calibration("Single", "5"));
  ASSERT_EQ(Open(OrtecDocument(body)), 7);
  EXPECT_EQ(g_Icd1OrtecCalibTables[1].count, 10);
  // C11_, C12_ and Single come after the tenth entry and so give 0, as does the unknown id. "C3_
  // C2_" gives 2, not 3: the order of the table decides, not the order in the attribute.
  const double offsets[] = {1, 10, 0, 0, 0, 2, 0};
  for (int r = 1; r <= 7; ++r) {
    Read(r);
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], offsets[r - 1]) << r;
  }
  // The second table is the second open's own.
  ASSERT_EQ(Call(READER_OPEN_SECOND, Write(OrtecDocument({Calibration("C1_", "7 3"), OrtecMeasurement({})}), "b.n42")), 1);
  // Both files have an id C1_ and are read at record 1. The first must still give its own offset 1
  // after the second open, and the second-file mode gives 7.
  Read(1);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 1.0);
  Read(1, READER_READ_SECOND);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 7.0);
}

TEST_F(Ortec, ReadTakesStartTimesRemarkAndNeutrons) {
  struct Case {
    // The fraction is cut to one digit (.25 becomes .2, not .3). A Z is set off by a blank, while
    // a numeric zone follows the seconds directly.
    std::string start, date, time;
  } cases[] = {
      {"2010-05-04T13:22:10.25Z", "2010-05-04", "13:22:10.2 Z"},
      {"2010-05-04T13:22:10Z", "2010-05-04", "13:22:10 Z"},
      {"2010-05-04T13:22:10-05:00", "2010-05-04", "13:22:10-05:00"},
  };
  for (const Case& c : cases) {
    Gamma g;
    g.start = c.start;
    // So short a live time reads back as 0, while the real time of 1 s is kept.
    g.live = "PT0.02S";
    g.extra = El("SourceType", "Background");
    ASSERT_EQ(Open(OrtecDocument({OrtecMeasurement(g, " 8 ", "<Coordinates Units=\"deg\">1.5 2.5</Coordinates>")})), 1);
    // Plain, second-file and summing reads must each return 1 and fill the same start date and
    // time.
    for (int mode : {READER_READ, READER_READ_SECOND, READER_READ_FOR_SUM}) {
      EXPECT_EQ(Read(1, mode), 1);
      EXPECT_EQ(g_ReadStartDate, c.date);
      EXPECT_EQ(g_ReadStartTime, c.time);
    }
    EXPECT_EQ(g_ReadLiveTime, 0.0);
    EXPECT_EQ(g_ReadRealTime, 1.0);
    // The remark joins the source type and the SpectrumID with two blanks.
    EXPECT_EQ(g_ReadRemark, "Background  G1");
    EXPECT_EQ(g_ReadNeutronCounts, 8.0);
    EXPECT_EQ(g_ReadNeutronTime, 4.0);
    EXPECT_EQ(g_ReadGpsLongitude, 2.5);
  }
  // Summing slot 1 holds the record.
  EXPECT_EQ(g_SumSlotChannels[1], 3);
  // This index lands on the third channel of the slot, whose count is 3.
  EXPECT_EQ(g_SumSlotSpectra[g_SumSlotStart[1] + 2 + 2], 3.0);
  EXPECT_EQ(g_SumSlotNeutronCounts, 8.0);
  // These modes answer 0, in contrast to the reads above.
  for (int mode : {READER_INFO, READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL}) EXPECT_EQ(Call(mode, path_), 0);
}

TEST_F(Ortec, ChannelListsAreReadWholeWithBoundedZeroRuns) {
  // In a counted-zeroes list a 0 is followed by the length of its run. "5 0 3 7" is 5, three
  // zeroes and 7, five channels. A negative run adds no channel, leaving just the 7. A huge run
  // stops at the channel capacity, and the 7 after it no longer fits.
  struct Case {
    std::string counts;
    std::vector<double> head;
    int channels;
  } cases[] = {
      {"5 0 3 7", {5, 0, 0, 0, 7}, 5},
      {"0 -5000 7", {7}, 1},
      {"5 0 1e300 7", {5, 0}, n42::kChannelCapacity},
  };
  for (const Case& c : cases) {
    const std::string text = OrtecDocument({"<Measurement UUID=\"m\"><Spectrum Detector=\"gamma\">"
                                            "<ChannelData Compression=\"CountedZeroes\"><Data>" +
                                            c.counts + "</Data></ChannelData></Spectrum></Measurement>"});
    ASSERT_EQ(Open(text), 1);
    Read(1);
    EXPECT_EQ(g_ReadChannelCount, c.channels) << c.counts;
    for (size_t k = 0; k < c.head.size(); ++k) EXPECT_EQ(g_ReadCounts[k + 1], c.head[k]) << c.counts;
  }
  Gamma big;
  big.counts.clear();
  // Each number has five digits and a blank, so the list is 16384 * 6 = 98304 characters long. The
  // last value is 10000 + 16383 = 26383, which a list cut short would miss.
  for (int k = 0; k < 16384; ++k) big.counts += std::to_string(10000 + k) + " ";
  ASSERT_EQ(Open(OrtecDocument({OrtecMeasurement(big)})), 1);
  Read(1);
  EXPECT_EQ(g_ReadChannelCount, 16384);
  EXPECT_EQ(g_ReadCounts[16384], 26383.0);
  // A shorter list next: the two channels after it read as empty, not as the long list's.
  Gamma small;
  small.counts = "4 5";
  ASSERT_EQ(Open(OrtecDocument({OrtecMeasurement(small)})), 1);
  Read(1);
  EXPECT_EQ(g_ReadChannelCount, 2);
  // Four channels are compared although two were read: channels 3 and 4 held 10002 and 10003 from
  // the long list.
  EXPECT_EQ(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 5), (std::vector<double>{4, 5, 0, 0}));
}

TEST_F(Ortec, ThreatsStandOnceAndTheBetterReportOfANuclideIsShown) {
  // "Gamma" is part of "Gamma Alarm" and yet gets its own line, so whole texts are compared. The
  // repeated "Threat Alarm" stands once, and the 21-character text is left out. The same block
  // after the second measurement adds nothing.
  const std::string threats = El("THREATDESCRIPTION", "Gamma Alarm") + El("THREATDESCRIPTION", "Gamma") +
                              El("THREATDESCRIPTION", "Threat Alarm") + El("THREATDESCRIPTION", "Threat Alarm") +
                              El("THREATDESCRIPTION", "Twenty-one characters");
  // The order of the reports matters. Cs-137 comes with 5 and then 8, and the better one replaces
  // the first. Co-60 comes with 8 and then 5, and both lines stand. The activities also cover the
  // number formats: 0.0005 becomes 5.0e-04, 0.05 becomes 0.050 and 0 becomes 0.0.
  const std::string nuclides = "<NUCLIDEANALYSIS ACTIVITYUNITS=\"uCi\">" + Nuclide("Cs-137", "5", "1.0") +
                               Nuclide("Cs-137", "8", "2.0") + Nuclide("Co-60", "8", "0.0005") +
                               Nuclide("Co-60", "5", "0.05") + Nuclide("Ba-133", "9", "0") + "</NUCLIDEANALYSIS>";
  ASSERT_EQ(Open(OrtecDocument({OrtecMeasurement({}), threats, nuclides, OrtecMeasurement({}), threats})), 2);
  EXPECT_EQ(g_ReadAnalysisText,
            "Threat: Gamma Alarm\r\nThreat: Gamma\r\nThreat: Threat Alarm\r\nReported Nuclides:"
            "\r\nCs-137   (2.0 uCi)   (8.0  High confidence)"
            "\r\nCo-60   (5.0e-04 uCi)   (8.0  High confidence)"
            "\r\nCo-60   (0.050 uCi)   (5.0  High confidence)"
            "\r\nBa-133   (0.0 uCi)   (9.0  High confidence)");
  EXPECT_EQ(g_ReadReportedNuclides, " Reported in File:   Cs-137   Co-60   Co-60   Ba-133   ");
}

// These tests go through the whole load, including the question to the user, instead of calling
// the reader mode by mode.
class OrtecLoad : public LoadFixture {
 protected:
  // Stands in for the user: it notes the title of each special message and gives `answer`; other
  // dialogs are just confirmed. The hook holds `this`, so it must not be called once the fixture
  // is gone.
  void Answer(int answer) {
    AppUpcallTable().runPromptDialog = [this, answer](PromptDialog dialog) {
      if (dialog == PromptDialog::SpecialMessage) {
        titles_.push_back(g_SpecialMessageTitle);
        g_SpecialMessageAnswer = answer;
      }
      return platform::IDOK;
    };
  }
  std::vector<std::string> titles_;
};

TEST_F(OrtecLoad, ASurveyAsksAndLoadsTheChosenSpectra) {
  Gamma significant;
  significant.live = significant.real = "PT3S";
  significant.counts = "30 30";
  // The threat sits only in the two one-second measurements. Answer 1 drops both, yet the analysis
  // text is expected for each answer, so it does not depend on which records are kept.
  const std::string threat = El("THREATDESCRIPTION", "Threat Alarm");
  const std::string text = OrtecDocument({OrtecMeasurement({}, "", threat), OrtecMeasurement(significant),
                                          OrtecMeasurement({}, "", threat)});
  const std::string path = Write("survey.n42", text);
  struct Case {
    int answer, records, systemType;
  } cases[] = {{1, 1, 0}, {2, 2, 102}, {3, 3, 102}};
  for (const Case& c : cases) {
    // Cleared for each load, so that the comparison below proves exactly one question per load.
    titles_.clear();
    Answer(c.answer);
    Load(path);
    ASSERT_EQ(g_LoadedByN42Icd1Ortec, 1) << c.answer;
    EXPECT_EQ(titles_, std::vector<std::string>{" One Second Survey Data Found"});
    EXPECT_EQ(g_RecordCount, c.records) << c.answer;
    EXPECT_EQ(g_SystemType, c.systemType) << c.answer;
    EXPECT_EQ(g_FileAnalysisText, "Threat: Threat Alarm");
  }
}

TEST_F(OrtecLoad, RecordsBeyondTheCapAreCutAndTheAnalystIsWarned) {
  // An empty document is cut just before its closing tag, so the measurements can be appended in
  // place; the two closing tags are put back at the end.
  std::string text = OrtecDocument({}).substr(0, OrtecDocument({}).find("</N42InstrumentData>"));
  // A filler line is 35 characters, so 60 for each leaves ample room and spares repeated growth of
  // the string.
  text.reserve(text.size() + 100000 * 60);
  text += OrtecMeasurement({});
  // One full measurement and 99999 empty ones make 100000, one more than the 99999 records that
  // are kept. Measurements without a spectrum count as records too.
  for (int k = 1; k < 100000; ++k) text += "<Measurement ID=\"x\"></Measurement>\n";
  text += "</N42InstrumentData></HprdsFile>\n";
  Load(Write("many.n42", text));
  ASSERT_EQ(g_LoadedByN42Icd1Ortec, 1);
  EXPECT_EQ(g_RecordCount, 99999);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  // A search backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and lets more text follow.
  EXPECT_EQ(host_->Boxes()[0].text.rfind("File size exceeded Vantorel memory. Data will be truncated.", 0), 0u);
}

}  // namespace
