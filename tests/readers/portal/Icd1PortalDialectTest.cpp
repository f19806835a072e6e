// The ICD1 portal reader's instrument dialects that change the opening's detector tables, its
// samples and the calibrations of a read: the Totem Plus RMDS and the DNI RDSC EP.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "load/LoadUpcalls.h"
#include "load/LoadTestSupport.h"
#include "readers/portal/Icd1PortalFixture.h"
#include "stores/LoadStores.h"

namespace {

using namespace icd1test;

File Rmds(int gammaDetectors, int channels, std::vector<int> samples) {
  File file;
  file.maker = "Totem Plus";
  file.model = "RMDS";
  for (int g = 1; g <= gammaDetectors; ++g) file.detectors.push_back({"G" + std::to_string(g)});
  for (int s : samples) file.samples.push_back({{"G1", s, Flat(channels, s)}});
  return file;
}

class Icd1PortalDialect : public Icd1Test {};

TEST_F(Icd1PortalDialect, RmdsReversesEachHalfOfThirtyTwoDetectors) {
  ASSERT_EQ(Open(Rmds(32, 8, {1})), 1);
  ASSERT_EQ(g_GammaDetectorCount, 32);
  EXPECT_EQ(g_GammaDetectorNames[1], "G16");
  EXPECT_EQ(g_GammaDetectorNames[16], "G1");
  EXPECT_EQ(g_GammaDetectorNames[17], "G32");
  EXPECT_EQ(g_GammaDetectorNames[32], "G17");

  ResetAllStores();
  ResetLoaderStores();
  ASSERT_EQ(Open(Rmds(31, 8, {1})), 1);
  EXPECT_EQ(g_GammaDetectorNames[1], "G1") << "fewer than 32 detectors keep their order";
}

TEST_F(Icd1PortalDialect, RmdsStopsAfterTwoSamplesOfLongSpectra) {
  struct Case {
    int channels;
    int records;
  } cases[] = {{301, 2}, {300, 4}};
  for (const Case& c : cases) {
    ResetAllStores();
    ResetLoaderStores();
    EXPECT_EQ(Open(Rmds(2, c.channels, {1, 2, 3, 4})), c.records) << c.channels;
  }
}

// A DNI RDSC EP file: gamma detectors Ga1 and Ga2, a neutron detector whose spectrum of sample 2
// stands alone in the second DetectorData.
File Rdsc(const std::string& ga2Calibration) {
  File file;
  file.maker = "Detector Networks International";
  file.model = "RDSC EP";
  file.detectors = {{"Ga1"}, {"Ga2"}, {"DetN1"}};
  auto calibration = [](const std::string& coefficients) {
    return "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\"><Coefficients>" + coefficients +
           "</Coefficients></Equation></Calibration>";
  };
  file.samples = {{{"Ga1", 1, Flat(8, 0), "PT10S", "Item", calibration("0 3 0")},
                   {"Ga2", 1, "0 0 8 0 0 0 0 0", "PT10S", "Item", calibration(ga2Calibration)},
                   {"DetN1", 1, "5"}},
                  {{"DetN1", 2, "5"}}};
  return file;
}

TEST_F(Icd1PortalDialect, RdscNeutronSpectraStartNoSample) {
  EXPECT_EQ(Open(Rdsc("0 3 0")), 2) << "another maker's neutron spectrum starts its sample";
  ResetAllStores();
  ResetLoaderStores();
  g_Icd1RdscFile = 1;
  EXPECT_EQ(Open(Rdsc("0 3 0")), 1);
}

TEST_F(Icd1PortalDialect, RdscSpectraKeepTheCalibrationOfTheirDetector) {
  g_Icd1RdscFile = 1;
  ASSERT_EQ(Open(Rdsc("0 6 0")), 1);
  Read(1);
  // Ga2's channel 2 (12 to 18 keV at 6 keV per channel) lands on channels 4 and 5 of the 3 keV scale.
  EXPECT_EQ(g_PrimaryCounts[3], 0.0);
  EXPECT_NEAR(g_PrimaryCounts[5] + g_PrimaryCounts[6], 8.0, 1e-9);
}

class Icd1PortalDialectLoad : public LoadFixture {};

TEST_F(Icd1PortalDialectLoad, RmdsFilesTurnTheHistogramDisplayOn) {
  for (int before : {0, 1}) {
    g_HistogramMode = before;
    Load(Write("rmds.n42", Rmds(2, 8, {1, 2}).Text()));
    ASSERT_EQ(g_LoadedByN42Icd1Portal, 1);
    EXPECT_EQ(g_HistogramMode, 1) << before;
  }
  g_HistogramMode = 0;
  File other = Rmds(2, 8, {1, 2});
  other.model = "Model";
  Load(Write("other.n42", other.Text()));
  ASSERT_EQ(g_LoadedByN42Icd1Portal, 1);
  EXPECT_EQ(g_HistogramMode, 0);
}

}  // namespace
