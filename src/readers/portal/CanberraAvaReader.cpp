/*
 * Recognises the file, announces its spectrum on open and reads it on request, passing results on
 * through the g_Read globals; the return value only tells success. Open and Read both scan the
 * tags in file order with a scanner of their own and stop at the first spectrum tag, so a
 * parameter placed after it is not seen. Both reset the globals before scanning, because the
 * joining of instrument text and remark takes an empty text to mean that nothing has been stored
 * yet. Open gathers the instrument text, Read the remark, the counts, the times and the start;
 * both take the calibration.
 */
#include "readers/portal/CanberraAva.h"

#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"

using platform::StartsWith;

namespace {

constexpr int kRootTags = 3;
constexpr int kParameterTags = 10;
constexpr int kInstrumentLimit = 999;
constexpr int kCountValues = 33000;
// Where a parameter's value is looked for: its quote follows "value=" (code of one or two digits).
constexpr int kValueSearchFrom = 25;
// Where a calibration parameter's number starts, and how many characters it may take.
constexpr int kCoefficientAt = 28;
constexpr int kCoefficientWidth = 10;
constexpr const char* kSpectrumTag = "<spectrum start=";

// The closing quote after the code keeps "1" from matching "10". The match is literal, so `code`
// must come first and `value` must follow after one blank.
bool IsParameter(const std::string& tag, const char* code) {
  return StartsWith(tag, std::string("<parameter code=\"") + code + "\" value=");
}

std::string ParameterValue(const std::string& tag) { return n42::QuotedValue(tag, kValueSearchFrom); }

// Codes 49, 50 and 51: offset, gain and x^2.  True when the tag was one of them.
bool TakeCoefficient(const std::string& tag) {
  static constexpr struct {
    const char* code;
    int term;
  } kTerms[] = {{"49", n42::kOffset}, {"50", n42::kGain}, {"51", n42::kX2}};
  for (const auto& t : kTerms) {
    if (!IsParameter(tag, t.code)) continue;
    // With a two-digit code the value's opening quote is at index 27, so the number starts at 28.
    // The slice is fixed at ten characters: "0.123456789" is read as 0.12345678.
    g_ReadCalibCoeffs[t.term] = platform::Atof(platform::Mid(tag, kCoefficientAt, kCoefficientWidth));
    return true;
  }
  return false;
}

// The first value is taken as it is (even empty); later ones join after `separator` when they
// say something.
void JoinInstrument(const std::string& value, const char* first, const char* separator) {
  // Instrument "Ava" followed by serial "12" gives "Ava;   Serial Number: 12"; a serial that comes
  // first goes in without the separator.
  if (g_ReadInstrumentInfo[0] == '\0') {
    n42::AppendInstrumentPiece(first + value, kInstrumentLimit);
  } else if (!value.empty()) {
    n42::AppendInstrumentPiece(separator + value, kInstrumentLimit);
  }
}

// The quoted value of `name` when the attribute stands after the tag's first character.
std::string Attribute(const std::string& tag, const char* name) {
  if (!n42::HoldsAfterFirst(tag, name)) return {};
  return n42::QuotedValue(tag, static_cast<int>(tag.find(name)));
}

// "Tue Mar 12 10:20:30 GMT+0100 2010": the date "12-Mar-2010" and the time "10:20:30 (+01)".  A
// value with fewer than three blanks before its last one is kept whole as the date (the time
// stays as reset).
void TakeStart(const std::string& tag) {
  // The blank before `start=` keeps the search from matching the tail of a longer attribute name.
  const std::string value = platform::Trimmed(Attribute(tag, " start="));
  size_t blanks[3] = {};
  size_t from = 0;
  for (size_t& blank : blanks) {
    blank = value.find(' ', from);
    if (blank == std::string::npos) break;
    from = blank + 1;
  }
  const size_t last = value.rfind(' ');
  // All three must be tested: the loop breaks at the first blank it misses and leaves the later
  // entries at 0, not npos. The year needs a further blank, so "Mar 12 10:20:30 2010" stays whole.
  if (blanks[2] == std::string::npos || blanks[0] == std::string::npos || blanks[1] == std::string::npos ||
      last <= blanks[2]) {
    g_ReadStartDate = value;
    return;
  }
  const std::string month = value.substr(blanks[0] + 1, blanks[1] - blanks[0] - 1);
  const std::string day = value.substr(blanks[1] + 1, blanks[2] - blanks[1] - 1);
  g_ReadStartDate = day + "-" + month + "-" + value.substr(last + 1);
  std::string time = value.substr(blanks[2] + 1, last - blanks[2] - 1);
  const size_t gmt = time.find("GMT");
  // In the example `time` is "10:20:30 GMT+0100" with GMT at 9; the three characters from 12 are
  // "+01". The blank before GMT is kept, and a time without a zone is left as it is.
  if (gmt != std::string::npos && gmt > 0) time = time.substr(0, gmt) + "(" + platform::Mid(time, static_cast<int>(gmt) + 3, 3) + ")";
  g_ReadStartTime = time;
}

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  // The closing quote is left out, so any path after the host is accepted.
  const std::string root = std::string("<mcadata xmlns=\"") + kCanberraAvaNamespaceDomain;
  bool rooted = false;
  // The loop goes on after a match, so the parameter search below starts at the fourth tag.
  for (int n = 0; n < kRootTags && scan.Next(); ++n) rooted = rooted || StartsWith(scan.Raw(), root);
  if (!rooted) return 0;
  for (int n = 0; n < kParameterTags && scan.Next(); ++n) {
    if (StartsWith(scan.Raw(), "<parameter code=")) return 1;
  }
  return 0;
}

int Open(SpectrumReader& reader, ReaderFrame& frame) {
  ResetReadResult();
  g_ReadDevicePath = kCanberraAvaDevicePath;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  scan.Next();
  bool found = false;
  // `found` is tested first, so the scanner is not moved past the spectrum tag.
  while (!found && scan.Next()) {
    const std::string& tag = scan.Raw();
    if (StartsWith(tag, "</")) continue;
    frame.StepOpenProgress(scan.Position());
    if (IsParameter(tag, "0") || IsParameter(tag, "1")) {
      JoinInstrument(ParameterValue(tag), "", ";   ");
    } else if (IsParameter(tag, "80")) {
      JoinInstrument(ParameterValue(tag), "Serial Number: ", ";   Serial Number: ");
    } else if (!TakeCoefficient(tag)) {
      found = StartsWith(tag, kSpectrumTag);
    }
  }
  frame.FinishOpenProgress();
  if (g_ReadInstrumentInfo[0] == '\0') n42::AppendInstrumentPiece("Canberra AVA File.", kInstrumentLimit);
  // Position 0 makes Read start at the top of the file, where it meets the parameters ahead of the
  // spectrum again.
  g_ScanRecordPositions.Set(0, 0);
  g_ScanRecordPositions.Set(1, 0);
  return found ? 1 : 0;
}

void ReadSpectrum(N42TagScanner& scan) {
  // A copy, so that the attributes read below do not depend on what Text() does to the scanner.
  const std::string tag = scan.Raw();
  // The whole element text: a long list is not cut before its values are counted.
  const std::string text = scan.Text();
  // Counts are stored from index 1. If the file ends before any text, the channel count is 0.
  const int values = text == kXmlEndOfFile ? 0 : ParseNumberList(g_ReadCounts + 1, kCountValues, text, 0);
  SetReadChannelCount(values);
  // A missing attribute leaves the time as reset instead of storing a parsed empty text.
  if (n42::HoldsAfterFirst(tag, "elapsed_real=")) g_ReadRealTime = platform::Atof(Attribute(tag, "elapsed_real="));
  if (n42::HoldsAfterFirst(tag, "elapsed_live=")) g_ReadLiveTime = platform::Atof(Attribute(tag, "elapsed_live="));
  TakeStart(tag);
}

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  ResetReadResult();
  frame.SeekTo(request.position);
  N42TagScanner scan(reader, frame.File());
  while (scan.Next()) {
    const std::string& tag = scan.Raw();
    if (IsParameter(tag, "2")) {
      // Code 2 replaces the remark while code 3 adds to it, so order matters: "Soil" then "Site 4"
      // gives "Soil;   Site 4".
      g_ReadRemark = ParameterValue(tag);
    } else if (IsParameter(tag, "3")) {
      const std::string value = ParameterValue(tag);
      if (g_ReadRemark.empty()) {
        g_ReadRemark = value;
      } else if (!value.empty()) {
        g_ReadRemark += ";   " + value;
      }
    } else if (!TakeCoefficient(tag) && StartsWith(tag, kSpectrumTag)) {
      ReadSpectrum(scan);
      break;
    }
  }
  if (g_ReadRemark.empty()) g_ReadRemark = "No description provided.";
  // Success is returned even if no spectrum tag was met; the counts then stay as reset.
  return 1;
}

}  // namespace

int SpectrumReader::ReadCanberraAva(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return Detect(*this, frame);
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return Open(*this, frame);
                           // Takes both read modes of the list above.
                           default:
                             return Read(*this, frame, request);
                         }
                       });
}
