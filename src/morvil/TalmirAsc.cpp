#include "morvil/TalmirAsc.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvil/BinaryFields.h"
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

// The counts; a value that does not convert leaves its channel 0.  Only the first is shown in a
// box: a damaged file must not raise one per channel.
bool ReadCounts(TSpectrum& s, NumberStream& numbers, int channels) {
  int bad = 0;
  int firstBad = 0;
  for (int k = 1; k <= channels; ++k) {
    double value = 0.0;
    bool converted = false;
    if (!numbers.Next(value, converted)) break;
    if (!converted) {
      if (bad++ == 0) {
        firstBad = k;
        ShowMessage("Cound either not read or write value for channel " + std::to_string(k));
      }
      continue;
    }
    if (!PutCountOrRefuse(s, k, value)) return false;
  }
  if (bad > 1)
    AddWarning(s, std::to_string(bad) + " channel values from channel " + std::to_string(firstBad) +
                      " on did not convert and were read as 0.");
  return true;
}

// A file this layout appends to: text whose first line is a channel count and whose second marks
// a record ("!      Record #1").  An empty file is started afresh.
bool IsAscFile(const std::string& bytes) {
  if (bytes.empty()) return true;
  if (bytes.find('\0') != std::string::npos) return false;
  const std::vector<std::string> lines = SplitLines(bytes.substr(0, std::min<size_t>(bytes.size(), 4096)));
  int channels = 0;
  return lines.size() >= 2 && TryStrToInt(TrimText(lines[0]), channels) && channels >= 0 &&
         TrimText(lines[1]).rfind('!', 0) == 0;
}

}  // namespace

void ReadTalmirAsc(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    // Commas read as blanks; the lines holding a '!' start the records.  A file without one is not
    // split into lines: one of short lines would take many times its size.
    if (LoadSharedInput(s.InputPath)->find('!') == std::string::npos) {
      s.RecordCount = 0;
      return;
    }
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

    NumberStream numbers(lines, line);
    double live = 0.0, real = 0.0, channels = 0.0;
    bool c1 = false, c2 = false, c3 = false;
    if (!numbers.Next(live, c1) || !numbers.Next(real, c2) || !numbers.Next(channels, c3) || !c1 || !c2 || !c3 ||
        channels != std::floor(channels))
      throw MorvilError("Bad times or channel count");
    s.LiveTime = live;
    s.TrueTime = real;
    if (channels > kMaxChannels) {
      RefuseChannelCount(s, static_cast<int64_t>(std::min(channels, 1e18)));
      return;
    }
    const int n = static_cast<int>(std::max(channels, -1.0));
    for (int k = 1; k <= kNumbersBeforeCounts; ++k) {
      double value = 0.0;
      bool converted = false;
      if (!numbers.Next(value, converted)) break;
      if (k == kNumbersBeforeCounts && converted) {
        s.NeutronCounts = value;
        s.NeutronsPresent = 1;
      }
    }
    if (!ReadCounts(s, numbers, n)) return;
    s.ChannelCount = n;
    s.LiveTimeRead = s.LiveTime > 0;
    s.TrueTimeRead = s.TrueTime > 0;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    s.ParentFileType = "Varnes TALMIR ASC";
  } catch (const std::exception&) {
    FailRead(s, "Error reading TALMIR ASC format");
  }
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
