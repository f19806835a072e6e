// The shared portal file (tests/fixtures/n42-2011/SRPM.xml) grown to any number of records, as a
// day of a portal's measurements would be.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchFile.h"
#include "platform/Files.h"

// The fixture's measurements repeated, in order, until the file holds `records` of them.
inline std::string RepeatedPortalText(int records) {
  std::string text;
  platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/n42-2011/SRPM.xml", text);
  const size_t first = text.find("<RadMeasurement ");
  const size_t end = text.rfind("</RadMeasurement>");
  if (first == std::string::npos || end == std::string::npos) return "";
  const size_t last = end + std::string_view("</RadMeasurement>").size();
  std::vector<std::string> measurements;
  for (size_t at = first; at < last;) {
    const size_t close = text.find("</RadMeasurement>", at) + std::string_view("</RadMeasurement>").size();
    measurements.push_back(text.substr(at, close - at) + "\n");
    at = text.find("<RadMeasurement ", close);
    if (at == std::string::npos || at > last) break;
  }
  std::string out = text.substr(0, first);
  for (int r = 0; r < records; ++r) out += measurements[size_t(r) % measurements.size()];
  return out + text.substr(last);
}

// The file of `records` measurements, written at the first call for that count and kept while the
// program runs.
inline const BenchFile& RepeatedPortalFile(int records) {
  static std::map<int, std::unique_ptr<BenchFile>> files;
  std::unique_ptr<BenchFile>& file = files[records];
  if (file == nullptr) file = std::make_unique<BenchFile>("SRPM.xml", RepeatedPortalText(records));
  return *file;
}
