// The WFS measurement file reader over arbitrary bytes: the open, then samples 1, 2 and the last
// shown and read for the waterfall.
#include <cstddef>
#include <cstdint>

#include "readers/portal/WfsXml.h"
#include "stores/LoadStores.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No READER_INFO; the reader installs its records and keeps no positions.
  const FuzzReaderOptions options{".xml", false, false, false};
  return RunReaderOnInput(
      data, size,
      [](int mode, int record, int64_t, const std::string& path) {
        if (mode == READER_DETECT) return 1;  // owned by its name and first line
        if (mode == READER_OPEN) return ReadWfsXml(path, 0) == 0 ? g_RecordCount : 0;
        ReadWfsXmlForWaterfall("Waterfall", record);
        return ReadWfsXml("One_Only", record) == 0 ? 1 : 0;
      },
      options);
}
