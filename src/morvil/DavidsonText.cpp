#include "morvil/DavidsonText.h"

#include <string>
#include <vector>

#include "morvil/CountStore.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

// A data line keeps only its counts: its "CH" label and the channel number after it go.
std::string CountsOnly(std::string line) {
  const int ch = Pos("CH", line);
  if (ch > 0) Delete(line, 1, ch + 1);
  const size_t first = line.find_first_not_of(' ');
  line.erase(0, first == std::string::npos ? line.size() : first);
  const size_t blank = line.find(' ');
  if (blank != std::string::npos) line.erase(0, blank + 1);
  return line;
}

// "hh:mm:ss dd-Mon-yy" or "hh:mm:ss mm/dd/yy" after "ACQ AT".
void ReadStart(TSpectrum& s, const std::string& line) {
  const int at = Pos("ACQ AT", line);
  const std::string text = TrimText(Copy(line, at + 7, static_cast<int>(line.size())));
  const std::string time = Copy(text, 1, 8);
  const size_t blank = text.find(' ');
  const std::string date = blank == std::string::npos ? std::string() : TrimText(text.substr(blank));
  if (date.size() == 9) {
    s.DateTimeText = MonthNameToNumber(Copy(date, 4, 3)) + "/" + Copy(date, 1, 2) + "/" + Copy(date, 8, 2) + " " + time;
  } else {
    s.DateTimeText = Copy(date, 1, 2) + "/" + Copy(date, 4, 2) + "/" + Copy(date, 7, 2) + " " + time;
  }
}

// The text after `key` and one more character, up to the next "S".
double TimeAfter(const std::string& line, const char* key) {
  const std::string rest = Copy(line, Pos(key, line) + static_cast<int>(std::string(key).size()) + 1,
                                static_cast<int>(line.size()));
  const int end = Pos("S", rest);
  return StrToFloat(TrimText(end > 0 ? Copy(rest, 1, end - 1) : rest));
}

}  // namespace

void ReadDavidsonText(TSpectrum& s) {
  ResetSpectrum(s);
  s.ParentFileType = "Davidson";
  try {
    const std::vector<std::string> lines = ReadTextLines(s.InputPath);
    std::vector<std::string> copy, kept;  // kept: the lines copied, as the file has them
    int stabilizer = -1;
    for (const std::string& line : lines) {
      if (!NotBlank(line)) continue;
      kept.push_back(line);
      if (stabilizer < 0) {
        copy.push_back(line);
        if (line.find("STABILIZER=") != std::string::npos) stabilizer = static_cast<int>(copy.size()) - 1;
      } else {
        copy.push_back(CountsOnly(line));
      }
    }
    if (stabilizer < 0) return;
    WriteTextLines(g_WorkFolder + "Scratch1.txt", copy);

    const int start = FindLineWith(copy, "ACQ AT");
    if (start >= 0) ReadStart(s, copy[start]);
    const int times = FindLineWith(copy, "LIVE TIME");
    if (times >= 0) {
      s.LiveTime = TimeAfter(copy[times], "LIVE TIME");
      s.LiveTimeRead = 1;
      if (copy[times].find("REAL TIME") != std::string::npos) {
        s.TrueTime = TimeAfter(copy[times], "REAL TIME");
        s.TrueTimeRead = 1;
      }
    }
    // Each data line's "CH n:" names the channel (from 0) of its first count: a line that does not
    // run on from the one before lost or gained a count (an emptied one, a count split in two), and
    // a count line without its label is a line broken off another.
    // The last line has no label after it: it may hold no more counts than the first.
    int64_t channel = 0;
    size_t width = 0;
    for (size_t i = static_cast<size_t>(stabilizer) + 1; i < kept.size(); ++i) {
      const std::string& line = kept[i];
      const int ch = Pos("CH", line);
      const size_t colon = line.find(':');
      int label = -1;
      if (ch <= 0 || colon == std::string::npos || colon < static_cast<size_t>(ch) + 1 ||
          !TryStrToInt(TrimText(line.substr(static_cast<size_t>(ch) + 1, colon - static_cast<size_t>(ch) - 1)), label) ||
          label != static_cast<int>(channel))
        RefuseRecord("A count line does not start at the channel its counts run on to");
      const std::vector<std::string> tokens = SplitTokens(std::string_view(line).substr(colon + 1));
      if (width == 0) width = tokens.size();
      if (tokens.size() > width) RefuseRecord("A count line holds more counts than the first");
      for (const std::string& token : tokens) StoreCount(s, ++channel, RecordValue(token));
    }
    s.ChannelCount = static_cast<int32_t>(channel);
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    FailRead(s, "Error reading the Davidson spectrum file");
  }
}

}  // namespace morvil
