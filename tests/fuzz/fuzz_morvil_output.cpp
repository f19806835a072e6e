// Feeds arbitrary bytes as the conversion library's SPE output to the program's parse, under the
// load's and the record step's rules: every channel write must stay inside the record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "load/MorvilBridge.h"
#include "platform/ScriptedHost.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScriptedHost host;
  platform::SetHost(&host);
  host.ClearRecords();
  const std::string path = WriteReaderFuzzInput(data, size, ".spe");
  if (path.empty()) return 0;
  for (bool load : {true, false}) {
    ConvertedRecord record;
    SpeParseRules rules;
    rules.loadConversion = load;
    long first = 0;
    if (ParseConvertedSpe(path, rules, record, first) != SpeParse::Parsed) continue;
    if (record.count < 2 || record.counts.size() < static_cast<size_t>(record.count) ||
        record.count > kConvertedChannelLimit + 1) {
      __builtin_trap();  // a record that claims channels it does not hold
    }
  }
  return 0;
}
