// The plot picture for the clipboard, the printer and picture files: the live plot's layers
// repeated in the picture's own geometry (1,400 x 900, or 700 x 250 for the upload picture),
// with its axes, titles, title band, times line and status text, then handed to the clipboard or
// written to a file.  The picture stays in memory until the next one, for printing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "stores/PlotStores.h"

// Main-window boxes the picture prints.
inline constexpr int kPictureFileNameBox = 1001;
inline constexpr int kPictureLiveTimeBox = 1030;
inline constexpr int kPictureDeadTimeBox = 1031;
inline constexpr int kPictureNeutronBox = 1043;
// The embedded sound played before a clipboard copy (0.5 s of 8-bit mono sound at 11,025 Hz).
inline constexpr int kCopySoundId = 186;

// What the picture's file and times lines need of the loaded file and the second spectrum
// (CurrentPictureFileInfo, plot/PictureSources.h, fills it from the main window's file box and the
// stores).
struct PictureFileInfo {
  bool fileBoxShowsLoadedFile = false;  // box 1001 shows the loaded file's name
  int recordCount = 0;                  // records in the primary file
  int currentRecord = 0;                // the record shown, from 1
  bool secondLoaded = false;
  int secondRecordCount = 0;
  int secondCurrentRecord = 0;
  bool liveTimeKnown = true;            // the record's live time is above 0.021 s
  bool liveTimeUnavailable = false;     // the record carries a clock time only
};

// Draws the picture, puts it on the clipboard (g_PictureForOutput 0, after the copy sound) or
// writes it to g_PictureFilePath (g_PictureFileFormat above 0), then re-plots the live plot.
// False, with `error` set, when the file could not be written; the clipboard cannot report.
bool CopyPlotGraphics(std::string* error = nullptr);

namespace plotdetail {

// The geometry of a picture of format `format`: the unit u, the size and the plot box.
struct PictureGeometry {
  int u = 2;
  int width = 1400, height = 900;
  int left = 106, right = 1360, top = 100, bottom = 800;
};
PictureGeometry PictureGeometryFor(int format);

// A point font of the picture: (int)(10 x points x u / screen scale) tenths of a point.
platform::Font PicturePointFont(const char* face, double points, int u);

// The status text as the picture writes it: one line, or two when it is wider than `maxWidth`
// and a blank after its tenth character lets it break; `widthOf` measures a text.
struct StatusLines {
  std::string first, second;  // second empty: one line
};
StatusLines SplitStatusText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& widthOf);

}  // namespace plotdetail
