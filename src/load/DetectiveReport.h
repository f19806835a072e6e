// What a converted record carries besides its spectrum.  Hand-held HPGe instruments of the
// Detective family write a free-text report into their spectrum files: a GPS position, the neutron
// counts and the nuclides they found or suspect.  The scan reads it from the file's first 5000
// bytes; the description and device-path rules then dress the converted record for display.
#pragma once

#include <string>
#include <string_view>

// Files named so are always scanned (when they hold enough channels).
bool HasDetectiveExtension(std::string_view fileName);

// Only full-resolution spectra carry the report.
inline constexpr int kDetectiveLeastChannels = 8001;

struct DetectiveReport {
  int kind = 1;  // 1 Detective, 2 DetectiveEX, 3 DetectiveEX100
  std::string reportedText = "Reported in File:  ";
  bool reportedNuclides = false;
  bool neutronsSeen = false;  // a "TOTAL NEUTRON COUNTS = " line was met
  double neutronCounts = -1.0;
  double neutronTime = 0.0;
  bool latitudeSeen = false, longitudeSeen = false, altitudeSeen = false;
  double latitude = 0.0, longitude = 0.0, altitude = 0.0;
};

// Scans `path`.  A file that cannot be opened gives the empty report of kind 1.
DetectiveReport ScanDetectiveFile(const std::string& path);

// "35 52'48\"N" as signed degrees; false when the text is not of that form.
bool ParseDegrees(std::string_view text, char positive, char negative, double& degrees);

// The description a converted record shows: the file's own, joined with the reported nuclides.
// `reportedNuclides` becomes true also when a plain description is to be shown as status.
std::string DescribeConvertedRecord(const std::string& description, const std::string& reportedText,
                                    bool& reportedNuclides);

// The device path a few instruments get from their instrument text; `current` when none matches.
std::string DevicePathOfInstrument(const std::string& instrumentText, const std::string& current);
