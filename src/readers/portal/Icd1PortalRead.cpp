// The ICD1 portal reader's record reads: a record (sample) summed over the selected gamma
// detectors for the display, summing slot 1 and the waterfall, and each detector's window rates
// for the count-rate chart.
#include <algorithm>
#include <cmath>
#include <string>

#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/portal/Icd1Portal.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace icd1 {

using platform::Contains;
using platform::StartsWith;

namespace {

// One spectrum's calibration while a record is read.
struct SpectrumCalibration {
  bool open = false;   // an energy calibration element is open
  bool taken = false;  // the spectrum's own coefficients were read
  // The id from the spectrum's CALIBRATIONIDS attribute, taken only when the file refers to its
  // calibrations by id; StageCalibration looks it up.
  std::string reference;
};

// Zeroes the terms a read keeps out of a spectrum's own list, by the mode's limits.
void ApplyReadLimits(Coeffs c, int mode) {
  // The limits test the numbers as the file gives them, before StageCalibration converts a
  // full-range form. An x^2 of 0.002 passes a chart read unchanged, while the other modes zero it.
  // Offset and gain are left alone in both cases.
  if (mode == READER_READ_FOR_CHART) {
    if (std::fabs(c[kX3]) > 0.1) c[kX3] = 0.0;
    if (std::fabs(c[kX4]) > 0.1) c[kX4] = 0.0;
    return;
  }
  if (std::fabs(c[kX2]) > 0.001) c[kX2] = 0.0;
  if (std::fabs(c[kX3]) > 0.00001) c[kX3] = 0.0;
  if (c[kX4] > 0.00000001 || c[kX4] < -0.0000001) c[kX4] = 0.0;
}

// The calibrations, channel counts and pairs of the re-binning stage for detector d's spectrum.
void StageCalibration(const SpectrumCalibration& calib, int d, const std::string& name, int channels) {
  // Later steps overwrite earlier ones, so their order decides which calibration wins. The
  // fallback to the sum's calibration comes after every step that can change the source gain.
  RebinStage& stage = g_RebinStage;
  const Icd1Calibrations& cal = g_Icd1Calibrations;
  double* source = stage.source_coeffs;
  double* sum = stage.sum_coeffs;
  // ReadRecord zeroes the source list for these files, so a gain of exactly 0 shows that the
  // spectrum brought no coefficients of its own. Only then is the table searched by detector name.
  if (g_Icd1RdscFile == 1 && source[kGain] == 0.0) {
    const int e = FindCalibration(name);
    if (e >= 0) std::copy(cal.coeffs[e], cal.coeffs[e] + 5, source);
  }
  // A reference that is found replaces whatever the source holds, the spectrum's own coefficients
  // included; one that is not found leaves the source as it is.
  if (cal.byId == 1) {
    const int e = FindCalibration(calib.reference);
    if (e >= 0) std::copy(cal.coeffs[e], cal.coeffs[e] + 5, source);
  }
  // With gain 1 and the other terms 0 on both sides, the polynomials give energy equal to channel
  // number, so channel 100 of the source corresponds to channel 100 of the sum.
  if (cal.form == 2) {
    for (double* c : {source, sum}) {
      std::fill(c, c + 5, 0.0);
      c[kGain] = 1.0;
    }
  }
  // The conversion depends on the channel count and is made only when coefficients were read from
  // this spectrum. A source list that merely holds the record's calibration is passed over.
  if (cal.form == 1 && calib.taken) FullRangeToPolynomial(source, channels);
  stage.sum_channels = stage.source_channels = channels;
  // A zero, tiny or negative gain cannot place channels on an energy scale, so the spectrum takes
  // the sum's calibration. A gain that is no readable file value is kept instead of being replaced
  // here.
  if (source[kGain] < 0.0001 && IsReadableFileValue(source[kGain])) std::copy(sum, sum + 5, source);
  // Cleared before the early return, so that pairs staged for an earlier detector are not applied
  // to this one.
  stage.sum_deviation_count = stage.source_deviation_count = 0;
  stage.sum_deviations_on = stage.source_deviations_on = 0;
  if (cal.deviationsPresent != 1) return;
  const DeviationPairs& primary = g_PrimaryCalibration.pairs;
  const int sumCount = std::clamp(primary.count, 0, kRebinPairCapacity);
  std::copy(primary.energies, primary.energies + sumCount, stage.sum_deviation_energies);
  std::copy(primary.deviations, primary.deviations + sumCount, stage.sum_deviations);
  stage.sum_deviation_count = sumCount;
  stage.sum_deviations_on = primary.on;
  const int count = d > 0 && d < kIcd1DeviationDetectors ? cal.deviationCounts[d] : 0;
  // A count beyond the table's capacity is taken as no pairs at all, not cut to fit as the sum's
  // count is. With 0 points the source pairs are switched off.
  const int points = count >= 0 && count <= kIcd1DeviationPoints ? count : 0;
  std::copy(cal.deviationEnergies[d], cal.deviationEnergies[d] + points, stage.source_deviation_energies);
  std::copy(cal.deviations[d], cal.deviations[d] + points, stage.source_deviations);
  stage.source_deviation_count = points;
  stage.source_deviations_on = points > 0 ? 1 : 0;
}

// The source spectrum of the stage from a channel list; returns the channel counter.
int StageCounts(const ChannelList& list, bool ratesToCounts, double S) {
  double* source = g_RebinStage.source_counts;
  // The whole array is cleared because the walk need not write every channel; counts left from an
  // earlier spectrum would otherwise be added to the sum.
  std::fill(source, source + kRebinChannelCapacity, 0.0);
  // Zero and negative values stay at the cleared 0. With rates, a value of 2.5 and an S of 4
  // seconds is staged as 10 counts.
  const int counter = WalkChannels(list, kReadChannelCap, [&](int c, double value) {
    // A count spelled "nan", "inf" or beyond the bound stays as it is: the load refuses the record.
    if (!IsReadableFileValue(value)) source[c] = value;
    else if (value > 0.0) source[c] = ratesToCounts ? value * S : value;
  });
  if (ratesToCounts) source[0] = source[1] = source[2] = 0.0;
  return counter;
}

}  // namespace

// Splits at the 'T' and keeps one digit after the decimal point: "2010-05-01T12:34:56.57Z" gives
// the date "2010-05-01" and the time "12:34:56.5 Z". Without a 'T' the date is empty and the time
// is taken from the start of the text.
void SplitStartTime(const std::string& text, std::string& date, std::string& time) {
  const size_t t = text.find('T');
  const size_t tPos = t == std::string::npos ? 0 : t;
  const size_t p = text.find('.') == std::string::npos ? text.size() : text.find('.');
  date = t == std::string::npos ? std::string() : text.substr(0, t);
  const size_t from = t == std::string::npos ? 0 : t + 1;
  // The length runs from the 'T' to one character past the point, and substr cuts any surplus when
  // there is no point. A point before the 'T' gives length 0, which avoids an unsigned wrap.
  const size_t length = p >= tPos ? p - tPos + 1 : 0;
  time = from < text.size() ? text.substr(from, length) : std::string();
  // The zone mark is cut off and put back after a space, so it survives even when the fraction's
  // later digits, and the Z with them, were dropped.
  if (Contains(text, "Z")) {
    const size_t z = time.find('Z');
    if (z != std::string::npos) time.resize(z);
    time += " Z";
  }
}

// Takes counts and channels from the re-binning stage and times from the sum slot's globals, so
// ReadRecord must have finished its averaging and neutron step first. A kind that is neither
// background nor item leaves the description at "No Data."
void InstallPortalSum(int kind, int summed, bool neutrons, const std::string& date, const std::string& time) {
  std::string description = "No Data.";
  if (kind == kBackground)
    description = platform::FormatPrintf("Source = Background:  %ld Gamma Detectors Summed", static_cast<long>(summed));
  if (kind == kItem)
    description = platform::FormatPrintf("Source = Item:   %ld Gamma Detectors Summed", static_cast<long>(summed));
  SummedRecordInstall install;
  install.counts = g_RebinStage.sum_counts;
  install.channels = g_RebinStage.sum_channels;
  install.liveTime = g_SumSlotLiveTime;
  install.realTime = g_SumSlotRealTime;
  install.date = date;
  install.time = time;
  install.description = description;
  install.hasNeutrons = neutrons;
  install.neutronCounts = g_SumSlotNeutronCounts;
  install.neutronTime = g_SumSlotNeutronTime;
  InstallSummedRecord(install);
}

// Makes one pass over the tags from the record's start to its end. An opening SPECTRUM tag resets
// the per-spectrum state, the tags inside fill it, and the closing tag hands it to finishGamma,
// which adds it to the stage. A chart read then has its rates in the series already; a waterfall
// read copies the sum to the read channels, and the other modes install it.
int ReadRecord(SpectrumReader& reader, ReaderFrame& frame, int mode, int record) {
  RebinStage& stage = g_RebinStage;
  const bool chart = mode == READER_READ_FOR_CHART;
  const bool sbrvs = g_Icd1SbrvsFile == 1;
  const bool st20 = g_Icd1St20File == 1;
  // A chart read clears the sum for each spectrum in finishGamma instead, since its detectors are
  // not added together.
  if (!chart) std::fill(stage.sum_counts, stage.sum_counts + kRebinChannelCapacity, 0.0);
  // Marks detectors already met in this record, so that only the first spectrum of each can enter
  // the sum.
  int countedGamma[kDetectorTableElements] = {};
  g_SumSlotNeutronCounts = g_SumSlotNeutronTime = 0.0;
  g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;

  const int64_t start = g_RecordPositions.Get(record);
  // In an SBRVS file records 1 and 2 both read up to record 3's start, and the source type decides
  // which spectra belong to the record asked for.
  int64_t end = g_RecordPositions.Get(sbrvs ? 3 : record + 1);
  if (end <= 0) end = frame.Length();  // no position stored after the record
  frame.SeekTo(start);
  N42TagScanner tags(reader, frame.File());

  // Fixed before the loop: finishGamma may raise g_ReadChannelCount, but every spectrum of this
  // record is staged with the same channel count.
  int displayed = g_RecordChannelCounts[1] > 0 ? g_RecordChannelCounts[1] : g_ReadChannelCount;
  displayed = std::clamp(displayed, 0, kRebinChannelCapacity);
  int t = 0, type = 0, kind = 0, d = -1;
  // Starts as excluded, so that a closing tag met before any accepted spectrum cannot reach
  // finishGamma with d still at -1.
  bool excluded = true, neutron = false, startTaken = false, sampleTimeTaken = false;
  double S = kNoTime, U = kNoTime;
  std::string name, latitude, longitude, date, time;
  g_ReadGpsText = "GPS:  Not Available";
  SpectrumCalibration calib;
  ChannelList list;

  // Runs at a gamma spectrum's closing tag, when its times, calibration and channel list are
  // complete. A chart read uses every spectrum; the other modes use a detector's first one, if the
  // detector is selected for the sum.
  auto finishGamma = [&] {
    bool used = false;
    if (chart) {
      used = true;
    } else if (countedGamma[d] == 0) {
      countedGamma[d] = 1;
      used = d <= kGammaSeriesDetectors && g_GammaSumFlags[d] == 1;
    }
    // Without a live time the real time stands in, both for the averages and for turning rates
    // into counts.
    if (S <= kNoTime && U > kNoTime) S = U;
    if (used && !chart) {
      ++t;
      g_SumSlotLiveTime += S;
      g_SumSlotRealTime += U;
    }
    const bool ratesToCounts = st20 && type == kBackground;
    // Until a first spectrum is summed the channel list is not walked, as its counts would go
    // nowhere.
    const int counter = (t > 0 || chart) ? StageCounts(list, ratesToCounts, S) : 0;
    g_ReadChannelCount = std::max(g_ReadChannelCount, std::min(counter, kReadChannelCap));
    if (chart) std::fill(stage.sum_counts, stage.sum_counts + std::min(g_ReadChannelCount + 1, kRebinChannelCapacity), 0.0);
    // Done even for a spectrum that is not used, because it also sets the stage's sum_channels,
    // which the code after the loop reads.
    StageCalibration(calib, d, name, displayed);
    if (!used) return;
    reader.AddRebinnedSpectrum();
    if (!chart) return;
    // The rate is divided by the time the series already holds for this detector and record, not
    // by the times read in this pass.
    const double seconds = g_TimeSeries.Time(SeriesKind::Gamma, d, record);
    const double rate = WindowRate(stage.sum_counts, stage.sum_channels, g_ChartSumChannelLow, g_ChartSumChannelEnd, 0,
                                   stage.sum_channels, seconds);
    g_TimeSeries.SetValue(SeriesKind::Gamma, d, record, static_cast<float>(rate));
    if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
      const double norm = WindowRate(stage.sum_counts, stage.sum_channels, g_ChartNormChannelLow, g_ChartNormChannelEnd,
                                     0, stage.sum_channels, seconds);
      g_TimeSeries.SetValue(SeriesKind::GammaNorm, d, record, static_cast<float>(norm));
    }
  };

  while (tags.Next() && tags.Position() < end) {
    const std::string& up = tags.Up();
    const bool opening = !n42::IsEndTag(up);
    if (opening && Contains(up, "STARTTIME>") && !startTaken && (mode == READER_READ || mode == READER_READ_FOR_SUM)) {
      startTaken = true;
      std::string text = tags.Text();
      if (text == kXmlEndOfFile) text.clear();
      SplitStartTime(text, date, time);
    } else if (opening && Contains(up, "SAMPLEREALTIME") && !sampleTimeTaken && !chart) {
      sampleTimeTaken = true;
      U = IsoDurationToSeconds(tags.Text());
    } else if (opening && Contains(up, "SPECTRUM DETECTOR=")) {
      // Stays set if the name is an instrument sum or unknown, so the tags of such a spectrum are
      // read past and its end is ignored.
      excluded = true;
      name = FirstQuoted(tags.Raw());
      if (IsInstrumentSum(name)) continue;
      neutron = IsNeutronName(name);
      int found = 0;
      const int gammas = std::min(g_GammaDetectorCount, kDetectorTableElements - 1);
      const int neutrons = std::min(g_NeutronDetectorCount, kDetectorTableElements - 1);
      // The name is looked up in both tables, and d is an index into the one that matched. The
      // neutron flag, set from the name alone, keeps a neutron spectrum out of finishGamma.
      for (int g = 1; g <= gammas; ++g)
        if (g_GammaDetectorNames[g] == name) found = g;
      for (int n = 1; n <= neutrons; ++n)
        if (g_NeutronDetectorNames[n] == name) found = n;
      d = found > 0 ? found : -1;
      if (d < 0) continue;
      // Every spectrum starts from the record's calibration.
      stage.sum_coeffs[kOffset] = g_RecordCalibCoeffs.offset[1];
      stage.sum_coeffs[kGain] = g_RecordCalibCoeffs.gain[1];
      stage.sum_coeffs[kX2] = g_RecordCalibCoeffs.x2[1];
      stage.sum_coeffs[kX3] = g_RecordCalibCoeffs.x3[1];
      stage.sum_coeffs[kX4] = g_RecordCalibCoeffs.x4[1];
      // Zeros let StageCalibration see that no coefficients were found and search its table.
      // Otherwise the record's calibration is the starting value, which the spectrum's own
      // coefficients may overwrite.
      if (g_Icd1RdscFile == 1 || g_Icd1Calibrations.byId == 1) {
        std::fill(stage.source_coeffs, stage.source_coeffs + 5, 0.0);
      } else {
        std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, stage.source_coeffs);
      }
      if (g_Icd1Calibrations.byId == 1 && Contains(up, "CALIBRATIONIDS=\""))
        calib.reference = AttributeOf(tags.Raw(), up, "CALIBRATIONIDS=");
      calib.open = calib.taken = false;
      type = kItem;
      list.Clear();
      S = U = kNoTime;
      excluded = false;
    } else if (opening && Contains(up, "REALTIME>")) {
      U = IsoDurationToSeconds(tags.Text());
      // The live time defaults to the real time until a LIVETIME tag overwrites it; if that tag
      // came first, its value is kept.
      if (S <= kNoTime) S = U;
    } else if (opening && Contains(up, "LIVETIME>")) {
      S = IsoDurationToSeconds(tags.Text());
    } else if (opening && Contains(up, "SOURCETYPE>")) {
      type = SourceTypeOf(platform::ToUpper(tags.Text()), type);
      if (type == kCalibrationSource) {
        excluded = true;
      } else {
        // Both records cover the same stretch of the file, so record 1 drops the items and record
        // 2 the background.
        if (sbrvs && ((type == kBackground && record == 2) || (type == kItem && record == 1))) excluded = true;
        // The first type that is no calibration source names the whole record in its description.
        if (kind == 0) kind = type;
      }
    } else {
      // Only the first coefficient list inside an open energy calibration counts; taken then shuts
      // out later ones in the same spectrum.
      if (!neutron && !calib.taken && g_Icd1Calibrations.form < 2 && opening) {
        if (Contains(up, "CALIBRATION ") && Contains(up, "TYPE=\"ENERGY\"")) {
          calib.open = true;
          continue;
        }
        if (Contains(up, "COEFFICIENTS") && calib.open) {
          calib.taken = true;
          ParseCoefficients(tags.TrimmedText(), stage.source_coeffs);
          ApplyReadLimits(stage.source_coeffs, mode);
          continue;
        }
      }
      if (opening && Contains(up, "CHANNELDATA")) {
        std::string text = tags.Text();
        if (text == kXmlEndOfFile) text.clear();
        list.Take(text, Contains(up, "COUNTEDZERO"));
        continue;
      }
      // Latitude and longitude may come in either order: each rebuilds the text with what is known
      // so far and "NA" for the other.
      if (opening && Contains(up, "LATITUDE") && !chart && mode != READER_READ_FOR_WATERFALL) {
        latitude = tags.TrimmedText().substr(0, 14);
        g_ReadGpsText = platform::FormatPrintf("GPS Data\r\nLat: %s\r\nLong: %s", latitude.c_str(),
                                               longitude.empty() ? "NA" : longitude.c_str());
      } else if (opening && Contains(up, "LONGITUDE") && !chart && mode != READER_READ_FOR_WATERFALL) {
        longitude = tags.TrimmedText().substr(0, 13);
        g_ReadGpsText = platform::FormatPrintf("GPS Data\r\nLat: %s\r\nLong: %s",
                                               latitude.empty() ? "NA" : latitude.c_str(), longitude.c_str());
      }
      if (StartsWith(up, "</") && Contains(up, "SPECTRUM>") && !excluded && !neutron && d > 0) finishGamma();
    }
  }

  if (chart) return record;
  // The slot gets the mean time per detector, not the total: four detectors of 2 seconds each give
  // 2 seconds, while their counts are added. With t at 0 the times stay 0 and no division is made.
  if (t > 0) {
    g_SumSlotLiveTime /= t;
    g_SumSlotRealTime /= t;
  }
  g_SumSlotStart[1] = 0;
  if (mode == READER_READ_FOR_WATERFALL) {
    // The loop is bounded by the count that SetReadChannelCount returns, not by the one passed to
    // it.
    const int channels = SetReadChannelCount(stage.sum_channels);
    for (int c = 0; c < channels; ++c) SetReadChannel(c, stage.sum_counts[c]);
    g_ReadLiveTime = g_SumSlotLiveTime;
    g_ReadRealTime = g_SumSlotRealTime;
    return record;
  }
  // The neutron counts come from the open's per-sample series, whatever detector the record's
  // last spectrum named (one without a status entry must not drop them).
  const bool neutrons = g_NeutronDetectorCount > 0;
  if (neutrons) {
    double rate = 0.0, seconds = 0.0;
    for (int n = 1; n <= kNeutronSeriesDetectors; ++n) {
      if (g_NeutronSumFlags[n] != 1) continue;
      rate += g_TimeSeries.Value(SeriesKind::Neutron, n, record);
      seconds += g_TimeSeries.Time(SeriesKind::Neutron, n, record);
    }
    seconds /= g_NeutronDetectorCount;
    // A mean time under 0.03 seconds is replaced by the gamma real time, then the live time, then
    // 1 second, so the counts are not scaled by almost nothing.
    if (seconds < 0.03) seconds = g_SumSlotRealTime > kNoTime ? g_SumSlotRealTime : g_SumSlotLiveTime > kNoTime ? g_SumSlotLiveTime : 1.0;
    // The selected detectors' rates are added but their time is averaged: two detectors at 3 and 5
    // counts per second over 2 seconds each give 8 * 2 = 16 counts.
    g_SumSlotNeutronCounts = rate * seconds;
    g_SumSlotNeutronTime = seconds;
  }
  if (mode == READER_READ_FOR_SUM) {
    FillSumSlotOne(stage.sum_counts, stage.sum_channels);
    g_SumStartDate = date;
    g_SumStartTime = time;
    g_NeutronAlarmLevel = 1000000.0;
    g_FileLiveTimeRead = g_FileRealTimeRead = 1;
    if (neutrons) g_NeutronDataPresent = 1;
    return record;
  }
  // The record number alone settles the kind here, whatever source types were met on the way.
  if (sbrvs) kind = record == 1 ? kBackground : kItem;
  InstallPortalSum(kind, t, neutrons, date, time);
  return record;
}

}  // namespace icd1

int SpectrumReader::ReadN42Icd1Portal(ShortReaderRequest request) {
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM,
                        READER_READ_FOR_CHART, READER_READ_FOR_WATERFALL},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT: return icd1::Detect(*this, frame);
                           case READER_INFO: return icd1::Info(*this, frame);
                           case READER_OPEN: return icd1::Open(*this, frame);
                           // Only the four read modes can arrive here, since the list above names
                           // the accepted modes and the other three have their own cases.
                           default: return icd1::ReadRecord(*this, frame, request.mode, request.record);
                         }
                       });
}
