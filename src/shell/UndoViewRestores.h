// The put-back of the steps that change views, calibrations, peaks, nuclide pages and windows
// (every code but the four that reload a spectrum).  Each restore puts the owners' saved values
// back and then runs the handlers the commands themselves use, in a fixed order, while g_Busy
// keeps every one of them from recording a step.
#pragma once

#include <functional>
#include <string>

// What has to happen before the owners put their values back: the calibration step converts
// the peak labels to energies under the calibration it is about to leave, and lets the running
// fit-term and animation settings take effect first.
void PrepareViewRestore(int action, int slot);

// Runs the refresh sequence of `action` after its values are back.  Returns false for a code it
// does not restore.
bool RestoreViewStep(int action, int slot);

// Told the name of each handler a restore runs that is not an up-call of a lower library (those
// reach the tests' recording table themselves), so that tests see the order.  Returns the previous observer.
using ViewRestoreObserver = std::function<void(const std::string& handler)>;
ViewRestoreObserver SetViewRestoreObserver(ViewRestoreObserver observer);
