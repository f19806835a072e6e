// What the binary spectrum readers of this folder share beside what every family shares
// (readers/common/): the limits of two of them and the start of a detector system's time series.
#pragma once

#include "stores/ReadResultStores.h"

// The channels an MKC read keeps.
inline constexpr int kMkcChannelLimit = 8192;

// Deviation pairs a PCF read takes from its file: as many as a calibration holds between its two
// end entries.
inline constexpr int kPcfDeviationPairLimit = kReadDeviationPairCapacity - 2;

// Start of an open of a detector system's time series: `gamma` and `neutron` detectors, every
// switch of every detector off (present, in the sum, selected in the chart), no background rates,
// no names, and the chart's time-bin mode off.
void StartDetectorTables(int gamma, int neutron);
