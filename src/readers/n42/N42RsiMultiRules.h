// The rules the multi-sample Radiation Solutions reader applies alike when it scans a file and when
// it reads one sample: how a detector tag names its detector and kind, where a neutron detector's
// counts stand, and which spectra a sample's source types and the chosen data set let in.
#pragma once

#include <string>
#include <vector>

#include "readers/n42/N42Rsi.h"

namespace rsi {

// What a handler asks of the tag loop: the next tag, the current tag again (a look-ahead read a
// tag that belongs to the other tests), the end of the sample or file, or failure (result 0).
enum class Step { Next, Again, End, Fail };

enum class DetectorKind { Unknown, Gamma, Neutron };

// A tag starting with "<DetectorMeasurement Detector=\"".
bool IsDetectorStart(const std::string& raw);
// The detector's name (between the first two double quotes) and kind (the upper-cased tag holding
// "GAM": gamma, else "NEUT": neutron); false without the closing quote of the name.
bool DetectorOfTag(const std::string& raw, const std::string& up, std::string& name, DetectorKind& kind);
// The entry of `name` (as written) in `list`, -1 when it is not there.
int IndexOf(const std::vector<std::string>& list, const std::string& name);

// The counts of the neutron detector whose tag the scanner stands on: its GrossCounts (in a
// background sample its BackgroundCounts), the sum of the values, 0 when negative.
struct NeutronCounts {
  bool found = false;
  double counts = 0.0;
  Step step = Step::Next;  // Again: the scanner stands on a tag the caller handles
};
NeutronCounts ReadNeutronCounts(N42TagScanner& scan, bool background);

// The source types of one sample and whether its current detector has had its spectrum.
struct SampleSource {
  bool sampleBackground = false;   // the sample is a background sample
  bool currentBackground = false;  // the latest SourceType said "Background"
  bool taken = false;              // the current gamma detector's first spectrum was met
  // Whether a ChannelData is used under data-set choice `choice` (1 the first spectrum of each
  // detector, 2 the later ones, else all); notes the spectrum as met.
  bool Takes(int choice);
};

// The ID of a Spectrum tag's CalibrationIDs attribute: between the first double quote from
// position 20 on and the next one.
bool SpectrumCalibrationId(const std::string& raw, std::string& id);

// "2012-03-07T10:11:12.5Z" gives the date "2012-03-07" and the time "10:11:12.5 Z": the text before
// the "T", and after it the text up to a "Z" followed by " Z".  Nothing without a "T" after the
// first character.
void IsoStartTime(const std::string& text);

}  // namespace rsi
