#include "morvil/ExploraniumAscii.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/LineText.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"
#include "stores/MorvilStores.h"

namespace morvil {

namespace {

constexpr const char* kLiveKey = "Live time (s)";
constexpr int kLiveKeyLength = 13;
constexpr int kHeaderSearchLines = 10;

std::string SeparatorsToBlanks(std::string line) {
  for (char& c : line) {
    if (c == ',' || c == '\t') c = ' ';
  }
  return line;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string LeadingToken(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  size_t end = at;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return std::string(text.substr(at, end - at));
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::string WithoutFirstToken(const std::string& text) {
  const std::string trimmed = TrimText(text);
  const size_t blank = trimmed.find(' ');
  return blank == std::string::npos ? std::string() : TrimText(trimmed.substr(blank));
}

// The header not yet split, as a view that only moves forward, with the next place of each word
// searched for once: a header of many cells is split in one pass.
class HeaderRest {
 public:
  explicit HeaderRest(std::string_view header) : rest_(header), offset_(0) {}
  std::string_view Text() const { return rest_; }
  // Moves the start on by `n` characters.
  void Skip(size_t n) {
    n = std::min(n, rest_.size());
    rest_.remove_prefix(n);
    offset_ += n;
  }
  void Trim() {
    const std::string_view t = Trimmed(rest_);
    Skip(static_cast<size_t>(t.data() - rest_.data()));
    rest_ = rest_.substr(0, t.size());
  }
  // 0-based place of `word` in the rest, npos when absent.
  size_t Find(std::string_view word, size_t& cachedAt) const {
    if (cachedAt != std::string_view::npos && cachedAt < offset_) cachedAt = FindFrom(word);
    if (cachedAt == kNotSearched) cachedAt = FindFrom(word);
    return cachedAt == std::string_view::npos ? cachedAt : cachedAt - offset_;
  }
  static constexpr size_t kNotSearched = std::string_view::npos - 1;

 private:
  size_t FindFrom(std::string_view word) const {
    const size_t at = rest_.find(word);
    return at == std::string_view::npos ? at : at + offset_;
  }
  std::string_view rest_;
  size_t offset_;
};

// An extra value named by `word` ends the cell; its value is left for the next cell's text.
void DropWord(HeaderRest& header, std::string_view word, size_t& cachedAt) {
  const size_t at = header.Find(word, cachedAt);
  if (at == std::string_view::npos) return;
  header.Skip(at + 1);
  header.Trim();
  header.Skip(word.size() - 1);
}

// One description per header cell: its text through the live time.
std::vector<std::string> SplitHeader(const std::string& whole) {
  std::vector<std::string> cells;
  HeaderRest header(whole);
  size_t live = HeaderRest::kNotSearched, neutron = HeaderRest::kNotSearched, gieger = HeaderRest::kNotSearched;
  for (size_t at = header.Find(kLiveKey, live); at != std::string_view::npos; at = header.Find(kLiveKey, live)) {
    // The key, one character after it, then the live time's value.
    const std::string_view text = header.Text();
    const std::string_view rest = Trimmed(text.substr(std::min(text.size(), at + kLiveKeyLength + 1)));
    const std::string value = LeadingToken(rest);
    cells.push_back(TrimText(std::string(text.substr(0, std::min(text.size(), at + kLiveKeyLength + 1))) + " " + value));
    // What follows the value, trimmed.
    header.Skip(static_cast<size_t>(rest.data() - text.data()));
    const size_t blank = header.Text().find(' ');
    if (blank == std::string_view::npos) {
      header.Skip(header.Text().size());
    } else {
      header.Skip(blank);
      header.Trim();
    }
    DropWord(header, "neutron", neutron);
    DropWord(header, "gieger", gieger);
  }
  return cells;
}

void ReadStart(TSpectrum& s, const std::string& cell) {
  const std::vector<std::string> t = SplitTokens(cell);
  if (t.size() >= 4) {
    s.DateTimeText = MonthNameToNumber(Copy(cell, 1, 3)) + "/" + t[1] + "/" + t[2] + " " + t[3];
    double value = 0.0;
    if (TryStrToDateTime(s.DateTimeText, value)) {
      s.AcquisitionDateTime = value;
      return;
    }
  }
  // "yy:mm:dd hh:mm:ss"
  const size_t c1 = cell.find(':');
  const size_t c2 = c1 == std::string::npos ? std::string::npos : cell.find(':', c1 + 1);
  const size_t blank = c2 == std::string::npos ? std::string::npos : cell.find(' ', c2 + 1);
  if (blank == std::string::npos) return;
  s.DateTimeText = cell.substr(c1 + 1, c2 - c1 - 1) + "/" + cell.substr(c2 + 1, blank - c2 - 1) + "/" +
                   cell.substr(0, c1) + " " + LeadingToken(cell.substr(blank));
}

// What a file holds for all its records: the header cells, one a record, and the rows of counts
// after the header line, one a channel, one cell a record.
struct ExploraniumColumns {
  bool header = false;
  std::vector<std::string> cells;
  // The cells of every row, row after row (a float, as a record holds it: a file of many records
  // holds more values than bytes of text per count), and where each row's start in them.
  std::vector<float> values;
  std::vector<size_t> rowStarts;
  // The texts of the cells that hold no count a spectrum can hold (a word, an empty cell, NaN, an
  // infinity, a magnitude past the bound), by place: each ends its own record.
  std::map<size_t, std::string> bad;
};

bool IsCellSeparator(char c) { return c == ',' || c == '\t'; }

// The cells of one row: each comma or tab ends one (an emptied cell is a cell); a row without
// either is split at its blanks.
std::vector<std::string_view> RowCells(std::string_view row) {
  std::vector<std::string_view> cells;
  const bool separated = std::any_of(row.begin(), row.end(), IsCellSeparator);
  for (size_t at = 0; at <= row.size();) {
    if (!separated) {
      while (at < row.size() && IsBlank(row[at])) ++at;
      if (at == row.size()) break;
    }
    size_t end = at;
    while (end < row.size() && (separated ? !IsCellSeparator(row[end]) : !IsBlank(row[end]))) ++end;
    cells.push_back(row.substr(at, end - at));
    at = end + 1;
  }
  return cells;
}

// The header among the first lines of `bytes`, and the rows of the text after it, read where they
// lie: a file of many records is never held as lines.
ExploraniumColumns ReadColumns(const std::string& bytes) {
  ExploraniumColumns file;
  size_t at = 0;
  for (int i = 0; i < kHeaderSearchLines && at < bytes.size() && !file.header; ++i) {
    // Line ends as the file's lines have them: CR LF, LF or CR.
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(at, end - at);
    at = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    file.header = line.find(kLiveKey) != std::string::npos;
    if (file.header) file.cells = SplitHeader(SeparatorsToBlanks(line));
  }
  if (!file.header || file.cells.empty()) return file;
  const size_t records = file.cells.size();
  std::string_view rest = std::string_view(bytes).substr(std::min(at, bytes.size()));
  // Blank lines after the last row end the table; one between rows is a row without cells.
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  // A row past the last channel a record holds is read only to refuse the records that reach it.
  for (size_t from = 0; from < rest.size() && file.rowStarts.size() <= static_cast<size_t>(kMaxChannels);) {
    size_t end = rest.find_first_of("\r\n", from);
    if (end == std::string_view::npos) end = rest.size();
    const std::vector<std::string_view> cells = RowCells(rest.substr(from, end - from));
    from = end + (rest.substr(end, 2) == "\r\n" ? 2 : 1);
    file.rowStarts.push_back(file.values.size());
    // A row holding more cells than there are records (empty ones after the last aside) holds a
    // count split in two, one holding fewer a cell lost or two joined: which record's cells moved is
    // not known, so the row is every record's damage.
    bool otherWidth = cells.size() < records;
    for (size_t r = records; r < cells.size() && !otherWidth; ++r)
      otherWidth = !TrimText(cells[r]).empty() || HoldsControlCharacter(cells[r]);
    // One damaged count empties one cell; a row of several empty cells is the rest of a row broken
    // by a line end (its separators filling it out), a row the other records' counts do not share.
    const auto empties = otherWidth ? 0 : std::count_if(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(records),
                                                        [](std::string_view cell) { return TrimText(cell).empty(); });
    otherWidth = otherWidth || empties > 1;
    for (size_t r = 0; r < records && (r < cells.size() || otherWidth); ++r) {
      if (otherWidth) {
        file.bad.emplace(file.values.size(), "a row of " + std::to_string(cells.size()) + " cells" +
                                                 (empties > 1 ? ", " + std::to_string(empties) + " of them empty" : ""));
        file.values.push_back(0.0f);
        continue;
      }
      double value = 0.0;
      // A bad cell belongs to one record: that record is refused when it is read, not the file
      // when its first record is.
      if (IsUnboundedNumber(cells[r]) || HoldsControlCharacter(cells[r]) || !TryStrToFloat(cells[r], value)) {
        file.bad.emplace(file.values.size(), TrimText(cells[r]));
        value = 0.0;
      }
      file.values.push_back(static_cast<float>(value));
    }
  }
  file.rowStarts.push_back(file.values.size());
  return file;
}

// Record `record`'s cell of every row, from channel 1.
int64_t ReadColumn(TSpectrum& s, const ExploraniumColumns& file, int record) {
  int64_t channels = 0;
  for (size_t row = 0; row + 1 < file.rowStarts.size(); ++row) {
    const size_t at = file.rowStarts[row] + static_cast<size_t>(record) - 1;
    auto where = [&] { return "Channel " + std::to_string(channels + 1) + " of record " + std::to_string(record); };
    if (at >= file.rowStarts[row + 1]) RefuseRecord(where() + " has no cell");
    if (!file.bad.empty()) {
      const auto bad = file.bad.find(at);
      if (bad != file.bad.end()) {
        RefuseUnboundedNumber(bad->second);
        RefuseRecord(where() + " holds '" + bad->second + "', not a count");
      }
    }
    StoreCount(s, ++channels, file.values[at]);
  }
  return channels;
}

struct Format {
  int channels;
  const char* type;
  int calibration;
  const char* warning;
};
constexpr Format kFormats[] = {
    {256, "Exploranium GR-130 ASCII", kDefaultCalibrationGr130NaI,
     "Warning: Default GR-130 energy calibration for NaI has been assumed. Select others from the Calibration "
     "menu. "},
    {1024, "Exploranium GR-135 ASCII", kDefaultCalibrationGr135NaI,
     "Warning: Default GR-135 energy calibration for NaI has been assumed. Select others from the Calibration "
     "menu. "},
    {0, "Exploranium ASCII", kDefaultCalibrationGr135NaI,
     "Warning: Bad number of channels. Default GR-135 energy calibration for NaI has been assumed. "},
};

}  // namespace

void ReadExploraniumAscii(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const ExploraniumColumns> file = KeptParse<ExploraniumColumns>(
        s.InputPath, "Exploranium columns",
        [](const std::shared_ptr<const std::string>& loaded) { return ReadColumns(*loaded); });
    if (!file->header) return;
    const std::vector<std::string>& cells = file->cells;
    s.RecordCount = static_cast<int32_t>(cells.size());
    if (s.RecordCount == 0) return;
    ClampRecordNumber(s);

    std::string cell = cells[static_cast<size_t>(s.RecordNumber) - 1];
    const int checksum = Pos("Checksum Error", cell);
    if (checksum > 0) {
      s.ErrorMessage = "Checksum error reported";
      s.ErrorFlag = 1;
      Delete(cell, checksum, 14);
    }
    while (cell.find("  ") != std::string::npos) cell = ReplaceAll(cell, "  ", " ");
    cell = WithoutFirstToken(cell);
    ReadStart(s, cell);
    double live = 0.0;
    if (TryStrToFloat(LeadingToken(Copy(cell, Pos(kLiveKey, cell) + kLiveKeyLength, static_cast<int>(cell.size()))),
                      live)) {
      s.LiveTime = live;
    }
    s.LiveTimeRead = s.LiveTime > 0;
    s.ChannelCount = 0;
    if (s.LiveTimeRead) {
      s.ChannelCount = static_cast<int32_t>(ReadColumn(s, *file, s.RecordNumber));
      // The last two channels hold no gamma counts.
      if (s.ChannelCount >= 2) s.Counts[s.ChannelCount - 1] = 0.0f;
      if (s.ChannelCount >= 1) s.Counts[s.ChannelCount] = 0.0f;
    }
    FinishSpectrumRead(s);
    s.ReadOk = s.LiveTimeRead && s.ChannelCount > 255;
    const Format* format = &kFormats[2];
    for (const Format& f : kFormats) {
      if (f.channels == s.ChannelCount) format = &f;
    }
    s.ParentFileType = format->type;
    SetDefaultCalibration(s, format->calibration);
    s.WarningText = format->warning;
    s.WarningPresent = 1;
  } catch (const ChannelLimitError& e) {
    FailRead(s, e.what());
  } catch (const std::exception&) {
    s.ReadOk = 0;
  }
  RefuseUnreadRecord(s);
}

}  // namespace morvil
