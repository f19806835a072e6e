// Running copies of the program and where their main windows stand.
//
// Every running copy has an instance number (1 for the first) and a line in Position.dat, the
// window-position file in the data folder: "number:left:top:" per copy, in the order the copies
// started, then "END".  A new copy takes the number after the last line's and places its window one
// cascade step below and right of that copy's.  Copies share the file, so each read-and-rewrite is
// done under an exclusive advisory lock on it: two copies started together cannot take one number.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostServices.h"
#include "stores/AppStores.h"

inline constexpr const char* kPositionFileName = "Position.dat";
// Lines carried over when the file is read and rewritten.
inline constexpr int kPositionLinesKept = 99;

// 1 when at least two running processes of this user have an executable whose name contains
// "vantorel" in any case (this copy counts itself), else 0.
int IsAnotherCopyRunning();
// The count behind it, over a /proc-style folder: numeric entries owned by `uid` whose "exe" link
// (or, when it cannot be read, whose "comm" text) names such an executable.
int CountRunningCopies(const std::string& procFolder, uid_t uid);

// What the window system reports when the main window is laid out, in pixels.
struct WindowMetrics {
  int windowWidth = 0, windowHeight = 0;  // outer size, frame included
  int clientWidth = 0, clientHeight = 0;
  int clientLeft = 0, clientTop = 0;      // screen position of the client area's top-left corner
  int virtualScreenWidth = 0, virtualScreenHeight = 0;
  int cascadeStep = 0;                    // caption height + dialog-frame height + 2
};

struct FirstPlacement {
  int left = 0, top = 0;  // where the window goes when no other copy's line decides it
  int chartSpaceWidth = 0, chartSpaceHeight = 0;
};

// The window position before any other copy is considered, and the chart window's room.
FirstPlacement ComputeFirstPlacement(const WindowMetrics& m);

// The whole first placement: sets g_ChartSpaceWidth/Height, g_InstanceNumber (from
// g_AnotherCopyRunning and Position.dat), writes this copy's line, remembers the position as the
// last known one and returns it.  The caller moves the window there without resizing it; where the
// window system does not let a client place its window, the move has no effect.
platform::Point PlaceFirstWindow(const WindowMetrics& m);

// Rewrites this copy's line of Position.dat with the last known position; the other copies' lines
// stay as they are.  A copy whose line is missing writes none.
void SaveWindowPosition();

// One line of Position.dat: its text (without the line end) and the numbers before its first three
// colons.
struct PositionLine {
  std::string text;
  int instance = 0;
  int left = 0;
  int top = 0;
};
// The leading lines that have at least `colonsNeeded` colons, up to the first that has not and at
// most kPositionLinesKept.  Lines may end in CR LF, LF or CR.
std::vector<PositionLine> ParsePositionLines(std::string_view content, int colonsNeeded);
// "number:left:top:" with its CR LF.
std::string FormatPositionLine(int instance, int left, int top);

// Locks Position.dat in the data folder, calls `edit` once with its content ("" when it cannot be
// read) and writes back what `edit` returns.  False when the file could not be opened for writing;
// the file is then left as it was.
bool EditPositionFile(const std::function<std::string(const std::string& content)>& edit);
