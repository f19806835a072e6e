#include "nuclides/DetectorModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "nuclides/Absorbers.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"

using namespace nuclides;

namespace {

class DetectorModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    BuildAbsorberMaterialList();
  }
  void TearDown() override { ResetAllStores(); }
};

int MaterialIndex(const std::string& name) {
  for (int i = 0; i < g_AbsorberMaterialCount; ++i)
    if (name == g_AbsorberMaterials[i].name) return i;
  return -1;
}

TEST_F(DetectorModelTest, MaterialListNamesEveryRecordBeforeEnd) {
  EXPECT_EQ(BuildAbsorberMaterialList(), "Al,Be,Bi,C,Cd,Cu,Fe,Pb,Poly,Pu,Sn,U,W,Water");
  EXPECT_EQ(g_AbsorberMaterialCount, 14);
}

TEST_F(DetectorModelTest, EfficiencyOfEachTypeAndWithShielding) {
  g_DetectorTypeIndex = 0;
  LoadDetectorModel();
  EXPECT_NEAR(DetectorEfficiencyAt(1000.0), 0.002083, 0.000001);
  EXPECT_DOUBLE_EQ(g_EfficiencyDivisor, 0.007535);
  // Away from 1000 keV every term of the curve counts: exp of the polynomial in ln(E / 1000 keV),
  // worked from the type's coefficients (at 100 keV the six terms are -6.174, 1.087, -0.378,
  // 0.906, -0.348 and -0.673).
  EXPECT_NEAR(DetectorEfficiencyAt(100.0) / 3.771981e-3, 1.0, 1e-6);
  EXPECT_NEAR(DetectorEfficiencyAt(3000.0) / 1.029702e-3, 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(g_EscapeRatioSingle[0], -0.088);
  EXPECT_EQ(DetectorEfficiencyAt(0.0), 0.0);

  // The NaI and LaBr3 curves at a line the identification tests plant.
  g_DetectorTypeIndex = 3;
  LoadDetectorModel();
  EXPECT_NEAR(DetectorEfficiencyAt(122.061) / 5.525052e-4, 1.0, 1e-6);
  g_DetectorTypeIndex = 4;
  LoadDetectorModel();
  EXPECT_NEAR(DetectorEfficiencyAt(122.061) / 1.903407e-4, 1.0, 1e-6);

  g_DetectorTypeIndex = 2;
  LoadDetectorModel();
  EXPECT_DOUBLE_EQ(g_EscapeRatioDouble[1], 0.0001784);
  g_DetectorTypeIndex = 5;
  LoadDetectorModel();
  EXPECT_EQ(g_EscapeRatioSingle[0], 0.0);
  const double bare = DetectorEfficiencyAt(662.0);
  g_ShieldMaterialIndex = MaterialIndex("Pb");
  g_ShieldThickness = 0.00001;  // at or under the threshold: no shielding
  EXPECT_DOUBLE_EQ(DetectorEfficiencyAt(662.0), bare);
  g_ShieldThickness = 1.0;
  EXPECT_NEAR(DetectorEfficiencyAt(662.0), bare * AbsorberTransmission(g_ShieldMaterialIndex, 1.0, 662.0), 1e-15);
  EXPECT_LT(DetectorEfficiencyAt(662.0), bare * 0.5);
}

// An absolute efficiency lies in (0, 1] at every energy a spectrum holds, for every type.
TEST_F(DetectorModelTest, EveryTypeGivesAnEfficiencyFromOneKeVUp) {
  for (int type = 0; type < kDetectorTypeCount; ++type) {
    g_DetectorTypeIndex = type;
    LoadDetectorModel();
    for (double e = 1.0; e <= 3000.0; e *= 1.01) {
      const double eff = DetectorEfficiencyAt(e);
      ASSERT_TRUE(std::isfinite(eff) && eff > 0.0 && eff <= 1.0) << "type " << type << " at " << e << " keV: " << eff;
    }
  }
  // LaBr3 keeps its curve from 30 keV up.
  g_DetectorTypeIndex = 4;
  LoadDetectorModel();
  EXPECT_DOUBLE_EQ(DetectorEfficiencyAt(6.36), DetectorEfficiencyAt(30.0));
  EXPECT_NEAR(DetectorEfficiencyAt(1000.0), std::exp(-10.5025709236315), 1e-15);
}

TEST_F(DetectorModelTest, TransmissionCases) {
  // 10 cm of water at 1 MeV: the mixture of hydrogen and oxygen.
  EXPECT_NEAR(AbsorberTransmission(MaterialIndex("Water"), 10.0, 1000.0), 0.493, 0.002);
  // 10 cm of polyethylene (0.93 g/cm3) at 1 MeV, where each component's mu/rho is e^c0:
  // H 0.12630 and C 0.06360 cm2/g by mass fractions 0.1437 and 0.8563 give 0.07261 cm2/g, and
  // e^(-10 x 0.93 x 0.07261) = 0.509 (0.484 without the density).
  EXPECT_NEAR(AbsorberTransmission(MaterialIndex("Poly"), 10.0, 1000.0), 0.509, 0.002);
  // Lead below its 88 keV edge uses the cubic: at 80 keV, L = ln 0.08 = -2.52573 and
  // -3.801818 + 0.870033 x 2.52573 + 0.522643 x 2.52573^2 - 0.052480 x 2.52573^3 = 0.88418, so
  // mu/rho = e^0.88418 = 2.4210 cm2/g (the published value is 2.419) and 1 cm at 11.4 g/cm3 lets
  // e^-27.5993 = 1.0323E-12 through.  At or under its lower limit (20 keV) it stops everything.
  EXPECT_NEAR(AbsorberTransmission(MaterialIndex("Pb"), 1.0, 80.0), 1.0323e-12, 0.0001e-12);
  EXPECT_EQ(AbsorberTransmission(MaterialIndex("Pb"), 1.0, 15.0), 0.0);
  // Iron has no edge, so its lower limit never applies: at 15 keV (L = -4.19971) its degree-12
  // polynomial gives ln(mu/rho) = 3.47497, mu/rho = 32.297 cm2/g (the curve carried below the
  // 20 keV its fit starts at), and 1 cm at 7.87 g/cm3 an exponent of -254.176.
  EXPECT_NEAR(-std::log(AbsorberTransmission(MaterialIndex("Fe"), 1.0, 15.0)), 254.176, 0.001);
  EXPECT_GT(AbsorberTransmission(MaterialIndex("Fe"), 0.01, 15.0), 0.0);
  // Indexes outside the table and nonsense energies give nothing.
  EXPECT_EQ(AbsorberTransmission(-1, 1.0, 662.0), 0.0);
  EXPECT_EQ(AbsorberTransmission(15, 1.0, 662.0), 0.0);
  EXPECT_EQ(AbsorberTransmission(14, 1.0, 662.0), 0.0);  // the "End" record
  EXPECT_EQ(AbsorberTransmission(0, 1.0, std::nan("")), 0.0);
}

// The fitted elements against their source (the Elam photon data, log-log interpolated, as the
// fitting script reads them) within 1 %, on both sides of every edge.
TEST_F(DetectorModelTest, FittedElementsFollowTheirPhotonData) {
  struct Point {
    const char* name;
    double kev;
    double muRho;
  };
  const Point points[] = {
      {"Al", 25, 1.8301},  {"Al", 60, 0.27781}, {"Al", 150, 0.13785}, {"Al", 400, 0.092762}, {"Al", 1000, 0.061453},
      {"Be", 25, 0.1934},  {"Be", 60, 0.14929}, {"Be", 150, 0.11901}, {"Be", 400, 0.084714}, {"Be", 1000, 0.056472},
      {"Bi", 25, 50.324},  {"Bi", 60, 5.2329},  {"Bi", 150, 2.0824},  {"Bi", 400, 0.23913},  {"Bi", 1000, 0.072557},
      {"C", 25, 0.31213},  {"C", 60, 0.17532},  {"C", 150, 0.13467},  {"C", 400, 0.095465},  {"C", 1000, 0.063578},
      {"Cd", 25, 10.51},   {"Cd", 60, 5.9774},  {"Cd", 150, 0.55934}, {"Cd", 400, 0.11288},  {"Cd", 1000, 0.058464},
      {"Cu", 25, 18.105},  {"Cu", 60, 1.5926},  {"Cu", 150, 0.2217},  {"Cu", 400, 0.094128}, {"Cu", 1000, 0.059084},
      {"Pu", 24, 77.634},  {"Pu", 60, 7.6518},  {"Pu", 150, 2.7681},  {"Pu", 400, 0.31241},  {"Pu", 1000, 0.083128},
      {"Sn", 25, 11.738},  {"Sn", 60, 6.5663},  {"Sn", 150, 0.60924}, {"Sn", 400, 0.11562},  {"Sn", 1000, 0.058221},
      {"U", 25, 65.082},   {"U", 60, 7.0335},   {"U", 150, 2.5908},   {"U", 400, 0.29218},   {"U", 1000, 0.079416},
      {"W", 25, 36.568},   {"W", 60, 3.7126},   {"W", 150, 1.5813},   {"W", 400, 0.19247},   {"W", 1000, 0.066512},
      // Published totals above the table's end, where the data are extended.
      {"Al", 2000, 0.04324}, {"W", 3000, 0.04023}, {"U", 2000, 0.04768},
  };
  for (const auto& p : points) {
    const int m = MaterialIndex(p.name);
    const double density = g_AbsorberMaterials[m].density;
    const double mu = -std::log(AbsorberTransmission(m, 0.001, p.kev)) / (0.001 * density);
    EXPECT_NEAR(mu / p.muRho, 1.0, p.kev > 1000 ? 0.02 : 0.01) << p.name << " at " << p.kev;
  }
}

TEST_F(DetectorModelTest, DefaultMaximumThicknesses) {
  EXPECT_EQ(DefaultMaxThickness("Pb"), 3.0);
  EXPECT_EQ(DefaultMaxThickness("Water"), 20.0);
  EXPECT_EQ(DefaultMaxThickness("Fe"), 5.0);
}

TEST(DetectorTypeChoice, RulesInOrder) {
  struct Case {
    int channels;
    const char* file;
    const char* device;
    const char* instrument;
    int type;
  };
  const Case cases[] = {
      {1024, "/data/czt/a.n42", "MORVIL/AMPTEK/", "", 4},
      {1024, "/data/a.n42", "MORVIL/AMPTEK/CZT", "", 5},
      {256, "/data/HPGE/a.spe", "", "", 3},
      {32768, "/data/a.spe", "", "", 0},
      {16384, "/data/a.spe", "", "", 2},
      {1024, "/data/a.spe", "", "", 3},
      {8192, "/data/nai/a.spe", "", "", 3},
      {1024, "/data/a.spe", "", "Totem Plus v2", 3},
      {4096, "/data/a.spe", "BRUKER/RADSENTRY/", "", 3},
      {1024, "/data/a.spe", "DETECTIVE/EX", "", 2},
      {16384, "/data/a.spe", "ORTEC/CHN/GBOX/", "", 0},
      {1024, "/data/LaBr/a.spe", "", "", 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetectorTypeForFile({c.channels, c.file, c.device, c.instrument}), c.type) << c.file << " " << c.device;
}

TEST(DetectorTypeChoice, ClassesAndDefaults) {
  const int classes[] = {0, 0, 0, 1, 2, 3};
  for (int t = 0; t < 6; ++t) EXPECT_EQ(DetectorClassOf(t), classes[t]);
  double f[3];
  DefaultFwhmOfClass(1, f);
  EXPECT_EQ(f[0], 1.65);
  EXPECT_EQ(f[1], 0.8);
  EXPECT_EQ(f[2], 0.01);
}

}  // namespace
