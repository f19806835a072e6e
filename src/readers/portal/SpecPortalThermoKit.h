// What the Thermo spectroscopic-portal reader's open and sample reads share: the channel lists,
// the summing slots and the re-binning of one detector onto the common scale.
#pragma once

#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "readers/common/N42Conventions.h"
#include "readers/portal/SpecPortalThermo.h"

namespace thermo {

inline constexpr int kSampleLimit = 100000;  // sample numbers above it are read but not kept
inline constexpr int kValueLimit = 9000;     // values of one channel list
inline constexpr int kSlotTwoStart = 9000;
// Slot 1's channels and the re-binning's five spare ones end before slot 2.
inline constexpr int kScaleChannelLimit = kSlotTwoStart - 2 - 5;
inline constexpr int kGainCoeff = 3, kOffsetCoeff = 4, kX2Coeff = 2;

// Summing slot s's channel 0.
double* SlotCounts(int slot);
// The channel list whose text starts where the file stands, read whole into counts[0 .. 8,999]
// (zero runs expanded with CountedZeroes); the channels it gave.
int ReadChannels(platform::File& file, bool countedZeroes, double* counts);
// Every number of the text that starts where the file stands, to `take`.
template <typename Fn>
void ReadNumbers(platform::File& file, Fn&& take) {
  n42::StreamElementNumbers(
      file, file.Tell(), [](void* context, double v) { (*static_cast<Fn*>(context))(v); }, &take);
}
// Slot 1's calibration: the common scale.
void SetScale(const Scale& scale);
void DefaultScaleIfNone();
// counts[0 .. count) into slot 2, the rest of its channels cleared.
void PlaceInSlotTwo(const double* counts, int count);
// Detector d's spectrum in slot 2 added into slot 1 over `channels` channels, with the detector's
// calibration (the common scale's when it has none) and deviation pairs, and with its lower-edge
// table when `edges`; the working calibrations are as before.
void RebinDetector(SpectrumReader& reader, int d, int channels, bool edges);

}  // namespace thermo
