// SpectrumReader::ReadN42RsiSpectrometer: N42 files of Radiation Solutions spectrometers written
// with upper-case element names.  A record is one DETECTORDATA element; its gamma measurements all
// belong to the one gamma detector "Gam #1" and its neutron counts to "Neut #1".  A calibration may
// be given as fractions of the full range, which becomes the channel polynomial once the channel
// count is known.
#include <algorithm>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"
#include "readers/common/N42TagScanner.h"
#include "readers/n42/N42ValueSplit.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using n42::HoldsAfterFirst;
using platform::Contains;
using platform::StartsWith;

namespace {

constexpr int kDetectTags = 30;
constexpr int kInstrumentTags = 100;
constexpr int kInstrumentLimit = 254;
constexpr int kRecordCap = 99999;
constexpr int kVariant = 1001;
// A list yields at most this many numbers, fewer than either buffer below can hold.
constexpr int kChannelValues = 17000;
constexpr int kReadChannels = 32900;
// The spectrum buffers are cleared a little beyond kReadChannels, the capacity given to a read.
constexpr int kClearedChannels = 33000;
// Only lists shorter than this can raise the channel count during the open.
constexpr int kOpenChannelLimit = 16999;
constexpr int kConvertAbove = 100;

struct InstrumentLabel {
  const char* element;
  const char* label;
  const char* separator;
};
// The first entry whose element name occurs in the tag decides the label, so a tag adds one piece
// at most.
constexpr InstrumentLabel kLabels[] = {
    {"INSTRUMENTTYPE", "Type:", ":  "}, {"MANUFACTURER", "Make:", "  "}, {"INSTRUMENTMODEL", "Model:", "  "},
    {"INSTRUMENTID", "ID:", "  "},      {"INSTRUMENTVERSION", "Ver:", "  "},
};

int SlotOf(int mode) { return mode == READER_OPEN_SECOND || mode == READER_READ_SECOND ? 2 : 1; }

// Later tests override earlier ones: a text with both BACKGROUND and CALIBRATION gives 2, and one
// with none of the words gives 3. The open acts on type 1 alone.
int SourceTypeOf(const std::string& upText) {
  int type = 3;
  if (Contains(upText, "ITEM")) type = 3;
  if (Contains(upText, "BACKGROUND")) type = 1;
  if (Contains(upText, "CALIBRATION")) type = 2;
  return type;
}

// The calibration after a calibration tag into coeffs (memory order): false when the file gives
// none there.  `fullRange` tells whether it is written as fractions of the full range.
bool ReadCalibration(N42TagScanner& scan, double coeffs[5], bool& fullRange) {
  if (!scan.Next()) return false;
  // The tag right after the calibration tag tells the form, and the one after that must be
  // Coefficients. `fullRange` is set before the coefficients are checked, so it can change even
  // when the result is false; `coeffs` cannot.
  fullRange = HoldsAfterFirst(scan.Up(), "FULLRANGEFRACTION");
  if (!scan.Next() || !Contains(scan.Raw(), "<Coefficients>")) return false;
  double values[5] = {};
  const int n = n42::SplitValuesInto(scan.Text(), values, 5);
  // An offset and a gain are the least that makes a scale.
  if (n < 2) return false;
  // Maps the file's order, lowest power first, to the places in memory. "-1.5 2.9" gives offset
  // -1.5 and gain 2.9, with the higher terms 0.
  static constexpr int kSlotOf[5] = {n42::kOffset, n42::kGain, n42::kX2, n42::kX3, n42::kX4};
  std::fill(coeffs, coeffs + 5, 0.0);
  for (int k = 0; k < n; ++k) coeffs[kSlotOf[k]] = values[k];
  return true;
}

// The current element's channel values, at most 17,000 numbers.
int ReadChannels(N42TagScanner& scan, double* counts, int capacity, double& total) {
  return n42::ReadChannelList(scan, Contains(scan.Up(), "COUNTEDZERO"), counts, capacity, kChannelValues, total);
}

}  // namespace

static int SpectrometerDetect(SpectrumReader& reader, ReaderFrame& frame) {
  frame.SeekTo(0);
  if (reader.DetectXmlDeclaration(frame.File()) == 0) return 0;
  // The declaration test reads from the file, so the scan must go back to the start.
  frame.SeekTo(0);
  N42TagScanner scan(reader, frame.File());
  bool type = false, maker = false, model = false, data = false;
  for (int n = 0; n < kDetectTags && scan.Next(); ++n) {
    const std::string& up = scan.Up();
    if (StartsWith(up, "</")) continue;
    if (Contains(up, "INSTRUMENTTYPE")) {
      // Once matched, a flag stays set and the text is not fetched again.
      type = type || Contains(scan.Text(), "Spectrometer");
    } else if (Contains(up, "MANUFACTURER")) {
      maker = maker || Contains(scan.Text(), "Radiation Solutions Inc.");
    } else if (Contains(up, "INSTRUMENTMODEL")) {
      model = model || Contains(scan.Text(), "RS");
    } else {
      data = data || Contains(up, "DETECTORDATA");
      // Tested only at tags that are not instrument tags, so the usual hit is the DETECTORDATA tag
      // after the instrument block. All four signs must fall within the first 30 tags.
      if (type && maker && model && data) return 1;
    }
  }
  return 0;
}

// Two passes over the file: the first 100 tags give the instrument text, then the whole file gives
// record positions, places, calibration and, for the primary file, the rates of the time series.
static int SpectrometerOpen(SpectrumReader& reader, ReaderFrame& frame, int mode) {
  ResetReadResult();
  N42TagScanner scan(reader, frame.File());
  frame.SeekTo(0);
  for (int n = 0; n < kInstrumentTags && scan.Next(); ++n) {
    if (StartsWith(scan.Up(), "</")) continue;
    for (const InstrumentLabel& l : kLabels) {
      if (!Contains(scan.Up(), l.element)) continue;
      n42::AppendInstrumentPiece(std::string(l.label) + scan.Text() + l.separator, kInstrumentLimit);
      break;
    }
  }
  const bool primary = mode == READER_OPEN;
  // A second file is accepted only while the loaded primary file is of this same variant.
  if (!primary && g_FileVariant != kVariant) return -2;
  if (primary) {
    n42::ClearDetectorTables();
    // One detector of each kind, both at index 1, which the series, rates and sum flags below use
    // throughout.
    g_GammaDetectorCount = g_NeutronDetectorCount = 1;
    g_GammaDetectorOn[1] = g_NeutronDetectorOn[1] = 1;
    g_ReadFileVariant = kVariant;
  }
  // Points into the slot's lasting calibration, which later reads start from. Offset 0 and gain 1
  // stand in when the file gives no usable one.
  double* stored = g_RsiSpectrometerCalib[SlotOf(mode)];
  std::fill(stored, stored + 5, 0.0);
  stored[n42::kGain] = 1.0;

  frame.SeekTo(0);
  scan.Next();
  g_CorruptCharCount = 0;
  int records = 0, source = 3;
  bool neutron = false, calibrationTaken = false, fullRange = false;
  double live = 0.0, real = 0.0;
  // One buffer serves all spectra of the scan; the open needs only their totals and lengths.
  std::vector<double> scratch(kClearedChannels);
  while (scan.Next()) {
    const std::string& up = scan.Up();
    if (StartsWith(up, "</")) continue;
    if (StartsWith(up, "<MEASUREMENTLOCATION>")) {
      if (!scan.Next() || !StartsWith(scan.Raw(), "<Coordinates>")) continue;
      const std::string text = platform::Trimmed(scan.Text());
      const size_t blank = text.find(' ');
      // Needs a blank with at least two characters before it; otherwise the earlier place stays in
      // force.
      if (blank == std::string::npos || blank <= 1) continue;
      g_ReadGpsLatitude = platform::Atof(text.substr(0, blank));
      g_ReadGpsLongitude = platform::Atof(platform::Trimmed(text.substr(blank + 1)));
      // Stored for the latest record and kept in the globals, from which each later record takes
      // its place until another location comes. Before the first record the index is 0.
      g_TimeSeries.SetGps(kGpsLatitude, records, g_ReadGpsLatitude);
      g_TimeSeries.SetGps(kGpsLongitude, records, g_ReadGpsLongitude);
    } else if (StartsWith(up, "<DETECTORDATA>")) {
      // Times, source type and detector kind belong to one record; without this reset a record
      // lacking them would take over those of the one before.
      neutron = false;
      source = 3;
      live = real = 0.0;
      if (records < kRecordCap) {
        ++records;
      } else {
        NoteReadTruncated();
      }
      g_ScanRecordPositions.Set(records, scan.Position());
      g_TimeSeries.SetGps(kGpsLatitude, records, g_ReadGpsLatitude);
      g_TimeSeries.SetGps(kGpsLongitude, records, g_ReadGpsLongitude);
      g_TimeSeries.SetGps(kGpsElevation, records, 0.0);
      frame.StepOpenProgress(scan.Position());
    } else if (Contains(up, "DETECTORMEASUREMENT DETECTORTYPE=")) {
      neutron = HoldsAfterFirst(up, "NEUTRON");
    } else if (Contains(up, "<LIVETIME>")) {
      live = IsoDurationToSeconds(scan.Text());
    } else if (Contains(up, "<REALTIME>")) {
      real = IsoDurationToSeconds(scan.Text());
    } else if (Contains(up, "CALIBRATION TYPE=\"ENERGY")) {
      // The first calibration that can be read is the file's; later ones are left alone here, and
      // a read picks up its record's own.
      if (!calibrationTaken && ReadCalibration(scan, stored, fullRange)) {
        calibrationTaken = true;
        if (stored[n42::kGain] < 0.001) stored[n42::kGain] = 1.0;
      }
    } else if (Contains(up, "<SOURCETYPE>")) {
      source = SourceTypeOf(platform::ToUpper(scan.Text()));
    } else if (Contains(up, "<GROSSCOUNTS>") && neutron && primary && records > 0) {
      // A real time under 0.03 s counts as 1 s, which keeps the division from blowing up: 50
      // counts in 2 s give 25, and 50 in 0 s give 50.
      const double seconds = real < 0.03 ? 1.0 : real;
      const double rate = platform::Atof(platform::Trimmed(scan.Text())) / seconds;
      g_TimeSeries.SetValue(SeriesKind::Neutron, 1, records, static_cast<float>(rate));
      g_TimeSeries.SetTime(SeriesKind::Neutron, 1, records, seconds);
      // Only a first record marked as background gives the background rate.
      if (records == 1 && source == 1) g_NeutronBkgRate[1] = rate;
    } else if (Contains(up, "<CHANNELDATA") && !neutron && primary && records > 0) {
      double total = 0.0;
      const int count = ReadChannels(scan, scratch.data(), kClearedChannels, total);
      // The longest list sets the channel count, which the full-range conversion after the loop
      // needs.
      if (count > g_ReadChannelCount && count < kOpenChannelLimit) g_ReadChannelCount = count;
      if (total < 0.0) total = 0.0;
      double seconds = live;
      // With hardly any live time no rate can be formed, so the record gets rate 0 over 1 s.
      // Normally 5000 counts in 10 s give 500.
      if (seconds <= 0.02) {
        seconds = 1.0;
        total = 0.0;
      }
      g_TimeSeries.SetValue(SeriesKind::Gamma, 1, records, static_cast<float>(total / seconds));
      g_TimeSeries.SetTime(SeriesKind::Gamma, 1, records, seconds);
      if (records == 1 && source == 1) {
        g_GammaBkgRate[1] = total / seconds;
        g_BackgroundSampleIndex = 1;
        g_BackgroundLabelCountdown = 2;
      }
    }
  }
  if (records == 0) return 0;
  if (primary) {
    g_GammaDetectorNames[1] = "Gam #1";
    g_NeutronDetectorNames[1] = "Neut #1";
  }
  // Must wait for the end of the loop, because a calibration can stand before the first channel
  // list. With 100 channels or fewer the values stay as fractions.
  if (fullRange && g_ReadChannelCount > kConvertAbove) n42::ConvertFullRangeFraction(stored, g_ReadChannelCount);
  frame.FinishOpenProgress();
  return records;
}

namespace {

// Reads one record in one of three ways. A plain read and a sum read add up the record's gamma
// measurements in g_RebinStage and fill the read result; a chart read only recomputes the record's
// rates from the present channel windows. Handle sorts the tags, and Channels does the re-binning.
// The state is that of one record, so each call needs a new object.
class RecordRead {
 public:
  RecordRead(SpectrumReader& reader, ReaderFrame& frame, int record)
      : reader_(reader), frame_(frame), scan_(reader, frame.File()), mode_(frame.Mode()), record_(record),
        stored_(g_RsiSpectrometerCalib[SlotOf(frame.Mode())]) {}

  int Run(int64_t position) {
    ResetReadResult();
    RebinStage& stage = g_RebinStage;
    // A record without its own calibration is read under the stored one.
    std::copy(stored_, stored_ + 5, stage.source_coeffs);
    std::copy(stored_, stored_ + 5, stage.sum_coeffs);
    std::fill(stage.sum_counts, stage.sum_counts + kClearedChannels, 0.0);
    g_SumSlotLiveTime = g_SumSlotRealTime = 0.0;
    g_ReadNeutronTime = 0.0;
    // Below zero means no neutron counts; Handle raises it to 0 before adding the first.
    g_ReadNeutronCounts = -1.0;
    frame_.SeekTo(position);
    while (scan_.Next()) {
      const std::string& up = scan_.Up();
      // Must come before the skip of closing tags, or the read would run on into the next record.
      if (up == "</DETECTORDATA>") break;
      if (StartsWith(up, "<!--") || StartsWith(up, "</")) continue;
      Handle();
    }
    // Channels has already written the chart's rates, and the rest concerns only a read spectrum.
    if (mode_ == READER_READ_FOR_CHART) return 1;
    if (measurements_ > 0) {
      // Counts of several measurements are added but their times averaged: live times of 10 and 12
      // s give 11 s.
      g_ReadLiveTime = g_SumSlotLiveTime / measurements_;
      g_ReadRealTime = g_SumSlotRealTime / measurements_;
    }
    // Leaves a time that can be divided by when no neutron counts were taken.
    if (g_ReadNeutronTime == 0.0) g_ReadNeutronTime = 1.0;
    g_ReadNeutronAlarmLevel = 1000000.0;
    const int count = SetReadChannelCount(g_ReadChannelCount);
    for (int c = 0; c < count; ++c) SetReadChannel(c, stage.sum_counts[c]);
    if (mode_ == READER_READ_FOR_SUM) {
      HandOverReadToSumSlot();
    } else {
      g_ReadRemark = "None";
    }
    std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, g_ReadCalibCoeffs);
    // A gain near zero or negative gives no energy scale, so offset 0 and gain 1 take its place.
    if (g_ReadCalibCoeffs[n42::kGain] < 0.0001) {
      std::fill(g_ReadCalibCoeffs, g_ReadCalibCoeffs + 5, 0.0);
      g_ReadCalibCoeffs[n42::kGain] = 1.0;
    }
    return 1;
  }

 private:
  void Handle() {
    const std::string& up = scan_.Up();
    const bool chart = mode_ == READER_READ_FOR_CHART;
    if (Contains(up, "DETECTORMEASUREMENT DETECTORTYPE=")) {
      // Counts and channels are used only after a detector tag of this record has been met.
      seen_ = true;
      neutron_ = HoldsAfterFirst(up, "NEUTRON");
    } else if (Contains(up, "<LIVETIME>")) {
      live_ = IsoDurationToSeconds(scan_.Text());
    } else if (Contains(up, "<REALTIME>")) {
      real_ = IsoDurationToSeconds(scan_.Text());
    } else if (Contains(up, "<SOURCETYPE>")) {
      scan_.Text();
    } else if (Contains(up, "<STARTTIME")) {
      if (mode_ == READER_READ) n42::SplitStartTime(platform::Trimmed(scan_.Text()), g_ReadStartDate, g_ReadStartTime);
    } else if (Contains(up, "<GROSSCOUNTS>") && neutron_) {
      // The open has already put the neutron rates into the series, and channel windows do not
      // affect them.
      if (chart) return;
      const double seconds = real_ < 0.03 ? 1.0 : real_;
      const double rate = platform::Atof(platform::Trimmed(scan_.Text())) / seconds;
      if (seen_ && g_NeutronSumFlags[1] == 1) {
        if (g_ReadNeutronCounts < 0.0) g_ReadNeutronCounts = 0.0;
        // Rates are added here, not counts: 30 counts in 10 s add 3.0. The detector's sum flag
        // must be 1.
        g_ReadNeutronCounts += rate;
        g_ReadNeutronTime = seconds;
      }
    } else if (Contains(up, "CALIBRATION TYPE=\"ENERGY")) {
      // Holds for the channel lists that follow, so it has to be read before them.
      ReadCalibration(scan_, g_RebinStage.source_coeffs, fullRange_);
    } else if (Contains(up, "<CHANNELDATA") && !neutron_ && seen_) {
      Channels(chart);
    }
  }

  void Channels(bool chart) {
    RebinStage& stage = g_RebinStage;
    // A chart read covers the detector whether or not it is switched on for the sum.
    const bool include = chart || g_GammaSumFlags[1] == 1;
    if (include && !chart) {
      ++measurements_;
      g_SumSlotLiveTime += live_;
      g_SumSlotRealTime += real_;
    }
    // Without this, channels of a longer spectrum read before would remain above the end of a
    // shorter one.
    std::fill(stage.source_counts, stage.source_counts + kClearedChannels, 0.0);
    if (chart || measurements_ > 0) {
      double total = 0.0;
      const int count = ReadChannels(scan_, stage.source_counts, kReadChannels, total);
      // Negative channel values are raised to 0 before they can enter the sum.
      for (int c = 0; c < count; ++c) stage.source_counts[c] = std::max(stage.source_counts[c], 0.0);
      // The count never shrinks within a record, so a shorter measurement is padded with the zeros
      // set above.
      g_ReadChannelCount = std::max(g_ReadChannelCount, count);
    }
    const int n = g_ReadChannelCount;
    // A chart read starts each measurement from an empty sum, so the rate stored at the end is
    // that of the record's last one. The bound keeps n + 1 inside the buffer.
    if (chart) std::fill(stage.sum_counts, stage.sum_counts + std::min(n + 1, kClearedChannels), 0.0);
    // A full-range-fraction measurement is re-binned under its converted polynomial, which also
    // becomes the calibration of the records after it.
    if (fullRange_ && n > kConvertAbove) {
      std::copy(stage.source_coeffs, stage.source_coeffs + 5, stored_);
      n42::ConvertFullRangeFraction(stored_, n);
      std::copy(stored_, stored_ + 5, stage.source_coeffs);
    }
    stage.sum_channels = stage.source_channels = n;
    stage.source_deviations_on = stage.sum_deviations_on = 0;
    stage.source_deviation_count = stage.sum_deviation_count = 0;
    // The target is the stored calibration, so measurements with scales of their own end up on one
    // common scale.
    std::copy(stored_, stored_ + 5, stage.sum_coeffs);
    // Without a usable gain the source takes the target's scale, and the two then agree.
    if (stage.source_coeffs[n42::kGain] < 0.0001) std::copy(stage.sum_coeffs, stage.sum_coeffs + 5, stage.source_coeffs);
    if (include) reader_.AddRebinnedSpectrum();
    if (!chart) return;
    // The time the open stored for this record, so the new rate has the same divisor as the first
    // one.
    const double seconds = g_TimeSeries.Time(SeriesKind::Gamma, 1, record_);
    g_TimeSeries.SetValue(SeriesKind::Gamma, 1, record_,
                          static_cast<float>(WindowRate(stage.sum_counts, stage.sum_channels, g_ChartSumChannelLow,
                                                        g_ChartSumChannelEnd, 0, stage.sum_channels, seconds)));
    // The normalising window is worked out only when its mode is 2 and the windows are applied.
    if (g_ChartEnergyWindows.norm_mode == 2 && g_ChartEnergyWindows.applied == 1) {
      g_TimeSeries.SetValue(SeriesKind::GammaNorm, 1, record_,
                            static_cast<float>(WindowRate(stage.sum_counts, stage.sum_channels, g_ChartNormChannelLow,
                                                          g_ChartNormChannelEnd, 0, stage.sum_channels, seconds)));
    }
  }

  SpectrumReader& reader_;
  ReaderFrame& frame_;
  N42TagScanner scan_;
  const int mode_;
  const int record_;
  // Points into the slot's table, so a conversion made in Channels outlives this read.
  double* stored_;
  // Not reset between the measurements of a record: one without times of its own takes those read
  // last.
  double live_ = 0.0, real_ = 0.0;
  bool seen_ = false, neutron_ = false, fullRange_ = false;
  int measurements_ = 0;
};

}  // namespace

int SpectrumReader::ReadN42RsiSpectrometer(ShortReaderRequest request) {
  return RunRecordReaderCall(request,
                             {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND,
                              READER_READ_FOR_SUM, READER_READ_FOR_CHART},
                             [&](ReaderFrame& frame) {
                               switch (request.mode) {
                                 case READER_DETECT:
                                   return SpectrometerDetect(*this, frame);
                                 case READER_OPEN:
                                 case READER_OPEN_SECOND:
                                   return SpectrometerOpen(*this, frame, request.mode);
                                 // The four read modes end here; RecordRead tells them apart by
                                 // the frame's mode.
                                 default:
                                   return RecordRead(*this, frame, request.record).Run(request.position);
                               }
                             });
}
