// The text header of an LMX list-mode file: key lines up to "BinaryDataFollows", after which the
// little-endian event stream starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace neutron {

inline constexpr int kLmxHeaderLineLimit = 100;
inline constexpr size_t kLmxLineCharacters = 255;

struct LmxHeader {
  bool complete = false;     // the "BinaryDataFollows" line was found
  int64_t dataStart = 0;     // the first byte after that line's terminator
  std::vector<std::string> lines;  // every line read, as read, up to and including that line
  double tickNs = 100.0;
  int clockWidth = 32;
  uint32_t activeChannels = 0xFFFFFFFFu;
  uint32_t analysisChannels = 0xFFFFFFFFu;
  int64_t fifoLost = 0;
  std::string date, time, description;
  // The instrument text as the header leaves it, starting from what the caller gave.
  std::string instrument;
};

// Reads the header from `bytes`, the file's first bytes (enough for 100 lines of 255 characters
// and their terminators).
LmxHeader ParseLmxHeader(const std::string& bytes, std::string instrument);

// The bytes the header may take at most.
inline constexpr size_t kLmxHeaderBytes = kLmxHeaderLineLimit * (kLmxLineCharacters + 3);

}  // namespace neutron
