/*
 * Gives the plain text readers their line reading, their call frame and two small clean-up steps.
 * RunTextReader answers detection, the caption and the read through the reader's own steps, and
 * supplies a one-record open when the reader has none. The results travel through the shared read
 * globals; the return value carries only success or the record count.
 */
#include "readers/text/TextSpectra.h"

#include <ctime>
#include <vector>

#include "platform/LocalTime.h"

bool NextTextLine(platform::File& file, int limit, std::string& line) {
  // A fresh buffer for each call, one byte larger than the limit and filled with zeros. The text
  // up to its first zero byte becomes the line.
  std::vector<char> buffer(static_cast<size_t>(limit) + 1, '\0');
  if (text_fgets(buffer.data(), limit, file) == 0) {
    line.clear();
    return false;
  }
  line.assign(buffer.data());
  return true;
}

int RunTextReader(const ShortReaderRequest& request, const TextReaderSteps& steps) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_INFO, READER_OPEN, READER_READ},
                       [&](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return steps.claimed(request.path, frame) ? 1 : 0;
                           case READER_INFO:
                             CopyBounded(g_ReadInstrumentInfo, steps.caption(request.path));
                             return 1;
                           case READER_OPEN:
                             if (steps.open != nullptr) return steps.open(frame);
                             g_ScanRecordPositions.Set(1, 0);
                             return 1;
                           default:
                             return steps.read(frame, request);
                         }
                       });
}

void StampModificationTime(const std::string& path) {
  time_t modified = 0;
  // When the time cannot be had, the start date and time keep their present values.
  if (!platform::FileModificationTime(path, modified)) return;
  g_ReadStartDate = platform::FormatLocalTime(modified, "%m/%d/%Y");
  g_ReadStartTime = platform::FormatLocalTime(modified, "%I:%M:%S %p");
}

int TrimToPowerOfTwo(int channels) {
  for (int a = 256; a <= 32768; a *= 2) {
    // 1027 channels become 1024, while 1024 itself and 1034 stay as they are, since both ends of
    // the range are excluded.
    if (channels > a && channels < a + 10) return a;
  }
  return channels;
}
