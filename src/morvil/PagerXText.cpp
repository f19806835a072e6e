#include "morvil/PagerXText.h"

#include <string>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/LineText.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

bool IsHeader(const std::string& line) {
  return (Pos("=20", line) > 0 || Pos("STE", line) > 0) && (Pos("SRC LT=", line) > 0 || Pos("BKG LT=", line) > 0);
}

// "01=STE 2006Jan15 12:34:56 SRC LT=300", or the same with the date right after the '='.
void ReadHeader(TSpectrum& s, const std::string& line) {
  std::string rest = TrimText(line);
  const size_t cut = Pos("STE", rest) > 0 ? rest.find(' ') : rest.find('=');
  rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  const std::vector<std::string> t = SplitTokens(rest);
  if (t.size() < 3) return;
  const std::string& date = t[0];
  s.DateTimeText = MonthNameToNumber(Copy(date, 5, 3)) + "/" + Copy(date, 8, 2) + "/" + Copy(date, 1, 4) + " " + t[1];
  s.Title = t[2];
  const size_t title = rest.find(t[2], rest.find(t[1]) + t[1].size());
  const size_t equals = rest.find('=', title + t[2].size());
  if (equals == std::string::npos) return;
  int live = 0;
  const size_t end = rest.find(' ', equals + 1);
  if (TryStrToInt(rest.substr(equals + 1, end == std::string::npos ? std::string::npos : end - equals - 1), live)) {
    s.LiveTime = live;
    s.LiveTimeRead = 1;
  }
}

}  // namespace

void ReadPagerXText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const LineText> kept = LineText::Kept(s.InputPath);
    const std::vector<std::string>& lines = kept->Lines();
    const std::shared_ptr<const std::vector<int>> keptHeaders =
        KeptParse<std::vector<int>>(s.InputPath, "PagerX headers", [&lines](const std::shared_ptr<const std::string>&) {
          std::vector<int> headers;
          for (size_t i = 0; i < lines.size(); ++i) {
            if (IsHeader(lines[i])) headers.push_back(static_cast<int>(i));
          }
          return headers;
        });
    const std::vector<int>& headers = *keptHeaders;
    s.RecordCount = static_cast<int32_t>(headers.size());
    ClampRecordNumber(s);
    size_t next = 0;
    if (!headers.empty()) {
      const int header = headers[static_cast<size_t>(s.RecordNumber) - 1];
      ReadHeader(s, lines[header]);
      next = static_cast<size_t>(header) + 1;
    }
    int64_t channel = 0;
    for (size_t i = next; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // The next record's header starts with its number: its counts are not this record's.
      if (line.empty() || line[0] < '0' || line[0] > '9' || IsHeader(line)) break;
      size_t at = 0;
      for (;;) {
        const size_t comma = line.find(',', at);
        double count = 0.0;
        const std::string text = line.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!TryCountOrTerm(text, count)) break;
        StoreCount(s, ++channel, count);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    }
    s.ChannelCount = static_cast<int32_t>(channel);
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s) && s.DateTimeRead;
    // The file carries no calibration: the instrument's typical one is applied, with its warning.
    SetDefaultCalibration(s, kDefaultCalibrationPagerX);
    s.ParentFileType = "STE Pager-X";
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
}

}  // namespace morvil
