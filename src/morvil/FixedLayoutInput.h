// What the library's fixed-layout binary readers share: the whole input in memory, fields that
// read 0 (or nothing) past the end of the bytes, and the refusal of an oversized spectrum.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ByteFields.h"

namespace morvil {

struct TSpectrum;

// The whole input file of the record; MorvilError when it cannot be read.
std::string LoadInput(const TSpectrum& s);

// Fields at an offset; a field that does not lie wholly inside the bytes reads as 0.
class LayoutFields {
 public:
  explicit LayoutFields(const std::string& bytes) : fields_(bytes) {}
  size_t Size() const { return fields_.Size(); }
  template <platform::ByteFieldType T>
  T Get(int64_t offset) const {
    T value{};
    fields_.ReadLE(offset, value);
    return value;
  }
  // The bytes up to the first NUL of a `width`-byte field, as much of it as exists.
  std::string Text(int64_t offset, int64_t width) const;
  // All `width` bytes that exist, trimmed of blanks and control characters at both ends.
  std::string TrimmedBytes(int64_t offset, int64_t width) const;

 private:
  platform::ByteFields fields_;
};

// Fails the read of a spectrum longer than the record holds; true when it fits.
bool SpectrumFits(TSpectrum& s, int64_t channels);

}  // namespace morvil
