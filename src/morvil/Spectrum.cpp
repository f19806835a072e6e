/*
 * Holds the rules that keep one spectrum record consistent between a reader and a writer.
 * ResetSpectrum gives the start values, the Put functions store counts and points within the array
 * bounds, and FinishSpectrumRead then settles date, times and calibration, clearing the "read"
 * flag of a value that fails its check. The bounds come from the shared g_Limits, so those must be
 * set before the checks run. Spline points live in global arrays, with just their count in the
 * record.
 */
#include "morvil/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "morvil/Calibration.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

void ResetSpectrum(TSpectrum& s) {
  s.DateTimeRead = 0;
  s.DateTimeText.clear();
  s.DetectorDescription.clear();
  s.PcfDhsHeader = 0;
  s.PcfHeaderNumber = 0.0;
  s.CalibrationValid = 0;
  s.QccBinning = 0;
  s.PointCalibration = 0;
  s.Sam940Source = 0;
  s.EnergyTableCalibration = 0;
  for (double& c : s.EnergyCoefficients) c = 0.0;
  // A gain of 1 with the rest 0 makes energy equal to channel number. CalibrationValid alone tells
  // this default from a calibration that was read.
  s.EnergyCoefficients[1] = 1.0;
  s.ErrorFlag = 0;
  s.ErrorMessage = kNoErrorsReported;
  s.ParentFileType = "None";
  s.DateTimeDisplay.clear();
  s.ReadOk = 0;
  s.LiveTime = 0.0;
  s.LiveTimeRead = 0;
  s.NeutronCounts = 0.0;
  s.NeutronBackgroundCounts = 0.0;
  s.NeutronRealTime = 0.0;
  s.NeutronsPresent = 0;
  s.NeutronBackgroundPresent = 0;
  s.NeutronRealTimePresent = 0;
  // PutCount can raise this but not lower it, so a reader that stores fewer than 8 channels ends
  // with 8 unless it sets the count itself.
  s.ChannelCount = 8;
  s.CalibrationPointCount = 0;
  s.RecordCount = 1;
  // Derived from InputPath, which therefore has to be set before the reset.
  s.InputFileName = ExtractFileName(s.InputPath);
  s.OriginalFileType = "None";
  s.WidthCalibrationValid = 0;
  s.SerialNumber.clear();
  s.SerialNumberPresent = 0;
  s.SampleDescription.clear();
  s.SourceType.clear();
  s.PcfTagChar = 'N';
  s.Title.clear();
  s.TrueTime = 0.0;
  s.TrueTimeRead = 0;
  s.WarningPresent = 0;
  s.InformationPresent = 0;
  s.WarningText = kWarningPlaceholder;
  s.InformationText = kInformationPlaceholder;
  s.TimeZoneText.clear();
}

namespace {

// The second try at a date: separators made uniform, "12-01-2005 10:00:00" -> "12/01/2005 10:00:00".
std::string NormaliseDateText(const std::string& text) {
  // The separators all become blanks first, giving "12 01 2005 10 00 00". The first two blanks
  // then turn into '/', the next one splits date from time, and two more inside the time turn into
  // ':'.
  std::string t = TrimText(text);
  for (char& c : t) {
    if (c == ':' || c == '-' || c == '/') c = ' ';
  }
  for (int k = 0; k < 2; ++k) {
    const size_t blank = t.find(' ');
    if (blank != std::string::npos) t[blank] = '/';
  }
  const size_t blank = t.find(' ');
  const std::string date = t.substr(0, blank);
  std::string time = blank == std::string::npos ? std::string() : TrimText(t.substr(blank));
  for (int k = 0; k < 2; ++k) {
    const size_t b = time.find(' ');
    if (b != std::string::npos) time[b] = ':';
  }
  return date + " " + time;
}

}  // namespace

void FinishSpectrumRead(TSpectrum& s) {
  double value = 0.0;
  bool read = false;
  if (!s.DateTimeText.empty()) {
    read = TryStrToDateTime(s.DateTimeText, value);
    if (!read) {
      s.DateTimeText = NormaliseDateText(s.DateTimeText);
      read = TryStrToDateTime(s.DateTimeText, value);
    }
  }
  if (read) {
    s.AcquisitionDateTime = value;
    s.DateTimeRead = 1;
  } else {
    s.DateTimeRead = 0;
    // The file the user gave, not a work copy of it.
    const std::string& dated = s.OriginalInputPath.empty() ? s.InputPath : s.OriginalInputPath;
    if (!FileDateTime(dated, s.AcquisitionDateTime)) FileDateTime(s.InputPath, s.AcquisitionDateTime);
  }
  // The text is made again from the settled value, so it agrees with AcquisitionDateTime whether
  // that came from the file's contents or from its file date.
  s.DateTimeText = DateTimeToStr(s.AcquisitionDateTime);
  s.DateTimeDisplay = FormatDateTime("dd-mmm-yyyy hh:mm:ss", s.AcquisitionDateTime);

  // True time goes first because CheckLiveTime compares against it only while TrueTimeRead is
  // still set.
  if (s.TrueTimeRead && !CheckTrueTime(s)) s.TrueTimeRead = 0;
  if (s.LiveTimeRead && !CheckLiveTime(s)) s.LiveTimeRead = 0;
  if (!s.LiveTimeRead) s.LiveTime = 0.02;
  if (!s.TrueTimeRead) s.TrueTime = 0.02;
  // A single good time serves for both. With a true time of 100 and a live time of 120, the live
  // time is refused, passes through 0.02 and ends as 100, with LiveTimeRead 0. Both stay at 0.02
  // when neither is good.
  if (s.LiveTimeRead && !s.TrueTimeRead) s.TrueTime = s.LiveTime;
  if (s.TrueTimeRead && !s.LiveTimeRead) s.LiveTime = s.TrueTime;

  if (s.CalibrationValid && !CheckCalibration(s)) s.CalibrationValid = 0;
  for (char& c : s.Title) {
    if (c == '\r' || c == '\n') c = ' ';
  }
}

int FewestChannels() { return g_Limits.ChannelCountMin - 3; }

bool CheckChannelCount(const TSpectrum& s) {
  return s.ChannelCount >= FewestChannels() && s.ChannelCount <= g_Limits.ChannelCountMax;
}

std::array<double, 6> WrittenCalibration(const TSpectrum& s) {
  std::array<double, 6> c{};
  if (s.CalibrationValid) std::copy(std::begin(s.EnergyCoefficients), std::end(s.EnergyCoefficients), c.begin());
  return c;
}

bool CheckCalibration(const TSpectrum& s) {
  // ChnToEgy reports arithmetic errors in the record; a check must not change what it checks.
  TSpectrum& probe = const_cast<TSpectrum&>(s);
  // Saved and put back around the two ChnToEgy calls, so an earlier read error survives the check
  // and a trial conversion leaves none behind.
  const int flag = probe.ErrorFlag;
  const std::string message = probe.ErrorMessage;
  const double first = ChnToEgy(probe, 1.0);
  const double last = ChnToEgy(probe, s.ChannelCount);
  probe.ErrorFlag = flag;
  probe.ErrorMessage = message;
  // The bounds themselves are refused, and so is a NaN energy, since it fails each comparison.
  return first > g_Limits.FirstEnergyMin && first < g_Limits.FirstEnergyMax && last > g_Limits.LastEnergyMin &&
         last < g_Limits.LastEnergyMax;
}

bool CheckAcquisitionDate(const TSpectrum& s) {
  // One day of slack on either side, bounds excluded: with a DateMin of 1 January 1975, anything
  // later than the start of 31 December 1974 passes.
  return s.AcquisitionDateTime > g_Limits.DateMin - 1.0 && s.AcquisitionDateTime < g_Limits.DateMax + 1.0;
}

bool CheckTrueTime(const TSpectrum& s) { return s.TrueTime > g_Limits.TimeMin && s.TrueTime <= g_Limits.TimeMax; }

bool CheckLiveTime(const TSpectrum& s) {
  // Written as a negation so that NaN is refused. Unlike the true time, a live time equal to
  // TimeMin passes.
  if (!(s.LiveTime >= g_Limits.TimeMin)) return false;
  return s.TrueTimeRead ? s.LiveTime <= s.TrueTime : s.LiveTime <= g_Limits.TimeMax;
}

bool PutCount(TSpectrum& s, int64_t channel, double count) {
  // The 64-bit channel is tested before it is narrowed or used as an index. Channels skipped
  // between calls keep whatever Counts held, as ResetSpectrum does not clear them.
  if (channel < 1 || channel > kMaxChannels) return false;
  s.Counts[channel] = static_cast<float>(count);
  if (channel > s.ChannelCount) s.ChannelCount = static_cast<int32_t>(channel);
  return true;
}

bool PutCalibrationPoint(TSpectrum& s, double channel, double energy, double width) {
  if (s.CalibrationPointCount < 0) s.CalibrationPointCount = 0;
  if (s.CalibrationPointCount >= kMaxCalibrationPoints) return false;
  // The count is raised before it is used as index, so the first point lands in entry 1 and the
  // last allowed one in the array's final entry.
  CalibrationPoint& p = s.CalibrationPoints[++s.CalibrationPointCount];
  p.Channel = channel;
  p.Energy = energy;
  p.Width = width;
  return true;
}

bool PutSplinePoint(TSpectrum& s, double channel, double energy) {
  if (s.SplinePointCount < 0) s.SplinePointCount = 0;
  if (s.SplinePointCount >= kMaxSplinePoints) return false;
  ++s.SplinePointCount;
  // The arrays are shared by all records, so filling a second record overwrites the first one's
  // points. ResetSpectrum keeps SplinePointCount, and a new table must start from a count of 0 or
  // it is appended to the old one.
  g_SplineChannels[s.SplinePointCount] = channel;
  g_SplineEnergies[s.SplinePointCount] = energy;
  return true;
}

void AddWarning(TSpectrum& s, const std::string& text) {
  // The flag is tested before it is set: the first warning replaces the placeholder text, later
  // ones are appended.
  s.WarningText = s.WarningPresent ? s.WarningText + " " + text : text;
  s.WarningPresent = 1;
}

std::string FittedText(TSpectrum& s, const std::string& text, const char* what, int most, const std::string& layout) {
  if (text.size() <= static_cast<size_t>(most)) return text;
  AddWarning(s, std::string("The ") + what + " was cut from " + std::to_string(text.size()) + " to its first " +
                    std::to_string(most) + " characters: " + layout + " holds " + std::to_string(most) + ".");
  return text.substr(0, static_cast<size_t>(most));
}

void FailRead(TSpectrum& s, const std::string& message) {
  // A later failure replaces the message of an earlier one. Counts and points already stored stay
  // in the record.
  s.ErrorFlag = 1;
  s.ErrorMessage = message;
  s.ReadOk = 0;
}

}  // namespace morvil
