#include "morvil/ExploraniumAscii.h"

#include <string>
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

std::string FirstToken(const std::string& text) {
  const std::vector<std::string> t = SplitTokens(text);
  return t.empty() ? std::string() : t[0];
}

std::string WithoutFirstToken(const std::string& text) {
  const std::string trimmed = TrimText(text);
  const size_t blank = trimmed.find(' ');
  return blank == std::string::npos ? std::string() : TrimText(trimmed.substr(blank));
}

// An extra value named by `word` ends the cell; its value is left for the next cell's text.
void DropWord(std::string& header, const std::string& word) {
  const int at = Pos(word, header);
  if (at == 0) return;
  Delete(header, 1, at);
  header = TrimText(header);
  Delete(header, 1, static_cast<int>(word.size()) - 1);
}

// One description per header cell: its text through the live time.
std::vector<std::string> SplitHeader(std::string header) {
  std::vector<std::string> cells;
  for (int at = Pos(kLiveKey, header); at > 0; at = Pos(kLiveKey, header)) {
    const std::string rest = TrimText(Copy(header, at + kLiveKeyLength + 1, static_cast<int>(header.size())));
    cells.push_back(TrimText(Copy(header, 1, at + kLiveKeyLength) + " " + FirstToken(rest)));
    header = WithoutFirstToken(rest);
    DropWord(header, "neutron");
    DropWord(header, "gieger");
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
                   cell.substr(0, c1) + " " + FirstToken(cell.substr(blank));
}

// What a file holds for all its records: the header cells, one a record, and the numbers after
// the header line up to the first text that is not one (values run on across line ends).
struct ExploraniumColumns {
  bool header = false;
  std::vector<std::string> cells;
  std::vector<double> values;
};

ExploraniumColumns ReadColumns(const std::vector<std::string>& lines) {
  ExploraniumColumns file;
  int header = -1;
  for (int i = 0; i < kHeaderSearchLines && i < static_cast<int>(lines.size()) && header < 0; ++i) {
    if (lines[i].find(kLiveKey) != std::string::npos) header = i;
  }
  if (header < 0) return file;
  file.header = true;
  file.cells = SplitHeader(SeparatorsToBlanks(lines[header]));
  if (file.cells.empty()) return file;
  std::vector<std::string> data;
  for (size_t i = static_cast<size_t>(header) + 1; i < lines.size(); ++i) data.push_back(SeparatorsToBlanks(lines[i]));
  NumberCursor cursor(data, 0);
  double value = 0.0;
  while (cursor.Next(value) == NumberCursor::kNumber) file.values.push_back(value);
  return file;
}

// Record `record` of `records` values per channel.
int64_t ReadColumn(TSpectrum& s, const std::vector<double>& values, int record, int records) {
  int64_t channels = 0;
  for (size_t first = 0;; first += static_cast<size_t>(records)) {
    if (first + static_cast<size_t>(record) > values.size()) return channels;
    StoreCount(s, ++channels, values[first + static_cast<size_t>(record) - 1]);
    if (first + static_cast<size_t>(records) > values.size()) return channels;
  }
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
        [&s](const std::shared_ptr<const std::string>&) { return ReadColumns(LineText::Kept(s.InputPath)->Lines()); });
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
    if (TryStrToFloat(FirstToken(Copy(cell, Pos(kLiveKey, cell) + kLiveKeyLength, static_cast<int>(cell.size()))),
                      live)) {
      s.LiveTime = live;
    }
    s.LiveTimeRead = s.LiveTime > 0;
    s.ChannelCount = 0;
    if (s.LiveTimeRead) {
      s.ChannelCount = static_cast<int32_t>(ReadColumn(s, file->values, s.RecordNumber, s.RecordCount));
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
}

}  // namespace morvil
