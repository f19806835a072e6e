// READER_OPEN and READER_OPEN_SECOND of the N42 2006 reader: one pass over the whole file that
// counts the records (one per gamma spectrum, by the dialect's rules), keeps where each begins,
// and gathers what the file says once for all records: the default and identified calibrations,
// the first start time, file-level neutron counts, the analysis texts and, for the dialects that
// carry them, the per-detector count series of the count-rate chart.
//
// Each tag goes through the steps below in order and stops at the first that consumes it (reads
// its text or further tags).  The primary open (slot 1) fills the file-level tables of the loader;
// the second-spectrum open (slot 2) writes only the record positions and its own slot.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Stores this reader fills that are still declared with the loader (g_MeasurementLocation,
// g_CountRateProfile); they leave these headers for the stores layer.
#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42Elements.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42v2006Reader.h"
#include "readers/n42/N42v2006Shared.h"

using n42::HoldsAfterFirst;
using n42::IsEndTag;
using platform::Contains;
using platform::StartsWith;

namespace {

// Highest record number. Past it count_ stands still, and CountRecord keeps rewriting the position
// of this last record.
constexpr int kRecordCap = 149999;
constexpr int kSeriesDetectors = 8;      // series per kind
constexpr int kSaicNeutronNames = 22;
constexpr int kSaicGammaNames = 32;
constexpr int kDolphinDetectors = 3;     // named per kind; the first two get series
constexpr int kDolphinSeriesDetectors = 2;
// Bounds the look-ahead inside one analysis element, so a missing end tag cannot make the step
// swallow the rest of the file.
constexpr int kSpectralAnalysisTags = 100;
constexpr int kAlarmTags = 20;
// Serves both as the time of a sample and, inverted, as the factor that turns counts into a rate:
// 7 counts in 0.1 s are stored as 70.
constexpr double kSaicSampleSeconds = 0.1;
constexpr double kPredatorSampleSeconds = 0.2;

// State of one open. Each bool step returns true when it has consumed the current tag, and Run
// then fetches the next one. Since the steps share scan_, a step may return false only while the
// scanner still stands on the tag it was given; otherwise the later steps would judge a different
// tag.
class OpenScan {
 public:
  // Members are initialized in the order of their declaration, not of this list: primary_ reads
  // slot_, so slot_ must stay declared before it.
  OpenScan(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request)
      : frame_(frame),
        scan_(reader, frame.File()),
        slot_(request.mode == READER_OPEN_SECOND ? 2 : 1),
        primary_(slot_ == 1),
        dp_(request.device_path),
        d_(CurrentN42Dialects()) {}

  int Run();

 private:
  void Start();
  bool Coordinates();
  bool NeutronAlgorithm();
  bool IcxFlirTotals();
  bool SaicSeries();
  bool DolphinSeries();
  bool PredatorSeries();
  bool NuctechDetectorType();
  bool Description();
  bool He3CountDoseData();
  void RememberPosition();
  bool DefaultCalibration();
  void Record();
  bool MicroDetective2Record(const std::string& up);
  bool StartTime();
  bool FileLinkage();
  bool SpectralAnalysis();
  bool Threat();
  bool Nuclides();
  bool Calibrations();
  bool AlarmSummary();

  void CountRecord(int64_t tagPosition);
  bool Nucsafe() const { return dp_ == kDolphinPath || dp_ == kIdentifyPath; }
  // Matches the name anywhere in the device path, while IdentifinderPrefix wants it at the start.
  // A path such as X/IDENTIFINDER passes the first test and fails the second, so it skips the
  // start-time alias and the remembered-position rule tied to the prefix.
  bool IdentifinderLike() const { return Contains(dp_, "IDENTIFINDER") || Contains(dp_, "RADHUNTER"); }
  bool IdentifinderPrefix() const { return StartsWith(dp_, "IDENTIFINDER") || StartsWith(dp_, "RADHUNTER"); }
  void SetSeriesFlag(int samples);
  void MarkBackground();
  int StoreSamples(SeriesKind kind, int detector, double seconds, double scale, bool add);

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const int slot_;
  const bool primary_;
  const std::string dp_;
  const N42DialectSet d_;

  // Records counted so far, and so also the 1-based number of the latest record; 0 means no record
  // has been met yet.
  int count_ = 0;
  // Where a record may begin ahead of its spectrum tag: the latest measurement or detector element
  // noted by RememberPosition or, with saicRpm8, the tag of the previously counted record if that
  // came later.
  int64_t remembered_ = 0;
  // Gate for counting: a spectrum tag makes a record only while this is true. It starts true for
  // the first spectrum, CountRecord clears it, and a channel data tag sets it again, so nested
  // spectrum tags of one record count once. The Dolphin and Predator steps also raise it.
  bool channelMark_ = true;
  bool measurementRemembered_ = false;
  // True from a description inside a remembered measurement until the next measurement starts;
  // meanwhile CountRecord uses the remembered position.
  bool measurementDescribed_ = false;
  // Latitude, longitude and elevation texts waiting for the next counted record, which takes and
  // clears them.
  std::string coordinates_[3];
  n42::NuclideTable nuclides_;
  bool startTaken_ = false;
  // Raised by Threat and lowered by NeutronAlgorithm at the next start tag that reaches it, so the
  // algorithm element has to follow the threat text directly.
  bool neutronAlgorithmMark_ = false;
  // Identified calibrations.
  bool inCalibration_ = false;
  // ID of the calibration being read; empty when it has none, in which case its coefficients do
  // not enter the identified table.
  std::string pendingId_;
  bool highestOrderFirst_ = false;
  // Series.
  double sampleSeconds_ = kSaicSampleSeconds;
  // Number of occupied tags seen; the series are taken up to the second one.
  int occupancy_ = 0;
  int detector_ = 0;
  bool detectorNeutron_ = false;
  int dolphinNeutrons_ = 0;
  int dolphinGammas_ = 0;
  int predatorKind_ = -1;  // 1 neutron, 0 gamma, -1 none yet
};

// Clears what an earlier open left behind. The part above the early return belongs to the slot
// being opened or to the common read result; the part below belongs to the primary file and must
// survive a second-spectrum open.
void OpenScan::Start() {
  ResetReadResult();
  g_N42FileNeutronCounts[slot_] = -1.0;
  g_N42FileNeutronTime[slot_] = -1.0;
  // Resetting the count is enough here: the search in Calibrations goes from 1 to count, so older
  // entries are out of its reach.
  g_N42CalibTable[slot_].count = 0;
  g_ReadCalibCoeffs[n42::kGain] = 1.0;
  std::fill(g_N42FileCalib[slot_], g_N42FileCalib[slot_] + 5, 0.0);
  g_N42FileCalibForm[slot_] = 0;
  g_N42DefaultCalib[slot_] = N42DefaultCalib{};
  g_N42StartDateText[slot_].clear();
  g_N42StartTimeText[slot_].clear();
  g_N42SlotDialects[slot_] = d_;
  if (!primary_) return;

  g_GammaDetectorCount = 0;
  g_NeutronDetectorCount = 0;
  g_TimeBinChartFlag = 0;
  g_CountRateProfile = 0;
  ClearRecordTables();
  g_TimeBinChartCount = 0;
  for (int k = 0; k < kDetectorTableElements; ++k) {
    g_GammaDetectorOn[k] = g_NeutronDetectorOn[k] = 0;
    g_GammaBkgRate[k] = g_NeutronBkgRate[k] = 0.0;
    g_GammaDetectorNames[k].clear();
    g_NeutronDetectorNames[k].clear();
  }
  // These dialects get fixed detector names here, because IcxFlirTotals stores its totals under
  // gamma detector 1 without reading a name from the file.
  if (d_.icx == 1 || d_.flir == 1) {
    g_GammaDetectorCount = 1;
    g_GammaDetectorOn[1] = 1;
    g_GammaDetectorNames[1] = "Det #1";
    g_GammaDetectorNames[2] = "Det #2";
    g_NeutronDetectorNames[1] = "Neut#1";
    g_NeutronDetectorNames[2] = "Neut#2";
    g_BackgroundLabelCountdown = 0;
  }
}

// ---- Per-record values ---------------------------------------------------------------------------

bool OpenScan::Coordinates() {
  const std::string& up = scan_.Up();
  const bool bare = up == "<COORDINATES>";
  if (!bare && !Contains(up, "<COORDINATES ")) return false;
  // A tag marked this way is not consumed and goes on to the later steps, leaving any waiting
  // coordinates as they were.
  if (Contains(up, "\"BAD")) return false;
  const std::string text = scan_.Text();
  // Text of ten characters or fewer is too short to be split; the tag still counts as consumed,
  // and coordinates read earlier stay waiting.
  if (text != kXmlEndOfFile && static_cast<int>(text.size()) > 10) SplitAtBlanks(platform::Trimmed(text), coordinates_);
  return true;
}

// Gives the next record its number, position and waiting coordinates, then closes the channel
// gate. The position is the spectrum tag unless the dialect or a description says that the record
// starts at the remembered element.
void OpenScan::CountRecord(int64_t tagPosition) {
  if (count_ < kRecordCap) {
    ++count_;
  } else {
    NoteReadTruncated();  // later records overwrite the last position
  }
  int64_t position = tagPosition;
  const bool fromRemembered = d_.saicRpm8 == 1 || d_.flir == 1 || d_.icx == 1 || d_.microDetective2 == 1 ||
                              dp_ == kIdentifyPath || (IdentifinderPrefix() && remembered_ != 0) ||
                              measurementDescribed_;
  if (fromRemembered) position = remembered_;
  // Must follow the line above, so that a record gets the earlier position and not its own tag.
  // With spectrum tags at 500 and 900 and no measurement tag between them, record 2 is placed at
  // 500. Calibrations may then move the record to the position stored here.
  if (d_.saicRpm8 == 1) remembered_ = tagPosition;
  g_ScanRecordPositions.Set(count_, position);

  if (primary_) {
    // Latitude and longitude need more than three characters, so a placeholder such as "0" or
    // "0.0" sets no position; for the elevation, any text that is not empty will do.
    if (coordinates_[0].size() > 3) g_TimeSeries.SetGps(kGpsLatitude, count_, platform::Atof(coordinates_[0]));
    if (coordinates_[1].size() > 3) g_TimeSeries.SetGps(kGpsLongitude, count_, platform::Atof(coordinates_[1]));
    if (!coordinates_[2].empty()) g_TimeSeries.SetGps(kGpsElevation, count_, platform::Atof(coordinates_[2]));
  }
  // Cleared in both slots, so a later record without coordinates of its own does not inherit
  // these.
  for (std::string& c : coordinates_) c.clear();
  channelMark_ = false;
  frame_.StepOpenProgress(tagPosition);
}

// ---- Count series of the dialects ----------------------------------------------------------------

void OpenScan::SetSeriesFlag(int samples) {
  // Element 1 holds the background and sample k sits in element k + 2, so the last used element is
  // samples + 1: 50 samples fill elements 2 to 51 and the count becomes 51. Taking the maximum
  // keeps a shorter series from cutting a longer one.
  g_TimeBinChartCount = std::max(g_TimeBinChartCount, samples + 1);
  g_TimeBinChartFlag = 1;
  g_CountRateProfile = 1;
}

// Called once a background has been stored in element 1 of a series, which is the index set here.
void OpenScan::MarkBackground() {
  g_BackgroundSampleIndex = 1;
  g_BackgroundLabelCountdown = 2;
  g_SigmaShown = 1;
}

// The current element's numbers as samples of one detector's series: sample k in element k + 2
// (value × scale, added or set), its time `seconds`.  Samples beyond the capacity land on the
// last one (the load then says the data were truncated).  Returns the number of samples read.
int OpenScan::StoreSamples(SeriesKind kind, int detector, double seconds, double scale, bool add) {
  int samples = 0;
  // A detector number outside 1 to 8 stores nothing, but its numbers are still read and counted,
  // so the caller gets the sample count either way.
  const bool stored = detector >= 1 && detector <= kSeriesDetectors;
  scan_.Numbers([&](double v) {
    int k = samples;
    // The count is not raised here, so the returned number cannot exceed the capacity. On the last
    // element, surplus samples add up when `add` is set and replace one another when it is not.
    if (k >= n42::kSeriesSampleCapacity) {
      k = n42::kSeriesSampleCapacity - 1;
      NoteReadTruncated();
    } else {
      ++samples;
    }
    if (!stored) return;
    const double value = v * scale;
    g_TimeSeries.SetValue(kind, detector, k + 2, add ? g_TimeSeries.Value(kind, detector, k + 2) + value : value);
    g_TimeSeries.SetTime(kind, detector, k + 2, seconds);
  });
  return samples;
}

// Charts one total per record for the icx and flir dialects: the sum of the channels and the
// measuring time, stored under the number of the record that the preceding spectrum tag opened.
bool OpenScan::IcxFlirTotals() {
  if (!primary_ || (d_.icx != 1 && d_.flir != 1)) return false;
  const std::string& up = scan_.Up();
  if (IsEndTag(up)) return false;
  const int r = count_;
  auto store = [&](bool time, double v) {
    // Record 1 is written to element 0 as well. For other records the list holds the same number
    // twice, which merely repeats the store: r = 1 writes elements 1 and 0, r = 5 writes element 5
    // twice.
    for (int element : {r, r == 1 ? 0 : r}) {
      if (time) {
        g_TimeSeries.SetTime(SeriesKind::Gamma, 1, element, v);
      } else {
        g_TimeSeries.SetValue(SeriesKind::Gamma, 1, element, v);
      }
    }
  };
  if (Contains(up, "<CHANNELDATA")) {
    // Static, so the channel buffer is allocated once and reused for each record.
    static std::vector<double> counts(n42::kChannelCapacity);
    static int dirty = n42::kChannelCapacity;
    const int n = ReadChannelData(scan_, counts.data(), n42::kChannelCapacity, dirty);
    double sum = 0.0;
    for (int c = 0; c < n; ++c) sum += counts[static_cast<size_t>(c)];
    store(false, sum);
    SetReadChannelCount(n);
    // Consuming the tag here keeps it from RememberPosition, which would otherwise open the gate;
    // without this line the next spectrum would not be counted.
    channelMark_ = true;
    return true;
  }
  // Real time and live time go to the same element, so whichever comes later in the record stays.
  if ((Contains(up, "REALTIME") && !Contains(up, "SAMPLEREALTIME")) || Contains(up, "LIVETIME")) {
    store(true, IsoDurationToSeconds(scan_.TrimmedText()));
    return true;
  }
  return false;
}

// Gathers the series up to the second occupied tag. A detector element selects detector_ and
// detectorNeutron_, and the count elements after it are stored under that choice, so the order in
// the file matters.
bool OpenScan::SaicSeries() {
  if (!primary_ || d_.saicRpm8 != 1) return false;
  const std::string& up = scan_.Up();
  if (StartsWith(up, "<OCCUPIED>")) {
    // The first occupied tag discards detectors and series gathered before it, so the chart starts
    // with the occupancy itself.
    if (++occupancy_ == 1) {
      g_GammaDetectorCount = 0;
      g_NeutronDetectorCount = 0;
      ClearRecordTables();
      g_TimeBinChartCount = 0;
      for (int k = 0; k <= 34; ++k) g_GammaDetectorNames[k].clear(), g_NeutronDetectorNames[k].clear();
    }
    return false;
  }
  if (occupancy_ >= 2 || IsEndTag(up)) return false;

  if (HoldsAfterFirst(up, "DETECTORMEASUREMENT DETECTOR=")) {
    const bool neutron = HoldsAfterFirst(up, "NEUTRON");
    if (!neutron && !HoldsAfterFirst(up, "GAMMA")) return false;
    const int quote = platform::Find(up, '"');
    // A gamma detector is known by the first five characters of its quoted name, a neutron
    // detector by the whole of it. Gamma names that agree in those five characters therefore give
    // the same key.
    const std::string name = neutron ? n42::QuotedValue(up) : platform::Mid(up, quote + 1, 5);
    detector_ = FindOrAddDetector(neutron ? g_NeutronDetectorNames : g_GammaDetectorNames,
                                  neutron ? g_NeutronDetectorOn : g_GammaDetectorOn,
                                  neutron ? g_NeutronDetectorCount : g_GammaDetectorCount, name,
                                  neutron ? kSaicNeutronNames : kSaicGammaNames);
    detectorNeutron_ = neutron;
    return true;
  }
  if (HoldsAfterFirst(up, "GROSSCOUNTS>")) {
    const SeriesKind kind = detectorNeutron_ ? SeriesKind::Neutron : SeriesKind::Gamma;
    // Samples are added to what the detector already holds, so several count elements of one
    // detector build a common series. The factor 1 / 0.1 turns counts per sample into counts per
    // second.
    const int samples = StoreSamples(kind, detector_, kSaicSampleSeconds, 1.0 / kSaicSampleSeconds, true);
    SetSeriesFlag(samples);
    return true;
  }
  if (HoldsAfterFirst(up, "BACKGROUNDCOUNTS") && !detectorNeutron_) {
    const double v = platform::Atof(scan_.TrimmedText());
    // The rate table and the series have separate limits: a detector numbered above 8 still gets
    // its background rate, but no background element in a series.
    if (detector_ >= 1 && detector_ < kDetectorTableElements) g_GammaBkgRate[detector_] += v;
    if (detector_ >= 1 && detector_ <= kSeriesDetectors) {
      g_TimeSeries.SetValue(SeriesKind::Gamma, detector_, 1, g_TimeSeries.Value(SeriesKind::Gamma, detector_, 1) + v);
      g_TimeSeries.SetTime(SeriesKind::Gamma, detector_, 1, 1.0);
    }
    MarkBackground();
    return true;
  }
  return false;
}

// On a detector element, reads ahead through its gross counts and background counts, which must
// come at fixed distances. Where another tag is found instead, the step ends and keeps what it has
// stored so far.
bool OpenScan::DolphinSeries() {
  if (dp_ != kDolphinPath) return false;
  // Done before the test for the primary open, so both opens count a Dolphin file's records by the
  // same rule, without waiting for channel data.
  channelMark_ = true;
  // The second-spectrum open leaves the primary file's series and detector tables alone.
  if (!primary_) return false;
  const std::string& up = scan_.Up();
  if (StartsWith(up, "<DURATION>")) {
    // Skips the two leading characters of the duration: "PT0.1S" gives 0.1. The value applies to
    // the detector elements that follow; until a duration is met, the default sample time stands.
    sampleSeconds_ = platform::Atof(platform::Mid(scan_.Text(), 2, 10));
    return true;
  }
  if (!StartsWith(up, "<DETECTORMEASUREMENT DETECTORTYPE")) return false;
  const bool neutron = HoldsAfterFirst(up, "/NEUTRON/");
  if (!neutron && !HoldsAfterFirst(up, "/GAMMA/")) return true;

  const std::string marker = neutron ? "/NEUTRON/" : "/GAMMA/";
  const int from = static_cast<int>(up.find(marker) + marker.size());
  // The offset was found in the upper-case text and is used on the raw text, which works because
  // both have the same length. The raw text keeps the letter case of the name.
  const int quote = platform::Find(scan_.Raw(), '"', from);
  const std::string name = (neutron ? "Neut/" : "Gam/") +
                           (quote < 0 ? platform::Mid(scan_.Raw(), from) : platform::Mid(scan_.Raw(), from, quote - from));
  int& seen = neutron ? dolphinNeutrons_ : dolphinGammas_;
  // Stops at three, so a fourth detector of a kind replaces the name of the third instead of
  // running on through the table.
  seen = std::min(seen + 1, kDolphinDetectors);
  const int n = seen;
  if (neutron) {
    g_NeutronDetectorCount = std::max(g_NeutronDetectorCount, n);
    g_NeutronDetectorNames[n] = name;
    g_NeutronDetectorOn[n] = 1;
  } else {
    g_GammaDetectorCount = std::max(g_GammaDetectorCount, n);
    g_GammaDetectorNames[n] = name;
    g_GammaDetectorOn[n] = 1;
  }

  const SeriesKind kind = neutron ? SeriesKind::Neutron : SeriesKind::Gamma;
  const int seriesDetector = n <= kDolphinSeriesDetectors ? n : 0;  // a third detector is named only
  if (!scan_.Next() || !scan_.Next()) return true;
  if (!StartsWith(scan_.Raw(), "<GrossCounts>")) return true;
  const int samples = StoreSamples(kind, seriesDetector, sampleSeconds_, 1.0, false);
  if (seriesDetector > 0) {
    if (neutron) g_TimeBinChartCount = 0;  // a neutron detector's samples set the count
    SetSeriesFlag(samples);
  }
  if (!scan_.Next() || !scan_.Next()) return true;
  if (!StartsWith(scan_.Raw(), "<BackgroundCounts>")) return true;
  const double v = platform::Atof(scan_.TrimmedText());
  if (seriesDetector > 0) {
    (neutron ? g_NeutronBkgRate : g_GammaBkgRate)[seriesDetector] = v;
    g_TimeSeries.SetValue(kind, seriesDetector, 1, v);
    g_TimeSeries.SetTime(kind, seriesDetector, 1, sampleSeconds_);
    MarkBackground();
  }
  return true;
}

// Reads rates whose kind is known only from the enclosing count data element, so predatorKind_
// carries it from that tag to the rate tags inside.
bool OpenScan::PredatorSeries() {
  if (!primary_ || d_.nucsafePredator != 1) return false;
  channelMark_ = true;
  const std::string& up = scan_.Up();
  if (IsEndTag(up)) return false;
  if (HoldsAfterFirst(up, "COUNTDOSEDATA")) {
    if (HoldsAfterFirst(up, "NEUTRON")) {
      predatorKind_ = 1;
    } else if (HoldsAfterFirst(up, "GAMMA")) {
      predatorKind_ = 0;
    }
    // Not consumed, so that He3CountDoseData can still examine the same tag.
    return false;
  }
  const bool background = HoldsAfterFirst(up, "BACKGROUNDRATE UNITS=");
  if (!background && !HoldsAfterFirst(up, "COUNTRATE UNITS=")) return false;
  // A rate met before any neutron or gamma element has no detector to belong to; it is consumed
  // without being stored.
  if (predatorKind_ < 0) return true;
  const bool neutron = predatorKind_ == 1;
  const SeriesKind kind = neutron ? SeriesKind::Neutron : SeriesKind::Gamma;
  if (neutron) {
    g_NeutronDetectorNames[1] = "Neutron";
    g_NeutronDetectorCount = 1;
    g_NeutronDetectorOn[1] = 1;
    g_NeutronDetectorOn[2] = 0;
  } else {
    g_GammaDetectorNames[1] = "Gamma";
    g_GammaDetectorCount = std::max(g_GammaDetectorCount, 1);
    g_GammaDetectorOn[1] = 1;
  }
  if (background) {
    double sum = 0.0;
    int n = 0;
    scan_.Numbers([&](double v) {
      sum += v;
      ++n;
    });
    if (n > 0) {  // an empty list gives no background
      // The background is the mean of the listed rates: 4, 6 and 8 give 6.
      const double mean = sum / n;
      (neutron ? g_NeutronBkgRate : g_GammaBkgRate)[1] = mean;
      g_TimeSeries.SetValue(kind, 1, 1, mean);
      g_TimeSeries.SetTime(kind, 1, 1, kPredatorSampleSeconds);
      MarkBackground();
    }
  } else {
    const int samples = StoreSamples(kind, 1, kPredatorSampleSeconds, 1.0, false);
    // Dropping the count first lets the neutron series set it even when it is shorter: 50 gamma
    // samples followed by 40 neutron samples leave 41, not 51. A longer gamma series read
    // afterwards raises it again.
    if (neutron) g_TimeBinChartCount = 0;
    SetSeriesFlag(samples);
  }
  g_TimeBinChartFlag = 1;
  return true;
}

// ---- Steps of the record scan ---------------------------------------------------------------------

bool OpenScan::NeutronAlgorithm() {
  if (!neutronAlgorithmMark_ || IsEndTag(scan_.Up())) return false;
  // Lowered before the test, so just one start tag is tried. If it is another element, it is left
  // to the later steps.
  neutronAlgorithmMark_ = false;
  if (scan_.Raw() != "<dndoar:Algorithm>") return false;
  if (!scan_.Next() || scan_.Raw() != "<dndoar:AlgorithmCreator>") return true;
  // Two steps forward: over the tag that follows the creator's start tag, then to the name.
  if (!scan_.Next() || !scan_.Next() || scan_.Raw() != "<dndoar:AlgorithmName>") return true;
  if (scan_.TrimmedText() == "Neutron Analysis") g_ReadAnalysisText += "  (Neutron)";
  return true;
}

// The detector type comes after the spectrum tag has been counted, so a neutron spectrum is taken
// back. The next record then reuses its number and overwrites its position.
bool OpenScan::NuctechDetectorType() {
  if (!Contains(scan_.Up(), "<DETECTORTYPE>") || dp_ != "NUCTECH/PORTAL/") return false;
  // That spectrum was a neutron spectrum.
  if (StartsWith(scan_.TrimmedText(), "Neut") && count_ > 0) --count_;
  return true;
}

bool OpenScan::Description() {
  if (!Contains(scan_.Up(), "<DESCRIPTION>") || IsEndTag(scan_.Up())) return false;
  if (measurementRemembered_) measurementDescribed_ = true;
  return true;
}

// Looks at no more than ten tags for the sample time and then six for the rate, stopping at the
// end of the element. The rate has to follow the time, because the counts are their product;
// without a rate the counts keep their -1 mark.
bool OpenScan::He3CountDoseData() {
  const std::string& up = scan_.Up();
  if (!Contains(up, "<COUNTDOSEDATA DETECTOR=\"HE-3\" DETECTORTYPE=\"NEUTRON\">") || IsEndTag(up)) return false;
  for (int n = 0; n < 10 && scan_.Next(); ++n) {
    if (StartsWith(scan_.Raw(), "</CountDoseData>")) break;
    if (!StartsWith(scan_.Raw(), "<SampleRealTime>")) continue;
    g_N42FileNeutronTime[slot_] = n42::DurationSeconds(scan_.TrimmedText());
    for (int m = 0; m < 6 && scan_.Next(); ++m) {
      if (StartsWith(scan_.Raw(), "</CountDoseData>")) break;
      if (StartsWith(scan_.Raw(), "<CountRate Units=\"CPS\">")) {
        const double rate = platform::Atof(scan_.TrimmedText());
        // The small addend keeps a product such as 24.9999 from being cut to 24. It does not
        // round: 25.6 still becomes 25.
        g_N42FileNeutronCounts[slot_] = std::trunc(rate * g_N42FileNeutronTime[slot_] + 0.01);
      }
    }
    break;
  }
  return true;
}

// Consumes nothing. Run calls it ahead of the record step, so that a spectrum finds the position
// of its enclosing element already noted.
void OpenScan::RememberPosition() {
  const std::string& up = scan_.Up();
  // Tested before end tags are turned away, so the closing channel data tag opens the gate too.
  if (HoldsAfterFirst(up, "CHANNELDATA")) channelMark_ = true;
  if (IsEndTag(up)) return;
  if (StartsWith(up, "<MEASUREMENT") && !IdentifinderLike()) {
    remembered_ = scan_.Position();
    measurementRemembered_ = true;
    measurementDescribed_ = false;
  } else if (Contains(up, "<RADMEASUREMENT ") && IdentifinderLike()) {
    remembered_ = scan_.Position();
  } else if (StartsWith(up, "<DETECTORDATA") && dp_ == kIdentifyPath) {
    remembered_ = scan_.Position();
  }
}

// Reads up to three numbers in the order offset, gain, quadratic term, separated by single blanks:
// "0 3.0 0.001" gives offset 0, gain 3 and x2 0.001. Terms the text lacks keep the defaults set in
// Start.
bool OpenScan::DefaultCalibration() {
  if (!StartsWith(scan_.Up(), "<ENERGYCALIBRATION REFERENCE=\"ENERGYCALIBRATION")) return false;
  if (scan_.Next() && scan_.Raw() == "<Coefficients>") {
    const std::string text = scan_.TrimmedText();
    N42DefaultCalib& calib = g_N42DefaultCalib[slot_];
    calib.offset = platform::Atof(text);
    const int first = platform::Find(text, ' ');
    if (first >= 0) {
      calib.gain = platform::Atof(platform::Mid(text, first + 1));
      const int second = platform::Find(text, ' ', first + 1);
      if (second >= 0) calib.x2 = platform::Atof(platform::Mid(text, second + 1));
    }
  }
  return true;
}

// With MicroDetective2 only the background and summary gamma spectra are records: the IDs BKG..
// and TC.., and a gamma spectrum with another ID that runs more than 2 s once a record was met.
bool OpenScan::MicroDetective2Record(const std::string& up) {
  static const std::string kGammaWithId = "<SPECTRUM DETECTOR=\"GAMMA\" SPECTRUMID=\"";
  if (!StartsWith(up, kGammaWithId)) return false;
  const std::string_view id = std::string_view(up).substr(kGammaWithId.size());
  if (StartsWith(id, "BKG") || StartsWith(id, "TC")) return true;
  // With any other ID a spectrum cannot be the first record, and its duration is not even looked
  // at.
  if (count_ < 1) return false;
  if (!scan_.Next() || !StartsWith(scan_.Up(), "<REALTIME>")) return false;
  return IsoDurationToSeconds(scan_.TrimmedText()) > 2.0;
}

void OpenScan::Record() {
  // A copy, and the position is taken at once, because the checks below may move the scanner to
  // the next tag, after which both would describe that tag.
  const std::string up = scan_.Up();
  int64_t position = scan_.Position();
  if ((d_.icx == 1 || d_.flir == 1) && !Contains(up, "<SPECTRUM>")) return;
  if (d_.microDetective2 == 1 && !MicroDetective2Record(up)) {
    frame_.StepOpenProgress(position);
    return;
  }
  if (d_.icd1Hprds == 1 && HoldsAfterFirst(up, "N\" QUALITY=")) return;
  if (IsGenericNonRecordSpectrum(up)) return;
  // In these dialects such names mark wrappers or notices around the spectra and are not records
  // themselves.
  if ((d_.thermoIcd1 == 1 || d_.mirionSpirIdent == 1 || d_.rsiSpectrometer == 1) &&
      (HoldsAfterFirst(up, "SPECTRUMMEASUREMENT") || HoldsAfterFirst(up, "SPECTRUMAVAILABLE"))) {
    return;
  }
  if (Nucsafe() && HoldsAfterFirst(up, "SPECTRUMMEASUREMENT")) return;
  if (StartsWith(dp_, "XMLGENERIC/RAIDER/") && !Contains(up, "SPECTRUM DETECTOR") &&
      !Contains(up, "SPECTRUM CALIBRATION") && !Contains(up, "SPECTRUM BACKGROUND")) {
    return;
  }
  if (IdentifinderLike() && g_UseSecondDataType == 0 && !Contains(up, "<SPECTRUM")) return;
  if (HoldsAfterFirst(up, "SPECTRUMMEASUREMENT")) {
    // When the wrapper is directly followed by its spectrum, the record is placed at the inner
    // tag. That tag is now consumed, so it does not come back here to be counted again.
    if (scan_.Next() && StartsWith(scan_.Raw(), "<Spectrum ")) position = scan_.Position();
  }
  if (channelMark_) CountRecord(position);
}

bool OpenScan::StartTime() {
  std::string up = scan_.Up();
  // The alias is needed because STARTDATETIME does not contain STARTTIME and would fail the test
  // below.
  if (IdentifinderPrefix() && StartsWith(up, "<STARTDATETIME>")) up = "<STARTTIME>";
  if (IsEndTag(up)) return false;
  if (!Contains(up, "STARTTIME") && !(dp_ == kDolphinPath && Contains(up, "<TIME>"))) return false;
  // The first start time of the file stands. Later ones are left unconsumed for the steps that
  // follow.
  if (startTaken_) return false;
  startTaken_ = true;
  const std::string text = scan_.TrimmedText();
  if (Contains(text, "T")) {
    n42::SplitStartTime(text, g_N42StartDateText[slot_], g_N42StartTimeText[slot_]);
  } else {
    g_N42StartDateText[slot_].clear();
    const int dot = platform::Find(text, '.');
    // Keeps one decimal of the seconds: "12:30:15.873" has its dot at index 8, so the first ten
    // characters remain, "12:30:15.8".
    g_N42StartTimeText[slot_] = dot < 0 ? text : platform::Left(text, dot + 2);
  }
  return true;
}

bool OpenScan::FileLinkage() {
  const std::string& up = scan_.Up();
  if (!Contains(up, "FILELINKAGEROOTNAME") || IsEndTag(up)) return false;
  const std::string t = scan_.TrimmedText();
  if (!primary_) return true;
  const int lastO = platform::ReverseFind(t, 'O');
  // The occupancy number follows the last O or, unless totemPlus is set, the last underscore if
  // that comes later. For "A_B_17" the number is 17 and the location, cut at the second
  // underscore, is "A_B". With neither mark, reading starts at the first character.
  const int start = d_.totemPlus == 1 ? lastO : std::max(lastO, platform::ReverseFind(t, '_'));
  g_FileOccupancy = platform::Atol(platform::Mid(t, start + 1, 6));
  if (d_.totemPlus != 1) {
    const int first = platform::Find(t, '_');
    const int second = first < 0 ? -1 : platform::Find(t, '_', first + 1);
    g_MeasurementLocation = second < 0 ? t : platform::Left(t, second);
  }
  return true;
}

// Hands names, confidence levels and groups to the nuclide table. A name opens an entry, so the
// values that follow it in the file belong to that name.
bool OpenScan::SpectralAnalysis() {
  const std::string& up = scan_.Up();
  if (!Contains(up, "SPECTRALANALYSIS") || IsEndTag(up) || n42::IsEmptyElement(up)) return false;
  for (int n = 0; n < kSpectralAnalysisTags && scan_.Next(); ++n) {
    const std::string& raw = scan_.Raw();
    if (Contains(raw, "</SpectralAnalysis>")) break;
    if (n42::IsEmptyElement(raw)) continue;
    if (StartsWith(raw, "<Name>")) {
      nuclides_.Open(scan_.TrimmedText());
    } else if (StartsWith(raw, "<ConfidenceLevel>")) {
      nuclides_.SetConfidence(scan_.TrimmedText());
    } else if (StartsWith(raw, "<Group>")) {
      nuclides_.SetType(scan_.TrimmedText());
    }
  }
  return true;
}

bool OpenScan::Threat() {
  const std::string& up = scan_.Up();
  if (!Contains(up, "THREATDESCRIPTION") || IsEndTag(up) || n42::IsEmptyElement(up)) return false;
  const std::string text = scan_.TrimmedText();
  // Longer texts are consumed but not shown.
  if (text.size() > 20) return true;
  // A text already contained in the analysis is not repeated; since any part of it matches, a
  // shorter text within an earlier one is dropped as well.
  if (!Contains(g_ReadAnalysisText, text)) {
    if (!g_ReadAnalysisText.empty()) g_ReadAnalysisText += "\r\n";
    g_ReadAnalysisText += "Threat: " + text;
  }
  if (text == "Threat Alarm" && d_.canberra == 1) neutronAlgorithmMark_ = true;
  return true;
}

bool OpenScan::Nuclides() {
  const std::string& up = scan_.Up();
  if (IsEndTag(up) || n42::IsEmptyElement(up)) return false;
  if (Contains(up, "NUCLIDEANALYSIS ACTIVITYUNITS")) {
    const int quote = platform::FindOneOf(scan_.Raw(), "\"'");
    if (quote >= 0) {
      // The search starts behind the opening quote, so `close` is also the length of the quoted
      // unit. Single and double quotes are both accepted.
      const int close = platform::FindOneOf(platform::Mid(scan_.Raw(), quote + 1), "\"'");
      nuclides_.SetUnits(close < 0 ? platform::Mid(scan_.Raw(), quote + 1) : platform::Mid(scan_.Raw(), quote + 1, close));
    }
    return false;
  }
  if (Contains(up, "NUCLIDENAME")) {
    nuclides_.Open(scan_.TrimmedText());
  } else if (Contains(up, "NUCLIDEACTIVITY")) {
    if (Contains(up, "UNITS")) nuclides_.SetUnits(n42::QuotedValue(scan_.Raw()));
    nuclides_.SetActivity(scan_.TrimmedText());
  } else if (Contains(up, "NUCLIDETYPE")) {
    nuclides_.SetType(scan_.TrimmedText());
  } else if (Contains(up, "NUCLIDEIDCONFIDENCEDESCRIPTION")) {
    nuclides_.SetDescription(scan_.TrimmedText());
  } else if (Contains(up, "NUCLIDEIDCONFIDENCEINDICATION") || Contains(up, "NUCLIDEIDCONFIDENCE>")) {
    nuclides_.SetConfidence(scan_.TrimmedText());
  } else {
    return false;
  }
  return true;
}

// Follows a calibration over several tags: the start notes the ID, the equation sets the form and
// the order of terms, and the coefficients complete it. The file-level calibration is overwritten
// each time, so the last one stays, while the identified table keeps the first for each ID.
bool OpenScan::Calibrations() {
  const std::string& up = scan_.Up();
  if (n42::IsEnergyCalibrationStart(up)) {
    inCalibration_ = true;
    highestOrderFirst_ = false;
    pendingId_.clear();
    if (HoldsAfterFirst(up, "ID=\"")) pendingId_ = n42::QuotedValue(up, static_cast<int>(up.find("ID=\"")));
    return false;
  }
  if (StartsWith(up, "</") && HoldsAfterFirst(up, "CALIBRATION>")) {
    inCalibration_ = false;
    return true;
  }
  if (!inCalibration_) return false;
  if (HoldsAfterFirst(up, "EQUATION ") && !IsEndTag(up) && Contains(up, "MODEL") && !Contains(up, "<!")) {
    const int model = n42::EquationModel(up);
    // An equation whose model is not recognized is treated as a polynomial.
    g_N42FileCalibForm[slot_] = model < 0 ? kN42Polynomial : model;
    // By now remembered_ holds the tag of the record just counted, or a later measurement, so the
    // record moves forward from the earlier position that CountRecord gave it.
    if (model == kN42LowerEdge && d_.saicRpm8 == 1) g_ScanRecordPositions.Set(count_, remembered_);
    highestOrderFirst_ = Contains(up, "E = (TERM0*(CH*CH))+(");
    return true;
  }
  if (!Contains(up, "<COEFFICIENTS") || IsEndTag(up)) return false;
  std::string text;
  if (Contains(up, "<COEFFICIENTS SUBEQUATION")) {
    const int first = platform::Find(scan_.Raw(), '"');
    const int last = platform::ReverseFind(scan_.Raw(), '"');
    const std::string value = first >= 0 && last > first ? platform::Mid(scan_.Raw(), first + 1, last - first - 1) : "";
    // The attribute is taken as the coefficient list when it has at least 15 characters; a shorter
    // one is passed over in favor of the element's text.
    text = (value.size() >= 15 && d_.microDetective2 != 1) ? value : scan_.TrimmedText();
  } else {
    text = scan_.TrimmedText();
  }
  double a[5] = {};
  n42::ParseList(text, a, 5);
  double* calib = g_N42FileCalib[slot_];
  // With the highest order first, the list "0.001 3 0" means x2 0.001, gain 3 and offset 0; both
  // branches store the terms in the same fixed places.
  if (highestOrderFirst_) {
    calib[n42::kX2] = a[0], calib[n42::kGain] = a[1], calib[n42::kOffset] = a[2];
  } else {
    calib[n42::kOffset] = a[0], calib[n42::kGain] = a[1], calib[n42::kX2] = a[2];
  }
  calib[n42::kX3] = a[3];
  calib[n42::kX4] = a[4];
  // Closes the calibration at its first coefficient list, so further lists before the next start
  // are ignored.
  inCalibration_ = false;

  N42CalibTable& table = g_N42CalibTable[slot_];
  // The table takes polynomial calibrations with an ID while there is room. Entries are numbered
  // from 1.
  if (!pendingId_.empty() && g_N42FileCalibForm[slot_] == kN42Polynomial && table.count < kN42CalibEntries) {
    bool known = false;
    for (int k = 1; k <= table.count; ++k) known = known || table.entries[k].id == pendingId_;
    if (!known) {
      N42CalibEntry& entry = table.entries[++table.count];
      entry.id = pendingId_;
      entry.form = g_N42FileCalibForm[slot_];
      std::copy(calib, calib + 5, entry.coeffs);
      // Entry 0 mirrors the first entry, so it holds a valid calibration as soon as the table has
      // one.
      table.entries[0] = table.entries[1];
    }
  }
  pendingId_.clear();
  return true;
}

bool OpenScan::AlarmSummary() {
  const std::string& up = scan_.Up();
  if (d_.mirionSpirIdent != 1 || !Contains(up, "<ALARMSUMMARY>") || Contains(up, "</")) return false;
  // Replaces the analysis text, including threat lines gathered before it.
  g_ReadAnalysisText = platform::Atol(scan_.TrimmedText()) == 0 ? "NO ALARM:" : "ALARM OCCURED DURING MEASUREMENT:";
  char previousEnd = 'A';
  for (int n = 0; n < kAlarmTags && scan_.Next(); ++n) {
    if (Contains(scan_.Up(), "DETECTOR")) break;
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "<AlarmDescription>")) {
      const std::string text = scan_.TrimmedText();
      g_ReadAnalysisText += "   ";
      // A description continues on the same line only if the text before it ended in a semicolon.
      // The initial 'A' makes the first one start a new line.
      if (previousEnd != ';') g_ReadAnalysisText += "\r\n";
      g_ReadAnalysisText += text;
      if (!text.empty()) previousEnd = text.back();
    } else if (StartsWith(raw, "<DoseRate>")) {
      g_ReadAnalysisText += "\r\n" + platform::FormatPrintf("Occupancy Max Dose Rate   %s  uSv/h", scan_.TrimmedText().c_str());
    } else if (StartsWith(raw, "<BackgroundDoseRate>")) {
      g_ReadAnalysisText +=
          "\r\n" + platform::FormatPrintf("Background Dose Rate           %s  uSv/h", scan_.TrimmedText().c_str());
    }
  }
  return true;
}

// Drives the scan. The order of the steps is part of the rules: the series steps see channel data
// before RememberPosition does, and spectrum tags go to Record before the steps for start time,
// nuclides and calibrations.
int OpenScan::Run() {
  Start();
  frame_.SeekTo(0);
  // The root element: a file whose root is never closed was cut.
  std::string root;
  bool rootClosed = false;
  while (scan_.Next()) {
    const std::string& up = scan_.Up();
    // Passes over declarations, comments and end tags, so the first real element gives the root
    // name, cut at the first blank, slash or bracket.
    if (root.empty() && up.size() > 1 && up[1] != '?' && up[1] != '!' && up[1] != '/') {
      root = up.substr(1, std::min(up.find_first_of(" \t\r\n/>"), up.size()) - 1);
    } else if (!root.empty() && StartsWith(up, "</" + root) &&
               (up.size() == root.size() + 2 || up[root.size() + 2] == '>' || up[root.size() + 2] == ' ')) {
      rootClosed = true;
    }
    if (Coordinates()) continue;
    if (NeutronAlgorithm()) continue;
    if (IcxFlirTotals() || SaicSeries() || DolphinSeries() || PredatorSeries()) continue;
    if (NuctechDetectorType()) continue;
    if (Description()) continue;
    if (He3CountDoseData()) continue;
    RememberPosition();
    if (DefaultCalibration()) continue;
    if (Contains(up, "SPECTRUM") && !IsEndTag(up) && !Contains(up, "<!--")) {
      Record();
      continue;
    }
    if (StartTime() || FileLinkage() || SpectralAnalysis() || Threat()) continue;
    if (Nuclides()) continue;
    if (Calibrations()) continue;
    AlarmSummary();
  }
  // Without a record there is nothing to show, so neither a damage note nor the nuclide texts are
  // made.
  if (count_ == 0) return 0;
  if (!rootClosed) NoteReadDamage(platform::FormatPrintf("The file ends inside record %d: what it held of it is shown.", count_));
  // Done after the last tag, because activities, types and confidences arrive after the nuclide
  // names and the alarm summary may still replace the analysis text.
  nuclides_.BuildTexts(g_ReadAnalysisText, g_ReadReportedNuclides);
  return count_;
}

}  // namespace

// The scan object lives for one call, so its marks and counters start afresh at each open; the
// results stay in the global stores. Returns the number of records, 0 when none was found.
int N42v2006Open(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  OpenScan scan(reader, frame, request);
  return scan.Run();
}
