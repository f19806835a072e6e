// What the binary spectrum readers of this folder share beside what every family shares
// (readers/common/): the limits of two of them and the start of a detector system's time series.
#pragma once

#include "stores/ReadResultStores.h"

// The channels an MKC read keeps.
inline constexpr int kMkcChannelLimit = 8192;

// Deviation pairs a PCF read takes from its file: as many as a calibration holds between its two
// end entries.
inline constexpr int kPcfDeviationPairLimit = kReadDeviationPairCapacity - 2;

// True when a PCF record's four stored calibration terms over `channels` channels are read in the
// full-range form (the energy at x = k / channels, the lower edge of channel k), false when they
// are read as per-channel terms.  The full-range form is every other reader's, and every file the
// program writes that it can be; the per-channel reading is kept for terms no full-range file
// holds: a gain field of 800 keV or less whose per-channel reading ends the last channel at
// 20 MeV or below.  (A full-range file of a low-energy detector read per channel would end
// there at its range times its channel count: 200 keV over 256 channels near 51 MeV.)
bool PcfTermsAreFullRange(const double terms[4], int channels);

// Start of an open of a detector system's time series: `gamma` and `neutron` detectors, every
// switch of every detector off (present, in the sum, selected in the chart), no background rates,
// no names, and the chart's time-bin mode off.
void StartDetectorTables(int gamma, int neutron);
