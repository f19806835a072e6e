// The makers' dialects: what each changes in the records, the texts and the count series.  These
// files are read by calling the reader (earlier readers of the probe chain own some of them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "N42Fixture.h"
#include "load/FileParameters.h"
#include "load/ProbeChain.h"

namespace {

using namespace n42test;

// Small documents carry the marks of one maker each, and the tests check how these marks change
// the records found, the series filled and the texts built. OpenUnclaimed or Open returns the
// number of records and leaves names, series and positions_ to be checked; Read then takes one
// record by number and returns that number. Both write to globals, so checks on the open stand
// before the first read. Makers that supply count lists get them as time series beside the
// spectra, while others change record bounds, texts or calibration.
class N42Dialect : public N42Test {};

// Detectors count from 1. In the SAIC, Predator and Dolphin series element 1 holds the background
// and the samples start at element 2, so three samples end at element 4.
double GammaValue(int detector, int element) { return g_TimeSeries.Value(SeriesKind::Gamma, detector, element); }
double NeutronValue(int detector, int element) { return g_TimeSeries.Value(SeriesKind::Neutron, detector, element); }

TEST_F(N42Dialect, IcxRecordsBeginAtTheirMeasurementAndFillSeriesOne) {
  const auto measurement = [](const std::string& real, const std::string& live, const std::string& counts) {
    return "<Measurement>" + El("Manufacturer", "ICx Technologies") + El("InstrumentModel", "Portal") +
           "<Spectrum>" + El("RealTime", real) + El("LiveTime", live) + Channels(counts) + "</Spectrum></Measurement>";
  };
  const std::string text = Document({measurement("PT12S", "PT10S", "1 2 3"), measurement("PT22S", "PT20S", "4 5 6")});
  ASSERT_EQ(OpenUnclaimed(text), 2);
  EXPECT_EQ(g_DialectIcx, 1);
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "Det #1");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut#1");
  EXPECT_EQ(positions_[2], static_cast<int64_t>(text.rfind("<Measurement>")));
  // Series one holds whole counts, not rates: 1 + 2 + 3 = 6 stays 6 despite the 10 s live time,
  // and the first record fills element 0 as well as element 1.
  EXPECT_EQ(GammaValue(1, 0), 6);
  EXPECT_EQ(GammaValue(1, 1), 6);
  EXPECT_EQ(GammaValue(1, 2), 15);
  EXPECT_FLOAT_EQ(static_cast<float>(g_TimeSeries.Time(SeriesKind::Gamma, 1, 2)), 20);  // the live time wins

  g_DialectIcx = 0;  // a read finds the dialect in its own record
  ASSERT_EQ(Read(2, READER_READ_FOR_SUM), 2);
  EXPECT_EQ(g_DialectIcx, 1);
  EXPECT_EQ(g_SumSlotChannels[1], 3);
  EXPECT_EQ(g_SumSlotSpectra[2], 4);
  EXPECT_DOUBLE_EQ(g_SumSlotLiveTime, 20);

  g_GammaSumFlags[1] = 0;  // detector 1 left out of the sum: the record reads as zeros
  Read(1);
  EXPECT_EQ(Counts(), (std::vector<double>{0, 0, 0}));
}

TEST_F(N42Dialect, SaicRpm8SeriesFromTheFirstOccupancy) {
  const auto occupancy = [](const std::string& gamma, const std::string& neutron) {
    return "<Occupied>1</Occupied>"
           "<DetectorMeasurement Detector=\"Gamma1A\" DetectorType=\"Gamma\">" +
           El("GrossCounts", gamma) + El("BackgroundCounts", "100") +
           "</DetectorMeasurement>"
           "<DetectorMeasurement Detector=\"Neutron1\" DetectorType=\"Neutron\">" +
           El("GrossCounts", neutron) + "</DetectorMeasurement>";
  };
  // The second occupancy is longer than the first: its fourth sample would land in element 5,
  // which the first one leaves empty, so a 0 there proves that it was skipped.
  const std::string text = Document({
      Header("SAIC", "RPM8"),
      occupancy("5 6 7", "1 2"),
      "<Measurement>" + El("InstrumentID", "Lane 4") + "<Spectrum>" + Channels("1 2 3") + "</Spectrum>" +
          "<AnalysisResults>" + El("NuclideName", "Cs-137") + "</AnalysisResults></Measurement>",
      occupancy("99 99 99 99", "99"),
  });
  ASSERT_EQ(OpenUnclaimed(text), 1);
  EXPECT_EQ(g_DialectSaicRpm8, 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "GAMMA");
  EXPECT_EQ(g_NeutronDetectorNames[1], "NEUTRON1");
  EXPECT_DOUBLE_EQ(GammaValue(1, 2), 50);  // 5 counts in 0.1 s
  EXPECT_FLOAT_EQ(static_cast<float>(g_TimeSeries.Time(SeriesKind::Gamma, 1, 2)), 0.1f);
  EXPECT_DOUBLE_EQ(GammaValue(1, 4), 70);
  EXPECT_DOUBLE_EQ(GammaValue(1, 5), 0);  // the second occupancy is not read
  EXPECT_DOUBLE_EQ(NeutronValue(1, 3), 20);
  // The background of 100 is stored as it stands, while gross counts are divided by the 0.1 s
  // step; the same division would give 1000.
  EXPECT_DOUBLE_EQ(GammaValue(1, 1), 100);
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 100);
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  EXPECT_EQ(g_BackgroundLabelCountdown, 2);
  EXPECT_EQ(g_SigmaShown, 1);
  EXPECT_EQ(g_TimeBinChartFlag, 1);
  EXPECT_EQ(g_TimeBinChartCount, 4);
  EXPECT_EQ(g_CountRateProfile, 1);
  EXPECT_EQ(positions_[1], static_cast<int64_t>(text.find("<Measurement>")));

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_FileInstrumentId, "Lane 4");
  EXPECT_EQ(g_ReadRemark, "Reported Isotopes:  Cs-137");
}

TEST_F(N42Dialect, PredatorRatesAndBackgroundMean) {
  // Both kinds of list are already in counts per second, so they are stored without division, and
  // the background becomes the mean of its list: (2 + 4 + 6) / 3 = 4. The sample checked for its
  // time still has one, 0.2 s.
  const std::string text = Document({
      Header("Nucsafe", "Predator"),
      "<CountDoseData DetectorType=\"Neutron\">" + El("CountRate", "1 2 3", "Units=\"cps\"") +
          El("BackgroundRate", "2 4 6", "Units=\"cps\"") + "</CountDoseData>",
      "<CountDoseData DetectorType=\"Gamma\">" + El("CountRate", "10 20", "Units=\"cps\"") +
          El("BackgroundRate", "", "Units=\"cps\"") + "</CountDoseData>",
      Measurement({Channels("1 2")}),
  });
  ASSERT_EQ(OpenUnclaimed(text), 1);
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neutron");
  EXPECT_EQ(g_GammaDetectorNames[1], "Gamma");
  EXPECT_EQ(g_NeutronDetectorOn[1], 1);
  EXPECT_EQ(g_NeutronDetectorOn[2], 0);
  EXPECT_DOUBLE_EQ(NeutronValue(1, 4), 3);
  EXPECT_FLOAT_EQ(static_cast<float>(g_TimeSeries.Time(SeriesKind::Neutron, 1, 2)), 0.2f);
  EXPECT_DOUBLE_EQ(NeutronValue(1, 1), 4);
  EXPECT_DOUBLE_EQ(g_NeutronBkgRate[1], 4);
  EXPECT_DOUBLE_EQ(GammaValue(1, 3), 20);
  EXPECT_DOUBLE_EQ(g_GammaBkgRate[1], 0);  // an empty list gives no background
  EXPECT_EQ(g_TimeBinChartCount, 4);
}

// The namespace on the root element is the maker's mark in the Dolphin and Identify files, which
// these tests build without a manufacturer and model Header.
std::string NucsafeRoot() { return "xmlns=\"http://" + std::string(kNucsafeNamespaceDomain) + "/n42\""; }

TEST_F(N42Dialect, DolphinDetectorSeries) {
  // The part of the type after urn:x holds the kind and the name of the detector, from which
  // /Neutron/N1 becomes Neut/N1 and /Gamma/G1 becomes Gam/G1.
  const auto detector = [](const std::string& type, const std::string& gross, const std::string& background) {
    return "<DetectorMeasurement DetectorType=\"urn:x" + type + "\"><DetectorData>" + El("GrossCounts", gross) +
           El("BackgroundCounts", background) + "</DetectorData></DetectorMeasurement>";
  };
  // The text of the live time is x, so the 4 s can come only from its Value attribute. O1 is
  // neither gamma nor neutron and is counted in neither total, while N3 raises the neutron total
  // to 3 although its series stays at 0.
  const std::string text = Document(
      {El("Name", "Dolphin"), "<Measurement>", El("Time", "2021-02-03T04:05:06Z"), El("Duration", "PT0.5S"),
       detector("/Neutron/N1", "1 2 3", "7"), detector("/Gamma/G1", "10 20", "30"), detector("/Neutron/N2", "4 4 4", "8"),
       detector("/Neutron/N3", "5 5 5 5 5", "9"), detector("/Other/O1", "6", "6"),
       "<Spectrum>" + El("LiveTime", "x", "Value=\"PT4S\"") + El("SpectrumMeasurement", "1 2 3") + "</Spectrum>",
       "</Measurement>"},
      true, NucsafeRoot());
  ASSERT_EQ(OpenUnclaimed(text), 1);
  EXPECT_EQ(g_FileDevicePath, "XMLGENERIC/NUCSAFE/DOLPHIN/");
  EXPECT_EQ(g_NeutronDetectorNames[1], "Neut/N1");
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam/G1");
  EXPECT_EQ(g_NeutronDetectorNames[3], "Neut/N3");  // named, without series
  EXPECT_EQ(g_NeutronDetectorCount, 3);
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_DOUBLE_EQ(NeutronValue(1, 4), 3);
  EXPECT_FLOAT_EQ(static_cast<float>(g_TimeSeries.Time(SeriesKind::Neutron, 1, 4)), 0.5f);
  EXPECT_DOUBLE_EQ(NeutronValue(1, 1), 7);
  EXPECT_DOUBLE_EQ(g_NeutronBkgRate[1], 7);
  EXPECT_DOUBLE_EQ(NeutronValue(2, 2), 4);
  EXPECT_DOUBLE_EQ(NeutronValue(3, 2), 0);
  EXPECT_DOUBLE_EQ(GammaValue(1, 3), 20);
  EXPECT_EQ(g_TimeBinChartCount, 4);
  EXPECT_EQ(g_N42StartDateText[1], "2021-02-03");

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));  // the spectrum measurement is its data
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 4);                  // from the tag's first attribute
  EXPECT_EQ(g_ReadStartDate, "2021-02-03");
}

TEST_F(N42Dialect, IdentifyRecordsBeginAtDetectorData) {
  const std::string text = Document(
      {El("Mode", "Identify"), "<Measurement>",
       "<DetectorData>" + El("Time", "2021-02-03T04:05:06") + "<Spectrum>" + Channels("1 2") + "</Spectrum>" +
           "<SpectralAnalysis>" + El("Name", "Cs-137") + El("Name", "Ba-133") + "</SpectralAnalysis></DetectorData>",
       "<DetectorData>" + El("Time", "2021-02-03T04:05:07") + "<Spectrum>" + Channels("3 4") +
           "</Spectrum></DetectorData>",
       "</Measurement>"},
      true, NucsafeRoot());
  ASSERT_EQ(OpenUnclaimed(text), 2);
  EXPECT_EQ(g_FileDevicePath, "XMLGENERIC/NUCSAFE/IDENTIFY/");
  // Both spectra share one Measurement, so its tag could not tell them apart; each DetectorData
  // gives a record position instead.
  EXPECT_EQ(positions_[1], static_cast<int64_t>(text.find("<DetectorData>")));
  // The records are read in reverse order, so a read has to take its time or nuclides from its own
  // record and not from the one read before.
  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(g_ReadStartTime, "04:05:07");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, "Reported Isotopes:  Cs-137 + Ba-133");
}

TEST_F(N42Dialect, FileLinkageOccupancyAndLocation) {
  struct Case {
    const char* model;
    int occupancy;
    const char* location;
  };
  for (const Case& c : {Case{"Totem Plus", 347, "kept"}, Case{"Gamma 100", 0, "Lane1_O000347"}}) {
    // Known values are set before each open, so the checks tell a changed global from an untouched
    // one. For Totem Plus the digits after the O become the occupancy, 000347 giving 347; for the
    // other model the name without its last part becomes the location and the occupancy goes from
    // -1 to 0.
    g_FileOccupancy = -1;
    g_MeasurementLocation = "kept";
    OpenUnclaimed(Document({Header("Acme", c.model), El("FileLinkageRootName", "Lane1_O000347_X"),
                            Measurement({Channels("1")})}));
    EXPECT_EQ(g_FileOccupancy, c.occupancy) << c.model;
    EXPECT_EQ(g_MeasurementLocation, c.location) << c.model;
  }
}

TEST_F(N42Dialect, MicroDetective2RecordsAndPosition) {
  const auto spectrum = [](const std::string& id, const std::string& real, const std::string& counts) {
    return "<Measurement><Spectrum Detector=\"Gamma\" SpectrumID=\"" + id + "\">" + El("RealTime", real) +
           Channels(counts) + "</Spectrum></Measurement>";
  };
  // Four spectra give two records: the background and the sum are kept, and the one-second S1 and
  // S2 are passed over.
  const std::string text = Document({
      Header("Acme", "MicroDetective2"),
      "<Measurement><InstrumentLocation><Coordinates>3552.80 -10631.50 1600</Coordinates></InstrumentLocation>"
      "<Spectrum Detector=\"Gamma\" SpectrumID=\"BKG1\">" +
          El("RealTime", "PT300S") + Channels("1 1") + "</Spectrum>" + El("RealTime", "PT7S") + "</Measurement>",
      spectrum("S1", "PT1S", "2 2"),
      spectrum("S2", "PT1S", "2 2"),
      spectrum("SUM", "PT300S", "3 3 3"),
  });
  ASSERT_EQ(OpenUnclaimed(text), 2);
  EXPECT_EQ(g_FileDevicePath, "HPGE/MICRODETECTIVE2/");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 1}));
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 300);  // the record ends after its channel data
  // Coordinates are degrees and minutes run together: 3552.80 is 35 + 52.80 / 60 = 35.88, and
  // -10631.50 is -(106 + 31.50 / 60) = -106.525. The sign covers the minutes too.
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLatitude, 1), 35.88, 1e-9);
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLongitude, 1), -106.525, 1e-9);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsElevation, 1), 1600);
  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(Counts(), (std::vector<double>{3, 3, 3}));
}

TEST_F(N42Dialect, SpirIdentAlarmTexts) {
  // The summary picks only the heading: the alarm descriptions and dose rates are listed under NO
  // ALARM as well. The ThreatDescription Old does not reach the text.
  for (const char* summary : {"0", "2"}) {
    const std::string text = Document({
        Header("Mirion Technologies", "SPIR-Ident"),
        El("ThreatDescription", "Old"),
        El("AlarmSummary", summary),
        El("AlarmDescription", "Gamma high;"),
        El("AlarmDescription", "Neutron"),
        El("DoseRate", "0.12"),
        El("BackgroundDoseRate", "0.05"),
        "<Detector/>",
        "<Measurement><Spectrum>" + Channels("1 2") + "</Spectrum><SpectrumAvailable>" + Channels("1") +
            "</SpectrumAvailable></Measurement>",
    });
    ASSERT_EQ(OpenUnclaimed(text), 1) << summary;
    const std::string head = summary[0] == '0' ? "NO ALARM:" : "ALARM OCCURED DURING MEASUREMENT:";
    EXPECT_EQ(g_ReadAnalysisText, head +
                                      "   \r\nGamma high;   Neutron\r\nOccupancy Max Dose Rate   0.12  uSv/h"
                                      "\r\nBackground Dose Rate           0.05  uSv/h");
  }
}

TEST_F(N42Dialect, SpectrumMeasurementsAreNoRecordsOfSomeMakers) {
  // One measurement holds three tags that can begin a record. The generic file counts all three,
  // SpectrumAvailable included though it holds no channel data; the other two makers get a count
  // of 1.
  const std::string records = "<Measurement><Spectrum>" + Channels("1") + "</Spectrum><SpectrumMeasurement>" +
                              Channels("2") + "</SpectrumMeasurement><SpectrumAvailable>x</SpectrumAvailable></Measurement>";
  struct Case {
    const char* what;
    std::string header;
    int count;
  };
  const Case cases[] = {
      {"generic", Header("Acme", "Spectrometer"), 3},
      {"RSI spectrometer", Header("Radiation Solutions Inc.", "Spectrometer"), 1},
      {"Thermo ICD1", "<Header xmlns=\"" + std::string(kThermoIcd1Namespace) + "\"/>", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenUnclaimed(Document({c.header, records})), c.count) << c.what;
}

TEST_F(N42Dialect, CanberraNeutronAlgorithm) {
  ASSERT_EQ(OpenUnclaimed(Document({Header("Canberra", "X"), El("ThreatDescription", "Threat Alarm"),
                                    "<dndoar:Algorithm>" + El("dndoar:AlgorithmCreator", "Canberra") +
                                        El("dndoar:AlgorithmName", "Neutron Analysis") + "</dndoar:Algorithm>",
                                    Measurement({Channels("1")})})),
            1);
  // The threat description holds no word about neutrons, so the suffix comes from the Neutron
  // Analysis algorithm block that follows it.
  EXPECT_EQ(g_ReadAnalysisText, "Threat: Threat Alarm  (Neutron)");
}

TEST_F(N42Dialect, RaiderPointCalibrationsAndRecordsThatRunOn) {
  // Only the first measurement has a calibration, and the second has one channel more, so the gain
  // and a channel count of 3 together show that record 1 took its calibration from one and its
  // counts from the other.
  const auto file = [](const std::vector<std::pair<int, int>>& points) {
    std::string list;
    for (const auto& [x, y] : points) {
      list += "<PointXY><X>" + std::to_string(x) + "</X><Y>" + std::to_string(y) + "</Y></PointXY>";
    }
    return Document({Header("Acme", "RAIDER"),
                     "<Measurement><Spectrum Detector=\"RAIDER CZT\"><Calibration Type=\"Energy\">"
                     "<ArrayXY X=\"Channel\" Y=\"Energy\">" +
                         list + "</ArrayXY></Calibration>" + Channels("1 2") + "</Spectrum></Measurement>",
                     "<Measurement><Spectrum Detector=\"RAIDER CZT\">" + Channels("3 4 5") + "</Spectrum></Measurement>"});
  };
  struct Case {
    std::vector<std::pair<int, int>> points;  // channel, keV
    double gain, x2;
  };
  // One point gives a line through zero, 300 / 100 = 3. Two give the slope (600 - 300) / (200 -
  // 100) = 3. Three give a quadratic: 200 + 0.0001 * 200 * 200 = 204, so the gain is 1 and the
  // quadratic term 0.0001. Two points on one channel would mean a division by zero.
  const Case cases[] = {
      {{{100, 300}}, 3, 0},
      {{{100, 300}, {200, 600}}, 3, 0},
      {{{100, 101}, {200, 204}, {300, 309}}, 1, 0.0001},
      {{{100, 300}, {100, 500}}, 0, 0},  // one channel: no gain
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenUnclaimed(file(c.points)), 2) << c.points.size();
    EXPECT_EQ(g_FileDevicePath, "XMLGENERIC/RAIDER/CZT/");
    ASSERT_EQ(Read(1), 1);
    EXPECT_NEAR(g_ReadCalibCoeffs[3], c.gain, 1e-9) << c.points.size();
    EXPECT_NEAR(g_ReadCalibCoeffs[2], c.x2, 1e-12) << c.points.size();
    EXPECT_EQ(g_ReadChannelCount, 3) << "the record runs on into the next measurement";
  }
}

TEST_F(N42Dialect, IdentifinderRemarksLookAheadCalibrationAndNeutrons) {
  // The calibration follows the spectra that name it, so the reader has to look ahead for cal1.
  // Its points (0, 0) and (1000, 3000) give a gain of 3. The start time stands before the first
  // measurement and still reaches the record.
  const std::string text = Document({
      El("RadInstrumentModel", "identiFINDER 2 NG"),
      El("RadDetectorKind", "NaI"),
      El("StartDateTime", "2020-05-06T07:08:09Z"),
      "<RadMeasurement>",
      "<Spectrum ID=\"Foreground\" CalibrationIDs=\"cal1\">" + El("LiveTime", "PT60S") + Channels("1 2 3") +
          "</Spectrum>",
      "</RadMeasurement>",
      "<CountDoseData DetectorType=\"Neutron\">" + El("RealTime", "PT60S") + El("Counts", "42") + "</CountDoseData>",
      "<RadMeasurement>",
      "<Spectrum ID=\"IntrinsicActivity\" CalibrationIDs=\"cal1\">" + Channels("4 5 6") + "</Spectrum>",
      "</RadMeasurement>",
      "<Calibration ID=\"cal1\">" + El("X", "0 1000") + El("Y", "0 3000") + "</Calibration>",
  });
  const std::string path = Write(text);
  ASSERT_EQ(Call(READER_DETECT, path), 1);
  ASSERT_EQ(Open(path), 2);
  EXPECT_EQ(g_FileDevicePath, "IDENTIFINDER2/NAI/");
  EXPECT_EQ(positions_[1], static_cast<int64_t>(text.find("<Spectrum ID=\"Foreground\"")));

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, "ID=\"Foreground\"");
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3);
  // The neutron block stands between the two measurements and belongs to the one before it.
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 42);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 60);
  EXPECT_EQ(g_ReadStartDate, "2020-05-06");
  EXPECT_EQ(g_ReadStartTime, "07:08:09 Z");

  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(g_ReadRemark, " Intrinsic / Factory Bkgd");
  // -1 means that no neutron block follows this record, as distinct from a measured count of 0.
  EXPECT_EQ(g_ReadNeutronCounts, -1);
}

TEST_F(N42Dialect, IdentifinderCalibrationOnOneChannelGivesNoGain) {
  // Both X values are 5, so the slope 10 / 0 has no value; the gain stays 0 and no infinity gets
  // into the energies.
  const std::string text = Document({
      El("RadInstrumentModel", "identiFINDER"),
      "<RadMeasurement><Spectrum CalibrationIDs=\"c\">" + Channels("1 2") + "</Spectrum></RadMeasurement>",
      "<Calibration ID=\"c\">" + El("X", "5 5") + El("Y", "10 20") + "</Calibration>",
  });
  ASSERT_EQ(Open(Write(text)), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadCalibCoeffs[3], 0);
}

TEST_F(N42Dialect, DetectiveEagleAndNuctechRecordEnds) {
  // A Detective record goes on over both spectra of its measurement.
  ASSERT_EQ(OpenUnclaimed(Document({Header("Acme", "Detective-EX"),
                                    "<Measurement><Spectrum>" + Channels("1") + "</Spectrum><Spectrum>" +
                                        El("LiveTime", "PT8S") + Channels("1 2") + "</Spectrum></Measurement>"})),
            2);
  EXPECT_EQ(g_FileDevicePath, "HPGE/DETECTIVE/EX/");
  Read(1);
  // Both values come from the second spectrum: the later channel list and live time replace those
  // of the first, although the open counts two records.
  EXPECT_EQ(g_ReadChannelCount, 2);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 8);

  // An Eagle+ record goes past its spectrum's end up to the analysis results.
  ASSERT_EQ(OpenUnclaimed(Document({Header("Acme", "SAM Eagle+"),
                                    "<Measurement><Spectrum>" + Channels("1 2") + "</Spectrum>" +
                                        El("RealTime", "PT9S") + "<AnalysisResults>" + El("RealTime", "PT99S") +
                                        "</AnalysisResults></Measurement>"})),
            1);
  Read(1);
  // The 99 s inside the analysis results would replace the 9 s if the record ran on further.
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 9);

  // A Nuctech portal's neutron spectra are no records.
  ASSERT_EQ(OpenUnclaimed(Document({Header("Nuctech", "PortalMonitor"),
                                    "<Measurement><Spectrum>" + El("DetectorType", "Gamma") + Channels("1") +
                                        "</Spectrum><Spectrum>" + El("DetectorType", "Neutron") + Channels("2") +
                                        "</Spectrum></Measurement>"})),
            1);
}

}  // namespace
