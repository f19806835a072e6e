// The waterfall toggle as the chart window, its layout window and the main window's Ctrl+W use
// it: refuse the files that hold no spectra, leave the image when it is shown, show a built image
// again (recoloured when the chart was drawn meanwhile) or build it from the loaded file's records
// with a progress window, and hand over to the window for the view.
#pragma once

#include <cstdint>
#include <optional>

#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallModel.h"
#include "platform/HostServices.h"

namespace waterfall {

// While "Update Required" shows over the image, the x just right of it: the chart's title line
// then stands there, above the box.  Nothing otherwise.
std::optional<int> UpdateButtonEnd();

// The progress window of a build or an export, placed at the window's anchor; it goes when the
// work ends, however it ends.
struct ProgressWindow {
  explicit ProgressWindow(const char* caption);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
};

// Count-rate profiles and daily logs hold gross counts, no spectra to show or save.
bool HoldsNoSpectra();

// The image of the loaded file, valid while g_WaterfallBuilt is 1.
Model& BuiltModel();

// Bytes a build may take for its cells and image (tests lower it); returns the former limit.
int64_t SetMemoryLimit(int64_t bytes);

// Record n of the loaded file as the build takes it: the read-result store after
// ReadWaterfallRecord, emptied beyond what the read delivered.
bool ReadRecordForBuild(int record, Record& out);

}  // namespace waterfall

// Shows the waterfall in place of the curves or the curves again (see above).
void BuildWaterfall();
