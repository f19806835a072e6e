#include "morvil/PagerXText.h"

#include <algorithm>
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

// The value most of `values` hold; -1 when no value is held by more of them than every other.
int64_t MostCommonOrNone(std::vector<int64_t> values) {
  std::sort(values.begin(), values.end());
  int64_t best = -1;
  size_t most = 0;
  bool tie = false;
  for (size_t i = 0; i < values.size();) {
    size_t j = i;
    while (j < values.size() && values[j] == values[i]) ++j;
    if (j - i > most) {
      best = values[i];
      most = j - i;
      tie = false;
    } else if (j - i == most) {
      tie = true;
    }
    i = j;
  }
  return tie ? -1 : best;
}

}  // namespace

void ReadPagerXText(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    // Every header holds "LT="; the file is read line by line from the record's header, never held
    // whole as lines.
    const std::shared_ptr<const KeyedLines> file = KeptKeyedLines(s.InputPath, "PagerX times", "LT=");
    const std::shared_ptr<const std::vector<size_t>> keptHeaders =
        KeptParse<std::vector<size_t>>(s.InputPath, "PagerX headers", [&file](const std::shared_ptr<const std::string>&) {
          std::vector<size_t> headers;
          for (const size_t at : file->starts) {
            if (IsHeader(file->Line(at))) headers.push_back(at);
          }
          return headers;
        });
    const std::vector<size_t>& headers = *keptHeaders;
    // The layout announces no channel count, but the records of a file come from one instrument:
    // a record holding another count than most of them do (a count split over two lines, the last
    // line one count longer) is damaged.
    const std::shared_ptr<const int64_t> keptChannels =
        KeptParse<int64_t>(s.InputPath, "PagerX channels", [&file, &headers](const std::shared_ptr<const std::string>&) {
          std::vector<int64_t> fields;
          for (size_t h = 0; h < headers.size(); ++h) {
            const size_t end = h + 1 < headers.size() ? headers[h + 1] : file->bytes->size();
            int64_t n = 0;
            for (size_t at = file->NextLine(headers[h]); at < end; at = file->NextLine(at)) {
              const std::string line = file->Line(at);
              if (line.empty() || line[0] < '0' || line[0] > '9') continue;
              n += static_cast<int64_t>(std::count(line.begin(), line.end(), ',')) + 1;
              if (TrimText(line.substr(line.rfind(',') == std::string::npos ? 0 : line.rfind(',') + 1)).empty()) --n;
            }
            fields.push_back(n);
          }
          return MostCommonOrNone(fields);
        });
    // Each header starts with its record's number, one above the one before (0 after 9, 99, ...): the first record whose
    // header breaks that run, or whose header is gone (counts before the first header), begins the
    // records a damaged header line ends; 0 when the run is whole.
    const std::shared_ptr<const int64_t> keptBroken =
        KeptParse<int64_t>(s.InputPath, "PagerX numbering", [&file, &headers](const std::shared_ptr<const std::string>&) {
          if (headers.empty()) return int64_t{0};
          for (size_t at = 0; at < headers[0] && at < file->bytes->size(); at = file->NextLine(at)) {
            const std::string line = TrimText(file->Line(at));
            if (!line.empty() && line[0] >= '0' && line[0] <= '9') return int64_t{1};
          }
          int previous = 0;
          for (size_t h = 0; h < headers.size(); ++h) {
            const std::string line = TrimText(file->Line(headers[h]));
            const size_t equals = line.find('=');
            int number = 0;
            if (equals == std::string::npos || !TryStrToInt(line.substr(0, equals), number)) return static_cast<int64_t>(h + 1);
            // The number field is as wide as the instrument's record store: after 99 (or 9, 999)
            // it starts again at 0.
            const bool wrapped = number == 0 && (previous == 9 || previous == 99 || previous == 999 || previous == 9999);
            if (h > 0 && number != previous + 1 && !wrapped) return static_cast<int64_t>(h + 1);
            previous = number;
          }
          return int64_t{0};
        });
    s.RecordCount = static_cast<int32_t>(headers.size());
    ClampRecordNumber(s);
    if (*keptBroken > 0 && s.RecordNumber >= *keptBroken)
      RefuseRecord("The header line of record " + std::to_string(*keptBroken) + " is damaged or lost");
    size_t next = 0;
    if (!headers.empty()) {
      const size_t header = headers[static_cast<size_t>(s.RecordNumber) - 1];
      ReadHeader(s, file->Line(header));
      next = file->NextLine(header);
    }
    // The counts end at the first line that is empty or text; a count line after it in the same
    // record (before the next header) shows that the counts were cut there.
    int64_t channel = 0;
    bool ended = false, textAfter = false;
    int64_t textLines = 0;
    // Every count line holds as many counts as the first, the last one no more: a line of another
    // width holds a count split in two or two joined.
    int64_t width = 0, lastWidth = 0;
    for (size_t at = next; at < file->bytes->size(); at = file->NextLine(at)) {
      const std::string line = file->Line(at);
      // The next record's header starts with its number: its counts are not this record's.  Only
      // the file's end may follow a text line (an export's last): before a header it is the rest of
      // a count broken off by a line end, or a line put among the records.
      if (IsHeader(line)) {
        if (textAfter) RefuseRecord("A line that is no count follows the counts of record " + std::to_string(s.RecordNumber));
        break;
      }
      const bool countLine = !line.empty() && line[0] >= '0' && line[0] <= '9';
      // A line of comma-separated fields that does not start with a count is a count line damaged
      // (a text line, such as an export's last, holds no comma): ending the counts there would cut
      // them short unseen.
      if (!countLine && line.find(',') != std::string::npos)
        RefuseRecord("A count line of record " + std::to_string(s.RecordNumber) + " does not start with a count");
      if (!countLine) {
        ended = true;
        textAfter = textAfter || !TrimText(line).empty();
        textLines += TrimText(line).empty() ? 0 : 1;
        continue;
      }
      if (ended) RefuseRecord("A line between the counts of record " + std::to_string(s.RecordNumber));
      if (lastWidth != width) RefuseRecord("A count line of record " + std::to_string(s.RecordNumber) + " is short");
      // Every field of a count line is a count; a comma ending the line ends its last one.
      const int64_t before = channel;
      size_t from = 0;
      for (;;) {
        const size_t comma = line.find(',', from);
        const std::string text = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (comma == std::string::npos && from > 0 && TrimText(text).empty()) break;
        StoreCount(s, ++channel, RecordValue(text));
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
      lastWidth = channel - before;
      if (width == 0) width = lastWidth;
      if (lastWidth > width) RefuseRecord("A count line of record " + std::to_string(s.RecordNumber) + " is too long");
    }
    if (headers.size() > 1 && channel != *keptChannels)
      RefuseRecord("Record " + std::to_string(s.RecordNumber) + " holds " + std::to_string(channel) +
                   " counts, not as many as the file's other records");
    s.ChannelCount = static_cast<int32_t>(channel);
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s) && s.DateTimeRead;
    // The file carries no calibration: the instrument's typical one is applied, with its warning.
    SetDefaultCalibration(s, kDefaultCalibrationPagerX);
    // Text after the last record's counts (an export's last lines) is no part of it.
    if (static_cast<size_t>(s.RecordNumber) == headers.size()) NoteAfterLastRecord(s, textLines);
    s.ParentFileType = "STE Pager-X";
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
  RefuseUnreadRecord(s);
}

}  // namespace morvil
