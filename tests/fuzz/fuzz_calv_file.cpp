// Feeds arbitrary bytes as a *.CALv file to the calibration import, then converts through whatever
// it installed: a refused file must install nothing, an accepted one must convert without fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calibration/CalibrationStore.h"
#include "calibration/CalvFile.h"
#include "calibration/EnergyConversion.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/SecondStores.h"
#include "platform/ScriptedHost.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScriptedHost host;
  platform::SetHost(&host);
  host.ClearRecords();
  const std::string path = WriteReaderFuzzInput(data, size, ".CALv");
  if (path.empty()) return 0;

  g_PrimaryChannelCount = 8;
  g_SecondChannelCount = 8;
  g_CalibrationTarget = 3;
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 3.0, 0.0, 0.0, 0.0});
  g_PrimaryCalibration.pairs.on = 0;
  g_PrimaryCalibration.table.count = 0;
  const int form = g_PrimaryCalibration.form;
  if (!ImportCalibrationFromCalv(path)) {
    if (g_PrimaryCalibration.form != form || g_PrimaryCalibration.pairs.on != 0 ||
        g_PrimaryCalibration.table.count != 0) {
      __builtin_trap();  // a refused file changed the calibration
    }
    return 0;
  }
  volatile double sink = 0.0;
  for (double v : {-1.0, 0.0, 3.5, 7.0, 100.0, 1e5}) {
    sink = ChannelToEnergy(v) + EnergyToChannel(v) + SecondChannelToEnergy(v) + SecondEnergyToChannel(v);
  }
  (void)sink;
  return 0;
}
