// The record reads of the N42 2011 system reader: one measurement from its stored position to its
// end tag, summed over the switched-on detectors.
#include <algorithm>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42v2011Shared.h"
#include "readers/n42/N42v2011System.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kSpectrumTags = 10;
constexpr int kGrossCountTags = 20;
constexpr int kSourceChannels = 32900;
constexpr int kNeutronValues = 16999;
constexpr double kUnusableGain = 0.0001;
constexpr const char* kNoRemark = "No Description Provided";

// "2012-03-05T10:15:30.25+01:00": the date before the 'T'; a time with a fraction ends at the zone
// and is marked " Z" when one follows, whatever the zone; a time without a fraction is kept as
// written.  The zone itself is kept whole beside them for the writer of N42 files.
void TakeStartDateTime(const std::string& text) {
  const int t = platform::Find(text, 'T');
  if (t <= 0) return;
  g_ReadStartDate = platform::Left(text, t);
  const int point = platform::Find(text, '.', t);
  if (point < 0) {
    g_ReadStartTime = platform::Mid(text, t + 1);
    KeepStartZone(g_ReadStartTime);
    return;
  }
  int end = -1;
  for (char zone : {'-', '+', 'Z'}) {
    end = platform::Find(text, zone, point);
    if (end >= 0) break;
  }
  const bool zoned = end >= 0;
  if (!zoned) end = platform::Find(text, ' ', point);
  if (end < 0) end = static_cast<int>(text.size());
  g_ReadStartTime = platform::Mid(text, t + 1, end - t - 1) + (zoned ? " Z" : " ");
  KeepStartZone(platform::Mid(text, t + 1));
}

int FormOf(const double coeffs[5]) { return coeffs[n42::kX3] == 0.0 && coeffs[n42::kX4] == 0.0 ? 3 : 5; }

class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request)
      : reader_(reader), frame_(frame), scan_(reader, frame.File(), N42Names::Local), mode_(request.mode), sample_(request.record) {}
  int Run(int64_t position);

 private:
  bool Summing() const { return mode_ != READER_READ_FOR_CHART; }
  void ChooseSpectra(int64_t position);
  int SpectrumDetector() const;
  void Spectrum();
  void SourceCalibration();
  void GrossCounts();
  void Channels(int detector);
  void ChartValues(int detector);
  void ClearSumBelow(int end);
  void Finish();

  SpectrumReader& reader_;
  ReaderFrame& frame_;
  N42TagScanner scan_;
  const int mode_;
  const int sample_;
  const N42SystemScan& state_ = g_N42SystemScan;
  RebinStage& stage_ = g_RebinStage;
  double realTime_ = 0.0;
  double liveTime_ = 0.0;
  int gammaSummed_ = 0;
  int neutronSummed_ = 0;
  double neutronTime_ = 0.0;
  bool held_ = false;
  // The sum's channels below this are this record's (zero until a detector adds to them); the
  // rest may hold an earlier record's counts and are cleared only when a detector or the result
  // reaches them, so a record pays for the channels it has rather than the whole stage.
  int sumClear_ = 0;
  // Where a detector gives several spectra in one measurement: per detector, the ordinal (from 1)
  // of the one taken and of the one being read.
  int chosen_[kN42SystemDetectors] = {};
  int seen_[kN42SystemDetectors] = {};
};

void SetDefault(double coeffs[5], double* energies, double* deviations, int& count, int& on) {
  const N42SystemScan& state = g_N42SystemScan;
  std::copy(state.defaultCoeffs, state.defaultCoeffs + 5, coeffs);
  count = state.defaultPairCount;
  on = count > 0 ? 1 : 0;
  std::copy(state.defaultPairEnergies, state.defaultPairEnergies + kN42SystemPairElements, energies);
  std::copy(state.defaultPairDeviations, state.defaultPairDeviations + kN42SystemPairElements, deviations);
}

int RecordRead::Run(int64_t position) {
  ResetReadResult();
  frame_.SeekTo(position);
  g_SumSlotLiveTime = 0.0;
  g_SumSlotRealTime = 0.0;
  g_ReadNeutronTime = 0.0;
  g_ReadNeutronCounts = -1.0;
  g_ReadLiveTimeReplaced = 0;
  SetDefault(stage_.source_coeffs, stage_.source_deviation_energies, stage_.source_deviations,
             stage_.source_deviation_count, stage_.source_deviations_on);
  if (Summing()) g_ReadRemark = kNoRemark;
  if (state_.repeatedSpectra) {
    ChooseSpectra(position);
    frame_.SeekTo(position);
  }

  while (held_ || scan_.Next()) {
    held_ = false;
    const std::string& raw = scan_.Raw();
    if (raw == "</RadMeasurement>") break;
    if (StartsWith(raw, "</") || StartsWith(raw, "<!--")) continue;
    if (StartsWith(raw, "<RadMeasurement>") || StartsWith(raw, "<RadMeasurement ")) {
      const int id = platform::Find(raw, "id=\"");
      if (id > 0) g_ReadRemark = n42::QuotedValue(raw, id);
    }
    if (mode_ == READER_READ && Contains(raw, "<StartDateTime")) {
      TakeStartDateTime(platform::Trimmed(scan_.Text()));
    } else if (Summing() && Contains(raw, "<RealTime")) {
      realTime_ = IsoDurationToSeconds(scan_.Text());
      g_ReadRealTime = realTime_;
    } else if (Contains(raw, "<Spectrum")) {
      Spectrum();
      // The tag that ended the spectrum may open a gross count.
      if (Summing() && Contains(scan_.Raw(), "<GrossCounts")) GrossCounts();
    } else if (Summing() && Contains(raw, "<GrossCounts")) {
      GrossCounts();
    }
  }
  if (mode_ == READER_READ_FOR_CHART) return 1;
  Finish();
  return 1;
}

// The gamma detector a Spectrum tag names, or -1.
int RecordRead::SpectrumDetector() const {
  std::string id;
  if (!n42::ReferencedId(scan_.Raw(), "radDetectorInformationReference=\"", id)) return -1;
  return n42::DetectorIndex(state_.gammaIds, g_GammaDetectorCount, id);
}

// A file may give a detector its spectrum twice in one measurement, in full and compressed to
// fewer channels: adding both would count the detector twice and fold the short copy into the
// low channels.  A first walk through the measurement picks each detector's spectrum with the most
// channels, the first of equal ones; the read then takes that one alone.
void RecordRead::ChooseSpectra(int64_t position) {
  frame_.SeekTo(position);
  int best[kN42SystemDetectors];
  std::fill(std::begin(best), std::end(best), -1);
  int detector = -1;
  while (scan_.Next()) {
    const std::string& raw = scan_.Raw();
    if (raw == "</RadMeasurement>") break;
    if (StartsWith(raw, "</") || StartsWith(raw, "<!--")) {
      if (StartsWith(raw, "</Spectrum")) detector = -1;
    } else if (Contains(raw, "<Spectrum")) {
      detector = SpectrumDetector();
      if (detector >= 0) ++seen_[detector];
    } else if (detector >= 0 && StartsWith(raw, "<ChannelData")) {
      // Only the count is wanted here: nothing beyond the list need read as zero.
      n42::ChannelDataParser parser(stage_.source_counts, kSourceChannels, Contains(scan_.Up(), "COUNTEDZERO"), 0);
      scan_.Numbers([&](double value) { parser.Take(value); });
      if (parser.Count() > best[detector]) {
        best[detector] = parser.Count();
        chosen_[detector] = seen_[detector];
      }
      detector = -1;
    }
  }
  std::fill(std::begin(seen_), std::end(seen_), 0);
}

// The calibration the spectrum tag names goes to the re-binning stage's source.
void RecordRead::SourceCalibration() {
  std::string id;
  // A spectrum names its calibration; one the open did not find is summed on the default.
  const N42IdCalibration* calibration = nullptr;
  if (n42::ReferencedId(scan_.Raw(), "energyCalibrationReference=\"", id)) {
    for (const N42IdCalibration& c : state_.calibrations) {
      if (c.id == id) {
        calibration = &c;
        break;
      }
    }
  }
  stage_.source_deviation_count = 0;
  stage_.source_deviations_on = 0;
  if (calibration == nullptr) {
    std::fill(stage_.source_coeffs, stage_.source_coeffs + 5, 0.0);
  } else {
    std::copy(calibration->coeffs, calibration->coeffs + 5, stage_.source_coeffs);
    if (Summing() && calibration->boundaries == 1 && calibration->boundary.size() >= 2) {
      const int n = static_cast<int>(std::min<size_t>(calibration->boundary.size(), kReadChannelEnergyCapacity));
      if (n < static_cast<int>(calibration->boundary.size())) NoteReadTruncated();
      for (int k = 0; k < n; ++k) g_ReadChannelEnergies[k] = static_cast<float>(calibration->boundary[k]);
      g_ReadChannelEnergies[n] = 2.0f * g_ReadChannelEnergies[n - 1] - g_ReadChannelEnergies[n - 2];
      g_ReadChannelEnergyCount = n;
      g_ReadBoundaryEnergies = 1;
    }
    if (calibration->pairCount >= 1) {
      std::copy(calibration->energies, calibration->energies + kN42SystemPairElements, stage_.source_deviation_energies);
      std::copy(calibration->deviations, calibration->deviations + kN42SystemPairElements, stage_.source_deviations);
      stage_.source_deviation_count = calibration->pairCount;
      stage_.source_deviations_on = 1;
    }
  }
}

void RecordRead::Spectrum() {
  const int detector = SpectrumDetector();
  if (detector < 0) return;
  // A copy passed over leaves the calibration and boundary energies of the one taken.
  const bool taken = !state_.repeatedSpectra || ++seen_[detector] == chosen_[detector];
  if (taken) SourceCalibration();
  liveTime_ = realTime_;
  for (int n = 0; n < kSpectrumTags && scan_.Next(); ++n) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</")) {
      if (StartsWith(raw, "</Spectrum")) return;
    } else if (StartsWith(raw, "<LiveTime")) {
      liveTime_ = IsoDurationToSeconds(scan_.Text());
    } else if (StartsWith(raw, "<ChannelData") && taken) {
      Channels(detector);
    }
  }
}

void RecordRead::ClearSumBelow(int end) {
  end = std::min(end, kRebinChannelCapacity);
  if (end <= sumClear_) return;
  std::fill(stage_.sum_counts + sumClear_, stage_.sum_counts + end, 0.0);
  sumClear_ = end;
}

void RecordRead::Channels(int detector) {
  // The parser writes every channel below its count (runs of counted zeroes too); the channels
  // above it that the sum takes are cleared below, once the sum's channel count is known.
  n42::ChannelDataParser parser(stage_.source_counts, kSourceChannels, Contains(scan_.Up(), "COUNTEDZERO"), 0);
  scan_.Numbers([&](double value) { parser.Take(value); });
  if (parser.Cut()) NoteReadTruncated();
  const int n = parser.Count();
  // Every listed detector whose switch is on counts, however many the file has.
  const bool included = !Summing() || g_GammaSumFlags[detector + 1] == 1;
  if (included && Summing()) {
    ++gammaSummed_;
    g_SumSlotLiveTime += liveTime_;
    g_SumSlotRealTime += realTime_;
  }
  if (n > g_ReadChannelCount) SetReadChannelCount(n);
  const int channels = std::min(g_ReadChannelCount, kSourceChannels);
  // A list shorter than an earlier detector's of this record adds nothing above its own channels.
  if (channels > n) std::fill(stage_.source_counts + n, stage_.source_counts + channels, 0.0);
  ClearSumBelow(channels + 1);
  if (mode_ == READER_READ_FOR_CHART) std::fill(stage_.sum_counts, stage_.sum_counts + channels + 1, 0.0);
  if (g_GammaDetectorCount == 1 && mode_ != READER_READ_FOR_SUM) {
    // One detector: its spectrum as the file gives it, on its own calibration.
    std::copy(stage_.source_counts, stage_.source_counts + channels, stage_.sum_counts);
    std::copy(stage_.source_coeffs, stage_.source_coeffs + 5, stage_.sum_coeffs);
    std::copy(stage_.source_deviation_energies, stage_.source_deviation_energies + kRebinPairCapacity,
              stage_.sum_deviation_energies);
    std::copy(stage_.source_deviations, stage_.source_deviations + kRebinPairCapacity, stage_.sum_deviations);
    stage_.sum_deviation_count = stage_.source_deviation_count;
    stage_.sum_deviations_on = stage_.source_deviations_on;
    if (mode_ == READER_READ_FOR_CHART) stage_.sum_channels = channels;
  } else {
    stage_.sum_channels = channels;
    stage_.source_channels = channels;
    SetDefault(stage_.sum_coeffs, stage_.sum_deviation_energies, stage_.sum_deviations, stage_.sum_deviation_count,
               stage_.sum_deviations_on);
    // A gain spelled "-inf" is kept like "nan": the re-binning refuses it.
    if (stage_.source_coeffs[n42::kGain] < kUnusableGain && IsReadableFileValue(stage_.source_coeffs[n42::kGain])) {
      std::copy(stage_.sum_coeffs, stage_.sum_coeffs + 5, stage_.source_coeffs);
      stage_.source_deviation_count = 0;
      stage_.source_deviations_on = 0;
    }
    stage_.sum_form = FormOf(stage_.sum_coeffs);
    stage_.source_form = FormOf(stage_.source_coeffs);
    if (included) reader_.AddRebinnedSpectrum();
  }
  if (mode_ == READER_READ_FOR_CHART) ChartValues(detector);
}

// The window rates of one detector's spectrum for the chart's sample, over the live time the open
// stored for that detector and sample (none: the rate is 0).
void RecordRead::ChartValues(int detector) {
  if (detector >= kN42SystemGammaSeries) return;
  const double seconds = g_TimeSeries.Time(SeriesKind::Gamma, detector + 1, sample_);
  const int channels = stage_.sum_channels;
  g_TimeSeries.SetValue(SeriesKind::Gamma, detector + 1, sample_,
                        static_cast<float>(WindowRate(stage_.sum_counts, channels, g_ChartSumChannelLow,
                                                      g_ChartSumChannelEnd, 0, channels, seconds)));
  if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
    g_TimeSeries.SetValue(SeriesKind::GammaNorm, detector + 1, sample_,
                          static_cast<float>(WindowRate(stage_.sum_counts, channels, g_ChartNormChannelLow,
                                                        g_ChartNormChannelEnd, 0, channels, seconds)));
  }
}

void RecordRead::GrossCounts() {
  std::string id;
  if (!n42::ReferencedId(scan_.Raw(), "radDetectorInformationReference=\"", id)) return;
  const int detector = n42::DetectorIndex(state_.neutronIds, g_NeutronDetectorCount, id);
  if (detector < 0) return;
  for (int n = 0; n < kGrossCountTags && scan_.Next(); ++n) {
    const std::string& raw = scan_.Raw();
    if (StartsWith(raw, "</")) {
      if (StartsWith(raw, "</GrossCounts")) return;
    } else if (StartsWith(raw, "<LiveTime")) {
      liveTime_ = IsoDurationToSeconds(scan_.Text());
    } else if (StartsWith(raw, "<CountData") && g_NeutronSumFlags[detector + 1] == 1) {
      ++neutronSummed_;
      neutronTime_ += liveTime_;
      // Blanks, line ends and tabs alike separate the counts.
      int taken = 0;
      scan_.Numbers([&](double value) {
        if (taken++ >= kNeutronValues || !(value >= 0.0)) return;
        g_ReadNeutronCounts = std::max(g_ReadNeutronCounts, 0.0) + value;
      });
    }
  }
}

void RecordRead::Finish() {
  if (gammaSummed_ > 0) {
    g_SumSlotLiveTime /= gammaSummed_;
    g_SumSlotRealTime /= gammaSummed_;
    g_ReadLiveTime = g_SumSlotLiveTime;
  }
  if (neutronSummed_ > 0) g_ReadNeutronTime = neutronTime_ / neutronSummed_;
  g_ReadNeutronAlarmLevel = kN42SystemNeutronAlarmLevel;
  const int channels = std::min(g_ReadChannelCount, kRebinChannelCapacity);
  ClearSumBelow(channels);
  if (mode_ == READER_READ_FOR_SUM) {
    g_SumSlotNeutronCounts = g_ReadNeutronCounts;
    g_SumSlotNeutronTime = g_ReadNeutronTime;
    FillSumSlotOne(stage_.sum_counts, channels);
    g_SumStartDate = g_ReadStartDate;
    g_SumStartTime = g_ReadStartTime;
    g_SumSlotLiveTime = g_ReadLiveTime;
    g_SumSlotRealTime = g_ReadRealTime;
  } else {
    for (int c = 0; c < channels; ++c) g_ReadCounts[c + 1] = stage_.sum_counts[c];
  }
  std::copy(stage_.sum_coeffs, stage_.sum_coeffs + 5, g_ReadCalibCoeffs);
  if (g_ReadCalibCoeffs[n42::kGain] < kUnusableGain && g_ReadCalibCoeffs[n42::kX2] < 1e-9 &&
      IsReadableFileValue(g_ReadCalibCoeffs[n42::kGain])) {
    std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
    g_ReadCalibCoeffs[n42::kGain] = 1.0;
  }
  // The staged pairs keep the file's end markers for the re-binning; the read result takes the
  // pairs between them only.
  const int pairs = std::clamp(stage_.sum_deviation_count - 2, 0, kReadDeviationPairCapacity);
  g_ReadDeviationPairsOn = pairs > 0 ? stage_.sum_deviations_on : 0;
  g_ReadDeviationPairCount = pairs;
  std::copy(stage_.sum_deviation_energies + 1, stage_.sum_deviation_energies + 1 + pairs, g_ReadDeviationEnergies);
  std::copy(stage_.sum_deviations + 1, stage_.sum_deviations + 1 + pairs, g_ReadDeviations);
}

}  // namespace

int N42v2011SystemRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  return RecordRead(reader, frame, request).Run(request.position);
}

int SpectrumReader::ReadN42v2011System(ReaderRequest request) {
  return n42::RunSystemCall(*this, request, {N42v2011SystemDetect, N42v2011SystemOpen, N42v2011SystemRead, nullptr});
}
