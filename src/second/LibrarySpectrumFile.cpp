/*
 * Turns the text of an SPE file into a LibrarySpectrumData and touches no program state. After two
 * fixed opening lines, the main loop reads a line, picks a block by its key and passes the same
 * line source to that block's reader, which takes its own lines from it. A reader that meets the
 * next key too early gives it back, so the loop still sees it. Blocks may come in different
 * orders, so work that needs two of them waits until the loop has ended.
 */
#include "second/LibrarySpectrumFile.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "app/TextLineReader.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

constexpr int kLineLimit = 100;
constexpr int kRangeLimit = 30;
constexpr int kLastChannelLimit = 32900;
constexpr int kPairLimit = 99;
constexpr int kTableLimit = 32998;
constexpr int kLabelLimit = 500;
constexpr int kRealTimeCharacters = 10;

using platform::Contains;
using platform::StartsWith;

// The file's lines one after another, with one line that a block read ahead handed back to be
// tested as the next key line.
class LibraryLines {
 public:
  explicit LibraryLines(platform::File& file) : source_(file) {}

  // The next line, cut at `limit` characters; false at the end of the file (the text then empty).
  bool Next(std::string& text, int limit = kLineLimit) {
    // The held line was already cut when it was first read, so `limit` is not applied to it again.
    // There is one slot: a second HandBack before the next call would replace the first line.
    if (pending_) {
      pending_ = false;
      text = held_;
      return true;
    }
    char buffer[kLineLimit + 1] = {};
    const bool got = source_.ReadLine(buffer, std::min(limit, kLineLimit)) == 1;
    text = got ? buffer : "";
    return got;
  }
  // The line just read opens the next block.
  void HandBack(const std::string& text) {
    held_ = text;
    pending_ = true;
  }

 private:
  BufferedLineSource source_;
  std::string held_;
  bool pending_ = false;
};

// Up to five numbers split at runs of blanks; missing ones keep what they were.
void ReadCoefficients(const std::string& line, std::array<double, 5>& coeffs) {
  // Only blanks separate the fields. A line "0.5 2.9" sets offset 0.5 and gain 2.9 and leaves the
  // three higher terms at their defaults of 0.
  size_t at = 0;
  for (size_t k = 0; k < coeffs.size(); ++k) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) return;
    const size_t end = line.find(' ', at);
    coeffs[k] = platform::Atof(std::string_view(line).substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return;
    at = end;
  }
}

void ReadTimes(LibraryLines& lines, LibrarySpectrumData& d) {
  std::string line;
  lines.Next(line);
  const std::string times = platform::Trimmed(line);
  const int blank = platform::Find(times, ' ');
  // "300 302.5" gives live time 300 and real time 302.5; a single number is the live time, and the
  // real time is then 0.
  d.liveTime = platform::Atof(blank < 0 ? times : platform::Left(times, blank));
  d.realTime = blank < 0 ? 0.0 : platform::Atof(platform::Mid(times, blank + 1, kRealTimeCharacters));
}

// Channels first to last, one value a line.  Only channels 0 .. 32900 are kept: values for
// channels below 0 are read past, and a file that ends inside the block adds zero channels only
// from channel 0 on.
void ReadData(LibraryLines& lines, LibrarySpectrumData& d) {
  std::string line;
  lines.Next(line, kRangeLimit);
  const std::string range = platform::Trimmed(line);
  const int blank = platform::Find(range, ' ');
  long first = platform::Atol(range);
  long last = blank < 0 ? 0 : platform::Atol(platform::Mid(range, blank + 1));
  last = std::min<long>(last, kLastChannelLimit);
  // A library file that numbers its channels from 1 is moved down by one: "1 1024" fills elements
  // 0 to 1023. Other SPE files keep their numbers, so their channel 1 stays at element 1.
  if (d.libraryFile && first == 1) {
    first = 0;
    last -= 1;
  }
  // Sized for the highest channel the cap allows, so each c from 0 to `last` can be stored
  // directly; the unused end is cut off after the loop.
  d.counts.assign(static_cast<size_t>(kLastChannelLimit) + 1, 0.0);
  d.channelCount = 0;
  int highest = -1;
  for (long c = first; c <= last; ++c) {
    const bool got = lines.Next(line);
    // A block shorter than its stated range ends at the next key, which the main loop must still
    // get to read that key's block.
    if (got && StartsWith(line, "$")) {
      lines.HandBack(line);
      break;
    }
    // Without this jump, a range starting far below 0 would be counted through one channel at a
    // time after the file had ended.
    if (!got && c < 0) c = 0;  // nothing more to read past
    if (c < 0) continue;
    d.counts[static_cast<size_t>(c)] = got ? platform::Atof(line) : 0.0;
    ++d.channelCount;
    highest = static_cast<int>(c);
  }
  d.counts.resize(static_cast<size_t>(std::max(highest + 1, d.channelCount)));
}

void ReadPairs(LibraryLines& lines, LibrarySpectrumData& d) {
  d.pairsOn = true;
  d.pairs.clear();
  std::string line;
  lines.Next(line);
  // A negative count reads no pairs. Lines beyond the 99th pair are left for the main loop, which
  // passes over lines without a key.
  const long count = std::clamp<long>(platform::Atol(line), 0, kPairLimit);
  for (long k = 0; k < count; ++k) {
    lines.Next(line);
    const int blank = platform::Find(line, ' ');
    d.pairs.push_back({platform::Atof(line), blank < 0 ? 0.0 : platform::Atof(platform::Mid(line, blank))});
  }
}

void ReadTable(LibraryLines& lines, LibrarySpectrumData& d, bool boundary) {
  d.boundaryEnergies = boundary;
  d.energies.clear();
  std::string line;
  lines.Next(line);
  const long count = std::clamp<long>(platform::Atol(line), 0, kTableLimit);
  for (long k = 0; k < count; ++k) {
    lines.Next(line);
    d.energies.push_back(static_cast<float>(platform::Atof(line)));
  }
}

void ReadLabels(LibraryLines& lines, LibrarySpectrumData& d, bool energies) {
  d.labelsFromEnergies = energies;
  d.labels.clear();
  std::string line;
  // The size is tested before the read, so the line after the 500th label is not consumed here.
  while (static_cast<int>(d.labels.size()) < kLabelLimit && lines.Next(line)) {
    const int comma = platform::Find(line, ',');
    const int quote1 = platform::Find(line, '"');
    const int quote2 = quote1 < 0 ? -1 : platform::Find(line, '"', quote1 + 1);
    // A label line looks like 662,"Cs-137": a position, a comma and a quoted text. The first line
    // of another shape ends the block and goes back to the main loop.
    if (StartsWith(line, "$") || comma < 0 || quote2 < 0) {
      lines.HandBack(line);
      return;
    }
    SecondPeakLabel label;
    const double position = platform::Atof(platform::Left(line, comma));
    if (position > 0.0) {
      label.position = position;
      label.text = platform::Trimmed(platform::Mid(line, quote1 + 1, quote2 - quote1 - 1));
    }
    // An entry whose position is not above 0 is still added, blank, and so counts towards the
    // limit.
    d.labels.push_back(label);
  }
}

}  // namespace

LibraryParse ParseLibrarySpectrumFile(const std::string& path, LibrarySpectrumData& d, int& error) {
  d = LibrarySpectrumData{};
  error = 0;
  if (!platform::EndsWithNoCase(path, "SPE")) return LibraryParse::Refused;
  platform::File file;
  if (!file.Open(path, "rb")) {
    error = file.Error();
    return LibraryParse::OpenFailed;
  }
  LibraryLines lines(file);
  std::string line;
  lines.Next(line);
  if (!Contains(line, "$SPEC_ID:") && !Contains(line, "$MCA_")) return LibraryParse::Refused;
  lines.Next(line);
  // Must be known before the data block is read, because ReadData uses it to decide on the shift
  // from channel 1 to 0.
  d.libraryFile = StartsWith(line, std::string(kLibraryMarker) + " ");

  while (lines.Next(line)) {
    if (Contains(line, "$MEAS_TIM")) {
      ReadTimes(lines, d);
    } else if (StartsWith(line, "$DATA:")) {
      ReadData(lines, d);
    } else if (Contains(line, "$ENER_FIT:")) {
      lines.Next(line);
      ReadCoefficients(line, d.coeffs);
    } else if (StartsWith(line, "$NEUTRONS:")) {
      lines.Next(line);
      d.neutronCounts = platform::Atof(line);
      d.neutronRate = !platform::ContainsNoCase(line, "TOTAL");
    } else if (Contains(line, "$NEUTRONS_LIVETIME:")) {
      lines.Next(line);
      d.neutronTime = platform::Atof(line);
    } else if (Contains(line, "$NON_LINEAR_DEVIATIONS:")) {
      ReadPairs(lines, d);
    } else if (Contains(line, "$MULTI_COEFFICIENTS:") || Contains(line, "$BOUNDARY_ENERGIES:")) {
      ReadTable(lines, d, Contains(line, "$BOUNDARY_ENERGIES:"));
    } else if (StartsWith(line, "$PEAKLABELS:") || StartsWith(line, "$PEAKTEXT:")) {
      ReadLabels(lines, d, StartsWith(line, "$PEAKTEXT:"));
    }
  }
  // Done after the loop because the neutron time may follow the count in the file. A rate of 2.5
  // over 300 s becomes 750 counts; without a positive time the number stays as read.
  if (d.neutronRate && d.neutronCounts > 0.0 && d.neutronTime > 0.0) d.neutronCounts *= d.neutronTime;
  return LibraryParse::Read;
}
