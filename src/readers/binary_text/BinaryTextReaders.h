// What the binary spectrum readers of this folder share: their entries for the loader and the
// small field conversions more than one of them makes.
#pragma once

#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "stores/ReadResultStores.h"

// The readers' entries (one <Format>Entry.cpp beside each reader).
struct ProbeRow;
extern const ProbeRow kAspectMkcEntry;
extern const ProbeRow kPccBinaryEntry;
extern const ProbeRow kPcfBinaryEntry;
extern const ProbeRow kSpkBinaryEntry;
extern const ProbeRow kMcaBinaryEntry;
extern const ProbeRow kRadware1dEntry;
extern const ProbeRow kGh100BinaryEntry;
extern const ProbeRow kGr135DatEntry;

// The channels an MKC read keeps.
inline constexpr int kMkcChannelLimit = 8192;

// Deviation pairs a PCF read takes from its file: the tables' capacity less the two pairs that
// frame them below and above.
inline constexpr int kPcfDeviationPairLimit = kReadDeviationPairCapacity - 2;

// A fixed-width number text as the instruments write it: the bytes up to the first NUL, read by
// the C conversion rule (leading blanks skipped, the number ends at the first byte that cannot
// continue it, no number gives 0).
double FixedWidthNumber(const platform::ByteFields& fields, int64_t offset, int64_t width);

// The calls of a reader of one or more records that answers detect, the opens and the reads
// (primary and second spectrum alike) and nothing else.
struct RecordReaderSteps {
  bool (*claimed)(const std::string& path, ReaderFrame& frame);
  int (*open)(ReaderFrame& frame);
  int (*read)(ReaderFrame& frame, int64_t position);
};
int RunRecordReader(const std::string& path, int mode, int64_t position, const RecordReaderSteps& steps);

// Channels 0 .. channels - 1 of the read counts from little-endian values of type T stored from
// `at` on, each times `scale`; a channel the file does not hold gets 0, so no count of an
// earlier file stays behind.  `channels` is what SetReadChannelCount kept.
template <typename T>
void ReadCountValues(ReaderFrame& frame, int64_t at, int channels, double scale = 1.0) {
  const std::string bytes = frame.ReadAt(at, sizeof(T) * static_cast<size_t>(channels));
  const platform::ByteFields values(bytes);
  for (int c = 0; c < channels; ++c) {
    T value{};
    values.ReadLE(static_cast<int64_t>(sizeof(T)) * c, value);
    SetReadChannel(c, static_cast<double>(value) * scale);
  }
}
