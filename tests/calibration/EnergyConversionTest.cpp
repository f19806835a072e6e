#include "calibration/EnergyConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calibration/CalibrationTestSupport.h"

namespace {

// One spectrum's stores and conversions, so that every case runs on both spectra.
struct Spectrum {
  const char* name;
  EnergyCalibration& calibration;
  int& channels;
  double (*toEnergy)(double);
  double (*toChannel)(double);
};

Spectrum Primary() {
  return {"primary", g_PrimaryCalibration, g_PrimaryChannelCount, ChannelToEnergy, EnergyToChannel};
}
Spectrum Second() {
  return {"second", g_SecondCalibration, g_SecondChannelCount, SecondChannelToEnergy, SecondEnergyToChannel};
}

class EnergyConversion : public CalibrationTest, public ::testing::WithParamInterface<bool> {
 protected:
  Spectrum S() const { return GetParam() ? Primary() : Second(); }
};

// A smooth rising table: entry k = 10 + 2k + 0.01 k^2 keV.
void FillTable(EnergyCalibration& c, int count, int boundary) {
  c.table.count = count;
  c.table.boundary = boundary;
  for (int k = 0; k < count; ++k) c.table[k] = static_cast<float>(10.0 + 2.0 * k + 0.01 * k * k);
}

void SetPairs(EnergyCalibration& c, double d1, double d2) {
  const double energies[4] = {-100000.0, 500.0, 1500.0, 100000.0};
  const double deviations[4] = {d1, d1, d2, d2};
  for (int k = 0; k < 4; ++k) {
    c.pairs.energies[k] = energies[k];
    c.pairs.deviations[k] = deviations[k];
  }
  c.pairs.count = 4;
  c.pairs.on = 1;
}

double Quartic(const CalibrationPolynomial& p, double x) {
  return p.gain * x + p.offset + p.second * x * x + p.third * x * x * x + p.fourth * x * x * x * x;
}

TEST_P(EnergyConversion, QuadraticMapsChannelsBothWays) {
  const Spectrum s = S();
  s.channels = 1024;
  SetPolynomial(s.calibration, 0.0, 3.0);
  EXPECT_EQ(s.toEnergy(100.0), 300.0);
  EXPECT_EQ(s.toChannel(300.0), 100.0);

  SetPolynomial(s.calibration, 5.0, 2.0, 0.001);
  for (double x : {0.0, 12.5, 700.0}) EXPECT_NEAR(s.toChannel(s.toEnergy(x)), x, 1e-9) << s.name << " " << x;
}

TEST_P(EnergyConversion, QuadraticWithoutRealRootGivesChannelCountOrZero) {
  const Spectrum s = S();
  s.channels = 1024;
  SetPolynomial(s.calibration, 0.0, 1.0, -0.001);  // tops out at 250 keV
  EXPECT_EQ(s.toChannel(300.0), 1024.0) << s.name;
  SetPolynomial(s.calibration, 0.0, 1.0, 0.001);  // never below -250 keV
  EXPECT_EQ(s.toChannel(-300.0), 0.0) << s.name;
  // No gain and no x^2 term: no inverse at all, the same rule.
  SetPolynomial(s.calibration, 50.0, 0.0);
  EXPECT_EQ(s.toChannel(40.0), 0.0) << s.name;
  EXPECT_EQ(s.toChannel(60.0), 1024.0) << s.name;
}

TEST_P(EnergyConversion, TablesInterpolateAndExtrapolate) {
  const Spectrum s = S();
  s.channels = 64;
  SetPolynomial(s.calibration, 0.0, 1.0);
  EnergyCalibration& c = s.calibration;

  FillTable(c, 65, 1);  // boundary energies: channel k spans entries k and k + 1
  for (int k : {0, 7, 63}) {
    const double mean = (static_cast<double>(c.table[k]) + c.table[k + 1]) / 2.0;
    EXPECT_DOUBLE_EQ(s.toEnergy(k), mean) << s.name << " " << k;
    EXPECT_DOUBLE_EQ(s.toChannel(mean), k) << s.name << " " << k;
  }

  FillTable(c, 64, 0);  // exact energies
  EXPECT_DOUBLE_EQ(s.toEnergy(7.0), c.table[7]);
  const double first = static_cast<double>(c.table[1]) - c.table[0];
  EXPECT_DOUBLE_EQ(s.toEnergy(-3.0), c.table[0] - 3.0 * first);
  const double last = static_cast<double>(c.table[63]) - c.table[62];
  EXPECT_DOUBLE_EQ(s.toEnergy(66.0), c.table[63] + 3.0 * last);
  EXPECT_DOUBLE_EQ(s.toChannel(c.table[63] + 3.0 * last), 66.0);
}

TEST_P(EnergyConversion, DamagedTablesNeitherOverreadNorDivideByZero) {
  const Spectrum s = S();
  s.channels = 16;
  EnergyCalibration& c = s.calibration;
  SetPolynomial(c, 0.0, 3.0);

  // A single entry is no table: the polynomial alone applies.
  c.table.count = 1;
  c.table[0] = 500.0f;
  c.table[1] = 9999.0f;  // must not be read
  EXPECT_EQ(s.toEnergy(5.0), 15.0) << s.name;
  EXPECT_EQ(s.toChannel(15.0), 5.0) << s.name;

  // Flat steps invert to the step's first channel.
  SetPolynomial(c, 0.0, 1.0);
  c.table.count = 3;
  c.table[0] = 5.0f;
  c.table[1] = 5.0f;
  c.table[2] = 10.0f;
  EXPECT_EQ(s.toChannel(3.0), 0.0) << s.name;
  c.table[0] = 0.0f;
  c.table[1] = 20.0f;
  c.table[2] = 20.0f;
  EXPECT_EQ(s.toChannel(25.0), 1.0) << s.name;
}

TEST_P(EnergyConversion, DeviationPairsCorrectBetweenTheirEnergies) {
  const Spectrum s = S();
  s.channels = 4096;
  SetPolynomial(s.calibration, 0.0, 1.0);
  SetPairs(s.calibration, 2.0, -3.0);
  struct Case {
    double channel;
    double energy;
  };
  const Case cases[] = {
      {300.0, 302.0},    // below 500 keV: d1
      {500.0, 502.0},    // exactly 500 keV takes the segment (500, 1500)
      {1000.0, 999.5},   // halfway: the mean of d1 and d2
      {1500.0, 1497.0},  // from 1500 keV on: d2
      {2000.0, 1997.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(s.toEnergy(c.channel), c.energy) << s.name << " " << c.channel;
    EXPECT_NEAR(s.toChannel(c.energy), c.channel, 1e-3) << s.name << " " << c.channel;
  }
  s.calibration.pairs.on = 0;  // kept, not applied
  EXPECT_EQ(s.toEnergy(1000.0), 1000.0);
}

TEST_P(EnergyConversion, QuarticOutOfRangeAndTurnBack) {
  const Spectrum s = S();
  const int n = 4096;
  s.channels = n;
  const CalibrationPolynomial rising{10.0, 2.0, 0.0, 1e-9, 0.0};
  s.calibration.SetPolynomial(rising);
  ASSERT_EQ(s.calibration.form, kQuarticForm);
  EXPECT_EQ(s.toChannel(Quartic(rising, n - 0.5) + 1.0), n + 2.0) << s.name;
  EXPECT_EQ(s.toChannel(Quartic(rising, -0.5) - 1.0), -0.5) << s.name;
  for (double x : {0.3, 150.7, 4000.2})
    EXPECT_NEAR(s.toChannel(Quartic(rising, x)), x, 0.01) << s.name << " " << x;

  // Turns back near channel 630: the usable range ends at the channel before.
  const CalibrationPolynomial turning{0.0, 1.0, 0.0, 0.0, -1e-9};
  s.calibration.SetPolynomial(turning);
  int w = 100;
  while (Quartic(turning, w) >= Quartic(turning, w - 1)) ++w;
  ASSERT_GT(w, 100);
  const double top = Quartic(turning, w - 1);
  EXPECT_EQ(s.toChannel(top + 0.01), n + 2.0) << s.name;
  EXPECT_NEAR(s.toChannel(Quartic(turning, 400.0)), 400.0, 0.01) << s.name;
}

TEST_P(EnergyConversion, QuarticCacheFollowsEveryChangeOfCoefficientsAndChannels) {
  const Spectrum s = S();
  s.channels = 1024;
  CalibrationPolynomial p{0.0, 1.0, 0.0, 1e-8, 0.0};
  s.calibration.SetPolynomial(p);
  EXPECT_NEAR(s.toChannel(Quartic(p, 500.0)), 500.0, 0.01);

  p.gain = 1.5;
  s.calibration.SetPolynomial(p);
  EXPECT_NEAR(s.toChannel(Quartic(p, 500.0)), 500.0, 0.01) << s.name;

  const double beyondOldEnd = Quartic(p, 1500.0);
  EXPECT_EQ(s.toChannel(beyondOldEnd), 1026.0) << s.name;
  s.channels = 2048;
  EXPECT_NEAR(s.toChannel(beyondOldEnd), 1500.0, 0.01) << s.name;
}

TEST_P(EnergyConversion, NonNumbersAndHugeValuesStayDefined) {
  const Spectrum s = S();
  s.channels = 32768;
  EnergyCalibration& c = s.calibration;
  c.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 1e-12, 0.0});
  FillTable(c, 100, 1);
  SetPairs(c, 1.0, 2.0);
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {std::nan(""), inf, -inf, 1e300, -1e300}) {
    (void)s.toEnergy(v);
    (void)s.toChannel(v);
  }
  c.table.count = -5;  // damaged counts are kept inside the arrays
  c.pairs.count = 1000;
  EXPECT_TRUE(std::isfinite(s.toEnergy(10.0)));
  EXPECT_TRUE(std::isfinite(s.toChannel(10.0)));
}

INSTANTIATE_TEST_SUITE_P(BothSpectra, EnergyConversion, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Primary" : "Second";
                         });

// ---- Where the two spectra differ ------------------------------------------------------------------

using EnergyConversionDifferences = CalibrationTest;

TEST_F(EnergyConversionDifferences, TinyQuadraticTermIsLinearForThePrimaryOnly) {
  g_PrimaryChannelCount = g_SecondChannelCount = 1024;
  SetPolynomial(g_PrimaryCalibration, 0.0, 3.0, 1e-17);
  SetPolynomial(g_SecondCalibration, 0.0, 3.0, 1e-17);
  EXPECT_EQ(EnergyToChannel(300.0), 100.0);
  // The square-root formula loses most digits to cancellation at this size of term.
  const double second = SecondEnergyToChannel(300.0);
  EXPECT_NE(second, 100.0);
  EXPECT_TRUE(std::isfinite(second));
}

TEST_F(EnergyConversionDifferences, DeviationRemovalSwitchesSegmentForThePrimaryOnly) {
  g_PrimaryChannelCount = g_SecondChannelCount = 4096;
  // Pairs (-100000, 0), (500, 0), (510, 40), (100000, 40): a steep step right above 500 keV.
  for (EnergyCalibration* c : {&g_PrimaryCalibration, &g_SecondCalibration}) {
    SetPolynomial(*c, 0.0, 1.0);
    SetPairs(*c, 0.0, 0.0);
    c->pairs.energies[2] = 510.0;
    c->pairs.deviations[2] = 40.0;
    c->pairs.deviations[3] = 40.0;
  }
  // 505 keV starts on the segment (500, 510), whose deviation of 20 keV puts the first estimate
  // (485) below it: the primary moves to the segment below (no deviation there), the second stays
  // and extrapolates (505 - (-60)).
  EXPECT_EQ(EnergyToChannel(505.0), 505.0);
  EXPECT_EQ(SecondEnergyToChannel(505.0), 565.0);
}

TEST_F(EnergyConversionDifferences, PrecisionFlagsAndUnknownScaleGiveHundredthsOfAChannel) {
  g_PrimaryChannelCount = g_SecondChannelCount = 8192;
  const CalibrationPolynomial p{3.0, 0.7, 1e-6, 1e-11, 0.0};
  g_PrimaryCalibration.SetPolynomial(p);
  g_SecondCalibration.SetPolynomial(p);
  const double x = 5123.37;
  const double e = Quartic(p, x);

  g_PlotScales.xScale = 0.0;  // not laid out yet
  EXPECT_NEAR(EnergyToChannel(e), x, 0.01);

  g_PlotScales.xScale = 0.02;  // coarse: a tenth of a pixel is several channels
  const double coarse = EnergyToChannel(e);
  EXPECT_NEAR(coarse, x, 10.0);
  const double secondCoarse = SecondEnergyToChannel(e);
  for (int* flag : {&g_PreciseInverseLines, &g_PreciseInverseRois}) {
    *flag = 1;
    EXPECT_NEAR(EnergyToChannel(e), x, 0.01);
    EXPECT_EQ(SecondEnergyToChannel(e), secondCoarse) << "the second spectrum ignores the flags";
    *flag = 0;
  }
}

}  // namespace
