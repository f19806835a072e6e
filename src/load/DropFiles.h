// Files and folders dropped on the main window.  The window turns its drop event into a list of
// local paths and the drop point in its client coordinates, and hands them to OnDropFiles, which
// decides between the primary loader, the second-spectrum and library loaders and the batch
// engine.
#pragma once

#include <string>
#include <vector>

#include "platform/HostServices.h"
#include "stores/LoadStores.h"

// How long a path of a multi-file drop may be before it is left out of the batch list.
inline constexpr int kDropPathLimit = 500;
// How long the missing first path of a drop is ignored, in milliseconds.
inline constexpr int kDropRetryMs = 800;

// Handles one drop.  `paths` are the dropped items in drop order; `point` is where the drop landed,
// in client coordinates of the main window (negative y above the client area); `secondGroup` is
// the rectangle of the "Load  Second/Back  Spectrum" group box in the same coordinates: a drop left
// of its right edge and below its top, while a spectrum is shown, loads a second spectrum.  Runs
// the whole load or batch before it returns.
void OnDropFiles(const std::vector<std::string>& paths, platform::Point point, const platform::Rect& secondGroup);
