// Writes AN/PDR-78 SSCX test files: the signature FF FF FF FF 67 00, then from byte 348 the counts
// as signed 16-bit little-endian values.
#pragma once

#include <cstdint>
#include <vector>

#include "support/LayoutBuilder.h"

struct SscxLayout {
  std::vector<int16_t> counts = std::vector<int16_t>(1024, 0);
  // When above 0 the file is cut to this many bytes.
  size_t cutTo = 0;

  LayoutBuilder Build() const {
    LayoutBuilder b;
    b.Bytes(0, std::string_view("\xFF\xFF\xFF\xFF\x67\x00", 6));
    b.SizeTo(348);
    for (size_t i = 0; i < counts.size(); ++i) b.Le<int16_t>(348 + 2 * static_cast<int64_t>(i), counts[i]);
    if (cutTo > 0) b.SizeTo(cutTo);
    return b;
  }
};
