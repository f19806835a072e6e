// Detection and READER_OPEN of the ORTEC ICD1 reader: the claim with its survey test, then one
// scan that counts the kept records, takes the calibrations, the chart's rates and positions, and
// the threats and nuclides the file reports.
#include <algorithm>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42AnalysisResults.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Icd1Ortec.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using platform::Contains;
using platform::StartsWith;

namespace icd1ortec {
namespace {

constexpr int kFormatTags = 6;
constexpr int kMakerTags = 50;
constexpr int kSurveyTags = 500;
constexpr int kInstrumentTags = 100;
constexpr int kCalibrationTags = 30;
constexpr int kSurveyFileMark = 123;
constexpr double kOneSecondBelow = 2.0;
constexpr double kNoTime = 0.03;
constexpr const char* kDevicePath = "ORTEC/HPRDS/HPGE/";

// Whether the file's first ChannelData list is written in a Data element, and whether two
// measurements are short: the survey mark.
bool SurveyPass(N42TagScanner& scan) {
  // The result tells whether the channel list has the expected form, not whether the file is a
  // survey; that goes out through g_OneSecondSurveyFound. The second short measurement ends the
  // pass early, and a file that reaches neither decision within 500 tags passes unmarked.
  bool inMeasurement = false, channelsSeen = false, timeTaken = false;
  int shortOnes = 0;
  for (int n = 0; n < kSurveyTags && scan.Next(); ++n) {
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</Measurement>")) {
      inMeasurement = false;
    } else if (StartsWith(raw, "<Measurement ")) {
      inMeasurement = true;
      timeTaken = false;
    } else if (!channelsSeen && StartsWith(raw, "<ChannelData ")) {
      channelsSeen = true;
      if (!scan.Next() || scan.Raw() != "<Data>") return false;
    } else if (inMeasurement && !timeTaken && Contains(raw, "<LiveTime>")) {
      // Only the first live time of a measurement is tested, so its gamma and neutron spectra
      // cannot count as two short ones. Live times of 1, 300 and 1 seconds in three measurements
      // set the mark at the third.
      timeTaken = true;
      if (IsoDurationToSeconds(scan.Text()) < kOneSecondBelow && ++shortOnes == 2) {
        g_OneSecondSurveyFound = kSurveyFileMark;
        return true;
      }
    }
  }
  return true;
}

// The text of an energy calibration's ID attribute; empty when it has none.
std::string CalibrationId(const std::string& raw) {
  // The text starts 4 characters after the match, past ID, the equals sign and the quote. With the
  // match at 10 and the closing quote at 16, two characters are taken from 14.
  const size_t at = raw.find("ID=\"");
  if (at == std::string::npos || at < 2) return {};
  const size_t close = raw.find('"', at + 4);
  if (close == std::string::npos) return {};
  return raw.substr(at + 4, close - at - 4);
}

// One pass for either open mode. The primary open fills the chart, positions, texts and
// calibrations, the other only positions, calibrations and instrument details. Each mode has its
// own calibration table, so opening a second file leaves the first one's calibrations in place.
class OpenScan {
 public:
  OpenScan(SpectrumReader& reader, ReaderFrame& frame, int mode)
      : frame_(frame), scan_(reader, frame.File()), primary_(mode == READER_OPEN), table_(g_Icd1OrtecCalibTables[primary_ ? 1 : 2]) {}

  int Run();

 private:
  void Instrument();
  void OnTag();
  void OnMeasurement();
  void CloseRecord();
  void RealTime();
  void Channels();
  void Calibration();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  const bool primary_;
  // Must stay declared after primary_: members are initialised in declaration order, and the
  // choice of table depends on it.
  Icd1OrtecCalibTable& table_;
  n42::NuclideTable nuclides_;
  int records_ = 0;
  int kind_ = 0;
  double liveTime_ = 0.0, realTime_ = 0.0;
  int class_ = 100;  // 1 one-second, 0 significant, 100 not classed yet
  bool inMeasurement_ = false;
};

void OpenScan::Instrument() {
  static constexpr struct {
    const char* tag;
    const char* label;
    const char* separator;
  } kItems[] = {{"<InstrumentType", "Type:", ":  "},
                {"<Manufacturer", "Make:", "  "},
                {"<InstrumentModel", "Model:", "  "},
                {"<InstrumentID", "ID:", "  "},
                {"<InstrumentVersion", "Ver:", "  "}};
  for (int n = 0; n < kInstrumentTags && scan_.Next(); ++n) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</") || StartsWith(raw, "<!--")) continue;
    for (const auto& item : kItems) {
      if (!StartsWith(raw, item.tag)) continue;
      n42::AppendInstrumentPiece(std::string(item.label) + scan_.Text() + item.separator);
      break;
    }
  }
}

// A record the survey choice leaves out gives its slot to the next one.
void OpenScan::CloseRecord() {
  // Choice 1 drops one-second records and choice 2 significant ones; choice 3 and records not
  // classed yet keep everything. If record 5 is dropped, the count returns to 4 and the next
  // measurement becomes record 5.
  const bool dropped = (class_ == 1 && g_SurveyChoice == 1) || (class_ == 0 && g_SurveyChoice == 2);
  if (!dropped || records_ == 0) return;
  if (primary_) {
    // Without the zeroes the dropped rates would linger in the slot, for instance when the next
    // record has no neutron spectrum or no record follows.
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, records_, 0.0);
    g_TimeSeries.SetValue(SeriesKind::Neutron, 1, records_, 0.0);
  }
  --records_;
}

void OpenScan::OnMeasurement() {
  // A measurement that begins before the previous one was closed settles that one first, so its
  // slot can still be given up.
  if (inMeasurement_) CloseRecord();
  inMeasurement_ = true;
  class_ = 100;
  if (records_ < kMaxRecordCount) {
    ++records_;
  } else {
    NoteReadTruncated();  // the last slot is taken again
  }
  g_ScanRecordPositions.Set(records_, scan_.Position());
  if (primary_) {
    for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, records_, 0.0);
  }
  frame_.StepOpenProgress(scan_.Position());
}

void OpenScan::RealTime() {
  realTime_ = IsoDurationToSeconds(scan_.Text());
  // Only the gamma spectrum's time classes the record. 1 second gives class 1, exactly 2 seconds
  // class 0, and 0.03 or less leaves the class as it was.
  if (kind_ != 1) return;
  if (realTime_ == 0.0) realTime_ = liveTime_;
  if (realTime_ > kNoTime && realTime_ < kOneSecondBelow) class_ = 1;
  if (realTime_ >= kOneSecondBelow) class_ = 0;
}

void OpenScan::Channels() {
  // The record will be dropped when it closes, so its channels need not be parsed.
  if (class_ == 1 && g_SurveyChoice == 1) return;
  if (kind_ == 1) {
    double sum = 0.0;
    if (ReadGammaChannels(scan_, &sum) < 0) return;
    // A live time of 0 gives a rate of 0 instead of a division by zero.
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, records_, liveTime_ > 0.0 ? sum / liveTime_ : 0.0);
    g_TimeSeries.SetTime(SeriesKind::Gamma, 1, records_, liveTime_);
  } else if (kind_ == 2) {
    if (!scan_.Next() || scan_.Raw() != "<Data>") return;
    const double counts = platform::Atof(scan_.TrimmedText());
    // Without a live time the last real time read is used. The closing Spectrum tag clears only
    // the live time, so that may be the gamma spectrum's.
    if (liveTime_ <= 0.0) liveTime_ = realTime_;
    g_TimeSeries.SetValue(SeriesKind::Neutron, 1, records_, liveTime_ > 0.0 ? counts / liveTime_ : 0.0);
    // The time that divided the counts, so the chart can sum rates back into counts.
    g_TimeSeries.SetTime(SeriesKind::Neutron, 1, records_, liveTime_);
    g_NeutronDetectorCount = 1;
    g_NeutronDetectorOn[1] = 1;
  }
}

// A calibration of a new ID joins the mode's table while it has room; later ones are passed over.
void OpenScan::Calibration() {
  // Calibrations without an ID all compare as the empty text, so only the first of them is kept.
  const std::string id = CalibrationId(scan_.Raw());
  for (int k = 0; k < table_.count; ++k) {
    if (table_.entries[k].id == id) return;
  }
  bool inEquation = false;
  for (int n = 0; n < kCalibrationTags && scan_.Next(); ++n) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</Calibration>") || StartsWith(raw, "</Equation>")) return;
    if (StartsWith(raw, "<Equation")) inEquation = true;
    if (!inEquation || !StartsWith(raw, "<Coefficients")) continue;
    double a[5] = {};
    const int count = ParseNumbers(a, scan_.Text(), 5);
    // An equation needs at least two coefficients, offset and gain, to be stored.
    if (count < 2 || table_.count >= kIcd1OrtecCalibrations) continue;
    Icd1OrtecCalibration& entry = table_.entries[table_.count++];
    entry.id = id;
    // The file lists the terms from offset upwards, and kOrder moves each to its index in the
    // program's array. A text of "1.5 0.4" gives offset 1.5 and gain 0.4; the array starts as
    // zeroes for the terms left out.
    static constexpr int kOrder[] = {n42::kOffset, n42::kGain, n42::kX2, n42::kX3, n42::kX4};
    for (int k = 0; k < 5; ++k) entry.coeffs[kOrder[k]] = a[k];
  }
}

void OpenScan::OnTag() {
  if (StartsWith(scan_.Raw(), "</Spectrum>")) {
    kind_ = 0;
    liveTime_ = 0.0;
    return;
  }
  if (StartsWith(scan_.Raw(), "</Measurement>") && inMeasurement_) {
    CloseRecord();
    // Marks the record as settled. Otherwise the next measurement or the end of Run would close it
    // again and could take away a second record.
    inMeasurement_ = false;
    return;
  }
  if (StartsWith(scan_.Raw(), "</")) return;
  if (StartsWith(scan_.Raw(), "<Measurement ")) {
    OnMeasurement();
    return;
  }
  // The detector's first element stands in for it.
  if (StartsWith(scan_.Raw(), "<DetectorData")) {
    // The scanner moves on here, so the tag is fetched again below and the detector's first
    // element goes through the ordinary tests.
    if (!scan_.Next()) return;
    if (scan_.Raw() == "<Remark>") scan_.Text();
  }
  const std::string& raw = scan_.Raw();
  // Real time and spectrum kind are taken in both modes, because the second file's open must class
  // and drop records by the same survey choice.
  if (Contains(raw, "<RealTime>")) {
    RealTime();
  } else if (StartsWith(raw, "<Spectrum ")) {
    kind_ = DetectorKind(raw);
  } else if (primary_ && StartsWith(raw, "<Coordinates ")) {
    double gps[3] = {};
    int taken = 0;
    if (!ReadCoordinates(scan_, gps, taken)) return;
    for (int axis = 0; axis < taken; ++axis) g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), records_, gps[axis]);
  } else if (primary_ && Contains(raw, "<LiveTime>")) {
    liveTime_ = IsoDurationToSeconds(scan_.Text());
  } else if (primary_ && Contains(raw, "<SourceType>")) {
    scan_.Text();
  } else if (primary_ && StartsWith(raw, "<ChannelData")) {
    Channels();
  } else if (StartsWith(raw, "<Calibration Type=\"Energy")) {
    Calibration();
  } else if (primary_) {
    n42::CollectAnalysisTag(scan_, nuclides_, g_ReadAnalysisText);
  }
}

int OpenScan::Run() {
  ResetReadResult();
  // Instrument appends its pieces one after another, so the text has to start empty.
  g_ReadInstrumentInfo[0] = '\0';
  frame_.SeekTo(0);
  Instrument();
  g_ReadDevicePath = kDevicePath;
  if (primary_) {
    ClearRecordTables();
    g_ProfilePresent = 0;
    g_GammaDetectorCount = 1;
    g_NeutronDetectorCount = 0;
    g_GammaDetectorOn[1] = 1;
    g_NeutronDetectorOn[1] = 0;
  }
  // Emptied before the scan, since Calibration skips IDs already present: an entry of the previous
  // file would otherwise win over this file's calibration of the same ID.
  table_ = Icd1OrtecCalibTable{};
  frame_.SeekTo(0);
  while (scan_.Next()) OnTag();
  // A file that ends inside a measurement still has its last record tested against the survey
  // choice.
  if (inMeasurement_) CloseRecord();
  frame_.FinishOpenProgress();
  // Also reached when the survey choice dropped every record.
  if (records_ == 0) return 0;
  if (primary_) {
    g_GammaDetectorNames[1] = "Gam#1";
    if (g_NeutronDetectorCount > 0) g_NeutronDetectorNames[1] = "Neut#1";
    CopyFirstRecordToSlotZero();
    nuclides_.BuildTexts(g_ReadAnalysisText, g_ReadReportedNuclides);
  }
  return records_;
}

}  // namespace

int DetectorKind(const std::string& spectrumTag) {
  if (n42::HoldsAfterFirst(spectrumTag, "Detector=\"gamma\"")) return 1;
  if (n42::HoldsAfterFirst(spectrumTag, "Detector=\"neutron\"")) return 2;
  return 0;
}

bool ReadCoordinates(N42TagScanner& scan, double out[3], int& taken) {
  if (Contains(scan.Raw(), "Quality=\"Bad\"")) return false;
  taken = ParseNumbers(out, scan.Text(), 3);
  return taken >= 2;
}

int ReadGammaChannels(N42TagScanner& scan, double* sum) {
  // Has to be read before Next moves the scanner off the ChannelData tag that carries the
  // attribute.
  const bool countedZeroes = Contains(scan.Raw(), "CountedZeroes");
  if (!scan.Next() || scan.Raw() != "<Data>") return -1;
  // The parser writes every channel below its count; of the ones above, only the two that
  // follow the spectrum are read, so the whole capacity need not be cleared for each record.
  n42::ChannelDataParser parser(g_ReadCounts + 1, n42::kChannelCapacity, countedZeroes, 0);
  scan.Numbers([&](double v) { parser.Take(v); });
  if (parser.Cut()) NoteReadTruncated();
  // With 1,024 channels this clears elements 1,025 and 1,026; a spectrum that fills the capacity
  // leaves nothing to clear.
  const int after = std::min(parser.Count() + 2, n42::kChannelCapacity);
  std::fill(g_ReadCounts + 1 + parser.Count(), g_ReadCounts + 1 + after, 0.0);
  if (sum != nullptr) {
    *sum = 0.0;
    for (int c = 1; c <= parser.Count(); ++c) *sum += g_ReadCounts[c];
  }
  return parser.Count();
}

int Detect(SpectrumReader& reader, ReaderFrame& frame) {
  const int declaration = reader.DetectXmlDeclaration(frame.File());
  if (declaration != 1 && declaration != 2) return 0;
  // Cleared before the tests, so a mark from an earlier file cannot bring up the survey question
  // for this one.
  g_OneSecondSurveyFound = 0;
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool format = false;
  for (int n = 0; n < kFormatTags && scan.Next(); ++n) {
    if (!StartsWith(scan.Raw(), "<ThisDataFormat")) continue;
    if (!StartsWith(scan.Text(), "ICD1/HPRDS")) return 0;
    format = true;
    break;
  }
  if (!format) return 0;
  bool document = false, maker = false, found = false;
  for (int n = 0; n < kMakerTags && !found; ++n) {
    if (!scan.Next()) return 0;
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</")) continue;
    if (StartsWith(raw, "<N42InstrumentData")) document = true;
    if (StartsWith(raw, "<Manufacturer") && StartsWith(scan.Text(), "ORTEC")) maker = true;
    // The Measurement counts only once both the document element and the ORTEC maker have been
    // seen, all within 50 tags.
    if (StartsWith(raw, "<Measurement ") && document && maker) found = true;
  }
  if (!found) return 0;
  // The survey test needs the file from its beginning, so it gets a scanner of its own after the
  // seek.
  frame.SeekTo(0);
  N42TagScanner survey(reader, frame.File());
  return SurveyPass(survey) ? 1 : 0;
}

int Open(SpectrumReader& reader, ReaderFrame& frame, int mode) { return OpenScan(reader, frame, mode).Run(); }

}  // namespace icd1ortec
