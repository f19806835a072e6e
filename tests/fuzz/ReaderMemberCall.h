// One call of a SpectrumReader member in the request form it takes, for harnesses that hold the
// member itself (a fuzz target compiled per reader, the round-trip table): a short-form reader
// gets no device path.
#pragma once

#include <cstdint>
#include <string>

#include "load/SpectrumReader.h"

inline int CallReaderMember(FullFormReader reader, int mode, int record, int64_t position,
                            const std::string& path, const std::string& device) {
  return (g_SpectrumReader.*reader)(ReaderRequest{mode, record, path, position, device});
}
inline int CallReaderMember(ShortFormReader reader, int mode, int record, int64_t position,
                            const std::string& path, const std::string&) {
  return (g_SpectrumReader.*reader)(ShortReaderRequest{mode, record, path, position});
}
inline int CallReaderMember(TextBufferFormReader reader, int mode, int record, int64_t, const std::string& path,
                            const std::string&) {
  char buffer[kTextBufferRequestSize] = {};
  return (g_SpectrumReader.*reader)(TextBufferReaderRequest{mode, record, path, buffer});
}
