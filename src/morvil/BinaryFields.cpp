#include "morvil/BinaryFields.h"

#include <cmath>
#include <fstream>

#include "morvil/rtl/Rtl.h"

namespace morvil {

std::string ZeroFields::Bytes(int64_t offset, int64_t width) const {
  std::string out(static_cast<size_t>(width > 0 ? width : 0), '\0');
  for (int64_t k = 0; k < width; ++k) {
    const int64_t at = offset + k;
    if (at >= 0 && at < Size()) out[static_cast<size_t>(k)] = bytes_[static_cast<size_t>(at)];
  }
  return out;
}

std::string ZeroFields::Text(int64_t offset, int64_t width) const {
  std::string out = Bytes(offset, width);
  const size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}

std::string LoadInputFile(const std::string& path) {
  // One sized read: binary inputs run to megabytes, and a byte-by-byte read would grow the
  // buffer over and over.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0 || !FileExists(path)) throw MorvilError("Cannot open file " + path);
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), size);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

bool ChannelCountFits(TSpectrum& s, int64_t channels) {
  if (channels <= kMaxChannels) return true;
  FailRead(s, "The spectrum has " + std::to_string(channels) + " channels, more than the " +
                  std::to_string(kMaxChannels) + " that can be converted");
  return false;
}

int64_t FitCount(double count, int64_t lowest, int64_t highest, int& clamped) {
  int64_t fitted = lowest;
  if (std::isnan(count) || count < static_cast<double>(lowest) - 1.0) {
    fitted = lowest;
  } else if (count > static_cast<double>(highest) + 1.0) {
    fitted = highest;
  } else {
    const int64_t rounded = RoundEven(count);
    if (rounded >= lowest && rounded <= highest) return rounded;
    fitted = rounded < lowest ? lowest : highest;
  }
  ++clamped;
  return fitted;
}

void WarnClampedCounts(TSpectrum& s, int clamped, int64_t lowest, int64_t highest) {
  if (clamped == 0) return;
  AddWarning(s, std::to_string(clamped) + " channel count(s) outside " + std::to_string(lowest) + " to " +
                    std::to_string(highest) + " could not be stored and were written as the nearest limit.");
}

void SaveWrittenFile(const TSpectrum& s, const std::string& bytes) {
  const std::string& input = s.OriginalInputPath.empty() ? s.InputPath : s.OriginalInputPath;
  SaveFileReplacing(s.OutputPath, bytes, input);
}

}  // namespace morvil
