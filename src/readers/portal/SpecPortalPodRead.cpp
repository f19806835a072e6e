// The SpecPortal readers' record read, and the alarm log's chart rescan.  A record runs from its
// measurement's start tag to that measurement's end (or the next measurement's start), so a
// record never takes in the data of the measurements after it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/portal/SpecPortalPod.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace specportal {

using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kCalibrationSearchTags = 10;

bool IsDocumentEnd(const std::string& up) { return n42::IsEndTag(up) && Contains(up, "N42INSTRUMENTDATA>"); }

// The offset, gain and higher terms of a coefficients text, each after the blank that ends the
// one before; the terms found when a blank is missing.
void TakeCoefficients(const std::string& text, double coeffs[5]) {
  static constexpr int kOrder[] = {n42::kOffset, n42::kGain, n42::kX2, n42::kX3, n42::kX4};
  std::string rest = platform::Trimmed(text);
  for (int k = 0; k < 5; ++k) {
    coeffs[kOrder[k]] = platform::Atof(rest);
    const size_t blank = rest.find(' ');
    if (blank == std::string::npos) return;
    rest = platform::Trimmed(rest.substr(blank));
  }
}

class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect, int record)
      : reader_(reader),
        frame_(frame),
        tags_(reader, frame.File()),
        dialect_(dialect),
        mode_(frame.Mode()),
        record_(record),
        gammaIds_(dialect == Dialect::Pod ? g_MpsPodGammaIds : g_SpecPortalGammaIds),
        neutronIds_(dialect == Dialect::Pod ? g_MpsPodNeutronIds : g_SpecPortalNeutronIds) {}

  int Run(int64_t position) {
    ResetReadResult();
    frame_.SeekTo(position);
    g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;
    g_ReadNeutronTime = 0.0;
    g_ReadNeutronCounts = -1.0;
    g_ReadSourceTypeText.clear();
    g_ReadAnalysisText.clear();
    g_SumNuclideList.clear();
    g_ReadCalibForm = 3;
    RebinStage& stage = g_RebinStage;
    std::fill(stage.sum_counts, stage.sum_counts + kRebinChannelCapacity, 0.0);
    std::fill(stage.sum_coeffs, stage.sum_coeffs + 5, 0.0);
    // A spectrum without a calibration reference keeps the one of the spectrum before it in the
    // record; a record never takes one from the record read before it.
    std::fill(stage.source_coeffs, stage.source_coeffs + 5, 0.0);
    stage.sum_coeffs[n42::kGain] = kRecordGain;
    // The re-binning splits single counts at random: the same record is summed the same way each time.
    std::srand(static_cast<unsigned>(record_));
    bool started = false;
    while (tags_.Next()) {
      const std::string& up = tags_.Up();
      if (IsDocumentEnd(up)) break;
      if (IsMeasurementStart(dialect_, up)) {
        if (started) break;
        started = true;
        continue;
      }
      if (IsMeasurementEnd(dialect_, up)) break;
      if (n42::IsEndTag(up) && Contains(up, "DETECTORMEASUREMENT>")) {
        index_ = -1;
        detectorMet_ = false;
      }
      if (StartsWith(up, "<!--") || n42::IsEndTag(up)) continue;
      Handle();
    }
    Finish();
    return 1;
  }

 private:
  void Handle() {
    const std::string& up = tags_.Up();
    if (Contains(up, "DETECTORMEASUREMENT DETECTORTYPE=")) {
      Detector();
      return;
    }
    if (index_ < 0 && detectorMet_) return;
    if (Contains(up, "SPECTRUM CALIBRATIONIDS=\"")) {
      CalibrationReference();
    } else if (Contains(up, "STARTTIME")) {
      if (mode_ == READER_READ && !startTaken_) StartTime();
      startTaken_ = true;
    } else if (dialect_ == Dialect::AlarmLog && Contains(up, "<MEASUREMENTLOCATION>")) {
      Location();
    } else if (dialect_ == Dialect::AlarmLog && IsElement(dialect_, up, "SAMPLEREALTIME>")) {
      sampleReal_ = IsoDurationToSeconds(tags_.Text());
    } else if (IsElement(dialect_, up, "REALTIME>")) {
      real_ = IsoDurationToSeconds(tags_.Text());
    } else if (IsElement(dialect_, up, "LIVETIME>")) {
      live_ = IsoDurationToSeconds(tags_.Text());
    } else if (IsElement(dialect_, up, "SOURCETYPE>")) {
      const std::string text = platform::ToUpper(tags_.Text());
      if (Contains(text, "ITEM")) source_ = kItem;
      if (Contains(text, "BACKGROUND")) source_ = kBackground;
      if (Contains(text, "CALIBRATION")) source_ = kCalibration;
    } else if (IsElement(dialect_, up, "GROSSCOUNTS>")) {
      if (neutron_ && (record_ > 1 || dialect_ == Dialect::AlarmLog)) Neutron(record_, true);
    } else if (IsElement(dialect_, up, "BACKGROUNDCOUNTS>")) {
      if (neutron_ && record_ == 1) Neutron(1, false);
    } else if (IsElement(dialect_, up, "CHANNELDATA")) {
      const bool wanted = dialect_ == Dialect::AlarmLog ? source_ == kItem
                          : record_ == 1                ? source_ == kBackground
                                                        : source_ == kItem;
      if (wanted && !neutron_ && index_ >= 0) Spectrum();
    } else if (mode_ == READER_READ && record_ > 1 && Contains(up, "NUCLIDENAME") && !n42::IsEmptyElement(up)) {
      const std::string name = tags_.Text();
      g_ReadAnalysisText += (names_ == 0 ? "Reported in File:  " : ",  ") + (name == kXmlEndOfFile ? std::string() : name);
      ++names_;
    }
  }

  // A detector's data, when the open knew the detector; any other is passed over with its data.
  void Detector() {
    detectorMet_ = true;
    neutron_ = Contains(tags_.Up(), "NEUTRON");
    const std::string id = DetectorIdOf(tags_.Raw());
    index_ = -1;
    if (IsCombinedChannel(id)) return;
    const std::string* ids = neutron_ ? neutronIds_ : gammaIds_;
    const int count = std::clamp(neutron_ ? g_NeutronDetectorCount : g_GammaDetectorCount, 0, kSpecPortalIdCapacity);
    const int found = static_cast<int>(std::find(ids, ids + count, id) - ids);
    if (found >= count || id.empty()) return;
    index_ = found;
    live_ = real_ = 0.0;
    source_ = kItem;
  }

  void CalibrationReference() {
    const std::string& raw = tags_.Raw();
    if (dialect_ == Dialect::Pod) {
      reference_ = platform::ToUpper(n42::QuotedValue(raw));
      return;
    }
    const size_t open = raw.find('"');
    const size_t close = raw.find('"', open + 1);
    if (close == open + 1) {
      const std::string value = QuotedOrDoubled(raw, open);
      if (!value.empty()) reference_ = platform::ToUpper(value);
    } else if (close != std::string::npos) {
      reference_ = platform::ToUpper(raw.substr(open + 1, close - open - 1));
    }
  }

  void StartTime() {
    const std::string text = platform::Trimmed(tags_.Text());
    if (text.find('T') != std::string::npos) {
      n42::SplitStartTime(text, g_ReadStartDate, g_ReadStartTime);
      return;
    }
    g_ReadStartDate.clear();
    const size_t dot = text.find('.');
    g_ReadStartTime = dot == std::string::npos ? text : text.substr(0, dot + 2);
  }

  void Location() {
    if (!tags_.Next() || !Contains(tags_.Raw(), "<Coordinates")) return;
    std::string text = tags_.Text();
    double values[3] = {};
    if (ParseNumbers(values, text == kXmlEndOfFile ? std::string() : text, 3) != 2) return;
    g_ReadGpsLatitude = values[0];
    g_ReadGpsLongitude = values[1];
  }

  // Counts of a selected neutron detector (the first four), with their counting time: the log's
  // gross counts take the sample's real time (none without one), the rest the gamma duration.
  void Neutron(int element, bool gross) {
    if (g_ReadNeutronCounts < 0.0) g_ReadNeutronCounts = 0.0;
    const double v = platform::Atof(tags_.Text());
    if (index_ >= kSummedNeutronDetectors || g_NeutronSumFlags[index_ + 1] != 1) return;
    double seconds = g_TimeSeries.Time(SeriesKind::Gamma, 1, element);
    if (gross && dialect_ == Dialect::AlarmLog) {
      if (!(sampleReal_ > 0.0)) return;
      seconds = sampleReal_;
    }
    g_ReadNeutronCounts += v;
    g_ReadNeutronTime += seconds;
  }

  // The energy calibration the reference names, found after the spectrum; the scan comes back
  // to the spectrum afterwards.
  void LookUpCalibration(double coeffs[5]) {
    const int64_t back = tags_.Position();
    std::fill(coeffs, coeffs + 5, 0.0);
    while (tags_.Next()) {
      const std::string& up = tags_.Up();
      if (IsDocumentEnd(up)) break;
      if (StartsWith(up, "<!--") || n42::IsEndTag(up)) continue;
      const bool energy = Contains(up, "CALIBRATION TYPE=\"ENERGY") || Contains(up, "CALIBRATION TYPE=\"\"ENERGY");
      const size_t id = up.find(" ID=");
      if (!energy || id == std::string::npos) continue;
      const std::string name =
          platform::ToUpper(dialect_ == Dialect::Pod ? n42::QuotedValue(tags_.Raw(), static_cast<int>(id))
                                                     : QuotedOrDoubled(tags_.Raw(), id));
      if (name != reference_) continue;
      if (Coefficients(coeffs)) break;
      if (dialect_ == Dialect::Pod) break;
    }
    frame_.SeekTo(back);
    tags_.Next();
  }

  // The coefficients element of the calibration just found: the pod writes it as the second tag
  // after the calibration; the log's comes within ten tags, before the calibration's end tag.
  bool Coefficients(double coeffs[5]) {
    if (dialect_ == Dialect::Pod) {
      if (!tags_.Next() || !tags_.Next() || !Contains(tags_.Raw(), "Coefficients>")) return false;
      TakeCoefficients(tags_.Text(), coeffs);
      return true;
    }
    for (int n = 0; n < kCalibrationSearchTags && tags_.Next(); ++n) {
      if (StartsWith(tags_.Raw(), "</Calibration>")) return false;
      if (!StartsWith(tags_.Raw(), "<Coefficients>")) continue;
      TakeCoefficients(tags_.Text(), coeffs);
      return true;
    }
    return false;
  }

  // One detector's spectrum: channel rates times the live time made counts, re-binned onto the
  // record's 1,024 channels of 3 keV when the detector is in the sum.
  void Spectrum() {
    RebinStage& stage = g_RebinStage;
    const bool countedZero = Contains(tags_.Up(), "COUNTEDZERO");
    const std::string text = PrepareChannelText(tags_.Text());
    if (!reference_.empty()) LookUpCalibration(stage.source_coeffs);
    const bool inSum = index_ < kSummedGammaDetectors && g_GammaSumFlags[index_ + 1] == 1;
    std::fill(stage.source_counts, stage.source_counts + kRebinChannelCapacity, 0.0);
    if (inSum) {
      ++summed_;
      // A summed detector's calibration places its counts on the record's channels.
      if (!std::all_of(stage.source_coeffs, stage.source_coeffs + 5, IsReadableFileValue)) {
        unreadableCalibration_ = true;
      }
      g_SumSlotLiveTime += live_;
      g_SumSlotRealTime += real_;
      Expand(text, countedZero, stage.source_counts);
    }
    g_ReadChannelCount = stage.sum_channels = stage.source_channels = kRecordChannels;
    if (stage.source_coeffs[n42::kGain] < 0.0001) std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, stage.source_coeffs);
    stage.source_deviation_count = stage.sum_deviation_count = 0;
    stage.source_deviations_on = stage.sum_deviations_on = 0;
    if (inSum) reader_.AddRebinnedSpectrum();
  }

  // Channel k from 0: a positive rate v gives the whole part of v x live time + 0.49 counts; in a
  // counted-zero list a value of 0 or less is followed by a run of empty channels.  A run that is
  // no positive finite number skips nothing, and no channel past the stage is written.
  void Expand(const std::string& text, bool countedZero, double* counts) const {
    constexpr int kChannels = kValueCap + 1;
    int k = 0, values = 0;
    bool run = false;
    ForEachChannelToken(text, [&](double v) {
      if (values++ >= kValueCap || k >= kChannels) return;
      if (run) {
        run = false;
        if (std::isfinite(v) && v >= 1.0) k += static_cast<int>(std::min(v, static_cast<double>(kChannels)));
        return;
      }
      if (countedZero && v <= 0.0 && std::isfinite(v)) {
        run = true;
        return;
      }
      // A rate the file spells "nan", "inf" or beyond the bound stays as it is: the load refuses it.
      if (!IsReadableFileValue(v)) counts[k] = v;
      else if (v > 0.0) counts[k] = std::trunc(v * live_ + 0.49);
      ++k;
    });
  }

  void Finish() {
    if (summed_ > 0) {
      g_SumSlotLiveTime /= summed_;
      g_SumSlotRealTime /= summed_;
      g_ReadLiveTime = g_SumSlotLiveTime;
      g_ReadRealTime = g_SumSlotRealTime;
    } else {
      g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;
    }
    g_SumSlotNeutronCounts = g_ReadNeutronCounts;
    g_SumSlotNeutronTime = g_ReadNeutronTime;
    g_ReadNeutronAlarmLevel = 1000000.0;
    const RebinStage& stage = g_RebinStage;
    g_ReadChannelCount = kRecordChannels;
    if (mode_ == READER_READ_FOR_SUM) {
      FillSumSlotOne(stage.sum_counts, kRecordChannels);
      g_SumStartDate = g_ReadStartDate;
      g_SumStartTime = g_ReadStartTime;
    } else {
      for (int c = 0; c < kRecordChannels; ++c) SetReadChannel(c, stage.sum_counts[c]);
      g_ReadRemark = names_ > 0 ? g_ReadAnalysisText : "None";
      if (dialect_ == Dialect::Pod && record_ == 1) g_ReadAnalysisText = g_ReadRemark = "Background";
    }
    std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, g_ReadCalibCoeffs);
    if (unreadableCalibration_) g_ReadCalibCoeffs[n42::kGain] = std::nan("");
    g_ReadNeutronTime = 1.0;
  }

  enum Source { kItem, kBackground, kCalibration };

  SpectrumReader& reader_;
  ReaderFrame& frame_;
  N42TagScanner tags_;
  const Dialect dialect_;
  const int mode_;
  const int record_;
  const std::string* const gammaIds_;
  const std::string* const neutronIds_;
  int index_ = -1;
  bool neutron_ = false;
  bool detectorMet_ = false;
  bool startTaken_ = false;
  bool unreadableCalibration_ = false;
  int names_ = 0;
  int summed_ = 0;
  Source source_ = kItem;
  double live_ = 0.0, real_ = 0.0, sampleReal_ = 0.0;
  std::string reference_;
};

}  // namespace

int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, Dialect dialect, int record, int64_t position) {
  return RecordRead(reader, frame, dialect, record).Run(position);
}

// The log read again from its start: each Item spectrum's rate inside the chart's energy windows.
int ChartRescan(SpectrumReader& reader, ReaderFrame& frame) {
  ResetReadResult();
  frame.SeekTo(0);
  N42TagScanner tags(reader, frame.File());
  int records = 0, index = 0;
  bool neutron = false, item = true;
  double live = 0.0;
  while (tags.Next()) {
    const std::string& up = tags.Up();
    if (n42::IsEndTag(up)) continue;
    if (IsMeasurementStart(Dialect::AlarmLog, up)) {
      neutron = false;
      item = true;
      index = 0;
      records = std::min(records + 1, kRecordCap);
      frame.StepOpenProgress(tags.Position());
    } else if (Contains(up, "DETECTORMEASUREMENT DETECTORTYPE=")) {
      neutron = Contains(up, "NEUTRON");
      const std::string id = DetectorIdOf(tags.Raw());
      if (neutron || IsCombinedChannel(id)) {
        index = -1;
        continue;
      }
      const int count = std::clamp(g_GammaDetectorCount, 0, kSpecPortalIdCapacity);
      const int found = static_cast<int>(std::find(g_SpecPortalGammaIds, g_SpecPortalGammaIds + count, id) - g_SpecPortalGammaIds);
      if (found < count) index = found;
    } else if (index < 0) {
      continue;
    } else if (IsElement(Dialect::AlarmLog, up, "LIVETIME>")) {
      live = IsoDurationToSeconds(tags.Text());
    } else if (IsElement(Dialect::AlarmLog, up, "SOURCETYPE>")) {
      item = Contains(platform::ToUpper(tags.Text()), "ITEM");
    } else if (IsElement(Dialect::AlarmLog, up, "CHANNELDATA") && item && records > 0) {
      const std::string text = PrepareChannelText(tags.Text());
      g_ReadChannelCount = ParseNumberList(g_ReadCounts + 1, kRebinChannelCapacity, text, Contains(up, "COUNTEDZERO") ? 1 : 0);
      if (live <= 0.02) live = 1.0;
      if (index >= kGammaSeriesDetectors) continue;
      const double* counts = g_ReadCounts + 1;
      const int channels = g_ReadChannelCount;
      const double rate = std::max(0.0, WindowRate(counts, channels, g_ChartSumChannelLow, g_ChartSumChannelEnd, 0, channels, 1.0)) / live;
      g_TimeSeries.SetValue(SeriesKind::Gamma, index + 1, records, static_cast<float>(rate));
      g_TimeSeries.SetTime(SeriesKind::Gamma, index + 1, records, live);
      if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
        const double norm = std::max(0.0, WindowRate(counts, channels, g_ChartNormChannelLow, g_ChartNormChannelEnd, 0, channels, 1.0)) / live;
        g_TimeSeries.SetValue(SeriesKind::GammaNorm, index + 1, records, static_cast<float>(norm));
      }
    }
  }
  return records;
}

}  // namespace specportal

int SpectrumReader::ReadN42MpsPod(ShortReaderRequest request) {
  using specportal::Dialect;
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT: return specportal::Detect(*this, frame, Dialect::Pod);
                           case READER_INFO: return specportal::Info(*this, frame);
                           case READER_OPEN: return specportal::Open(*this, frame, Dialect::Pod);
                           default: return specportal::ReadRecord(*this, frame, Dialect::Pod, request.record, request.position);
                         }
                       });
}

int SpectrumReader::ReadSpecPortalCsv(ShortReaderRequest request) {
  using specportal::Dialect;
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM, READER_READ_FOR_CHART},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT: return specportal::Detect(*this, frame, Dialect::AlarmLog);
                           case READER_INFO: return specportal::Info(*this, frame);
                           case READER_OPEN: return specportal::Open(*this, frame, Dialect::AlarmLog);
                           case READER_READ_FOR_CHART: return specportal::ChartRescan(*this, frame);
                           default:
                             return specportal::ReadRecord(*this, frame, Dialect::AlarmLog, request.record, request.position);
                         }
                       });
}
