// Test support for the SpecPortal readers: MPS Pod files (elements prefixed "n42ns:") and alarm
// logs (rows carrying N42 without prefixes, every double quote doubled), built from measurements.
#pragma once

#include <string>
#include <vector>

#include "readers/portal/SpecPortalPod.h"

namespace spectest {

// One detector's data in a measurement: a gamma detector's spectra or a neutron detector's counts.
struct Spectrum {
  std::string source = "Item";
  std::string live = "PT3S";
  std::string channels;
  bool countedZero = false;
  std::string calibration;  // the CalibrationIDs reference, none when empty
};

inline Spectrum Spec(std::string source, std::string live, std::string channels, bool countedZero = false) {
  Spectrum s;
  s.source = std::move(source);
  s.live = std::move(live);
  s.channels = std::move(channels);
  s.countedZero = countedZero;
  return s;
}

struct Detector {
  std::string id;
  bool neutron = false;
  std::vector<Spectrum> spectra;
  std::string gross;       // neutron gross counts, left out when empty
  std::string background;  // neutron background counts, left out when empty
};

struct Measurement {
  std::vector<Detector> detectors;
  std::vector<std::string> nuclides;
  std::string coordinates;   // the log's location, left out when empty
  std::string sampleReal;    // the log's sample real time, left out when empty
  std::string calibrations;  // raw calibration elements after the detector data
};

class Builder {
 public:
  explicit Builder(specportal::Dialect dialect) : dialect_(dialect) {}

  // "<p:name attributes>text</p:name>" with the dialect's prefix.
  std::string El(const std::string& name, const std::string& text, const std::string& attributes = "") const {
    const std::string p = Prefix();
    return "<" + p + name + (attributes.empty() ? "" : " " + attributes) + ">" + text + "</" + p + name + ">";
  }
  std::string Open(const std::string& name, const std::string& attributes = "") const {
    return "<" + Prefix() + name + (attributes.empty() ? "" : " " + attributes) + ">";
  }
  std::string Close(const std::string& name) const { return "</" + Prefix() + name + ">"; }
  // An attribute as the dialect writes it.
  std::string Attr(const std::string& name, const std::string& value) const {
    const std::string q = dialect_ == specportal::Dialect::Pod ? "\"" : "\"\"";
    return name + "=" + q + value + q;
  }

  std::string MeasurementText(const Measurement& m, bool header) const {
    std::string t = Open("Measurement") + "\n";
    if (header) {
      t += Open("InstrumentInformation") + El("InstrumentType", "SpecPortal") + El("Manufacturer", "SSC Pacific") +
           El("InstrumentModel", "MPS Pod") + Close("InstrumentInformation") + "\n";
    }
    if (!m.coordinates.empty()) {
      t += Open("MeasurementLocation") + "<Coordinates>" + m.coordinates + "</Coordinates>" + Close("MeasurementLocation") + "\n";
    }
    t += Open("DetectorData") + El("StartTime", "2012-01-02T03:04:05Z");
    if (!m.sampleReal.empty()) t += El("SampleRealTime", m.sampleReal);
    t += "\n";
    for (const Detector& d : m.detectors) {
      t += Open("DetectorMeasurement", Attr("DetectorType", d.neutron ? "Neutron" : "Gamma") + " " + Attr("Detector", d.id)) + "\n";
      for (const Spectrum& s : d.spectra) {
        const std::string id = Attr("ID", d.id + s.source);
        t += Open("Spectrum", s.calibration.empty() ? id : Attr("CalibrationIDs", s.calibration) + " " + id) +
             El("SourceType", s.source) +
             El("LiveTime", s.live) + El("RealTime", s.live) +
             El("ChannelData", s.channels, s.countedZero ? Attr("Compression", "CountedZeroes") : "") + Close("Spectrum") + "\n";
      }
      if (!d.gross.empty() || !d.background.empty()) {
        t += Open("CountDoseData");
        if (!d.gross.empty()) t += El("GrossCounts", d.gross);
        if (!d.background.empty()) t += El("BackgroundCounts", d.background);
        t += Close("CountDoseData") + "\n";
      }
      t += Close("DetectorMeasurement") + "\n";
    }
    t += Close("DetectorData") + "\n" + m.calibrations;
    if (!m.nuclides.empty()) {
      t += Open("AnalysisResults") + Open("NuclideAnalysis", Attr("ActivityUnits", "uCi"));
      for (const std::string& n : m.nuclides) {
        t += Open("Nuclide") + El("NuclideName", n) + El("NuclideIDConfidenceIndication", "80") + Close("Nuclide");
      }
      t += Close("NuclideAnalysis") + Close("AnalysisResults") + "\n";
    }
    return t + Close("Measurement") + "\n";
  }

  // The pod: one document of all measurements.  The log: a row per measurement, each with its own
  // document, after the header line.
  std::string Text(const std::vector<Measurement>& ms) const {
    if (dialect_ == specportal::Dialect::Pod) {
      std::string t = "<?xml version=\"1.0\"?>\n<n42ns:N42InstrumentData xmlns:n42ns=\"http://physics.nist.gov/N42/2006/N42\">\n";
      for (size_t i = 0; i < ms.size(); ++i) t += MeasurementText(ms[i], i == 0);
      return t + "</n42ns:N42InstrumentData>\n";
    }
    std::string t = std::string(specportal::kLogHeader) + ",\"Latitude\",\"Longitude\",\"N42 Document\"\n";
    for (size_t i = 0; i < ms.size(); ++i) {
      t += std::to_string(1000 + i) + ",\"2012-01-02 03:04:05\",1,0,0,\"<?xml version=\"\"1.0\"\"?><N42InstrumentData>" +
           MeasurementText(ms[i], true) + "</N42InstrumentData>\"\n";
    }
    return t;
  }

 private:
  std::string Prefix() const { return dialect_ == specportal::Dialect::Pod ? "n42ns:" : ""; }
  specportal::Dialect dialect_;
};

// A pod measurement of two gamma detectors (background and item spectra) and one neutron detector.
inline Measurement PodMeasurement(const std::string& item1, const std::string& item2, const std::string& gross,
                                  std::vector<std::string> nuclides = {}) {
  Measurement m;
  m.detectors = {{"G1", false, {Spec("Background", "PT3S", "1 1 1"), Spec("Item", "PT3S", item1)}, "", ""},
                 {"G2", false, {Spec("Background", "PT3S", "2 2"), Spec("Item", "PT3S", item2)}, "", ""},
                 {"N1", true, {}, gross, "7"}};
  m.nuclides = std::move(nuclides);
  return m;
}

}  // namespace spectest
