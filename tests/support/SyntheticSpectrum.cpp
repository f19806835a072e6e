#include "support/SyntheticSpectrum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <utility>

#include "support/PoissonSampler.h"

namespace synth {

namespace {

const double kFwhmPerSigma = 2.0 * std::sqrt(2.0 * std::log(2.0));
const double kSqrt2 = std::sqrt(2.0);
const double kSqrtPi = std::sqrt(std::acos(-1.0));
const double kSqrt2Pi = std::sqrt(2.0 * std::acos(-1.0));

// Probability of a standard normal variable between z1 and z2 (z1 <= z2), each side taken from
// the tail it lies in so that far-out differences keep their digits.
double NormalBetween(double z1, double z2) {
  if (z1 >= 0.0) return 0.5 * (std::erfc(z1 / kSqrt2) - std::erfc(z2 / kSqrt2));
  if (z2 <= 0.0) return 0.5 * (std::erfc(-z2 / kSqrt2) - std::erfc(-z1 / kSqrt2));
  return 1.0 - 0.5 * std::erfc(z2 / kSqrt2) - 0.5 * std::erfc(-z1 / kSqrt2);
}

// Eight-point Gauss-Legendre rule on every whole-channel piece of a .. b.
template <class F>
double GaussLegendre(F f, double a, double b) {
  static const double kNodes[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
  static const double kWeights[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                     0.1012285362903763};
  double sum = 0.0;
  const int pieces = std::max(1, static_cast<int>(std::ceil(b - a)));
  const double width = (b - a) / pieces;
  for (int p = 0; p < pieces; ++p) {
    const double mid = a + (p + 0.5) * width;
    const double half = 0.5 * width;
    for (int i = 0; i < 4; ++i) {
      sum += half * kWeights[i] * (f(mid - half * kNodes[i]) + f(mid + half * kNodes[i]));
    }
  }
  return sum;
}

// Antiderivative of erfc.
double ErfcIntegral(double u) { return u * std::erfc(u) - std::exp(-u * u) / kSqrtPi; }

double StepDensity(const SpectrumModel& m, double x) {
  const double sigma = m.step.edgeFwhm / kFwhmPerSigma;
  return m.step.height * 0.5 * std::erfc((m.calibration.Energy(x) - m.step.energy) / (kSqrt2 * sigma));
}

double ExponentialDensity(const SpectrumModel& m, const Exponential& e, double x) {
  return e.amplitude * std::exp(-(e.inEnergy ? m.calibration.Energy(x) : x) / e.scale);
}

// The continuum without its ramp.
double FullDensity(const SpectrumModel& m, double x) {
  double sum = m.constant;
  for (const Exponential& e : m.exponentials) sum += ExponentialDensity(m, e, x);
  if (m.step.height != 0.0) sum += StepDensity(m, x);
  return sum;
}

// The continuum without its ramp over a .. b: closed forms while the calibration is linear.
double FullIntegral(const SpectrumModel& m, double a, double b) {
  const Calibration& cal = m.calibration;
  const bool linear = cal.quadratic == 0.0 && cal.gain != 0.0;
  double sum = m.constant * (b - a);
  for (const Exponential& e : m.exponentials) {
    if (!e.inEnergy) {
      sum += e.amplitude * e.scale * std::exp(-a / e.scale) * -std::expm1(-(b - a) / e.scale);
    } else if (linear) {
      const double ea = cal.Energy(a), eb = cal.Energy(b);
      sum += e.amplitude * (e.scale / cal.gain) * std::exp(-ea / e.scale) * -std::expm1(-(eb - ea) / e.scale);
    } else {
      sum += GaussLegendre([&](double x) { return ExponentialDensity(m, e, x); }, a, b);
    }
  }
  if (m.step.height != 0.0) {
    if (linear) {
      const double scale = kSqrt2 * m.step.edgeFwhm / kFwhmPerSigma;
      const double ua = (cal.Energy(a) - m.step.energy) / scale;
      const double ub = (cal.Energy(b) - m.step.energy) / scale;
      sum += m.step.height * 0.5 * (scale / cal.gain) * (ErfcIntegral(ub) - ErfcIntegral(ua));
    } else {
      sum += GaussLegendre([&](double x) { return StepDensity(m, x); }, a, b);
    }
  }
  return sum;
}

double RampFactor(const ThresholdRamp& ramp, double x) {
  if (ramp.length <= 0.0) return 1.0;
  if (x <= ramp.start) return 0.0;
  if (x >= ramp.start + ramp.length) return 1.0;
  return (x - ramp.start) / ramp.length;
}

}  // namespace

double Calibration::Energy(double channel) const { return offset + (gain + quadratic * channel) * channel; }

double Calibration::Slope(double channel) const { return gain + 2.0 * quadratic * channel; }

double Calibration::Channel(double energy) const {
  if (quadratic == 0.0) return gain != 0.0 ? (energy - offset) / gain : std::numeric_limits<double>::quiet_NaN();
  const double disc = gain * gain + 4.0 * quadratic * (energy - offset);
  if (disc < 0.0) return std::numeric_limits<double>::quiet_NaN();
  // The root nearer the origin, written without cancellation.
  return 2.0 * (energy - offset) / (gain + std::sqrt(disc));
}

double SpectrumModel::ContinuumDensity(double x) const { return RampFactor(ramp, x) * FullDensity(*this, x); }

double SpectrumModel::ContinuumIntegral(double a, double b) const {
  if (!(b > a)) return 0.0;
  if (ramp.length <= 0.0) return FullIntegral(*this, a, b);
  const double end = ramp.start + ramp.length;
  double sum = 0.0;
  const double rampLow = std::max(a, ramp.start), rampHigh = std::min(b, end);
  if (rampHigh > rampLow) {
    sum += GaussLegendre([&](double x) { return ContinuumDensity(x); }, rampLow, rampHigh);
  }
  if (b > end) sum += FullIntegral(*this, std::max(a, end), b);
  return sum;
}

double SpectrumModel::PeakCentroid(const Peak& peak) const { return calibration.Channel(peak.energy); }

double SpectrumModel::PeakFwhmChannels(const Peak& peak) const {
  return peak.fwhm / calibration.Slope(PeakCentroid(peak));
}

double SpectrumModel::PeakIntegral(const Peak& peak, double a, double b) const {
  const double mu = PeakCentroid(peak);
  const double fwhm = PeakFwhmChannels(peak);
  if (!(b > a) || !std::isfinite(mu) || !(fwhm > 0.0) || !std::isfinite(fwhm)) return 0.0;
  const double sigma = fwhm / kFwhmPerSigma;
  if (peak.tail <= 0.0) return peak.area * NormalBetween((a - mu) / sigma, (b - mu) / sigma);
  // Tailed: the exponential below the join j = mu - d, d = tail x FWHM, has the gaussian's value
  // and slope at j; its integral from minus infinity to x is (sigma^2 / d) exp(q(x)).
  const double d = peak.tail * fwhm;
  const double s2 = sigma * sigma;
  const double join = mu - d;
  auto q = [&](double x) { return d * (x - mu) / s2 + d * d / (2.0 * s2); };
  const double total = sigma * kSqrt2Pi * NormalBetween(-std::numeric_limits<double>::infinity(), d / sigma) +
                       (s2 / d) * std::exp(-d * d / (2.0 * s2));
  double part = 0.0;
  if (a < join) part += (s2 / d) * (std::exp(q(std::min(b, join))) - std::exp(q(a)));
  if (b > join) {
    const double low = std::max(a, join);
    part += sigma * kSqrt2Pi * NormalBetween((low - mu) / sigma, (b - mu) / sigma);
  }
  return peak.area * part / total;
}

std::vector<double> NoiseFree(const SpectrumModel& model) {
  std::vector<double> counts(static_cast<size_t>(std::max(0, model.channels)));
  for (int c = 0; c < model.channels; ++c) {
    double sum = model.ContinuumIntegral(c - 0.5, c + 0.5);
    for (const Peak& peak : model.peaks) sum += model.PeakIntegral(peak, c - 0.5, c + 0.5);
    counts[static_cast<size_t>(c)] = sum;
  }
  return counts;
}

std::vector<double> PeakOnly(const SpectrumModel& model, const Peak& peak) {
  std::vector<double> counts(static_cast<size_t>(std::max(0, model.channels)));
  for (int c = 0; c < model.channels; ++c) counts[static_cast<size_t>(c)] = model.PeakIntegral(peak, c - 0.5, c + 0.5);
  return counts;
}

std::vector<double> Noisy(const std::vector<double>& expected, std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  std::vector<double> counts(expected.size());
  for (size_t c = 0; c < expected.size(); ++c) counts[c] = static_cast<double>(PoissonDraw(engine, expected[c]));
  return counts;
}

std::vector<double> Noisy(const SpectrumModel& model, std::uint64_t seed) { return Noisy(NoiseFree(model), seed); }

SpectrumModel WithoutPeaks(SpectrumModel model) {
  model.peaks.clear();
  return model;
}

namespace {

// Channels at a linear calibration from 0 keV, over a continuum of channel-based exponentials
// (or energy-based ones when `inEnergy`) and a constant.
SpectrumModel Layout(int channels, double gain, std::vector<Exponential> exponentials, double constant) {
  SpectrumModel m;
  m.channels = channels;
  m.calibration = Calibration{0.0, gain, 0.0};
  m.exponentials = std::move(exponentials);
  m.constant = constant;
  return m;
}

// NaI and LaBr share the 1024-channel layout at 3 keV per channel, with a threshold ramp and a
// Compton shoulder of 30 % below the 662 keV line's edge smoothed over two FWHM.
SpectrumModel ScintillatorModel(double edgeFwhm) {
  SpectrumModel m = Layout(1024, 3.0, {{4000.0, 40.0, false}, {300.0, 250.0, false}}, 20.0);
  m.ramp = ThresholdRamp{5.0, 6.0};
  const double edge = 477.0;
  m.step = SmoothedStep{edge, 0.3 * m.ContinuumDensity(m.calibration.Channel(edge)), 2.0 * edgeFwhm};
  return m;
}

SpectrumModel NaiModel() {
  SpectrumModel m = ScintillatorModel(0.075 * 661.66 * std::sqrt(477.0 / 661.66));
  m.peaks = {{661.66, 2e5, 0.075 * 661.66}, {1460.8, 3e4, 0.052 * 1460.8}, {2614.5, 1e4, 0.041 * 2614.5}};
  return m;
}

double LaBrFwhm(double energy) { return 0.03 * 662.0 * std::sqrt(energy / 662.0); }

SpectrumModel LaBrModel() {
  SpectrumModel m = ScintillatorModel(LaBrFwhm(477.0));
  for (const auto& [energy, area] : {std::pair{661.66, 2e5}, {1460.8, 3e4}, {2614.5, 1e4}, {789.0, 3e3}, {1436.0, 5e3}}) {
    m.peaks.push_back(Peak{energy, area, LaBrFwhm(energy)});
  }
  return m;
}

double HpgeFwhm(double energy) { return std::sqrt(0.85 * 0.85 + 0.0021 * energy); }

SpectrumModel HpgeModel() {
  SpectrumModel m = Layout(8192, 0.375, {{2000.0, 150.0, true}, {40.0, 1500.0, true}}, 2.0);
  const std::pair<double, double> lines[] = {
      {59.54, 2e4},   {121.78, 3e4},  {344.28, 1e4},   {661.66, 1e5},  {1000.0, 3e3},   {1001.3, 1e3},
      {1173.23, 4e4}, {1332.49, 3.6e4}, {1460.82, 1e4}, {2614.51, 2e4}, {2103.51, 1e3}, {1592.51, 400.0},
      {2505.72, 1.2e3},
  };
  for (const auto& [energy, area] : lines) m.peaks.push_back(Peak{energy, area, HpgeFwhm(energy)});
  // The annihilation line is Doppler-broadened.
  m.peaks.push_back(Peak{511.0, 5e3, 1.4 * HpgeFwhm(511.0)});
  // A weak line three standard deviations of the continuum under two FWHM above it: below the
  // finder's significance cut of 4.
  Peak weak{800.0, 0.0, HpgeFwhm(800.0)};
  const double centre = m.PeakCentroid(weak), width = m.PeakFwhmChannels(weak);
  weak.area = 3.0 * std::sqrt(m.ContinuumIntegral(centre - width, centre + width));
  m.peaks.push_back(weak);
  return m;
}

SpectrumModel CztModel() {
  SpectrumModel m = Layout(1024, 0.8, {{1500.0, 60.0, false}}, 10.0);
  m.peaks = {{122.06, 3e4, 6.0, 0.4}, {661.66, 5e4, 16.0, 0.4}};
  return m;
}

}  // namespace

NamedSpectrumSet MakeNamedSpectrum(NamedSpectrum which) {
  switch (which) {
    case NamedSpectrum::NaI1024: return {"NaI-1024", "synthetic_a_1024.spe", NaiModel(), 26001};
    case NamedSpectrum::LaBr1024: return {"LaBr-1024", "synthetic_b_1024.spe", LaBrModel(), 26002};
    case NamedSpectrum::HPGe8192: return {"HPGe-8192", "synthetic_c_8192.spe", HpgeModel(), 26003};
    case NamedSpectrum::CZT1024: return {"CZT-1024", "synthetic_CZT_1024.spe", CztModel(), 26004};
  }
  return {};
}

namespace {

// Shortest text that reads back as the same double, whatever the locale.
std::string NumberText(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

}  // namespace

bool WriteSpe(const std::string& path, const std::vector<double>& counts, const Calibration& calibration,
              double liveTime, double realTime, const std::string& id) {
  std::string text = "$SPEC_ID:\n" + id + "\n$MEAS_TIM:\n" + NumberText(liveTime) + " " + NumberText(realTime) +
                     "\n$DATA:\n0 " + std::to_string(static_cast<long>(counts.size()) - 1) + "\n";
  for (double v : counts) text += NumberText(v) + "\n";
  text += "$ENER_FIT:\n" + NumberText(calibration.offset) + " " + NumberText(calibration.gain);
  if (calibration.quadratic != 0.0) text += " " + NumberText(calibration.quadratic);
  text += "\n";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace synth
