// A private temporary file that holds the current fuzz input, for readers that take a path.
// Made once per process and removed when the process ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Files.h"

inline const char* FuzzInputPath() {
  // A plain array, so that it outlives every exit handler.
  static char path[] = "/tmp/vantorel-fuzz-input-XXXXXX";
  static const bool made = [] {
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    close(fd);
    std::atexit([] { unlink(path); });
    return true;
  }();
  (void)made;
  return path;
}

// Writes the input to FuzzInputPath(); false when it could not be written.
inline bool WriteFuzzInput(const uint8_t* data, size_t size) {
  return platform::WriteWholeFile(FuzzInputPath(), std::string(reinterpret_cast<const char*>(data), size));
}
