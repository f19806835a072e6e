// Synthetic gamma spectra with exactly known contents, for the peak tests and benchmarks: a
// continuum of exponentials, a constant and an optional smoothed step, a threshold ramp, and
// gaussian peaks with an optional low-side exponential tail.  Every channel holds the exact
// integral of the model over the channel (channel c spans c - 1/2 .. c + 1/2, and is element c of
// the result); a noisy copy draws Poisson counts from a seed.  Test support only: the program
// never links it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

// Energy (keV) = offset + gain c + quadratic c^2, c the channel.
struct Calibration {
  double offset = 0.0;
  double gain = 1.0;
  double quadratic = 0.0;

  double Energy(double channel) const;
  double Slope(double channel) const;  // keV per channel
  // The channel of an energy on the rising branch; NaN when the calibration never reaches it.
  double Channel(double energy) const;
};

// amplitude e^(-x / scale) counts per channel, x the channel or the energy in keV.
struct Exponential {
  double amplitude = 0.0;
  double scale = 1.0;
  bool inEnergy = false;
};

// A shoulder of `height` counts per channel below `energy` keV, its edge a gaussian step whose
// FWHM is `edgeFwhm` keV.  A height of 0 is no step.
struct SmoothedStep {
  double energy = 0.0;
  double height = 0.0;
  double edgeFwhm = 1.0;
};

// The continuum is 0 below channel `start` and rises linearly to its full value over `length`
// channels.  A length of 0 is no ramp.
struct ThresholdRamp {
  double start = 0.0;
  double length = 0.0;
};

// A peak of `area` counts at `energy` keV, `fwhm` keV wide.  tail > 0: below the centroid by
// tail x FWHM the gaussian goes over into an exponential joined with equal value and slope; the
// area is that of the whole shape.
struct Peak {
  double energy = 0.0;
  double area = 0.0;
  double fwhm = 1.0;
  double tail = 0.0;
};

struct SpectrumModel {
  int channels = 1024;
  Calibration calibration;
  std::vector<Exponential> exponentials;
  double constant = 0.0;
  SmoothedStep step;
  ThresholdRamp ramp;
  std::vector<Peak> peaks;

  // The continuum's counts per channel at channel x, the ramp included.
  double ContinuumDensity(double x) const;
  // Exact integrals over channels a .. b (a <= b).
  double ContinuumIntegral(double a, double b) const;
  double PeakIntegral(const Peak& peak, double a, double b) const;
  // The peak's centroid and width in channels.
  double PeakCentroid(const Peak& peak) const;
  double PeakFwhmChannels(const Peak& peak) const;
};

// Expected counts: element c holds the integral over channel c.
std::vector<double> NoiseFree(const SpectrumModel& model);
// The counts of one peak alone.
std::vector<double> PeakOnly(const SpectrumModel& model, const Peak& peak);
// Poisson counts of the expected counts, drawn channel after channel from one generator.
std::vector<double> Noisy(const std::vector<double>& expected, std::uint64_t seed);
std::vector<double> Noisy(const SpectrumModel& model, std::uint64_t seed);
// The same model without its peaks.
SpectrumModel WithoutPeaks(SpectrumModel model);

// The named spectra of the peak tests.
enum class NamedSpectrum { NaI1024, LaBr1024, HPGe8192, CZT1024 };
struct NamedSpectrumSet {
  std::string name;      // "NaI-1024", ...
  std::string fileName;  // a name for a written copy (CZT carries "CZT"; NaI and LaBr no detector word)
  SpectrumModel model;
  std::uint64_t seed = 0;  // the fixed seed of its noisy form

  std::vector<double> NoiseFree() const { return synth::NoiseFree(model); }
  std::vector<double> Noisy() const { return synth::Noisy(model, seed); }
  std::vector<double> NoiseFreeWithoutPeaks() const { return synth::NoiseFree(WithoutPeaks(model)); }
  std::vector<double> NoisyWithoutPeaks() const { return synth::Noisy(WithoutPeaks(model), seed); }
};
NamedSpectrumSet MakeNamedSpectrum(NamedSpectrum which);

// Writes counts as a minimal IAEA SPE text: identification, live and real time, the data range
// and counts, and the linear or quadratic energy fit.  Returns false when the file cannot be
// written.
bool WriteSpe(const std::string& path, const std::vector<double>& counts, const Calibration& calibration,
              double liveTime = 1000.0, double realTime = 1000.0, const std::string& id = "Synthetic spectrum");

}  // namespace synth
