/*
 * Builds a fixed list of synthetic spectra and answers lookups and small calculations on them.
 * Each record starts from one common spectrum, has the fields under test changed, and is stored as
 * a copy with the bits of the fields it concerns. The list is built on the first request and kept,
 * so callers share one set through references and pointers. The remaining functions work only on
 * what they are passed.
 */
#include "support/HardValueSpectra.h"

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace hardvalues {
namespace {

constexpr int kChannels = 1024;

// Two peaks (661.7 and 1460.8 keV) on a falling background, whole counts, every channel above 0;
// about 1,500 keV over 1,024 channels, so every layout keeps the calibration in its usual form.
Record Base() {
  Record r;
  r.title = "Hard values";
  r.calibration = {0.5, 1.46, 1.5e-7, 0.0, 0.0};
  for (int c = 0; c < kChannels; ++c) {
    const double a = (c - 452.5) / 4.0;
    const double b = (c - 995.0) / 5.5;
    // The added 3 keeps the far end clear of 0: channel 0 rounds to 353 and channel 1023 to 15.
    r.counts.push_back(std::round(350.0 * std::exp(-c / 300.0) + 700.0 * std::exp(-0.5 * a * a) +
                                  240.0 * std::exp(-0.5 * b * b) + 3.0));
  }
  r.liveTime = 299.5;
  r.realTime = 301.25;
  r.start = {"2024-03-05", "08:09:10", ""};
  return r;
}

// The record comes by value, so Build can go on changing its own without touching cases already
// stored.
Case One(std::string name, unsigned stresses, Record record) { return {std::move(name), stresses, {std::move(record)}}; }

std::vector<Case> Build() {
  std::vector<Case> cases;
  cases.push_back(One("Plain", kCounts | kChannelCount | kTimes | kStart | kCalibration | kTitle, Base()));

  Record r = Base();
  r.deviationPairs = {{0.0, 0.0}, {661.7, -5.2}, {1460.8, 3.1}};
  cases.push_back(One("PairsFromZero", kDeviationPairs | kCalibration, r));
  r.deviationPairs = {{0.0, 0.0}, {1460.8, -7.5}};
  cases.push_back(One("PairsFromZeroOnePair", kDeviationPairs | kCalibration, r));
  r.deviationPairs = {{122.1, 1.5}, {661.7, -5.2}, {1460.8, 3.1}};
  cases.push_back(One("PairsNotFromZero", kDeviationPairs | kCalibration, r));

  // Channel 40 opens a line and channel 39 closes one for 4, 5, 8 or 10 values a line.
  r = Base();
  r.counts[39] = -3.0;
  r.counts[40] = -0.5;
  cases.push_back(One("NegativeChannels", kCounts, r));

  r = Base();
  // Written with three decimals, both of these would round to 0.000.
  r.counts[100] = 0.0003;
  r.counts[101] = 0.0004;
  // 2.5e9 is beyond a signed 32-bit integer but not an unsigned one; 1234567891 fits both, yet a
  // float would round it to 1234567936.
  r.counts[500] = 2.5e9;
  r.counts[501] = 1234567891.0;
  cases.push_back(One("TinyAndHugeCounts", kCounts, r));

  r = Base();
  // 0.375 and 12.125 are exact in binary and in three decimals; channel 3 is no multiple of 7, so
  // the two changes do not meet.
  for (int c = 0; c < kChannels; c += 7) r.counts[c] += 0.375;
  r.counts[3] = 12.125;
  cases.push_back(One("FractionalCounts", kCounts, r));

  const std::pair<const char*, Start> starts[] = {
      {"ZoneMinusFiveWithFraction", {"2024-03-05", "12:50:00.5", "-05:00"}},
      {"ZonePlusFiveThirtyWithFraction", {"2024-03-05", "23:45:19.25", "+05:30"}},
      {"ZoneMinusFive", {"2024-03-05", "12:50:00", "-05:00"}},
      {"ZoneUtc", {"2024-03-05", "12:50:00", "Z"}},
      {"NoZoneWithFraction", {"2024-03-05", "12:50:00.5", ""}},
      {"NoDate", {"", "", ""}},
  };
  for (const auto& [name, start] : starts) {
    r = Base();
    r.start = start;
    cases.push_back(One(name, kStart, r));
  }

  r = Base();
  r.liveTime = 1234.567;
  r.realTime = 1250.125;
  cases.push_back(One("FractionalTimes", kTimes, r));

  r = Base();
  // A set 0, distinct from the empty optional that Base leaves.
  r.neutrons = 0.0;
  cases.push_back(One("NeutronsZero", kNeutrons, r));
  r.neutrons = 1e12;
  cases.push_back(One("NeutronsHuge", kNeutrons, r));
  r.neutrons = 1234.0;
  cases.push_back(One("NeutronsSome", kNeutrons, r));

  r = Base();
  r.counts.front() = 98765.0;
  r.counts.back() = 54321.0;
  cases.push_back(One("FirstAndLastChannels", kCounts, r));

  // Three records that differ in every field a record holds.
  Case several{"SeveralRecords", kRecords | kCounts | kTimes | kStart | kNeutrons | kTitle, {}};
  for (int k = 0; k < 3; ++k) {
    r = Base();
    r.title = "Record " + std::to_string(k + 1);
    // The factors are 1, 1.5 and 2; rounding keeps the counts whole, so channel 0 goes from 353 to
    // 530 (from 529.5) and 706.
    for (double& count : r.counts) count = std::round(count * (1.0 + 0.5 * k));
    r.liveTime = 100.5 + 10.0 * k;
    r.realTime = 101.25 + 10.0 * k;
    r.start = {"2024-03-05", "08:1" + std::to_string(k) + ":10", ""};
    r.neutrons = 40.0 + k;
    several.records.push_back(r);
  }
  cases.push_back(several);
  return cases;
}

}  // namespace

const std::vector<Case>& Cases() {
  // Built once and kept until the program ends, so pointers from FindCase stay valid.
  static const std::vector<Case> cases = Build();
  return cases;
}

const Case* FindCase(std::string_view name) {
  for (const Case& c : Cases()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

int ZoneMinutes(const std::string& zone) {
  if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-')) return 0;
  // The sign is applied to the whole sum: "-05:30" gives 5 * 60 + 30 = 330, then -330.
  const int minutes = std::atoi(zone.substr(1, 2).c_str()) * 60 + std::atoi(zone.substr(4, 2).c_str());
  return zone[0] == '-' ? -minutes : minutes;
}

std::string IsoDateTime(const Start& start) {
  if (start.date.empty()) return "";
  return start.date + "T" + start.time + start.zone;
}

// The 0.0 makes the running sum a double; an integer 0 would drop fractions at each step.
double Sum(const Record& record) { return std::accumulate(record.counts.begin(), record.counts.end(), 0.0); }

double Energy(const Record& record, double channel) {
  double energy = 0.0;
  // Horner's scheme from the highest power down: with Base's calibration, channel 100 gives
  // 146.5015 keV.
  for (int k = 4; k >= 0; --k) energy = energy * channel + record.calibration[k];
  return energy;
}

}  // namespace hardvalues
