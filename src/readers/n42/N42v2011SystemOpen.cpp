// Detection and the file scan of the N42 2011 system reader.
#include <algorithm>
#include <array>
#include <cstdio>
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
#include "readers/n42/N42v2011System.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kClassTags = 100;
constexpr int kHeaderTags = 201;
constexpr int kCategoryTags = 4;
constexpr int kNuclideTags = 200;
constexpr int kCountDataValues = kRebinChannelCapacity;
constexpr double kShortestSpectrumTime = 0.021;
constexpr double kShortestCountTime = 0.02;
constexpr double kNoPositionMark = 1e-15;  // a position of exactly 0, kept apart from "none"

constexpr std::array<n42::NuclideRule, 6> kNuclideRules = {{
    {"<NuclideName", n42::NuclidePiece::Name},
    {"<NuclideType", n42::NuclidePiece::Type},
    {"<NuclideIDConfidenceUncertainty", n42::NuclidePiece::Uncertainty},
    {"<NuclideIDConfidenceValue", n42::NuclidePiece::Confidence},
    {"<NuclideIDConfidenceDescription", n42::NuclidePiece::Description},
    {"<NuclideCategory", n42::NuclidePiece::Category},
}};

struct HeaderItem {
  const char* tag;
  const char* label;
  bool afterStart;
};
constexpr std::array<HeaderItem, 5> kHeaderItems = {{
    {"RadDetectorKind", "Type: ", true},
    {"RadInstrumentModel", "Model: ", false},
    {"RadInstrumentManufacturer", "Manufacturer: ", false},
    {"RadInstrumentIdentifier", "Id: ", false},
    {"RadInstrumentSerial", "Serial: ", false},
}};

enum class Kind { None, Gamma, Neutron };

class SystemScan {
 public:
  SystemScan(SpectrumReader& reader, ReaderFrame& frame) : frame_(frame), scan_(reader, frame.File(), N42Names::Local) {}
  int Run();

 private:
  void Reset();
  void Tag();
  bool HeaderItemTaken();
  void Detector();
  void Calibration();
  void Measurement();
  void Sample(double total, double seconds);
  void ChannelData();
  void CountData();
  void Finish();

  ReaderFrame& frame_;
  N42TagScanner scan_;
  N42SystemScan& state_ = g_N42SystemScan;
  int records_ = 0;
  int startTags_ = 0;
  bool inside_ = false;
  bool neutronSpectrum_ = false;
  int recordClass_ = 0;
  double liveTime_ = 0.0;
  int current_ = -1;
  Kind kind_ = Kind::None;
  bool headerTaken_[kHeaderItems.size()] = {};
  // Channels of each gamma detector's spectrum sampled in the current measurement; -1 none yet.
  int recordChannels_[kN42SystemDetectors] = {};
  bool held_ = false;  // the scanner stands on a tag a step read ahead and passed on
  bool spectrumFound_ = false;
  // Damage the walk can see: a spectrum of the current record open without its channel data yet,
  // and the root element's end, without which the file was cut.
  bool spectrumOpen_ = false;
  bool spectrumData_ = false;
  bool rootClosed_ = false;
  bool measurementOpen_ = false;  // a measurement's start seen and its end not yet
};

void SystemScan::Reset() {
  ResetReadResult();
  n42::ClearDetectorTables();
  g_GammaDetectorCount = 0;
  g_NeutronDetectorCount = 0;
  state_ = N42SystemScan{};
}

int SystemScan::Run() {
  Reset();
  frame_.SeekTo(0);
  scan_.Next();  // the declaration
  g_CorruptCharCount = 0;
  while (held_ || scan_.Next()) {
    held_ = false;
    Tag();
  }
  if (records_ == 0) return 0;
  if (!rootClosed_) {
    NoteReadDamage(inside_ ? platform::FormatPrintf("The file ends inside record %d: what it held of it is shown.", records_)
                           : platform::FormatPrintf("The file ends after record %d without its end: later records may be lost.",
                                                    records_));
  }
  Finish();
  return records_;
}

void SystemScan::Tag() {
  const std::string& raw = scan_.Raw();
  if (StartsWith(raw, "</")) {
    if (StartsWith(raw, "</RadMeasurement>") || StartsWith(raw, "</RadMeasurement ")) {
      if (!measurementOpen_) NoteReadDamage(platform::FormatPrintf("A measurement after record %d has lost its start.", records_));
      measurementOpen_ = false;
    }
    if (inside_ && (StartsWith(raw, "</RadMeasurement>") || StartsWith(raw, "</RadMeasurement "))) inside_ = false;
    if (inside_ && spectrumOpen_ && (StartsWith(raw, "</Spectrum>") || StartsWith(raw, "</Spectrum "))) {
      spectrumOpen_ = false;
      if (!spectrumData_) NoteReadDamage(platform::FormatPrintf("Record %d has a spectrum without channel data.", records_));
    }
    if (StartsWith(raw, "</RadInstrumentData>") || StartsWith(raw, "</RadInstrumentData ")) rootClosed_ = true;
    return;
  }
  if (StartsWith(raw, "<!--")) return;
  frame_.StepOpenProgress(scan_.Position());
  if (startTags_++ < kHeaderTags && HeaderItemTaken()) return;
  if (inside_ && StartsWith(raw, "<GeographicPoint")) {
    const int r = records_;
    n42::ReadGeographicPoint(scan_, [r](int axis, double value) {
      g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), r, value == 0.0 ? kNoPositionMark : value);
    });
  }
  if (StartsWith(scan_.Raw(), "<RadDetectorInformation id=\"")) {
    Detector();
    if (held_) return;
  }
  const std::string& tag = scan_.Raw();
  if (StartsWith(tag, "<EnergyCalibration ") && !Contains(tag, "Spectrum")) return Calibration();
  if (StartsWith(tag, "<RadMeasurement>") || StartsWith(tag, "<RadMeasurement ")) return Measurement();
  if (StartsWith(tag, "<NuclideAnalysis")) {
    n42::NuclideLines lines(kNuclideRules, HoldsAfterFirst(platform::ToUpper(g_ReadInstrumentInfo), "SYMETRICA"));
    for (int n = 0; n < kNuclideTags && scan_.Next(); ++n) {
      if (StartsWith(scan_.Raw(), "</NuclideAnalysis")) break;
      if (!HoldsAfterFirst(scan_.Raw(), "/>")) lines.Take(scan_);
    }
  }
  if (!inside_) return;
  const std::string& inner = scan_.Raw();
  if (StartsWith(inner, "<LiveTime")) {
    liveTime_ = IsoDurationToSeconds(scan_.Text());
  } else if (StartsWith(inner, "<Spectrum ") || StartsWith(inner, "<GrossCounts ")) {
    if (StartsWith(inner, "<Spectrum ")) {
      spectrumFound_ = true;
      spectrumOpen_ = !HoldsAfterFirst(inner, "/>");
      spectrumData_ = false;
      if (!spectrumOpen_) NoteReadDamage(platform::FormatPrintf("Record %d has a spectrum without channel data.", records_));
    }
    std::string id;
    if (!n42::ReferencedId(inner, "radDetectorInformationReference=\"", id)) return;
    current_ = n42::DetectorIndex(state_.gammaIds, g_GammaDetectorCount, id);
    kind_ = Kind::Gamma;
    if (current_ < 0) {
      current_ = n42::DetectorIndex(state_.neutronIds, g_NeutronDetectorCount, id);
      kind_ = current_ >= 0 ? Kind::Neutron : StartsWith(inner, "<Spectrum") ? Kind::Gamma : Kind::Neutron;
      // A reference to a detector the file does not describe: its description was lost, and its
      // counts are in no sum.
      if (current_ < 0) {
        NoteReadDamage("A record names detector \"" + ShownToken(id) + "\", which the file does not describe.");
      }
    }
  } else if (StartsWith(inner, "<ChannelData")) {
    if (!spectrumOpen_) NoteReadDamage(platform::FormatPrintf("Record %d has channel data outside a spectrum.", records_));
    spectrumData_ = true;
    ChannelData();
  } else if (StartsWith(inner, "<CountData")) {
    CountData();
  }
}

bool SystemScan::HeaderItemTaken() {
  const std::string& raw = scan_.Raw();
  for (size_t k = 0; k < kHeaderItems.size(); ++k) {
    const HeaderItem& item = kHeaderItems[k];
    if (headerTaken_[k]) continue;
    if (item.afterStart ? !HoldsAfterFirst(raw, item.tag) : !Contains(raw, item.tag)) continue;
    headerTaken_[k] = true;
    const std::string text = scan_.Text();
    n42::AppendInstrumentPiece(std::string(item.label) + (text == kXmlEndOfFile ? "" : text) + "  ");
    return true;
  }
  return false;
}

// A detector: its id, and its kind from the category code among the next tags.  Without a code
// of a known kind, the last tag read goes on through the later steps.
void SystemScan::Detector() {
  const std::string id = n42::QuotedValue(scan_.Raw(), 1);
  for (int n = 0; n < kCategoryTags; ++n) {
    if (!scan_.Next()) return;
    if (!StartsWith(scan_.Raw(), "<RadDetectorCategoryCode")) continue;
    const std::string code = platform::ToUpper(scan_.Text());
    const bool gamma = Contains(code, "GAM");
    if (!gamma && !Contains(code, "NEUT")) break;
    std::string (&ids)[kN42SystemDetectors] = gamma ? state_.gammaIds : state_.neutronIds;
    int& count = gamma ? g_GammaDetectorCount : g_NeutronDetectorCount;
    if (n42::DetectorIndex(ids, count, id) >= 0) return;
    // The tables hold 50 detectors of a kind: further ones are left out, and the load says so.
    if (count >= kN42SystemDetectors) {
      NoteReadTruncated();
      return;
    }
    ids[count++] = id;
    return;
  }
  held_ = true;
}

void SystemScan::Calibration() { n42::AddCalibration(scan_, state_.calibrations); }

void SystemScan::Measurement() {
  // A measurement that starts inside another lost the other's end tag.
  if (measurementOpen_) NoteReadDamage(platform::FormatPrintf("The measurement of record %d has lost its end.", records_));
  measurementOpen_ = true;
  inside_ = false;
  neutronSpectrum_ = false;
  const int64_t position = scan_.Position();
  if (!scan_.Next()) return;
  if (!Contains(scan_.Raw(), "<MeasurementClassCode")) {
    if (!scan_.Next() || !scan_.Next() || !Contains(scan_.Raw(), "<MeasurementClassCode")) {
      NoteReadDamage(platform::FormatPrintf("A measurement after record %d has lost its class code: it is left out.", records_));
      return;
    }
  }
  const std::string code = scan_.Text();
  recordClass_ = StartsWith(code, "Fore") ? 3 : StartsWith(code, "Back") ? 1 : 0;
  if (recordClass_ == 0) return;
  // The record count stops at the position tables' cap; later measurements are left out and the
  // load says the file was cut.
  if (records_ >= kMaxRecordCount) {
    NoteReadTruncated();
    return;
  }
  ++records_;
  g_ScanRecordPositions.Set(records_, position);
  inside_ = true;
  liveTime_ = 0.0;
  std::fill(std::begin(recordChannels_), std::end(recordChannels_), -1);
}

void SystemScan::Sample(double total, double seconds) {
  if (current_ < 0 || kind_ == Kind::None) return;
  const bool gamma = kind_ == Kind::Gamma;
  const int detector = current_ + 1;
  if (detector <= (gamma ? kN42SystemGammaSeries : kN42SystemNeutronSeries)) {
    const SeriesKind series = gamma ? SeriesKind::Gamma : SeriesKind::Neutron;
    g_TimeSeries.SetValue(series, detector, records_, static_cast<float>(total / seconds));
    g_TimeSeries.SetTime(series, detector, records_, seconds);
  }
  if (recordClass_ != 1) return;
  (gamma ? g_GammaBkgRate : g_NeutronBkgRate)[detector] = total / seconds;
  if (gamma) {
    g_BackgroundSampleIndex = records_;
    g_BackgroundLabelCountdown = 2;
  }
}

void SystemScan::ChannelData() {
  // The scratch of the re-binning stage takes the counts: the scan needs only their number and sum.
  n42::ChannelDataParser parser(g_RebinStage.source_counts, n42::kChannelCapacity,
                                HoldsAfterFirst(scan_.Up(), "COUNTEDZERO"), 0);
  scan_.Numbers([&](double value) { parser.Take(value); });
  const int n = parser.Count();
  double total = 0.0;
  for (int c = 0; c < n; ++c) total += g_RebinStage.source_counts[c];
  if (kind_ == Kind::Neutron) {
    neutronSpectrum_ = true;
  } else if (n > g_ReadChannelCount) {
    SetReadChannelCount(n);
  }
  // A detector counts once per measurement: its spectrum with the most channels, the first of
  // equal ones, gives its sample.
  if (kind_ == Kind::Gamma && current_ >= 0) {
    int& taken = recordChannels_[current_];
    if (taken >= 0) state_.repeatedSpectra = true;
    if (n <= taken) {
      liveTime_ = 0.0;
      return;
    }
    taken = n;
  }
  Sample(std::max(total, 0.0), liveTime_ > kShortestSpectrumTime ? liveTime_ : 1.0);
  liveTime_ = 0.0;
}

void SystemScan::CountData() {
  if (kind_ == Kind::Gamma && neutronSpectrum_) {
    liveTime_ = 0.0;
    return;
  }
  // The re-binning stage's scratch again holds the numbers.
  double* values = g_RebinStage.source_counts;
  const std::string text = scan_.Text();
  const int count = text == kXmlEndOfFile ? 0 : ParseNumbers(values, text, kCountDataValues);
  double total = 0.0;
  for (int k = 0; k < count; ++k) total += values[k];
  if (liveTime_ > kShortestCountTime) Sample(std::max(total, 0.0), liveTime_);
  liveTime_ = 0.0;
}

void SystemScan::Finish() {
  const std::string info = platform::ToUpper(g_ReadInstrumentInfo);
  for (const char* maker : {"SYMETRICA", "FLEXSPEC"}) {
    if (HoldsAfterFirst(info, maker)) g_ReadDevicePath += std::string(maker) + "/";
  }
  g_ReadDevicePath += "ICD1/";
  for (const char* crystal : {"NAI", "LABR", "CZT", "HPGE"}) {
    if (HoldsAfterFirst(info, crystal)) g_ReadDevicePath += std::string(crystal) + "/";
  }

  // A calibration with a term spelled "nan" or beyond the bound is taken as it is, so that the load
  // refuses the record rather than giving it the full-scale default.
  const auto usable = std::find_if(state_.calibrations.begin(), state_.calibrations.end(), [](const N42IdCalibration& c) {
    return c.coeffs[n42::kGain] > 0.0 || c.coeffs[n42::kX2] > 0.0 ||
           !std::all_of(c.coeffs, c.coeffs + 5, IsReadableFileValue);
  });
  if (usable != state_.calibrations.end()) {
    std::copy(usable->coeffs, usable->coeffs + 5, state_.defaultCoeffs);
    state_.defaultPairCount = usable->pairCount;
    std::copy(usable->energies, usable->energies + kN42SystemPairElements, state_.defaultPairEnergies);
    std::copy(usable->deviations, usable->deviations + kN42SystemPairElements, state_.defaultPairDeviations);
  } else {
    // A file of gross counts alone has no spectrum to calibrate: the load tells it has none.
    if (spectrumFound_) ShowCalibrationWarning(kN42SystemNoCalibration);
    state_.defaultCoeffs[n42::kGain] =
        g_ReadChannelCount > 1 ? kN42SystemFullScaleKev / (g_ReadChannelCount - 1) : kN42SystemFullScaleKev;
  }
  CopyFirstRecordToSlotZero();

  // Detector d (from 1) is index d - 1 of its list.  Long ids give numbered names.
  auto name = [](const std::string (&ids)[kN42SystemDetectors], int count, std::string (&names)[kDetectorTableElements],
                 int (&on)[kDetectorTableElements], int (&sum)[kSumFlagElements], int (&chart)[kChartDetectorSlots],
                 const char* numbered) {
    const bool numberThem = ids[0].size() >= 10 || ids[1].size() >= 10;
    for (int d = 1; d <= kN42SystemDetectors; ++d) {
      const bool present = d <= count;
      on[d] = present ? 1 : 0;
      sum[d] = on[d];
      chart[d] = on[d];
      if (!present) continue;
      char text[16];
      std::snprintf(text, sizeof text, numbered, d - 1);
      names[d] = numberThem ? std::string(text) : ids[d - 1];
    }
  };
  name(state_.gammaIds, g_GammaDetectorCount, g_GammaDetectorNames, g_GammaDetectorOn, g_GammaSumFlags,
       g_ChartGammaSelected, "Gam%02d");
  name(state_.neutronIds, g_NeutronDetectorCount, g_NeutronDetectorNames, g_NeutronDetectorOn, g_NeutronSumFlags,
       g_ChartNeutronSelected, "Neut%02d");
  g_ProfilePresent = 0;
}

}  // namespace

int N42v2011SystemDetect(SpectrumReader& reader, ReaderFrame& frame) {
  N42TagScanner scan(reader, frame.File(), N42Names::Local);
  if (!n42::OpensAsN42v2011(reader, frame, scan)) return 0;
  for (int n = 0; n < kClassTags; ++n) {
    if (!scan.Next()) return 0;
    const std::string& raw = scan.Raw();
    if (StartsWith(raw, "</") || StartsWith(raw, "<!--")) continue;
    if (!StartsWith(raw, "<RadInstrumentClassCode")) continue;
    const std::string code = scan.Text();
    for (const char* kind : {"Portal", "Mobile", "Transportable System", "Network Area Monitor"}) {
      if (Contains(code, kind)) return 1;
    }
    return 0;
  }
  return 0;
}

int N42v2011SystemOpen(SpectrumReader& reader, ReaderFrame& frame) { return SystemScan(reader, frame).Run(); }
