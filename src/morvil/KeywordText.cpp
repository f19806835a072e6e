#include "morvil/KeywordText.h"

#include <cmath>
#include <vector>

#include "morvil/Calibration.h"
#include "morvil/CountStore.h"
#include "morvil/LineText.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"
#include "platform/ByteFields.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

// LSRM: the value after `key` in the header, up to the line end; false when no line end follows.
bool LsrmValue(std::string_view header, std::string_view key, std::string& value) {
  const size_t at = header.find(key);
  if (at == std::string_view::npos) return false;
  const size_t from = at + key.size();
  const size_t end = header.find_first_of("\r\n", from);
  if (end == std::string_view::npos) return false;
  value = std::string(header.substr(from, end - from));
  return true;
}

// LSRM "ENERGY=": a skipped first field, then offset, gain and quadratic term, each ended by a
// comma.  Terms are kept as read; the calibration counts only when all three were.
void LsrmEnergy(TSpectrum& s, const std::string& value) {
  size_t at = value.find(',');
  for (int k = 0; k < 3; ++k) {
    if (at == std::string::npos) return;
    const size_t next = value.find(',', at + 1);
    if (next == std::string::npos) return;
    double term = 0.0;
    if (!TryStrToFloat(TrimText(std::string_view(value).substr(at + 1, next - at - 1)), term)) return;
    s.EnergyCoefficients[k] = term;
    at = next;
  }
  s.CalibrationValid = CheckCalibration(s);
}

void LsrmHeader(TSpectrum& s, std::string_view header) {
  std::string value;
  if (LsrmValue(header, "TLIVE=", value)) TakeNumber(value, s.LiveTime, s.LiveTimeRead);
  if (LsrmValue(header, "TREAL=", value)) TakeNumber(value, s.TrueTime, s.TrueTimeRead);
  if (LsrmValue(header, "ENERGY=", value)) LsrmEnergy(s, value);
  if (LsrmValue(header, "MEASBEGIN=", value)) {
    const size_t dash1 = value.find('-');
    const size_t dash2 = dash1 == std::string::npos ? dash1 : value.find('-', dash1 + 1);
    const size_t blank = dash2 == std::string::npos ? dash2 : value.find(' ', dash2 + 1);
    if (blank != std::string::npos)
      s.DateTimeText = value.substr(dash1 + 1, dash2 - dash1 - 1) + "/" + value.substr(0, dash1) + "/" +
                       value.substr(dash2 + 1, blank - dash2 - 1) + value.substr(blank);
  }
  if (LsrmValue(header, "COMMENT=", value)) s.Title = value;
}

// The value of the first line holding `key` after its first '-', trimmed.
bool AmptekValue(const LineText& text, const char* key, std::string& value) {
  const int line = text.Find(key);
  if (line < 0) return false;
  const size_t dash = text[line].find('-');
  value = dash == std::string::npos ? std::string() : TrimText(std::string_view(text[line]).substr(dash + 1));
  return true;
}

// Fits the points just read and keeps none of them: the record carries the polynomial only.
void FitAndDropPoints(TSpectrum& s) {
  FitCalibrationFromPoints(s);
  s.WidthCalibrationValid = 0;
  s.CalibrationPointCount = 0;
}

bool BothNumbers(const std::vector<std::string>& tokens, size_t first, double& a, double& b) {
  return tokens.size() >= first + 2 && TryStrToFloat(tokens[first], a) && TryStrToFloat(tokens[first + 1], b);
}

// ATAS: the value of a key line is what follows its '=' and the character after it.
std::string AtasValue(const std::string& line) {
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : TrimText(Copy(line, static_cast<int>(equals) + 3, static_cast<int>(line.size())));
}

// ATAS: the count announced after `key`, or -1.
int AtasCount(const LineText& text, const char* key, int& line) {
  line = text.Find(key);
  int n = 0;
  if (line < 0 || !TryStrToInt(AtasValue(text[line]), n) || n < 0) return -1;
  return n;
}

void AtasEnergyTable(TSpectrum& s, const LineText& text) {
  int head = -1;
  const int n = AtasCount(text, "ECALIBRATION =", head);
  if (n <= 0) {
    s.CalibrationValid = 0;
    return;
  }
  s.SplinePointCount = 0;
  bool dropped = false;
  int taken = 0;
  for (int line = head + 1; line < text.Count() && taken < n; ++line) {
    double energy = 0.0;
    if (!TryStrToFloat(TrimText(text[line]), energy)) continue;
    ++taken;
    if (!PutSplinePoint(s, taken - 0.5, energy)) {
      dropped = true;
      break;
    }
  }
  if (dropped) AddWarning(s, "Only the first " + std::to_string(kMaxSplinePoints) + " entries of the energy table were read.");
  if (s.SplinePointCount < 2) {
    s.CalibrationValid = 0;
    return;
  }
  SetupSpline(g_SplineChannels, g_SplineEnergies, g_SplineSecondDerivatives, s.SplinePointCount);
  s.CalibrationValid = 1;
  s.EnergyTableCalibration = 1;
  g_TableMaxEnergy = g_SplineEnergies[s.SplinePointCount];
}

// ATAS counts: the announced number of channels from the numeric lines after "SPECTR =";
// false (the read refused) when more are announced than the record holds.
bool AtasCounts(TSpectrum& s, const LineText& text) {
  int head = -1;
  const int n = AtasCount(text, "SPECTR =", head);
  if (n < 0) return true;
  if (n > kMaxChannels) {
    FailRead(s, "The spectrum has more than the " + std::to_string(kMaxChannels) + " channels that can be converted");
    return false;
  }
  // The announced number of lines, each one count: a line that is none or a count more after them
  // is a count damaged, and ends the record (it was skipped, moving the later counts down).  Counts
  // that stop early at the end of the file leave the rest empty, and say so.
  int k = 0;
  for (int line = head + 1; line < text.Count() && k < n; ++line) PutCount(s, ++k, RecordValue(text[line]));
  double more = 0.0;
  if (head + 1 + n < text.Count() && TryStrToFloat(text[head + 1 + n], more))
    RefuseRecord("The spectrum holds more counts than the " + std::to_string(n) + " it announces");
  if (k < n)
    AddWarning(s, "The file ends early: " + std::to_string(n - k) + " of its " + std::to_string(n) +
                      " channels are missing and were read as 0.");
  for (int rest = k + 1; rest <= n; ++rest) PutCount(s, rest, 0.0);
  s.ChannelCount = n;
  return true;
}

void PhdAcquisition(TSpectrum& s, const LineText& text) {
  const int head = text.Find("#Acquisition");
  if (head < 0 || head + 1 >= text.Count()) return;
  const std::string& line = text[head + 1];
  if (line.size() < 21) return;
  s.DateTimeText = Copy(line, 6, 2) + "/" + Copy(line, 9, 2) + "/" + Copy(line, 1, 4) + " " + TrimText(Copy(line, 12, 10));
  s.TimeZoneText = "+00:00";
  const std::vector<std::string> times = SplitBlanks(Copy(line, 22, static_cast<int>(line.size())));
  if (times.size() > 0) TakeNumber(times[0], s.TrueTime, s.TrueTimeRead);
  if (times.size() > 1) TakeNumber(times[1], s.LiveTime, s.LiveTimeRead);
}

void PhdEnergies(TSpectrum& s, const LineText& text) {
  const int head = text.Find("#g_Energy");
  if (head < 0) return;
  s.CalibrationPointCount = 0;
  bool dropped = false;
  for (int line = head + 1; line < text.Count(); ++line) {
    double energy = 0.0, channel = 0.0;
    if (!BothNumbers(SplitBlanks(text[line]), 0, energy, channel)) break;
    AddCalibrationPoint(s, channel, energy, dropped);
  }
  FitAndDropPoints(s);
}

void PhdSpectrum(TSpectrum& s, const LineText& text) {
  const int head = text.Find("#g_Spectrum");
  if (head < 0 || head + 1 >= text.Count()) return;
  const std::vector<std::string> sizes = SplitBlanks(text[head + 1]);
  double announced = 0.0;
  if (sizes.empty() || !TryStrToFloat(sizes[0], announced)) return;
  // Each line names the channel of its first count, then holds up to five: a line whose channel
  // does not run on from the line before, or a field that is no count, lost or gained a count and
  // ends the record; so do counts that stop short of or run past the announced number.
  int n = 0, first = 0;
  for (int line = head + 2; line < text.Count() && n < kMaxChannels; ++line) {
    if (text[line].find("STOP") != std::string::npos || text[line].find('#') != std::string::npos) break;
    const std::vector<std::string> tokens = SplitBlanks(text[line]);
    if (tokens.empty()) continue;
    int channel = 0;
    if (!TryStrToInt(tokens[0], channel) || (n > 0 && channel != first + n) || tokens.size() > 6 || n + tokens.size() - 1 > announced)
      RefuseRecord("A line of counts does not run on from the line before");
    if (n == 0) first = channel;
    for (size_t i = 1; i < tokens.size(); ++i) PutCount(s, ++n, RecordValue(tokens[i]));
  }
  if (n != announced) RefuseRecord("The spectrum holds " + std::to_string(n) + " counts, not the " + FloatToStr(announced) + " it announces");
  s.ChannelCount = n;
}

}  // namespace

void ReadLsrmSpe(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    std::string bytes;
    if (!ReadWholeFile(s.InputPath, bytes)) throw MorvilError("Cannot open file " + s.InputPath);
    const StreamMatch spectrum = FindBytes(bytes, "SPECTR=", 0);
    if (!spectrum.found) return;
    const platform::ByteFields fields(bytes);
    CountFiller counts(s);
    size_t at = spectrum.after;
    do {
      uint32_t count = 0;  // a file cut short of its first count reads as one empty channel
      fields.ReadLE(static_cast<int64_t>(at), count);
      if (!counts.Add(count)) break;
      at += 4;
    } while (at + 4 <= bytes.size());
    if (counts.Refuse()) return;
    s.ChannelCount = counts.Count();
    LsrmHeader(s, std::string_view(bytes).substr(0, spectrum.at));
    FinishSpectrumRead(s);
    s.ReadOk = 1;
    s.ParentFileType = "LSRM SPE";
  } catch (const std::exception& e) {
    FailRead(s, std::string("Error reading the LSRM SPE file: ") + e.what());
  }
}

void ReadAmptekMca(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const LineText text(s.InputPath);
    std::string value;
    if (AmptekValue(text, "DESCRIPTION", value)) s.Title = value;
    if (AmptekValue(text, "START_TIME", value)) s.DateTimeText = value;
    if (AmptekValue(text, "LIVE_TIME", value)) TakeNumber(value, s.LiveTime, s.LiveTimeRead);
    if (AmptekValue(text, "REAL_TIME", value)) TakeNumber(value, s.TrueTime, s.TrueTimeRead);
    const int data = text.Find("<<DATA>>");
    int n = 0;
    // The counts run, one a line, to the next "<<" line or the end of the file (blank lines after
    // them aside): any other line among them is a count damaged, and ends the record.
    for (int line = data < 0 ? text.Count() : data + 1; line < text.Count() && n < kMaxChannels; ++line) {
      if (!text[line].empty() && text[line][0] == '<') break;
      if (OnlyBlankLinesFrom(text, line)) break;
      PutCount(s, ++n, RecordValue(text[line]));
    }
    s.ChannelCount = n;
    const int calibration = text.Find("<<CALIBRATION>>");
    if (calibration >= 0) {
      s.CalibrationPointCount = 0;
      bool dropped = false;
      for (int line = calibration + 2; line < text.Count(); ++line) {
        double channel = 0.0, energy = 0.0;
        if (!BothNumbers(SplitBlanks(text[line]), 0, channel, energy)) break;
        AddCalibrationPoint(s, channel, energy, dropped);
      }
      FitAndDropPoints(s);
    }
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "AmpTek";
  } catch (const std::exception& e) {
    FailRead(s, std::string("Error reading the Amptek file: ") + e.what());
  }
}

void ReadPgtAsc(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::string& path = s.InputPath;
    std::string v;
    if (FindKeyValueInTextFile(path, "Acquisition Date:", v) && v.size() > 16) {
      const std::string month = MonthNameToNumber(Copy(v, 4, 3));
      if (month != "00") s.DateTimeText = month + "/" + Copy(v, 1, 2) + "/" + Copy(v, 10, 11);
    }
    if (FindKeyValueInTextFile(path, "Elapsed Real Time:", v)) TakeNumber(v, s.TrueTime, s.TrueTimeRead);
    if (FindKeyValueInTextFile(path, "Elapsed Live Time:", v)) TakeNumber(v, s.LiveTime, s.LiveTimeRead);
    int unused = 0;
    const char* keys[3] = {"A =", "B =", "C ="};
    for (int k = 0; k < 3; ++k) {
      if (FindKeyValueInTextFile(path, keys[k], v)) TakeNumber(v, s.EnergyCoefficients[k], unused);
    }
    const LineText text(path);
    const int head = text.Find("Channel     Contents");
    CountFiller counts(s);
    // Each line a channel, running on by one, and its count: any other line among them (blank
    // lines after the last aside) lost or gained a count, and ends the record.
    int last = 0;
    for (int line = head < 0 ? text.Count() : head + 1; line < text.Count(); ++line) {
      if (OnlyBlankLinesFrom(text, line)) break;
      const std::vector<std::string> tokens = SplitBlanks(text[line]);
      int channel = 0, count = 0;
      if (tokens.size() != 2 || HoldsControlCharacter(text[line]) || !TryStrToInt(tokens[0], channel) ||
          (counts.Count() > 0 && channel != last + 1) || !TryStrToInt(tokens[1], count))
        RefuseRecord("A line of the counts is not a channel and its count");
      last = channel;
      if (!counts.Add(count)) break;
    }
    if (counts.Refuse()) return;
    s.ChannelCount = counts.Count();
    s.CalibrationValid = CheckCalibration(s);
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "PGT ASC";
  } catch (const std::exception& e) {
    FailRead(s, std::string("Error reading the PGT ASC file: ") + e.what());
  }
}

void ReadAtasText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const LineText text(s.InputPath);
    int line = text.Find("DATE =");
    if (line >= 0) s.DateTimeText = AtasValue(text[line]);
    for (int i = 0; i < text.Count(); ++i) {
      if (text[i].find("TIME =") == std::string::npos || text[i].find("REALTIME =") != std::string::npos) continue;
      TakeNumber(AtasValue(text[i]), s.LiveTime, s.LiveTimeRead);
      break;
    }
    line = text.Find("REALTIME =");
    if (line >= 0) TakeNumber(AtasValue(text[line]), s.TrueTime, s.TrueTimeRead);
    AtasEnergyTable(s, text);
    if (!AtasCounts(s, text)) return;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "Atomtex ATAS";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the Atomtex ATAS spectrum file");
  }
}

void ReadPhdText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const LineText text(s.InputPath);
    PhdAcquisition(s, text);
    PhdEnergies(s, text);
    PhdSpectrum(s, text);
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "CTBTO Gamma PHD";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the CTBTO spectrum file");
  }
}

}  // namespace morvil
