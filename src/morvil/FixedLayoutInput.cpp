/*
 * Holds the input of the binary readers as one string and cuts text out of it. Each text field is
 * clipped to the bytes that exist, so a short file yields shorter or empty text, while an
 * unreadable file throws and an oversized spectrum is marked through FailRead.
 */
#include "morvil/FixedLayoutInput.h"

#include <algorithm>

#include "morvil/Spectrum.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

std::string LoadInput(const TSpectrum& s) {
  std::string bytes;
  if (!ReadWholeFile(s.InputPath, bytes)) throw MorvilError("Cannot open file " + s.InputPath);
  return bytes;
}

namespace {

// The part of [offset, offset + width) that lies inside the bytes.
std::string Available(const platform::ByteFields& fields, int64_t offset, int64_t width) {
  const int64_t size = static_cast<int64_t>(fields.Size());
  const int64_t first = std::max<int64_t>(offset, 0);
  // The end counts from the unclipped offset: in 14 bytes, offset 10 and width 8 give bytes 10 to
  // 13, and offset -2 and width 5 give bytes 0 to 2.
  const int64_t last = std::min(offset + std::max<int64_t>(width, 0), size);
  std::string out;
  if (last > first) fields.ReadBytes(first, last - first, out);
  return out;
}

// Without the cast, bytes above 127 would be negative where char is signed and be trimmed as
// blanks.
bool Blankish(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; }

}  // namespace

std::string LayoutFields::Text(int64_t offset, int64_t width) const {
  std::string text = Available(fields_, offset, width);
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

std::string LayoutFields::TrimmedBytes(int64_t offset, int64_t width) const {
  const std::string text = Available(fields_, offset, width);
  size_t first = 0, last = text.size();
  while (first < last && Blankish(text[first])) ++first;
  while (last > first && Blankish(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool SpectrumFits(TSpectrum& s, int64_t channels) {
  if (channels <= kMaxChannels) return true;
  FailRead(s, "The spectrum has " + std::to_string(channels) + " channels, more than the " +
                  std::to_string(kMaxChannels) + " that can be converted");
  return false;
}

}  // namespace morvil
