#include <cstring>
#include <string>

#include "load/SpectrumReader.h"
#include "platform/Files.h"

namespace {
constexpr size_t kLookedAt = 500;
}  // namespace

int SpectrumReader::DetectDetectiveBinary(ReaderRequest request) {
  if (request.mode != READER_DETECT) return 0;
  platform::File file;
  if (!OpenForLoad(file, request.path)) return 0;
  char head[kLookedAt];
  const size_t got = file.Read(head, sizeof head);
  // An XML file may name the instrument anywhere in its text; only binary headers count.
  for (size_t i = 0; i + 8 < got; ++i) {
    if (head[i] == '<' && i + 7 <= got && std::memcmp(head + i + 1, "?xml v", 6) == 0) return 0;
    if (i + 9 <= got && std::memcmp(head + i, "Detective", 9) == 0) return 1;
  }
  return 0;
}
