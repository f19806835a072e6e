// Feeds arbitrary bytes as a Detective spectrum file to the report scan and the content test:
// every read stays inside the scanned bytes and the lines re-read from the file, and the
// positions it reports are finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "load/DetectiveReport.h"
#include "load/SpectrumReader.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".spc");
  if (path.empty()) return 0;
  const DetectiveReport report = ScanDetectiveFile(path);
  if (!std::isfinite(report.latitude) || !std::isfinite(report.longitude) || !std::isfinite(report.altitude) ||
      !std::isfinite(report.neutronCounts) || !std::isfinite(report.neutronTime) || report.kind < 1 || report.kind > 3) {
    __builtin_trap();
  }
  ReaderRequest request;
  request.path = path;
  (void)g_SpectrumReader.DetectDetectiveBinary(request);
  bool reported = report.reportedNuclides;
  (void)DescribeConvertedRecord(report.reportedText, report.reportedText, reported);
  return 0;
}
