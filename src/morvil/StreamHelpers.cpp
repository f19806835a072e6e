/*
 * Text and byte helpers for reading and writing spectrum files. One group searches a stream held
 * in memory: FindXmlTag builds on FindBytes, and the offset it returns after a tag is where
 * ReadElementText starts. Another cleans such a stream in place, so that the tag search meets
 * blanks instead of tabs and line breaks. A third rewrites whole text files, reading the source
 * completely before writing the destination, to leave plain columns of numbers. The rest builds
 * XML elements, takes apart attributes and titles, and packs counts.
 */
#include "morvil/StreamHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "morvil/Spectrum.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

constexpr size_t kCnfBlockBytes = 512;
// A block is only taken when the bytes after it hold at least its header words.
constexpr size_t kCnfBlockReach = 524;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Strips control characters as well as blanks. The comparison is unsigned so that bytes from 0x80
// up do not count as negative and get trimmed.
std::string TrimView(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return std::string(s.substr(a, b - a));
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  lines.clear();
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // A last line without a line end is still kept. Empty lines inside the file are kept too, so
  // entry i is line i + 1 of the file.
  if (!line.empty()) lines.push_back(line);
  return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return WriteOwnFile(path, bytes);
}

// The leading number of a line as a value; false when the line does not start with one.
bool LeadingNumber(const std::string& line, double& value) {
  const std::string trimmed = TrimView(line);
  size_t end = 0;
  while (end < trimmed.size() && !IsBlank(trimmed[end]) && trimmed[end] != ',') ++end;
  // The number ends at a blank or comma, so "12,345" gives 12. Infinite and NaN values are refused
  // because StripIndexColumn subtracts and compares the results.
  return TryStrToFloat(trimmed.substr(0, end), value) && std::isfinite(value);
}

}  // namespace

// `limit` is the last offset at which a match may start, 0 meaning no limit; the match itself may
// run past it. On failure `at` is the first offset not tried: a 3-byte text missing from a 10-byte
// stream searched from 0 gives 8.
StreamMatch FindBytes(std::string_view stream, std::string_view text, size_t start, size_t limit) {
  StreamMatch m;
  m.at = start;
  // Also keeps the unsigned subtraction below from wrapping when the text is longer than the
  // stream.
  if (text.empty() || text.size() > stream.size()) return m;
  size_t last = stream.size() - text.size();
  if (limit != 0 && limit < last) last = limit;
  // The library's search of the window, not a compare at every offset: files run to megabytes.
  const size_t at = start <= last ? stream.substr(0, last + text.size()).find(text, start) : std::string_view::npos;
  if (at != std::string_view::npos) {
    m.found = true;
    m.at = at;
    m.after = at + text.size();
    return m;
  }
  m.at = last + 1 > start ? last + 1 : start;
  return m;
}

StreamMatch FindXmlTag(std::string_view stream, std::string_view tag, size_t start, size_t limit) {
  std::string name = TrimView(tag);
  const size_t close = name.find('>');
  // The tag may be given as "<A>" or "<A"; cutting at '>' lets it match an opening tag that
  // carries attributes.
  if (close != std::string::npos) name.resize(close);
  StreamMatch m;
  m.at = start;
  if (name.empty()) return m;
  size_t from = start;
  while (true) {
    StreamMatch hit = FindBytes(stream, name, from, limit);
    if (!hit.found) {
      m.at = hit.at;
      return m;
    }
    const size_t next = hit.after;
    // The character after the name must end it, so "<Time" does not match "<TimeZone>". A tab or
    // line break does not count as an end here, which is why LineBreaksToBlanks and TabsToBlanks
    // belong before the search.
    if (next < stream.size() && (stream[next] == ' ' || stream[next] == '>')) {
      m.found = true;
      m.at = hit.at;
      size_t end = next;
      const size_t stop = limit != 0 && limit < stream.size() ? std::max(limit, next) : stream.size();
      while (end < stop && stream[end] != '>') ++end;
      if (stream[next] == ' ') m.attributes = std::string(stream.substr(next + 1, end - next - 1));
      m.after = end < stream.size() ? end + 1 : end;
      return m;
    }
    from = hit.at + 1;
  }
}

// Collects up to the next "</", whichever element it closes, so tags nested before that point stay
// in the text. From just after "<A>", "12\r\n34</A>" gives "12 34". An empty element and one with
// no closing tag both give "".
std::string ReadElementText(std::string_view stream, size_t start) {
  std::string text;
  for (size_t at = start; at + 1 < stream.size(); ++at) {
    if (stream[at] == '<' && stream[at + 1] == '/') return TrimView(text);
    if (stream[at] == '\n') {
      text += ' ';
    } else if (stream[at] != '\r') {
      text += stream[at];
    }
  }
  return {};
}

bool ProbeCnfBlock(std::string_view stream, uint8_t kind, size_t start, size_t& offset) {
  // Blocks are looked for at `start` and every 512 bytes on, so `start` must lie on a block
  // boundary. The comparison is strict: a block at 0 needs a stream of at least 525 bytes.
  // `offset` is left alone when nothing is found, and a search for the next block starts at
  // `offset` + 512.
  for (size_t at = start; at + kCnfBlockReach < stream.size(); at += kCnfBlockBytes) {
    if (static_cast<uint8_t>(stream[at]) == kind && stream[at + 1] == 0x20) {
      offset = at;
      return true;
    }
  }
  return false;
}

// The clean-ups below compact the text in place: a large file is not copied once per step.

void StripXmlComments(std::string& stream) {
  size_t open = stream.find("<!--");
  if (open == std::string::npos) return;
  size_t to = open;
  size_t at = open;
  while (open != std::string::npos) {
    // The search starts after the four opening characters so that their dashes cannot also serve
    // as the end. A comment that is never closed stops the loop, and the text from there on is
    // kept.
    const size_t close = stream.find("-->", open + 4);
    if (close == std::string::npos) break;
    // `to` is where kept text goes and `at` is where unread text begins. The two ranges can
    // overlap, hence memmove. In "a<!--x-->b" the 'b' moves from 9 to 1 and the size becomes 2.
    std::memmove(&stream[to], stream.data() + at, open - at);
    to += open - at;
    at = close + 3;
    open = stream.find("<!--", at);
  }
  const size_t rest = stream.size() - at;
  if (to != at) std::memmove(&stream[to], stream.data() + at, rest);
  stream.resize(to + rest);
}

void LineBreaksToBlanks(std::string& stream) {
  size_t to = 0;
  for (size_t at = 0; at < stream.size(); ++at) {
    const char c = stream[at];
    // A CR before its LF goes with it; a CR alone ends a line as much as an LF does (dropping it
    // would join the numbers either side into one).
    if (c == '\r' && at + 1 < stream.size() && stream[at + 1] == '\n') continue;
    // `to` cannot overtake `at`, so no unread byte is overwritten. "1\r\n2\r3" becomes "1 2 3".
    stream[to++] = c == '\n' || c == '\r' ? ' ' : c;
  }
  stream.resize(to);
}

void TabsToBlanks(std::string& stream) {
  for (char& c : stream) {
    if (c == '\t') c = ' ';
  }
}

void CollapseBlanksAfterTags(std::string& stream) {
  size_t to = 0;
  bool afterTag = false;
  for (const char c : stream) {
    // The flag stays set while blanks are skipped, so a whole run goes: "<a>  1  2" becomes "<a>1
    // 2". Only blanks are dropped, so tabs and line breaks have to be converted earlier.
    if (afterTag && c == ' ') continue;
    afterTag = c == '>';
    stream[to++] = c;
  }
  stream.resize(to);
}

void ReplaceInStream(std::string& stream, std::string_view from, std::string_view to) {
  // An empty search text would match at the same offset forever.
  if (from.empty()) return;
  std::string out;
  out.reserve(stream.size());
  size_t at = 0;
  while (true) {
    const size_t hit = stream.find(from, at);
    if (hit == std::string::npos) break;
    out.append(stream, at, hit - at);
    out.append(to);
    // The search goes on after the replaced text and does not look at the result again: replacing
    // two blanks by one turns a run of four into two, not one.
    at = hit + from.size();
  }
  out.append(stream, at, std::string::npos);
  stream.swap(out);
}

bool TabsCommasToBlanks(const std::string& source, const std::string& destination) {
  std::string bytes;
  if (!ReadWholeFile(source, bytes)) return false;
  for (char& c : bytes) {
    if (c == '\t' || c == ',') c = ' ';
  }
  return WriteOwnFile(destination, bytes);
}

namespace {

// The line with its separators made blanks, trimmed and a blank after it, when it is wholly
// numbers; "" when it is not.
std::string NumericLine(std::string line) {
  // "1: 20,30" becomes "1  20 30 ". One token that is no number rejects the whole line. The blank
  // added at the end is there even for an empty result, hence the size test further down.
  if (line.empty()) return {};
  for (char& c : line) {
    if (c == ',' || c == '\t' || c == ':') c = ' ';
  }
  line = TrimView(line) + " ";
  std::istringstream tokens(line);
  std::string token;
  // A line of only separators holds no number: it is dropped like any other non-number line.
  if (line.size() <= 1) return {};
  double value = 0;
  while (tokens >> token) {
    if (!TryStrToFloat(token, value)) return {};
  }
  return line;
}

}  // namespace

bool IsNumericLine(const std::string& line) { return !NumericLine(line).empty(); }

int64_t LinesAfterLastTag(std::string_view text) {
  const size_t end = text.rfind('>');
  int64_t lines = 0;
  bool holding = false;
  // Runs one step past the end so that a last line without a line end is counted. CR LF counts
  // once, because nothing is held between the two: "<a>\r\n1\r\n2" gives 2. Without any '>' the
  // whole text is counted.
  for (size_t at = end == std::string_view::npos ? text.size() : end + 1; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == '\r' || text[at] == '\n') {
      lines += holding ? 1 : 0;
      holding = false;
    } else if (static_cast<unsigned char>(text[at]) > ' ') {
      holding = true;
    }
  }
  return lines;
}

bool CleanNumericLines(const std::string& source, const std::string& destination) {
  std::vector<std::string> lines;
  if (!ReadLines(source, lines)) return false;
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    std::string numeric = NumericLine(line);
    if (!numeric.empty()) kept.push_back(std::move(numeric));
  }
  // A source without a single numeric line still gives an empty destination and true.
  return WriteLines(destination, kept);
}

// Looks for a run of lines whose first numbers rise by one constant step, takes it for a channel
// index and removes that column from those lines. firstLine and lastLine are 1-based and both 0
// when no run was found; the lines are then written with their text unchanged. A line without a
// leading number, met before a run is accepted, ends the call with false and nothing written.
bool StripIndexColumn(const std::string& source, const std::string& destination, int& firstLine, int& lastLine) {
  firstLine = lastLine = 0;
  std::vector<std::string> lines;
  if (!ReadLines(source, lines)) return false;
  constexpr int kRun = 8;
  // Rounded first numbers compared as doubles: a huge number cannot overflow anything, and
  // integers stay exact far beyond any channel index.
  double recent[kRun] = {};
  int filled = 0;    // values in `recent`, at most kRun
  int runStart = 0;  // 1-based first line of the current run, 0 when none
  double runStep = 0;
  bool accepted = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    double number = 0;
    if (!LeadingNumber(lines[i], number)) return false;
    for (int k = 0; k + 1 < kRun; ++k) recent[k] = recent[k + 1];
    recent[kRun - 1] = std::round(number);
    if (filled < kRun) ++filled;
    const int line = static_cast<int>(i) + 1;
    const double step = recent[1] - recent[0];
    bool even = filled == kRun && step > 0;
    for (int k = 1; even && k < kRun; ++k) even = recent[k] - recent[k - 1] == step;
    if (runStart != 0) {
      if (even && recent[kRun - 1] - recent[kRun - 2] == runStep) continue;
      const int lineCount = (line - 1) - runStart + 1;
      // A run that breaks off before the end of the file must be long enough to be an index: with
      // step 1 the right side is 256, so at least 258 lines are needed; with step 8 it is 32, so
      // at least 34. A shorter run is forgotten and the search goes on.
      if (lineCount - 1 > std::floor((runStep + 255) / runStep)) {
        firstLine = runStart;
        lastLine = line - 1;
        accepted = true;
        break;
      }
      runStart = 0;
    }
    if (even) {
      runStart = line - kRun + 1;
      runStep = step;
    }
  }
  // A run still open at the last line is accepted whatever its length, which is at least 8 lines.
  if (!accepted && runStart != 0) {
    firstLine = runStart;
    lastLine = static_cast<int>(lines.size());
  }
  if (firstLine != 0) {
    for (int line = firstLine; line <= lastLine; ++line) {
      std::string& text = lines[static_cast<size_t>(line) - 1];
      text.erase(0, text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' '));
      // Only a blank ends the column here, so tabs and commas must have been made blanks first, as
      // TabsCommasToBlanks does. "  12 345" becomes "345"; a line holding just the index becomes
      // empty but stays in place.
      const size_t blank = text.find(' ');
      text = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    }
  }
  return WriteLines(destination, lines);
}

std::string CloseTag(std::string_view openTag) {
  std::string tag(openTag);
  const size_t open = tag.find('<');
  if (open != std::string::npos) tag.insert(open + 1, "/");
  return tag;
}

std::string XmlElement(std::string_view openTag, std::string_view value) {
  // Trimming the closing tag drops an indent carried by the opening one: "  <A>" with 5 gives "
  // <A>5</A>". The value goes in as it stands, so any escaping has to be done before the call.
  return std::string(openTag) + std::string(value) + TrimView(CloseTag(openTag));
}

std::string AddXmlAttribute(std::string_view tag, std::string_view attribute) {
  std::string out(tag);
  const size_t close = out.find('>');
  if (close == std::string::npos) return out;
  // Goes in before the first '>', so repeated calls add attributes in call order: "<A>" becomes
  // "<A b="1">".
  out.insert(close, " " + std::string(attribute));
  return out;
}

// Takes the attribute text FindXmlTag returns. A missing attribute, one without its closing quote
// and an empty one all give "", so the caller cannot tell them apart.
std::string GetXmlAttribute(std::string_view attributes, std::string_view name) {
  const std::string key = std::string(name) + "=\"";
  const size_t at = attributes.find(key);
  if (at == std::string_view::npos) return {};
  const size_t from = at + key.size();
  const size_t end = attributes.find('"', from);
  if (end == std::string_view::npos) return {};
  return std::string(attributes.substr(from, end - from));
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  ReplaceInStream(text, from, to);
  return text;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 16 marks a character that is no digit. Lower-case letters fall here too, so text must be in
  // upper case before it is decoded.
  return 16;
}

bool NotBlank(std::string_view text) { return !TrimView(text).empty(); }

bool FindKeyValueInTextFile(const std::string& path, std::string_view key, std::string& value) {
  std::vector<std::string> lines;
  if (key.empty() || !ReadLines(path, lines)) return false;
  for (const std::string& line : lines) {
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    // The first line holding the key anywhere decides, even if nothing follows it: `value` is then
    // "" and the result true. `value` is untouched when no line has the key.
    value = TrimView(std::string_view(line).substr(at + key.size()));
    return true;
  }
  return false;
}

void RemoveFromSourceText(TSpectrum& s, std::string_view text) {
  if (text.empty()) return;
  // Removes the first occurrence only.
  const size_t at = s.SourceText.find(text);
  if (at != std::string::npos) s.SourceText.erase(at, text.size());
}

void SplitTitle(TSpectrum& s) {
  const size_t close = s.Title.find(']');
  if (close == std::string::npos || close + 1 >= s.Title.size()) return;
  // A ']' that closes an earlier '[' belongs to the title, so "[a]b" stays whole while "a]b" gives
  // title "a" and description "b". With no '[' at all, find returns npos, which is not below
  // `close`.
  if (s.Title.find('[') < close) return;
  s.SampleDescription = s.Title.substr(close + 1);
  s.Title = s.Title.substr(0, close);
}

// Each run of zero channels becomes a 0 followed by the run's length: 5, 0, 0, 0, 7 packs to 5, 0,
// 3, 7. A lone zero takes two entries, so the result can be longer than the channel count.
std::vector<float> PackCountedZeroes(const TSpectrum& s) {
  std::vector<float> packed;
  const int count = std::min<int>(s.ChannelCount, kMaxChannels);
  int zeroes = 0;
  for (int ch = 1; ch <= count; ++ch) {
    const float c = s.Counts[ch];
    if (c == 0.0f) {
      ++zeroes;
      continue;
    }
    if (zeroes > 0) {
      packed.push_back(0.0f);
      packed.push_back(static_cast<float>(zeroes));
      zeroes = 0;
    }
    packed.push_back(c);
  }
  // A run that reaches the last channel has no count after it to flush it, so it is written here.
  if (zeroes > 0) {
    packed.push_back(0.0f);
    packed.push_back(static_cast<float>(zeroes));
  }
  return packed;
}

}  // namespace morvil
