// The synthetic-spectrum generator the peak tests stand on: exact channel integrals, repeatable
// noise and a Poisson sampler with the right moments.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "support/PoissonSampler.h"
#include "support/SyntheticSpectrum.h"

namespace {

using synth::NamedSpectrum;

const NamedSpectrum kAllNamed[] = {NamedSpectrum::NaI1024, NamedSpectrum::LaBr1024, NamedSpectrum::HPGe8192,
                                   NamedSpectrum::CZT1024};

// Simpson's rule with many panels: an independent check of the closed forms.
template <class F>
double Simpson(F f, double a, double b, int panels = 400) {
  const double h = (b - a) / panels;
  double sum = f(a) + f(b);
  for (int i = 1; i < panels; ++i) sum += f(a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

TEST(SyntheticSpectrum, ThePeaksChannelsAddUpToItsArea) {
  int checked = 0;
  for (NamedSpectrum which : kAllNamed) {
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
    for (const synth::Peak& peak : set.model.peaks) {
      const double centre = set.model.PeakCentroid(peak), fwhm = set.model.PeakFwhmChannels(peak);
      // Far from the ends: ten FWHM of room on both sides (a tail's exponential has long run out).
      if (centre - 10 * fwhm < 0 || centre + 10 * fwhm > set.model.channels - 1) continue;
      SCOPED_TRACE(testing::Message() << set.name << " peak at " << peak.energy << " keV");
      double sum = 0.0;
      for (double v : synth::PeakOnly(set.model, peak)) sum += v;
      EXPECT_NEAR(sum / peak.area, 1.0, 1e-9);
      ++checked;
    }
  }
  EXPECT_GE(checked, 20);

  // A tailed peak on a quadratic calibration.
  synth::SpectrumModel model;
  model.channels = 2000;
  model.calibration = synth::Calibration{-3.0, 0.7, 2e-5};
  const synth::Peak peak{500.0, 12345.0, 9.0, 0.5};
  double sum = 0.0;
  for (double v : synth::PeakOnly(model, peak)) sum += v;
  EXPECT_NEAR(sum / peak.area, 1.0, 1e-9);
}

TEST(SyntheticSpectrum, ChannelIntegralsMatchTheDensities) {
  // The tailed shape: a gaussian that below centre - t FWHM goes over into
  // exp(t (x - centre) 2.35482^2 / FWHM + t^2 2.35482^2 / 2), scaled to the area.
  synth::SpectrumModel model;
  model.channels = 200;
  model.calibration = synth::Calibration{0.0, 1.0, 0.0};
  const double k = 2.0 * std::sqrt(2.0 * std::log(2.0));
  for (double t : {0.0, 0.4, 1.0}) {
    SCOPED_TRACE(testing::Message() << "tail " << t);
    const synth::Peak peak{100.3, 1.0, 6.0, t};
    auto shape = [&](double x) {
      const double u = x - 100.3, f = 6.0;
      if (t > 0.0 && u <= -t * f) return std::exp(t * u * k * k / f + t * t * k * k / 2.0);
      return std::exp(-u * u * k * k / (2.0 * f * f));
    };
    const double norm = Simpson(shape, 0.0, 200.0, 20000);
    for (double c : {70.0, 88.0, 94.0, 99.0, 100.0, 103.0, 110.0}) {
      EXPECT_NEAR(model.PeakIntegral(peak, c - 0.5, c + 0.5), Simpson(shape, c - 0.5, c + 0.5) / norm, 1e-9) << c;
    }
  }

  // The continuum's closed forms against its density, through the ramp, the step's edge and in
  // energy units.
  for (NamedSpectrum which : {NamedSpectrum::NaI1024, NamedSpectrum::HPGe8192}) {
    const synth::SpectrumModel m = synth::MakeNamedSpectrum(which).model;
    for (double c : {4.0, 7.0, 12.0, 100.0, 150.0, 159.0, 170.0, 1000.0}) {
      const double numeric = Simpson([&](double x) { return m.ContinuumDensity(x); }, c - 0.5, c + 0.5);
      EXPECT_NEAR(m.ContinuumIntegral(c - 0.5, c + 0.5), numeric, 1e-9 * std::max(1.0, numeric)) << c;
    }
  }
  // A quadratic calibration falls back to the quadrature.
  synth::SpectrumModel q = synth::MakeNamedSpectrum(NamedSpectrum::HPGe8192).model;
  q.calibration.quadratic = 1e-6;
  q.step = synth::SmoothedStep{300.0, 50.0, 4.0};
  for (double c : {300.0, 790.0, 5000.0}) {
    const double numeric = Simpson([&](double x) { return q.ContinuumDensity(x); }, c - 0.5, c + 0.5);
    EXPECT_NEAR(q.ContinuumIntegral(c - 0.5, c + 0.5), numeric, 1e-9 * numeric) << c;
  }
}

TEST(SyntheticSpectrum, TheNamedSpectraHaveTheirShapes) {
  for (NamedSpectrum which : kAllNamed) {
    const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(which);
    SCOPED_TRACE(set.name);
    const std::vector<double> full = set.NoiseFree(), bare = set.NoiseFreeWithoutPeaks();
    ASSERT_EQ(full.size(), static_cast<size_t>(set.model.channels));
    ASSERT_EQ(bare.size(), full.size());
    // Each peak stands out of the bare continuum at its centroid channel.
    for (const synth::Peak& peak : set.model.peaks) {
      const auto c = static_cast<size_t>(std::lround(set.model.PeakCentroid(peak)));
      ASSERT_LT(c, full.size());
      EXPECT_GT(full[c], bare[c]) << peak.energy;
    }
    for (size_t c = 0; c < full.size(); ++c) ASSERT_TRUE(std::isfinite(full[c]) && full[c] >= 0.0) << c;
  }
  // The scintillators' threshold ramp and Compton shoulder.
  const synth::NamedSpectrumSet nai = synth::MakeNamedSpectrum(NamedSpectrum::NaI1024);
  const std::vector<double> bare = nai.NoiseFreeWithoutPeaks();
  for (int c = 0; c <= 4; ++c) EXPECT_EQ(bare[c], 0.0) << c;
  EXPECT_GT(bare[6], 0.0);
  EXPECT_LT(bare[6], bare[11]);
  // The shoulder is 30 % of the continuum at the edge (477 keV, channel 159), a shelf that is full
  // well below the smoothed edge.
  auto continuum = [](double c) { return 4000 * std::exp(-c / 40) + 300 * std::exp(-c / 250) + 20; };
  EXPECT_NEAR((bare[120] - continuum(120)) / (0.3 * continuum(159)), 1.0, 0.01);
  EXPECT_NEAR((bare[159] - continuum(159)) / (0.3 * continuum(159)), 0.5, 0.01);
  EXPECT_NEAR(bare[220] / continuum(220), 1.0, 0.01);
  // The weak HPGe line is three standard deviations of the continuum under two FWHM.
  const synth::NamedSpectrumSet hpge = synth::MakeNamedSpectrum(NamedSpectrum::HPGe8192);
  ASSERT_EQ(hpge.model.peaks.size(), 15u);
  const synth::Peak& weak = hpge.model.peaks.back();
  ASSERT_EQ(weak.energy, 800.0);
  const std::vector<double> hpgeBare = hpge.NoiseFreeWithoutPeaks();
  const double centre = 800.0 / 0.375, width = std::sqrt(0.85 * 0.85 + 0.0021 * 800) / 0.375;
  double under = 0.0;
  for (int c = static_cast<int>(centre - width) + 1; c < static_cast<int>(centre + width); ++c) under += hpgeBare[c];
  EXPECT_NEAR(weak.area / (3.0 * std::sqrt(under)), 1.0, 0.1);
}

TEST(SyntheticSpectrum, TheSameSeedGivesTheSameCounts) {
  const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(NamedSpectrum::CZT1024);
  const std::vector<double> first = set.Noisy(), again = set.Noisy();
  EXPECT_EQ(first, again);
  EXPECT_NE(first, synth::Noisy(set.model, set.seed + 1));
  EXPECT_EQ(set.NoisyWithoutPeaks(), set.NoisyWithoutPeaks());
  for (double v : first) ASSERT_EQ(v, std::floor(v));
}

TEST(PoissonSampler, MeanAndVarianceOverAMillionDraws) {
  for (double mean : {0.5, 5.0, 50.0, 5000.0}) {
    std::mt19937_64 engine(12345);
    const int n = 1000000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < n; ++i) {
      const double k = static_cast<double>(synth::PoissonDraw(engine, mean));
      sum += k;
      squares += k * k;
    }
    const double m = sum / n;
    const double variance = (squares - n * m * m) / (n - 1);
    EXPECT_NEAR(m, mean, 0.01 * mean) << mean;
    EXPECT_NEAR(variance, mean, 0.01 * mean) << mean;
  }
  std::mt19937_64 engine(1);
  for (double bad : {0.0, -3.0, std::nan(""), HUGE_VAL}) EXPECT_EQ(synth::PoissonDraw(engine, bad), 0) << bad;
  for (int i = 0; i < 1000; ++i) {
    const double u = synth::OpenUniform(engine);
    ASSERT_TRUE(u > 0.0 && u < 1.0);
  }
}

}  // namespace
