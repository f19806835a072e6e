/*
 * Adds up the 16-bit counts of all whole records channel by channel into one 1,024-channel
 * spectrum, ignoring RecordNumber.
 */
#include "morvil/TracsMpt.h"

#include <cstdint>
#include <memory>

#include "morvil/BinaryFields.h"
#include "morvil/Messages.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"

namespace morvil {

namespace {

constexpr int kMptChannels = 1024;
constexpr int64_t kCountsOffset = 10;

}  // namespace

void ReadTracsMpt(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "TRACS Vector MPT";
  const std::shared_ptr<const std::string> loaded = LoadSharedInputOrNothing(s.InputPath);
  if (!loaded) return;
  const std::string& bytes = *loaded;
  // A wrong size only shows a message and the read goes on: the division below drops the partial
  // record, so 5000 bytes give 2 records and leave 470 bytes unread.
  if (bytes.size() % kMptRecordBytes != 0) ShowMessage("Invalid file size for MPT");
  s.RecordCount = static_cast<int32_t>(bytes.size() / kMptRecordBytes);
  if (s.RecordCount == 0) return;
  const platform::ByteFields fields(bytes);
  // The spectrum is the whole file's: every record adds in, whichever record was asked for.
  for (int k = 1; k <= kMptChannels; ++k) s.Counts[k] = 0.0f;
  for (int64_t r = 0; r < s.RecordCount; ++r) {
    // Counts start 10 bytes into each record: for r = 1, channel 1 is at 2265 + 10 = 2275 and
    // channel 2 at 2277.
    const int64_t start = r * kMptRecordBytes + kCountsOffset;
    for (int k = 1; k <= kMptChannels; ++k) {
      uint16_t count = 0;
      fields.ReadLE(start + 2 * (k - 1), count);
      s.Counts[k] += count;
    }
  }
  s.ChannelCount = kMptChannels;
  s.ReadOk = 1;
  FinishSpectrumRead(s);
}

}  // namespace morvil
