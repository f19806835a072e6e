// The Raytheon spectroscopic-portal reader: N42 files such portals write per occupancy under the
// DNDO schema, with a detector status list, non-linearity tables, one energy calibration per gamma
// detector and a run of samples of one spectrum per detector.  Each sample is a record: the
// selected gamma detectors re-binned onto the file's first calibration and summed, the selected
// neutron detectors' counts added.  The reader walks the file with the chunked scanners, so the
// positions it keeps between calls are exact.
#pragma once

#include <string_view>

#include "readers/portal/SpecPortalCommon.h"

namespace raytheon {

// The detector lists hold as many detectors of each kind as a spectrum name is matched against.
using specportal::kGammaLimit;
using specportal::kNeutronLimit;
inline constexpr int kSampleLimit = 100000;  // sample numbers from here on are not kept
inline constexpr int kChannelLimit = 9000;   // values of one channel list
inline constexpr int kScaleChannels = 1024;
inline constexpr int kSlotTwoStart = 9000;

using specportal::Coefficients;
// "offset gain [x2]": one number alone is the gain; an x2 of exactly 0.001 means none.
Coefficients ParseCoefficients(std::string_view text);
// The largest working channel count: slot 1's channels and the re-binning's five spare ones end
// before slot 2, and the second gain's half of a list must fit the list's 9,000 values.
int ChannelCountLimit(bool secondGain);

}  // namespace raytheon
