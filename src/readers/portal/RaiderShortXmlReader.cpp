/*
 * Recognises a RAIDER short XML file by its name and first lines, opens it as a single record and
 * reads that record in one pass over its tags. ReadRaiderShortXml picks the step by the request's
 * mode, and results go out through the global read result, which Open and Read each reset first.
 * Within Read the order of the elements matters: the neutron counts are worked out from the times
 * met before the rate, and a nuclide's type and confidence are looked for right behind its name.
 */
#include "readers/portal/RaiderShortXml.h"

#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kFirstLineLimit = 256;
constexpr int kHeaderLineLimit = 1000;
constexpr int kSpectrumSearchLines = 50;
constexpr int kCountValues = 32800;
// Times up to this length count as not measured when the neutron time is chosen.
constexpr double kShortestTime = 0.02;
constexpr double kDefaultGain = 1.5;
constexpr const char* kNoRemark = "No Description Provided";

// Gives an empty string when nothing could be read, so at the end of the file Detect's checks fail
// as they do on a line without the marker.
std::string Line(platform::File& file, int limit) {
  std::vector<char> buffer(static_cast<size_t>(limit) + 2, '\0');
  if (text_fgets(buffer.data(), limit, file) == 0) return {};
  return buffer.data();
}

// The three header elements must stand on the three lines after the XML declaration, in this
// order, as each check uses up one line. The spectrum tag may then come on any of the next 50. The
// comparison is case-sensitive, unlike the tag matching in Read.
int Detect(ReaderFrame& frame, const std::string& path) {
  std::string name = path;
  if (!platform::EndsWithNoCase(platform::TrimRight(name, ' '), ".XML")) return 0;
  frame.SeekTo(0);
  platform::File& file = frame.File();
  if (!Contains(Line(file, kFirstLineLimit), "<?xml version")) return 0;
  for (const char* start : {"<IdResult", "<DeviceId", "<SurveyId"}) {
    if (!Contains(Line(file, kHeaderLineLimit), start)) return 0;
  }
  for (int n = 0; n < kSpectrumSearchLines; ++n) {
    if (n42::HoldsAfterFirst(Line(file, kHeaderLineLimit), "<Spectrum>")) return 1;
  }
  return 0;
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  n42::AppendInstrumentPiece("RAIDER Short XML File");
  g_ReadDevicePath = kRaiderShortXmlDevicePath;
  g_ScanRecordPositions.Set(1, 0);
  frame.FinishOpenProgress();
  return 1;
}

// Comments are skipped because they may hold the text of an element that Read would otherwise take
// for a real tag.
bool IsPassedOver(const std::string& tag) { return StartsWith(tag, "<!--") || StartsWith(tag, "</"); }

void TakeStart(const std::string& text) {
  const int t = platform::Find(text, 'T');
  if (t < 0) {
    g_ReadStartDate = n42::MonthNameDate(text);
    return;
  }
  g_ReadStartTime = platform::Mid(text, t + 1, 15);
  g_ReadStartDate = n42::MonthNameDate(platform::Left(text, t));
}

// Needs the times already read, since a time that comes after the rate does not change the result.
// The real time wins over the live time: a rate of 2 with 8 live and 10 real seconds gives 20
// counts. With neither time usable, both results are 0.
void TakeNeutronRate(double rate) {
  g_ReadNeutronTime = 0.0;
  if (g_ReadLiveTime > kShortestTime) g_ReadNeutronTime = g_ReadLiveTime;
  if (g_ReadRealTime > kShortestTime) g_ReadNeutronTime = g_ReadRealTime;
  g_ReadNeutronCounts = g_ReadNeutronTime > 0.0 ? rate * g_ReadNeutronTime : 0.0;
}

enum class Follow { Taken, Other, End };

// One more piece of a nuclide's report: the second of the next two tags, when it is `tag`, adds
// its text through `add`.  Other: that tag is some other element, left for the caller to handle.
template <typename Fn>
Follow TakeFollowing(N42TagScanner& scan, const char* tag, Fn&& add) {
  // The first tag is the closing one of the element just read, the second the candidate.
  if (!scan.Next() || !scan.Next()) return Follow::End;
  if (!Contains(scan.Raw(), tag)) return Follow::Other;
  add(scan.TrimmedText());
  return Follow::Taken;
}

// The nuclide texts of one name, then its type and confidence when they follow.  True when the
// scanner stands on a tag that is still to be handled.
bool TakeNuclide(N42TagScanner& scan, const std::string& name) {
  // An empty list marks the first nuclide, which writes the headings; later ones are only
  // appended.
  if (g_ReadReportedNuclides.empty()) {
    g_ReadAnalysisText = "Nuclides Reported in File: \r\n" + name;
    g_ReadReportedNuclides = "Reported in File:  " + name;
    g_ReadRemark = g_ReadRemark == kNoRemark ? "NuclideID: " + name : g_ReadRemark + ":   NuclideID: " + name;
  } else {
    g_ReadAnalysisText += "\r\n" + name;
    g_ReadReportedNuclides += ",  " + name;
    g_ReadRemark += ", " + name;
  }
  Follow follow = TakeFollowing(scan, "<NuclideType>", [](const std::string& type) { g_ReadAnalysisText += "    " + type; });
  // Without a type the confidence is not looked for either. The tag in hand may already be the
  // next nuclide's name, so Read must handle it before moving on.
  if (follow != Follow::Taken) return follow == Follow::Other;
  follow = TakeFollowing(scan, "<NuclideIDConfidenceIndication>", [](const std::string& confidence) {
    g_ReadAnalysisText += "   ( Confidence: " + confidence + " )";
  });
  return follow == Follow::Other;
}

// The counts, split at single blanks: two blanks in a row give a channel of 0.
void TakeSpectrum(const std::string& text) {
  // The added blank ends the last number, as a count is taken only when a blank follows: "5 7  9"
  // gives channels 5, 7, 0 and 9. Empty text still gives one channel, which Read then rejects as
  // too few.
  const std::string counts = platform::Trimmed(text) + " ";
  int n = 0;
  size_t from = 0;
  for (size_t blank = counts.find(' '); blank != std::string::npos && n < kCountValues; blank = counts.find(' ', from)) {
    // Channels are stored from element 1 on, so n is also the number stored so far.
    g_ReadCounts[1 + n++] = platform::Atof(std::string_view(counts).substr(from, blank - from));
    from = blank + 1;
  }
  SetReadChannelCount(n);
}

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  ResetReadResult();
  g_ReadRemark = kNoRemark;
  frame.SeekTo(request.position);
  N42TagScanner scan(reader, frame.File());
  // A tag read past while a nuclide's report was looked for is held for this loop.
  bool held = false;
  // While a tag is held the scanner must not advance, or the element after a nuclide's report
  // would be lost.
  while (held || scan.Next()) {
    held = false;
    if (IsPassedOver(scan.Raw())) continue;
    const std::string& up = scan.Up();
    if (Contains(up, "<REALTIME>")) {
      g_ReadRealTime = platform::Atof(scan.TrimmedText());
    } else if (Contains(up, "<LIVETIME>")) {
      g_ReadLiveTime = platform::Atof(scan.TrimmedText());
    } else if (Contains(up, "<STARTTIME>")) {
      TakeStart(scan.TrimmedText());
    } else if (Contains(up, "<NEUTRONCOUNTRATE>")) {
      TakeNeutronRate(platform::Atof(scan.TrimmedText()));
    } else if (Contains(up, "<NUCLIDENAME>")) {
      const std::string name = scan.TrimmedText();
      if (!name.empty()) held = TakeNuclide(scan, name);
    } else if (Contains(up, "<SPECTRUM>")) {
      // The untrimmed text is needed to compare it with the end-of-file marker, which must not be
      // split into counts.
      const std::string text = scan.Text();
      if (text != kXmlEndOfFile) TakeSpectrum(text);
    }
  }
  if (g_ReadChannelCount < 2) return 0;
  // The loop above takes no calibration from the file, so a gain still at zero is replaced by 1.5.
  if (g_ReadCalibCoeffs[n42::kGain] == 0.0) g_ReadCalibCoeffs[n42::kGain] = kDefaultGain;
  return 1;
}

}  // namespace

int SpectrumReader::ReadRaiderShortXml(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return Detect(frame, request.path);
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return Open(frame);
                           default:
                             // Serves both read modes; a mode added to the list above without its
                             // own case would also be read as a record.
                             return Read(*this, frame, request);
                         }
                       });
}
