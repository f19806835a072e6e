// Reads arbitrary bytes as a ROI settings file (*.ROIv), as the menu command and File > Open do
// (plot limits applied) and as the batch engine does (no limits, no redraw, no messages).  Each
// read must keep the ROI table and the peak labels within their capacities.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calibration/EnergyConversion.h"
#include "peaks/RoiFile.h"
#include "platform/ScriptedHost.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "support/ReaderFuzzDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScriptedHost host;
  platform::SetHost(&host);
  const std::string path = WriteReaderFuzzInput(data, size, ".ROIv");
  if (path.empty()) return 0;
  static const bool once = [] {
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 2.0, 0.0, 0.0, 0.0});
    for (int c = 0; c < 64; ++c) g_LoadedCounts.Set(c, (c * 37) % 101);
    g_PlotXFullMax = 4000;
    g_Busy = 1;  // no undo steps: the history would only grow from run to run
    return true;
  }();
  (void)once;
  for (const bool batch : {false, true}) {
    host.ClearRecords();
    ReadRoiSettingsFile(path, batch);
    if (g_RoiCount < 0 || g_RoiCount > kRoiCapacity) __builtin_trap();
    if (g_PeakLabelCount < 0 || g_PeakLabelCount > kPeakLabelCapacity) __builtin_trap();
  }
  return 0;
}
