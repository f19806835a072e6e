// The RPM portal reader's opening of a run (its detectors, their per-sample count rates and the
// record count) and its record reads (one sample's window sums over the selected detectors).
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "load/ReadResult.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/portal/PortalRpm.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace rpm {

using platform::Contains;
using platform::StartsWith;

// Callers join the instrument type and the instrument ID with nothing between them, so one string
// is searched for both: "PortalMonitor" and "SAIC RPM8" become "PORTALMONITORSAIC RPM8", which
// gives Saic. An ID without the portal monitor type gives None, and then neither Open nor
// ReadRecord counts its detectors.
Dialect DialectOf(const std::string& identity) {
  const std::string up = platform::ToUpper(identity);
  if (!Contains(up, "PORTALMONITOR")) return Dialect::None;
  if (Contains(up, "SAIC RPM")) return Dialect::Saic;
  if (Contains(up, "NUCSAFE RPM")) return Dialect::Nucsafe;
  return Dialect::None;
}

// A Saic gamma tag can carry the window behind a comma: from Detector="Aa1,Window 3" the name is
// Aa1, so all windows of a detector share it. Open and ReadRecord must cut names alike, or a
// stored name is not found again. Without an opening quote the name is empty; without an end mark
// it runs to the end of the tag.
std::string DetectorNameOf(const std::string& raw, bool saicGamma) {
  const size_t open = raw.find('"');
  if (open == std::string::npos) return {};
  const size_t end = raw.find(saicGamma ? ',' : '"', open + 1);
  return raw.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
}

// Seconds keep one decimal: in "2010-05-03T12:34:56.78Z" the T is at 10 and the point at 19, so 10
// characters from 11 on give "12:34:56.7", and the Z is put back after a blank. Text without a T
// is all date.
void SplitStartTime(const std::string& text, std::string& date, std::string& time) {
  const size_t t = text.find('T');
  if (t == std::string::npos) {
    date = text;
    time.clear();
    return;
  }
  const size_t point = text.find('.');
  const size_t d = point == std::string::npos ? text.size() : point;
  date = text.substr(0, t);
  time = d >= t ? text.substr(t + 1, d - t + 1) : std::string();
  const size_t z = time.find('Z');
  if (z != std::string::npos) time.erase(z);
  if (Contains(text, "Z")) time += " Z";
}

namespace {

std::string ElementText(N42TagScanner& tags) {
  std::string text = tags.Text();
  return text == kXmlEndOfFile ? std::string() : text;
}

bool TagHasAfterFirst(const std::string& up, std::string_view what) {
  return up.size() > 1 && up.find(what, 1) != std::string::npos;
}

// The detector number (from 1) of `name` among the kind's names, a new one appended when absent;
// past the cap every new name shares the element after the last counted one.
int DetectorOf(const std::string& name, bool neutron) {
  std::string* names = neutron ? g_NeutronDetectorNames : g_GammaDetectorNames;
  int* on = neutron ? g_NeutronDetectorOn : g_GammaDetectorOn;
  int& count = neutron ? g_NeutronDetectorCount : g_GammaDetectorCount;
  const int cap = neutron ? kNeutronCap : kGammaCap;
  // The search goes one element past the count, because names beyond the cap are kept there and
  // the latest of them must be found again. An empty name may match only a counted element;
  // otherwise the cleared element after them would pass for it.
  for (int d = 1; d <= count + 1 && d < kDetectorTableElements; ++d)
    if (names[d] == name && (d <= count || !name.empty())) return d;
  const int d = std::min(count + 1, cap + 1);
  names[d] = name;
  on[d] = 1;
  if (count < cap) ++count;
  return d;
}

// The value is added while the time is replaced: the windows of one detector arrive as separate
// lists and build up its total, but they cover the same sample. A detector beyond the series'
// range is left out here though it keeps its name and its on flag.
void AddToSeries(SeriesKind kind, int d, int sample, double value, double seconds) {
  if (d < 1 || d > kSeriesDetectors) return;
  g_TimeSeries.SetValue(kind, d, sample, g_TimeSeries.Value(kind, d, sample) + value);
  g_TimeSeries.SetTime(kind, d, sample, seconds);
}

// DetectorOf depends on the names and counts being cleared here; a name left from another run
// would be found again under its old number.
void ResetForOpen() {
  ResetReadResult();
  for (int slot = 0; slot <= 2; ++slot) g_RecordLiveTimes[slot] = g_RecordRealTimes[slot] = 0.0;
  ClearRecordTables();
  for (int d = 0; d < kDetectorTableElements; ++d) {
    g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
    g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
    g_GammaDetectorNames[d].clear();
    g_NeutronDetectorNames[d].clear();
  }
  g_PrimaryCalibration.pairs.on = 0;
  CopyBounded(g_RecordDescriptions[1], "No Description Provided.");
  g_ReadChannelCount = 0;
  g_BackgroundSampleIndex = 0;
  g_ReadGpsText = "GPS:  Not Available";
  g_GammaDetectorCount = g_NeutronDetectorCount = 0;
  g_PortalReaderState = 0;
  g_SumSlotLiveTime = 0.1;
  g_TimeBinChartFlag = g_TimeBinChartCount = 0;
  g_DialectSaicRpm8 = 0;
  g_FileOccupancy = 0;
  g_MeasurementLocation = "NA";
}

}  // namespace

// One pass over the run's tags fills the series. Record 1 is the background and record 2 the first
// sample, so the result is the number of the last record: a gamma list of 10 counts fills samples
// 2 to 11 and gives 11. A run without a gamma list gives 0.
int Open(SpectrumReader& reader, ReaderFrame& frame, const std::string& path) {
  ResetForOpen();
  SeekRunStart(reader, frame, path);
  N42TagScanner tags(reader, frame.File());
  tags.Next();
  g_CorruptCharCount = 0;

  Dialect dialect = Dialect::None;
  std::string identity, speed = "NA";
  int64_t recordPosition = 0;
  bool detectorData = false;
  int occupiedTags = 0, samples = 0, current = 0;
  bool neutron = false;
  while (tags.Next()) {
    const std::string& up = tags.Up();
    if (StartsWith(up, "</")) continue;
    if (StartsWith(up, "<INSTRUMENTTYPE>")) {
      recordPosition = tags.Position();
      // The type replaces the identity and the ID is appended to it, so the type has to come first
      // for the dialect to be recognised.
      identity = ElementText(tags);
      continue;
    }
    if (StartsWith(up, "<INSTRUMENTID>")) {
      identity += ElementText(tags);
      dialect = DialectOf(identity);
      if (dialect != Dialect::None) g_SumSlotLiveTime = SampleTimeOf(dialect);
      continue;
    }
    frame.StepOpenProgress(tags.Position());
    if (Contains(up, "DETECTORDATA")) {
      // Closing tags were skipped above, so a second match is a new opening tag, and the detectors
      // behind it must not be mixed into this run.
      if (detectorData) break;
      detectorData = true;
    }
    if (StartsWith(up, "<SPEED>") && !Contains(up, "</")) {
      speed = platform::FormatPrintf("%.2f", platform::Atof(ElementText(tags)));
      continue;
    }
    if (StartsWith(up, "<OCCUPIED>")) {
      // Only the first list is taken. From the second such tag on, the check further down passes
      // over all detector and count tags, while an empty first list ends the pass with what has
      // been gathered so far.
      if (++occupiedTags == 1) {
        const std::string text = platform::Trimmed(ElementText(tags));
        if (text.empty()) break;
        int element = 2;
        n42::ForEachBlankSeparated(text, kOccupiedCap, [&](int place, double value) {
          // Shifted by 2 to line up with the series, where element 1 is the background: place 0
          // belongs to record 2.
          element = place + 2;
          if (element <= kOccupiedCap) g_SampleOccupied[element] = value == 1.0 ? 1 : 0;
        });
        continue;
      }
    }
    if (occupiedTags >= 2) continue;
    if (TagHasAfterFirst(up, "DETECTORMEASUREMENT DETECTOR=") && !Contains(up, "</")) {
      // Without a dialect neither the sample time nor the way names are cut is known, so current
      // goes to 0 and the counts that follow are not stored.
      if (dialect == Dialect::None) {
        current = 0;
        continue;
      }
      neutron = TagHasAfterFirst(up, "NEUTRON");
      if (!neutron && !TagHasAfterFirst(up, "GAMMA")) continue;
      current = DetectorOf(DetectorNameOf(tags.Raw(), !neutron && dialect == Dialect::Saic), neutron);
      continue;
    }
    if (TagHasAfterFirst(up, "GROSSCOUNTS>") && !Contains(up, "</")) {
      const double seconds = SampleTimeOf(dialect);
      g_SumSlotLiveTime = seconds;
      std::string text = platform::Trimmed(ElementText(tags)) + " ";
      if (text.size() > kGrossText) text.resize(kGrossText);
      int k = 0;
      const SeriesKind kind = neutron ? SeriesKind::Neutron : SeriesKind::Gamma;
      // The series holds rates, so each count is divided by the sample time. The first number goes
      // to sample 2, as sample 1 is kept for the background.
      n42::ForEachNumber(text, [&](double value) {
        if (current > 0) AddToSeries(kind, current, k + 2, value / seconds, seconds);
        if (k < kSampleCap) ++k;
      });
      // Gamma lists alone set the run's length, and the longest one wins; a longer neutron list
      // adds no records.
      if (!neutron && current > 0) samples = std::max(samples, k + 1);
      continue;
    }
    // A background goes in undivided with a time of 1 second, unlike the sample counts. A
    // self-closed tag has no text of its own and is skipped.
    if (TagHasAfterFirst(up, "BACKGROUNDCOUNTS") && !Contains(up, "</") && !Contains(up, "/>")) {
      g_SumSlotLiveTime = 1.0;
      const double value = platform::Atof(platform::Trimmed(ElementText(tags)));
      if (current < 1 || current >= kDetectorTableElements) continue;
      if (neutron) {
        AddToSeries(SeriesKind::Neutron, current, 1, value, 1.0);
        g_NeutronBkgRate[current] = value;
      } else {
        // Added up because a gamma detector can have one background for each window; the neutron
        // rate above is simply set.
        if (current <= kSeriesDetectors) g_GammaBkgRate[current] += value;
        AddToSeries(SeriesKind::Gamma, current, 1, value, 1.0);
        g_BackgroundSampleIndex = 1;
        g_BackgroundLabelCountdown = 2;
      }
    }
  }
  if (samples <= 0) return 0;
  // All records of the run get the same position and speed. ReadRecord tells them apart by the
  // record number, as their values sit side by side in the same count lists.
  for (int r = 0; r <= samples; ++r) {
    g_TimeSeries.SetSampleText(r, speed);
    g_ScanRecordPositions.Set(r, recordPosition);
  }
  g_ScanRecordPositions.Set(samples + 1, std::max<int64_t>(frame.Length() - 50, 0));
  if (dialect == Dialect::Saic && g_NoCalibrationWarning == 0) g_PortalReaderState = 1;
  SetReadChannelCount(ChannelsOf(dialect));
  // Each detector found starts out selected for both sums and charts, and flags left from an
  // earlier run are cleared. ReadRecord adds only detectors whose sum flag is 1.
  for (int d = 1; d < kDetectorTableElements; ++d) {
    g_GammaSumFlags[d] = g_ChartGammaSelected[d] = g_GammaDetectorOn[d] == 1 ? 1 : 0;
    g_NeutronSumFlags[d] = g_ChartNeutronSelected[d] = g_NeutronDetectorOn[d] == 1 ? 1 : 0;
  }
  return samples;
}

namespace {

// A record read looks at the run's tags from its first to "</DetectorData>".  Finding them again
// and splitting every count list up to the record's place at each read makes stepping through a
// long run quadratic, so the tags of the run last read are kept, each count list split once.  They
// are found afresh when the path names another file or the file changed (its device, inode, size
// or change times), or another run is selected.
struct RunTag {
  // Detector names are cut from this one, since they are compared with their case kept; the
  // upper-case copy serves to recognise tags.
  std::string raw;
  std::string up;
  std::string text;            // for the tags whose text a read may take, other than count lists
  std::vector<double> counts;  // a GrossCounts list, by place
  unsigned tagDamage = 0;      // damaged characters the scanner counted in the tag, and in its text
  unsigned textDamage = 0;
};

struct RunTags {
  // Empty while the kept tags may not be reused. It is set last, and only when the file's state
  // could be read.
  std::string path;
  struct stat identity {};
  int64_t start = -1;
  std::vector<RunTag> tags;
  unsigned endDamage = 0;  // in a tag the file's end cut short
};

// The change time is compared too, so a file rewritten at the same size and with its modification
// time put back still counts as changed.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Must accept the tags that ReadRecord takes counts from. "<GROSSCOUNTMEASUREMENT" does not match,
// as it lacks the S after COUNT.
bool IsCountList(const std::string& up) { return Contains(up, "GROSSCOUNTS") && !Contains(up, "</"); }

// Whether a read may take the tag's text (other than as a count list).
bool MayTakeText(const std::string& up) {
  // Each tag whose text ReadRecord asks for has to pass here. One that doesn't is kept with an
  // empty text, and the read would get nothing from it.
  if (StartsWith(up, "<INSTRUMENTTYPE>") || StartsWith(up, "<INSTRUMENTID>")) return true;
  return !Contains(up, "</") && (Contains(up, "STARTTIME>") || Contains(up, "BACKGROUNDCOUNTS"));
}

// The tags of the selected run, read from the file when those kept are not this file's run.
const RunTags& TagsOfRun(SpectrumReader& reader, ReaderFrame& frame, const std::string& path) {
  // There is one kept set, and callers get a reference to it, so the next call may replace what an
  // earlier reference shows.
  static RunTags kept;
  SeekRunStart(reader, frame, path);
  const int64_t start = g_RpmRunTable.positions[std::clamp(g_SelectedRun, 0, kRunLimit)];
  struct stat now {};
  // Taken before the scan, so a file altered during it differs from the stored state at the next
  // read. When stat fails nothing is reused and the run is scanned each time.
  const bool known = ::stat(path.c_str(), &now) == 0;
  if (known && kept.path == path && kept.start == start && SameFile(now, kept.identity)) return kept;
  // Cleared before the rebuild, so that a scan broken off by an exception can't be taken for a
  // complete set later.
  kept.path.clear();
  kept.tags.clear();
  kept.endDamage = 0;
  // The damage is counted again as each read goes over the tags.
  const unsigned before = g_CorruptCharCount;
  N42TagScanner tags(reader, frame.File());
  for (;;) {
    unsigned damage = g_CorruptCharCount;
    if (!tags.Next()) {
      kept.endDamage = g_CorruptCharCount - damage;
      break;
    }
    RunTag& tag = kept.tags.emplace_back();
    tag.raw = tags.Raw();
    tag.up = tags.Up();
    tag.tagDamage = g_CorruptCharCount - damage;
    // The closing tag is stored before leaving, but its text is not read.
    if (StartsWith(tag.up, "</DETECTORDATA>")) break;
    const bool list = IsCountList(tag.up);
    if (!list && !MayTakeText(tag.up)) continue;
    damage = g_CorruptCharCount;
    const std::string text = ElementText(tags);
    tag.textDamage = g_CorruptCharCount - damage;
    if (MayTakeText(tag.up)) tag.text = text;
    if (list) n42::ForEachBlankSeparated(platform::Trimmed(text), INT_MAX, [&](int, double v) { tag.counts.push_back(v); });
  }
  // The scan raised the global count, and ReadRecord adds the stored damage itself. Put back here,
  // a first read and a repeated one report the same number instead of the first counting it twice.
  g_CorruptCharCount = before;
  kept.start = start;
  if (known) {
    kept.path = path;
    kept.identity = now;
  }
  return kept;
}

}  // namespace

// Walks the kept tags as a small state machine: a detector tag sets index, window and neutron, a
// count or background tag sets value, and the closing GrossCountMeasurement tag adds value to the
// sums. A record past the end of the lists gives zeros, not a failure.
int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, const std::string& path, int mode, int record) {
  ResetReadResult();
  double sums[kWindowSums] = {};
  g_SumSlotNeutronCounts = g_SumSlotNeutronTime = 0.0;
  const RunTags& run = TagsOfRun(reader, frame, path);
  g_SumSlotLiveTime = g_SumSlotRealTime = 0.1;
  Dialect dialect = Dialect::None;
  int window = -1, index = -1;
  bool neutron = false, matched = false, idTaken = false, timeTaken = false;
  double value = 0.0;
  std::string identity, date, time;
  g_ReadRemark = "No description provided.";
  for (const RunTag& tag : run.tags) {
    g_CorruptCharCount += tag.tagDamage;
    const std::string& up = tag.up;
    auto TagText = [&tag]() {
      g_CorruptCharCount += tag.textDamage;
      return tag.text;
    };
    if (StartsWith(up, "</DETECTORDATA>")) break;
    if (StartsWith(up, "<MEASUREMENT ")) {
      g_ReadRemark = g_DataSetDialogMode == 1 ? platform::FormatPrintf("Run #%ld:   ", static_cast<long>(g_SelectedRun)) : " ";
      const size_t blank = up.find(' ');
      g_ReadRemark += up.substr(blank + 1, up.size() - blank - 2);
    } else if (StartsWith(up, "<INSTRUMENTTYPE>")) {
      identity = TagText();
    } else if (StartsWith(up, "<INSTRUMENTID>") && !idTaken) {
      const std::string id = TagText();
      // An ID without "RPM" is passed over and idTaken stays false, so a later ID can still settle
      // the dialect.
      if (!Contains(id, "RPM")) continue;
      identity += id;
      idTaken = true;
      dialect = DialectOf(identity);
    } else if (Contains(up, "STARTTIME>") && !Contains(up, "</") && !timeTaken) {
      SplitStartTime(TagText(), date, time);
      timeTaken = true;
    } else if (Contains(up, "DETECTORMEASUREMENT DETECTOR=") && !Contains(up, "</")) {
      // Each detector's value is its own: a measurement without counts for the record adds nothing.
      window = -1;
      matched = false;
      value = 0.0;
      neutron = TagHasAfterFirst(up, "NEUTRON");
      // The number only lets the neutron counts past the window >= 0 tests below; their value goes
      // to the neutron sum, not to sums[1].
      if (neutron) window = 1;
      const bool saicGamma = !neutron && dialect == Dialect::Saic;
      const std::string name = DetectorNameOf(tag.raw, saicGamma);
      if (saicGamma) {
        const size_t at = up.find("WINDOW");
        if (at != std::string::npos && at + 7 <= up.size()) {
          const size_t quote = up.find('"', at + 7);
          // The number is the file's: widened before the step down, and kept within the sums
          // (numbers from the last sum on still read their counts but add nothing).
          const int64_t number =
              platform::Atol(up.substr(at + 7, quote == std::string::npos ? std::string::npos : quote - at - 7));
          window = static_cast<int>(std::clamp<int64_t>(number - 1, -1, kWindowSums));
        }
      }
      // The name tables filled by Open have the last word on the kind: a name found among the
      // neutron detectors overrides a gamma match. A name in neither leaves index at -1 and its
      // counts unused.
      index = -1;
      for (int d = 1; d <= std::min(g_GammaDetectorCount, kDetectorTableElements - 1); ++d)
        if (g_GammaDetectorNames[d] == name) { index = d; neutron = false; break; }
      for (int d = 1; d <= std::min(g_NeutronDetectorCount, kDetectorTableElements - 1); ++d)
        if (g_NeutronDetectorNames[d] == name) { index = d; neutron = true; break; }
      matched = index > 0 && dialect != Dialect::None;
    } else if (Contains(up, "<GROSSCOUNTMEASUREMENT")) {
      value = 0.0;
      if (dialect != Dialect::Nucsafe || neutron) continue;
      static constexpr const char* kStarts[] = {"WINDOWSTART=\"0.0", "WINDOWSTART=\"500", "WINDOWSTART=\"1000",
                                                "WINDOWSTART=\"1500", "WINDOWSTART=\"2000", "WINDOWSTART=\"2500"};
      // Nucsafe gives the window by its start: "1500" selects window 3. A start that is not in the
      // table leaves -1, so the counts are ignored. Saic has its window from the detector tag and
      // never gets here.
      window = -1;
      for (int w = 0; w < 6; ++w)
        if (TagHasAfterFirst(up, kStarts[w])) window = w;
    } else if (window >= 0 && Contains(up, "GROSSCOUNTS") && !Contains(up, "</")) {
      if (record >= 2) {
        g_CorruptCharCount += tag.textDamage;
        // Record 5 takes place 3, the fourth count. A list too short for the record counts as 0.
        const size_t place = static_cast<size_t>(record - 2);
        value = place < tag.counts.size() ? tag.counts[place] : 0.0;
      }
    } else if (window >= 0 && Contains(up, "BACKGROUNDCOUNTS") && !Contains(up, "</")) {
      if (record == 1) value = Contains(up, "/>") ? 0.0 : platform::Atof(platform::Trimmed(TagText()));
    } else if (Contains(up, "</GROSSCOUNTMEASUREMENT>") && matched) {
      if (index > kSummedDetectors) continue;
      if (!neutron && g_GammaSumFlags[index] == 1 && window >= 0 && window < kWindowSums) sums[window] += value;
      if (neutron) {
        if (g_NeutronSumFlags[index] == 1) g_SumSlotNeutronCounts += value;
        // Set even when the detector is deselected: the run has neutron data although this one
        // adds nothing.
        g_NeutronDataPresent = 1;
      }
    }
  }
  g_CorruptCharCount += run.endDamage;
  const int channels = ChannelsOf(dialect);
  double neutronTime = 0.1;
  if (dialect != Dialect::None) {
    // The background record is a value per second, hence 1.0 for both dialects; a Saic sample
    // lasts 0.1.
    g_SumSlotLiveTime = neutronTime = dialect == Dialect::Saic && record != 1 ? 0.1 : 1.0;
    g_SumSlotRealTime = 0.0;
    // The offset is half the gain, which puts each channel at the middle of its window: for
    // Nucsafe, channel 3 lies at 250 + 3 * 500 = 1750, between the starts 1500 and 2000.
    const double offset = dialect == Dialect::Saic ? 0.5 : 250.0;
    const double gain = dialect == Dialect::Saic ? 1.0 : 500.0;
    const double coeffs[5] = {0.0, 0.0, 0.0, gain, offset};
    std::copy(coeffs, coeffs + 5, g_ReadCalibCoeffs);
    g_ReadCalibForm = 3;
  }
  g_SumSlotNeutronTime = neutronTime;
  if (mode == READER_READ_FOR_SUM) {
    FillSumSlotOne(sums, channels);
    g_SumStartDate = date;
    g_SumStartTime = time;
  }
  SetReadChannelCount(channels);
  for (int c = 0; c < channels; ++c) SetReadChannel(c, sums[c]);
  g_ReadLiveTime = g_SumSlotLiveTime;
  g_ReadRealTime = g_SumSlotRealTime;
  // Without neutron detectors in the run the neutron result stays as the reset left it, rather
  // than reporting a measured zero.
  if (g_NeutronDetectorCount > 0) {
    g_ReadNeutronCounts = g_SumSlotNeutronCounts;
    g_ReadNeutronTime = neutronTime;
  }
  g_ReadStartDate = date;
  g_ReadStartTime = time;
  g_ReadNeutronAlarmLevel = 1000000.0;
  g_FileLiveTimeRead = g_FileRealTimeRead = 1;
  return record;
}

}  // namespace rpm
