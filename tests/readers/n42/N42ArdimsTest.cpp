// The ARDIMS survey-meter reader: the claim, the background as record 1 and the measurements after
// it, rates and positions for the chart, the file's nuclide summary in measured columns, reads of
// one record (counted zeroes, blank runs, the fixed calibration), the summing slot, the second
// spectrum's open, and a whole load through the loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "support/ScriptedHostGuard.h"

namespace {

using namespace n42test;

// The real time is fixed at 11 s and differs from the default live time, so a mix-up of the two
// shows. An empty `live` still writes the element, which the reader treats as a measurement
// without a spectrum.
std::string ArdimsSpectrum(const std::string& source, const std::string& counts, const std::string& live = "PT10S",
                           bool countedZeroes = false) {
  return "<Spectrum>" + El("RealTime", "PT11S") + El("LiveTime", live) + El("SourceType", source) +
         Channels(counts, countedZeroes) + "</Spectrum>\n";
}

// Empty `rates` still give a CountRate element with no text, whereas an empty `background` leaves
// its element out altogether. Several rates in one text are averaged by the reader.
std::string Neutron(const std::string& rates, const std::string& background = "") {
  std::string text = "<CountDoseData DetectorType=\"Neutron\" Quality=\"Good\">" +
                     El("CountRate", rates, "Units=\"CPS\"");
  if (!background.empty()) text += El("Nucsafe:BackgroundRate", background, "Units=\"CPS\"");
  return text + "</CountDoseData>\n";
}

std::string Nuclide(const std::string& name, const std::string& type, const std::string& confidence) {
  return "<Nuclide>" + El("NuclideName", name) + El("NuclideType", type) + El("NuclideIDConfidence", confidence) +
         "</Nuclide>";
}
std::string Analysis(const std::vector<std::string>& nuclides) {
  return "<AnalysisResults><NuclideAnalysis>" + Lines(nuclides) + "</NuclideAnalysis></AnalysisResults>\n";
}

// A measurement: its location, start time, spectra, neutron block and analysis.
std::string Sample(const std::vector<std::string>& inner, const std::string& coordinates = "35.5 -84.25 300",
                        const std::string& start = "2012-03-01T10:11:12Z") {
  // The opening tag must end with a line break, because ArdimsFile puts the instrument information
  // right after the first one it finds. Empty coordinates leave the location out. Whatever is in
  // `inner`, analysis results included, goes inside the detector data.
  std::string text = "<Measurement Nucsafe:MeasurementType=\"Periodic\" UUID=\"x\">\n";
  if (!coordinates.empty()) {
    text += "<MeasurementLocation>" + El("Coordinates", coordinates, "Time=\"2012-03-01T10:11:12Z\"") +
            "</MeasurementLocation>\n";
  }
  text += "<DetectorData>" + El("StartTime", start) + "\n" + Lines(inner) + "</DetectorData>\n";
  return text + "</Measurement>\n";
}

// The declaration and root, then the measurements; the first one opens with the instrument
// information, as the meter writes it.
std::string ArdimsFile(std::vector<std::string> measurements, const std::string& model = "ARDIMS NaI 3x3",
                   const std::string& type = "SurveyMeter") {
  const std::string information = "<InstrumentInformation>" + El("InstrumentType", type) + El("Manufacturer", "Nucsafe") +
                                  El("InstrumentModel", model) + El("InstrumentID", "A-17") + "</InstrumentInformation>\n";
  // The list is taken by value, so this insertion changes a copy. It goes just inside the first
  // measurement; an empty list gives a file without any instrument information.
  if (!measurements.empty()) measurements[0].insert(measurements[0].find('\n') + 1, information);
  return "<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns:Nucsafe=\"http://nucsafe.example/n42\">\n" +
         Lines(measurements) + "</N42InstrumentData>\n";
}

// The usual survey: the first measurement holds the background and an Item spectrum, the second
// an Item spectrum; both report nuclides.
std::string Survey() {
  // Two measurements make three records: the background of the first, its Item spectrum, and the
  // Item spectrum of the second. The totals 4, 20 and 60 over 10, 10 and 5 s give the gamma rates
  // 0.4, 2 and 12 used in the tests below.
  return ArdimsFile({Sample({ArdimsSpectrum("Background", "1 1 1 1"), ArdimsSpectrum("Item", "2 4 6 8"),
                              Neutron("2 4", "1 2"), Analysis({Nuclide("Cs-137", "Industrial", "2")})}),
                 Sample({ArdimsSpectrum("Item", "10 20 30", "PT5S"), Neutron("6"),
                              Analysis({Nuclide("Cs-137", "Industrial", "5"), Nuclide("Co-60", "Industrial", "9")})},
                             "36 -85 10", "2012-03-01T10:12:00-05:00")});
}

class Ardims : public N42Test {
 protected:
  // The file is taken from `path_`, so a test sets it through AOpen or by hand before the first
  // call.
  int ACall(int mode, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42Ardims(ReaderRequest{mode, record, path_, position, ""});
  }
  int AOpen(const std::string& text, int mode = READER_OPEN) {
    // The text must be one the reader claims. The positions are copied with a 0 in front, so that
    // a record number indexes them directly and they stay available after another open has
    // refilled the global store.
    path_ = Write(text, "survey.n42");
    EXPECT_EQ(ACall(READER_DETECT), 1);
    const int n = ACall(mode);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    return n;
  }
  // The position comes from the last AOpen; a record number beyond what it found throws here
  // instead of reading at a wrong place.
  int ARead(int record, int mode = READER_READ) { return ACall(mode, record, positions_.at(static_cast<size_t>(record))); }
  std::vector<double> Counts() const {
    // Channel 1 is at index 1, so the range starts one past the array's beginning and covers the
    // current channel count.
    return std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + g_ReadChannelCount);
  }
  ScriptedHostGuard host_;
};

// The match is exact: lower case, a leading blank in the model and "Survey Meter" in two words are
// all refused. So are a file without the Periodic mark and one without the XML declaration.
TEST_F(Ardims, DetectionWantsThePeriodicMarkThenTheSurveyMeterModel) {
  // All the wanted elements are present and in order, but the eight fillers move the instrument
  // type too far from the start for the claim.
  std::string late = "<?xml version=\"1.0\"?>\n<N42InstrumentData>\n<Measurement Nucsafe:MeasurementType=\"Periodic\">";
  for (int k = 0; k < 8; ++k) late += "<X/>";
  late += El("InstrumentType", "SurveyMeter") + El("InstrumentModel", "ARDIMS");
  struct Case {
    std::string text;
    int claimed;
  } cases[] = {
      {Survey(), 1},
      {ArdimsFile({Sample({})}, "ardims"), 0},
      {ArdimsFile({Sample({})}, " ARDIMS"), 0},
      {ArdimsFile({Sample({})}, "ARDIMS", "Survey Meter"), 0},
      {std::string("<?xml version=\"1.0\"?>\n<N42InstrumentData>\n<Measurement UUID=\"1\">") +
           El("InstrumentType", "SurveyMeter") + El("InstrumentModel", "ARDIMS"),
       0},
      {"<N42InstrumentData>\n<Measurement Nucsafe:MeasurementType=\"Periodic\">" + El("InstrumentType", "SurveyMeter") +
           El("InstrumentModel", "ARDIMS"),
       0},
      {late, 0},
  };
  for (const Case& c : cases) {
    path_ = Write(c.text);
    EXPECT_EQ(ACall(READER_DETECT), c.claimed) << c.text;
  }
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      if (entry.path().extension() == ".md") continue;
      path_ = entry.path().string();
      EXPECT_EQ(ACall(READER_DETECT), 0) << entry.path();
    }
  }
}

// The background takes record 1, so the Item spectrum of measurement n is record n + 1.
TEST_F(Ardims, OpenMakesTheBackgroundRecordOneAndFillsTheChart) {
  ASSERT_EQ(AOpen(Survey()), 3);
  // Records 1 and 2 share a position, so a read has to use the record number to choose between the
  // background and the Item spectrum there.
  EXPECT_EQ(positions_[1], positions_[2]) << "the background stands in the first measurement";
  EXPECT_LT(positions_[2], positions_[3]);
  EXPECT_EQ(std::string(g_ReadInstrumentInfo), "Manufacturer:Nucsafe  Model:ARDIMS NaI 3x3  Id:A-17  ");
  EXPECT_EQ(g_ReadDevicePath, "NUCSAFE/ARDIMSNAI/");
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam Det");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut Det");
  EXPECT_EQ(g_GammaSumFlags[1], 1);
  EXPECT_EQ(g_ChartNeutronSelected[1], 1);
  EXPECT_EQ(g_GammaSumFlags[2], 0);
  // The count is that of the first measurement's spectra; the second measurement's has 3 channels.
  EXPECT_EQ(g_ReadChannelCount, 4);
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  // The background's total of 4 counts over 10 s of live time gives 0.4, and the mean of its
  // neutron rates 1 and 2 gives 1.5. Record 1 has the same values in the chart.
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 0.4);
  EXPECT_DOUBLE_EQ(g_NeutronBkgRate[1], 1.5);
  // Gamma: total over live time; neutron: the mean rate, over 1 s.
  const double gamma[] = {0.0, 0.4, 2.0, 12.0};
  // Element 0 is a filler, so that the arrays are indexed by record number like the chart itself.
  const double neutron[] = {0.0, 1.5, 3.0, 6.0};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, r), gamma[r]) << r;
    EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, r), neutron[r]) << r;
    EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Neutron, 1, r), 1.0) << r;
  }
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 3), 5.0);
  // The coordinates are listed as latitude, longitude and elevation. Record 2 takes them from the
  // first measurement and record 3 from the second.
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 2), 35.5);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLongitude, 3), -85.0);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsElevation, 3), 10.0);
}

// Cs-137 is reported with confidence 2 and then 5, and gets a single line with the 5. Nuclides are
// listed in the order in which they first appear.
TEST_F(Ardims, SummaryKeepsTheLargestConfidenceInMeasuredColumns) {
  AOpen(Survey());
  // 6 pixels a character: a name column ends at the first width above 100 pixels (17
  // characters), the type column above 200 (34 characters).
  const std::string cs = "Cs-137" + std::string(11, ' ') + "Industrial" + std::string(7, ' ');
  // The shorter name needs 12 blanks where Cs-137 needs 11, since both columns end at character
  // 17: 5 + 12 = 6 + 11. At 6 pixels a character that is 102 pixels, the first width above 100.
  const std::string co = "Co-60" + std::string(12, ' ') + "Industrial" + std::string(7, ' ');
  EXPECT_EQ(g_ReadAnalysisText, "Analysis Results in File:\r\n" + cs + "Confidence:   5   (largest)\r\n" + co +
                                    "Confidence:   9   (largest)");
}

// Records 1 and 2 come from one measurement and so show the same nuclides, but the background
// takes its own neutron rate, 1.5, and not the 3.0 of the Item spectrum. The gain of 3 is the
// reader's, as the file has no calibration.
TEST_F(Ardims, ReadsTakeTheirRecordsSpectrumAndNeutronRate) {
  AOpen(Survey());
  struct Case {
    int record;
    std::vector<double> counts;
    double live, neutron;
    std::string analysis;
  } cases[] = {
      {1, {1, 1, 1, 1}, 10.0, 1.5, "  Results in file:   Cs-137 (2)"},
      {2, {2, 4, 6, 8}, 10.0, 3.0, "  Results in file:   Cs-137 (2)"},
      {3, {10, 20, 30}, 5.0, 6.0, "  Results in file:   Cs-137 (5),   Co-60 (9)"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ARead(c.record), 1);
    EXPECT_EQ(Counts(), c.counts) << c.record;
    EXPECT_EQ(g_ReadLiveTime, c.live);
    EXPECT_EQ(g_ReadRealTime, 11.0);
    EXPECT_EQ(g_ReadNeutronCounts, c.neutron);
    EXPECT_EQ(g_ReadNeutronTime, 1.0);
    EXPECT_EQ(g_ReadAnalysisText, c.analysis);
    EXPECT_EQ(g_ReadRemark, "None");
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 0.0);
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);
  }
  // The globals still hold record 3, the last one read. Its time zone offset stays attached to the
  // time, while a "Z" is set off by a blank, as the reread of record 1 shows.
  EXPECT_EQ(g_ReadStartDate, "2012-03-01");
  EXPECT_EQ(g_ReadStartTime, "10:12:00-05:00");
  ARead(1);
  EXPECT_EQ(g_ReadStartTime, "10:11:12 Z");
}

// The same text "5 0 3 7" is five channels with counted zeroes and four without. A run of length 0
// or less adds no channel, so "5 0 0 7" gives just 5 and 7.
TEST_F(Ardims, ChannelListsAndRateTexts) {
  struct Case {
    std::string counts;
    bool countedZeroes;
    std::vector<double> channels;
  } cases[] = {
      {"5 0 3 7", true, {5, 0, 0, 0, 7}},
      {"5 0 3 7", false, {5, 0, 3, 7}},
      {"5 \r\n7", false, {5, 7}},
      {"5\t\t7  \n 9", false, {5, 7, 9}},
      {"0 -5000 7", true, {7}},
      {"5 0 0 7", true, {5, 7}},
  };
  for (const Case& c : cases) {
    // The rates are separated by two blanks on purpose: a value of 0 read between them would make
    // the mean 4/3 instead of 2.
    AOpen(ArdimsFile({Sample({ArdimsSpectrum("Item", c.counts, "PT10S", c.countedZeroes), Neutron("1  3")})}));
    // The Item spectrum is record 2 even though this file has no background, because record 1
    // stays reserved for it.
    ARead(2);
    EXPECT_EQ(Counts(), c.channels) << c.counts;
    EXPECT_EQ(g_ReadNeutronCounts, 2.0) << "blank runs make no empty value";
  }
  // A run past the channel capacity stops there; the numbers after it are dropped.
  AOpen(ArdimsFile({Sample({ArdimsSpectrum("Item", "5 0 1e300 7", "PT10S", true), Neutron("")})}));
  ARead(2);
  EXPECT_EQ(g_ReadChannelCount, 33000);
  EXPECT_EQ(g_ReadCounts[1], 5.0);
  EXPECT_EQ(g_ReadCounts[33000], 0.0);
  EXPECT_EQ(g_ReadNeutronCounts, 0.0) << "an empty rate text is one value 0";
  EXPECT_EQ(g_ReadNeutronTime, 1.0);
}

// Reads share one global array, so a long spectrum is read before a short one to leave counts that
// the short one must clear.
TEST_F(Ardims, ARecordKeepsNothingOfAnEarlierRead) {
  std::string wide;
  for (int c = 0; c < 20000; ++c) wide += "9 ";
  AOpen(ArdimsFile({Sample({ArdimsSpectrum("Item", wide)}), Sample({ArdimsSpectrum("Item", "1 0 100 2", "PT10S", true)}),
                Sample({ArdimsSpectrum("Item", "4 4", "")})}));
  // The order matters: the 20,000 channels of nines have to be in the array before record 3 is
  // read.
  ARead(2);
  ARead(3);
  // One count, a run of 100 zeroes and one more count make 102 channels, so index 50 falls inside
  // the run and index 102 holds the final 2.
  ASSERT_EQ(g_ReadChannelCount, 102);
  EXPECT_EQ(g_ReadCounts[1], 1.0);
  EXPECT_EQ(g_ReadCounts[50], 0.0);
  EXPECT_EQ(g_ReadCounts[102], 2.0);
  EXPECT_EQ(g_ReadCounts[18000], 0.0) << "beyond the count as well";
  // Without a live time the measurement has no spectrum: two empty channels.
  ARead(4);
  EXPECT_EQ(Counts(), std::vector<double>({0, 0}));
}

// The text lacks the Periodic mark and would not be claimed, so the test skips AOpen and calls the
// open directly. One record at position 0 is still reported, and reading it gives two empty
// channels.
TEST_F(Ardims, AFileWithoutMeasurementsOpensWithOneEmptyRecord) {
  path_ = Write("<?xml version=\"1.0\"?>\n<N42InstrumentData>\n</N42InstrumentData>\n");
  ASSERT_EQ(ACall(READER_OPEN), 1);
  EXPECT_EQ(g_ScanRecordPositions.Get(1), 0);
  EXPECT_EQ(ACall(READER_READ, 1, 0), 1);
  EXPECT_EQ(g_ReadChannelCount, 2);
  EXPECT_EQ(g_ReadCounts[1], 0.0);
}

TEST_F(Ardims, SumAndSecondModes) {
  AOpen(Survey());
  // A read for the sum puts the spectrum, neutron count and live time in the summing slot. The
  // remark and start date keep their reset values, where a plain read would give "None" and the
  // date.
  ASSERT_EQ(ARead(3, READER_READ_FOR_SUM), 1);
  EXPECT_EQ(g_ReadRemark, "No Description Provided");
  EXPECT_EQ(g_ReadStartDate, "NA") << "as reset";
  EXPECT_EQ(g_SumSlotChannels[1], 3);
  // The first count of "10 20 30" is expected at index 2 of this array, unlike g_ReadCounts, where
  // it is at index 1.
  EXPECT_EQ(g_SumSlotSpectra[2], 10.0);
  EXPECT_EQ(g_SumSlotNeutronCounts, 6.0);
  EXPECT_EQ(g_SumSlotLiveTime, 5.0);

  // A read for the second spectrum fills the same counts array as a plain read but leaves the
  // start date as reset.
  ASSERT_EQ(ARead(2, READER_READ_SECOND), 1);
  EXPECT_EQ(Counts(), std::vector<double>({2, 4, 6, 8}));
  EXPECT_EQ(g_ReadStartDate, "NA") << "as reset";

  // The second spectrum's open counts and places the records, touching neither names nor chart.
  g_GammaDetectorNames[1] = "kept";
  // The planted name and the 77 differ from what a first open would write, "Gam Det" and a rate of
  // 2, so an overwrite by the second open would show.
  g_TimeSeries.SetValue(SeriesKind::Gamma, 1, 2, 77.0);
  ASSERT_EQ(ACall(READER_OPEN_SECOND), 3);
  EXPECT_EQ(g_ScanRecordPositions.Get(3), positions_[3]);
  EXPECT_EQ(g_GammaDetectorNames[1], "kept");
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), 77.0);
  // The second open leaves the path without the detector kind and the closing slash that the plain
  // open adds.
  EXPECT_EQ(g_ReadDevicePath, "NUCSAFE/ARDIMS");
  // The chart is already filled by the open, and the chart read returns 0 even for a valid record
  // and position. The info mode returns 0 as well.
  EXPECT_EQ(ACall(READER_READ_FOR_CHART, 2, positions_[2]), 0);
  EXPECT_EQ(ACall(READER_INFO), 0);
}

// "LaBr3" in the model becomes LABR in the path, just as "NaI" becomes NAI in the survey above.
TEST_F(Ardims, DevicePathNamesTheDetectorKindsDirectly) {
  AOpen(ArdimsFile({Sample({ArdimsSpectrum("Item", "1")})}, "ARDIMS LaBr3"));
  EXPECT_EQ(g_ReadDevicePath, "NUCSAFE/ARDIMSLABR/");
}

class ArdimsLoad : public LoadFixture {};

// After the load the background is the current record, and stepping forward goes through the Item
// spectra in file order.
TEST_F(ArdimsLoad, ASurveyLoadsWithTheBackgroundFirst) {
  Load(Write("survey.n42", Survey()));
  ASSERT_EQ(g_LoadedByN42Ardims, 1);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_SystemType, 102);
  EXPECT_TRUE(Posted("INFO> Nucsafe ARDIMIS File"));
  EXPECT_EQ(g_CurrentRecord, 1);
  // The loaded counts start at index 0, unlike the reader's array: index 0 is the background's
  // first channel, and index 3 below is the last of "2 4 6 8".
  EXPECT_EQ(g_LoadedCounts.Get(0), 1.0);
  EXPECT_EQ(g_ReadNeutronCounts, 1.5);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_LoadedCounts.Get(3), 8.0);
  ReadNextRecord();
  EXPECT_EQ(g_LoadedCounts.Get(2), 30.0);
}

}  // namespace
