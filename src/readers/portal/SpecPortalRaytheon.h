// The Raytheon spectroscopic-portal reader: N42 files such portals write per occupancy under the
// DNDO schema, with a detector status list, non-linearity tables, one energy calibration per gamma
// detector and a run of samples of one spectrum per detector.  Each sample is a record: the
// selected gamma detectors re-binned onto the file's first calibration and summed, the selected
// neutron detectors' counts added.  The reader walks the file with the chunked scanners, so the
// positions it keeps between calls are exact.
#pragma once

#include <string>
#include <string_view>

#include "platform/Files.h"

struct ProbeRow;
struct SecondChainRow;
extern const ProbeRow kN42SpecPortalRaytheonEntry;
extern const SecondChainRow kN42SpecPortalRaytheonSecond;

namespace raytheon {

inline constexpr int kGammaLimit = 33;
inline constexpr int kNeutronLimit = 22;
inline constexpr int kSampleLimit = 100000;  // sample numbers from here on are not kept
inline constexpr int kChannelLimit = 9000;   // values of one channel list
inline constexpr int kScaleChannels = 1024;
inline constexpr int kSlotTwoStart = 9000;

struct Coefficients {
  double offset = 0.0;
  double gain = 0.0;
  double x2 = 0.0;
};
// "offset gain [x2]": one number alone is the gain; an x2 of exactly 0.001 means none.
Coefficients ParseCoefficients(std::string_view text);
// The largest working channel count: slot 1's channels and the re-binning's five spare ones end
// before slot 2, and the second gain's half of a list must fit the list's 9,000 values.
int ChannelCountLimit(bool secondGain);

// A start (or empty-element) tag that holds `name`; end tags never count.
bool Opens(const std::string& tag, std::string_view name);
// The detector a spectrum name belongs to: the last gamma detector of that name, then the last
// neutron detector; index 0 when it names no operational detector.  A name with an 'N' after its
// first character is a neutron spectrum's.
struct DetectorMatch {
  int index = 0;
  bool neutron = false;
};
DetectorMatch MatchDetector(const std::string& name);
// The source type a SourceType text names (the last of item, background, calibration it holds).
int SourceTypeOf(const std::string& text, int current);

// A "Speed Units=" tag and its element's text: sample `record`'s speed text, "%.3f %s" of the
// number in the text and the units (the tag's first quoted value), which the file parameters
// window shows beside the sample's state.
void TakeSpeed(const std::string& tag, const std::string& text, int record);

// A NonlinearityCorrection list of the detector its tag names (the last gamma detector of that
// name, else entry 0) into g_PortalDeviationTables, with a low end entry at -100000 keV and a high
// one at `highEnd`, each repeating its neighbour's deviation.  `current` becomes that detector;
// returns the tag after the list, which the open goes on with.
std::string TakeCorrections(platform::File& file, const std::string& tag, int& current, double highEnd);
// Detector d's table becomes the common scale's own correction (the primary and the file's pairs).
void InstallScalePairs(int d);

// What a sample read summed, and the end of the read: the mean or effective times (0.02 s when
// none), the chart's sum values, and by mode the waterfall's channels, the sum's start or the
// summed record with its description handed to the installer.  Returns `record`.
struct SampleSum {
  const double* counts = nullptr;  // channel c at counts[c]
  int channels = 0;
  int summed = 0;    // gamma spectra summed
  int neutrons = 0;  // neutron lists summed
  int kind = 0;      // source type of the sample
  double live = 0.0, real = 0.0;
  double neutronTime = 0.0, neutronCounts = 0.0;  // the time is a sum until the end divides it
  std::string date, time;
};
int FinishSample(SampleSum& sum, int mode, int record);

}  // namespace raytheon
