// The Thermo spectroscopic-portal reader: N42 files such portals (straddle carriers among them)
// write per occupancy under the DNDO schema.  The header lists the detectors and gives an energy
// range over the channels; the detectors' spectra are re-binned onto that common scale, and a
// background spectrum may move its detector's gain so that the potassium-40 line sits at 1460.83
// keV.  Each sample is a record: the selected gamma detectors summed, the selected neutron counts
// added.  Files that give channel lower-edge energies instead are left to the later readers.
#pragma once

#include <span>

namespace thermo {

inline constexpr int kGammaLimit = 16;
inline constexpr int kNeutronLimit = 16;
inline constexpr int kNeutronSeriesLimit = 12;  // neutron detectors with count-rate series
inline constexpr int kStartChannels = 512;
// The range taken without a Coefficients element, and for ranges of 1000 keV or less.
inline constexpr double kDefaultRange = 3027.0;
inline constexpr double kShortRangeReplacement = 3072.0;
inline constexpr double kPotassiumLine = 1460.83;  // keV
inline constexpr double kPotassiumMinimumArea = 1000.0;

struct Scale {
  double offset = 0.0;
  double gain = 0.0;
};
// The scale that spreads `range` keV above `offset` over `channels` channels, each channel's
// energy taken at its middle.  A range of 1000 keV or less stands for the default wide range.
Scale ScaleFromRange(double offset, double range, int channels);

// The gain that puts the potassium-40 line of a background spectrum (channel c at counts[c],
// `length` channels) on its fitted centroid, for a detector calibrated as `offset` + `range` over
// `channels` channels; `fallback` when the fit fails, finds its peak within 5 points of either end
// of its window or finds less than 1,000 counts in it.  The window is the tenth of the channels
// either side of where the line should lie, kept within the spectrum.
double Potassium40Gain(std::span<const double> counts, int channels, double offset, double range, double fallback);

}  // namespace thermo
