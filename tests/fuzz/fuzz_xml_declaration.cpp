// Arbitrary bytes as a file that a small XML reader is asked about, run through the reader driver
// as the loader runs every reader: the claim tests the XML declaration, the opening counts one
// record per <Spectrum> tag, a read takes the numbers after the record's tag as its channels.  The
// declaration test must answer 0, 1 or 2 after reading 20 bytes; the rest must neither crash nor
// hang whatever the claim lets through.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "load/XmlScan.h"
#include "platform/Numbers.h"
#include "support/ReaderFuzzDriver.h"

namespace {

bool IsRecordTag(const std::string& tag) { return tag.rfind("<Spectrum", 0) == 0; }

int Detect(ReaderFrame& frame) {
  const int kind = g_SpectrumReader.DetectXmlDeclaration(frame.File());
  if (kind < 0 || kind > 2) __builtin_trap();
  if (frame.File().Tell() != std::min<int64_t>(20, frame.Length())) __builtin_trap();
  return kind > 0 ? 1 : 0;
}

int Open(ReaderFrame& frame) {
  ResetReadResult();
  frame.SeekTo(0);
  int records = 0;
  for (std::string tag = g_SpectrumReader.ReadXmlTag(frame.File()); tag != kXmlEndOfFile;
       tag = g_SpectrumReader.ReadXmlTag(frame.File())) {
    if (!IsRecordTag(tag) || records >= kMaxRecordCount) continue;
    g_ScanRecordPositions.Set(++records, g_XmlTagStart);
    frame.StepOpenProgress(g_XmlTagStart);
  }
  return records;
}

int Read(ReaderFrame& frame, int64_t position) {
  ResetReadResult();
  if (!frame.SeekTo(position) || !IsRecordTag(g_SpectrumReader.ReadXmlTag(frame.File()))) return 0;
  const std::string text = g_SpectrumReader.ReadXmlText(frame.File());
  int channels = 0;
  size_t at = text.find_first_not_of(" \t\r\n");
  while (at != std::string::npos && channels < kReadChannelCapacity) {
    const size_t end = text.find_first_of(" \t\r\n", at);
    g_ReadCounts[++channels] = platform::Atof(std::string_view(text).substr(at, end - at));
    at = text.find_first_not_of(" \t\r\n", end);
  }
  g_ReadChannelCount = channels;
  return channels > 0 ? 1 : 0;
}

int DeclaredXmlReader(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode, {READER_DETECT, READER_OPEN, READER_READ},
                       [&](ReaderFrame& frame) {
                         switch (request.mode) {
                           case READER_DETECT:
                             return Detect(frame);
                           case READER_OPEN:
                             return Open(frame);
                           default:
                             return Read(frame, request.position);
                         }
                       });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReaderOptions options;
  options.extension = ".n42";
  options.hasInfo = false;
  return RunReaderOnInput(
      data, size,
      [](int mode, int record, int64_t position, const std::string& path) {
        return DeclaredXmlReader(ReaderRequest{mode, record, path, position, g_FileDevicePath});
      },
      options);
}
