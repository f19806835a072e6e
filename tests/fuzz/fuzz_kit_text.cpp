// The kit's text helpers over arbitrary text: the number list both ways, the CSV field, the
// position parser, and the line reader over a file of the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "load/ReaderTextHelpers.h"
#include "readers/plugin/BuiltInReaders.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double values[64];
  ParseNumberList(values, 64, text, 0);
  ParseNumberList(values, 64, text, 1);
  ParseNumberList(values, 1, text, 1);
  char field[16];
  GetCsvField(field, text, size > 0 ? data[0] % 8 : 1, sizeof field);
  ParseLatLong(text);

  const std::string path = WriteReaderFuzzInput(data, size, ".txt");
  KitIo io;
  if (path.empty() || !io.file.Open(path, "rb")) return 0;
  io.size = static_cast<uint32_t>(size);
  const Reader_IO_Table table = TableOver(io);
  char line[33];
  for (int i = 0; i < 64 && ReadTextLine(&table, line, 32) >= 0; ++i) {
  }
  return 0;
}
