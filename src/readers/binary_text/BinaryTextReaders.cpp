/*
 * Turns fixed-width texts into numbers and routes a loader call to the step that answers it.
 * RunReaderCall supplies the frame; its mode picks claimed, open or read.
 */
#include "readers/binary_text/BinaryTextReaders.h"

#include "platform/Numbers.h"

double FixedWidthNumber(const platform::ByteFields& fields, int64_t offset, int64_t width) {
  std::string text;
  if (!fields.ReadText(offset, width, text)) return 0.0;
  return platform::Atof(text);
}

int RunRecordReader(const std::string& path, int mode, int64_t position, const RecordReaderSteps& steps) {
  return RunReaderCall(path, mode, {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND},
                       [&](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return steps.claimed(path, frame) ? 1 : 0;
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return steps.open(frame);
                           // Both read modes arrive here, so a step that treats the second
                           // spectrum differently must ask frame.Mode() itself.
                           default:
                             return steps.read(frame, position);
                         }
                       });
}
