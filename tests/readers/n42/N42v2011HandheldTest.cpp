// The N42 2011 hand-held reader: its claim, the records of a file's spectra with their
// measurements, calibrations and neutron counts, the instruments it names, and its two open modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/n42/N42v2011Handheld.h"
#include "stores/ChartStores.h"

namespace {

using namespace n42test;

// The tests put written or fixture documents through ReadN42v2011Handheld and compare the global
// read results with figures worked out from the text. An open comes before a read: OpenHandheld
// claims and opens the file and keeps its path, record positions and device path, which
// ReadHandheld hands back in its request. The results stand in globals that a later call can
// replace, so the checks come directly after the call they belong to.
std::string Fixture2011(const std::string& name) { return std::string(VANTOREL_FIXTURES) + "/n42-2011/" + name; }

// An identifier's document: maker, model and detector kind, then the body.
std::string Identifier(const std::string& maker, const std::string& model, const std::vector<std::string>& body,
                       const std::string& kind = "NaI") {
  // The ids set here are what a body refers to: G for the gamma detector, N for the neutron
  // detector and EC for the calibration with offset 1.5 and gain 3. A spectrum naming EC therefore
  // reads back a gain of 3.
  std::string text = "<?xml version=\"1.0\"?>\n<RadInstrumentData>\n<RadInstrumentInformation id=\"I\">" +
                     El("RadInstrumentManufacturerName", maker) + El("RadInstrumentModelName", model) +
                     El("RadInstrumentClassCode", "Radionuclide Identifier") + "</RadInstrumentInformation>\n";
  text += Detector2011("G", "Gamma", kind) + "\n" + Detector2011("N", "Neutron", "He3") + "\n";
  text += Calibration2011("EC", {El("CoefficientValues", "1.5 3 0")}) + "\n" + Lines(body);
  return text + "</RadInstrumentData>\n";
}

class Handheld : public N42Test {
 protected:
  int Hand(int mode, const std::string& path, int record = 0, int64_t position = 0, const std::string& device = "") {
    return g_SpectrumReader.ReadN42v2011Handheld(ReaderRequest{mode, record, path, position, device});
  }
  // Claim (must succeed) and open in `mode`; the record count, positions and device path kept.
  int OpenHandheld(const std::string& path, int mode = READER_OPEN) {
    // A fatal gtest assertion needs a function returning void, so a refused claim is reported here
    // and the open still runs.
    EXPECT_EQ(Hand(READER_DETECT, path), 1) << "not claimed";
    const int n = Hand(mode, path);
    // Index 0 is a filler, so the position of record r stands at index r, counted from 1 as the
    // reader counts.
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    device_ = g_ReadDevicePath;
    path_ = path;
    return n;
  }
  // Needs an earlier OpenHandheld. A record beyond the count makes at() throw instead of sending a
  // wrong position to the reader.
  int ReadHandheld(int record, int mode = READER_READ) {
    return Hand(mode, path_, record, positions_.at(static_cast<size_t>(record)), device_);
  }
  double Total() const {
    double sum = 0.0;
    for (int c = 1; c <= g_ReadChannelCount; ++c) sum += g_ReadCounts[c];
    return sum;
  }
  std::string device_;
};

TEST_F(Handheld, ClaimsDocumentsWithAClassAndInstrumentInformation) {
  const std::vector<std::string> body = {Measurement2011("M", "Foreground", {Spectrum2011("G", "EC", "PT1S", "1 2")})};
  // The declaration is tag 1, so four instructions put the root at tag 6. The replace covers the
  // 25 characters of the opening bracket and element name, which leaves the id attribute in place
  // under another element name.
  struct Case {
    const char* name;
    std::string text;
    int claimed;
  } cases[] = {
      {"identifier", Identifier("Acme", "ID 1", body), 1},
      {"portal (the system reader is asked first)", Document2011(body), 1},
      {"no instrument information", Document2011(body).replace(Document2011(body).find("<RadInstrumentInformation id"), 25, "<RadInstrumentOther"), 0},
      {"root at tag 6", Document2011(body, "Portal Monitor", {"<?a?>", "<?b?>", "<?c?>", "<?d?>"}), 0},
      {"no declaration nor namespace", Document2011(body, "Portal Monitor", {}, false), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Hand(READER_DETECT, Write(c.text, "id.n42")), c.claimed) << c.name;
  // The standard's example files without a declaration are claimed too.
  for (const char* name : {"kromek.n42", "Neutron.xml", "SRPM.xml", "Alarm.xml", "SimpleSpectrometer.xml"}) {
    EXPECT_EQ(Hand(READER_DETECT, Fixture2011(name)), 1) << name;
  }
  for (int mode : {READER_INFO, READER_READ_FOR_SUM, READER_READ_FOR_CHART}) EXPECT_EQ(Hand(mode, Fixture2011("kromek.n42")), 0);
}

TEST_F(Handheld, RealIdentifierFile) {
  ASSERT_EQ(OpenHandheld(Fixture2011("kromek.n42")), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Manufacturer: Kromek  Model: D4 ID  ");
  EXPECT_EQ(g_ReadAnalysisText, "Analysis Results in File:\r\nCo-60   Confidence: 100.0");
  EXPECT_EQ(device_, "");
  ASSERT_EQ(ReadHandheld(1), 1);
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Total(), 6710.0);
  for (int c = 1; c <= 13; ++c) EXPECT_EQ(g_ReadCounts[c], 0.0) << c;
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 30.94);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 31.0);
  // The offset is half the gain, and 1024 channels of 2.9296875 span 3000.
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kOffset], 1.46484375);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 2.9296875);
  EXPECT_EQ(g_ReadNeutronCounts, 2.0);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 30.94);
  EXPECT_EQ(g_ReadRemark, "RadMeasurement-1");
  EXPECT_EQ(g_ReadStartDate, "2019-05-15");
  EXPECT_EQ(g_ReadStartTime, "16:12:04-0400");
  // The file is claimed, yet it opens with no records: the claim does not promise a spectrum.
  EXPECT_EQ(OpenHandheld(Fixture2011("Neutron.xml")), 0);
}

TEST_F(Handheld, LaterSpectraTakeTheirOwnMeasurement) {
  // Four spectra in two measurements give four records. The lists are built so that the totals 1,
  // 4, 9 and 16 tell them apart. The gross count of 7 follows the third spectrum and belongs to
  // that record alone.
  const std::string path = Write(Identifier("Acme", "ID 1", {
      Measurement2011("M-1", "Foreground",
                      {Spectrum2011("G", "EC", "PT1S", "1"), Spectrum2011("G", "EC", "PT2S", "2 2"),
                       Spectrum2011("G", "EC", "PT3S", "3 3 3"), Gross2011("N", "PT4S", "7")},
                      "PT10S", "2012-03-05T10:15:30Z"),
      Measurement2011("M-2", "Foreground", {Spectrum2011("G", "EC", "PT5S", "4 4 4 4"), Gross2011("N", "PT5S", "9")},
                      "PT20S", "2013-01-02T03:04:05Z"),
  }), "three.n42");
  ASSERT_EQ(OpenHandheld(path), 4);
  // Live time comes from the spectrum and real time from the measurement around it, so records 1
  // to 3 share 10 s but have 1, 2 and 3 s live. Neutrons of -1 mean the record has none.
  struct Expect {
    double total, live, real, neutrons;
    const char* remark;
    const char* date;
  } expected[] = {
      {1, 1, 10, -1, "M-1", "2012-03-05"},
      {4, 2, 10, -1, "M-1", "2012-03-05"},
      {9, 3, 10, 7, "M-1", "2012-03-05"},
      {16, 5, 20, 9, "M-2", "2013-01-02"},
  };
  for (int r = 1; r <= 4; ++r) {
    const Expect& e = expected[r - 1];
    ASSERT_EQ(ReadHandheld(r), 1);
    EXPECT_EQ(Total(), e.total) << r;
    EXPECT_EQ(g_ReadLiveTime, e.live) << r;
    EXPECT_EQ(g_ReadRealTime, e.real) << r;
    EXPECT_EQ(g_ReadNeutronCounts, e.neutrons) << r;
    EXPECT_EQ(g_ReadRemark, e.remark) << r;
    EXPECT_EQ(g_ReadStartDate, e.date) << r;
    EXPECT_EQ(g_ReadStartTime, r < 4 ? "10:15:30 Z" : "03:04:05 Z") << r;
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0) << r;
  }
}

TEST_F(Handheld, InstrumentsByName) {
  // The gross count sits in a second measurement without a spectrum. It makes no record of its
  // own, and just the RAIDER case takes its 6 into record 1.
  const std::vector<std::string> one = {
      Measurement2011("Spectrum-IntrinsicActivity", "IntrinsicActivity", {Spectrum2011("G", "EC", "PT1S", "1 2")}),
      Measurement2011("Next", "Foreground", {Gross2011("N", "PT2S", "6")}),
      "<AnalysisResults><NuclideAnalysisResults><Nuclide>" + El("NuclideName", "Cs-137") +
          El("NuclideIDConfidenceValue", "9") + El("NuclideIDConfidenceDescription", "High") +
          "</Nuclide></NuclideAnalysisResults></AnalysisResults>"};
  struct Case {
    const char* maker;
    const char* model;
    const char* device;
    const char* confidence;
    double alarm;
    const char* remark;
    double neutrons;
  } cases[] = {
      {"Smiths Detection", "RadSeeker CS", "/SMITHS/RADSEEKER/NAI/", "   QFN: 9 (High)", 1.0, "Spectrum-IntrinsicActivity", -1},
      {"Acme", "identiFINDER 2 NG", "IDENTIFINDER2/NAI/", "   Confidence: 9 (High)", 1e100, " Intrinsic / Factory Bkgd", -1},
      {"Acme", "RAIDER", "N42/RAIDER/NAI/", "   Confidence: 9 (High)", 1e100, "Spectrum-IntrinsicActivity", 6},
      {"Acme", "RadHunter", "RADHUNTER/NAI/", "   Confidence: 9 (High)", 1e100, "Spectrum-IntrinsicActivity", -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenHandheld(Write(Identifier(c.maker, c.model, one), "id.n42")), 1) << c.model;
    EXPECT_EQ(device_, c.device);
    // Checked before the read, because reading a record replaces the analysis text; the check
    // after the loop shows what the last case's read left there.
    EXPECT_EQ(g_ReadAnalysisText, std::string("Analysis Results in File:\r\nCs-137") + c.confidence);
    ReadHandheld(1);
    EXPECT_EQ(g_ReadNeutronAlarmLevel, c.alarm) << c.model;
    EXPECT_EQ(g_ReadRemark, c.remark) << c.model;
    EXPECT_EQ(g_ReadNeutronCounts, c.neutrons) << c.model;
  }
  EXPECT_EQ(g_ReadAnalysisText, "  Spectrum-IntrinsicActivity  ");
}

TEST_F(Handheld, EachOpenModeKeepsItsOwnTables) {
  // The flag asks for counted zeroes: 5, then 0 3 for three zeroes, then 7, which makes five
  // channels from four numbers.
  const std::string primary = Write(Identifier("Acme", "ID 1", {
      Calibration2011("EC2", {El("CoefficientValues", "0 2"), El("EnergyValues", "661"), El("EnergyDeviationValues", "2"),
                              El("EnergyBoundaryValues", "0 2 4 6")}),
      Measurement2011("M", "Foreground", {Spectrum2011("G", "EC2", "PT1S", "5 0 3 7", true), Gross2011("N", "PT1S", "4")})}),
      "primary.n42");
  // This file has a calibration with the same id EC2 but gain 9. If the second open shared the
  // first one's tables, the read of the primary file would give 9 instead of 2.
  const std::string other = "<?xml version=\"1.0\"?>\n<RadInstrumentData><RadInstrumentInformation id=\"I\">" +
                            El("RadInstrumentClassCode", "Radionuclide Identifier") + "</RadInstrumentInformation>" +
                            Detector2011("X", "Neutron") + Calibration2011("EC2", {El("CoefficientValues", "9 9")}) +
                            Measurement2011("M", "Foreground", {Spectrum2011("G", "EC2", "PT1S", "1")}) + "</RadInstrumentData>\n";
  ASSERT_EQ(OpenHandheld(primary), 1);
  const std::vector<int64_t> kept = positions_;
  auto check = [&] {
    ASSERT_EQ(Hand(READER_READ, primary, 1, kept[1], ""), 1);
    EXPECT_EQ(std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 6), (std::vector<double>{5, 0, 0, 0, 7}));
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 2.0);
    EXPECT_EQ(g_ReadDeviationPairCount, 1);  // the file's one pair, without the calibration's end markers
    EXPECT_EQ(g_ReadDeviationEnergies[0], 661.0);
    EXPECT_EQ(g_ReadDeviations[0], 2.0);
    EXPECT_EQ(g_ReadChannelEnergyCount, 4);
    // Four boundaries fill indexes 0 to 3; the value after them carries the last step on, 6 + 2 =
    // 8.
    EXPECT_EQ(g_ReadChannelEnergies[4], 8.0f);
    EXPECT_EQ(g_ReadNeutronCounts, 4.0);
  };
  check();
  EXPECT_EQ(Hand(READER_OPEN_SECOND, Write(other, "other.n42")), 1);
  check();
}

TEST_F(Handheld, PositionsOfTheRecord) {
  const std::string path = Write(Identifier("Acme", "ID 1", {Measurement2011(
      "M", "Foreground",
      {"<GeographicPoint validity=\"valid\">" + El("LatitudeValue", "0") + El("LongitudeValue", "12.5") + "</GeographicPoint>",
       Spectrum2011("G", "EC", "PT1S", "1 2")})}), "gps.n42");
  ASSERT_EQ(OpenHandheld(path), 1);
  ReadHandheld(1);
  EXPECT_EQ(g_ReadGpsLatitude, 0.0);
  EXPECT_EQ(g_ReadGpsLongitude, 12.5);
  // The series stores a valid latitude of 0 as 1e-15, since a plain 0 there is what a sample with
  // a refused position holds.
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 1e-15);
}

}  // namespace
