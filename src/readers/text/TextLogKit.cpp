/*
 * Turns a file into lines, fields and numbers for the log readers and sends each loader call to
 * the matching step of a reader. RunTextReader picks the step by mode; the step then usually
 * builds a TextLines on the frame, calls Next until it returns false, and splits each line with
 * CommaFields. Results go into the shared read globals, among them the calibration that
 * FitReadCalibration fills in.
 */
#include "readers/text/TextLogKit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"

// The seek runs before the line source is created, so that the source starts at `from`. If it
// fails, Next returns false from the first call on.
TextLines::TextLines(ReaderFrame& frame, int64_t from) : positioned_(frame.SeekTo(from)) {
  source_ = std::make_unique<BufferedLineSource>(frame.File());
}

bool TextLines::Next(int limit) {
  if (!positioned_) return false;
  if (buffer_.size() < static_cast<size_t>(limit) + 1) buffer_.resize(static_cast<size_t>(limit) + 1);
  // Taken before the read, which moves Tell() on to the following line.
  start_ = source_->Tell();
  if (source_->ReadLine(buffer_.data(), limit) != 1) {
    // Cleared so that a caller that does not check the result finds an empty line and not the
    // previous one.
    line_.clear();
    return false;
  }
  line_.assign(buffer_.data());
  return true;
}

// The fields are views into the caller's text and are valid only as long as that text is
// unchanged. "a,,b" gives three fields, the middle one empty.
std::vector<std::string_view> CommaFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  for (;;) {
    const size_t comma = line.find(',', from);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(from));
      return fields;
    }
    fields.push_back(line.substr(from, comma - from));
    from = comma + 1;
  }
}

double TextNumber(std::string_view text) { return platform::Atof(text); }
long TextWhole(std::string_view text) { return platform::Atol(text); }

std::string TrimmedText(std::string_view text) {
  std::string copy(text);
  TrimSpaces(copy);
  return copy;
}

std::string UpperText(std::string_view text) {
  std::string copy(text);
  for (char& c : copy) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return copy;
}

int BoundChannelLimit(double stated) {
  // Written as a negated test so that NaN, for which every comparison is false, also gives 0. The
  // upper bound is checked before the cast because a double beyond the range of int must not be
  // converted.
  if (!(stated > 0)) return 0;
  if (stated >= kReadChannelCapacity) return kReadChannelCapacity;
  return static_cast<int>(stated);
}

bool FitReadCalibration(const double* channels, const double* energies, int n, const double* heldOffset) {
  // The fit numbers its terms by power (coef[0] the offset); the read calibration keeps x^4 first.
  double coef[5] = {heldOffset ? *heldOffset : 0.0, 0.0, 0.0, 0.0, 0.0};
  // Fits offset, gain and x^2; a held offset is switched off here and keeps the value placed in
  // coef[0].
  const unsigned char enable[5] = {static_cast<unsigned char>(heldOffset ? 0 : 1), 1, 1, 0, 0};
  // A point the file spells as "nan" or beyond the bound gives a calibration the load refuses,
  // rather than a fit that fails quietly and leaves the record uncalibrated.
  if (n > 0 && (!std::all_of(channels, channels + n, IsReadableFileValue) ||
                !std::all_of(energies, energies + n, IsReadableFileValue))) {
    g_ReadCalibCoeffs[3] = std::nan("");
    return true;
  }
  // The fit works on the local array, so a failure leaves the read calibration untouched.
  if (!FitPolynomial(channels, energies, enable, coef, n, 5)) return false;
  // The order is reversed on copying: power p goes to index 4 - p.
  g_ReadCalibCoeffs[4] = coef[0];
  g_ReadCalibCoeffs[3] = coef[1];
  g_ReadCalibCoeffs[2] = coef[2];
  g_ReadCalibCoeffs[1] = 0.0;
  g_ReadCalibCoeffs[0] = 0.0;
  return true;
}

int RunTextReader(const std::string& path, int mode, int64_t position, int record, const TextReaderSteps& steps,
                  std::initializer_list<int> modes) {
  return RunReaderCall(path, mode, modes, [&](ReaderFrame& frame) {
    switch (frame.Mode()) {
      case READER_DETECT:
        return steps.claimed(path, frame) ? 1 : 0;
      case READER_INFO:
        return steps.info ? steps.info(frame) : 0;
      case READER_OPEN:
      case READER_OPEN_SECOND:
        return steps.open(frame);
      // Both read modes end here, and so would any further mode a reader puts in its list without
      // a case above.
      default:
        return steps.read(frame, position, record);
    }
  });
}

int RunRecordTextReader(const ReaderRequest& request, const TextReaderSteps& steps) {
  return RunTextReader(request.path, request.mode, request.position, request.record, steps,
                       {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND});
}
