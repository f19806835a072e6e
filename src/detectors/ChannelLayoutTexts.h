// What the KV-15 channel layout window shows for an LMX file: the event count or rate of each of
// the 2 x 16 channels and of each detector, and which channels are greyed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kLayoutChannelsPerDetector = 16;

struct ChannelLayoutTexts {
  std::string caption;
  // [detector 0 or 1][channel 0 .. 15]; channel c of detector d is event counter 16 d + c + 1.
  std::string channels[2][kLayoutChannelsPerDetector];
  std::string totals[2];
};
// Totals with thousands commas, or rates "%.2f" over `countTime` seconds; a count time not above 0
// gives "NA" in every rate field (no rate can be told).  `counts` holds element k = channel k, k
// from 1 to 32.
ChannelLayoutTexts ChannelLayoutValues(const uint32_t* counts, bool rates, double countTime);

struct ChannelLayoutEnabled {
  bool channels[2][kLayoutChannelsPerDetector] = {};
  bool totals[2] = {};
};
// A channel is greyed when its bit of the list-mode mask (bit b = channel b + 1) is set or when
// the chart does not show its detector; a total is greyed when all its channels are.
ChannelLayoutEnabled ChannelLayoutEnabling(uint32_t excludedMask, bool detector1Shown, bool detector2Shown);

// The QMT "Total Detector Counts" window: the 15 detectors of each Qelt unit (counters 1 .. 15 and
// 16 .. 30) and the external detector (counter 32) with its rate when the neutron live time is
// above 1 s, shown with as many decimals as its size needs.
struct QeltTotalsTexts {
  std::string units[2][15];
  std::string external;
};
QeltTotalsTexts QeltTotalsValues(const uint32_t* counts, double neutronLiveTime);
