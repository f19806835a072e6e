// The module's reader of GR-135 version-1 binary files: records of 1024 channels, each behind a
// run of "Z" bytes and its kind letter.
#include <string>

#include "platform/ByteFields.h"
#include "readers/module/Gr135Records.h"
#include "readers/module/ModuleParts.h"

namespace {

// Finds the start of each record in one scan and decodes single records on demand. Probe checks
// the first seven bytes, Open lets ScanZRunRecords report record starts to a callback that stores
// them in the slot, and Read fetches one fixed-size block from such an offset. Reading a record by
// number therefore needs an earlier successful open of the same slot.
constexpr int kChannels = 1024;
constexpr int64_t kCountsAt = 50;  // the real time, and also channels 0 and 1
constexpr int kRecordCap = 99999;
constexpr int64_t kBlockLimit = 100000;

bool Probe(ModuleFile& file) {
  const std::string head = file.ReadAt(0, 7);
  uint16_t channels = 0;
  if (head.size() < 7 || head.compare(0, 4, "ZZZZ") != 0) return false;
  if (head[4] != 'A' && head[4] != 'S' && head[4] != 'C') return false;
  // The channel count is the little-endian 16-bit value in bytes 5 and 6, the last two of the
  // seven read.
  return platform::ByteFields(head).ReadLE(5, channels) && channels == kChannels;
}

int Read(ModuleWork& work, int record) {
  InitRecordResult(work.slot);
  const int64_t at = work.slot.positions.Get(record);
  const std::string bytes = work.file.ReadAt(at, kCountsAt + 2 * kChannels);
  const platform::ByteFields fields(bytes);
  // Changes the path in this record's result; the slot keeps the one set by Open.
  if (bytes.size() > 4 && bytes[4] == 'C') g_ModuleResult.devicePath = "GR135/V1/CZT";
  g_ModuleResult.channels = kChannels;
  uint8_t stamp[6] = {};
  bool stamped = true;
  // The read stands before `&& stamped` so that it runs for all six bytes; one failure drops both
  // date and time.
  for (int k = 0; k < 6; ++k) stamped = fields.ReadLE(7 + k, stamp[k]) && stamped;
  if (stamped) {
    g_ModuleResult.startDate = Gr135DateText(stamp[0], stamp[1], stamp[2]);
    g_ModuleResult.startTime = Gr135TimeText(stamp[3], stamp[4], stamp[5]);
  }
  int32_t realMs = 0;
  if (fields.ReadLE(kCountsAt, realMs)) g_ModuleResult.realTime = realMs / 1000.0;
  float offset = 0.0f, gain = 0.0f, quadratic = 0.0f;
  fields.ReadLE(31, offset);
  fields.ReadLE(35, gain);
  fields.ReadLE(39, quadratic);
  const Gr135Calibration calibration = CheckedGr135Calibration(offset, gain, quadratic);
  g_ModuleResult.calibForm = 1;
  g_ModuleResult.coeffs[0] = calibration.offset;
  g_ModuleResult.coeffs[1] = calibration.gain;
  g_ModuleResult.coeffs[2] = calibration.quadratic;
  for (int c = 0; c < kChannels; ++c) {
    uint16_t value = 0;
    fields.ReadLE(kCountsAt + 2 * c, value);
    // Channels 0 and 1 share bytes 50 to 53 with the real time, so they are zeroed rather than
    // shown as counts. Channel 2, at byte 54, is the first real one.
    g_ModuleCounts[c] = c < 2 ? 0.0 : value;
  }
  g_ModuleCounts[kChannels] = 0.0;
  return record;
}

int Open(ModuleWork& work) {
  ModuleSlot& slot = work.slot;
  ClearModuleSlot(slot);
  const int64_t length = work.file.Length();
  int shown = -1;
  const ZRunScanResult scan = ScanZRunRecords(
      [&work](int64_t at, size_t bytes) { return work.file.ReadAt(at, bytes); },
      ZRunScanRule{.letterDistance = 0, .maxBlocks = kBlockLimit, .recordCap = kRecordCap},
      [&](int record, int64_t start, int64_t scanOffset) {
        slot.positions.Set(record, start);
        // Comes after the position is stored, so the index is complete even when no progress is
        // shown.
        if (!work.showProgress || length <= 0) return;
        const int percent = static_cast<int>(scanOffset * 100 / length);
        if (percent > shown + 1) {
          StepModuleProgress(work, percent);
          shown = percent;
        }
      });
  work.cut = scan.cut;
  slot.records = scan.records;
  slot.loaded = true;
  slot.devicePath = "GR135/V1/NAI";
  slot.fileKindText = "GR-135 v1";
  // Read needs a stored position, and with no records there is none for record 1.
  if (scan.records == 0) return 0;
  return Read(work, 1);
}

}  // namespace

int ReadGr135BinaryV1(ModuleWork& work, int action) {
  if (action > 0) return Read(work, action);
  if (!Probe(work.file)) return -1;
  return Open(work);
}
