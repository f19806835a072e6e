// The N42 2011 system reader on synthesised portal files: its claim, the open's detectors,
// calibrations, records and chart samples, and the record reads in each mode.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "load/ReadResult.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/n42/N42v2011System.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

namespace {

using namespace n42test;

// Documents are put together in memory, written to a file and run through ReadN42v2011System; the
// expected figures follow from the numbers in the text. OpenSystem claims and opens a file and
// keeps its path and record positions, which ReadRecord needs, so an open comes first. Between the
// two, tests change the detector switches, chart windows or the file itself to see what a read
// makes of them. Results stand in globals that a later call can replace. The shared calibration
// here has the id EC1, offset 0 and gain 3.
const std::string kCal = Calibration2011("EC1", {El("CoefficientValues", "0 3 0")});

// "n n n ..." with `channels` values, channel c holding value(c).
std::string CountsText(int channels, const std::function<int(int)>& value) {
  std::string text;
  for (int c = 0; c < channels; ++c) text += std::to_string(value(c)) + " ";
  return text;
}

// A document whose root declares the 2011 namespace.
std::string Undeclared(std::string text) {
  // The search text ends in a blank, so the root needs an attribute after its name. Without a
  // match find gives npos and replace throws out_of_range.
  const std::string root = "<RadInstrumentData ";
  return text.replace(text.find(root), root.size(), root + "xmlns=\"http://physics.nist.gov/N42/2011/N42\" ");
}

// Runs the system reader with its notice dialog replaced and the switches of 50 detectors on; a
// test switches single ones off between open and read.
class System2011 : public N42Test {
 protected:
  void SetUp() override {
    N42Test::SetUp();
    // Answers the dialogs with 1 in place of a user and keeps the text of the calibration notice
    // for the tests. The lambda holds the fixture's address, so it must not be called once the
    // test is over.
    AppUpcallTable().runPromptDialog = [this](PromptDialog dialog) {
      if (dialog == PromptDialog::NoCalibration) prompts_.push_back(g_CalibrationWarningText);
      return 1;
    };
    // The switches are globals and outlast a test, so what an earlier test switched off is put
    // back on here. Indexes start at 1.
    for (int d = 1; d <= 50; ++d) g_GammaSumFlags[d] = g_NeutronSumFlags[d] = 1;
  }
  int Sys(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42v2011System(ReaderRequest{mode, record, path, position, ""});
  }
  // Claim (must succeed) and open; the record count.
  int OpenSystem(const std::string& text) {
    path_ = Write(text, "portal.n42");
    EXPECT_EQ(Sys(READER_DETECT, path_), 1) << "not claimed";
    const int n = Sys(READER_OPEN, path_);
    // Index 0 is a filler, so record r finds its position at index r.
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    return n;
  }
  int ReadRecord(int record, int mode = READER_READ) {
    // A read can place single counts by a random draw; the same seed before the read makes its
    // result repeatable.
    platform::WinSrand(1);
    return Sys(mode, path_, record, positions_.at(static_cast<size_t>(record)));
  }
  double Total() const {
    double sum = 0.0;
    for (int c = 1; c <= g_ReadChannelCount; ++c) sum += g_ReadCounts[c];
    return sum;
  }

  std::vector<std::string> prompts_;
};

TEST_F(System2011, ClaimsSystemClassesNearTheRoot) {
  const std::string spectrum = Measurement2011("M1", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", "1 2 3")});
  const std::vector<std::string> body = {Detector2011("G1", "Gamma"), kCal, spectrum};
  // The class code has to match in its exact letters, and the root has to come within the first
  // five tags. For the last case just the length of the opening text is used, to put 100 filler
  // tags directly after the root, so that text must match what Document2011 writes to the
  // character.
  struct Case {
    const char* name;
    std::string text;
    int claimed;
  } cases[] = {
      {"portal monitor", Document2011(body), 1},
      {"spectroscopic portal", Document2011(body, "Spectroscopic Portal Monitor"), 1},
      {"mobile", Document2011(body, "Mobile System"), 1},
      {"transportable", Document2011(body, "Transportable System"), 1},
      {"area monitor", Document2011(body, "Network Area Monitor"), 1},
      {"lower case", Document2011(body, "portal monitor"), 0},
      {"identifier", Document2011(body, "Radionuclide Identifier"), 0},
      {"backpack", Document2011(body, "Backpack or Personal Radiation Scanner"), 0},
      {"root at tag 5", Document2011(body, "Portal Monitor", {"<?a?>", "<?b?>", "<?c?>"}), 1},
      {"root at tag 6", Document2011(body, "Portal Monitor", {"<?a?>", "<?b?>", "<?c?>", "<?d?>"}), 0},
      {"no declaration nor namespace", Document2011(body, "Portal Monitor", {}, false), 0},
      {"no declaration, root in the namespace", Undeclared(Document2011(body, "Portal Monitor", {}, false)), 1},
      {"no declaration, after an instruction and a comment",
       Undeclared("\xEF\xBB\xBF <?xml-model href=\"n42.sch\"?>\n<!-- portal -->\n" +
                  Document2011(body, "Portal Monitor", {}, false)),
       1},
      {"no declaration, text before the markup", Undeclared("portal " + Document2011(body, "Portal Monitor", {}, false)), 0},
      {"no declaration, another element first",
       Undeclared("<Other/>" + Document2011(body, "Portal Monitor", {}, false)), 0},
      {"class code after 100 tags", Document2011(body, "Portal Monitor", {}, true).replace(
                                        std::string("<?xml version=\"1.0\"?>\n<RadInstrumentData n42DocUUID=\"1\">\n").size(), 0,
                                        Lines(std::vector<std::string>(100, "<Filler/>"))), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Sys(READER_DETECT, Write(c.text, "portal.n42")), c.claimed) << c.name;
  const std::string fixtures = std::string(VANTOREL_FIXTURES) + "/n42-2011/";
  // These are files the hand-held reader claims; the system reader has to leave them alone.
  for (const char* name : {"SimpleSpectrometer.xml", "kromek.n42", "Neutron.xml"}) {
    EXPECT_EQ(Sys(READER_DETECT, fixtures + name), 0) << name;
  }
  EXPECT_EQ(Sys(READER_DETECT, fixtures + "SRPM.xml"), 1);
  EXPECT_EQ(Sys(READER_DETECT, fixtures + "Alarm.xml"), 1);
  // A second open is refused here, while the hand-held reader accepts that mode.
  for (int mode : {READER_INFO, READER_OPEN_SECOND, READER_READ_FOR_WATERFALL}) EXPECT_EQ(Sys(mode, fixtures + "SRPM.xml"), 0);
}

TEST_F(System2011, OpenListsDetectorsRecordsAndTheInstrument) {
  const std::string remark = "<Remark/>";
  // Six measurements give three records: B1 is sample 1, F2 is sample 3, and just one of F1, R2
  // and R3 lies between them. The 4000 channels of C1 would show in the channel count if a
  // calibration measurement were taken in.
  const int n = OpenSystem(Document2011({
      Detector2011("GammaDetector-Panel1", "Gamma"), Detector2011("GammaDetector-Panel2", "Neutron and Gamma"),
      Detector2011("N1", "Neutron"), Detector2011("X", "Other"), kCal,
      Measurement2011("B1", "Background", {Spectrum2011("GammaDetector-Panel1", "EC1", "PT2S", "600 600")}),
      Measurement2011("C1", "Calibration", {Spectrum2011("GammaDetector-Panel1", "EC1", "PT2S", CountsText(4000, [](int) { return 1; }))}),
      Measurement2011("F1", "IntrinsicActivity", {}),
      "<RadMeasurement id=\"R2\">" + remark + El("MeasurementClassCode", "Foreground") + "</RadMeasurement>",
      "<RadMeasurement id=\"R3\">" + El("Remark", "x") + El("MeasurementClassCode", "Foreground") + "</RadMeasurement>",
      Measurement2011("F2", "Foreground", {Spectrum2011("GammaDetector-Panel2", "EC1", "", "1 1 1"),
                                           Gross2011("N1", "PT2S", "10 20"), Gross2011("N1", "", "99")}),
  }));
  EXPECT_EQ(n, 3);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Manufacturer: Acme  Model: Gate 7  Type: NaI  ");
  EXPECT_EQ(g_ReadDevicePath, "ICD1/NAI/");
  // The kind "Neutron and Gamma" counts as a gamma detector alone, and the kind "Other" is in
  // neither count.
  EXPECT_EQ(g_GammaDetectorCount, 2);
  EXPECT_EQ(g_NeutronDetectorCount, 1);
  // These ids are too long for a name, so it is made of the first three letters and the detector's
  // number from 0 in two digits.
  EXPECT_EQ(g_GammaDetectorNames[1], "Gam00");
  EXPECT_EQ(g_GammaDetectorNames[2], "Gam01");
  EXPECT_EQ(g_NeutronDetectorNames[1], "N1");
  for (int* flags : {g_GammaDetectorOn, g_GammaSumFlags, g_ChartGammaSelected}) {
    EXPECT_EQ(flags[1] + flags[2], 2);
    EXPECT_EQ(flags[3], 0);
  }
  EXPECT_EQ(g_ReadChannelCount, 3);  // the calibration measurement adds nothing
  // The background sets the background rates; a spectrum without live time counts over 1 s; a
  // gross count without one stores nothing.
  EXPECT_EQ(g_GammaBkgRate[1], 600.0);
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  EXPECT_EQ(g_BackgroundLabelCountdown, 2);
  // The series holds rates: 600 + 600 counts over 2 s give 600 per second.
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 600.0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 1, 1), 2.0);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 3), 3.0);
  EXPECT_EQ(g_TimeSeries.Time(SeriesKind::Gamma, 2, 3), 1.0);
  // The values 10 + 20 over 2 s give 15; the later gross count of 99 has no live time and changes
  // nothing.
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Neutron, 1, 3), 15.0);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 0), 600.0);  // sample 0 repeats sample 1
  // Short ids keep their names.
  OpenSystem(Document2011({Detector2011("G1", "Gamma"), Detector2011("G2", "Gamma"), kCal,
                           Measurement2011("M", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", "1")})}));
  EXPECT_EQ(g_GammaDetectorNames[2], "G2");
}

TEST_F(System2011, DefaultCalibrationAndDeviationPairs) {
  // The one spectrum names EC1 whether or not the calibrations passed in contain it, and it has a
  // count of 1 in its channels.
  auto open = [&](const std::vector<std::string>& calibrations, int channels = 1024) {
    std::vector<std::string> body = {Detector2011("G1", "Gamma"), Detector2011("G2", "Gamma")};
    body.insert(body.end(), calibrations.begin(), calibrations.end());
    body.push_back(Measurement2011("M", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", CountsText(channels, [](int) { return 1; }))}));
    return OpenSystem(Document2011(body));
  };
  open({Calibration2011("B", {El("EnergyBoundaryValues", "0 1 2 3")}), Calibration2011("EC1", {El("CoefficientValues", "0 3.0")})});
  EXPECT_EQ(g_N42SystemScan.defaultCoeffs[n42::kGain], 1.0);  // boundary values alone: gain 1
  open({Calibration2011("EC1", {El("CoefficientValues", "0 3.0")}), Calibration2011("B", {El("EnergyBoundaryValues", "0 1 2 3")})});
  // The calibration that stands first in the file sets the default: the same two in the other
  // order give 3 instead of 1.
  EXPECT_EQ(g_N42SystemScan.defaultCoeffs[n42::kGain], 3.0);
  // Boundary values alone are calibration enough to keep the notice away.
  EXPECT_TRUE(prompts_.empty());

  // The count includes the two end markers at 1e6 and -1e6, so one pair gives 3 and three pairs
  // give 5. The marker energies are checked with their signs, since they are not in the same
  // places in the four rows.
  struct Pairs {
    const char* energies;
    const char* deviations;
    int count;
    double first, last;
  } pairs[] = {
      {"661", "2", 3, 1e6, -1e6},                // one energy: the markers change places
      {"2000 1000", "1 2", 4, -1e6, 1e6},        // two falling energies keep them
      {"2000 1000 500", "1 2 3", 5, 1e6, -1e6},  // three do not
      {"100 200 300", "1 2", 4, -1e6, 1e6},      // the shorter list counts
  };
  for (const Pairs& p : pairs) {
    open({Calibration2011("EC1", {El("CoefficientValues", "1 2"), El("EnergyValues", p.energies),
                                  El("EnergyDeviationValues", p.deviations)})});
    const N42IdCalibration& c = g_N42SystemScan.calibrations.at(0);
    EXPECT_EQ(c.pairCount, p.count) << p.energies;
    EXPECT_EQ(g_N42SystemScan.defaultPairCount, p.count) << p.energies;
    // Counts the energies by the blanks between them, so the lists above must have single blanks.
    const int values = static_cast<int>(std::count(p.energies, p.energies + std::string(p.energies).size(), ' ')) + 1;
    EXPECT_EQ(c.energies[0], p.first) << p.energies;
    // The closing marker stands after the last energy, not after the last pair: in the fourth row
    // three energies put it at index 4, though two deviations are given.
    EXPECT_EQ(c.energies[values + 1], p.last) << p.energies;
    EXPECT_EQ(c.deviations[0], c.deviations[1]) << p.energies;
  }

  // No calibration at all: 3000 keV over the channels, with the notice unless quiet.
  g_QuietLoad = 0;
  open({}, 1024);
  // The 1024 channels have 1023 steps between them, so 3000 keV give a gain of about 2.9326.
  EXPECT_DOUBLE_EQ(g_N42SystemScan.defaultCoeffs[n42::kGain], 3000.0 / 1023);
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(prompts_[0], kN42SystemNoCalibration);
  g_NoCalibrationWarning = 1;
  open({}, 1024);
  g_NoCalibrationWarning = 0;
  g_QuietLoad = 1;
  open({}, 1024);
  // Neither setting let a second notice through; the one counted is from the first open without
  // calibrations.
  EXPECT_EQ(prompts_.size(), 1u);
}

TEST_F(System2011, PositionsAreTakenWhenValid) {
  // The attributes go in directly after the element name, so they must begin with a blank.
  auto point = [](const std::string& attributes, const std::string& latitude) {
    return "<GeographicPoint" + attributes + ">" + El("LatitudeValue", latitude) + El("LongitudeValue", "-80.5") +
           El("ElevationValue", "12") + "</GeographicPoint>";
  };
  OpenSystem(Document2011({Detector2011("G1", "Gamma"), kCal,
                           Measurement2011("A", "Foreground", {point("", "35.25")}),
                           Measurement2011("B", "Foreground", {point(" validity=\"invalid\"", "36")}),
                           Measurement2011("C", "Foreground", {point(" validity=\"Valid\"", "0")})}));
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 35.25);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLongitude, 1), -80.5);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsElevation, 1), 12.0);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 2), 0.0);
  // The validity is accepted with a capital letter too, and a true latitude of 0 is stored as
  // 1e-15, which keeps it apart from the 0 of sample 2, where the position was refused.
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 3), 1e-15);
}

TEST_F(System2011, ReadSumsSwitchedOnDetectorsAndNeutrons) {
  const int n = OpenSystem(Document2011({
      Detector2011("G1", "Gamma"), Detector2011("G2", "Gamma"), Detector2011("G3", "Gamma"),
      Detector2011("N1", "Neutron"), Detector2011("N2", "Neutron"), Detector2011("N3", "Neutron"), kCal,
      Measurement2011("M-17", "Foreground",
                      {Spectrum2011("G1", "EC1", "PT2S", "10 20 30 40"), Spectrum2011("G2", "EC1", "PT4S", "1 2 3 4"),
                       Spectrum2011("G3", "EC1", "PT6S", "100 0 0 0"), Gross2011("N1", "PT1S", "10"),
                       Gross2011("N2", "PT1S", "12"), Gross2011("N3", "PT1S", "5\t7")},
                      "PT10S", "2012-03-05T10:15:30.25+01:00"),
      Measurement2011("", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", "1 1 1 1")}, "PT1S", "2012-03-05T10:15:30Z"),
  }));
  ASSERT_EQ(n, 2);
  ASSERT_EQ(ReadRecord(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 4);
  // Detector 1 gives 100, detector 2 gives 10 and detector 3 gives 100.
  EXPECT_EQ(Total(), 210.0);
  // The mean of the live times 2, 4 and 6, not their sum.
  EXPECT_EQ(g_ReadLiveTime, 4.0);
  EXPECT_EQ(g_ReadRealTime, 10.0);
  EXPECT_EQ(g_ReadNeutronCounts, 34.0);  // a tab separates 5 and 7
  EXPECT_EQ(g_ReadNeutronTime, 1.0);
  EXPECT_EQ(g_ReadNeutronAlarmLevel, 1e6);
  EXPECT_EQ(g_ReadRemark, "M-17");
  EXPECT_EQ(g_ReadStartDate, "2012-03-05");
  EXPECT_EQ(g_ReadStartTime, "10:15:30.25 Z");
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);

  // Detector 3 and neutron detector 2 switched off lose their counts and times.
  g_GammaSumFlags[3] = 0;
  g_NeutronSumFlags[2] = 0;
  ReadRecord(1);
  // The 210 from before less the 100 of detector 3; the live time is now the mean of 2 and 4, and
  // the neutrons lose 12.
  EXPECT_EQ(Total(), 110.0);
  EXPECT_EQ(g_ReadLiveTime, 3.0);
  EXPECT_EQ(g_ReadNeutronCounts, 22.0);

  for (int d : {1, 2, 3}) g_NeutronSumFlags[d] = 0;
  ReadRecord(2);
  // An empty measurement id is replaced by this text.
  EXPECT_EQ(g_ReadRemark, "No Description Provided");
  EXPECT_EQ(g_ReadStartTime, "10:15:30Z");
  // No neutron result reads as -1, which keeps it apart from a count of 0.
  EXPECT_EQ(g_ReadNeutronCounts, -1.0);
  ReadRecord(2, READER_READ_SECOND);
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_EQ(Total(), 4.0);
}

TEST_F(System2011, EveryListedDetectorCountsWhenSwitchedOn) {
  std::vector<std::string> body;
  std::vector<std::string> spectra;
  for (int d = 1; d <= 40; ++d) {
    body.push_back(Detector2011("G" + std::to_string(d), "Gamma"));
    // Detector d holds d counts, so the total tells which one is gone: 40 * 41 / 2 = 820, and 782
    // once 38 is off.
    spectra.push_back(Spectrum2011("G" + std::to_string(d), "EC1", "PT1S", std::to_string(d) + " 0"));
  }
  for (int d = 1; d <= 30; ++d) {
    body.push_back(Detector2011("N" + std::to_string(d), "Neutron"));
    spectra.push_back(Gross2011("N" + std::to_string(d), "PT1S", "1"));
  }
  body.push_back(kCal);
  body.push_back(Measurement2011("M", "Foreground", spectra));
  ASSERT_EQ(OpenSystem(Document2011(body)), 1);
  ReadRecord(1);
  EXPECT_EQ(Total(), 820.0);
  EXPECT_EQ(g_ReadNeutronCounts, 30.0);
  g_GammaSumFlags[38] = 0;
  g_NeutronSumFlags[26] = 0;
  ReadRecord(1);
  EXPECT_EQ(Total(), 782.0);
  EXPECT_EQ(g_ReadNeutronCounts, 29.0);
}

TEST_F(System2011, CalibrationsOfTheSpectra) {
  // One detector: its spectrum as written, on its own calibration, even switched off.
  OpenSystem(Document2011({Detector2011("G1", "Gamma"),
                           Calibration2011("EC0", {El("CoefficientValues", "0 3")}),
                           Calibration2011("EC1", {El("CoefficientValues", "1 2 0.5"), El("EnergyValues", "100 200"),
                                                   El("EnergyDeviationValues", "1 2"), El("EnergyBoundaryValues", "0 2 4 6")}),
                           Measurement2011("M", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", "5 0 3 7", true)})}));
  // With one detector in the file the switch has no effect on the read.
  g_GammaSumFlags[1] = 0;
  ReadRecord(1);
  EXPECT_EQ(g_ReadChannelCount, 5);
  EXPECT_EQ(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 6), (std::vector<double>{5, 0, 0, 0, 7}));
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 1.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kX2], 0.5);
  EXPECT_EQ(g_ReadDeviationPairCount, 2);  // the file's two pairs, without the end markers
  EXPECT_EQ(g_ReadDeviationEnergies[0], 100.0);
  EXPECT_EQ(g_ReadDeviations[1], 2.0);
  EXPECT_EQ(g_ReadChannelEnergyCount, 4);
  // The energy after the four boundaries goes on by the last step: 6 + 2 = 8.
  EXPECT_EQ(g_ReadChannelEnergies[4], 8.0f);
  EXPECT_EQ(g_ReadBoundaryEnergies, 1);

  // A file without calibrations whose spectrum names one: summed on the default, not lost.
  OpenSystem(Document2011({Detector2011("G1", "Gamma"), Detector2011("G2", "Gamma"),
                           Measurement2011("M", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", "7 8 9 10")})}));
  ReadRecord(1);
  EXPECT_EQ(Total(), 34.0);
  // Four channels have three steps, so the default is 3000 / 3.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 1000.0);
}

TEST_F(System2011, SumAndChartModes) {
  // Counts repeat 0 to 6: 36 full rounds of 21 and a last 0 + 1 + 2 + 3 make 762.
  const std::string counts = CountsText(256, [](int c) { return c % 7; });
  OpenSystem(Document2011({Detector2011("G1", "Gamma"), kCal,
                           Measurement2011("M1", "Foreground", {Spectrum2011("G1", "EC1", "PT2S", counts)}),
                           Measurement2011("M2", "Foreground", {}),
                           Measurement2011("M3", "Foreground", {Spectrum2011("G1", "EC1", "PT4S", counts)})}));
  ReadRecord(1, READER_READ_FOR_SUM);
  double slot = 0.0;
  // The slot's spectrum begins two elements after its start index.
  for (int c = 0; c < g_SumSlotChannels[1]; ++c) slot += g_SumSlotSpectra[g_SumSlotStart[1] + 2 + c];
  EXPECT_EQ(g_SumSlotChannels[1], 256);
  EXPECT_EQ(slot, std::accumulate(g_RebinStage.sum_counts, g_RebinStage.sum_counts + 256, 0.0));
  EXPECT_NEAR(slot, 762.0, 1e-6);
  EXPECT_EQ(g_SumSlotLiveTime, 2.0);

  // The chart's window: its end is lowered to the spectrum; the rate is over the stored live time,
  // 0 for a sample whose detector gave no spectrum at the open.
  g_ChartSumChannelLow = 100;
  g_ChartSumChannelEnd = 300;
  for (int s : {1, 2, 3}) {
    // The -1 marks a sample that the chart read did not touch, which a 0 could not show.
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, s, -1.0);
    ReadRecord(s, READER_READ_FOR_CHART);
  }
  EXPECT_EQ(g_ChartSumChannelEnd, 256);
  double window = 0.0;
  for (int c = 100; c < 256; ++c) window += c % 7;
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), static_cast<float>(window / 2.0));
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), -1.0);  // no spectrum in the record
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 3), static_cast<float>(window / 4.0));
  // A sample without a stored live time gets no rate rather than a division by 0.
  g_TimeSeries.SetTime(SeriesKind::Gamma, 1, 3, 0.0);
  ReadRecord(3, READER_READ_FOR_CHART);
  EXPECT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 3), 0.0);
  // With the normalisation window in use its rate is kept too.
  g_ChartEnergyWindows.norm_mode = 2;
  g_ChartEnergyWindows.applied = 1;
  g_ChartNormChannelLow = -5;
  g_ChartNormChannelEnd = 10;
  ReadRecord(1, READER_READ_FOR_CHART);
  // A window start below the first channel is raised to 0, and the norm rate is then 24 / 2 = 12.
  EXPECT_EQ(g_ChartNormChannelLow, 0);
  double norm = 0.0;
  for (int c = 0; c < 10; ++c) norm += c % 7;
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::GammaNorm, 1, 1), static_cast<float>(norm / 2.0));
}

TEST_F(System2011, ListsAreReadWholeAndCapsAreReported) {
  // Channel c holds 10000 + c, so a list cut short or shifted shows in the last channel: 10000 +
  // 16383.
  const std::string counts = CountsText(16384, [](int c) { return 10000 + c; });
  OpenSystem(Document2011({Detector2011("G1", "Gamma"), kCal,
                           Measurement2011("M", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", counts)})}));
  EXPECT_EQ(g_ReadChannelCount, 16384);
  ReadRecord(1);
  EXPECT_EQ(g_ReadChannelCount, 16384);
  EXPECT_EQ(g_ReadCounts[16384], 10000.0 + 16383);
  EXPECT_NE(g_ReadStatusCode, kReadTruncated);

  const std::string line = "<RadMeasurement><MeasurementClassCode>Foreground</MeasurementClassCode></RadMeasurement>\n";
  const std::string tail = "</RadInstrumentData>\n";
  std::string many = "<?xml version=\"1.0\"?>\n<RadInstrumentData>\n" + El("RadInstrumentClassCode", "Portal Monitor") + "\n" + Detector2011("G1", "Gamma") + kCal + "\n";
  // One record more than the reader keeps: 99,999 are listed and the status tells that the file
  // had more.
  for (int r = 0; r < 100000; ++r) many += line;
  many += tail;
  EXPECT_EQ(OpenSystem(many), 99999);
  EXPECT_EQ(g_ReadStatusCode, kReadTruncated);
  // The first 99,999 keep their places; the last is left out.
  EXPECT_EQ(positions_[99999], static_cast<int64_t>(many.size() - tail.size() - 2 * line.size()));
}

// Records read in any order, with the chart's reads between them, each give their own detectors'
// counts and nothing of an earlier record's: a record of fewer channels after one of more, a
// detector absent from a record, a list shorter than another detector's, counted zeroes.
RC_GTEST_FIXTURE_PROP(System2011, EveryRecordReadsAloneInAnyOrder, ()) {
  // The upper end of inRange is left out: one to three detectors and one to five records.
  const int detectors = *rc::gen::inRange(1, 4);
  const int records = *rc::gen::inRange(1, 6);
  std::vector<std::string> body;
  for (int d = 1; d <= detectors; ++d) body.push_back(Detector2011("G" + std::to_string(d), "Gamma"));
  body.push_back(kCal);
  // Counts of 1 are left out: a single count is placed by a random draw.
  const auto count = rc::gen::oneOf(rc::gen::just(0), rc::gen::just(0), rc::gen::inRange(2, 100000));
  std::vector<std::vector<double>> expected;
  for (int r = 0; r < records; ++r) {
    std::vector<std::string> spectra;
    // Starts with two channels because a record without spectra, or with a single channel, still
    // reads as two.
    std::vector<double> sum(2, 0.0);
    for (int d = 1; d <= detectors; ++d) {
      if (!*rc::gen::arbitrary<bool>()) continue;
      // Short and long lists are mixed, so detectors in a record and neighbouring records can
      // differ in channel count.
      const int channels = *rc::gen::oneOf(rc::gen::inRange(1, 40), rc::gen::inRange(200, 260));
      const auto list = *rc::gen::container<std::vector<int>>(static_cast<size_t>(channels), count);
      const bool countedZeroes = *rc::gen::arbitrary<bool>();
      std::string text;
      for (size_t c = 0; c < list.size();) {
        // With counted zeroes a run is written as 0 and its length: 0 0 0 5 becomes 0 3 5. A
        // single zero is written as 0 1.
        size_t run = 0;
        while (countedZeroes && c + run < list.size() && list[c + run] == 0) ++run;
        if (run > 0) {
          text += "0 " + std::to_string(run) + " ";
          c += run;
        } else {
          text += std::to_string(list[c++]) + " ";
        }
      }
      // The sum is as long as the record's longest spectrum; shorter ones add nothing above their
      // end.
      if (sum.size() < list.size()) sum.resize(list.size(), 0.0);
      for (size_t c = 0; c < list.size(); ++c) sum[c] += list[c];
      spectra.push_back(Spectrum2011("G" + std::to_string(d), "EC1", "PT1S", text, countedZeroes));
    }
    expected.push_back(sum);
    body.push_back(Measurement2011("M" + std::to_string(r + 1), "Foreground", spectra));
  }
  RC_ASSERT(OpenSystem(Document2011(body)) == records);
  // Three times as many reads as records, drawn with repeats, so records are read again after
  // others.
  const auto order = *rc::gen::container<std::vector<int>>(static_cast<size_t>(3 * records), rc::gen::inRange(1, records + 1));
  g_ChartSumChannelLow = 0;
  g_ChartSumChannelEnd = 2000;
  for (int record : order) {
    // A chart read of a random record in between must leave nothing behind that the next read
    // picks up.
    if (*rc::gen::arbitrary<bool>()) ReadRecord(*rc::gen::inRange(1, records + 1), READER_READ_FOR_CHART);
    RC_ASSERT(ReadRecord(record) == 1);
    const std::vector<double>& sum = expected[static_cast<size_t>(record - 1)];
    RC_ASSERT(g_ReadChannelCount == static_cast<int>(sum.size()));
    RC_ASSERT(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + sum.size()) == sum);
  }
}

// Portals that give every detector its spectrum twice per measurement, in full and compressed to
// fewer channels: each detector counts once, with its longest spectrum, whichever comes first.
TEST_F(System2011, ADetectorWithAFullAndACompressedSpectrumCountsOnce) {
  // A gain of 12 is four times that of EC1, as the compressed copy has four channels in one.
  const std::string cal2 = Calibration2011("EC2", {El("CoefficientValues", "0 12")});
  const std::vector<double> g1 = {3394, 10, 20, 30, 40, 50, 60, 70};
  const std::vector<double> g2 = {1, 2, 3, 4, 5, 6, 7, 8};
  auto text = [](const std::vector<double>& v) {
    std::string t;
    for (double x : v) t += std::to_string(static_cast<int>(x)) + " ";
    return t;
  };
  // The compressed copy sums four channels into one.
  auto compressed = [&](const std::vector<double>& v) {
    return text({v[0] + v[1] + v[2] + v[3], v[4] + v[5] + v[6] + v[7]});
  };
  // The compressed copy comes first for G1 and last for G2, so both orders are tried in one
  // record.
  const std::string record = Measurement2011(
      "M", "Foreground",
      {Spectrum2011("G1", "EC2", "PT2S", compressed(g1)), Spectrum2011("G1", "EC1", "PT2S", text(g1)),
       Spectrum2011("G2", "EC1", "PT4S", text(g2)), Spectrum2011("G2", "EC2", "PT4S", compressed(g2))},
      "PT5S");
  ASSERT_EQ(OpenSystem(Document2011({Detector2011("G1", "Gamma"), Detector2011("G2", "Gamma"), kCal, cal2, record,
                                     record})),
            2);
  EXPECT_EQ(g_ReadChannelCount, 8);
  // The open's chart samples come from the full spectra.
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 3674.0f / 2.0f);
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 2), 36.0f / 4.0f);

  ReadRecord(2);
  ASSERT_EQ(g_ReadChannelCount, 8);
  for (int c = 0; c < 8; ++c) EXPECT_NEAR(g_ReadCounts[c + 1], g1[c] + g2[c], 1e-9) << "channel " << c;
  // The mean of 2 s for G1 and 4 s for G2.
  EXPECT_EQ(g_ReadLiveTime, 3.0);
  // Taken from the calibration of the full spectra; the compressed ones would give 12.
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);

  ReadRecord(1, READER_READ_FOR_SUM);
  EXPECT_EQ(g_SumSlotChannels[1], 8);
  // The counts of G1, 3674, and of G2, 36; with the copies it would be 7420.
  EXPECT_NEAR(std::accumulate(g_RebinStage.sum_counts, g_RebinStage.sum_counts + 8, 0.0), 3710.0, 1e-9);

  // The chart's read: each detector's window over its full spectrum alone.
  g_ChartSumChannelLow = 0;
  g_ChartSumChannelEnd = 2;
  ReadRecord(1, READER_READ_FOR_CHART);
  // The window ends before channel 2: 3394 + 10 for G1 and 1 + 2 for G2.
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 3404.0f / 2.0f);
  EXPECT_FLOAT_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 2, 1), 3.0f / 4.0f);

  // One detector: its full spectrum as written, on its own calibration.
  OpenSystem(Document2011({Detector2011("G1", "Gamma"), kCal, cal2,
                           Measurement2011("M", "Foreground",
                                           {Spectrum2011("G1", "EC1", "PT2S", text(g1)),
                                            Spectrum2011("G1", "EC2", "PT2S", compressed(g1))})}));
  ReadRecord(1);
  EXPECT_EQ(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 9), g1);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);
  EXPECT_EQ(g_ReadLiveTime, 2.0);
}

// Record reads go on the file as it is now: another file saved under the name, the same file
// shortened, or none at all.
TEST_F(System2011, ReadsFollowTheFileBehindThePath) {
  // The texts differ in the second spectrum alone and have the same length, so the stored
  // positions stay right for the new file and its size does not give the change away.
  auto text = [](const std::string& second) {
    return Document2011({Detector2011("G1", "Gamma"), kCal,
                         Measurement2011("A", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", "1 2 3 4")}),
                         Measurement2011("B", "Foreground", {Spectrum2011("G1", "EC1", "PT1S", second)})});
  };
  ASSERT_EQ(OpenSystem(text("5 5 5 5")), 2);
  ASSERT_EQ(ReadRecord(2), 1);
  EXPECT_EQ(Total(), 20.0);
  ASSERT_EQ(ReadRecord(1), 1);

  ASSERT_TRUE(platform::WriteWholeFile(path_, text("7 7 7 7")));  // a new file renamed over the old
  ASSERT_EQ(ReadRecord(2), 1);
  EXPECT_EQ(Total(), 28.0);

  // Cuts the file where record 2 begins, so record 1 stays complete.
  std::filesystem::resize_file(path_, static_cast<uintmax_t>(positions_[2]));
  EXPECT_EQ(ReadRecord(2), 0) << "the record is no longer in the file";
  ASSERT_EQ(ReadRecord(1), 1);
  EXPECT_EQ(Total(), 10.0);

  std::filesystem::remove(path_);
  // Nothing kept from earlier reads may stand in for the removed file.
  EXPECT_EQ(ReadRecord(1), 0);
}

}  // namespace
