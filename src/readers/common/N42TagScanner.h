// One walk through an N42 file, tag by tag, over the loader's XML scanners: the tag as written,
// its upper-cased copy for the matching rules, and the file position of its '<'.
#pragma once

#include <cstdint>
#include <string>

#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Text.h"
#include "readers/common/N42Conventions.h"

// How a scanner hands out element names: as written, or by their local name, the namespace prefix
// taken off ("<n42:ChannelData>" as "<ChannelData>"), for a family read whatever prefix a writer
// chose.
enum class N42Names { AsWritten, Local };

class N42TagScanner {
 public:
  N42TagScanner(SpectrumReader& reader, platform::File& file, N42Names names = N42Names::AsWritten)
      : reader_(reader), file_(file), localNames_(names == N42Names::Local) {}

  // The next tag; false at the end of the file.
  bool Next() {
    raw_ = reader_.ReadXmlTag(file_);
    prefix_.clear();
    if (raw_ == kXmlEndOfFile) {
      raw_.clear();
      up_.clear();
      return false;
    }
    position_ = g_XmlTagStart;
    if (localNames_) prefix_ = n42::TakeOffPrefix(raw_);
    up_ = platform::ToUpper(raw_);
    return true;
  }
  const std::string& Raw() const { return raw_; }
  // The namespace prefix the current tag's element was written with (without its ':'), when the
  // scanner hands out local names; empty otherwise.
  const std::string& Prefix() const { return prefix_; }
  const std::string& Up() const { return up_; }
  int64_t Position() const { return position_; }

  // The text after the current tag, up to the next tag ("#" at the end of the file).
  std::string Text() { return reader_.ReadXmlText(file_); }
  // The same, trimmed.
  std::string TrimmedText() {
    std::string text = Text();
    if (text == kXmlEndOfFile) return {};
    return platform::Trimmed(text);
  }
  // Every number of the current element's text, however long the list.
  template <typename Fn>
  bool Numbers(Fn&& take) {
    return n42::ReadElementNumbers(reader_, file_, take);
  }

  SpectrumReader& Reader() { return reader_; }
  platform::File& File() { return file_; }

 private:
  SpectrumReader& reader_;
  platform::File& file_;
  bool localNames_ = false;
  std::string raw_;
  std::string up_;
  std::string prefix_;
  int64_t position_ = 0;
};

namespace n42 {

// The channel list of the ChannelData element the scanner stands on, into counts[0 .. capacity - 1]
// (runs of counted zeroes written as zeros, so every channel below the count is this list's), of
// at most `valueCap` numbers; the channel count.  `total` sums the numbers that are not run
// lengths.
inline int ReadChannelList(N42TagScanner& scan, bool compressed, double* counts, int capacity, int valueCap,
                           double& total) {
  ChannelDataParser parser(counts, capacity, compressed, capacity);
  int values = 0;
  bool run = false;
  total = 0.0;
  scan.Numbers([&](double v) {
    if (values++ >= valueCap) return;
    if (!run) total += v;
    run = compressed && !run && !(v > 0.0);
    parser.Take(v);
  });
  return parser.Count();
}

}  // namespace n42
