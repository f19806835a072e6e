#include "morvil/BtiText.h"

#include <cstdint>
#include <string>
#include <vector>

#include "morvil/CountStore.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

// More digits than this are no number the scan can use: it ends there.
constexpr size_t kMostDigits = 18;

// The keyed lines are searched in order, each from the line the previous one was found on.
class KeyedLines {
 public:
  explicit KeyedLines(const std::vector<std::string>& lines, int from) : lines_(lines), at_(from) {}
  // The text after the first `mark` of the next line holding `key`; false when none.
  bool After(const char* key, char mark, std::string& text) {
    const int found = FindLineWith(lines_, key, at_);
    if (found < 0) return false;
    at_ = found;
    const std::string& line = lines_[found];
    const size_t m = line.find(mark);
    text = m == std::string::npos ? std::string() : line.substr(m + 1);
    return true;
  }
  int Line() const { return at_; }

 private:
  const std::vector<std::string>& lines_;
  int at_;
};

void ReadStart(TSpectrum& s, const std::string& afterColon) {
  // Four characters (the weekday) follow the colon.
  const std::vector<std::string> t = SplitTokens(afterColon.size() > 4 ? afterColon.substr(4) : std::string());
  if (t.size() < 4) return;
  s.DateTimeText = MonthNameToNumber(t[0]) + "/" + t[1] + "/" + t[3] + " " + t[2];
  double value = 0.0;
  if (TryStrToDateTime(s.DateTimeText, value)) {
    s.AcquisitionDateTime = value;
  } else {
    s.DateTimeText.clear();
  }
}

// The "index:count" pairs of `text`: each count goes to channel index + 1; channels between
// written ones are 0.  Returns the highest channel written.  Every blank-separated field is a pair
// of an index above the one before and a count: any other field (a count split in two, a word, an
// emptied count) ends the record, where the scan for digits read on across it and moved counts.
int64_t ReadPairs(TSpectrum& s, const std::string& text) {
  int64_t highest = 0;
  for (const std::string& pair : SplitTokens(text)) {
    const size_t colon = pair.find(':');
    if (colon == std::string::npos || colon == 0 || colon > kMostDigits || pair.find_first_not_of("0123456789") != colon)
      RefuseRecord("'" + pair + "' is not a channel and its count");
    const int64_t channel = std::stoll(pair.substr(0, colon)) + 1;
    if (channel <= highest) RefuseRecord("Channel " + std::to_string(channel) + " does not follow the one before");
    if (channel > kMaxChannels) throw ChannelLimitError();
    const double count = RecordValue(std::string_view(pair).substr(colon + 1));
    for (int64_t k = highest + 1; k < channel; ++k) s.Counts[k] = 0.0f;
    StoreCount(s, channel, count);
    highest = channel;
  }
  return highest;
}

}  // namespace

void ReadBtiText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::vector<std::string> lines = ReadTextLines(s.InputPath);
    const int bti = FindLineWith(lines, "BTI");
    if (bti < 0) return;
    s.ParentFileType = lines[bti];
    KeyedLines keys(lines, bti);
    std::string text;
    if (keys.After("Run started at:", ':', text)) ReadStart(s, text);
    int seconds = 0;
    if (keys.After("Duration (s):", ':', text) && TryStrToInt(text, seconds)) {
      s.TrueTime = seconds;
      s.TrueTimeRead = 1;
    }
    double value = 0.0;
    if (keys.After("Dead Time (per cent):", ':', text) && s.TrueTimeRead && TryStrToFloat(text, value)) {
      s.LiveTime = (1.0 - value / 100.0) * s.TrueTime;
      s.LiveTimeRead = 1;
    }
    if (keys.After("Calibration : zero (ch)", ')', text) && TryStrToFloat(text, value)) s.EnergyCoefficients[0] = value;
    if (keys.After("Calibration : gain (keV/ch)", ')', text) && TryStrToFloat(text, value)) {
      s.EnergyCoefficients[1] = value;
      s.CalibrationValid = 1;
    }
    std::string rest;
    for (size_t i = static_cast<size_t>(keys.Line()) + 1; i < lines.size(); ++i) rest += lines[i] + "\n";
    s.ChannelCount = static_cast<int32_t>(ReadPairs(s, rest));
    FinishSpectrumRead(s);
    s.ReadOk = s.ChannelCount > 8;
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
}

}  // namespace morvil
