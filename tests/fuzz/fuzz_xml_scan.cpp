// Walks arbitrary bytes with the two XML scanners called alternately, as the XML readers do.
// Tags must run from "<" to ">" within their cap and start where g_XmlTagStart says, texts must
// stay within theirs, and the walk must reach the end of the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Files.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".xml");
  platform::File file;
  if (path.empty() || !file.Open(path, "rb")) return 0;
  MarkXmlWindowUsedUp();
  g_CorruptCharCount = 0;

  // Each tag consumes at least two bytes and each text ends at the next tag: far fewer calls
  // than this mean the walk went round in circles.
  const size_t callLimit = 4 * size + 16;
  for (size_t call = 0;; ++call) {
    if (call > callLimit) __builtin_trap();
    const bool tagCall = call % 2 == 0;
    const std::string got = tagCall ? g_SpectrumReader.ReadXmlTag(file) : g_SpectrumReader.ReadXmlText(file);
    if (got == kXmlEndOfFile) break;
    if (tagCall) {
      if (got.size() < 2 || got.size() > static_cast<size_t>(kXmlTagCapacity)) __builtin_trap();
      if (got.front() != '<' || got.back() != '>') __builtin_trap();
      if (g_XmlTagStart < 0 || static_cast<size_t>(g_XmlTagStart) >= size) __builtin_trap();
      if (data[g_XmlTagStart] != '<') __builtin_trap();
    } else if (got.size() > static_cast<size_t>(kXmlTextCapacity)) {
      __builtin_trap();
    }
  }
  return 0;
}
