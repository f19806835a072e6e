// The multi-record module over arbitrary bytes, the way its callers use it: slot 0 cleared and
// opened, records 1, 2 and the last read, then the same bytes opened in slot 2.  Every answer must
// keep its channel count inside the counts buffer and its texts terminated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "readers/module/Module.h"
#include "stores/ModuleStores.h"
#include "support/ReaderFuzzDriver.h"

namespace {

void Check(const SpectrumRecord& r) {
  if (r.ChannelCount < 0 || r.ChannelCount > kModuleCountsElements) __builtin_trap();
  if (strnlen(r.ErrorText, sizeof r.ErrorText) == sizeof r.ErrorText) __builtin_trap();
  if (strnlen(r.DevicePath, sizeof r.DevicePath) == sizeof r.DevicePath) __builtin_trap();
  if (strnlen(r.StartDate, sizeof r.StartDate) == sizeof r.StartDate) __builtin_trap();
  if (r.ChannelCount > 0 && r.Counts == nullptr) __builtin_trap();
}

int Ask(int action, int slot, const std::string& path) {
  SpectrumRecord r;
  r.Reset();
  r.Action = action;
  r.Slot = slot;
  std::snprintf(r.Path, sizeof r.Path, "%s", path.c_str());
  const int result = ProcessSpectrumRecordRequest(r);
  Check(r);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteReaderFuzzInput(data, size, ".txt");
  if (path.empty()) return 0;
  Ask(-1, 0, "");
  const int records = Ask(0, 0, path);
  if (records > 0) {
    Ask(1, 0, "");
    Ask(2, 0, "");
    Ask(records, 0, "");
  }
  Ask(0, 2, path);
  return 0;
}
