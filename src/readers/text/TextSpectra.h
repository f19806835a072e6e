// What the plain text spectrum readers of this folder share (bare numbers, TRACS, columns,
// Pager-X): their entries, the single-record call frame and the small text steps more than one
// of them takes.
#pragma once

#include <string>

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"
#include "load/SpectrumReader.h"

// The next line of `file` (text_fgets with `limit`), without its line end; false at the end.
bool NextTextLine(platform::File& file, int limit, std::string& line);

// The calls of a short-form text reader that answers detect, info, open and read.
struct TextReaderSteps {
  bool (*claimed)(const std::string& path, ReaderFrame& frame);
  const char* (*caption)(const std::string& path);
  // null: one record at position 0
  int (*open)(ReaderFrame& frame);
  int (*read)(ReaderFrame& frame, const ShortReaderRequest& request);
};
int RunTextReader(const ShortReaderRequest& request, const TextReaderSteps& steps);

// The start date and time of a file that carries none: its modification time in local time.
void StampModificationTime(const std::string& path);

// A channel count just above a power of two (a + 1 to a + 9 for a = 256 .. 32768) loses the
// extra channels, which such exports append as trailer values.
int TrimToPowerOfTwo(int channels);
