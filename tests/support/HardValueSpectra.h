// Spectra holding the values a save and a reload most easily get wrong: deviation pairs with and
// without a pair at 0 keV, negative channels first and last on a text line, counts below 0.0005
// and above 1e9, fractional counts, start times with and without a fraction and a zone, no date,
// neutrons absent, 0 and 1e12, one and several records, counts in the first and last channels.
// A neutral description only: each test puts a case where its writer takes input from and
// compares what its reader gives back.  Plain C++, no project library.  Test support only.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hardvalues {

// The fields a round trip compares, one bit each: a case names those it stresses.
enum Field : unsigned {
  kCounts = 1u << 0,
  kChannelCount = 1u << 1,
  kTimes = 1u << 2,  // live and real time
  kStart = 1u << 3,  // date, time of day and zone
  kCalibration = 1u << 4,
  kDeviationPairs = 1u << 5,
  kNeutrons = 1u << 6,
  kTitle = 1u << 7,
  kRecords = 1u << 8,  // how many records the file holds
  kAllFields = (1u << 9) - 1,
};

struct DeviationPair {
  double energy = 0.0;     // keV
  double deviation = 0.0;  // keV added at that energy
};

// The start of a measurement as its texts.  An empty date is "no date" (then the time is empty
// too); an empty zone is "no zone given".
struct Start {
  std::string date;  // "YYYY-MM-DD"
  std::string time;  // "hh:mm:ss" with an optional fraction of a second, ".5", ".25"
  std::string zone;  // "Z", "+hh:mm" or "-hh:mm"
};

struct Record {
  std::string title;
  std::vector<double> counts;  // channel c (from 0) at element c; the size is the channel count
  double liveTime = 0.0;       // s
  double realTime = 0.0;       // s
  // Energy (keV) = c[0] + c[1] x + c[2] x^2 + c[3] x^3 + c[4] x^4, x the channel.
  std::array<double, 5> calibration{};
  std::vector<DeviationPair> deviationPairs;  // in rising energy, as a file lists them
  // The channels' boundaries (one more than the channels; channel c from element c to c + 1), in
  // place of the calibration when not empty.
  std::vector<double> energyBoundaries;
  std::optional<double> neutrons;             // gross neutron counts over the real time; none when absent
  Start start;
};

struct Case {
  std::string name;     // an identifier: letters and digits only, usable as a test name
  unsigned stresses;    // the Field bits this case is about
  std::vector<Record> records;  // record 1 first; never empty
};

// Every case, in a fixed order; the same values on every call and every compiler.
const std::vector<Case>& Cases();
// The case of that name, or nullptr.
const Case* FindCase(std::string_view name);

// Minutes east of UTC of a zone text ("-05:00" is -300, "+05:30" is 330, "Z" and "" are 0).
int ZoneMinutes(const std::string& zone);
// "YYYY-MM-DDThh:mm:ss[.f][zone]", or "" when the start has no date.
std::string IsoDateTime(const Start& start);
// The sum of a record's counts.
double Sum(const Record& record);
// The energy of channel x by the calibration alone (no deviation pairs).
double Energy(const Record& record, double channel);

}  // namespace hardvalues
