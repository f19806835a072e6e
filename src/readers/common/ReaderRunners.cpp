/*
 * Picks the reader step that answers a call's mode, inside the frame RunReaderCall sets up. Both
 * runners pass it the modes they accept and a lambda that chooses the step; a detect's bool
 * becomes 1 or 0, while the other steps' answers are returned as they are.
 */
#include "readers/common/ReaderRunners.h"

int RunRecordReader(const std::string& path, int mode, int64_t position, const RecordReaderSteps& steps) {
  return RunReaderCall(path, mode, {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND},
                       [&](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return steps.claimed(path, frame) ? 1 : 0;
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return steps.open(frame);
                           default:
                             return steps.read(frame, position);
                         }
                       });
}

int RunSeriesReader(int mode, const SeriesRequest& request, std::initializer_list<int> modes,
                    const SeriesReaderSteps& steps) {
  return RunReaderCall(request.path, mode, modes, [&](ReaderFrame& frame) {
    switch (frame.Mode()) {
      case READER_DETECT:
        return steps.claimed(request.path, frame) ? 1 : 0;
      case READER_OPEN:
      case READER_OPEN_SECOND:
        return steps.open(frame);
      case READER_READ_FOR_CHART:
        // A reader whose `modes` names this mode must supply the chart step.
        return steps.chart(frame, request);
      default:
        return steps.read(frame, request);
    }
  });
}
