// The reads of the multi-sample Radiation Solutions reader: one sample as the sum of its selected
// gamma spectra, each re-binned from its own calibration onto the file's, with the selected
// neutron detectors' counts; and the count-rate chart's energy-window rates of one sample.
#include <algorithm>
#include <cmath>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42RsiMulti.h"
#include "readers/n42/N42RsiMultiRules.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;
using rsi::Step;

namespace {

constexpr double kNoTime = 0.02;
// Channels a re-binned spectrum keeps.
constexpr int kReadChannels = 32900;
constexpr int kClearedChannels = 33000;
constexpr double kNoAlarmLevel = 1000000.0;

// Only Read passes on the start time, Sum hands its result to the sum slot, and Chart writes
// nothing but count-rate series before it returns.
enum class Purpose { Read, ReadSecond, Sum, Chart };

// One object reads one sample. Detector picks the current detector, Handle gathers its times and
// calibration, and Channels uses them, so a spectrum's times and calibration have to come before
// its ChannelData. The lists and the file calibration come from the open of the same file.
class SampleRead {
 public:
  SampleRead(SpectrumReader& reader, ReaderFrame& frame, Purpose purpose, int record)
      : reader_(reader), frame_(frame), scan_(reader, frame.File()), purpose_(purpose), record_(record) {}

  int Run(int64_t position);

 private:
  Step Handle();
  Step Detector();
  void Channels();
  void ChartRates(int d);

  SpectrumReader& reader_;
  ReaderFrame& frame_;
  N42TagScanner scan_;
  const Purpose purpose_;
  // The sample's slot in the time series; a negative one skips the position fallback in Run.
  const int record_;

  double live_ = 0.0, real_ = 0.0, neutronTime_ = kNoTime;
  bool sourceSeen_ = false;
  rsi::SampleSource source_;
  int detector_ = -1;
  int included_ = 0;
  int neutrons_ = 0;
  double neutronTimeSum_ = 0.0;
  int sourceDirty_ = kClearedChannels;  // source_counts beyond this are 0
};

int SampleRead::Run(int64_t position) {
  ResetReadResult();
  const RsiMultiState& state = g_RsiMulti;
  RebinStage& stage = g_RebinStage;
  // Until a Spectrum tag names a calibration in the table, counts are taken to be on the file's
  // calibration already.
  std::copy(state.fileCalib, state.fileCalib + 5, stage.source_coeffs);
  std::copy(state.fileCalib, state.fileCalib + 5, stage.sum_coeffs);
  std::fill(stage.sum_counts, stage.sum_counts + kClearedChannels, 0.0);
  g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;
  g_ReadNeutronCounts = g_ReadNeutronTime = 0.0;
  g_ReadLiveTimeReplaced = 0;
  if (purpose_ != Purpose::Chart) g_ReadRemark = "No Description Provided";
  frame_.SeekTo(position);

  bool have = scan_.Next();
  while (have) {
    const std::string& tag = scan_.Raw();
    // This must be tested before the closing tags are skipped below, or the read would run on into
    // the next sample.
    if (tag == "</DetectorData>") break;
    if (StartsWith(tag, "<!--") || StartsWith(tag, "</")) {
      have = scan_.Next();
      continue;
    }
    const Step step = Handle();
    if (step == Step::Fail) return 0;
    if (step == Step::End) break;
    if (step == Step::Next) have = scan_.Next();
  }
  // ChartRates has already stored the chart's rates, so no spectrum is put together for it.
  if (purpose_ == Purpose::Chart) return 1;

  // A sample without a position of its own is where the file says the instrument stood.
  if (record_ >= 0) {
    for (int axis = 0; axis < 3; ++axis) {
      const auto a = static_cast<GpsAxis>(axis);
      // Each axis is judged alone, and 0 means it is not known. The value is written back, so
      // later users of this slot see it too.
      if (g_TimeSeries.Gps(a, record_) == 0.0) g_TimeSeries.SetGps(a, record_, g_TimeSeries.Gps(a, 0));
    }
  }
  // Counts of the selected detectors add up, but their times are averaged, since the detectors
  // measure side by side: 10 s and 12 s give 11 s. Without a selected spectrum there is nothing to
  // divide by.
  if (included_ > 0) {
    g_SumSlotLiveTime /= included_;
    g_SumSlotRealTime /= included_;
    g_ReadLiveTime = g_SumSlotLiveTime;
    g_ReadRealTime = g_SumSlotRealTime;
  }
  // Averaged like the gamma times, over the neutron detectors whose counts were added.
  if (neutrons_ > 0) g_ReadNeutronTime = neutronTimeSum_ / neutrons_;
  g_ReadNeutronAlarmLevel = kNoAlarmLevel;
  // The count handed back, not the one asked for, limits the copy.
  const int count = SetReadChannelCount(g_ReadChannelCount);
  for (int c = 0; c < count; ++c) SetReadChannel(c, stage.sum_counts[c]);
  if (purpose_ == Purpose::Sum) {
    HandOverReadToSumSlot();
  } else {
    g_ReadRemark = "None";
  }
  std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, g_ReadCalibCoeffs);
  // With neither a gain nor a quadratic term worth using, the spectrum gets 1 keV per channel and
  // no offset, so channel 100 stands at 100 keV.
  if (g_ReadCalibCoeffs[n42::kGain] < 0.0001 && g_ReadCalibCoeffs[n42::kX2] < 0.0001) {
    std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
    g_ReadCalibCoeffs[n42::kGain] = 1.0;
  }
  return 1;
}

Step SampleRead::Handle() {
  const std::string& tag = scan_.Raw();
  if (Contains(tag, "<StartTime")) {
    // Other purposes leave the start time alone, so adding a sample or loading a second spectrum
    // does not pass on its date from here.
    if (purpose_ == Purpose::Read) rsi::IsoStartTime(platform::Trimmed(scan_.Text()));
  } else if (Contains(tag, "<RealTime")) {
    real_ = IsoDurationToSeconds(scan_.Text());
    if (purpose_ != Purpose::Chart) g_ReadRealTime = real_;
  } else if (Contains(tag, "<LiveTime")) {
    live_ = IsoDurationToSeconds(scan_.Text());
    if (purpose_ != Purpose::Chart) g_ReadLiveTime = real_;
  } else if (StartsWith(tag, "<SourceType>")) {
    source_.currentBackground = Contains(scan_.Text(), "Background");
    if (!sourceSeen_) {
      sourceSeen_ = true;
      source_.sampleBackground = source_.currentBackground;
    }
    // The time has to match the kind of measurement the sample's first SourceType gave; background
    // time is not used for a foreground sample, nor the reverse.
    if (source_.sampleBackground == source_.currentBackground) neutronTime_ = real_;
  } else if (rsi::IsDetectorStart(tag)) {
    return Detector();
  } else if (Contains(tag, "<Spectrum CalibrationIDs=\"")) {
    std::string id;
    if (rsi::SpectrumCalibrationId(tag, id)) {
      // An ID missing from the table leaves the source calibration as it stands.
      if (const RsiCalibEntry* entry = rsi::FindCalibration(g_RsiMulti.calibs, id)) {
        std::copy(entry->coeffs, entry->coeffs + 5, g_RebinStage.source_coeffs);
      }
    }
  } else if (StartsWith(tag, "<ChannelData")) {
    Channels();
  }
  return Step::Next;
}

Step SampleRead::Detector() {
  std::string name;
  rsi::DetectorKind kind = rsi::DetectorKind::Unknown;
  if (!rsi::DetectorOfTag(scan_.Raw(), scan_.Up(), name, kind) || kind == rsi::DetectorKind::Unknown) return Step::Fail;
  const bool gamma = kind == rsi::DetectorKind::Gamma;
  const std::vector<std::string>& list = gamma ? g_RsiMulti.gammaNames : g_RsiMulti.neutronNames;
  if (!gamma) name += "N";
  const int d = rsi::IndexOf(list, name);
  // A name the open passed over for want of room is passed over here too; any other unknown name
  // means the file is not the one opened.
  if (d < 0 && static_cast<int>(list.size()) < kRsiDetectorNames) return Step::Fail;
  if (gamma) {
    detector_ = d;
    source_.taken = false;
    return Step::Next;
  }
  // The chart needs no neutron counts here, as the open has already stored the neutron rates.
  if (purpose_ == Purpose::Chart) return Step::Next;
  const rsi::NeutronCounts counts = rsi::ReadNeutronCounts(scan_, source_.sampleBackground);
  // d >= 0 is tested before the flag table is indexed. The flags count from 1, so list entry 0 is
  // flag 1.
  if (counts.found && d >= 0 && g_NeutronSumFlags[d + 1] == 1 && neutronTime_ > kNoTime) {
    if (g_ReadNeutronCounts < 0.0) g_ReadNeutronCounts = 0.0;
    g_ReadNeutronCounts += counts.counts;
    neutronTimeSum_ += neutronTime_;
    ++neutrons_;
  }
  return counts.step;
}

void SampleRead::Channels() {
  if (!source_.Takes(g_DataSetChoice)) return;
  const int d = detector_;
  const bool chart = purpose_ == Purpose::Chart;
  // Only detectors whose sum flag is set are added to the spectrum; the chart ignores the flags
  // and works through each detector in turn.
  const bool include = !chart && d >= 0 && g_GammaSumFlags[d + 1] == 1;
  if (include) {
    ++included_;
    g_SumSlotLiveTime += live_;
    g_SumSlotRealTime += real_;
  }
  RebinStage& stage = g_RebinStage;
  // Only what an earlier spectrum of this sample wrote needs clearing (the first clears it all).
  std::fill(stage.source_counts, stage.source_counts + sourceDirty_, 0.0);
  sourceDirty_ = 0;
  // Spectra before the first selected one are not parsed. Later unselected ones are, but they can
  // only raise the channel count, since adding depends on `include`.
  if (chart || included_ > 0) {
    const bool compressed = HoldsAfterFirst(scan_.Up(), "COUNTEDZERO");
    n42::ChannelDataParser parser(stage.source_counts, kReadChannels, compressed, 0);
    scan_.Numbers([&](double value) { parser.Take(value); });
    // A channel keeps the whole part of a positive count; anything else leaves it empty.
    for (int c = 0; c < parser.Count(); ++c) {
      const double v = stage.source_counts[c];
      stage.source_counts[c] = v > 0.0 ? std::trunc(v) : 0.0;
    }
    sourceDirty_ = parser.Count();
    g_ReadChannelCount = std::max(g_ReadChannelCount, parser.Count());
  }
  // A read lets the sum grow from detector to detector, but the chart wants each detector's own
  // rate, so its sum starts empty for every spectrum.
  if (chart) std::fill(stage.sum_counts, stage.sum_counts + std::min(g_ReadChannelCount + 1, kClearedChannels), 0.0);
  stage.source_deviations_on = stage.sum_deviations_on = 0;
  stage.source_deviation_count = stage.sum_deviation_count = 0;
  // Set after the channel count may have grown. A spectrum shorter than the longest so far is
  // staged at the full length, with zeros at its end.
  stage.sum_channels = stage.source_channels = g_ReadChannelCount;
  std::copy(g_RsiMulti.fileCalib, g_RsiMulti.fileCalib + 5, stage.sum_coeffs);
  // A calibration without a usable gain is replaced by the file's, so source and target then
  // agree.
  if (stage.source_coeffs[n42::kGain] < 0.0001) std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, stage.source_coeffs);
  // Adds the staged source counts to the sum on the file's calibration, so the coefficients,
  // channel counts and deviation switches above have to be set first.
  if (include || (chart && d >= 0)) reader_.AddRebinnedSpectrum();
  if (chart && d >= 0) ChartRates(d);
}

// Replaces the gross rate the open stored with the rate inside the chart's energy window, dividing
// by the live time the open kept for this detector and sample. Detectors after the eighth have no
// series to write to.
void SampleRead::ChartRates(int d) {
  if (d >= kRsiSeriesDetectors) return;
  const RebinStage& stage = g_RebinStage;
  const double seconds = g_TimeSeries.Time(SeriesKind::Gamma, d + 1, record_);
  const double rate = WindowRate(stage.sum_counts, stage.sum_channels, g_ChartSumChannelLow, g_ChartSumChannelEnd, 0,
                                 stage.sum_channels, seconds);
  g_TimeSeries.SetValue(SeriesKind::Gamma, d + 1, record_, static_cast<float>(rate));
  // The second window's rate is stored only when normalising is both chosen and applied.
  if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
    const double norm = WindowRate(stage.sum_counts, stage.sum_channels, g_ChartNormChannelLow, g_ChartNormChannelEnd, 0,
                                   stage.sum_channels, seconds);
    g_TimeSeries.SetValue(SeriesKind::GammaNorm, d + 1, record_, static_cast<float>(norm));
  }
}

}  // namespace

// A mode that is neither the sum nor the second spectrum is read as the primary one.
int RsiMultiRead(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  const Purpose purpose = frame.Mode() == READER_READ_FOR_SUM ? Purpose::Sum
                          : frame.Mode() == READER_READ_SECOND ? Purpose::ReadSecond
                                                               : Purpose::Read;
  return SampleRead(reader, frame, purpose, request.record).Run(request.position);
}

int RsiMultiChart(SpectrumReader& reader, ReaderFrame& frame, const ReaderRequest& request) {
  return SampleRead(reader, frame, Purpose::Chart, request.record).Run(request.position);
}

// The read and chart functions use what the open left in g_RsiMulti and g_TimeSeries, so a file
// has to be opened before its samples are asked for.
int SpectrumReader::ReadN42RsiMulti(ReaderRequest request) {
  return n42::RunSystemCall(*this, request, {RsiMultiDetect, RsiMultiOpen, RsiMultiRead, RsiMultiChart});
}
