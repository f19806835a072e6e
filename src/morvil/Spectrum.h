// The conversion library's one spectrum record: every reader fills it, every writer reads it.
// Channels count from 1 (channel k spans k - 0.5 to k + 0.5), energies are in keV, times in
// seconds, dates are day counts from 30 December 1899.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace morvil {

inline constexpr int kMaxChannels = 65536;
inline constexpr int kMaxCalibrationPoints = 1026;
inline constexpr int kMaxSplinePoints = 8192;
inline constexpr const char* kVersion = "081201";
// A job reads at most this many records of one file.
inline constexpr int kMaxJobRecords = 99999;

inline constexpr const char* kNoErrorsReported = "No errors reported";
inline constexpr const char* kWarningPlaceholder = "Warning messages, if any, will appear here highlighted in yellow.";
inline constexpr const char* kInformationPlaceholder =
    "Information messages, if any, will appear here highlighted in green.";

struct CalibrationPoint {
  double Channel = 0.0;
  double Energy = 0.0;
  double Width = 1.0;
};

struct TSpectrum {
  std::string SourceText;
  double AcquisitionDateTime = 0.0;
  int DateTimeRead = 0;
  std::string DateTimeText;
  std::string DetectorDescription;
  int AspHelperNeeded = 0;
  // Why the dispatch left the file to no reader, after ": " ("" when it did not): a layout the
  // library does not read is no damaged file.
  std::string NotReadReason;
  int PcfDhsHeader = 0;
  std::string PcfHeaderText1, PcfHeaderText2;
  int16_t PcfHeaderWord = 0;
  std::string PcfHeaderText3, PcfHeaderText4, PcfHeaderText5, PcfHeaderText6, PcfHeaderText7, PcfHeaderText8,
      PcfHeaderText9, PcfHeaderText10;
  double PcfHeaderNumber = 0.0;
  int32_t PcfHeaderInteger = 0;
  std::string PcfHeaderText11;
  int CalibrationValid = 0;
  int QccBinning = 0;
  int PointCalibration = 0;
  int Sam940Source = 0;
  int EnergyTableCalibration = 0;
  double EnergyCoefficients[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  int ErrorFlag = 0;
  std::string ErrorMessage = kNoErrorsReported;
  std::string ParentFileType = "None";
  std::string DateTimeDisplay;
  int ReadOk = 0;
  double LiveTime = 0.0;
  int LiveTimeRead = 0;
  double NeutronCounts = 0.0;
  double NeutronBackgroundCounts = 0.0;
  double NeutronRealTime = 0.0;
  int NeutronsPresent = 0;
  int NeutronBackgroundPresent = 0;
  int NeutronRealTimePresent = 0;
  int32_t ChannelCount = 8;
  int32_t CalibrationPointCount = 0;
  int32_t SplinePointCount = 0;
  int32_t RecordCount = 1;
  std::string InputPath;
  std::string InputFileName;
  std::string OriginalInputPath;
  std::string OriginalFileType = "None";
  int32_t PcfSaveRecordNumber = 0;
  int32_t RecordNumber = 1;
  int WidthCalibrationValid = 0;
  std::string OutputPath;
  std::string SerialNumber;
  int SerialNumberPresent = 0;
  std::string SampleDescription;
  std::string SourceType;
  char PcfTagChar = 'N';
  std::string Title;
  double TrueTime = 0.0;
  int TrueTimeRead = 0;
  int WarningPresent = 0;
  int InformationPresent = 0;
  std::string WarningText = kWarningPlaceholder;
  std::string InformationText = kInformationPlaceholder;
  std::string TimeZoneText;
  // Entry 0 is unused: entry k is point k, as counts entry k is channel k.
  CalibrationPoint CalibrationPoints[kMaxCalibrationPoints + 1];
  // No initialiser of its own: the record that lives for the whole load would otherwise write
  // 256 KiB at every load of the library.  Make a record value-initialised
  // (`std::make_unique<TSpectrum>()`, `TSpectrum{}`), never default-initialised, and its counts
  // start at zero like everything else.
  float Counts[kMaxChannels + 1];
};

// Puts the request fields back and every read field to its start value.  Keeps InputPath,
// OriginalInputPath, RecordNumber, PcfSaveRecordNumber, OutputPath, AcquisitionDateTime,
// SplinePointCount, the calibration points and the counts.
void ResetSpectrum(TSpectrum& s);
// Settles the date, the times and the calibration after a reader filled the record.
void FinishSpectrumRead(TSpectrum& s);

bool CheckCalibration(const TSpectrum& s);
// The energy coefficients a writer stores: the record's when it has a calibration, all 0 when it
// has none (no reader takes a gain of 0 for a calibration), never a default passed off as read.
std::array<double, 6> WrittenCalibration(const TSpectrum& s);
bool CheckAcquisitionDate(const TSpectrum& s);
bool CheckTrueTime(const TSpectrum& s);
bool CheckLiveTime(const TSpectrum& s);
bool CheckChannelCount(const TSpectrum& s);
// The fewest channels CheckChannelCount passes.
int FewestChannels();

// The only ways a reader writes counts and points: a channel past 65,536, a point past 1,026 or
// a spline point past 8,192 is not written, and the call returns false.  PutCount raises the
// channel count to `channel`.
bool PutCount(TSpectrum& s, int64_t channel, double count);
bool PutCalibrationPoint(TSpectrum& s, double channel, double energy, double width = 1.0);
bool PutSplinePoint(TSpectrum& s, double channel, double energy);

// Adds a warning to the record (joined to an earlier one by a blank).
void AddWarning(TSpectrum& s, const std::string& text);
// `text` as a writer's field of `most` characters holds it: a longer one is cut, and the warning says
// so ("The title was cut from 70 to its first 63 characters: a CHN file holds 63.").
std::string FittedText(TSpectrum& s, const std::string& text, const char* what, int most, const std::string& layout);
// Marks the record unreadable with `message`.
void FailRead(TSpectrum& s, const std::string& message);

}  // namespace morvil
