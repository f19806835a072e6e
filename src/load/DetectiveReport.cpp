/*
 * Searches the start of a spectrum file for report keywords and turns what follows them into
 * positions, neutron values and a line of nuclide text. The scanner walks the bytes once; at a
 * keyword it calls the matching parser, which fills the shared report and returns where to go on.
 * Neutron lines are the exception, being read again from the file itself. Separate helpers then
 * join the nuclide text with a record's description and choose a device path from the instrument
 * text.
 */
#include "load/DetectiveReport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/TextLineReader.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "load/SpectrumReader.h"

namespace {

constexpr size_t kScanBytes = 5000;
constexpr size_t kPositionText = 50;
constexpr size_t kListReach = 200;
constexpr int kNeutronLine = 100;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }

// A number by the C conversion rule; anything not finite counts as none.
double NumberOf(std::string_view text) {
  // strtod needs a terminated string, which a view into the scanned bytes is not.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  return std::isfinite(value) ? value : 0.0;
}

// The number after the first '=' of a line; 0 when the line has none.
double NumberAfterEquals(std::string_view line) {
  const size_t at = line.find('=');
  return at == std::string_view::npos ? 0.0 : NumberOf(line.substr(at + 1));
}

// Holds references to the path, the bytes and the report, so all three must outlive it. Step
// returns a position beyond the one it was given, which is what ends the loop in Run.
class Scanner {
 public:
  Scanner(const std::string& path, std::string_view bytes, DetectiveReport& report)
      : path_(path), bytes_(bytes), report_(report) {}

  void Run() {
    size_t i = 0;
    while (i < bytes_.size()) i = Step(i);
  }

 private:
  // Only the file's bytes are raised to capitals, so keywords must be written in capitals to
  // match.
  bool At(size_t i, std::string_view keyword) const {
    if (i + keyword.size() > bytes_.size()) return false;
    for (size_t k = 0; k < keyword.size(); ++k) {
      if (Upper(bytes_[i + k]) != keyword[k]) return false;
    }
    return true;
  }

  // Returns where scanning goes on.
  size_t Step(size_t i) {
    // The seen flag follows the last such line met. A text that does not parse clears it but
    // leaves the earlier number in place, so test the flag before using the value.
    if (At(i, "LATITUDE:")) return Position(i + 9, [this](std::string_view t) {
        report_.latitudeSeen = ParseDegrees(t, 'N', 'S', report_.latitude);
      });
    if (At(i, "LONGITUDE:")) return Position(i + 10, [this](std::string_view t) {
        report_.longitudeSeen = ParseDegrees(t, 'E', 'W', report_.longitude);
      });
    if (At(i, "ALTITUDE:")) return Position(i + 9, [this](std::string_view t) {
        // The search for the unit starts at 1 so that something precedes it: "350 m" has it at 4
        // and gives 350. Without a unit the altitude stays unseen.
        const size_t m = t.size() > 1 ? t.find_first_of("Mm", 1) : std::string_view::npos;
        if (m == std::string_view::npos) return;
        report_.altitude = NumberOf(t.substr(0, m));
        report_.altitudeSeen = true;
      });
    if (At(i, "DETECTIVEEX")) {
      // Only kind 1 is raised here, so an EX100 already recognised is not lowered to 2.
      if (report_.kind == 1) report_.kind = 2;
      return i + 11;
    }
    if (At(i, "DETECTIVE EX100")) {
      report_.kind = 3;
      return i + 15;
    }
    if (At(i, "TOTAL NEUTRON COUNTS = ")) {
      Neutrons(static_cast<int64_t>(i));
      return i + 23;
    }
    if (At(i, "FOUND NUCLIDES")) return NuclideLines(i + 15, " Found: ");
    if (At(i, "SUSPECT NUCLIDES")) return NuclideLines(i + 17, "    Suspect: ");
    if (At(i, "FOUND:")) return TabList(i + 6, false);
    if (At(i, "SUSPECT:")) return TabList(i + 8, true);
    return i + 1;
  }

  // The text after a position keyword up to the line end, at most 50 characters, trimmed.
  template <typename Use>
  size_t Position(size_t from, Use use) {
    size_t end = from;
    while (end < bytes_.size() && end - from < kPositionText && bytes_[end] != '\r' && bytes_[end] != '\n') ++end;
    use(platform::Trimmed(bytes_.substr(from, end - from)));
    return end;
  }

  // The counts line and the time line after it, re-read from the file (they may run past the
  // scanned bytes).
  void Neutrons(int64_t at) {
    platform::File file;
    // The scanned bytes begin at the start of the file, so the scan index is also the file offset.
    if (!OpenForLoad(file, path_) || !file.Seek(at)) return;
    BufferedLineSource lines(file);
    char line[kNeutronLine + 1] = {};
    if (lines.ReadLine(line, kNeutronLine) != 1) return;
    report_.neutronCounts = NumberAfterEquals(line);
    // A positive neutron count alone is enough to raise kind 1 to 2.
    if (report_.kind == 1 && report_.neutronCounts > 0.0) report_.kind = 2;
    line[0] = '\0';
    if (lines.ReadLine(line, kNeutronLine) == 1) report_.neutronTime = NumberAfterEquals(line);
    report_.neutronsSeen = true;
  }

  void Append(std::string_view text) {
    report_.reportedText += text;
    report_.reportedNuclides = true;
  }

  // One nuclide per line.  A line that begins with a blank is no nuclide; a comma or a control
  // character ends the name.  An empty line after a name ends the list (the instruments leave one
  // before the next block).
  size_t NuclideLines(size_t from, const char* firstPrefix) {
    // Looks at no more than 200 bytes after the keyword. With CR LF line ends, the lines "Cs137,
    // x", "K40" and an empty one give " Found: Cs137, K40": the comma cuts the first name, and the
    // CR of the empty line stops the loop.
    const size_t end = std::min(bytes_.size(), from + kListReach);
    bool lineStart = true, skipping = false, listed = false;
    size_t p = from;
    for (; p < end; ++p) {
      const char c = bytes_[p];
      if (static_cast<unsigned char>(c) < '\t') break;
      if (c == '\n') {
        lineStart = true;
        skipping = false;
        continue;
      }
      if (skipping) continue;
      if (lineStart) {
        lineStart = false;
        // This test must precede the next one: before the first name an empty line is merely
        // skipped, after it the list is over.
        if (IsControl(c) && listed) break;
        if (c == ' ' || IsControl(c) || c == ',') {
          skipping = true;
          continue;
        }
        Append(listed ? std::string(", ") + c : std::string(firstPrefix) + c);
        listed = true;
        continue;
      }
      if (c == ',' || IsControl(c)) {
        skipping = true;
        continue;
      }
      report_.reportedText += c;
    }
    return std::max(p, from);
  }

  // A TAB-separated list on the line after the keyword.
  size_t TabList(size_t from, bool suspects) {
    // Finds the CR that ends the keyword's line, then the first TAB after it; entries begin behind
    // that TAB. When either is out of reach, scanning resumes right after the keyword.
    const size_t reach = std::min(bytes_.size(), from + kListReach);
    size_t p = from;
    while (p < reach && bytes_[p] != '\r') ++p;
    while (p < reach && bytes_[p] != '\t') ++p;
    if (p >= reach) return from;
    ++p;
    std::string entry;
    bool first = true;
    auto flush = [&] {
      if (entry.empty()) return;
      // A suspect whose text already occurs in the report is dropped. After a found Cs137, the
      // suspects Cs137 and Co60 add only "    Suspect: Co60", because the heading waits for the
      // first entry kept.
      if (report_.reportedText.find(entry) == std::string::npos) {
        if (first) report_.reportedText += "    Suspect: ";
        Append(first ? entry : ", " + entry);
        first = false;
      }
      entry.clear();
    };
    bool started = false;
    for (; p < reach; ++p) {
      const char c = bytes_[p];
      if (c != '\t' && IsControl(c)) break;
      if (suspects) {
        if (c == '\t') {
          flush();
        } else {
          entry += c;
        }
        continue;
      }
      // The heading is written with the first character, so an empty list adds nothing.
      if (!started) {
        report_.reportedText += "  Found: ";
        started = true;
      }
      Append(c == '\t' ? std::string(", ") : std::string(1, c));
    }
    // The last suspect has no TAB behind it and would be lost without this call.
    if (suspects) flush();
    return p;
  }

  const std::string& path_;
  std::string_view bytes_;
  DetectiveReport& report_;
};

using platform::Contains;

}  // namespace

bool HasDetectiveExtension(std::string_view fileName) {
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = fileName.substr(dot);
  return platform::EqualsNoCase(ext, ".SPC") || platform::EqualsNoCase(ext, ".P7B");
}

bool ParseDegrees(std::string_view text, char positive, char negative, double& degrees) {
  const size_t space = text.find(' ');
  const size_t apostrophe = text.find('\'');
  const size_t quote = text.find('"');
  // Requires degrees, blank, apostrophe and quote in that order, which also keeps the substring
  // lengths below from wrapping.
  if (space == std::string_view::npos || space == 0 || apostrophe == std::string_view::npos ||
      quote == std::string_view::npos || apostrophe <= 1 || apostrophe >= quote || space >= apostrophe) {
    return false;
  }
  const double whole = NumberOf(text.substr(0, space));
  const double minutes = NumberOf(text.substr(space + 1, apostrophe - space - 1));
  const double seconds = NumberOf(text.substr(apostrophe + 1, quote - apostrophe - 1));
  const size_t letter = text.find_first_of(std::string{positive, negative}, 1);
  const bool southOrWest = letter != std::string_view::npos && text[letter] == negative;
  // Minutes and seconds add to the size of the degrees, and the sign comes afterwards: 35 52'48"
  // is 35 + 0.8667 + 0.0133 = 35.88.
  const double value = std::fabs(whole) + minutes / 60.0 + seconds / 3600.0;
  if (!std::isfinite(value)) return false;
  // A minus sign and a south or west letter cancel each other; either one alone makes the result
  // negative. A missing letter counts as positive.
  degrees = (whole < 0.0) != southOrWest ? -value : value;
  return true;
}

DetectiveReport ScanDetectiveFile(const std::string& path) {
  DetectiveReport report;
  platform::File file;
  if (!OpenForLoad(file, path)) return report;
  std::string bytes(kScanBytes, '\0');
  // A file shorter than the buffer is cut to what was read, so the padding is not scanned.
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  file.Close();
  Scanner(path, bytes, report).Run();
  return report;
}

std::string DescribeConvertedRecord(const std::string& description, const std::string& reportedText,
                                    bool& reportedNuclides) {
  const std::string trimmed = platform::Trimmed(description);
  const std::string upper = platform::ToUpper(trimmed);
  // An empty description, or one that only says none or nothing, is returned as it came and leaves
  // the flag alone.
  if (trimmed.empty() || upper == "NONE" || upper == "NOTHING") return description;
  if (reportedNuclides) return "Description: " + description + ";    " + reportedText;
  reportedNuclides = true;
  return "Description:  " + description + "  ";
}

std::string DevicePathOfInstrument(const std::string& instrumentText, const std::string& current) {
  const std::string upper = platform::ToUpper(instrumentText);
  std::string path = current;
  // The tests run in sequence and the last match wins, so a text with both LABR and AMPTEK gets
  // the AMPTEK path; reordering them changes results.
  if (Contains(upper, "TK-3")) path = "MORVIL/TK-3/CZT/";
  if (Contains(upper, "LABR")) path = "MORVIL/LABR/";
  if (Contains(upper, "CZT")) path = "MORVIL/CZT/";
  if (Contains(upper, "AMPTEK")) path = "MORVIL/AMPTEK/";
  return path;
}
