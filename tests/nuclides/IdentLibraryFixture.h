// A small identification library put straight into the stores, a linear 1 keV-per-channel
// calibration and hand-filled identification peaks, for the scoring and analysis tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "nuclides/Absorbers.h"
#include "nuclides/DetectorModel.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"

namespace identfix {

struct LineSpec {
  double energy;
  double intensity;
  const char* code;  // letter and digit, the same in every detector column, e.g. "M3"
};

class IdentLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_PrimaryChannelCount = 4096;
    g_SpectrumLoaded = 1;
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, 1, 0, 0, 0});
    g_DetectorTypeIndex = 3;
    g_Lib3DetectorColumn = 1;
    nuclides::LoadDetectorModel();
    g_FwhmCurve.C0 = 10.0;  // 10 channels everywhere
  }
  void TearDown() override { ResetAllStores(); }

  // Adds an entry; returns its index.
  static int AddEntry(const std::string& name, const std::vector<LineSpec>& lines) {
    const int e = static_cast<int>(g_Lib3Nuclides.size());
    Lib3Nuclide n;
    n.name = name;
    n.description = name + " description";
    n.firstLine = static_cast<int>(g_Lib3Lines.size());
    n.lineCount = static_cast<int>(lines.size());
    for (const LineSpec& l : lines) {
      Lib3Line line;
      line.energy = l.energy;
      line.intensity = l.intensity;
      for (int col = 0; col < kLib3DetectorColumns; ++col) {
        line.codes[2 * col] = l.code[0];
        line.codes[2 * col + 1] = l.code[0] ? l.code[1] : 0;
        if (l.code[0] == 'M' || l.code[0] == 'A') g_Lib3KeyLineFlags[col][e] = 1;
      }
      g_Lib3Lines.push_back(line);
    }
    g_Lib3Nuclides.push_back(n);
    return e;
  }

  // A peak of `area` counts at `energy` keV (channel = energy), FWHM 10 channels: sigma = 10 / 2.3548
  // = 4.2466, so it stands area / (4.2466 * 2.5066) = 0.09394 area high.
  static int AddPeak(double energy, double area) {
    const int p = g_IdentPeaks.count++;
    g_IdentPeaks.centroid[p] = energy;
    g_IdentPeaks.energy[p] = energy;
    g_IdentPeaks.area[p] = area;
    g_IdentPeaks.fwhm[p] = 10.0;
    g_IdentPeaks.amplitude[p] = area * 0.09394;
    return p;
  }

  // The area a line of an entry would show if its best line has area `bestArea`.
  static double Efficiency(double kev) { return nuclides::DetectorEfficiencyAt(kev); }
};

}  // namespace identfix
