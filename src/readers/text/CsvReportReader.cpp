// Three-column CSV spectrum reports: column 1 holds the count of the next channel on every row,
// columns 2 and 3 labelled header values and a small energy calibration table.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Text.h"
#include "readers/common/ReaderRunners.h"
#include "readers/text/TextLogKit.h"

namespace {

// Recognises, opens and reads a report that holds one spectrum, through three functions handed to
// RunRecordReader. Claimed judges the shape of the rows, Open gathers the instrument text and
// device path and marks a single record, and Read walks the lines once for counts, times and
// calibration. Open and Read both begin with ResetReadResult and leave what they find in the
// shared g_Read globals.
constexpr int kLineLimit = 300;
constexpr int kProbeLines = 100;
constexpr int kLabelledLinesNeeded = 11;
constexpr int kCalibrationPairs = 10;

// One line of the wrong shape refuses the file, a blank one included, since it has no comma. The
// claim succeeds at the eleventh labelled row, so later lines go unjudged; a file that ends sooner
// is refused.
bool Claimed(const std::string&, ReaderFrame& frame) {
  TextLines lines(frame);
  int labelled = 0;
  for (int n = 0; n < kProbeLines && lines.Next(kLineLimit); ++n) {
    // A count written "nan." or "inf." stands where a number stands; the load refuses it.
    const std::string line = NonFiniteWordsAsZero(lines.Line());
    const size_t comma = line.find(',');
    const size_t dot = line.find('.');
    // The point must stand in column 1: "12.,Live:,3" passes, "12,4.5,3" does not.
    if (comma == std::string::npos || dot == std::string::npos || dot > comma) return false;
    if (line.find(',', comma + 1) == std::string::npos) return false;
    for (size_t i = 0; i < comma; ++i) {
      if (line[i] != '.' && (line[i] < '0' || line[i] > '9')) return false;
    }
    for (size_t i = comma + 1; i < line.size() && line[i] != ','; ++i) {
      // Letters and the colon sort above '9', so a label counts here while a plain number such as
      // "512." does not.
      if (line[i] > '9') {
        ++labelled;
        break;
      }
    }
    if (labelled >= kLabelledLinesNeeded) return true;
  }
  return false;
}

// The trimmed text after `key` when the key stands after the line's first character (compared
// without case when `anyCase`); false when it does not.
bool TextAfterKey(const std::string& line, std::string_view key, bool anyCase, std::string& text) {
  const int at = anyCase ? platform::FindNoCase(line, key) : platform::Find(line, key);
  // Column 1 holds a count, so a key at the very start of the line is no label.
  if (at <= 0) return false;
  text = TrimmedText(std::string_view(line).substr(static_cast<size_t>(at) + key.size()));
  return true;
}

void AppendInstrumentText(const std::string& text) {
  CopyBounded(g_ReadInstrumentInfo, std::string(g_ReadInstrumentInfo) + text);
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  g_ReadDevicePath = "UNKNOWN/";
  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    const std::string& line = lines.Line();
    std::string text;
    if (TextAfterKey(line, "Detector:,", false, text) || TextAfterKey(line, "Detector Description:,", false, text)) {
      AppendInstrumentText(text + ";  ");
    }
    if (TextAfterKey(line, "Detector Serial Number:,", false, text)) AppendInstrumentText("Serial: " + text + ";  ");
    // This key also matches the end of "Detector Description:,", so such a line feeds both the
    // instrument text and the device path, giving for example "UNKNOWN/NAI/".
    if (TextAfterKey(line, "Description:,", false, text)) {
      const std::string kind = UpperText(text);
      for (const char* word : {"NAI", "LABR", "CZT", "HPGE"}) {
        if (kind.find(word) != std::string::npos) g_ReadDevicePath += std::string(word) + "/";
      }
    }
    frame.StepOpenProgress(lines.Tell());
  }
  g_ScanRecordPositions.Set(1, 0);
  frame.FinishOpenProgress();
  return 1;
}

// The calibration from the table's pairs: one pair gives the gain alone, two a line, more a
// quadratic.
void SetCalibration(const double* channels, const double* energies, int n) {
  // Coefficient 4 is the offset, 3 the gain and 2 the quadratic term. Pairs (100, 205) and (500,
  // 1005) give gain 2 and offset 5. With no pairs, nothing is set.
  if (n == 1) {
    g_ReadCalibCoeffs[4] = 0.0;
    // A channel at or near zero cannot be divided by, so the gain then stays as it was.
    if (channels[0] > 0.01) g_ReadCalibCoeffs[3] = energies[0] / channels[0];
    g_ReadCalibCoeffs[2] = 0.0;
  } else if (n == 2) {
    double line[2];
    if (FitLine(line, channels, energies, 2)) {
      g_ReadCalibCoeffs[4] = line[0];
      g_ReadCalibCoeffs[3] = line[1];
      g_ReadCalibCoeffs[2] = 0.0;
    }
  } else if (n >= 3) {
    FitReadCalibration(channels, energies, n);
  }
}

int Read(ReaderFrame& frame, int64_t) {
  ResetReadResult();
  g_ReadRemark = "No Description Provided";
  int channels = 0;
  enum { kOff, kHeading, kPairs } table = kOff;
  double pairChannels[kCalibrationPairs] = {};
  double pairEnergies[kCalibrationPairs] = {};
  int pairs = 0;

  TextLines lines(frame);
  while (lines.Next(kLineLimit)) {
    const std::string& line = lines.Line();
    const std::string key = UpperText(TrimmedText(line));
    if (key.empty()) continue;
    const size_t comma = key.find(',');
    // The count is taken before any label is looked at, because the branches below leave the row
    // early and its channel would be lost.
    if (comma != std::string::npos && comma > 0) {
      if (SetReadChannel(channels, TextNumber(std::string_view(key).substr(0, comma)))) ++channels;
    }
    std::string text;
    if (TextAfterKey(line, "SAMPLE DESCRIPTION:,", true, text)) g_ReadRemark = text;
    if (TextAfterKey(line, "ACQUISITION STARTED:,", true, text)) {
      // Without a blank the whole text becomes the date and the time is empty.
      const size_t blank = text.find(' ');
      g_ReadStartDate = TrimmedText(std::string_view(text).substr(0, blank));
      g_ReadStartTime = blank == std::string::npos ? std::string() : TrimmedText(std::string_view(text).substr(blank));
      continue;
    }
    if (TextAfterKey(line, "COUNTING TIME (SEC):,", true, text)) {
      g_ReadLiveTime = TextNumber(text);
      continue;
    }
    if (key.find(",ENERGY CAL DATA,") != std::string::npos) {
      table = kHeading;
      continue;
    }
    if (table == kHeading) {
      // The column heading must be the next row that reaches this point, or the table is dropped;
      // blank lines do not matter.
      table = key.find(",CHANNEL,KEV") != std::string::npos ? kPairs : kOff;
    } else if (table == kPairs) {
      const auto fields = CommaFields(key);
      double channel = fields.size() > 1 ? TextNumber(fields[1]) : 0.0;
      double energy = fields.size() > 2 ? TextNumber(fields[2]) : 0.0;
      // With ten pairs stored, a further row is treated as zeros, which ends the table and keeps
      // the writes inside the arrays.
      if (pairs >= kCalibrationPairs) channel = energy = 0.0;
      // A row with both values zero or absent closes the table, and only then is the calibration
      // worked out. A pair with channel 0 and a nonzero energy still counts.
      if (channel != 0.0 || energy != 0.0) {
        pairChannels[pairs] = channel;
        pairEnergies[pairs] = energy;
        ++pairs;
      } else {
        table = kOff;
        SetCalibration(pairChannels, pairEnergies, pairs);
      }
    }
  }
  g_ReadChannelCount = SetReadChannelCount(channels);
  // Success rests on the counts alone; a report without times or a calibration table still reads.
  return channels > 0 ? 1 : 0;
}

}  // namespace

int SpectrumReader::ReadCsvReport(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position, {Claimed, Open, Read});
}
