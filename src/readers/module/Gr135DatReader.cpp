// The GR-135 DAT reader: records of a fixed layout, each introduced by "ZZZZ135", a model digit and
// a kind letter; a file may carry other bytes before its first record.  The serial number and
// software version come from the first record.
#include <cstdint>
#include <cstdio>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/ByteFields.h"
#include "platform/Text.h"
#include "readers/common/CountValues.h"
#include "readers/module/Gr135Records.h"
#include "stores/ModuleStores.h"

namespace {

constexpr int kChannels = 1024;
constexpr int64_t kHeaderAt = 40;     // serial and version, from the record start
constexpr int64_t kCountsAt = 75;     // live time, and also channels 0 and 1
constexpr int64_t kChunkBytes = 990;  // the marker search reads overlapping chunks
// Neighbouring chunks share ten bytes, more than the seven of the marker. A marker at 987 is cut
// by the first chunk's end at 990 but stands whole at place 7 of the chunk that starts at 980.
constexpr int64_t kChunkStep = 980;
constexpr int kChunkLimit = 1000;
constexpr int64_t kShortestChunk = 100;

bool EndsInDat(const std::string& path) {
  // The unsigned cast in the loop keeps path bytes above 127, which are negative in a signed char,
  // from being trimmed as blanks.
  std::string trimmed = path;
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) <= ' ') trimmed.pop_back();
  return platform::EndsWithNoCase(trimmed, ".DAT");
}

bool Claimed(ReaderFrame& frame, const std::string& path) {
  // Reset first, so a detect that finds no marker does not leave the offset of an earlier file for
  // Info to use.
  g_Gr135DatMarkerOffset = 0;
  // Nine bytes let the seven-byte marker begin at place 0, 1 or 2.
  std::string line = frame.ReadAt(0, 9);
  line = line.substr(0, line.find_first_of("\r\n"));
  if (const size_t at = line.find("ZZZZ135"); at != std::string::npos) {
    g_Gr135DatMarkerOffset = static_cast<int64_t>(at);
    return true;
  }
  if (platform::StartsWith(line, "ZZZZ")) {
    uint16_t channels = 0;
    if (platform::ByteFields(frame.ReadAt(19, 2)).ReadLE(0, channels) && channels == kChannels) return true;
  }
  // The long search below runs only for .DAT paths, so that other files cost a detect no more than
  // the two short reads above.
  if (!EndsInDat(path)) return false;
  for (int k = 0; k < kChunkLimit; ++k) {
    const int64_t start = k * kChunkStep;
    std::string chunk = frame.ReadAt(start, kChunkBytes);
    if (static_cast<int64_t>(chunk.size()) < kShortestChunk) return false;
    chunk = chunk.substr(0, chunk.find('\0'));
    // An XML declaration in the first chunk rules the file out, even if the marker's text occurs
    // further on.
    if (k == 0 && chunk.find("<?xml") != std::string::npos) return false;
    if (const size_t at = chunk.find("ZZZZ135"); at != std::string::npos) {
      g_Gr135DatMarkerOffset = start + static_cast<int64_t>(at);
      return true;
    }
  }
  return false;
}

// "GR135/CZT/", "GR135/NAI/" or "GR135/460/660" from the model digit and kind letter of the
// record at `recordStart`.
std::string DevicePathAt(ReaderFrame& frame, int64_t recordStart) {
  // The two bytes follow the seven of "ZZZZ135". Where the file ends before them they stay '\0',
  // which leads to the NAI path.
  const std::string marks = frame.ReadAt(recordStart + 7, 2);
  const char model = marks.size() > 0 ? marks[0] : '\0';
  const char kind = marks.size() > 1 ? marks[1] : '\0';
  // The letter C decides before the model digit is looked at, so "4C" is CZT while "4A" is
  // 460/660.
  if (kind == 'C') return "GR135/CZT/";
  if (model == '4' && kind == 'A') return "GR135/460/660";
  return "GR135/NAI/";
}

int Info(ReaderFrame& frame) {
  // A file with other bytes before its first record depends on the offset Claimed stored, so a
  // detect has to come before this call.
  const int64_t recordStart = platform::StartsWith(frame.ReadAt(0, 4), "ZZZZ") ? 0 : g_Gr135DatMarkerOffset;
  g_ReadDevicePath = DevicePathAt(frame, recordStart);
  const std::string headerBytes = frame.ReadAt(recordStart + kHeaderAt, 4);
  const platform::ByteFields header(headerBytes);
  uint16_t serial = 0, version = 0;
  header.ReadLE(0, serial);
  header.ReadLE(2, version);
  g_ReadGr135Serial = serial;
  g_ReadGr135SoftwareVersion = version;
  char text[96];
  std::snprintf(text, sizeof text, "GR-135  Serial # %ld,  Software Ver: %ld%02ld", static_cast<long>(serial),
                static_cast<long>(version / 100), static_cast<long>(version % 100));
  CopyBounded(g_ReadInstrumentInfo, text);
  return 1;
}

int Open(ReaderFrame& frame) {
  // Counted from the '1' that ends the Z run, the bytes are '1', '3', '5', the model digit and the
  // kind letter, which puts the letter at distance 4.
  const ZRunScanResult scan = ScanZRunRecords(
      [&frame](int64_t at, size_t bytes) { return frame.ReadAt(at, bytes); },
      ZRunScanRule{.letterDistance = 4, .maxBlocks = 0, .recordCap = kMaxRecordCount},
      [&frame](int record, int64_t start, int64_t scanOffset) {
        g_ScanRecordPositions.Set(record, start);
        frame.StepOpenProgress(scanOffset);
      });
  if (scan.cut) NoteReadTruncated();
  frame.FinishOpenProgress();
  return scan.records;
}

// `at` must be the first byte of a record, as Open stores it, since the field offsets below count
// from there.
int Read(ReaderFrame& frame, int64_t at) {
  ResetReadResult();
  g_ReadDevicePath = DevicePathAt(frame, at);
  const std::string bytes = frame.ReadAt(at, kCountsAt + 4);
  const platform::ByteFields record(bytes);
  uint8_t stamp[6] = {};
  bool stamped = true;
  // The read stands before `&& stamped` so that it runs for all six bytes; date and time are set
  // only if every one was there.
  for (int k = 0; k < 6; ++k) stamped = record.ReadLE(13 + k, stamp[k]) && stamped;
  if (stamped) {
    g_ReadStartDate = Gr135DateText(stamp[0], stamp[1], stamp[2]);
    g_ReadStartTime = Gr135TimeText(stamp[3], stamp[4], stamp[5]);
  }
  uint32_t realMs = 0, liveMs = 0;
  uint16_t material = 0, neutrons = 0;
  if (record.ReadLE(21, realMs)) g_ReadRealTime = realMs / 1000.0;
  if (record.ReadLE(29, material)) g_ReadDetectorClass = material;
  if (record.ReadLE(36, neutrons)) g_ReadNeutronCounts = neutrons;
  record.ReadLE(kCountsAt, liveMs);
  g_ReadLiveTime = liveMs / 1000.0;
  g_ReadLiveTimeReplaced = 0;
  // A live time that is zero or longer than the real time is replaced by the real time and
  // flagged: 12.0 s live in 10.0 s real becomes 10.0.
  if (g_ReadRealTime < g_ReadLiveTime || g_ReadLiveTime <= 0.0) {
    g_ReadLiveTime = g_ReadRealTime;
    g_ReadLiveTimeReplaced = 1;
  }
  float offset = 0.0f, gain = 0.0f, quadratic = 0.0f;
  record.ReadLE(44, offset);
  record.ReadLE(48, gain);
  record.ReadLE(52, quadratic);
  const Gr135Calibration calibration = CheckedGr135Calibration(offset, gain, quadratic);
  // The coefficients are stored in descending places, with the constant term at 4, the linear one
  // at 3 and the quadratic at 2.
  g_ReadCalibCoeffs[4] = calibration.offset;
  g_ReadCalibCoeffs[3] = calibration.gain;
  g_ReadCalibCoeffs[2] = calibration.quadratic;
  // A record the file's end cuts inside its counts is not read: the counts it lacks are not 0.
  const int channels = SetReadChannelCount(kChannels);
  // With all 1024 channels a record needs 75 + 2 * 1024 = 2123 bytes from its start.
  if (at + kCountsAt + 2 * static_cast<int64_t>(channels) > frame.Length()) return 0;
  ReadCountValues<uint16_t>(frame, at + kCountsAt, channels);
  // The live time occupies the four bytes of channels 0 and 1, so both are zeroed after the counts
  // are read; otherwise its milliseconds would show as counts.
  SetReadChannel(0, 0.0);
  SetReadChannel(1, 0.0);
  if (g_ReadLiveTime > 0.02) g_ReadNeutronTime = g_ReadLiveTime;
  // Comes second so that the real time wins when both times exceed 0.02 s.
  if (g_ReadRealTime > 0.02) g_ReadNeutronTime = g_ReadRealTime;
  return 1;
}

}  // namespace

int SpectrumReader::ReadGr135Dat(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_INFO, READER_OPEN, READER_READ},
                       [&request](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return Claimed(frame, request.path) ? 1 : 0;
                           case READER_INFO:
                             return Info(frame);
                           case READER_OPEN:
                             return Open(frame);
                           default:
                             return Read(frame, request.position);
                         }
                       });
}
