#include "morvil/TalmirAsc.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/FreeFormatText.h"
#include "morvil/LineText.h"
#include "morvil/Messages.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/WriteDispatch.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr int kNumbersBeforeCounts = 10;
constexpr int kValuesPerLine = 16;
constexpr const char* kTagCharacters = "BCKNTckt";

char CheckedTag(char tag) { return std::string_view(kTagCharacters).find(tag) == std::string_view::npos ? 'N' : tag; }

// "dd-mmm-yyyy hh:mm:ss" as month/day/two-digit year and the time.
void ReadDateLine(TSpectrum& s, const std::string& line) {
  if (line.size() <= 16) return;
  const std::string month = MonthNameToNumber(Copy(line, 4, 3));
  if (month != "00") s.DateTimeText = month + "/" + Copy(line, 1, 2) + "/" + Copy(line, 10, 11);
}

// The first two of `lines` are a channel count and a record line ("!      Record #1"), as the
// library's own files start.
bool CountThenRecord(const std::vector<std::string>& lines) {
  int channels = 0;
  return lines.size() >= 2 && TryStrToInt(TrimText(lines[0]), channels) && channels >= 0 &&
         TrimText(lines[1]).rfind('!', 0) == 0;
}

// The first lines of a file: only they are looked at, so a record read of a long file does not
// pass through all of it.
std::vector<std::string> HeadLines(const std::string& bytes) {
  return SplitLines(bytes.substr(0, std::min<size_t>(bytes.size(), 4096)));
}

// A file this layout appends to: text that starts as the library's own files do.  An empty file is
// started afresh.
bool IsAscFile(const std::string& bytes) {
  return bytes.empty() || (bytes.find('\0') == std::string::npos && CountThenRecord(HeadLines(bytes)));
}

// Text that starts as this layout's files do: with a record line, or with a channel count and one.
// A NUL or any other damage further on is its record's, not the mark of another layout.
bool StartsAsAsc(const std::string& bytes) {
  const std::vector<std::string> lines = HeadLines(bytes);
  return (!lines.empty() && TrimText(lines[0]).rfind('!', 0) == 0) || CountThenRecord(lines);
}

}  // namespace

void ReadTalmirAsc(TSpectrum& s) {
  ResetSpectrum(s);
  // Only a file laid out as ASC has records whose damage refuses it: any other text holding a '!'
  // is left to the readers after this one.
  bool laidOut = false;
  try {
    // Commas read as blanks; the lines holding a '!' start the records.  A file without one is not
    // split into lines: one of short lines would take many times its size.
    const std::shared_ptr<const std::string> loaded = LoadSharedInput(s.InputPath);
    if (loaded->find('!') == std::string::npos) {
      s.RecordCount = 0;
      return;
    }
    laidOut = StartsAsAsc(*loaded);
    const std::shared_ptr<const LineText> kept =
        KeptParse<LineText>(s.InputPath, "blanked lines", [](const std::shared_ptr<const std::string>& loaded) {
          std::vector<std::string> lines = SplitLines(*loaded);
          for (std::string& l : lines) std::replace(l.begin(), l.end(), ',', ' ');
          return LineText(std::move(lines));
        });
    const std::vector<std::string>& lines = kept->Lines();
    const std::vector<int>& starts = kept->LinesHolding("!");
    const int records = static_cast<int>(starts.size());
    s.RecordCount = records;
    if (records == 0) return;
    if (s.RecordCount < s.RecordNumber) s.RecordNumber = s.RecordCount;
    size_t line = s.RecordNumber >= 1 ? static_cast<size_t>(starts[static_cast<size_t>(s.RecordNumber) - 1]) + 1 : 0;
    if (s.RecordNumber < 1) {
      ShowMessage("Record #" + std::to_string(s.RecordNumber) + " was not found");
      return;
    }
    auto next = [&]() { return line < lines.size() ? lines[line++] : std::string(); };
    s.Title = next();
    next();
    s.SampleDescription = next();
    const std::string tag = next();
    if (tag.size() == 1) s.PcfTagChar = CheckedTag(tag[0]);
    ReadDateLine(s, next());

    // The times line holds the live time, the real time and the channel count, and nothing else: a
    // record missing a line above it has the neutron line there.
    const std::vector<std::string> times = SplitTokens(next());
    if (times.size() != 3) RefuseRecord("Record " + std::to_string(s.RecordNumber) + " has no times line");
    const double live = RecordValue(times[0]), real = RecordValue(times[1]), channels = RecordValue(times[2]);
    if (channels != std::floor(channels) || channels < 0) RefuseRecord("Bad channel count");
    s.LiveTime = live;
    s.TrueTime = real;
    if (channels > kMaxChannels) {
      RefuseChannelCount(s, static_cast<int64_t>(std::min(channels, 1e18)));
      return;
    }
    // Ten numbers, the last the neutron count, then the counts: every one of them a number, up to
    // the record's last count (the next record's '!' line is none).
    NumberCursor numbers(lines, static_cast<int>(line));
    for (int k = 1; k <= kNumbersBeforeCounts; ++k) {
      const double value = numbers.NextRecordValue();
      if (k == kNumbersBeforeCounts) {
        s.NeutronCounts = value;
        s.NeutronsPresent = 1;
      }
    }
    const int n = static_cast<int>(channels);
    for (int k = 1; k <= n; ++k) {
      if (!PutCountOrRefuse(s, k, numbers.NextRecordValue())) return;
    }
    const bool last = static_cast<size_t>(s.RecordNumber) >= starts.size();
    EndRecordCounts(s, numbers, last ? lines.size() : static_cast<size_t>(starts[static_cast<size_t>(s.RecordNumber)]), last);
    s.ChannelCount = n;
    s.LiveTimeRead = s.LiveTime > 0;
    s.TrueTimeRead = s.TrueTime > 0;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "Varnes TALMIR ASC";
  } catch (const std::exception&) {
    if (!laidOut) ClearReadRefused();
    FailRead(s, "Error reading TALMIR ASC format");
  }
  if (laidOut) RefuseUnreadRecord(s);
}

void WriteTalmirAsc(TSpectrum& s) {
  const int n = std::clamp(s.ChannelCount, 0, kMaxChannels);
  std::string out;
  // The file this job keeps is taken only once the record is made: a value the record cannot hold
  // fails it before anything is taken or written.
  const bool fromKept = KeptOutput(s.OutputPath) != nullptr;
  if (!fromKept && ReadExistingOutput(s.OutputPath, out)) {
    // Records are added to an ASC file only: any other file at the path is left as it was.
    if (!IsAscFile(out)) throw MorvilError("The file at the output path is not an ASC file");
    if (out.empty()) out = std::to_string(n) + "\r\n";
  } else if (!fromKept) {
    out = std::to_string(n) + "\r\n";
  }
  std::string record;
  auto line = [&record](const std::string& text) { record += OneLine(text) + "\r\n"; };
  line("!      Record #" + std::to_string(s.RecordNumber));
  line(s.Title);
  line("");
  line(s.SampleDescription);
  line(std::string(1, s.PcfTagChar));
  line(FormatDateTime("dd-mmm-yyyy hh:nn:ss", s.AcquisitionDateTime));
  line(FloatToStr(s.LiveTime) + "   " + FloatToStr(s.TrueTime) + "   " + std::to_string(n));
  line(s.NeutronsPresent ? "0 0 0 0 0 0 0 0 0 " + std::to_string(WholeValueForFile(s.NeutronCounts, "neutron count"))
                         : std::string("0 0 0 0 0 0 0 0 0 0"));
  for (int k = 1; k <= n; ++k) {
    const double count = s.Counts[k];
    const bool whole = IsWholeCount(count);
    record += CountValueText(count) + " ";
    if (!whole || k % kValuesPerLine == 0 || k == n) record += "\r\n";
  }
  if (fromKept) out = TakeKeptOutput();
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
  SaveOutput(s, std::move(out) + record, fromKept);
}

}  // namespace morvil
