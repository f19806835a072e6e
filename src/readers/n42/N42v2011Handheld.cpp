/*
 * Recognises, opens and reads N42 2011 files of handheld instruments. The open goes through the
 * whole file once: it makes every spectrum a record, stores where to start reading it, and gathers
 * calibrations, neutron detector ids and the measurements of later spectra in a slot. A record
 * read starts at the stored position and looks these up in the same slot, so the open has to come
 * first. Primary and second-spectrum files have a slot each. What is read goes into the global
 * read result.
 */
#include "readers/n42/N42v2011Handheld.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42NuclideLines.h"
#include "readers/n42/N42v2011Shared.h"
#include "stores/ChartStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kHeaderTags = 100;
constexpr int kCategoryTags = 4;
constexpr int kNuclideTags = 200;
constexpr int kTailTags = 100;
// Times up to this many seconds count as not read yet, so a later element may still set them.
constexpr double kShortestTime = 0.02;
constexpr double kNoPositionMark = 1e-15;  // a position of exactly 0, kept apart from "none"

// Confidence elements other than the description read as confidences: the description's rule
// comes first.
constexpr std::array<n42::NuclideRule, 5> kNuclideRules = {{
    {"<NuclideName", n42::NuclidePiece::Name},
    {"<NuclideType", n42::NuclidePiece::Type},
    {"<NuclideIDConfidenceDescription", n42::NuclidePiece::Description},
    {"<NuclideIDConfidence", n42::NuclidePiece::Confidence},
    {"<NuclideCategory", n42::NuclidePiece::Category},
}};

struct DevicePathRow {
  const char* text;
  const char* base;
};
// Run tries every row against the instrument text, so when two match, the later row gives the
// path.
constexpr std::array<DevicePathRow, 4> kDevicePaths = {{
    {"RAIDER", "N42/RAIDER/"},
    {"SMITHS DETECTION", "/SMITHS/RADSEEKER/"},
    {"RADHUNTER", "RADHUNTER/"},
    {"IDENTIFINDER 2", "IDENTIFINDER2/"},
}};

int SlotOf(int mode) { return mode == READER_OPEN_SECOND || mode == READER_READ_SECOND ? 2 : 1; }

// Claims the file when both an instrument class and the instrument information start within the
// first 100 tags after the opening check; either alone is not enough.
int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  N42TagScanner scan(reader, frame.File(), N42Names::Local);
  if (!n42::OpensAsN42v2011(reader, frame, scan)) return 0;
  bool classSeen = false;
  bool informationSeen = false;
  for (int n = 0; n < kHeaderTags && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</")) continue;
    if (StartsWith(raw, "<RadInstrumentClassCode") || StartsWith(raw, "<RadInstrumentClass>")) classSeen = true;
    if (StartsWith(raw, "<RadInstrumentInformation")) informationSeen = true;
    if (classSeen && informationSeen) return 1;
  }
  return 0;
}

// One pass over the file for one open call. It writes directly into the global slot that the
// record reads use later.
class HandheldOpen {
 public:
  HandheldOpen(SpectrumReader& reader, ReaderFrame& frame)
      : frame_(frame), scan_(reader, frame.File(), N42Names::Local), slot_(g_N42HandheldSlots[SlotOf(frame.Mode())]) {}
  int Run();

 private:
  void Tag();
  bool Detector();
  void Record();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  N42HandheldSlot& slot_;
  int records_ = 0;
  bool rootClosed_ = false;  // the root element's end, without which the file was cut
  // Start of the latest measurement or derived data element, which becomes the position of its
  // first record.
  int64_t measurement_ = 0;
  bool measurementSeen_ = false;
  // Whether the current measurement has given a record already; its further spectra then start at
  // their own tags.
  bool spectrumCounted_ = false;
  // The first element of each sort is the one used; later ones do not add to the instrument text.
  bool kindTaken_ = false, modelTaken_ = false, makerTaken_ = false;
  std::string kind_;
  bool held_ = false;
};

int HandheldOpen::Run() {
  // Clears what an earlier file left in the slot, so its calibrations and detector ids cannot be
  // matched by this one's records.
  slot_ = N42HandheldSlot{};
  ResetReadResult();
  frame_.SeekTo(0);
  scan_.Next();  // the declaration
  g_CorruptCharCount = 0;
  ClearRecordTables();
  while (held_ || scan_.Next()) {
    held_ = false;
    Tag();
  }
  frame_.FinishOpenProgress();
  if (records_ > 0 && !rootClosed_) {
    NoteReadDamage(platform::FormatPrintf("The file ends inside record %d: what it held of it is shown.", records_));
  }
  // The detector type has to join the instrument text before the path is worked out, since the
  // crystal names are looked up in that text.
  if (!kind_.empty()) n42::AppendInstrumentPiece("Type: " + kind_);
  const std::string info = platform::ToUpper(g_ReadInstrumentInfo);
  for (const DevicePathRow& row : kDevicePaths) {
    if (!HoldsAfterFirst(info, row.text)) continue;
    // Assigning anew drops whatever an earlier row built, crystals included. An instrument text
    // with RAIDER and CZT gives "N42/RAIDER/CZT/".
    g_ReadDevicePath = row.base;
    for (const char* crystal : {"CZT", "NAI", "HPGE", "LABR"}) {
      if (HoldsAfterFirst(info, crystal)) g_ReadDevicePath += std::string(crystal) + "/";
    }
  }
  return records_;
}

void HandheldOpen::Tag() {
  const std::string& raw = scan_.Raw();
  if (StartsWith(raw, "</RadInstrumentData>") || StartsWith(raw, "</RadInstrumentData ")) rootClosed_ = true;
  if (StartsWith(raw, "</") || StartsWith(raw, "<!--")) return;
  if (!kindTaken_ && HoldsAfterFirst(raw, "RadDetectorKind")) {
    kindTaken_ = true;
    const std::string kind = platform::ToUpper(scan_.Text());
    for (const char* crystal : {"CZT", "HPGE", "NAI", "LABR"}) {
      // Keeps the full upper-cased text, not just the crystal's name, and keeps nothing when no
      // known crystal is named.
      if (Contains(kind, crystal)) kind_ = platform::Trimmed(kind);
    }
    return;
  }
  if (!modelTaken_ && Contains(raw, "RadInstrumentModel")) {
    modelTaken_ = true;
    n42::AppendInstrumentPiece("Model: " + platform::Trimmed(scan_.Text()) + "  ");
    return;
  }
  if (!makerTaken_ && Contains(raw, "RadInstrumentManufacturer")) {
    makerTaken_ = true;
    n42::AppendInstrumentPiece("Manufacturer: " + platform::Trimmed(scan_.Text()) + "  ");
    return;
  }
  if (StartsWith(raw, "<RadDetectorInformation id=\"") && Detector()) return;
  // Fetched again because Detector may have moved the scanner: when it returns false, the tag to
  // handle is the last one it read.
  const std::string& tag = scan_.Raw();
  if (StartsWith(tag, "<EnergyCalibration ") && !Contains(tag, "Spectrum")) {
    n42::AddCalibration(scan_, slot_.calibrations);
    return;
  }
  if (StartsWith(tag, "<RadMeasurement>") || StartsWith(tag, "<RadMeasurement ") || StartsWith(tag, "<DerivedData ")) {
    measurement_ = scan_.Position();
    measurementSeen_ = true;
    spectrumCounted_ = false;
  }
  if (StartsWith(tag, "<Spectrum>") || StartsWith(tag, "<Spectrum ")) Record();
  if (StartsWith(tag, "<NuclideAnalysis")) {
    n42::NuclideLines lines(kNuclideRules, HoldsAfterFirst(platform::ToUpper(g_ReadInstrumentInfo), "RADSEEKER"));
    for (int n = 0; n < kNuclideTags && scan_.Next(); ++n) {
      if (StartsWith(scan_.Raw(), "</NuclideAnalysis")) break;
      if (!HoldsAfterFirst(scan_.Raw(), "/>")) lines.Take(scan_);
    }
  }
  frame_.StepOpenProgress(scan_.Position());
}

// A neutron detector's id joins the list.  False when no category code came within 4 tags: the
// last tag read is then handled as any other.
bool HandheldOpen::Detector() {
  const std::string id = n42::QuotedValue(scan_.Raw(), 1);
  for (int n = 0; n < kCategoryTags; ++n) {
    if (!scan_.Next()) return true;
    if (!StartsWith(scan_.Raw(), "<RadDetectorCategoryCode")) continue;
    const std::string code = platform::ToUpper(scan_.Text());
    // A detector that names gamma as well as neutron is not listed, so its gross counts are not
    // taken for neutrons on the strength of its id.
    if (!Contains(code, "NEUT") || Contains(code, "GAM")) return true;
    if (n42::DetectorIndex(slot_.neutronIds, slot_.neutronCount, id) >= 0) return true;
    if (slot_.neutronCount >= kN42HandheldNeutronIds) {
      NoteReadTruncated();
      return true;
    }
    slot_.neutronIds[slot_.neutronCount++] = id;
    return true;
  }
  return false;
}

// The first spectrum of a measurement starts at the measurement, so its read meets id, start and
// times on the way. With a measurement at 500 and spectra at 700 and 900, the records start at 500
// and 900, and the pair (900, 500) leads the second back to its measurement.
void HandheldOpen::Record() {
  // The position tables hold 99,999 records: later spectra are left out and the load says so.
  if (records_ >= kMaxRecordCount) {
    NoteReadTruncated();
    return;
  }
  ++records_;
  const int64_t own = scan_.Position();
  g_ScanRecordPositions.Set(records_, spectrumCounted_ ? own : measurement_);
  // The scan runs forward, so the pairs come in rising order, which the binary search in
  // HandheldRead::Run relies on.
  if (spectrumCounted_ && measurementSeen_) slot_.laterSpectra.emplace_back(own, measurement_);
  spectrumCounted_ = true;
}

// Reads one record into the read result; the slot is used for looking up and is not changed.
class HandheldRead {
 public:
  HandheldRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request)
      : frame_(frame),
        scan_(reader, frame.File(), N42Names::Local),
        request_(request),
        slot_(g_N42HandheldSlots[SlotOf(request.mode)]) {}
  int Run();

 private:
  // Handles one tag of the record; false when it ends the read.
  bool Tag();
  void Measurement();
  void Remark();
  void Calibration();
  void Point();
  void Counts();
  bool Tail();  // true: the tag that ended the tail ends the read

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const ReaderRequest& request_;
  const N42HandheldSlot& slot_;
  // Each mark makes the first element of its kind count, so that values from a following spectrum
  // or measurement do not overwrite the record's own.
  bool measurementTaken_ = false, startTaken_ = false, calibrationTaken_ = false, countsTaken_ = false;
  // The measurement's first element may be its remark, which then describes the record.
  bool remarkMayFollow_ = false;
};

int HandheldRead::Run() {
  ResetReadResult();
  // A record that starts at a later spectrum takes its measurement's id, start and real time.
  const auto later = std::lower_bound(slot_.laterSpectra.begin(), slot_.laterSpectra.end(),
                                      std::make_pair(request_.position, int64_t{0}));
  if (later != slot_.laterSpectra.end() && later->first == request_.position) {
    frame_.SeekTo(later->second);
    // Runs over the measurement's head, up to its first spectrum. Live times are left out: the
    // first one read would stay and keep out the spectrum's own.
    while (scan_.Next() && !StartsWith(scan_.Raw(), "<Spectrum") && !StartsWith(scan_.Raw(), "</RadMeasurement")) {
      const std::string& raw = scan_.Raw();
      if (!StartsWith(raw, "<!") && !StartsWith(raw, "</") && !StartsWith(raw, "<LiveTime")) Tag();
    }
  }
  frame_.SeekTo(request_.position);
  while (scan_.Next()) {
    if (!Tag()) break;
  }
  if (Contains(request_.device_path, "RADSEEKER")) g_ReadNeutronAlarmLevel = kRadSeekerNeutronAlarmLevel;
  return 1;
}

bool HandheldRead::Tag() {
  {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "<!")) return true;
    // End tags carry nothing to read; the measurement's ends the record.
    if (StartsWith(raw, "</")) return !StartsWith(raw, "</RadMeasurement>");
    if (!measurementTaken_ && (StartsWith(raw, "<RadMeasurement ") || StartsWith(raw, "<DerivedData "))) {
      Measurement();
      remarkMayFollow_ = StartsWith(raw, "<RadMeasurement ");
      return true;
    }
    if (remarkMayFollow_) {
      // The chance lasts for one element: whatever start tag comes next uses it up, so a remark
      // further on is not taken for the description.
      remarkMayFollow_ = false;
      if (StartsWith(raw, "<Remark>")) Remark();
    }
    if (!startTaken_ && StartsWith(raw, "<StartDateTime")) {
      startTaken_ = true;
      const std::string text = platform::Trimmed(scan_.Text());
      const int t = platform::Find(text, 'T');
      std::string time = platform::Mid(text, t + 1, 15);
      // The zone mark is set off by a blank: "10:20:30Z" becomes "10:20:30 Z".
      if (HoldsAfterFirst(time, "Z")) {
        std::replace(time.begin(), time.end(), 'Z', ' ');
        time += "Z";
      }
      // Without a 'T' the date stays empty and the time takes the first 15 characters of the text.
      std::string date = platform::Trimmed(t < 0 ? std::string() : platform::Left(text, t));
      std::replace(date.begin(), date.end(), '.', '-');
      g_ReadStartTime = time;
      g_ReadStartDate = date;
      // The 15 characters above may cut the zone ("+05:30" to "+05:"); the writer of N42 files
      // takes it whole from here.
      if (request_.mode == READER_READ && t >= 0) KeepStartZone(platform::Mid(text, t + 1));
    }
    if (g_ReadRealTime <= kShortestTime && StartsWith(raw, "<RealTime")) g_ReadRealTime = IsoDurationToSeconds(scan_.Text());
    if (g_ReadLiveTime <= kShortestTime && StartsWith(raw, "<LiveTime")) g_ReadLiveTime = IsoDurationToSeconds(scan_.Text());
    if (!calibrationTaken_ && HoldsAfterFirst(scan_.Up(), "ENERGYCALIBRATIONREFERENCE=")) Calibration();
    if (StartsWith(raw, "<GeographicPoint")) Point();
    if (!countsTaken_ && StartsWith(raw, "<ChannelData")) {
      Counts();
      // A tail that ran to the end of its measurement lets the scan go on into the next one.
      return !Tail();
    }
    // Reached after the counts when the tail stopped without ending the read; the next spectrum or
    // analysis then ends it.
    return !(countsTaken_ && (StartsWith(raw, "<Spectrum") || StartsWith(raw, "<AnalysisResults")));
  }
}

// Makes the first quoted value of the tag the record's remark, whichever attribute it belongs to.
// Single quotes are looked for when the tag has no double ones; a missing closing quote takes the
// rest of the tag.
void HandheldRead::Measurement() {
  measurementTaken_ = true;
  const std::string& raw = scan_.Raw();
  if (!HoldsAfterFirst(scan_.Up(), "REFERENCE=") && !HoldsAfterFirst(scan_.Up(), " ID=")) return;
  const bool doubleQuoted = platform::Find(raw, '"') >= 0;
  const char quote = doubleQuoted ? '"' : '\'';
  const int open = platform::Find(raw, quote);
  if (open < 0) return;
  const int close = platform::Find(raw, quote, open + 1);
  g_ReadRemark = close < 0 ? platform::Mid(raw, open + 1) : platform::Mid(raw, open + 1, close - open - 1);
  g_ReadAnalysisText = "  " + g_ReadRemark + "  ";
  if (Contains(request_.device_path, "IDENTIFINDER") && HoldsAfterFirst(g_ReadRemark, "IntrinsicActivity")) {
    g_ReadRemark = kN42IntrinsicRemark;
    g_ReadAnalysisText = kN42IntrinsicRemark;
  }
}

// A remark as the measurement's first element (as the program's own N42 saves keep the record's
// description there) is the record's description, in place of the measurement's id; an empty one
// leaves the id.
void HandheldRead::Remark() {
  std::string text = platform::Trimmed(scan_.Text());
  // "&amp;" last, so that the text "&amp;lt;" reads back as "&lt;".
  for (const auto& [entity, ch] : {std::pair<const char*, char>{"&lt;", '<'}, {"&gt;", '>'}, {"&#9;", '\t'},
                                   {"&#10;", '\n'}, {"&#13;", '\r'}, {"&amp;", '&'}}) {
    // The search goes on behind the character just put in, so a text is decoded once: "&amp;amp;"
    // becomes "&amp;" and stays that way.
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string_view(entity).size(), 1, ch);
    }
  }
  if (!text.empty()) g_ReadRemark = text;
}

void HandheldRead::Calibration() {
  if (slot_.calibrations.empty()) return;
  // Set before the id is looked up: a reference to an unknown id uses up the record's one try and
  // leaves the calibration as it was.
  calibrationTaken_ = true;
  const int at = platform::Find(scan_.Up(), "ENERGYCALIBRATIONREFERENCE=");
  const std::string id = n42::QuotedValue(scan_.Raw(), at);
  const auto found = std::find_if(slot_.calibrations.begin(), slot_.calibrations.end(),
                                  [&](const N42IdCalibration& c) { return c.id == id; });
  if (found == slot_.calibrations.end()) return;
  std::copy(found->coeffs, found->coeffs + 5, g_ReadCalibCoeffs);
  if (found->boundaries == 1 && found->boundary.size() >= 2) {
    const int n = static_cast<int>(std::min<size_t>(found->boundary.size(), kReadChannelEnergyCapacity));
    if (n < static_cast<int>(found->boundary.size())) NoteReadTruncated();
    for (int k = 0; k < n; ++k) g_ReadChannelEnergies[k] = static_cast<float>(found->boundary[k]);
    // The upper edge of the last channel repeats the width before it: edges 0, 3, 6 give 2 * 6 - 3
    // = 9. It needs two edges at least, hence the size test, and lies one past the count.
    g_ReadChannelEnergies[n] = 2.0f * g_ReadChannelEnergies[n - 1] - g_ReadChannelEnergies[n - 2];
    g_ReadChannelEnergyCount = n;
    g_ReadBoundaryEnergies = 1;
  }
  // The read result takes the file's pairs only; the entry's two end markers stay behind (the
  // calibration puts its own end entries around the pairs when it takes them).
  if (found->pairCount > 2) {
    g_ReadDeviationPairsOn = 1;
    g_ReadDeviationPairCount = found->pairCount - 2;
    std::copy(found->energies + 1, found->energies + found->pairCount - 1, g_ReadDeviationEnergies);
    std::copy(found->deviations + 1, found->deviations + found->pairCount - 1, g_ReadDeviations);
  }
}

void HandheldRead::Point() {
  const int record = request_.record;
  n42::ReadGeographicPoint(scan_, [record](int axis, double value) {
    // The axis number picks the element here and is cast to GpsAxis below, so this order has to
    // follow the enum's. The read result keeps a true 0, and just the track gets the mark.
    double* read[3] = {&g_ReadGpsLatitude, &g_ReadGpsLongitude, &g_ReadGpsElevation};
    *read[axis] = value;
    g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), record, value == 0.0 ? kNoPositionMark : value);
  });
}

void HandheldRead::Counts() {
  countsTaken_ = true;
  // The full capacity as the last argument declares every channel possibly filled from before, so
  // nothing of an earlier record shows beyond a short list.
  n42::ChannelDataParser parser(g_ReadCounts + 1, n42::kChannelCapacity, Contains(scan_.Up(), "COUNTEDZERO"), n42::kChannelCapacity);
  scan_.Numbers([&](double value) { parser.Take(value); });
  if (parser.Cut()) NoteReadTruncated();
  SetReadChannelCount(parser.Count());
}

// The neutron counts after the channel data, up to the end of the measurement (RAIDER files:
// of the measurement after it).  True when the read ends with the tag that ended the tail.
bool HandheldRead::Tail() {
  bool neutronBlock = false;
  bool measurementEnded = false;
  double neutronTime = 0.0;
  const bool raider = StartsWith(request_.device_path, "N42/RAIDER");
  for (int n = 0; n < kTailTags; ++n) {
    if (!scan_.Next()) return true;
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "<AnalysisResults") || StartsWith(raw, "<Spectrum")) return true;
    if (StartsWith(raw, "</RadMeasurement")) {
      // The first measurement end is passed over for RAIDER files and the second stops the tail;
      // other files stop at the first.
      if (!raider || measurementEnded) return false;
      measurementEnded = true;
      continue;
    }
    if (StartsWith(raw, "<!") || StartsWith(raw, "</")) continue;
    const std::string& up = scan_.Up();
    if (StartsWith(raw, "<RealTime") || StartsWith(raw, "<LiveTime")) {
      // The latest time seen before the count is the one used for it.
      neutronTime = IsoDurationToSeconds(scan_.Text());
    } else if (StartsWith(up, "<GROSSCOUNTS")) {
      // Lowest and highest neutron counts are not the measured count. Skipping them leaves
      // neutronBlock as the preceding block set it.
      if (HoldsAfterFirst(up, "MINIMUMNEUTRONS") || HoldsAfterFirst(up, "MAXIMUMNEUTRONS")) continue;
      std::string id;
      // A block counts as neutrons when its tag says so or when it refers to a detector that the
      // open listed as a neutron detector.
      neutronBlock = HoldsAfterFirst(up, "NEUTRON") ||
                     (n42::ReferencedId(raw, "radDetectorInformationReference=\"", id) &&
                      n42::DetectorIndex(slot_.neutronIds, slot_.neutronCount, id) >= 0);
    } else if (neutronBlock && HoldsAfterFirst(raw, "CountData")) {
      g_ReadNeutronCounts = platform::Atof(scan_.TrimmedText());
      // The block's own time comes first, then the record's real time, and the live time when that
      // is 0.02 seconds or less.
      g_ReadNeutronTime = neutronTime > 0.0 ? neutronTime : g_ReadRealTime;
      if (g_ReadNeutronTime <= kShortestTime) g_ReadNeutronTime = g_ReadLiveTime;
    } else if (StartsWith(raw, "<GeographicPoint")) {
      Point();
    }
  }
  return false;
}

// The request goes unused because HandheldOpen takes its mode, and with it the slot, from the
// frame.
int Open(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest&) { return HandheldOpen(reader, frame).Run(); }

int Read(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  return HandheldRead(reader, frame, request).Run();
}

}  // namespace

int SpectrumReader::ReadN42v2011Handheld(ReaderRequest request) {
  return n42::RunHandheldCall(*this, request, {Detect, Open, Read});
}
