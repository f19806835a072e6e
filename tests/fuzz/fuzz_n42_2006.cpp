// The N42 2006 reader over arbitrary bytes, the way its callers use it: the loader's detection,
// header, record scan and first, second and last records read and installed; then the same bytes
// opened and read as a second spectrum, and the first record read for a chart sum.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "load/ReadResult.h"
#include "load/ReaderFuzzDriver.h"
#include "load/SpectrumReader.h"
#include "stores/LoadStores.h"

namespace {

int Call(int mode, int record, int64_t position, const std::string& path, const std::string& device) {
  return g_SpectrumReader.ReadN42v2006(ReaderRequest{mode, record, path, position, device});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzReaderOptions options;
  options.extension = ".n42";
  FuzzReader(data, size, &SpectrumReader::ReadN42v2006, options);
  if (g_RecordCount > 0) Call(READER_READ_FOR_SUM, 1, g_RecordPositions.Get(1), g_CurrentFilePath, g_FileDevicePath);

  const std::string path = WriteReaderFuzzInput(data, size, options.extension);
  if (path.empty() || Call(READER_DETECT, 0, 0, path, "") != 1) return 0;
  Call(READER_INFO, 0, 0, path, "");
  const std::string device = g_ReadDevicePath;
  const int count = Call(READER_OPEN_SECOND, 0, 0, path, device);
  if (count <= 0) return 0;
  for (int record : std::set<int>{1, count}) {
    Call(READER_READ_SECOND, record, g_ScanRecordPositions.Get(record), path, device);
  }
  return 0;
}
