/*
 * Supplies field conversions and mode dispatch to the binary readers. A reader hands over its step
 * functions, and the two Run functions wrap them in one callback for RunReaderCall, which picks
 * the step by the frame's mode. The conversions turn header text and position sentences into
 * numbers and fields.
 */
#include "readers/binary/BinaryTextReaders.h"

#include <cmath>

#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"

double FixedWidthNumber(const platform::ByteFields& fields, int64_t offset, int64_t width) {
  std::string text;
  // A field that cannot be read gives 0, the same result as text without a number.
  if (!fields.ReadText(offset, width, text)) return 0.0;
  return platform::Atof(text);
}

double NmeaDegrees(double field, bool southOrWest) {
  // For 4807.038 the degrees are trunc(48.07038) = 48, and the remaining 7.038 minutes / 60 bring
  // the value to 48.1173.
  const double degrees = std::trunc(field / 100.0);
  const double value = degrees + (field - degrees * 100.0) / 60.0;
  return southOrWest ? -value : value;
}

std::vector<std::string> NmeaFields(const std::string& sentence) {
  // Starting with one empty field keeps back() valid. Empty fields are kept, so "A,,B" gives three
  // and later fields keep their index; an empty sentence gives one empty field.
  std::vector<std::string> fields(1);
  for (char c : sentence) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

void StartDetectorTables(int gamma, int neutron) {
  g_GammaDetectorCount = gamma;
  g_NeutronDetectorCount = neutron;
  g_TimeBinChartFlag = 0;
  g_TimeBinChartCount = 0;
  // Detectors count from 1; entry 0 is not reset here.
  for (int d = 1; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaSumFlags[d] = g_NeutronSumFlags[d] = 0;
    g_ChartGammaSelected[d] = g_ChartNeutronSelected[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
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
                           default:
                             // Takes both read modes; only this step uses the position.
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
        // Called without a null check, so a reader that lists the chart mode must supply this
        // step.
        return steps.chart(frame, request);
      default:
        return steps.read(frame, request);
    }
  });
}
