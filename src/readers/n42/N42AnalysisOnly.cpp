/*
 * Turns an N42-style nuclide report into a single record, with detection, open and read each
 * scanning the file anew. Detection wants a filled NuclideName near the start; the open runs
 * through the whole file, passing tags to NuclideLines and registering position 0 as record 1; a
 * read picks up the time stamp, the neutron rate and the first ChannelData list. Results leave
 * through the g_Read globals, which open and read clear first with ResetReadResult.
 */
#include "readers/n42/N42AnalysisOnly.h"

#include <algorithm>
#include <array>
#include <string>

#include "load/ReadResult.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42NuclideLines.h"

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr size_t kHeadBytes = 300;
constexpr int kDetectTags = 30;
constexpr int kReadTags = 1000;
constexpr int kEmptyChannels = 1024;
constexpr double kGain = 1.5;             // keV per channel: the files give no calibration
constexpr double kNeutronSeconds = 60.0;  // the count rate is per minute

constexpr std::array<n42::NuclideRule, 4> kNuclideRules = {{
    {"<NuclideName", n42::NuclidePiece::Name},
    {"<NuclideType", n42::NuclidePiece::Type},
    {"<NuclideIDConfidenceIndication", n42::NuclidePiece::Confidence},
    {"<NuclideIDConfidenceDescription", n42::NuclidePiece::Description},
}};

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  std::string head = frame.ReadAt(0, kHeadBytes);
  // Cuts the head at its first zero byte. Without one, find returns npos, the largest size_t, and
  // min keeps the full length.
  head.resize(std::min(head.size(), head.find('\0')));
  if (!Contains(head, "<NuclideAnalysis>")) return 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    // A NuclideName with blank text does not claim the file; the search goes on until 30 tags are
    // used up.
    if (!StartsWith(scan.Raw(), "</") && Contains(scan.Raw(), "<NuclideName>") && !scan.TrimmedText().empty()) return 1;
  }
  return 0;
}

int Open(SpectrumReader& reader, ReaderFrame& frame) {
  ResetReadResult();
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  n42::NuclideLines lines(kNuclideRules);
  while (scan.Next()) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</") || StartsWith(raw, "<!--")) continue;
    // A later library replaces an earlier one.
    if (Contains(raw, "<Library name=")) {
      CopyBounded(g_ReadInstrumentInfo, n42::QuotedValue(raw, 1));
      continue;
    }
    lines.Take(scan);
  }
  frame.FinishOpenProgress();
  g_ScanRecordPositions.Set(1, 0);
  return 1;
}

// "14:02:33-2010.11.05": the time before the first '-', the date after it with its month named.
void TakeTimestamp(const std::string& text) {
  const int dash = platform::Find(text, '-');
  // Without a dash the whole text becomes the start time and the date is left alone. In the
  // example above the dash is at index 8, so Left gives 14:02:33 and Mid from 9 gives 2010.11.05.
  if (dash < 0) {
    g_ReadStartTime = text;
    return;
  }
  g_ReadStartTime = platform::Trimmed(platform::Left(text, dash));
  g_ReadStartDate = n42::MonthNameDate(platform::Mid(text, dash + 1));
}

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  ResetReadResult();
  frame.SeekTo(request.position);
  N42TagScanner scan(reader, frame.File());
  bool spectrumTaken = false;
  // Closing tags and comments count towards the 1,000 as well; tags beyond that are not looked at.
  for (int n = 0; n < kReadTags && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "<!") || StartsWith(raw, "</")) continue;
    if (StartsWith(raw, "<Timestamp>")) {
      TakeTimestamp(scan.TrimmedText());
    } else if (!spectrumTaken && StartsWith(raw, "<ChannelData")) {
      // Line breaks separate counts like blanks; runs of counted zeroes stay within the spectrum.
      n42::ChannelDataParser parser(g_ReadCounts + 1, n42::kChannelCapacity, Contains(scan.Up(), "COUNTEDZERO"),
                                    n42::kChannelCapacity);
      scan.Numbers([&](double value) { parser.Take(value); });
      if (parser.Cut()) NoteReadTruncated();
      SetReadChannelCount(parser.Count());
      spectrumTaken = true;
    } else if (StartsWith(raw, "<MeanNeutronCountRate>")) {
      // A rate of 120 per minute is stored as 120 counts over 60 seconds, so dividing the two
      // gives 2 per second.
      g_ReadNeutronCounts = platform::Atof(scan.TrimmedText());
      g_ReadNeutronTime = kNeutronSeconds;
    }
  }
  if (!spectrumTaken) {
    // Clears elements 1 to 1,025: the 1,024 channels and the one after them.
    std::fill(g_ReadCounts + 1, g_ReadCounts + 2 + kEmptyChannels, 0.0);
    SetReadChannelCount(kEmptyChannels);
    g_ReadAnalysisText = kAnalysisOnlyNoSpectra;
  }
  g_ReadCalibCoeffs[n42::kGain] = kGain;
  return 1;
}

}  // namespace

int SpectrumReader::ReadN42AnalysisOnly(ReaderRequest request) {
  return RunRecordReaderCall(request, {READER_DETECT, READER_OPEN, READER_READ, READER_READ_SECOND},
                             [&](ReaderFrame& frame) {
                               switch (request.mode) {
                                 case READER_DETECT:
                                   return Detect(*this, frame);
                                 case READER_OPEN:
                                   return Open(*this, frame);
                                 default:
                                   return Read(*this, frame, request);
                               }
                             });
}
