// The whole program as the fuzz programs over a whole load drive it: the start-up wiring installed
// once (every question takes its default answer, every prompt dialog its OK, no document opens),
// and the stores put back to their start before each input, so one input cannot leave state for
// the next.
#pragma once

#include <string>
#include <type_traits>

#include "app/AppUpcalls.h"
#include "app/PromptDialogs.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/RecordDisplay.h"
#include "platform/ScriptedHost.h"
#include "plot/PlotAxes.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotUpcalls.h"
#include "readers/plugin/ReaderClient.h"
#include "shell/Upcalls.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

namespace whole_program {

inline platform::ScriptedHost& Host() {
  static platform::ScriptedHost host;
  return host;
}

// A small window: the drawing is the same at any size, and the canvases fill their pixels.
inline RecordingPlotHost& Plot() {
  static RecordingPlotHost host(240, 160);
  return host;
}

inline void WireOnce() {
  static const bool wired = [] {
    Host().SetUnexpectedHandler([](const std::string&) {});
    platform::SetHost(&Host());
    PlotInput().plotHost = &Plot();
    InstallUpcalls();
    // No windows: what a window would do for its slots is nothing.
    ForEachUpcallTable([](auto& table) {
      table.ForEachSlot([](const char*, auto& slot, UpcallOwner owner) {
        using Slot = std::decay_t<decltype(slot)>;
        if (owner == UpcallOwner::kWindow) slot = Slot([](auto&&...) { return typename Slot::result_type(); });
      });
    });
    // ... but the PCF save keeps the title it offers, as the analyst's OK does.
    WritersUpcallTable().askPcfTitle = [] { return true; };
    AppUpcallTable().runPromptDialog = [](PromptDialog) { return platform::IDOK; };
    return true;
  }();
  (void)wired;
}

// The stores as at program start, the data folder beside the input, and a laid-out plot with a
// sigma strip under it.
inline void FreshProgram(const std::string& folder) {
  // The reader kit keeps the last file it loaded open, as the program does until its next kit
  // load; a reset by value would drop that memory.
  QSR_Free_Record(&g_QsrRecord);
  QSR_Free_File(&g_QsrFile);
  ResetAllStores();
  g_DataFolder = folder + "/";
  SetOptionDefaults();
  ResetLoaderStores();
  ResetReaderFileState();
  ResetRecordDisplayMemory();
  g_SigmaStripTop = 135, g_SigmaStripBottom = 155;
  InitPlotBox(20, 10, 220, 130, 0);
  SetPlotXRange(0, 3000);
  SetPlotYRange(0, 1000, 0);
}

}  // namespace whole_program
