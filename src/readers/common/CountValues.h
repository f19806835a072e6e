// Counts stored as a plain array of little-endian numbers, read into the read result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/Numbers.h"

// Channels 0 .. channels - 1 of the read counts from little-endian values of type T stored from
// `at` on, each times `scale`; a channel the file does not hold gets 0, so no count of an
// earlier file stays behind.  `channels` is what SetReadChannelCount kept.  A file that ends
// before them was cut: how many are missing is named, so that the zeros do not pass for counts.
template <typename T>
void ReadCountValues(ReaderFrame& frame, int64_t at, int channels, double scale = 1.0) {
  const std::string bytes = frame.ReadAt(at, sizeof(T) * static_cast<size_t>(channels));
  const int held = static_cast<int>(bytes.size() / sizeof(T));
  if (channels > 0 && held < channels) {
    NoteReadDamage(platform::FormatPrintf("The file ends early: %d of its %d channels are missing and were read as 0.",
                                          channels - held, channels));
  }
  const platform::ByteFields values(bytes);
  for (int c = 0; c < channels; ++c) {
    T value{};
    values.ReadLE(static_cast<int64_t>(sizeof(T)) * c, value);
    SetReadChannel(c, static_cast<double>(value) * scale);
  }
}
