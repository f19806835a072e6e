// Test support for the Radiation Solutions readers: the maker's N42 document built from pieces
// (a sample per DetectorData, a gamma detector with one or more spectra, a neutron detector with
// its gross counts), so each case is a short list.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "readers/n42/N42Fixture.h"

namespace n42test {

inline constexpr const char* kRsiMaker = "Radiation Solutions Inc.";

// The declaration, the namespaced root, the instrument information, then the body inside one
// Measurement.
inline std::string RsiDocument(const std::vector<std::string>& body, const std::string& maker = kRsiMaker,
                               const std::string& model = "RS-700", const std::string& information = "") {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<N42InstrumentData xmlns=\"http://physics.nist.gov/N42/2006/N42\">\n"
      "<Measurement>\n<InstrumentInformation>" +
      El("InstrumentType", "Spectrometer") + El("Manufacturer", maker) + El("InstrumentModel", model) +
      El("InstrumentID", "4711") + information + "</InstrumentInformation>\n";
  return text + Lines(body) + "</Measurement>\n</N42InstrumentData>\n";
}

// An energy calibration of the maker's form: offset, gain, ... in one Coefficients element.
inline std::string RsiCalibration(const std::string& id, const std::string& coefficients) {
  return "<Calibration Type=\"Energy\" EnergyUnits=\"keV\" ID=\"" + id + "\"><Equation Model=\"Polynomial\">" +
         El("Coefficients", coefficients) + "</Equation></Calibration>";
}

// One spectrum: its calibration ID, times (ISO durations; left out when empty) and channels.
struct RsiSpectrum {
  std::string calibration = "EnCal";
  std::string counts = "1 2 3";
  std::string live = "PT10S";
  std::string real = "PT11S";
  bool countedZeroes = false;
  std::string sourceType = "";
};

inline std::string RsiGamma(const std::string& name, const std::vector<RsiSpectrum>& spectra) {
  std::string text = "<DetectorMeasurement Detector=\"" + name + "\" DetectorType=\"Gamma\">\n";
  for (const RsiSpectrum& s : spectra) {
    text += "<Spectrum CalibrationIDs=\"" + s.calibration + "\">";
    if (!s.real.empty()) text += El("RealTime", s.real);
    if (!s.live.empty()) text += El("LiveTime", s.live);
    if (!s.sourceType.empty()) text += El("SourceType", s.sourceType);
    text += Channels(s.counts, s.countedZeroes) + "</Spectrum>\n";
  }
  return text + "</DetectorMeasurement>";
}
inline std::string RsiGamma(const std::string& name, const std::string& counts = "1 2 3") {
  return RsiGamma(name, std::vector<RsiSpectrum>{RsiSpectrum{.counts = counts}});
}

inline std::string RsiNeutron(const std::string& name, const std::string& gross, const std::string& background = "") {
  std::string text = "<DetectorMeasurement Detector=\"" + name + "\" DetectorType=\"Neutron\"><CountDoseData>" +
                     El("GrossCounts", gross);
  if (!background.empty()) text += El("BackgroundCounts", background);
  return text + "</CountDoseData></DetectorMeasurement>";
}

// A gamma detector of one measured spectrum ("Item") of `counts`, live 10 s, real 11 s.
inline std::string RsiItem(const std::string& name, const std::string& counts, const std::string& calibration = "EnCal") {
  return RsiGamma(name, std::vector<RsiSpectrum>{RsiSpectrum{.calibration = calibration, .counts = counts, .sourceType = "Item"}});
}

// One sample: its start time, then the detector blocks.
inline std::string RsiSample(const std::vector<std::string>& detectors, const std::string& start = "2012-03-07T10:11:12Z") {
  return "<DetectorData>\n" + El("StartTime", start) + "\n" + Lines(detectors) + "</DetectorData>";
}

}  // namespace n42test
