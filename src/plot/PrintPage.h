// Printing one page: a block of text lines describing the displayed spectrum at the top and the
// plot picture across the printable width on the bottom margin, with the date and the computer's
// name beneath it.
#pragma once
#include "stores/PlotStores.h"

#include <string>
#include <vector>

// What the page's text lines say of the displayed record (r) and the loaded file
// (CurrentPrintPageInputs, plot/PictureSources.h, fills it from the main window's file box and the
// stores).
struct PrintPageInputs {
  std::string fileNameText;      // box 1001
  std::string instrumentInfo;
  std::string description;       // record r's, as stored
  std::string dateText, timeText;
  int record = 0;                // r, from 1
  int channels = 0;
  double liveTime = 0.0, realTime = 0.0;
  bool liveTimeUnavailable = false;
  double totalCounts = 0.0;      // the record's channels summed
  bool neutronCountsPresent = false;
  double neutronCounts = -1.0;
  double neutronCountTime = 0.0;
  bool neutronAsRate = false;    // the instrument type, ICD type or the reader show a rate
  bool neutronSeeFile = false;   // the device path or the reader say "See File"
  bool timeAxis = false;         // the X axis is in seconds
  double offset = 0.0, gain = 0.0, x2 = 0.0, x3 = 0.0, x4 = 0.0;
  int deviationPairsFlag = 0;    // 0 No, 1 Yes, anything else: an empty line
};

// The 20 text lines of the page.
std::vector<std::string> PrintPageLines(const PrintPageInputs& in);
// Line 11: the neutron counts, or their rate.
std::string NeutronPrintLine(const PrintPageInputs& in);

// The page layout in printer pixels, from the printer's resolution and page size.
struct PrintPageGeometry {
  int left = 0, right = 0, top = 0, bottom = 0;  // margins
  int printableWidth = 0, printableHeight = 0;
  int pictureLeft = 0, pictureTop = 0, pictureWidth = 0, pictureHeight = 0;
  int dateRow = 0, computerRow = 0;
};
PrintPageGeometry LayoutPrintPage(int dpiX, int dpiY, int pageWidth, int pageHeight);

// Size of the intermediate picture that the page prints.
inline constexpr int kPrintPictureWidth = 2800;
inline constexpr int kPrintPictureHeight = 1880;

// The print command: nothing while a page is printing; with no spectrum loaded the status text
// "  Sorry, nothing to print.", its message line and a beep; else the page of PrintGraph.
void PrintSpectrumPage();
// Asks for a printer and prints `lines` and the plot picture on one page.  Failures are reported
// in "Device Error" boxes.
void PrintGraph(const std::vector<std::string>& lines);
