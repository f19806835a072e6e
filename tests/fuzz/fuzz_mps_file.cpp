// The MPS detector file reader over arbitrary bytes: the open, then records 1, 2 and the last
// shown and read for the waterfall.
#include <cstddef>
#include <cstdint>

#include "readers/portal/MpsFile.h"
#include "stores/LoadStores.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // No READER_INFO; the reader installs its records and keeps no positions.
  const FuzzReaderOptions options{".MPS", false, false, false};
  return RunReaderOnInput(
      data, size,
      [](int mode, int record, int64_t, const std::string& path) {
        if (mode == READER_DETECT) return 1;  // owned by its extension
        if (mode == READER_OPEN) return ReadMpsFile(path) == 0 ? g_RecordCount : 0;
        ReadMpsRecord(mps::kWaterfallMode, record);
        return ReadMpsRecord(mps::kShowMode, record);
      },
      options);
}
