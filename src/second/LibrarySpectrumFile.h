// The program's own reference-spectrum files ("library files"): SPE text whose second line is the
// library marker and a description.  Reading one into the second spectrum, and loading it as the
// panel's "VantorelLib" button, Ctrl+L and a dropped library file ask.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "stores/SecondStores.h"

inline constexpr const char* kLibraryMarker = "Vantorel Library File:";

// What one library file holds, as read.  Counts: channel c at element c.
struct LibrarySpectrumData {
  bool libraryFile = false;  // line 2 opens with the marker and its blank, in this case
  double liveTime = 0.0;
  double realTime = 0.0;
  std::vector<double> counts;  // channels 0 .. channelCount - 1, never more than 32901
  int channelCount = 0;
  std::array<double, 5> coeffs{0.0, 1.0, 0.0, 0.0, 0.0};  // offset, gain, x^2, x^3, x^4
  double neutronCounts = -1.0;
  bool neutronRate = false;  // the number is a rate (turned into counts after the read)
  double neutronTime = 0.0;
  bool pairsOn = false;
  std::vector<std::array<double, 2>> pairs;  // energy, deviation
  std::vector<float> energies;               // the table as read, without its extrapolated entry
  bool boundaryEnergies = false;
  std::vector<SecondPeakLabel> labels;
  bool labelsFromEnergies = false;  // positions in keV ("$PEAKTEXT:")
};

enum class LibraryParse { Read, Refused, OpenFailed };

// Reads `path` by the library file's rules.  Refused (no message) for a name that does not end in
// SPE or a first line without "$SPEC_ID:" or "$MCA_"; OpenFailed with errno in `error`.
LibraryParse ParseLibrarySpectrumFile(const std::string& path, LibrarySpectrumData& data, int& error);

// Reads a library file into the second spectrum and shows it: 1 when read, 0 when refused (a file
// that cannot be opened shows the system's error box).
int ReadLibrarySpectrumFile(const std::string& path, const std::string& name);

// The panel's "VantorelLib" button, Ctrl+L and a dropped library file: picks the file (or takes the
// handed-in one), checks it and loads it as the second spectrum, scaled down to the primary when
// much stronger; with no primary shown it is opened as the primary spectrum.
void RunLoadLibrarySpectrum();
