#include "morvil/TessanSp.h"

#include <algorithm>

#include "morvil/CountStore.h"
#include "morvil/FreeFormatText.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"
#include "platform/Numbers.h"

namespace morvil {

namespace {

constexpr int kFreeTextLines = 4;

// Hexadecimal groups of `digits` digits, most significant first, across line breaks.  Only
// digits, A-F and blanks count (a blank as 0); anything else between them is ignored.
bool ReadHexGroups(TSpectrum& s, const std::vector<std::string>& lines, size_t first, int digits, int& stored) {
  uint64_t value = 0;
  int have = 0;
  for (size_t l = first; l < lines.size(); ++l) {
    for (char c : lines[l]) {
      const int d = c == ' ' ? 0 : HexDigitValue(c);
      if (d > 15) continue;
      value = value * 16 + static_cast<uint64_t>(d);
      if (++have < digits) continue;
      if (!PutCountOrRefuse(s, stored + 1, static_cast<double>(value))) return false;
      ++stored;
      value = 0;
      have = 0;
    }
  }
  return true;
}

}  // namespace

void ReadTessanSp(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::vector<std::string> lines = ReadTextLines(s.InputPath);
    if (lines.size() <= kFreeTextLines) throw MorvilError("No format line");
    const std::string& format = lines[kFreeTextLines];
    const std::string key = Copy(format, 1, 5);
    // The announced count must be a number even where the data decide the count.
    std::vector<std::string> rest = {Copy(format, 6, static_cast<int>(format.size()))};
    NumberStream head(rest, 0);
    double announced = 0.0;
    bool converted = false;
    if (key != "FREE," && key != "Z4DA," && key != "HDTA,") {
      FailRead(s, "Unrecognized SP format");
      return;
    }
    if (!head.Next(announced, converted) || !converted) throw MorvilError("No channel count");
    int stored = 0;
    if (key == "FREE,") {
      // The announced number of counts: a token that is no count, one past them or a blank line
      // between them is damage (the counts after it would each move a channel) and refuses the file;
      // counts that stop early at the end of the file were cut off, and the loss is named.
      bool blank = false;
      for (size_t line = kFreeTextLines + 1; line < lines.size(); ++line) {
        const std::vector<std::string> tokens = SplitTokens(lines[line]);
        if (tokens.empty()) {
          blank = stored > 0;
          continue;
        }
        if (blank) RefuseRecord("A blank line between the counts");
        for (const std::string& token : tokens) {
          if (stored >= announced) RefuseRecord("More counts than the " + FloatToStr(announced) + " announced");
          if (!PutCountOrRefuse(s, stored + 1, RecordValue(token))) return;
          ++stored;
        }
      }
      if (stored < announced)
        AddWarning(s, "The file ends early: " + FloatToStr(announced - stored) + " of its " + FloatToStr(announced) +
                          " channels are missing.");
    } else if (!ReadHexGroups(s, lines, kFreeTextLines + 1, key == "Z4DA," ? 4 : 8, stored)) {
      return;
    }
    s.ChannelCount = stored;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "TESSAN SP";
  } catch (const std::exception&) {
    FailRead(s, "Error reading the Tessan spectrum file");
  }
}

void WriteTessanSp(TSpectrum& s) {
  std::string out;
  for (int k = 0; k < kFreeTextLines; ++k) out += "Tessan Dummy Line\r\n";
  const int n = std::clamp(s.ChannelCount, 0, kMaxChannels);
  out += "FREE, " + std::to_string(n) + "\r\n";
  for (int k = 1; k <= n; ++k) {
    // The float nearest the largest count a file may hold lies past it: it gets the text that reads
    // back as itself.
    const double count = s.Counts[k];
    out += (platform::IsReadableFileValue(count) ? FloatToStr(count) : CountValueText(count)) + "\r\n";
  }
  SaveFileReplacing(s.OutputPath, out, WriterSource(s));
}

}  // namespace morvil
