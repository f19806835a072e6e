#include "morvil/IaeaSpe.h"

#include <cmath>
#include <vector>

#include "morvil/Calibration.h"
#include "morvil/CountStore.h"
#include "morvil/FreeFormatText.h"
#include "morvil/StreamHelpers.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"
#include "platform/Numbers.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

constexpr int kMostSpeTerms = 5;  // what the program's SPE readers take on one calibration line

std::string CountText(float count) { return CountValueText(count); }

std::string ReadFlagLine(const char* head, int flag) {
  return std::string(head) + " read successfully from the original file: " +
         (flag ? "Yes" : "No (a default value is provided instead)");
}

// The calibration as written on "$MCA_CAL:" and "$ENER_FIT:": the three classic terms, or up to
// the last non-zero higher term (exponent form) when there is one.
std::vector<std::string> CalibrationTerms(const TSpectrum& s) {
  const double* c = s.EnergyCoefficients;
  int count = 3;
  for (int k = 3; k < kMostSpeTerms; ++k) {
    if (c[k] != 0.0) count = k + 1;
  }
  std::vector<std::string> terms = {FormatFixed(c[0], 3), FormatFixed(c[1], 6), FormatFixed(c[2], 12)};
  for (int k = 3; k < count; ++k) terms.push_back(platform::FormatExponent(c[k], 9, true));
  return terms;
}

// The lines of a text file and a cursor over its blank-separated tokens.
class SpeText {
 public:
  explicit SpeText(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) throw MorvilError("Cannot open file " + path);
    lines_ = SplitLines(bytes);
  }
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int i) const { return lines_[i]; }
  // The first line at or after `from` holding `head`, or -1.
  int Find(const std::string& head, int from = 0) const {
    for (int i = std::max(from, 0); i < Count(); ++i) {
      if (lines_[i].find(head) != std::string::npos) return i;
    }
    return -1;
  }
  using Tokens = std::vector<std::string>;
  static Tokens Split(const std::string& line) {
    Tokens tokens;
    size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      const size_t start = at;
      while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
      if (at > start) tokens.push_back(line.substr(start, at - start));
    }
    return tokens;
  }
  std::string LineAfter(int head) const { return head + 1 < Count() ? lines_[head + 1] : std::string(); }

  // Tokens from the line after `head` on, across lines.
  void StartTokens(int line) {
    line_ = line;
    column_ = 0;
  }
  bool NextToken(std::string& token) {
    while (line_ < Count()) {
      const std::string& text = lines_[line_];
      while (column_ < text.size() && (text[column_] == ' ' || text[column_] == '\t')) ++column_;
      if (column_ < text.size()) {
        const size_t start = column_;
        while (column_ < text.size() && text[column_] != ' ' && text[column_] != '\t') ++column_;
        token = text.substr(start, column_ - start);
        return true;
      }
      ++line_;
      column_ = 0;
    }
    return false;
  }
  // The next token as a number; the token is consumed even when it is not one.
  bool NextNumber(double& value) {
    std::string token;
    return NextToken(token) && TryStrToFloat(token, value);
  }
  // A calibration term: NaN, an infinity or a magnitude past the bound refuses the record.
  bool NextTerm(double& value) {
    std::string token;
    return NextToken(token) && TryCountOrTerm(token, value);
  }

 private:
  std::vector<std::string> lines_;
  int line_ = 0;
  size_t column_ = 0;
};

bool MorvilValue(const std::string& line, const char* key, std::string& value) {
  if (line.find(key) == std::string::npos) return false;
  const size_t colon = line.find(':');
  value = TrimText(line.substr(colon + 1));
  return true;
}

void ReadMorvilBlock(TSpectrum& s, const SpeText& text) {
  const int head = text.Find("$MORVIL:");
  if (head < 0) return;
  for (int i = head + 1; i < text.Count(); ++i) {
    const std::string& line = text.Line(i);
    if (!TrimText(line).empty() && TrimText(line)[0] == '$') break;
    std::string value;
    if (MorvilValue(line, "TALMIR Tag character is:", value)) {
      s.PcfTagChar = value.empty() ? 'N' : value[0];  // a blank tag reads as the default tag
    } else if (MorvilValue(line, "Error message:", value)) {
      s.ErrorMessage = value;
      s.ErrorFlag = value != "None";
    } else if (MorvilValue(line, "Warning:", value)) {
      s.WarningText = value;
      s.WarningPresent = value != "None";
    } else if (MorvilValue(line, "Information:", value)) {
      s.InformationText = value;
      s.InformationPresent = value != "None";
    } else if (MorvilValue(line, "Neutrons:", value)) {
      if (value != "not available") {
        double n = 0.0;
        s.NeutronsPresent = TryStrToFloat(value, n);
        if (s.NeutronsPresent) s.NeutronCounts = n;
      }
    }
  }
}

void ReadTimesAndDate(TSpectrum& s, SpeText& text) {
  const int date = text.Find("$DATE_MEA:");
  if (date >= 0) s.DateTimeText = text.LineAfter(date);
  const int times = text.Find("$MEAS_TIM:");
  if (times >= 0) {
    text.StartTokens(times + 1);
    double value = 0.0;
    if (text.NextNumber(value)) {
      s.LiveTime = value;
      s.LiveTimeRead = 1;
    }
    if (text.NextNumber(value)) {
      s.TrueTime = value;
      s.TrueTimeRead = 1;
    }
  }
  const int neutrons = text.Find("$NEUTRON_COUNT:");
  if (neutrons >= 0) {
    text.StartTokens(neutrons + 1);
    double value = 0.0;
    if (text.NextNumber(value)) {
      s.NeutronCounts = value;
      s.NeutronsPresent = 1;
    }
  }
}

// The channel count the "$DATA:" range line ("first last") names; -1 when it names none.
int64_t RangeChannels(const std::string& range) {
  const SpeText::Tokens t = SpeText::Split(range);
  double first = 0.0, last = 0.0;
  if (t.size() != 2 || !TryStrToFloat(t[0], first) || !TryStrToFloat(t[1], last) || first != std::floor(first) ||
      last != std::floor(last) || last < first || last - first >= 1e9)
    return -1;
  return static_cast<int64_t>(last - first + 1);
}

// The "$DATA:" counts, one a line after the range line; returns the line after the last count (or
// -1 without a data section).  A line among them that is no count (a word, two numbers, a blank line
// with counts after it), or other than the range's number of counts before the next section, is
// damage and refuses the file: the counts after it would each move a channel, or the spectrum would
// be read short.  Counts that run to the end of the file and are fewer than the range names were cut
// off: they are kept, and the loss is named.
int ReadData(TSpectrum& s, const SpeText& text) {
  const int head = text.Find("$DATA:");
  if (head < 0) return -1;
  const int64_t declared = RangeChannels(text.LineAfter(head));
  // Without its range line the first count would be taken for it, and every count after it read a
  // channel low.
  if (declared < 0) RefuseRecord("The line after \"$DATA:\" is not the range of channels (\"first last\")");
  int line = head + 2;
  int64_t stored = 0;
  bool blank = false;
  for (; line < text.Count(); ++line) {
    const std::string& l = text.Line(line);
    if (!l.empty() && l[0] == '$') break;
    if (TrimText(l).empty()) {
      blank = true;
      continue;
    }
    if (blank) RefuseRecord("A blank line between the counts");
    double value = 0.0;
    // A NUL beside a count is no blank around it, though the trim takes it for one.
    if (HoldsControlCharacter(l) || !TryCountOrTerm(l, value))
      RefuseRecord("Channel " + std::to_string(stored + 1) + "'s line holds no count");
    // A count past the record's last channel: the spectrum is longer than can be converted.
    if (stored == kMaxChannels) {
      s.ChannelCount = kMaxChannels + 1;
      return line;
    }
    PutCount(s, static_cast<int>(++stored), value);
  }
  s.ChannelCount = static_cast<int32_t>(stored);
  const bool atEnd = line >= text.Count();
  if (declared >= 0 && stored < declared && atEnd) {
    AddWarning(s, "The file ends early: " + std::to_string(declared - stored) + " of its " + std::to_string(declared) +
                      " channels are missing.");
  } else if (declared >= 0 && stored != declared) {
    RefuseRecord("The file holds " + std::to_string(stored) + " counts, and its range names " + std::to_string(declared));
  }
  return line;
}

bool ReadMcaCal(TSpectrum& s, SpeText& text) {
  const int head = text.Find("$MCA_CAL:");
  if (head < 0) return false;
  text.StartTokens(head + 1);
  double k = 0.0;
  if (!text.NextNumber(k)) return false;
  if (k >= 1 && k <= kMostSpeTerms && k == std::floor(k)) {
    for (int i = 0; i < static_cast<int>(k); ++i) {
      double value = 0.0;
      if (!text.NextTerm(value)) {
        s.CalibrationValid = 0;
        return false;
      }
      s.EnergyCoefficients[i] = value;
    }
  }
  s.CalibrationValid = s.EnergyCoefficients[1] > 0.0;
  return s.CalibrationValid;
}

bool ReadEnerFit(TSpectrum& s, SpeText& text) {
  const int head = text.Find("$ENER_FIT:");
  if (head < 0) return false;
  text.StartTokens(head + 1);
  double offset = 0.0, gain = 0.0;
  if (!text.NextTerm(offset) || !text.NextTerm(gain)) return false;
  s.EnergyCoefficients[0] = offset;
  s.EnergyCoefficients[1] = gain;
  s.CalibrationValid = gain > 0.0;
  double value = 0.0;
  s.EnergyCoefficients[2] = text.NextTerm(value) ? value : 0.0;
  // Higher terms, when the line holds them.
  for (int k = 3; k < kMostSpeTerms && text.NextTerm(value); ++k) s.EnergyCoefficients[k] = value;
  return s.CalibrationValid;
}

bool ReadCalibrationPoints(TSpectrum& s, SpeText& text) {
  int head = -1;
  for (int i = 0; i < text.Count() && head < 0; ++i) {
    if (text.Line(i).find("$ENER_DATA:") != std::string::npos ||
        text.Line(i).find("$MCA_CAL_DATA:") != std::string::npos)
      head = i;
  }
  if (head < 0) return false;
  text.StartTokens(head + 1);
  double announced = 0.0;
  if (!text.NextNumber(announced)) return false;
  s.CalibrationPointCount = 0;
  bool dropped = false;
  for (double k = 0; k < announced; ++k) {
    double channel = 0.0, energy = 0.0;
    if (!text.NextNumber(channel) || !text.NextNumber(energy)) break;
    if (!PutCalibrationPoint(s, channel, energy)) {
      dropped = true;
      break;
    }
  }
  if (dropped) AddWarning(s, "Only the first " + std::to_string(kMaxCalibrationPoints) + " calibration points were read.");
  FitCalibrationFromPoints(s);
  s.CalibrationPointCount = 0;
  return s.CalibrationValid;
}

void ReadIdentifyParameters(TSpectrum& s, SpeText& text) {
  const int head = text.Find("$IDENTIFY_PARAMETER:");
  if (head < 0) return;
  auto valueAfter = [&](const char* key, double& value) {
    const int line = text.Find(key, head);
    if (line < 0) return false;
    text.StartTokens(line + 1);
    return text.NextNumber(value);
  };
  double gain = 0.0;
  if (!valueAfter("Energieeichung_Steigung:", gain)) return;
  s.EnergyCoefficients[1] = gain;
  s.CalibrationValid = gain > 0.0;
  double value = 0.0;
  s.EnergyCoefficients[0] = valueAfter("Energieeichung_Offset:", value) ? value : 0.0;
  s.EnergyCoefficients[2] = valueAfter("Energieeichung_Quadrat:", value) ? value : 0.0;
}

// A spectrum longer than the record holds is refused rather than cut.
bool ChannelCountFits(TSpectrum& s) {
  if (s.ChannelCount <= kMaxChannels) return true;
  FailRead(s, "The spectrum has " + std::to_string(s.ChannelCount) + " channels, more than the " +
                  std::to_string(kMaxChannels) + " that can be converted");
  return false;
}

}  // namespace

std::string FormatIaeaSpe(TSpectrum& s) {
  std::string out;
  auto line = [&out](const std::string& text) { out += OneLine(text) + "\r\n"; };
  const std::string title = TrimText(s.Title);
  line("$SPEC_ID:");
  line(title.empty() ? "None" : title);
  line("$MEAS_TIM:");
  line(FormatFixed(s.LiveTime, 2) + " " + FormatFixed(s.TrueTime, 2));
  line("$DATE_MEA:");
  line(s.DateTimeText);
  line("$DATA:");
  const int n = std::min<int>(std::max(s.ChannelCount, 0), kMaxChannels);
  line("1 " + std::to_string(n));
  // A count's text is digits, a sign and a point only: it needs no line clean-up.
  out.reserve(out.size() + static_cast<size_t>(n) * 10 + 2048);
  for (int k = 1; k <= n; ++k) (out += CountText(s.Counts[k])) += "\r\n";
  if (!s.SampleDescription.empty()) {
    line("$SAMPLE_DESCRIPTION:");
    line(s.SampleDescription);
  }
  if (s.CalibrationValid) {
    const std::vector<std::string> terms = CalibrationTerms(s);
    std::string joined;
    for (const std::string& t : terms) joined += (joined.empty() ? "" : " ") + t;
    line("$MCA_CAL:");
    line(std::to_string(terms.size()));
    line(joined);
    line("$ENER_FIT:");
    line(joined);
    line("$MCA_CAL_DATA:");
    line("3");
    for (double share : {0.25, 0.5, 0.75}) {
      const int64_t channel = RoundEven(n * share);
      const int64_t energy = RoundEven(ChnToEgy(s, static_cast<double>(channel)));
      line(std::to_string(channel) + " " + std::to_string(energy));
    }
  }
  line("$MORVIL:");
  line("Parent file specification: " + s.InputPath);
  line(std::string("Successful read of spectrum: ") + (s.ReadOk ? "Yes" : "No"));
  line("Error message: " + (s.ErrorFlag ? s.ErrorMessage : std::string("None")));
  line("Warning: " + (s.WarningPresent ? s.WarningText : std::string("None")));
  line("Information: " + (s.InformationPresent ? s.InformationText : std::string("None")));
  line("Neutrons: " + (s.NeutronsPresent ? std::to_string(WholeValueForFile(s.NeutronCounts, "neutron count")) : std::string("not available")));
  line("Number of spectral records in the parent file: " + std::to_string(s.RecordCount));
  line("Record number of this spectrum in the parent file: " + std::to_string(s.RecordNumber));
  line(ReadFlagLine("Date and time of acquisition", s.DateTimeRead));
  line(ReadFlagLine("Live time", s.LiveTimeRead));
  line(ReadFlagLine("True time", s.TrueTimeRead));
  line(std::string("TALMIR Tag character is: ") + s.PcfTagChar);
  line(std::string("Version: ") + kVersion);
  line("Parent file type: " + s.ParentFileType);
  return out;
}

void WriteIaeaSpe(TSpectrum& s) {
  const std::string& input = s.OriginalInputPath.empty() ? s.InputPath : s.OriginalInputPath;
  SaveFileReplacing(s.OutputPath, FormatIaeaSpe(s), input);
}

void ReadIaeaSpe(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    SpeText text(s.InputPath);
    const int id = text.Find("$SPEC_ID:");
    if (id >= 0) s.Title = text.LineAfter(id);
    ReadMorvilBlock(s, text);
    ReadTimesAndDate(s, text);
    ReadData(s, text);
    if (!ChannelCountFits(s)) return;
    const int description = text.Find("$SAMPLE_DESCRIPTION:");
    if (description >= 0) s.SampleDescription = text.LineAfter(description);
    SplitTitle(s);
    if (!ReadMcaCal(s, text) && !ReadEnerFit(s, text) && !ReadCalibrationPoints(s, text)) {
      ReadIdentifyParameters(s, text);
    }
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    // A file of this layout that holds too few channels is refused: another reader would read its
    // header's numbers as counts.
    if (!s.ReadOk) RefuseRead();
    s.ParentFileType = "IAEA SPE";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the Iaea SPE spectrum file");
  }
}

void ReadMiniMca166Spe(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    SpeText text(s.InputPath);
    ReadTimesAndDate(s, text);
    const int dataEnd = ReadData(s, text);
    if (!ChannelCountFits(s)) return;
    const int head = text.Find("$ENER_TABLE:", std::max(dataEnd, 0));
    if (head >= 0) {
      try {
        text.StartTokens(head + 1);
        double announced = 0.0;
        if (!text.NextNumber(announced) || announced != std::floor(announced) || announced < 0 || announced > 1e9)
          throw MorvilError("Bad energy table");
        s.ChannelCount = static_cast<int32_t>(announced);
        s.SplinePointCount = 0;
        bool dropped = false;
        for (int line = head + 2; line < text.Count() && s.SplinePointCount + (dropped ? 1 : 0) < announced; ++line) {
          SpeText::Tokens tokens = SpeText::Split(text.Line(line));
          double channel = 0.0, energy = 0.0;
          if (tokens.size() < 2 || !TryStrToFloat(tokens[0], channel) || !TryStrToFloat(tokens[1], energy)) continue;
          if (!PutSplinePoint(s, channel + 0.5, energy)) {
            dropped = true;
            break;
          }
        }
        if (dropped)
          AddWarning(s, "Only the first " + std::to_string(kMaxSplinePoints) + " entries of the energy table were read.");
        SetupSpline(g_SplineChannels, g_SplineEnergies, g_SplineSecondDerivatives, s.SplinePointCount);
        s.CalibrationValid = s.SplinePointCount > 0;
        s.EnergyTableCalibration = 1;
        if (s.SplinePointCount > 0) g_TableMaxEnergy = g_SplineEnergies[s.SplinePointCount];
      } catch (const MorvilError&) {
        s.CalibrationValid = 0;
      }
    }
    if (!ChannelCountFits(s)) return;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    // As an IAEA SPE file: one cut short of the channels the readers take is refused, not read by
    // the last-try text reader with its header's numbers as counts.
    if (!s.ReadOk) RefuseRead();
    s.ParentFileType = "IAEA SPE miniMCA166";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the Iaea SPE miniMCA166 spectrum file");
  }
}

}  // namespace morvil
