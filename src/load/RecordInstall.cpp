#include "load/RecordInstall.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/DateText.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationStore.h"
#include "calibration/DeviationPairEnds.h"
#include "load/LoadSpectrumFile.h"
#include "load/PeakLabelControls.h"
#include "load/ReadDeviationPairs.h"
#include "load/ReadResult.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotEngine.h"
#include "stores/PeakStores.h"
#include "stores/SecondStores.h"

namespace {

constexpr int kSlotOne = 1;
constexpr int kRecordDateLength = kRecordDateSize - 1;
constexpr const char* kNoDescription = "No Description Provided";
// Below this a time counts as absent.
constexpr double kTimePresent = 0.021;

// The channel count and gain an installer installed last; 0 before its first install.
struct InstallMemory {
  int channels = 0;
  double gain = 0.0;
};
InstallMemory s_readResultMemory;
InstallMemory s_qsrMemory;
InstallMemory s_moduleMemory;
InstallMemory s_summedMemory;

// A fixed text field of a record, up to its NUL or its end.
template <size_t N>
std::string_view TextOf(const char (&field)[N]) {
  return std::string_view(field, strnlen(field, N));
}

using platform::Contains;
using platform::StartsWith;

// The displayed spectrum takes `count` channels: channel c from counts[c], 0 when there are none.
// The count is held to what the displayed counts hold, whoever the caller.
void InstallCounts(const double* counts, int count) {
  count = std::clamp(count, 0, kPrimaryCountsCapacity - 1);
  double* loaded = g_LoadedCounts.Span(0, count);
  for (int c = 0; c < count && loaded != nullptr; ++c) {
    const double value = counts != nullptr ? counts[c] : 0.0;
    loaded[c] = value;
    g_PrimaryCounts[c + 1] = value;
  }
}

void SetDisplayedChannelCount(int slot, int count) {
  g_RecordChannelCounts[slot] = count;
  g_RecordFirstChannel[slot] = 0;
  g_PrimaryChannelCount = count;
  g_SpectrumLoaded = SpectrumLoadedFor(slot, count);
}

// The slot's times by the presence rule: a time counts when it is above 0.021 s; a missing one is
// stored as 0, and a record with only a real time has no usable live time.
void InstallTimes(int slot, double live, double real) {
  const bool hasLive = live > kTimePresent;
  const bool hasReal = real > kTimePresent;
  g_FileLiveTimeRead = hasLive ? 1 : 0;
  g_FileRealTimeRead = hasReal ? 1 : 0;
  g_RecordLiveTimes[slot] = hasLive ? live : 0.0;
  g_RecordRealTimes[slot] = hasReal ? real : 0.0;
  if (hasReal && !hasLive) g_NoLiveTime = 1;
}

// The slot's calibration from coefficients offset first (the order of the kit and the module).
void SetRecordCalibrationOffsetFirst(int slot, const double coeffs[5]) {
  const double highestFirst[5] = {coeffs[4], coeffs[3], coeffs[2], coeffs[1], coeffs[0]};
  SetRecordCalibration(slot, highestFirst);
}

// A file can spell overflowing or undefined numbers ("1e999", "inf", "nan"); a time or count that
// is not finite counts as not given.
double FiniteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// Set when an installer dropped a calibration with a term that is not finite.
bool s_nonFiniteCalibration = false;

// A calibration with a term that is not finite, or beyond the bound, converts no channel to an
// energy: the record has no calibration, and the note lets the load refuse the file (a record step
// shows the record without it, and the default for a missing calibration applies).
void DropNonFiniteCalibration(double* coeffs) {
  if (std::all_of(coeffs, coeffs + 5, IsReadableFileValue)) return;
  s_nonFiniteCalibration = true;
  std::fill(coeffs, coeffs + 5, 0.0);
}

// A table copy ends with one entry behind the last, extrapolated from the last two.
void CopyTable(ChannelEnergyTable& table, const float* entries, int count) {
  for (int k = 0; k < count; ++k) table[k] = entries[k];
  table.count = count;
  if (count >= 2) table[count] = 2.0f * table[count - 1] - table[count - 2];
}

void StorePositionOfRecord(double latitude, double longitude, double elevation, bool keepZeros) {
  if (g_CurrentRecord <= 0) return;
  const double values[3] = {latitude, longitude, elevation};
  for (int axis = kGpsLatitude; axis <= kGpsElevation; ++axis) {
    if (keepZeros || values[axis] != 0.0)
      g_TimeSeries.SetGps(static_cast<GpsAxis>(axis), g_CurrentRecord, values[axis]);
  }
}

// A record of another channel count or gain than the installer's previous one empties the ROI
// table (unless the batch engine keeps it) and the peak labels.
void ApplyChangeTest(InstallMemory& memory, int channels, double gain) {
  const bool changed =
      (memory.channels > 0 && channels != memory.channels) || (memory.gain > 0.0 && gain != memory.gain);
  if (changed) {
    if (g_KeepRoisOnLoad != 1) g_RoiCount = 0;
    g_PeakLabelCount = 0;
  }
  memory.channels = channels;
  memory.gain = gain;
}

void LayOutPeakLabels() {
  const double cmd[1] = {static_cast<double>(APLOT_LAYOUT_PEAK_LABELS)};
  const double data[1] = {0.0};
  const std::string text[1];
  AplotCommand(cmd, data, text);
}

bool InsideSomeRoi(double channel) {
  const int rois = std::clamp(g_RoiCount, 0, kRoiCapacity);
  for (int r = 0; r < rois; ++r) {
    if (g_RoiTable.lowerChannel[r] < channel && channel < g_RoiTable.upperChannel[r]) return true;
  }
  return false;
}

// The peak labels after a record was installed.  Without labels from the file only the labels
// inside a ROI stay; the file's labels replace the list.  The label controls go off when labels
// were shown and the second spectrum brings none, and on when the file brought some.
void UpdatePeakLabels() {
  if (g_ReadPeakLabelCount <= 0) {
    const int count = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
    if (count > 0) {
      int kept = 0;
      for (int k = 0; k < count; ++k) {
        if (!InsideSomeRoi(g_PeakLabels[k].position)) continue;
        if (kept != k) g_PeakLabels[kept] = g_PeakLabels[k];
        ++kept;
      }
      g_PeakLabelCount = kept;
      LayOutPeakLabels();
    }
    if (g_PeakLabelsShown == 1 && g_SecondPeakLabelCount == 0) HidePeakLabelControls();
    return;
  }
  const int count = std::min({g_ReadPeakLabelCount, kPeakLabelCapacity, kReadPeakLabelElements});
  // Energies are bounded once the completion has turned them into channels.
  const bool byEnergy = g_ReadPeakLabelsByEnergy == 1;
  for (int k = 0; k < count; ++k) {
    const double position = g_ReadPeakLabelChannels[k];
    g_PeakLabels[k].position = byEnergy ? position : LabelChannelWithin(position, g_PrimaryChannelCount);
    g_PeakLabels[k].text = g_ReadPeakLabelTexts[k];
  }
  g_PeakLabelCount = count;
  if (count > 0 && g_PeakLabelsShown != 1) ShowPeakLabelControls();
  LayOutPeakLabels();
}

const char* MonthText(int month) {
  static const char* const kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "00";
}

// A date or time text of a record as the slot keeps it: at most 14 characters, "NA" for none.
std::string_view OrNotAvailable(std::string_view text) {
  text = text.substr(0, kRecordDateLength);
  return text.empty() ? std::string_view("NA") : text;
}

void InstallDateAndTime(int slot, std::string_view date, std::string_view time) {
  CopyBounded(g_RecordDates[slot], date);
  CopyBounded(g_RecordTimes[slot], time);
}

}  // namespace

double LabelChannelWithin(double position, int channels) {
  if (std::isnan(position)) return 0.0;
  return std::clamp(position, 0.0, static_cast<double>(std::max(channels, 0)));
}

void ResetInstallMemories() {
  s_readResultMemory = s_qsrMemory = s_moduleMemory = s_summedMemory = InstallMemory{};
}

namespace {

// The channels a record installs: at most the 32,768 the program shows, and a record cut to that
// says so in the Messages pane (a spectrum shown shorter than its file with no word would pass
// for the whole of it).
int ChannelsToInstall(int channels) {
  if (channels > kMaxDisplayedChannels) PostMessageLine("WARNING> Truncating data to 32k", 2);
  return std::clamp(channels, 0, kMaxDisplayedChannels);
}

}  // namespace

void AcceptReadResult(int slot) {
  g_ReadChannelCount = ChannelsToInstall(g_ReadChannelCount);
  if (g_ReadStartDate.size() > kRecordDateLength) g_ReadStartDate.resize(kRecordDateLength);
  if (g_ReadStartTime.size() > kRecordDateLength) g_ReadStartTime.resize(kRecordDateLength);
  slot = std::clamp(slot, 0, kRecordSlots - 1);

  const int channels = g_ReadChannelCount;
  SetDisplayedChannelCount(slot, channels);
  InstallCounts(g_ReadCounts + 1, channels);

  CopyBounded(g_RecordDescriptions[slot], g_ReadRemark);
  g_ReadStartDate = FormatDateDdMonYyyy(g_ReadStartDate);
  InstallDateAndTime(slot, g_ReadStartDate, g_ReadStartTime);

  g_ReadLiveTime = FiniteOrZero(g_ReadLiveTime);
  g_ReadRealTime = FiniteOrZero(g_ReadRealTime);
  // Times below 0.03 s are the reset's placeholders, not times the file gave.
  if (g_ReadLiveTime < 0.03) g_ReadLiveTime = 0.0;
  if (g_ReadRealTime < 0.03) g_ReadRealTime = 0.0;
  InstallTimes(slot, g_ReadLiveTime, g_ReadRealTime);

  g_ReadNeutronCounts = FiniteOrZero(g_ReadNeutronCounts);
  g_ReadNeutronTime = FiniteOrZero(g_ReadNeutronTime);
  g_NeutronAlarmLevel = g_ReadNeutronAlarmLevel;
  g_RecordNeutronCounts[slot] = g_ReadNeutronCounts;
  g_RecordNeutronTimes[slot] = g_ReadNeutronTime;
  g_NeutronDataPresent = g_ReadNeutronCounts >= 0.0 ? 1 : 0;

  DropNonFiniteCalibration(g_ReadCalibCoeffs);
  SetRecordCalibration(slot, g_ReadCalibCoeffs);
  g_RecordShapeCoeffs[0] = g_ReadShapeCoeffs[4];
  g_RecordShapeCoeffs[1] = g_ReadShapeCoeffs[3];
  g_RecordShapeCoeffs[2] = g_ReadShapeCoeffs[2];
  g_RecordFwhmCoeffs[0] = g_ReadResolution;
  g_RecordFwhmCoeffs[1] = g_RecordFwhmCoeffs[2] = 0.0;

  if (g_FileIcdType == 0) g_FileIcdType = g_ReadIcdType;
  g_FileOccupancy = g_ReadOccupancy;

  ChannelEnergyTable& fileTable = g_FileCalibration.table;
  fileTable.boundary = 0;
  fileTable.count = 0;
  const int energies = std::clamp(g_ReadChannelEnergyCount, 0, kReadChannelEnergyCapacity);
  if (energies > 0) {
    fileTable.boundary = g_ReadBoundaryEnergies;
    if (g_RecordCalibCoeffs.gain[slot] < 0.0001) g_RecordCalibCoeffs.gain[slot] = 1.0;
    CopyTable(fileTable, g_ReadChannelEnergies, energies);
  }

  g_PrimaryCalibration.pairs.on = g_ReadDeviationPairsOn;
  g_RecordDeviationPairsOn[slot] = g_ReadDeviationPairsOn;
  if (g_ReadDeviationPairsOn > 0) InstallReadDeviationPairs();

  StorePositionOfRecord(g_ReadGpsLatitude, g_ReadGpsLongitude, g_ReadGpsElevation, false);
  ApplyChangeTest(s_readResultMemory, channels, g_RecordCalibCoeffs.gain[slot]);
  UpdatePeakLabels();
}

void InstallSummedReadRecord(const SummedRecordInstall& record) {
  const int channels = ChannelsToInstall(record.channels);
  SetDisplayedChannelCount(kSlotOne, channels);
  InstallCounts(record.counts, channels);

  InstallDateAndTime(kSlotOne, record.date.substr(0, kRecordDateLength), record.time.substr(0, kRecordDateLength));
  CopyBounded(g_RecordDescriptions[kSlotOne], record.description);

  // A summing reader always gives both times, 0 when no detector was summed.
  g_RecordLiveTimes[kSlotOne] = std::max(FiniteOrZero(record.liveTime), 0.0);
  g_RecordRealTimes[kSlotOne] = std::max(FiniteOrZero(record.realTime), 0.0);
  g_FileLiveTimeRead = 1;
  g_FileRealTimeRead = 1;

  g_NeutronAlarmLevel = record.neutronAlarmLevel;
  g_RecordNeutronCounts[kSlotOne] = record.hasNeutrons ? FiniteOrZero(record.neutronCounts) : 0.0;
  g_RecordNeutronTimes[kSlotOne] = record.hasNeutrons ? FiniteOrZero(record.neutronTime) : 0.0;
  g_NeutronDataPresent = record.hasNeutrons ? 1 : 0;

  if (record.calibration != nullptr) {
    double coeffs[5];
    std::copy(record.calibration, record.calibration + 5, coeffs);
    DropNonFiniteCalibration(coeffs);
    SetRecordCalibration(kSlotOne, coeffs);
  }
  ApplyChangeTest(s_summedMemory, channels, g_RecordCalibCoeffs.gain[kSlotOne]);
}

void DescribeQsrRecord(QSR_Record_Data& record) {
  double* coeffs = record.calib_coef;  // offset, gain, x^2, x^3, x^4
  const std::string description = platform::Trimmed(TextOf(record.record_description));
  if (StartsWith(g_FileDevicePath, "ORTEC/CHN/")) {
    g_ShowFileInfoAfterQsr = 0;
    g_McsData = record.energy_units_code == kQsrSecondsUnits ? 1 : 0;
    if (Contains(g_FileDevicePath, "/GBOX/") && (coeffs[1] < 0.22 || coeffs[1] > 0.99)) {
      std::fill(coeffs, coeffs + 5, 0.0);
      coeffs[1] = 0.361;
    }
    g_RecordCaption.clear();
    if (description.empty()) {
      CopyBounded(record.record_description, kNoDescription);
    } else {
      g_RecordCaption = kOrtecDescriptionLabel + description;
      CopyBounded(record.record_description, g_RecordCaption);
    }
  } else if (StartsWith(g_FileDevicePath, "ORTEC/SPC/")) {
    g_ShowFileInfoAfterQsr = 0;
    const std::string second(TextOf(record.record_analysis_results));
    std::string text;
    if (!description.empty()) {
      const std::string first = kOrtecDescriptionLabel + description;
      g_RecordCaption = second.empty() ? first : first + ";   " + second;
      text = second.empty() ? first : first + "\r\n " + second;
    } else if (!second.empty()) {
      g_RecordCaption = text = second;
    } else {
      g_RecordCaption = text = kNoDescription;
    }
    CopyBounded(record.record_description, text);
  }
}

void InstallQsrRecord(const QSR_Record_Data& record) {
  const int channels = ChannelsToInstall(record.number_of_channels);
  g_ReadChannelCount = channels;
  SetDisplayedChannelCount(kSlotOne, channels);
  InstallCounts(record.channel_data, channels);

  CopyBounded(g_RecordDescriptions[kSlotOne], TextOf(record.record_description));
  g_ReadStartDate = platform::FormatPrintf("%02d-%s-%d", record.start_day, MonthText(record.start_month),
                                           record.start_year);
  g_ReadStartTime =
      platform::FormatPrintf("%02d:%02d:%04.1f", record.start_hour, record.start_minute, record.start_second);
  InstallDateAndTime(kSlotOne, g_ReadStartDate, g_ReadStartTime);

  g_ReadLiveTime = FiniteOrZero(record.live_time) < kTimePresent ? 0.0 : record.live_time;
  g_ReadRealTime = FiniteOrZero(record.real_time) < kTimePresent ? 0.0 : record.real_time;
  g_RecordLiveTimes[kSlotOne] = g_ReadLiveTime;
  g_RecordRealTimes[kSlotOne] = g_ReadRealTime;
  g_FileLiveTimeRead = g_ReadLiveTime > 0.0201 ? 1 : 0;
  g_FileRealTimeRead = g_ReadRealTime > 0.0201 ? 1 : 0;
  if (g_ReadRealTime < g_ReadLiveTime) g_NoLiveTime = 1;

  g_NeutronAlarmLevel = 1000000.0;
  g_RecordNeutronCounts[kSlotOne] = FiniteOrZero(record.neutron_counts);
  g_RecordNeutronTimes[kSlotOne] = FiniteOrZero(record.neutron_count_time);
  g_NeutronDataPresent = g_RecordNeutronCounts[kSlotOne] >= 0.0 ? 1 : 0;

  double coeffs[5];
  std::copy(record.calib_coef, record.calib_coef + 5, coeffs);
  DropNonFiniteCalibration(coeffs);
  for (int k = 0; k < 5; ++k) g_ReadCalibCoeffs[4 - k] = coeffs[k];
  SetRecordCalibrationOffsetFirst(kSlotOne, coeffs);
  std::fill(g_RecordShapeCoeffs, g_RecordShapeCoeffs + 3, 0.0);
  std::copy(record.fwhm_coef, record.fwhm_coef + 3, g_RecordFwhmCoeffs);

  ChannelEnergyTable& fileTable = g_FileCalibration.table;
  fileTable.boundary = 0;
  fileTable.count = 0;
  int64_t energies = 0;
  if (record.energy_calib_type == kQsrExactEnergies) {
    energies = record.number_of_channels;
  } else if (record.energy_calib_type == kQsrBorderEnergies) {
    energies = static_cast<int64_t>(record.number_of_channels) + 1;
    fileTable.boundary = 1;
  }
  energies = std::min<int64_t>(energies, kChannelEnergyCapacity);
  if (energies > 0 && record.channel_energies != nullptr) {
    CopyTable(fileTable, record.channel_energies, static_cast<int>(energies));
    if (g_RecordCalibCoeffs.gain[kSlotOne] < 0.0001 && g_RecordCalibCoeffs.x2[kSlotOne] < 0.0001) {
      const double identity[5] = {0.0, 1.0, 0.0, 0.0, 0.0};
      SetRecordCalibrationOffsetFirst(kSlotOne, identity);
    }
  }

  // The pairs come with an end pair far below and one far above them.  The calibration holds
  // at most 98 real pairs between its two end entries; a record may carry 99.
  int pairs = record.deviation_count;
  const int on = pairs > 0 ? 1 : 0;
  g_PrimaryCalibration.pairs.on = on;
  g_RecordDeviationPairsOn[kSlotOne] = on;
  if (on) {
    if (pairs > kMaxRealDeviationPairs) {
      PostMessageLine(
          platform::FormatPrintf("WARNING> Only the first %d of the %d deviation pairs in the file are used.",
                                 kMaxRealDeviationPairs, pairs));
      pairs = kMaxRealDeviationPairs;
    }
    for (DeviationPairs* target : {&g_PrimaryCalibration.pairs, &g_FileCalibration.pairs}) {
      target->energies[0] = -10000.0;
      target->deviations[0] = record.deviation_value[0];
      for (int k = 0; k < pairs; ++k) {
        target->energies[k + 1] = record.deviation_energy[k];
        target->deviations[k + 1] = record.deviation_value[k];
      }
      target->energies[pairs + 1] = static_cast<double>(record.deviation_energy[pairs - 1]) + 100000.0;
      target->deviations[pairs + 1] = record.deviation_value[pairs - 1];
      target->count = pairs + 2;
    }
  }

  StorePositionOfRecord(record.gps_latitude, record.gps_longitude, record.gps_elevation, true);
  ApplyChangeTest(s_qsrMemory, channels, g_RecordCalibCoeffs.gain[kSlotOne]);
}

void DescribeModuleRecord(SpectrumRecord& record) {
  double* coeffs = record.CalibCoeffs;  // offset, gain, x^2, x^3, x^4, spare
  auto setCalibration = [coeffs](double gain, double x2) {
    std::fill(coeffs, coeffs + 5, 0.0);
    coeffs[1] = gain;
    coeffs[2] = x2;
  };
  if (StartsWith(g_FileDevicePath, "APL/LOG")) {
    g_NeutronAlarmLevel = 1e101;
    g_RecordCaption = "  " + std::string(TextOf(record.FileKindText));
    g_NoDescription = 1;
    g_EnergyWindowsAvailable = 0;
    g_SystemType = 102;
    g_ProfileChartEnabled = 0;
    g_WaterfallAvailable = 1;
    return;
  }
  if (StartsWith(TextOf(record.DevicePath), "GR135/V1/CZT")) g_RecordCaption = " Detector:  CZT";
  if (StartsWith(g_FileDevicePath, "GR135/PLUS/ASCII/") || StartsWith(g_FileDevicePath, "GR135/ASCII/")) {
    g_Gr135Loaded = 1;
    setCalibration(2.87, 0.00067);
  } else if (StartsWith(g_FileDevicePath, "GR130/ASCII/")) {
    g_Gr130Loaded = 1;
    if (record.Counts != nullptr && record.ChannelCount > 0) record.Counts[record.ChannelCount - 1] = 0.0;
    setCalibration(12.0, 0.007);
  } else if (StartsWith(g_FileDevicePath, "ORTEC/CHN/")) {
    g_McsData = StartsWith(TextOf(record.CodeText), "Sec") ? 1 : 0;
    const std::string description = platform::Trimmed(TextOf(record.Description));
    std::string caption = description;
    if (Contains(description, "No Description Provided") || StartsWith(description, "None"))
      g_NoDescription = 1;
    if (Contains(description, "Multi-Channel Scaler")) {
      caption = "Note:  Multi-Channel Scaler Data";
      g_NoDescription = 0;
    }
    if (!caption.empty() && caption.size() < 20) caption = " Spectrum Description:  " + caption;
    g_RecordCaption = caption;
    if ((coeffs[1] < 0.22 || coeffs[1] > 0.99) && StartsWith(description, "HPGe Detector") &&
        Contains(description, "; Count Rate =") && Contains(description, "; digiDART") &&
        Contains(description, "; HV")) {
      setCalibration(0.361, 0.0);
    }
  }
}

void InstallModuleRecord(SpectrumRecord& record) {
  // The full-scale form is relative to the channel count the module gave, also when it is cut.
  const int moduleChannels = record.ChannelCount;
  if (record.ChannelCount > kMaxDisplayedChannels) {
    record.ChannelCount = kMaxDisplayedChannels;
    platform::Host().MessageBox("Number of channels exceeds 32k.\nData will be truncated to 32k.",
                                "Vantorel Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  const int channels = std::max(record.ChannelCount, 0);
  SetDisplayedChannelCount(kSlotOne, channels);
  g_FileDevicePath = std::string(TextOf(record.DevicePath));

  InstallDateAndTime(kSlotOne, OrNotAvailable(TextOf(record.StartDate)),
                     OrNotAvailable(TextOf(record.StartTime)));

  InstallCounts(record.Counts, channels);
  if (double* behind = g_LoadedCounts.Span(channels, 100)) std::fill(behind, behind + 100, 0.0);
  std::fill(g_PrimaryCounts + channels + 1, g_PrimaryCounts + channels + 101, 0.0);

  InstallTimes(kSlotOne, FiniteOrZero(record.LiveTime), FiniteOrZero(record.RealTime));
  g_RecordNeutronTimes[kSlotOne] = FiniteOrZero(record.NeutronTime);
  g_RecordNeutronCounts[kSlotOne] = FiniteOrZero(record.NeutronCounts);
  const std::string_view description = TextOf(record.Description);
  CopyBounded(g_RecordDescriptions[kSlotOne],
              description.empty() ? std::string_view(kNoDescription) : description);
  g_NeutronDataPresent = std::isfinite(record.NeutronCounts) && record.NeutronCounts >= 0.0 ? 1 : 0;

  for (ChannelEnergyTable* table : {&g_PrimaryCalibration.table, &g_FileCalibration.table}) {
    table->count = 0;
    table->boundary = 0;
  }
  double coeffs[5];
  std::copy(record.CalibCoeffs, record.CalibCoeffs + 5, coeffs);
  DropNonFiniteCalibration(coeffs);
  std::fill(g_RecordShapeCoeffs, g_RecordShapeCoeffs + 3, 0.0);  // the module gives no peak shape
  if (record.CalibForm == SpectrumRecord::kFullScaleForm && moduleChannels > 0) {
    // E = a + b u + c u^2 + d u^3 with u = (x + 0.5) / N, expanded in the channel x.
    const double n = moduleChannels;
    const double a = coeffs[0], b = coeffs[1], c = coeffs[2], d = coeffs[3];
    coeffs[0] = a + b / (2 * n) + c / (4 * n * n) + d / (8 * n * n * n);
    coeffs[1] = b / n + c / (n * n) + 3 * d / (4 * n * n * n);
    coeffs[2] = c / (n * n) + 3 * d / (2 * n * n * n);
    coeffs[3] = d / (n * n * n);
    coeffs[4] = 0.0;
  }
  SetRecordCalibrationOffsetFirst(kSlotOne, coeffs);

  if (record.ChannelEnergyTableOn && record.ChannelEnergies != nullptr && channels > 0) {
    const int entries = std::min(channels, kChannelEnergyCapacity);
    for (ChannelEnergyTable* table : {&g_PrimaryCalibration.table, &g_FileCalibration.table}) {
      for (int k = 0; k < entries; ++k) (*table)[k] = record.ChannelEnergies[k];
      (*table)[entries] = (*table)[entries - 1] + 100.0f;
      table->count = entries;
    }
    if (g_RecordCalibCoeffs.gain[kSlotOne] < 0.0001) g_RecordCalibCoeffs.gain[kSlotOne] = 1.0;
  }

  // Pairs the previous file left switched on must not bend this record's calibration.
  const int pairs = std::clamp(record.DeviationPairCount, 0, kDeviationPairCapacity);
  const int on = (pairs > 0 && record.DeviationEnergies != nullptr && record.Deviations != nullptr) ? 1 : 0;
  g_PrimaryCalibration.pairs.on = on;
  g_RecordDeviationPairsOn[kSlotOne] = on;
  if (on) {
    for (DeviationPairs* target : {&g_PrimaryCalibration.pairs, &g_FileCalibration.pairs}) {
      SetRealDeviationPairs(*target, record.DeviationEnergies, record.Deviations, pairs);
    }
  }

  g_ReadPeakLabelCount = 0;
  UpdatePeakLabels();
  ApplyChangeTest(s_moduleMemory, channels, g_RecordCalibCoeffs.gain[kSlotOne]);
}

namespace {
constexpr const char* kNonFiniteCalibration =
    "its energy calibration has a term beyond 1e30 or a term or an energy that is not a finite number";
}  // namespace

const char* NonFiniteRecordField() {
  if (s_nonFiniteCalibration) return kNonFiniteCalibration;
  const int channels = std::clamp(g_RecordChannelCounts[kSlotOne], 0, kPrimaryCountsCapacity - 1);
  double sum = 0.0;
  for (int c = 0; c < channels; ++c) {
    const double count = g_LoadedCounts.Get(c);
    if (!IsReadableFileValue(count)) {
      return "its channel counts hold a value that is not a finite number or lies beyond 1e30";
    }
    sum += count;
  }
  if (!std::isfinite(sum)) return "the sum of its channel counts is not a finite number";
  const RecordCalibrationTable& t = g_RecordCalibCoeffs;
  const double x = std::max(channels - 1, 0);
  const double energy = t.offset[kSlotOne] + x * (t.gain[kSlotOne] + x * (t.x2[kSlotOne] + x * (t.x3[kSlotOne] + x * t.x4[kSlotOne])));
  if (!std::isfinite(energy)) return kNonFiniteCalibration;
  return nullptr;
}

void ClearNonFiniteNote() { s_nonFiniteCalibration = false; }

std::string MalformedRecordText(const std::string& fileName, const char* field) {
  return "The file \"" + fileName + "\" is malformed: " + field + ".\n\nThe record is refused.";
}
