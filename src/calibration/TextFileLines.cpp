/*
 * Reads through a zero-filled buffer with one spare byte, so a failed read gives empty text.
 */
#include "calibration/TextFileLines.h"

#include <vector>

#include "app/TextLineReader.h"

bool ReadTextLine(platform::File& file, int limit, std::string& line) {
  std::vector<char> buffer(static_cast<size_t>(limit) + 1);
  const bool read = text_fgets(buffer.data(), limit, file) != 0;
  line.assign(buffer.data());
  return read;
}
