// The module's line reader and its parser of number lines.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/Numbers.h"
#include "readers/module/ModuleParts.h"

namespace {

constexpr int kLargestLimit = 60000;
constexpr size_t kFirstChunk = 200;
constexpr size_t kLaterChunk = 500;
constexpr int kLaterChunks = 1000;
constexpr size_t kParsedTextLimit = 100000;
constexpr size_t kLongestNumber = 99;
constexpr int kLastChannel = 65600;

// Length of the line end that starts with `first` (CR or LF), given the two bytes after it.
int64_t LineEndLength(char first, std::string_view next) {
  const char a = next.size() > 0 ? next[0] : '\0';
  const char b = next.size() > 1 ? next[1] : '\0';
  if (first == '\r') {
    if (a == '\r' && b == '\n') return 3;
    if (a == '\n') return 2;
    return 1;
  }
  return a == '\r' ? 2 : 1;
}

}  // namespace

bool ReadModuleLine(ModuleFile& file, int64_t& position, int limit) {
  std::string& line = g_ModuleLineBuffer;
  line.clear();
  if (limit < 0 || limit > kLargestLimit) return false;
  const int64_t start = position;
  const size_t keep = limit > 0 ? static_cast<size_t>(limit) : static_cast<size_t>(kModuleLineCapacity);
  std::string chunk = file.ReadAt(start, limit > 0 ? static_cast<size_t>(limit) : kFirstChunk);
  if (chunk.empty()) return false;
  int64_t at = start;  // file offset of chunk[0]
  for (int later = 0;; ++later) {
    const size_t end = chunk.find_first_of("\r\n");
    const size_t upTo = std::min(end == std::string::npos ? chunk.size() : end, chunk.size());
    if (line.size() < keep) line.append(chunk, 0, std::min(upTo, keep - line.size()));
    if (end != std::string::npos) {
      const int64_t endAt = at + static_cast<int64_t>(end);
      position = endAt + LineEndLength(chunk[end], file.ReadAt(endAt + 1, 2));
      return true;
    }
    at += static_cast<int64_t>(chunk.size());
    position = at;
    if (later == kLaterChunks) return true;  // no line end within reach: what was read is the line
    chunk = file.ReadAt(at, kLaterChunk);
    if (chunk.empty()) return true;
  }
}

int ParseNumberLine(std::string_view text) {
  // Separators become blanks, and runs of blanks shrink as ten rounds of halving would leave them;
  // only the cut below depends on that length.
  std::string clean;
  clean.reserve(text.size() + 1);
  size_t run = 0;
  auto flushRun = [&] {
    if (run > 0) clean.append((run + 1023) / 1024, ' ');
    run = 0;
  };
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ',' || c == ' ') {
      ++run;
    } else {
      flushRun();
      clean.push_back(c);
    }
  }
  flushRun();
  const size_t first = clean.find_first_not_of(' ');
  clean = first == std::string::npos ? std::string() : clean.substr(first, clean.find_last_not_of(' ') - first + 1);
  clean.push_back(' ');
  if (clean.size() > kParsedTextLimit) {
    clean.resize(kParsedTextLimit);
    const size_t blank = clean.rfind(' ');
    clean.resize(blank == std::string::npos ? 0 : blank + 1);
  }

  int channels = 0;
  const std::string_view all(clean);
  for (size_t i = 0; i < all.size();) {
    const auto c = static_cast<unsigned char>(all[i]);
    if (c < '-') {
      ++i;
      continue;
    }
    const size_t begin = i;
    while (i < all.size() && (static_cast<unsigned char>(all[i]) >= '-' || all[i] == '+')) ++i;
    const double value = platform::Atof(all.substr(begin, std::min(i - begin, kLongestNumber)));
    g_ModuleCounts[std::min(channels, kLastChannel)] = value;
    if (channels <= kLastChannel) ++channels;
  }
  g_ModuleCounts[std::min(channels, kLastChannel + 1)] = 0.0;
  return channels;
}
