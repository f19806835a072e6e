// The SpecPortal readers' look at the whole file: the claim, the instrument text and the open,
// which finds the records, names the detectors and fills the count-rate series.
#include <algorithm>
#include <cmath>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/portal/SpecPortalPod.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace specportal {

using platform::Contains;
using platform::StartsWith;

// The pod test looks at the first place the name occurs and wants a colon right before it: in
// "<N42NS:LIVETIME>" the name is at 7 and the colon at 6. So "REALTIME>" does not match inside
// "SAMPLEREALTIME>". A prefixed end tag passes the pod test as well, which is why callers sort out
// end tags first.
bool IsElement(Dialect dialect, std::string_view upperTag, std::string_view name) {
  if (dialect == Dialect::Pod) {
    const size_t at = upperTag.find(name);
    return at != std::string_view::npos && at > 0 && upperTag[at - 1] == ':';
  }
  return upperTag.size() > name.size() && upperTag[0] == '<' && upperTag.substr(1, name.size()) == name;
}

bool IsMeasurementStart(Dialect dialect, std::string_view upperTag) {
  // The closing bracket is part of the match, so "<MEASUREMENTLOCATION>" does not count as the
  // start of a measurement.
  return StartsWith(upperTag, dialect == Dialect::Pod ? "<N42NS:MEASUREMENT>" : "<MEASUREMENT>");
}

bool IsMeasurementEnd(Dialect dialect, std::string_view upperTag) {
  return StartsWith(upperTag, dialect == Dialect::Pod ? "</N42NS:MEASUREMENT>" : "</MEASUREMENT>");
}

std::string PrepareChannelText(std::string text) {
  // The end-of-file marker stands in for a text that was not there; split into values it would
  // pass for channel data.
  if (text == kXmlEndOfFile) text.clear();
  // ForEachChannelToken hands out a value only when it meets a blank, so without this one the last
  // channel would be lost.
  text = platform::Trimmed(text) + " ";
  // The cut comes after the blank was appended, so a text that is too long loses that blank, and a
  // value split by the cut is dropped instead of being read short.
  if (text.size() > kChannelTextCap) text.resize(kChannelTextCap);
  return text;
}

double TokenValue(std::string_view token) { return platform::Atof(std::string(token)); }

std::string QuotedOrDoubled(std::string_view raw, size_t from) {
  const size_t open = raw.find('"', from);
  if (open == std::string_view::npos) return {};
  const size_t close = raw.find('"', open + 1);
  // A plain quote that never closes gives the rest of the tag.
  if (close == std::string_view::npos) return std::string(raw.substr(open + 1));
  if (close != open + 1) return std::string(raw.substr(open + 1, close - open - 1));
  // Doubled quotes: the value runs to the next pair.
  const size_t end = raw.find('"', close + 1);
  // In ""abc"" the quotes are at 0, 1, 5 and 6: close is 1, end is 5, and the three characters
  // from 2 are the value. A single quote at the end does not close a doubled one.
  if (end == std::string_view::npos || end + 1 >= raw.size() || raw[end + 1] != '"') return {};
  return std::string(raw.substr(close + 1, end - close - 1));
}

std::string DetectorIdOf(std::string_view raw) {
  // The search runs on an upper-cased copy, but the value is cut from the tag as written, so
  // identifiers keep their case. The equals sign keeps DETECTORTYPE= from matching.
  const size_t at = platform::ToUpper(raw).find("DETECTOR=");
  return at == std::string::npos ? std::string() : QuotedOrDoubled(raw, at);
}

bool IsCombinedChannel(std::string_view id) { return id.size() > 1 && id.find('+', 1) != std::string_view::npos; }

namespace {

std::string ElementText(N42TagScanner& tags) {
  std::string text = tags.Text();
  return text == kXmlEndOfFile ? std::string() : text;
}

// The three marks of the instrument within the first 30 tags: type, maker and (pod) model, and
// then a tag of the data.
int DetectTags(N42TagScanner& tags, Dialect dialect) {
  // The log is not asked for a model, so that mark starts out as met.
  bool type = false, maker = false, model = dialect == Dialect::AlarmLog, data = false;
  // End tags use up the 30 as well.
  for (int n = 0; n < 30 && tags.Next(); ++n) {
    const std::string& up = tags.Up();
    if (n42::IsEndTag(up)) continue;
    if (Contains(up, "INSTRUMENTTYPE")) {
      type = type || Contains(ElementText(tags), "SpecPortal");
    } else if (Contains(up, "MANUFACTURER")) {
      maker = maker || Contains(ElementText(tags), "SSC Pacific");
    } else if (dialect == Dialect::Pod && Contains(up, "INSTRUMENTMODEL")) {
      model = model || Contains(ElementText(tags), "MPS Pod");
    } else {
      // A data tag seen early is remembered, but the claim is made only at a tag that is none of
      // the marks, so at least one more such tag has to follow the last mark.
      data = data || Contains(up, dialect == Dialect::Pod ? "DETECTORDATA" : "<SPECTRUM ");
      if (data && type && maker && model) return 1;
    }
  }
  return 0;
}

}  // namespace

int Detect(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect) {
  if (dialect == Dialect::AlarmLog) {
    const std::string head = frame.ReadAt(0, 100);
    if (head.size() < 100 || !StartsWith(head, kLogHeader)) return 0;
  } else if (reader.DetectXmlDeclaration(frame.File()) == 0) {
    return 0;
  }
  // The header checks read from the file first; the tag scan has to begin at its first byte again.
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  return DetectTags(tags, dialect);
}

// Every type, maker and model element appends its piece; the first other tag after three pieces
// ends the text.
int Info(SpectrumReader& reader, ReaderFrame& frame) {
  // The pieces are appended one by one, so the text of an earlier file has to go first.
  g_ReadInstrumentInfo[0] = '\0';
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  static constexpr struct {
    const char* name;
    const char* label;
    const char* separator;
  } kPieces[] = {{"INSTRUMENTTYPE", "Type: ", ":  "}, {"MANUFACTURER", "Make: ", "  "}, {"INSTRUMENTMODEL", "Model: ", "  "}};
  int appended = 0;
  for (int n = 0; n < 100 && tags.Next(); ++n) {
    const std::string& up = tags.Up();
    if (n42::IsEndTag(up)) continue;
    bool piece = false;
    for (const auto& p : kPieces) {
      if (!Contains(up, p.name)) continue;
      n42::AppendInstrumentPiece(std::string(p.label) + ElementText(tags) + p.separator);
      // This counts elements, not kinds: an empty element or a repeated one also brings the end of
      // the text nearer.
      ++appended;
      piece = true;
      break;
    }
    if (!piece && appended >= 3) break;
  }
  return 1;
}

namespace {

enum class Source { Item, Background, Calibration };

// An attribute's value as these files write it: the log doubles its quotes.
std::string UnitsOf(std::string_view raw, Dialect dialect) {
  // For the log this is the first quoted value of the tag, whatever attribute it belongs to.
  return dialect == Dialect::Pod ? n42::ActivityUnitsOfTag(raw) : QuotedOrDoubled(raw, 0);
}

// The nuclide elements, each into the file's one table; true when the tag was one of them.
bool NuclideTag(N42TagScanner& tags, n42::NuclideTable& table, Dialect dialect) {
  const std::string& up = tags.Up();
  if (Contains(up, "NUCLIDEANALYSIS ACTIVITYUNITS")) {
    table.SetUnits(UnitsOf(tags.Raw(), dialect));
    return true;
  }
  enum Field { kName, kActivity, kType, kConfidence, kDescription, kNone };
  Field field = kNone;
  if (Contains(up, "NUCLIDENAME")) {
    field = kName;
  } else if (Contains(up, "NUCLIDEACTIVITY")) {
    field = kActivity;
  } else if (Contains(up, "NUCLIDETYPE")) {
    // The bracket keeps this name from taking the longer indication and description elements,
    // which are told apart by their full names.
    field = kType;
  } else if (Contains(up, "NUCLIDEIDCONFIDENCE>") || Contains(up, "NUCLIDEIDCONFIDENCEINDICATION")) {
    field = kConfidence;
  } else if (Contains(up, "NUCLIDEIDCONFIDENCEDESCRIPTION")) {
    field = kDescription;
  }
  if (field == kNone || n42::HoldsAfterFirst(up, "</")) return false;
  // An empty element still counts as a nuclide tag, so the caller looks no further, but nothing is
  // stored and no text is read for it.
  if (n42::IsEmptyElement(up)) return true;
  const std::string text = ElementText(tags);
  switch (field) {
    case kName: table.Open(text); break;
    case kActivity:
      if (n42::HoldsAfterFirst(up, "UNITS=\"")) {
        table.SetUnits(dialect == Dialect::Pod ? n42::QuotedValue(tags.Raw()) : QuotedOrDoubled(tags.Raw(), 0));
      }
      table.SetActivity(text);
      break;
    case kType: table.SetType(text); break;
    case kConfidence: table.SetConfidence(text); break;
    default: table.SetDescription(text); break;
  }
  return true;
}

// The tests run in order and the last match wins, so a text with both "Item" and "Background" is
// Background. A text with none of the three words leaves the source as it was.
Source SourceOf(const std::string& text, Source current) {
  const std::string up = platform::ToUpper(text);
  if (Contains(up, "ITEM")) current = Source::Item;
  if (Contains(up, "BACKGROUND")) current = Source::Background;
  if (Contains(up, "CALIBRATION")) current = Source::Calibration;
  return current;
}

// The open of both dialects.
class OpenScan {
 public:
  // Each dialect has its own identifier tables, while the detector counts, switches and series are
  // shared. The record read looks detectors up in the same tables, so this open must have filled
  // them before a record is read.
  OpenScan(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect)
      : frame_(frame),
        tags_(reader, frame.File()),
        dialect_(dialect),
        gammaIds_(dialect == Dialect::Pod ? g_MpsPodGammaIds : g_SpecPortalGammaIds),
        neutronIds_(dialect == Dialect::Pod ? g_MpsPodNeutronIds : g_SpecPortalNeutronIds) {}

  // Clears what the last file left, walks the tags once and returns the number of records. Without
  // a measurement it returns 0 and leaves the tables cleared, and Finish does not run.
  int Run() {
    for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), 1, 0.0);
    ResetReadResult();
    g_GammaDetectorCount = g_NeutronDetectorCount = 0;
    ClearRecordTables();
    g_TimeBinChartCount = 0;
    for (int d = 0; d < kDetectorTableElements; ++d) {
      g_GammaDetectorOn[d] = g_NeutronDetectorOn[d] = 0;
      g_GammaBkgRate[d] = g_NeutronBkgRate[d] = 0.0;
      g_GammaDetectorNames[d].clear();
      g_NeutronDetectorNames[d].clear();
    }
    for (int k = 0; k < kSpecPortalIdCapacity; ++k) {
      gammaIds_[k].clear();
      neutronIds_[k].clear();
    }
    frame_.SeekTo(0);
    if (dialect_ == Dialect::Pod) tags_.Next();
    g_CorruptCharCount = 0;
    while (tags_.Next()) {
      if (n42::IsEndTag(tags_.Up())) {
        // A passed-over detector's data end with its own element.
        if (Contains(tags_.Up(), "DETECTORMEASUREMENT>")) skipping_ = false;
        continue;
      }
      Handle();
    }
    if (records_ == 0) return 0;
    Finish();
    return records_;
  }

 private:
  void Handle() {
    const std::string& up = tags_.Up();
    // Measurement and detector starts are tested before the skipping check, so either one can end
    // the passing over of a detector even if its end tag never came.
    if (IsMeasurementStart(dialect_, up)) {
      Measurement();
      return;
    }
    if (Contains(up, "DETECTORMEASUREMENT DETECTORTYPE=")) {
      DetectorMeasurement();
      return;
    }
    if (skipping_) return;
    if (NuclideTag(tags_, nuclides_, dialect_)) return;
    if (dialect_ == Dialect::AlarmLog && Contains(up, "<MEASUREMENTLOCATION>")) {
      Location();
    } else if (IsElement(dialect_, up, "LIVETIME>")) {
      live_ = IsoDurationToSeconds(tags_.Text());
    } else if (dialect_ == Dialect::AlarmLog && IsElement(dialect_, up, "SAMPLEREALTIME>")) {
      sampleReal_ = IsoDurationToSeconds(tags_.Text());
    } else if (IsElement(dialect_, up, "SOURCETYPE>")) {
      source_ = SourceOf(ElementText(tags_), source_);
    } else if (IsElement(dialect_, up, "GROSSCOUNTS>") && neutron_) {
      NeutronGross();
    } else if (dialect_ == Dialect::Pod && IsElement(dialect_, up, "BACKGROUNDCOUNTS>") && neutron_ && records_ == 2) {
      // Record number 2 means the pod's first measurement, the one that carries the background.
      NeutronBackground();
    } else if (IsElement(dialect_, up, "CHANNELDATA") && !neutron_ && index_ >= 0) {
      Spectrum();
    }
  }

  // Starts a record with no detector chosen and the source taken as Item until a source type says
  // otherwise. The sample's real time is dropped too, so it cannot carry over from the measurement
  // before.
  void Measurement() {
    neutron_ = false;
    source_ = Source::Item;
    index_ = -1;
    skipping_ = false;
    sampleReal_ = 0.0;
    if (records_ < kRecordCap) {
      ++records_;
    } else {
      NoteReadTruncated();
    }
    SetRecordStart(records_);
    // The pod's first measurement becomes records 1 and 2 at the same file position; three
    // measurements therefore give four records, and the read tells the first two apart by source
    // type.
    if (dialect_ == Dialect::Pod && records_ == 1) SetRecordStart(++records_);
    frame_.StepOpenProgress(tags_.Position());
  }

  void SetRecordStart(int record) {
    g_ScanRecordPositions.Set(record, tags_.Position());
    // Coordinates start at zero, and stay so for a record whose location cannot be read.
    for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), record, 0.0);
  }

  // A detector's data: its kind and its entry in the identifiers of that kind, added when new.
  // A combined channel, and a detector beyond the tables, are passed over with their data.
  void DetectorMeasurement() {
    neutron_ = Contains(tags_.Up(), "NEUTRON");
    const std::string id = DetectorIdOf(tags_.Raw());
    index_ = -1;
    skipping_ = IsCombinedChannel(id);
    if (skipping_) return;
    std::string* ids = neutron_ ? neutronIds_ : gammaIds_;
    // A reference, so that adding an identifier below also raises the shared count.
    int& count = neutron_ ? g_NeutronDetectorCount : g_GammaDetectorCount;
    const int found = static_cast<int>(std::find(ids, ids + count, id) - ids);
    if (found < count) {
      index_ = found;
    } else if (count < kSpecPortalIdCapacity) {
      ids[count] = id;
      // The index counts from 0 while the detector tables and series count from 1: the second
      // identifier has index 1 and uses element 2.
      index_ = count++;
    } else {
      NoteReadTruncated();
      skipping_ = true;
      return;
    }
    (neutron_ ? g_NeutronDetectorOn : g_GammaDetectorOn)[index_ + 1] = 1;
  }

  void Location() {
    // The coordinates have to be the very next tag. A text that does not give exactly two numbers
    // is ignored.
    if (!tags_.Next() || !Contains(tags_.Raw(), "<Coordinates")) return;
    double values[3] = {};
    if (ParseNumbers(values, ElementText(tags_), 3) != 2) return;
    g_TimeSeries.SetGps(kGpsLatitude, records_, values[0]);
    g_TimeSeries.SetGps(kGpsLongitude, records_, values[1]);
  }

  double CountsText() {
    const double v = platform::Atof(ElementText(tags_));
    // Written so that a value that is not a number also becomes 0, like a negative one.
    return v > 0.0 ? v : 0.0;
  }

  void NeutronGross() {
    if (index_ < 0 || index_ >= kNeutronSeriesDetectors) return;
    const double v = CountsText();
    if (dialect_ == Dialect::Pod) {
      g_TimeSeries.SetValue(SeriesKind::Neutron, index_ + 1, records_, static_cast<float>(v));
      // The counting time is borrowed from the first gamma detector, so that detector's spectrum
      // has to come earlier in the measurement for its time to be there.
      g_TimeSeries.SetTime(SeriesKind::Neutron, index_ + 1, records_, g_TimeSeries.Time(SeriesKind::Gamma, 1, records_));
      return;
    }
    // A missing or tiny sample time counts as one second, which keeps the division below in
    // bounds: 30 counts in 2 s are stored as 15, in 0.01 s as 30.
    if (sampleReal_ < 0.03) sampleReal_ = 1.0;
    g_TimeSeries.SetValue(SeriesKind::Neutron, index_ + 1, records_, v / sampleReal_);
    g_TimeSeries.SetTime(SeriesKind::Neutron, index_ + 1, records_, sampleReal_);
  }

  void NeutronBackground() {
    if (index_ < 0) return;
    const double v = CountsText();
    live_ = 60.0;
    g_NeutronBkgRate[index_ + 1] = v;
    // The background value is kept for each detector in the table, but the series hold only the
    // first four; theirs goes to record 1.
    if (index_ >= kNeutronSeriesDetectors) return;
    g_TimeSeries.SetValue(SeriesKind::Neutron, index_ + 1, 1, static_cast<float>(v));
    g_TimeSeries.SetTime(SeriesKind::Neutron, index_ + 1, 1, g_TimeSeries.Time(SeriesKind::Gamma, 1, 1));
  }

  // One gamma spectrum: its sum of channel rates into the detector's series.
  void Spectrum() {
    // The first measurement has already raised the count to 2, and only there are spectra other
    // than Item ones taken.
    const bool firstMeasurement = dialect_ == Dialect::Pod && records_ == 2;
    if (source_ != Source::Item && !firstMeasurement) return;
    if (dialect_ == Dialect::AlarmLog && source_ != Source::Item) return;
    const bool countedZero = Contains(tags_.Up(), "COUNTEDZERO");
    const std::string text = PrepareChannelText(tags_.Text());
    double sum = 0.0;
    int channels = 0;
    bool marker = false;
    ForEachChannelToken(text, [&](double v) {
      if (marker) {
        // A run of zero channels; a run that is no positive number holds none (nor its marker).
        channels += std::isfinite(v) && v >= 1.0 ? static_cast<int>(std::min(v, 1e6)) - 1 : -1;
        marker = false;
        return;
      }
      ++channels;
      sum += v;
      // In a counted-zero list the text "5 0 3 7" stands for 5, 0, 0, 0, 7: the 0 is one channel
      // and arms the marker, the 3 adds two more, and the 7 makes five channels with a sum of 12.
      marker = countedZero && v <= 0.0;
    });
    // Keeps the largest channel count met so far in the file, as long as it is below the value
    // cap.
    if (channels > g_ReadChannelCount && channels < kValueCap) g_ReadChannelCount = channels;
    if (!(sum > 0.0)) sum = 0.0;
    double value = sum;
    if (live_ <= 0.02) {
      // A live time this short is taken as one second. The log then stores the plain sum, the pod
      // stores 0.
      live_ = 1.0;
      if (dialect_ == Dialect::Pod) value = 0.0;
    }
    // Only the log's sum is divided, for example 600 over 2 s gives 300; the pod's sum is stored
    // as it is.
    if (dialect_ == Dialect::AlarmLog) value = sum / live_;
    const bool background = firstMeasurement && source_ == Source::Background;
    // A background spectrum fills record 1, the others the current record.
    const int element = background ? 1 : records_;
    if (index_ < kGammaSeriesDetectors) {
      g_TimeSeries.SetValue(SeriesKind::Gamma, index_ + 1, element, static_cast<float>(value));
      g_TimeSeries.SetTime(SeriesKind::Gamma, index_ + 1, element, live_);
    }
    if (background) {
      g_GammaBkgRate[index_ + 1] = value;
      g_BackgroundSampleIndex = 1;
      g_BackgroundLabelCountdown = 2;
    }
  }

  void Finish() {
    for (int k = 0; k < g_GammaDetectorCount; ++k) g_GammaDetectorNames[k + 1] = NameOf(gammaIds_[k], "G", k);
    for (int k = 0; k < g_NeutronDetectorCount; ++k) g_NeutronDetectorNames[k + 1] = NameOf(neutronIds_[k], "N", k);
    g_ReadAnalysisText.clear();
    std::string reported;
    nuclides_.BuildTexts(g_ReadAnalysisText, &reported, n42::NuclideTable::kConfidenceOnlyLayout);
    // This must come before the loop below, which copies the switches into the sum and chart
    // selections; a detector switched off later would still be summed.
    if (dialect_ == Dialect::Pod) SwitchOffEmptyDetectors();
    // Only the first two detectors of each kind get their selection here. The record read adds up
    // just those whose sum flag is 1.
    for (int d = 1; d <= 2; ++d) {
      g_GammaSumFlags[d] = g_ChartGammaSelected[d] = g_GammaDetectorOn[d];
      g_NeutronSumFlags[d] = g_ChartNeutronSelected[d] = g_NeutronDetectorOn[d];
    }
  }

  std::string NameOf(const std::string& id, const char* prefix, int k) const {
    // Pod identifiers of more than nine characters give way to a short name numbered from 0, so
    // the first gamma detector, in table element 1, is called "G0".
    if (dialect_ == Dialect::AlarmLog || id.size() <= 9) return id;
    return prefix + std::to_string(k);
  }

  // An empty second detector is switched off; then an empty first one, unless it is the only one.
  void SwitchOffEmptyDetectors() {
    auto empty = [&](int d) {
      for (int r = 1; r <= records_; ++r) {
        if (g_TimeSeries.Value(SeriesKind::Gamma, d, r) != 0.0) return false;
      }
      return true;
    };
    // When both are empty, the second goes off first and the next test then fails, so the first
    // stays on.
    if (g_GammaDetectorOn[2] == 1 && empty(2)) g_GammaDetectorOn[2] = 0;
    if (g_GammaDetectorOn[1] == 1 && g_GammaDetectorOn[2] == 1 && empty(1)) g_GammaDetectorOn[1] = 0;
  }

  ReaderFrame& frame_;
  N42TagScanner tags_;
  const Dialect dialect_;
  std::string* const gammaIds_;
  std::string* const neutronIds_;
  // The number of the record being filled, and at the end the number of records.
  int records_ = 0;
  // Position in the identifier table of the current kind; -1 while no detector is chosen.
  int index_ = -1;
  bool neutron_ = false;
  // Set while the data of a passed-over detector go by.
  bool skipping_ = false;
  Source source_ = Source::Item;
  double live_ = 0.0;
  double sampleReal_ = 0.0;
  n42::NuclideTable nuclides_;
};

}  // namespace

int Open(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect) { return OpenScan(reader, frame, dialect).Run(); }

}  // namespace specportal
