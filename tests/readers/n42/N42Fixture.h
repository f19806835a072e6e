// Test support for the N42 2006 reader: a builder that writes N42 text from a list of elements
// (so each case is a table row), and a fixture that runs the reader on such text the way the
// loader does (detect, info with the device path handed on, open, reads at the stored positions).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/n42/N42v2006Reader.h"
#include "readers/portal/CanberraAva.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

namespace n42test {

// "<name attributes>text</name>"; "<name attributes/>" for an empty text with `empty`.
inline std::string El(const std::string& name, const std::string& text, const std::string& attributes = "") {
  const std::string open = attributes.empty() ? name : name + " " + attributes;
  return "<" + open + ">" + text + "</" + name + ">";
}

// The pieces joined by line ends.
inline std::string Lines(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces) out += p + "\n";
  return out;
}

// A document: an XML declaration (unless left out), the root and the body.  The root is neutral:
// no namespace of a maker, so that no earlier reader of the probe chain takes the file.
inline std::string Document(const std::vector<std::string>& body, bool declaration = true,
                            const std::string& rootAttributes = "") {
  std::string text = declaration ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : "";
  text += rootAttributes.empty() ? "<N42InstrumentData>\n" : "<N42InstrumentData " + rootAttributes + ">\n";
  text += Lines(body);
  text += "</N42InstrumentData>\n";
  return text;
}

// A header naming maker and model, as most instruments write it.
inline std::string Header(const std::string& make, const std::string& model, const std::string& extra = "") {
  return "<InstrumentInformation>" + El("InstrumentType", "RadionuclideIdentifier") + El("Manufacturer", make) +
         El("InstrumentModel", model) + extra + "</InstrumentInformation>";
}

// One measurement of one gamma spectrum.
inline std::string Measurement(const std::vector<std::string>& spectrumBody, const std::string& spectrumAttributes = "",
                               const std::vector<std::string>& around = {}) {
  std::string text = "<Measurement>\n";
  for (const std::string& p : around) text += p + "\n";
  text += (spectrumAttributes.empty() ? "<Spectrum>" : "<Spectrum " + spectrumAttributes + ">") + std::string("\n");
  text += Lines(spectrumBody);
  text += "</Spectrum>\n</Measurement>";
  return text;
}

inline std::string Channels(const std::string& counts, bool countedZeroes = false) {
  return countedZeroes ? El("ChannelData", counts, "Compression=\"CountedZeroes\"") : El("ChannelData", counts);
}

inline std::string PolyCalibration(const std::string& coefficients, const std::string& attributes = "") {
  return "<Calibration Type=\"Energy\" EnergyUnits=\"keV\"" + (attributes.empty() ? "" : " " + attributes) +
         "><Equation Model=\"Polynomial\">" + El("Coefficients", coefficients) + "</Equation></Calibration>";
}

// An ICD2 HPRDS document: the declaration, the root, the instrument information with
// ThisDataFormat among the first ten tags, then the body.
inline std::string Icd2HprdsDocument(const std::vector<std::string>& body, const std::string& information = "",
                                     const std::string& format = "ICD2/HPRDS") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData>\n<Measurement>\n";
  text += "<InstrumentInformation>" + El("ThisDataFormat", format) + information + "</InstrumentInformation>\n";
  text += "</Measurement>\n" + Lines(body) + "</N42InstrumentData>\n";
  return text;
}

// One ICD2 measurement: a gamma spectrum of `gammaBody`, and a neutron spectrum of `neutronBody`
// when it is not empty.
inline std::string Icd2Measurement(const std::vector<std::string>& gammaBody, const std::vector<std::string>& neutronBody = {},
                                   const std::string& gammaTag = "<Spectrum Detector=\"Gamma\">") {
  std::string text = "<Measurement>\n" + gammaTag + "\n" + Lines(gammaBody) + "</Spectrum>\n";
  if (!neutronBody.empty()) text += "<Spectrum Detector=\"Neutron\">\n" + Lines(neutronBody) + "</Spectrum>\n";
  return text + "</Measurement>";
}

// A Raytheon ICD2 portal document: the DNDO namespace, the Remark, the maker's InstrumentID and
// the analysis results among the first tags, then `body` (summed spectrum blocks and the rest).
inline std::string Icd2RaytheonDocument(const std::vector<std::string>& body, const std::string& analysis = "",
                                        const std::string& head = "") {
  std::string text = "<?xml version=\"1.0\"?>\n<n42:N42InstrumentData xmlns:n42=\"http://physics.nist.gov/Divisions/Div846/Gp4/ANSIN4242/2005/ANSIN4242\" xmlns:dndo=\"http://www.dndo.gov/N42Schema\">\n";
  text += head + El("Remark", "DNDORadiationMeasurement") + "\n<Measurement>\n<InstrumentInformation>" +
          El("InstrumentID", "Raytheon RPM-7") + El("LaneNumber", "2") + "</InstrumentInformation>\n";
  text += "<AnalysisResults>" + analysis + "</AnalysisResults>\n" + Lines(body);
  return text + "</Measurement>\n</n42:N42InstrumentData>\n";
}

// A Canberra AVA document: the namespace root, the parameters in order (code, value), then the
// spectrum element with `attributes` and `counts`.
inline std::string AvaDocument(const std::vector<std::pair<std::string, std::string>>& parameters,
                               const std::string& counts = "1 2 3",
                               const std::string& attributes =
                                   "start=\"Tue Mar 12 10:20:30 GMT+0100 2010\" elapsed_real=\"61.5\" elapsed_live=\"60.25\"") {
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mcadata xmlns=\"") +
                     kCanberraAvaNamespaceDomain + "/mcadata\">\n<parameters>\n";
  for (const auto& [code, value] : parameters) text += "<parameter code=\"" + code + "\" value=\"" + value + "\"/>\n";
  return text + "</parameters>\n<spectrum " + attributes + ">" + counts + "</spectrum>\n</mcadata>\n";
}

// A RAIDER short XML result: the four header lines, then `body` (elements, one a line, indented),
// then the spectrum element with `counts` (none when empty).
inline std::string RaiderShortXmlDocument(const std::vector<std::string>& body, const std::string& counts = "1 2 3 4") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<IdResult>\n  <DeviceId>RAIDER-12</DeviceId>\n"
                     "  <SurveyId>S-7</SurveyId>\n";
  for (const std::string& line : body) text += "  " + line + "\n";
  if (!counts.empty()) text += "  <Spectrum>" + counts + "</Spectrum>\n";
  return text + "</IdResult>\n";
}

// ---- N42 2011 documents ----
// A 2011 document of class `classCode`: the declaration (unless left out), `before` (tags ahead of
// the root), the root, the instrument information of a neutral maker, then the body.
inline std::string Document2011(const std::vector<std::string>& body, const std::string& classCode = "Portal Monitor",
                                const std::vector<std::string>& before = {}, bool declaration = true) {
  std::string text = declaration ? "<?xml version=\"1.0\"?>\n" : "";
  text += Lines(before) + "<RadInstrumentData n42DocUUID=\"1\">\n<RadInstrumentInformation id=\"I1\">\n";
  text += El("RadInstrumentManufacturerName", "Acme") + "\n" + El("RadInstrumentModelName", "Gate 7") + "\n";
  text += El("RadInstrumentClassCode", classCode) + "\n</RadInstrumentInformation>\n" + Lines(body);
  return text + "</RadInstrumentData>\n";
}

inline std::string Detector2011(const std::string& id, const std::string& category, const std::string& kind = "NaI") {
  return "<RadDetectorInformation id=\"" + id + "\">" + El("RadDetectorCategoryCode", category) +
         El("RadDetectorKindCode", kind) + "</RadDetectorInformation>";
}

// An energy calibration with the given child elements (already written).
inline std::string Calibration2011(const std::string& id, const std::vector<std::string>& elements) {
  return "<EnergyCalibration id=\"" + id + "\">" + Lines(elements) + "</EnergyCalibration>";
}

// A measurement: id (none when empty), class, real time and the inner elements.
inline std::string Measurement2011(const std::string& id, const std::string& classCode, const std::vector<std::string>& inner,
                                   const std::string& realTime = "PT1S", const std::string& start = "2012-03-05T10:15:30Z") {
  std::string text = id.empty() ? "<RadMeasurement>" : "<RadMeasurement id=\"" + id + "\">";
  text += El("MeasurementClassCode", classCode) + El("StartDateTime", start);
  if (!realTime.empty()) text += El("RealTimeDuration", realTime);
  return text + "\n" + Lines(inner) + "</RadMeasurement>";
}

// A spectrum of detector `detector` on calibration `calibration` (none when empty).
inline std::string Spectrum2011(const std::string& detector, const std::string& calibration, const std::string& live,
                                const std::string& counts, bool countedZeroes = false) {
  std::string text = "<Spectrum id=\"S-" + detector + "\" radDetectorInformationReference=\"" + detector + "\"";
  if (!calibration.empty()) text += " energyCalibrationReference=\"" + calibration + "\"";
  text += ">";
  if (!live.empty()) text += El("LiveTimeDuration", live);
  return text + Channels(counts, countedZeroes) + "</Spectrum>";
}

inline std::string Gross2011(const std::string& detector, const std::string& live, const std::string& counts) {
  return "<GrossCounts radDetectorInformationReference=\"" + detector + "\">" +
         (live.empty() ? "" : El("LiveTimeDuration", live)) + El("CountData", counts) + "</GrossCounts>";
}

class N42Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ResetLoaderStores();
    g_QuietLoad = 1;
    g_UseSecondDataType = 0;
  }
  void TearDown() override { g_QuietLoad = 0; }

  std::string Write(const std::string& text, const std::string& name = "file.n42") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    return path;
  }

  int Call(int mode, const std::string& path, int record = 0, int64_t position = 0, const std::string& device = "") {
    return g_SpectrumReader.ReadN42v2006(ReaderRequest{mode, record, path, position, device});
  }

  // Detect (must claim), info, open; the positions of the primary file are kept as the loader
  // keeps them.  Returns the record count.
  int Open(const std::string& path) {
    EXPECT_EQ(Call(READER_DETECT, path), 1) << "not claimed";
    Call(READER_INFO, path);
    g_FileDevicePath = g_ReadDevicePath;
    info_ = g_ReadInstrumentInfo;
    const int n = Call(READER_OPEN, path, 0, 0, g_FileDevicePath);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    path_ = path;
    return n;
  }
  int OpenText(const std::string& text) { return Open(Write(text)); }
  // Info and open without the claim test (for dialect files that earlier readers own).
  int OpenUnclaimed(const std::string& text) {
    const std::string path = Write(text);
    Call(READER_INFO, path);
    g_FileDevicePath = g_ReadDevicePath;
    info_ = g_ReadInstrumentInfo;
    const int n = Call(READER_OPEN, path, 0, 0, g_FileDevicePath);
    positions_.assign(1, 0);
    for (int r = 1; r <= n; ++r) positions_.push_back(g_ScanRecordPositions.Get(r));
    path_ = path;
    return n;
  }
  int Read(int record, int mode = READER_READ) {
    const int64_t position = record >= 1 && record < static_cast<int>(positions_.size()) ? positions_[record] : 0;
    return Call(mode, path_, record, position, g_FileDevicePath);
  }
  std::vector<double> Counts() const {
    return std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + std::max(g_ReadChannelCount, 0));
  }

  platform::testing::ScratchFolder folder_;
  std::string path_;
  std::string info_;
  std::vector<int64_t> positions_;
};

}  // namespace n42test
