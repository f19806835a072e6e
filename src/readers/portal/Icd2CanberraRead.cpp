// The Canberra ICD2 portal reader's record reads: a record summed over the selected gamma
// detectors for the display, summing slot 1 and the waterfall.
#include <algorithm>
#include <cmath>
#include <string>

#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/portal/Icd1Portal.h"
#include "readers/portal/Icd2Canberra.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace icd2c {

using platform::Contains;

namespace {

bool Opens(const std::string& raw, std::string_view name) { return Contains(raw, name) && !Contains(raw, "</"); }

// The gamma detector (from 1) of a spectrum name; 0 for a sum, a neutron or an unknown name.
int GammaDetectorOf(const std::string& name) {
  if (icd1::IsInstrumentSum(name)) return 0;
  if (name.size() > 1 && name.find('N', 1) != std::string::npos) return 0;
  const int count = std::min(g_GammaDetectorCount, kGammaDetectorLimit);
  for (int d = 1; d <= count; ++d)
    if (g_GammaDetectorNames[d] == name) return d;
  return 0;
}

void SlotCalibration(double out[5]) {
  out[icd1::kOffset] = g_RecordCalibCoeffs.offset[1];
  out[icd1::kGain] = g_RecordCalibCoeffs.gain[1];
  out[icd1::kX2] = g_RecordCalibCoeffs.x2[1];
  out[icd1::kX3] = g_RecordCalibCoeffs.x3[1];
  out[icd1::kX4] = g_RecordCalibCoeffs.x4[1];
}

int FormOf(const double c[5]) { return c[icd1::kX3] != 0.0 || c[icd1::kX4] != 0.0 ? 5 : 3; }

// One gamma spectrum of the record, re-binned onto the sum when its detector is selected.
struct ReadSpectrum {
  int d = 0;
  double live = 1.0, real = 1.0;
  bool calibrationOn = false, coefficientsTaken = false;
  icd1::ChannelList list;
};

void AddSpectrum(SpectrumReader& reader, const ReadSpectrum& s) {
  RebinStage& stage = g_RebinStage;
  std::fill(stage.source_counts, stage.source_counts + kRebinChannelCapacity, 0.0);
  const int shift = g_Icd2ChannelShift == 0 ? 0 : 1;
  // The list's first value is no channel of the spectrum; the rest start at channel 1 (2 for
  // instruments that shift their lists by one).
  icd1::WalkChannels(s.list, kStageChannels, [&](int c, double value) {
    if (c >= 1 && c + shift < kStageChannels) stage.source_counts[c + shift] = value;
  });
  stage.source_channels = stage.sum_channels = kStageChannels;
  if (stage.source_coeffs[icd1::kGain] < 0.0001) std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, stage.source_coeffs);
  stage.source_deviation_count = stage.sum_deviation_count = 0;
  stage.source_deviations_on = stage.sum_deviations_on = 0;
  stage.source_form = FormOf(stage.source_coeffs);
  stage.sum_form = FormOf(stage.sum_coeffs);
  reader.AddRebinnedSpectrum();
}

}  // namespace

int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, int mode, int record) {
  RebinStage& stage = g_RebinStage;
  std::fill(stage.sum_counts, stage.sum_counts + kRebinChannelCapacity, 0.0);
  stage.sum_channels = 0;
  g_SumSlotLiveTime = g_SumSlotRealTime = g_SumSlotNeutronTime = g_SumSlotNeutronCounts = 0.0;

  const int64_t start = g_RecordPositions.Get(record);
  int64_t end = g_RecordPositions.Get(record == 1 ? 3 : record + 1);
  if (end <= start) end = frame.Length();
  frame.SeekTo(start);
  N42TagScanner tags(reader, frame.File());

  int summed = 0, kind = 0, lastType = 0;
  bool taken = false, startTaken = false, sampleTaken = false;
  std::string startDate, startTime, sampleDate, sampleTime;
  ReadSpectrum s;
  while (tags.Next() && tags.Position() < end) {
    const std::string& raw = tags.Raw();
    const std::string& up = tags.Up();
    if (Opens(raw, "Spectrum Detector=")) {
      s = ReadSpectrum{};
      s.d = GammaDetectorOf(icd1::FirstQuoted(raw));
      taken = s.d > 0;
      if (taken) {
        SlotCalibration(stage.sum_coeffs);
        SlotCalibration(stage.source_coeffs);
      }
    } else if (Opens(raw, "StartTime>")) {
      if (!startTaken) icd1::SplitStartTime(platform::Trimmed(tags.Text()), startDate, startTime);
      startTaken = true;
    } else if (Opens(raw, "SampleTime>")) {
      if (!sampleTaken) icd1::SplitStartTime(platform::Trimmed(tags.Text()), sampleDate, sampleTime);
      sampleTaken = true;
    } else if (Opens(raw, "RealTime>")) {
      s.real = IsoDurationToSeconds(tags.Text());
    } else if (Opens(raw, "LiveTime>")) {
      s.live = IsoDurationToSeconds(tags.Text());
    } else if (Opens(raw, "SourceType>")) {
      const int type = icd1::SourceTypeOf(platform::ToUpper(tags.Text()), icd1::kItem);
      lastType = type;
      const bool wrongKind = type == icd1::kCalibrationSource || (type == icd1::kBackground && record > 1) ||
                             (type == icd1::kItem && record == 1);
      if (wrongKind) {
        taken = false;
      } else if (taken && kind == 0) {
        kind = type;
      }
    } else if (taken && !Contains(up, "</") && Contains(up, "CALIBRATION ") && Contains(up, "TYPE=\"ENERGY\"")) {
      s.calibrationOn = true;
    } else if (taken && s.calibrationOn && !s.coefficientsTaken && Opens(raw, "Coefficients")) {
      TakeCoefficients(tags.TrimmedText(), stage.source_coeffs);
      s.coefficientsTaken = true;
    } else if (taken && Opens(raw, "ChannelData")) {
      std::string text = tags.Text();
      if (text == kXmlEndOfFile) text.clear();
      s.list.Take(text, Contains(up, "COUNTEDZERO"));
    } else if (taken && platform::StartsWith(raw, "</") && Contains(raw, "Spectrum>")) {
      taken = false;
      if (g_GammaSumFlags[s.d] != 1) continue;
      ++summed;
      g_SumSlotLiveTime += s.live;
      g_SumSlotRealTime += s.real;
      AddSpectrum(reader, s);
    }
  }

  if (stage.sum_channels == 0) stage.sum_channels = 1000;
  if (summed > 0) {
    g_SumSlotLiveTime /= summed;
    g_SumSlotRealTime /= summed;
  }
  const bool neutrons = g_NeutronDetectorCount > 0;
  if (neutrons) {
    double rate = 0.0, seconds = 0.0;
    for (int d = 1; d <= kNeutronDetectorLimit; ++d) {
      if (g_NeutronSumFlags[d] != 1) continue;
      rate += g_TimeSeries.Value(SeriesKind::Neutron, d, record);
      seconds += g_TimeSeries.Time(SeriesKind::Neutron, d, record);
    }
    g_SumSlotNeutronTime = seconds / g_NeutronDetectorCount;
    g_SumSlotNeutronCounts = rate * g_SumSlotNeutronTime;
    g_NeutronDataPresent = 1;
  }
  g_NeutronAlarmLevel = 1000000.0;
  const bool background = lastType == icd1::kBackground;
  const std::string& date = background ? startDate : sampleDate;
  const std::string& time = background ? startTime : sampleTime;

  if (mode == READER_READ_FOR_WATERFALL) {
    const int channels = SetReadChannelCount(stage.sum_channels);
    for (int c = 0; c < channels; ++c) SetReadChannel(c, stage.sum_counts[c]);
    g_ReadLiveTime = g_SumSlotLiveTime;
    g_ReadRealTime = g_SumSlotRealTime;
    return record;
  }
  g_FileLiveTimeRead = g_FileRealTimeRead = 1;
  g_SumSlotStart[1] = 0;
  if (mode == READER_READ_FOR_SUM) {
    FillSumSlotOne(stage.sum_counts, stage.sum_channels);
    g_SumStartDate = date;
    g_SumStartTime = time;
    return record;
  }
  icd1::InstallPortalSum(kind, summed, neutrons, date, time);
  return record;
}

}  // namespace icd2c

int SpectrumReader::ReadN42Icd2Canberra(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM,
                        READER_READ_FOR_WATERFALL},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT: return icd2c::Detect(*this, frame);
                           case READER_INFO: return icd2c::Info(*this, frame);
                           case READER_OPEN: return icd2c::Open(*this, frame);
                           default: return icd2c::ReadRecord(*this, frame, request.mode, request.record);
                         }
                       });
}
