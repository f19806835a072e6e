/*
 * Reads one DetectorData element into the global g_Read values, and holds the helpers an open
 * needs. Run resets the result, seeks to the record and passes its start tags to OnTag until the
 * element ends. OnTag keeps the source, description, times and detector type in members, and
 * Channels uses them when ChannelData arrives, so those tags must stand before it. The calibration
 * comes last, as a second search for the ID the gamma spectrum named.
 */
#include "readers/n42/N42UpperCaseModel.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42v2006Shared.h"

using platform::Contains;
using platform::StartsWith;

namespace n42 {
namespace {

constexpr int kCoefficientTags = 12;
constexpr double kUnsetTime = 0.02;

enum class Source { Item, Background, Stabilization };

// The value after `name` (upper case, ending in its quote) when the name stands after the first
// character; empty when it does not or its closing quote is missing.
std::string ValueAfter(const std::string& raw, const std::string& up, const char* name) {
  // Found in the upper-cased copy but cut from the raw text, so the two must match position for
  // position.
  const size_t at = up.find(name);
  if (at == std::string::npos || at == 0) return {};
  const size_t open = at + std::char_traits<char>::length(name);
  const size_t close = raw.find('"', open);
  if (close == std::string::npos) return {};
  return raw.substr(open, close - open);
}

class UpperCaseRecord {
 public:
  UpperCaseRecord(SpectrumReader& reader, ReaderFrame& frame) : frame_(frame), scan_(reader, frame.File()) {}

  void Run(int64_t position, int64_t calibrationPosition, StabilizationRecords stabilization);

 private:
  void OnSpectrum();
  void OnSourceType();
  void OnTag();
  void Channels();
  void Calibration(int64_t calibrationPosition);
  // A stabilization record takes only stabilization spectra, an ordinary one only item and
  // background spectra.
  bool WrongKind() const { return stabilizationRecord_ != (source_ == Source::Stabilization); }

  ReaderFrame& frame_;
  N42TagScanner scan_;
  bool stabilizationRecord_ = false;
  std::string wantedId_, spectrumId_, description_, detectorType_;
  bool gammaTaken_ = false, neutron_ = false;
  Source source_ = Source::Item;
  double liveTime_ = kUnsetTime, realTime_ = kUnsetTime;
};

// A tag with Detector="D1" SpectrumID="5" SampleNumber="2" gives "Detector=D1;  SpectrumID=5;
// SampleNum=2;  ". The first quoted value is the detector's, since OnTag lets in only tags where
// that attribute comes first.
void UpperCaseRecord::OnSpectrum() {
  const std::string& raw = scan_.Raw();
  const std::string& up = scan_.Up();
  description_.clear();
  const size_t quote = raw.find('"');
  const size_t close = quote == std::string::npos ? quote : raw.find('"', quote + 1);
  if (quote != std::string::npos && quote > 0 && close != std::string::npos) {
    description_ = "Detector=" + raw.substr(quote + 1, close - quote - 1) + ";  ";
  }
  if (HoldsAfterFirst(up, "SPECTRUMID=\"")) description_ += "SpectrumID=" + ValueAfter(raw, up, "SPECTRUMID=\"") + ";  ";
  if (Contains(up, "SAMPLENUMBER=\"")) description_ += "SampleNum=" + ValueAfter(raw, up, "SAMPLENUMBER=\"") + ";  ";
  if (HoldsAfterFirst(up, "CALIBRATIONID")) {
    const size_t name = up.find("CALIBRATIONID");
    const size_t open = raw.find('"', name);
    const size_t end = open == std::string::npos ? open : raw.find('"', open + 1);
    if (end != std::string::npos) spectrumId_ = raw.substr(open + 1, end - open - 1);
  }
}

void UpperCaseRecord::OnSourceType() {
  neutron_ = false;
  const std::string text = platform::ToUpper(scan_.Text());
  if (StartsWith(text, "ITEM")) source_ = Source::Item;
  if (StartsWith(text, "BACKGROUND")) source_ = Source::Background;
  if (StartsWith(text, "STAB") || StartsWith(text, "CALIB")) source_ = Source::Stabilization;
}

void UpperCaseRecord::Channels() {
  if (WrongKind()) return;
  // The remark, times and calibration ID come from the first gamma spectrum of the wanted kind,
  // while the members still hold that spectrum's values.
  if (!neutron_ && !gammaTaken_) {
    static constexpr const char* kKinds[] = {"Item;  ", "Background;  ", "Stabilization;  "};
    g_ReadRemark = kKinds[static_cast<int>(source_)] + description_ + detectorType_;
    g_ReadRealTime = realTime_;
    g_ReadLiveTime = liveTime_;
    wantedId_ = spectrumId_;
    gammaTaken_ = true;
  }
  if (!neutron_) {
    int dirty = kChannelCapacity;
    SetReadChannelCount(ReadChannelData(scan_, g_ReadCounts + 1, kChannelCapacity, dirty));
    return;
  }
  // Neutron channels go to a buffer of their own, so the gamma counts in g_ReadCounts survive;
  // channels 3, 0 and 2 give 5 neutron counts.
  std::vector<double> values(kChannelCapacity);
  int dirty = 0;
  const int count = ReadChannelData(scan_, values.data(), kChannelCapacity, dirty);
  g_ReadNeutronTime = liveTime_;
  g_ReadNeutronCounts = std::accumulate(values.begin(), values.begin() + count, 0.0);
}

void UpperCaseRecord::OnTag() {
  const std::string& up = scan_.Up();
  if (Contains(up, "STARTTIME")) {
    SplitStartTime(scan_.TrimmedText(), g_ReadStartDate, g_ReadStartTime);
    return;
  }
  if (Contains(up, "<SPECTRUM DETECTOR=") && !gammaTaken_) {
    OnSpectrum();
    return;
  }
  if (Contains(up, "<SOURCETYPE")) {
    OnSourceType();
    return;
  }
  // Either time ends the neutron state left by the spectrum before, so a DetectorType tag has to
  // follow the times to mark its channel data as neutrons.
  if (Contains(up, "REALTIME")) {
    realTime_ = IsoDurationToSeconds(scan_.Text());
    neutron_ = false;
  }
  if (Contains(up, "LIVETIME")) {
    liveTime_ = IsoDurationToSeconds(scan_.Text());
    neutron_ = false;
  }
  if (StartsWith(up, "<DETECTORTYPE") && !WrongKind()) {
    const std::string text = scan_.TrimmedText();
    if (Contains(platform::ToUpper(text), "NEUT")) {
      neutron_ = true;
    } else {
      detectorType_ = "DetectorType=" + text;
    }
  }
  if (Contains(up, "CHANNELDATA")) Channels();
}

// Goes through the calibrations from the kept position onward until one has the wanted ID; without
// a match the coefficients and form stay as the reset left them.
void UpperCaseRecord::Calibration(int64_t calibrationPosition) {
  if (calibrationPosition == 0) return;
  frame_.SeekTo(calibrationPosition);
  while (scan_.Next()) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</") || StartsWith(raw, "<!")) continue;
    if (!StartsWith(scan_.Up(), "<CALIBRATION ID=") || raw.find('"') == 0) continue;
    if (QuotedValue(raw) != wantedId_) continue;
    for (int n = 0; n < kCoefficientTags && scan_.Next(); ++n) {
      if (!StartsWith(scan_.Raw(), "<Coefficients Subequation=")) continue;
      TakeBlankSeparatedCoefficients(scan_.TrimmedText());
      break;
    }
    g_ReadCalibForm = CalibFormOf(g_ReadCalibCoeffs);
    return;
  }
}

void UpperCaseRecord::Run(int64_t position, int64_t calibrationPosition, StabilizationRecords stabilization) {
  ResetReadResult();
  frame_.SeekTo(position);
  // A stabilization record's position lies inside its DetectorData tag, so the first tag read is
  // another one; the tag is tested in any case, as every other tag.
  if (stabilization == StabilizationRecords::Marked) {
    stabilizationRecord_ = !scan_.Next() || !Contains(scan_.Up(), "<DETECTORDATA");
    // The tag just read may be one the record needs, such as its SourceType, so the loop starts
    // over from the position.
    if (stabilizationRecord_) frame_.SeekTo(position);
  }
  while (scan_.Next()) {
    const std::string& raw = scan_.Raw();
    // Tested before end tags are skipped, or the loop would run on into the next record.
    if (StartsWith(scan_.Up(), "</DETECTORDATA")) break;
    // Without this skip the end tag of ChannelData would count as a second ChannelData tag.
    if (StartsWith(raw, "<!") || StartsWith(raw, "</")) continue;
    OnTag();
  }
  Calibration(calibrationPosition);
  g_ReadNeutronAlarmLevel = 1.0;
}

}  // namespace

// The text must come trimmed: a leading blank would make an empty first piece and move each
// coefficient one term up. "0 3 0.001" sets offset 0, gain 3 and x^2 0.001 and leaves the two
// higher terms.
void TakeBlankSeparatedCoefficients(const std::string& trimmed) {
  static constexpr int kOrder[] = {kOffset, kGain, kX2, kX3, kX4};
  const std::string padded = trimmed + " ";
  size_t at = 0;
  for (int term : kOrder) {
    const size_t blank = padded.find(' ', at);
    if (blank == std::string::npos) break;
    g_ReadCalibCoeffs[term] = platform::Atof(padded.substr(at, blank - at));
    at = padded.find_first_not_of(' ', blank);
    if (at == std::string::npos) break;
  }
}

void BeginUpperCaseOpen(ReaderFrame& frame, N42TagScanner& scan, const char* instrument, const char* devicePath,
                        int64_t& calibrationPosition) {
  ResetReadResult();
  g_ReadInstrumentInfo[0] = '\0';
  AppendInstrumentPiece(instrument);
  g_ReadDevicePath = devicePath;
  frame.SeekTo(0);
  scan.Next();
  g_CorruptCharCount = 0;
  calibrationPosition = 0;
}

// Position 0 means none kept: a calibration of another type returns true and leaves it 0, so a
// later energy calibration can still be kept; after that the answer is false.
bool TakeCalibrationStart(N42TagScanner& scan, int64_t& calibrationPosition) {
  if (!StartsWith(scan.Up(), "<CALIBRATION ID=") || calibrationPosition != 0) return false;
  if (Contains(scan.Up(), "TYPE=\"ENERGY\"")) calibrationPosition = scan.Position();
  return true;
}

// A fresh UpperCaseRecord for each read starts the flags, IDs and times at their defaults, so
// nothing in them carries over between records.
void ReadUpperCaseRecord(SpectrumReader& reader, ReaderFrame& frame, int64_t position, int64_t calibrationPosition,
                         StabilizationRecords stabilization) {
  UpperCaseRecord(reader, frame).Run(position, calibrationPosition, stabilization);
}

}  // namespace n42
