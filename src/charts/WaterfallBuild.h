// The waterfall toggle as the chart window, its layout window and the main window's Ctrl+W use
// it: refuse the files that hold no spectra, leave the image when it is shown, show a built image
// again (recoloured when the chart was drawn meanwhile) or build it from the loaded file's records
// with a progress window, and hand over to the window for the view.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "charts/WaterfallModel.h"
#include "platform/HostServices.h"

namespace waterfall {

// How the window shows the view once the image is ready.
enum class ViewEntry {
  Built,       // a new build: the view starts afresh
  Kept,        // the image already matched the file: the last view again
  Recombined,  // the rows were combined again
};

// What the chart window does around the build.  A window that is not there leaves each empty.
struct WindowHooks {
  std::function<void()> leave;  // back to the curves, read-outs and menus
  // `updateWasPending`: "Update Required" was up before this build.
  std::function<void(ViewEntry entry, bool updateWasPending)> showView;
  // Rows combined was lowered by one: combine again and show the view.
  std::function<void()> moreRowsCombined;
  // Where the progress window stands: the middle of the chart window, a third of the way down its
  // chart box.
  std::function<platform::Point()> progressAnchor;
  // The "Update Required" check on the window's controls.
  std::function<void()> checkUpToDate;
  // The shown columns' energies, the X axis and title again, and the image redrawn.
  std::function<void()> redrawColumns;
  // The X-axis caption of g_WaterfallEnergyAxis.
  std::function<void()> captionAxis;
  // The x just right of the "Update Required" button while the window shows it, else nothing.
  std::function<std::optional<int>()> updateButtonEnd;
};
// Installs the window's hooks; returns the former ones.
WindowHooks SetWindowHooks(WindowHooks hooks);
// Runs one of the window's hooks, when a window installed it.
void RunWindowHook(std::function<void()> WindowHooks::*hook);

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
