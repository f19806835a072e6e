// The limits the IAEA SPE reader (SpectrumReader::ReadIaeaSpeFile) reads within; what it leaves
// beside the read result is in stores/ReadResultStores.h.
#pragma once

#include "stores/ReadResultStores.h"

// The highest channel a "$DATA:" section may name, and the values a single-column section holds.
inline constexpr int kSpeChannelLimit = 32900;
// Entries of a channel-energy table, deviation pairs, peak labels and records the reader takes.
inline constexpr int kSpeChannelEnergyLimit = 32998;
inline constexpr int kSpeDeviationPairLimit = 99;
inline constexpr int kSpePeakLabelLimit = 501;
inline constexpr int kSpeRecordLimit = 99999;
