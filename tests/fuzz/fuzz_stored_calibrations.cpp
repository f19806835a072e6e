// Feeds arbitrary bytes as the stored-calibration file to its reader, then writes the slots back:
// every declared count must stay inside its slot, whatever the file says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/StartupConfig.h"
#include "calibration/CalibrationStore.h"
#include "calibration/StoredCalibrations.h"
#include "platform/ScriptedHost.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScriptedHost host;
  platform::SetHost(&host);
  host.ClearRecords();
  const std::string path = WriteReaderFuzzInput(data, size, ".dat");
  if (path.empty()) return 0;
  g_FilePaths.storedCalibrationsV2 = path;
  g_FilePaths.storedCalibrations.clear();

  LoadStoredCalibrations();
  for (const StoredCalibration& slot : g_StoredCalibrations) {
    if (slot.deviationCount < 0 || slot.deviationCount > kDeviationPairCapacity || slot.tableLength < 0 ||
        slot.tableLength > slot.TableCapacity() || slot.tableLength > kStoredTableMaxLength) {
      __builtin_trap();
    }
  }
  SaveStoredCalibrations();
  return 0;
}
