// The key-line text spectra of hand-held identifiers (.spc): the identiFINDER family (with the
// Interceptor, RadHunter and FLIR units) and the RAIDER.  Both write padded keys, a ':' and a
// value, then the counts as comma-separated lines; one read serves both, with the RAIDER taking
// no position and writing its start date differently.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "readers/common/ReaderRunners.h"
#include "readers/text/TextSpectra.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kLineLimit = 256;
constexpr size_t kValueLimit = 100;
constexpr double kTimePresent = 0.02;
const std::string kNoRemark = "No Description Provided";

using platform::StartsWith;

// The text after the first ':' (at most 100 characters) without white space at either end.
std::string ValueOf(const std::string& line) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return {};
  std::string value = line.substr(colon + 1, kValueLimit);
  TrimSpaces(value);
  return value;
}

// How the start date's month is written back: the identiFINDER keeps the text around the two
// separators, the RAIDER counts characters from the first one.
enum class DateRule { Separators, FixedWidth };
struct KeyLineForm {
  bool takesPosition = false;
  DateRule date = DateRule::Separators;
};

std::string MonthName(std::string_view twoDigits) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = platform::Atoi(twoDigits);
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

// "15.01.2009" and "15-Jan-2009" both give "15-Jan-2009".
std::string StartDate(std::string date, DateRule rule) {
  std::replace(date.begin(), date.end(), '.', '-');
  const size_t first = date.find('-', rule == DateRule::FixedWidth ? 1 : 0);
  if (first == std::string::npos) return date;
  const std::string digits = date.substr(first + 1, 2);
  if (rule == DateRule::FixedWidth) {
    return date.substr(0, 3) + MonthName(digits) + (first + 3 < date.size() ? date.substr(first + 3, 5) : "");
  }
  const size_t second = date.find('-', first + 1);
  if (second == std::string::npos) return date;
  std::string month = MonthName(digits);
  if (month.empty()) month = date.substr(first + 1, second - first - 1);
  return date.substr(0, first + 1) + month + date.substr(second, 5);
}

// "a=", "b=", "c=" and an optional "d=", highest order first.
void ReadCalibration(const std::string& value) {
  double terms[4] = {};
  bool present[4] = {};
  for (int k = 0; k < 4; ++k) {
    const char key[] = {static_cast<char>('a' + k), '=', '\0'};
    const size_t at = value.find(key);
    if (at == std::string::npos) continue;
    present[k] = true;
    terms[k] = platform::Atof(std::string_view(value).substr(at + 2));
  }
  if (present[3]) {
    for (int k = 0; k < 4; ++k) g_ReadCalibCoeffs[1 + k] = terms[k];
  } else {
    for (int k = 0; k < 3; ++k) g_ReadCalibCoeffs[2 + k] = terms[k];
  }
}

// One part of "51?30\"12'N / 0?7\"39'W": degrees, minutes and seconds; false without the marks.
bool GpsPart(std::string_view part, double& degrees) {
  const size_t d = part.find('?');
  const size_t m = part.find('"');
  const size_t s = part.find('\'');
  if (d == std::string_view::npos || m == std::string_view::npos || s == std::string_view::npos) return false;
  degrees = platform::Atof(part.substr(0, d)) + platform::Atof(part.substr(d + 1)) / 60.0 +
            platform::Atof(part.substr(m + 1)) / 3600.0;
  return true;
}

void ReadGps(const std::string& value) {
  const size_t split = value.find(" / ");
  if (split == std::string::npos) return;
  const std::string_view lat = std::string_view(value).substr(0, split);
  const std::string_view lon = std::string_view(value).substr(split + 3);
  double latitude = 0.0, longitude = 0.0;
  if (!GpsPart(lat, latitude) || !GpsPart(lon, longitude)) return;
  if (value.find('S', 1) != std::string::npos) latitude = -latitude;
  if (lon.find('W', 1) != std::string_view::npos) longitude = -longitude;
  g_TimeSeries.SetGps(kGpsLatitude, 1, latitude);
  g_TimeSeries.SetGps(kGpsLongitude, 1, longitude);
}

// The neutron time from the times read so far; beyond `warnAfter` seconds every rate above
// 1 count per second is worth a warning.
void TakeNeutronTime(double warnAfter) {
  if (g_ReadLiveTime > kTimePresent) g_ReadNeutronTime = g_ReadLiveTime;
  if (g_ReadRealTime > kTimePresent) g_ReadNeutronTime = g_ReadRealTime;
  if (g_ReadNeutronTime > warnAfter) g_ReadNeutronAlarmLevel = 1.0;
}

void AddNuclide(const std::string& value, bool first) {
  if (first) {
    g_ReadAnalysisText = "Reported in File:  " + value;
    if (g_ReadRemark == kNoRemark || g_ReadRemark == "Comment: None") {
      g_ReadRemark = "NuclideID: " + value;
    } else {
      g_ReadRemark += ":   NuclideID: " + value;
    }
    return;
  }
  g_ReadAnalysisText += ",  " + value;
  g_ReadRemark += ", " + value;
}

// The counts of one line into the channels from `next` on, at most `channels` in all; `beyond`
// counts the values past them.  A comma closes a value, empty or not; only a comma that ends the
// line closes none.  A value that is no number (an empty cell, a word) is named and not a number
// in its channel, which the load refuses: read as 0 it would pass for a count the file holds.
void ReadCountLine(const std::string& line, int channels, int& next, int& beyond) {
  size_t start = 0;
  while (start <= line.size()) {
    const size_t comma = line.find(',', start);
    const size_t length = comma == std::string::npos ? std::string::npos : comma - start;
    const std::string_view piece = std::string_view(line).substr(start, length);
    if (comma == std::string::npos && piece.find_first_not_of(" \t\r\n") == std::string_view::npos) break;
    if (next >= channels) {
      ++beyond;
    } else {
      const std::string value = platform::Trimmed(piece);
      if (IsNumberToken(value)) {
        SetReadChannel(next, platform::Atof(value));
      } else {
        NoteReadDamage(platform::FormatPrintf("The cell of channel %d holds no count: \"%s\".", next,
                                              ShownToken(value).c_str()));
        SetReadChannel(next, std::nan(""));
      }
      ++next;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// A count line starts with a digit, or with a sign and a digit (a negative count written by a
// subtraction); a key line never does.
bool StartsCountLine(std::string_view line) {
  if (!line.empty() && (line[0] == '-' || line[0] == '+')) line.remove_prefix(1);
  return !line.empty() && line[0] >= '0' && line[0] <= '9';
}

// The read both readers share.  A file without a positive "LENGTH" before its counts gives no
// spectrum (0).
int ReadKeyLines(ReaderFrame& frame, int64_t position, const KeyLineForm& form) {
  ResetReadResult();
  g_ReadRemark = kNoRemark;
  if (!frame.SeekTo(position)) return 0;
  const bool takesPosition = form.takesPosition && frame.Mode() == READER_READ;
  int channels = 0;
  int next = 0;
  bool firstNuclide = true;
  bool sumNeutrons = false;
  std::string spectrumText;
  std::string line;
  int beyond = 0;
  while (NextTextLine(frame.File(), kLineLimit, line)) {
    if (StartsCountLine(line)) {
      bool atEnd = true;
      do {
        if (!StartsCountLine(line)) {
          atEnd = false;
          break;
        }
        ReadCountLine(line, channels, next, beyond);
      } while (NextTextLine(frame.File(), kLineLimit, line));
      // The counts and the length disagree: a cut file, or a count lost or added on the way.
      if (channels == 0) {
      } else if (next < channels && atEnd) {
        NoteReadDamage(platform::FormatPrintf("The file ends early: %d of its %d channels are missing.", channels - next, channels));
      } else if (next < channels || beyond > 0) {
        NoteReadDamage(platform::FormatPrintf("The file holds %d counts where its length names %d.", next + beyond, channels));
      }
      break;
    }
    const std::string key = platform::ToUpper(line);
    const std::string value = ValueOf(line);
    if (StartsWith(key, "COMMENT")) {
      if (value.size() > 2) g_ReadRemark = "Comment: " + value;
    } else if (StartsWith(key, "LENGTH")) {
      // A length of 0 or below is no length at all; one beyond the counts' room keeps the room.
      channels = SetReadChannelCount(std::max(platform::Atoi(value), 0));
      for (int c = 0; c <= std::min(channels, kReadChannelCapacity - 1); ++c) SetReadChannel(c, 0.0);
    } else if (StartsWith(key, "REALTIME")) {
      g_ReadRealTime = platform::Atof(value);
    } else if (StartsWith(key, "LIVETIME")) {
      g_ReadLiveTime = platform::Atof(value);
    } else if (StartsWith(key, "SPECTRUMTEXT")) {
      if (value.size() > 1) spectrumText = "SpectrumText: " + value;
    } else if (StartsWith(key, "STARTTIME")) {
      const size_t blank = value.find(' ');
      if (blank != std::string::npos) g_ReadStartTime = value.substr(blank + 1, 15);
      g_ReadStartDate = StartDate(value.substr(0, blank), form.date);
    } else if (StartsWith(key, "CALIBCOEFF")) {
      ReadCalibration(value);
    } else if (StartsWith(key, "NEUTRONCOUNTS") || StartsWith(key, "SUMNEUTRONS")) {
      const bool sum = StartsWith(key, "SUMNEUTRONS");
      sumNeutrons = sumNeutrons || sum;
      g_ReadNeutronCounts = platform::Atof(value);
      if (g_ReadNeutronCounts == 0.0 && value.find('0') == std::string::npos) g_ReadNeutronCounts = -1.0;
      TakeNeutronTime(sum ? 10.0 : 5.0);
    } else if (StartsWith(key, "GPSVALID ")) {
      if (takesPosition && StartsWith(value, "NO")) {
        for (GpsAxis axis : {kGpsLatitude, kGpsLongitude, kGpsElevation}) g_TimeSeries.SetGps(axis, 1, 0.0);
      }
    } else if (StartsWith(key, "GPS     ")) {
      if (takesPosition) ReadGps(value);
    } else if (StartsWith(key, "NUCLIDEID")) {
      if (!value.empty()) {
        AddNuclide(value, firstNuclide);
        firstNuclide = false;
      }
    }
  }
  if (sumNeutrons && g_ReadNeutronCounts >= 0.0) TakeNeutronTime(10.0);
  if (channels == 0) return 0;
  if (g_ReadRemark == kNoRemark && !spectrumText.empty()) g_ReadRemark = spectrumText;
  return 1;
}

// ---- identiFINDER ----------------------------------------------------------------------------

bool IdentifinderClaimed(const std::string&, ReaderFrame& frame) {
  const std::string head = frame.ReadAt(0, 200);
  int lineFeeds = 0;
  for (const char ch : head) {
    const auto b = static_cast<unsigned char>(ch);
    if (!((b >= 1 && b <= 13) || (b >= 32 && b <= 125))) return false;
    if (b == '\n') ++lineFeeds;
  }
  if (lineFeeds < 3) return false;
  std::string line;
  frame.SeekTo(0);
  if (!NextTextLine(frame.File(), kLineLimit, line)) return false;
  if (!StartsWith(line, "SpectrumName ") && !StartsWith(line, "UUID                    :")) return false;
  if (line.find(':') == std::string::npos) return false;
  for (int n = 0; n < 5 && NextTextLine(frame.File(), kLineLimit, line); ++n) {
    if (StartsWith(line, "Length ") || StartsWith(line, "ModelNumber             :")) return true;
  }
  return false;
}

// The spectrum name up to its '_' (or ".spc") names the instrument until a model number does.
std::string NameFromFirstLine(const std::string& first) {
  const size_t colon = first.find(':');
  if (colon == std::string::npos) return {};
  size_t end = first.find('_', colon + 1);
  if (end == std::string::npos) end = first.find(".spc", colon + 1);
  std::string name = end == std::string::npos ? first.substr(colon + 1, 30) : first.substr(colon + 1, end - colon - 1);
  TrimSpaces(name);
  return name;
}

bool HoldsFrom1(const std::string& text, std::string_view word) { return FindText(text, word, 1) >= 1; }

// The crystal of the detector from the instrument line and the first line; "???" when neither
// names one.
std::string DetectorKind(const std::string& info, const std::string& first) {
  static const char* const kNaiSerials[] = {"723",  "2919", "2614", "2729", "2915", "3304", "3558", "3574", "4797",
                                            "5239", "5398", "5475", "5572", "6088", "6107", "6332", "6943"};
  static const char* const kLabrSerials[] = {"4524", "5473", "6537", "6793"};
  std::string kind = "???";
  for (const char* serial : kNaiSerials) {
    if (HoldsFrom1(info, serial)) kind = "NAI/";
  }
  for (const char* serial : kLabrSerials) {
    if (HoldsFrom1(info, serial)) kind = "LABR3/";
  }
  if (info.find(" NAI") != std::string::npos) kind = "NAI/";
  if (info.find(" LABR") != std::string::npos) kind = "LABR3/";
  if (info.find(" CZT") != std::string::npos || info.find("INTERCEPTOR") != std::string::npos) kind = "CZT/";
  if (kind == "???") {
    if (first.find("LABR") != std::string::npos) kind = "LABR3/";
    if (first.find("NAI") != std::string::npos) kind = "NAI/";
  }
  if (HoldsFrom1(info, "SODIUMIODIDE")) kind = "NAI/";
  if (HoldsFrom1(info, "LANTHANUM")) kind = "LABR3/";
  return kind;
}

int IdentifinderOpen(ReaderFrame& frame) {
  ResetReadResult();
  std::string info = "IdentiFINDER:";
  std::string device = "IDENTIFINDER/";
  frame.SeekTo(0);
  std::string first;
  NextTextLine(frame.File(), kLineLimit, first);
  if (FindText(first, "-BG.", 1) >= 1) g_FactoryBackground = 1;
  if (StartsWith(first, "SpectrumName")) info = NameFromFirstLine(first);
  const std::string firstUpper = platform::ToUpper(first);
  bool fourthPoint = false;
  std::string line;
  while (NextTextLine(frame.File(), kLineLimit, line)) {
    frame.StepOpenProgress(frame.File().Tell());
    if (StartsWith(line, "FWHMCCoeff")) {
      device = "IDENTIFINDER/";
    } else if (StartsWith(line, "ModelNumber")) {
      info = ValueOf(line);
      if (info.find("identiFINDER 2") != std::string::npos) device = "IDENTIFINDER2/";
    } else if (StartsWith(line, "SerialNumber")) {
      info += "  Serial: " + ValueOf(line);
    } else if (StartsWith(line, "GammaDetector") || StartsWith(line, "DetectorType")) {
      info += "  Type: " + ValueOf(line);
    } else if (StartsWith(line, "CalibPoint4")) {
      fourthPoint = true;
    } else if (StartsWith(line, "CalibCoeff") && fourthPoint) {
      if (line.size() < 40 && !HoldsFrom1(firstUpper, "FIELD") && !HoldsFrom1(firstUpper, "IDENT")) {
        info = "Interceptor CZT";
        device = "INTERCEPTOR/";
      } else if (line.size() >= 40) {
        info = "Detector Unknown";
        device = "FLIR/";
      }
    }
  }
  g_ScanRecordPositions.Set(1, 0);
  const std::string infoUpper = platform::ToUpper(info);
  if (infoUpper.find("RADHUNTER") != std::string::npos) device = "RADHUNTER/";
  g_ReadDevicePath = device + DetectorKind(infoUpper, firstUpper);
  CopyBounded(g_ReadInstrumentInfo, info);
  frame.FinishOpenProgress();
  return 1;
}

int IdentifinderRead(ReaderFrame& frame, int64_t position) {
  return ReadKeyLines(frame, position, {.takesPosition = true, .date = DateRule::Separators});
}

// ---- RAIDER ----------------------------------------------------------------------------------

bool RaiderClaimed(const std::string& path, ReaderFrame& frame) {
  if (!PathNameEndsWith(path, ".SPC")) return false;
  std::string line;
  if (!NextTextLine(frame.File(), kLineLimit, line) || !StartsWith(line, "SpectrumName :")) return false;
  bool device = false, survey = false, calibration = false;
  for (int n = 0; n < 50 && NextTextLine(frame.File(), 1000, line); ++n) {
    if (StartsWith(line, "SpectrumText")) return device && survey && calibration;
    if (line.find(':') == std::string::npos) return false;
    device = device || StartsWith(line, "DeviceId     :");
    survey = survey || StartsWith(line, "SurveyId     :");
    calibration = calibration || StartsWith(line, "CalibCoeff   :");
  }
  return false;
}

// The COMMENT line names the crystal, in capitals only.
int RaiderOpen(ReaderFrame& frame) {
  ResetReadResult();
  CopyBounded(g_ReadInstrumentInfo, "RAIDER SPC File");
  g_ReadDevicePath = "RAIDER/SPC";
  frame.SeekTo(0);
  std::string line;
  for (int n = 0; n < 20 && NextTextLine(frame.File(), kLineLimit, line); ++n) {
    if (!StartsWith(platform::ToUpper(line), "COMMENT")) continue;
    const std::string value = ValueOf(line);
    for (const char* kind : {"CZT", "NAI", "HPGE", "LABR"}) {
      if (value.find(kind) != std::string::npos) g_ReadDevicePath += std::string("/") + kind;
    }
    break;
  }
  g_ScanRecordPositions.Set(1, 0);
  frame.FinishOpenProgress();
  return 1;
}

int RaiderRead(ReaderFrame& frame, int64_t position) {
  return ReadKeyLines(frame, position, {.takesPosition = false, .date = DateRule::FixedWidth});
}

}  // namespace

int SpectrumReader::ReadIdentifinderSpc(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position,
                         {IdentifinderClaimed, IdentifinderOpen, IdentifinderRead});
}

int SpectrumReader::ReadRaiderSpc(ReaderRequest request) {
  return RunRecordReader(request.path, request.mode, request.position, {RaiderClaimed, RaiderOpen, RaiderRead});
}
