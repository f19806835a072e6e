/*
 * Text and tag helpers that work on the scanner's current tag. Two of them move the scanner on, so
 * a caller must not expect to stand on the same tag afterwards.
 */
#include "readers/n42/N42v2006Shared.h"

#include <algorithm>

#include "load/ReadResult.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"

using n42::HoldsAfterFirst;
using platform::Contains;

void SplitAtBlanks(const std::string& text, std::string parts[3]) {
  // Missing parts stay empty: "35.1 -106.5 1600 m" gives "35.1", "-106.5" and "1600 m", while
  // "35.1" fills the first part alone.
  parts[0] = parts[1] = parts[2] = "";
  const int first = platform::Find(text, ' ');
  if (first < 0) {
    parts[0] = text;
    return;
  }
  parts[0] = platform::Left(text, first);
  const int second = platform::Find(text, ' ', first + 1);
  if (second < 0) {
    parts[1] = platform::Mid(text, first + 1);
    return;
  }
  parts[1] = platform::Mid(text, first + 1, second - first - 1);
  parts[2] = platform::Mid(text, second + 1);
}

int ReadChannelData(N42TagScanner& scan, double* counts, int capacity, int& dirty) {
  n42::ChannelDataParser parser(counts, capacity, Contains(scan.Up(), "COUNTEDZERO"), dirty);
  auto take = [&](double v) { parser.Take(v); };
  int count = parser.Count();
  if (scan.Numbers(take)) {
    count = parser.Count();
  } else if (scan.Next()) {
    if (Contains(scan.Raw(), "</ChannelData>")) {
      count = std::min(3, capacity);
      std::fill(counts, counts + count, 0.0);
    } else {
      scan.Numbers(take);
      count = parser.Count();
    }
  }
  // The three zero channels of an empty element are not counted here, since they hold 0 already.
  dirty = parser.Count();
  // A list longer than the store, or a record longer than the display keeps, loses channels: the
  // loader tells the analyst.
  if (parser.Cut() || count > kMaxDisplayedChannels) NoteReadTruncated();
  return count;
}

bool IsGenericNonRecordSpectrum(const std::string& up) {
  // Matches when the first SPECTRUM in the tag is the start of SPECTRUMID; '<SPECTRUM SPECTRUMID='
  // has an earlier one and goes on to the tests below.
  const size_t spectrum = up.find("SPECTRUM");
  if (spectrum != std::string::npos && spectrum == up.find("SPECTRUMID")) return true;
  if (Contains(up, "\"SPECTRUM\"")) return true;
  if (HoldsAfterFirst(up, "RAWSPECTRUMSTART") || HoldsAfterFirst(up, "RAWSPECTRUMSTOP")) return true;
  if (Contains(up, "SPECTRUM DETECTOR=\"NEUTRON") || Contains(up, "SPECTRUM DETECTOR=\"GMTUBE")) return true;
  return Contains(up, "SPECTRUM DETECTOR=\"") && HoldsAfterFirst(up, "N\" SAMPLENUMBER");
}

// One tag is used up even when it does not open analysis results. Without an end tag the names are
// gathered to the end of the file.
void ReadSaicAnalysisResults(N42TagScanner& scan, std::string& list) {
  list.clear();
  if (!scan.Next()) return;
  if (!Contains(scan.Up(), "ANALYSISRESULTS") || n42::IsEndTag(scan.Up())) return;
  while (scan.Next()) {
    const std::string& up = scan.Up();
    if (n42::IsEndTag(up) && Contains(up, "ANALYSISRESULTS")) return;
    if (Contains(up, "NUCLIDENAME") && !n42::IsEndTag(up)) n42::AddToNuclideList(list, scan.TrimmedText());
  }
}
