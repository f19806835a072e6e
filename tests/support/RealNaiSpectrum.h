// A 1,024-channel NaI spectrum of tests/fixtures/n42 shown as the program shows it: its counts and
// its energy calibration in the displayed spectrum's stores, the NaI type the program chooses for
// these files (they name no detector).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

namespace realnai {

// The numbers between <tag ...> and </tag> of the first such element of `xml`.
inline std::vector<double> Numbers(const std::string& xml, const std::string& tag) {
  const size_t open = xml.find("<" + tag);
  const size_t start = xml.find('>', open);
  const size_t end = xml.find("</" + tag + ">", start);
  std::vector<double> values;
  if (open == std::string::npos || start == std::string::npos || end == std::string::npos) return values;
  std::istringstream in(xml.substr(start + 1, end - start - 1));
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// False when the fixture is missing or is not a 1,024-channel spectrum with a calibration.
inline bool Show(const std::string& fixture) {
  std::ifstream file(std::string(VANTOREL_FIXTURES) + "/n42/" + fixture);
  std::stringstream text;
  text << file.rdbuf();
  const std::vector<double> counts = Numbers(text.str(), "ChannelData");
  std::vector<double> k = Numbers(text.str(), "Coefficients");
  if (counts.size() != 1024u || k.size() < 3u) return false;
  k.resize(4, 0.0);
  g_SpectrumLoaded = 1;
  g_PrimaryChannelCount = 1024;
  for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{k[0], k[1], k[2], k[3], 0.0});
  g_DetectorTypeIndex = 3;
  return true;
}

}  // namespace realnai
