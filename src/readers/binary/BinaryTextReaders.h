// What the binary spectrum readers of this folder share: their entries for the loader and the
// small field conversions more than one of them makes.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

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
extern const ProbeRow kGr460BinaryEntry;
extern const ProbeRow kMptBinaryEntry;
extern const ProbeRow kFlexSpecMobileEntry;
extern const ProbeRow kRsvBinaryEntry;

// The channels an MKC read keeps.
inline constexpr int kMkcChannelLimit = 8192;

// Deviation pairs a PCF read takes from its file: the tables' capacity less the two pairs that
// frame them below and above.
inline constexpr int kPcfDeviationPairLimit = kReadDeviationPairCapacity - 2;

// A fixed-width number text as the instruments write it: the bytes up to the first NUL, read by
// the C conversion rule (leading blanks skipped, the number ends at the first byte that cannot
// continue it, no number gives 0).
double FixedWidthNumber(const platform::ByteFields& fields, int64_t offset, int64_t width);

// A position of an NMEA sentence, degrees x 100 + minutes ("4807.038" is 48 degrees 7.038
// minutes), in decimal degrees; negative for the southern and western hemispheres.
double NmeaDegrees(double field, bool southOrWest);
// The comma-separated fields of an NMEA sentence, the sentence name ("$GPGGA") first.
std::vector<std::string> NmeaFields(const std::string& sentence);

// Start of an open of a detector system's time series: `gamma` and `neutron` detectors, every
// switch of every detector off (present, in the sum, selected in the chart), no background rates,
// no names, and the chart's time-bin mode off.
void StartDetectorTables(int gamma, int neutron);

// The calls of a reader of one or more records that answers detect, the opens and the reads
// (primary and second spectrum alike) and nothing else.
struct RecordReaderSteps {
  bool (*claimed)(const std::string& path, ReaderFrame& frame);
  int (*open)(ReaderFrame& frame);
  int (*read)(ReaderFrame& frame, int64_t position);
};
int RunRecordReader(const std::string& path, int mode, int64_t position, const RecordReaderSteps& steps);

// The calls of a reader of a detector system's time series: the detect, the opens, the reads
// (READER_READ_FOR_SUM among them) and the chart's window rates, each mode only where `modes`
// names it.
struct SeriesRequest {
  const std::string& path;
  int record = 0;
  int64_t position = 0;
};
struct SeriesReaderSteps {
  bool (*claimed)(const std::string& path, ReaderFrame& frame);
  int (*open)(ReaderFrame& frame);
  int (*read)(ReaderFrame& frame, const SeriesRequest& request);
  int (*chart)(ReaderFrame& frame, const SeriesRequest& request);
};
int RunSeriesReader(int mode, const SeriesRequest& request, std::initializer_list<int> modes,
                    const SeriesReaderSteps& steps);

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
