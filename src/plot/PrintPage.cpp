/*
 * Turns a filled PrintPageInputs into text lines and draws them on one printer page together with
 * a scaled copy of the plot picture. PrintSpectrumPage is the entry: it holds g_PrintingPage while
 * it works, needs a loaded spectrum and hands the lines of PrintPageLines to PrintGraph.
 * PrintGraph copies the plot into an intermediate picture of fixed size before a printer is
 * chosen, and LayoutPrintPage then places it from the chosen device's resolution and page size.
 * The text and layout functions work from their arguments alone; the two printing functions share
 * the plot stores' globals.
 */
#include "plot/PrintPage.h"

#include <cmath>
#include <ctime>
#include <memory>

#include "platform/Canvas.h"
#include "platform/HostServices.h"
#include "platform/LocalTime.h"
#include "platform/Numbers.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotEngine.h"
#include "plot/PictureSources.h"
#include "plot/PlotHost.h"
#include "plot/PlotPicture.h"
#include "plot/PlotUpcalls.h"

namespace {

// Strips spaces only, so tabs and line ends stay; a text of nothing but spaces comes back empty.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void DeviceError(const char* text) {
  platform::Host().MessageBox(text, "Device Error", platform::MB_OK);
}

}  // namespace

// Builds the line in stages, each able to replace the one before: NA or rounded counts, then a
// rate, then "See File".
std::string NeutronPrintLine(const PrintPageInputs& in) {
  const char* prefix = "Neutron Counts:     \t";
  const double n = in.neutronCounts;
  std::string line;
  if (!in.neutronCountsPresent || n < 0) {
    line = std::string(prefix) + "NA";
  } else {
    // Adding just over a half and cutting to a whole number sends halves up: 12.5 becomes 13, and
    // %.0f has nothing left to round.
    line = platform::FormatPrintf("%s%.0f", prefix, static_cast<double>(static_cast<long long>(n + 0.5000001)));
    if (in.neutronCountTime > 0.02 && n > 0 && in.neutronAsRate) {
      const double c = n / in.neutronCountTime;
      const char* format = "%s%.1f cps";
      // The tests run from large to small and the last match wins: 0.05 passes all three and
      // prints as 0.0500 cps.
      if (c < 1000) format = "%s%.2f cps";
      if (c < 1) format = "%s%.3f cps";
      if (c < 0.1) format = "%s%.4f cps";
      line = platform::FormatPrintf(format, prefix, c);
      // A rate too small to show goes back to the counts, unrounded.
      if (c < 0.001) line = platform::FormatPrintf("%s%.0f", prefix, n);
    }
  }
  // Stands last because it overrides even NA.
  if (in.neutronSeeFile) line = std::string(prefix) + "See File";
  return line;
}

std::vector<std::string> PrintPageLines(const PrintPageInputs& in) {
  using platform::FormatPrintf;
  std::vector<std::string> l(20);
  l[0] = "File Name: " + in.fileNameText;
  l[1] = FormatPrintf("Instrument Info: %s", in.instrumentInfo.c_str());
  l[2] = FormatPrintf("Run ID/Description: %s", Trimmed(in.description).c_str());
  l[3] = FormatPrintf("Spectrum Date:  \t%s", in.dateText.c_str());
  l[4] = FormatPrintf("Spectrum Time:  \t%s", in.timeText.c_str());
  l[5] = FormatPrintf("Spectrum Number:\t%ld", static_cast<long>(in.record));
  l[6] = FormatPrintf("Number of Channels:\t%ld", static_cast<long>(in.channels));
  // Only the flag gives NA here; a live time of 0 without it prints 0.000 sec., while the rate
  // line still shows NA.
  l[7] = in.liveTimeUnavailable ? "Live Time:\t\tNA" : FormatPrintf("Live Time:\t\t%.3f sec.", in.liveTime);
  l[8] = FormatPrintf("Clock Time:\t\t%.3f sec.", in.realTime);
  l[9] = FormatPrintf("Total Gamma Counts:\t%.0f", in.totalCounts);
  // No rate without a usable live time (the stored value is then a placeholder).
  l[10] = in.liveTimeUnavailable || !(in.liveTime > 0)
              ? "Gamma-Ray Rate (cps):\tNA"
              : FormatPrintf("Gamma-Ray Rate (cps):\t%.2f", in.totalCounts / in.liveTime);
  l[11] = NeutronPrintLine(in);
  l[12] = "   ";
  l[13] = "Current Calibration:";
  l[14] = FormatPrintf(in.timeAxis ? "Zero Offset (Sec) =\t%.3f" : "Zero Offset (keV) =\t%.2f", in.offset);
  l[15] = FormatPrintf(in.timeAxis ? "Gain (Sec/Chan)   =\t%.4f" : "Gain (keV/Chan)   =\t%.4f", in.gain);
  l[16] = FormatPrintf("2nd Order Coef:   =\t%1.3e", in.x2);
  l[17] = FormatPrintf("3nd Order Coef:   =\t%1.3e", in.x3);
  l[18] = FormatPrintf("4nd Order Coef:   =\t%1.3e", in.x4);
  l[19] = in.deviationPairsFlag == 0 ? "Nonlinear Correction:\tNo"
          : in.deviationPairsFlag == 1 ? "Nonlinear Correction:\tYes"
                                       : "";
  return l;
}

// Margins are one inch, except three quarters of an inch on the right. At 600 dpi on 5100 x 6600
// pixels the printable width is 5100 - 600 - 450 = 4050, the picture is 2719 high and its top lies
// at 6600 - 600 - 2719 = 3281.
PrintPageGeometry LayoutPrintPage(int dpiX, int dpiY, int pageWidth, int pageHeight) {
  PrintPageGeometry g;
  g.left = dpiX;
  g.right = static_cast<int>(0.75 * dpiX);
  g.top = dpiY;
  g.bottom = dpiY;
  g.printableWidth = pageWidth - g.left - g.right;
  g.printableHeight = pageHeight - g.top - g.bottom;
  const float aspect = static_cast<float>(kPrintPictureWidth) / static_cast<float>(kPrintPictureHeight);
  g.pictureWidth = g.printableWidth;
  g.pictureHeight = static_cast<int>(g.printableWidth / aspect);
  g.pictureLeft = g.left;
  g.pictureTop = pageHeight - g.bottom - g.pictureHeight;
  // Both text rows lie inside the bottom margin, under the picture: 6150 and 6300 in the 600 dpi
  // example.
  g.dateRow = pageHeight - (g.bottom / 4) * 3;
  g.computerRow = pageHeight - g.bottom / 2;
  return g;
}

void PrintGraph(const std::vector<std::string>& lines) {
  using platform::Rect;
  std::unique_ptr<platform::Canvas> intermediate = GetPlotHost().CreatePicture(kPrintPictureWidth, kPrintPictureHeight);
  // The flag is raised for this one copy only, so later draws find it at 0 again.
  g_PictureForOutput = 1;
  CopyPlotGraphics();
  g_PictureForOutput = 0;
  if (g_PictureCanvas) {
    intermediate->StretchBlt(0, 0, kPrintPictureWidth, kPrintPictureHeight, *g_PictureCanvas, 0, 0, g_PictureWidth,
                             g_PictureHeight);
  }
  std::unique_ptr<platform::PrinterDevice> printer = platform::Host().ChoosePrinter();
  // Without a printer the function ends silently; the error boxes are for a device that fails.
  if (!printer) return;
  if (!printer->StartDocument("Print Graph Record")) {
    // The device is released first, so it isn't held while the message box waits for an answer.
    printer.reset();
    DeviceError("Printer failed to start document.");
    return;
  }
  if (!printer->StartPage()) {
    printer.reset();
    DeviceError("Printer failed to spool document.");
    return;
  }
  const int pageWidth = printer->PageWidth(), pageHeight = printer->PageHeight();
  const PrintPageGeometry g = LayoutPrintPage(printer->DpiX(), printer->DpiY(), pageWidth, pageHeight);
  const int leading = printer->ExternalLeading();
  Rect box{g.left, g.top, pageWidth - g.right, g.top + printer->LineHeight() + leading};
  for (const std::string& line : lines) {
    // The next line starts under what this one took, words wrapped.
    const int bottom = printer->DrawWrappedText(box, line);
    // The height is read before top moves. With a height of 120 and a leading of 10, text ending
    // at row 840 puts the next box at 850 to 970.
    const int height = box.Height();
    box.top = bottom + leading;
    box.bottom = box.top + height;
  }
  // The frame lies one pixel outside the picture on each side, so the picture drawn next doesn't
  // cover it.
  printer->FrameRect(Rect{g.left - 1, pageHeight - g.bottom - g.pictureHeight - 1, g.left + g.printableWidth + 1,
                          pageHeight - g.bottom + 1});
  printer->DrawPicture(Rect{g.pictureLeft, g.pictureTop, g.pictureLeft + g.pictureWidth, g.pictureTop + g.pictureHeight},
                       *intermediate);
  const std::string date = platform::FormatLocalTime(std::time(nullptr), "%c, %Z");
  printer->TextOut(g.left, g.dateRow, "Printed on: " + date.substr(0, 260));
  const std::string computer = platform::Host().ComputerName();
  if (!computer.empty()) printer->TextOut(g.left, g.computerRow, "From Computer " + computer);
  // The document is ended even if the page failed, and both results share one error box.
  const bool pageEnded = printer->EndPage();
  const bool documentEnded = printer->EndDocument();
  printer.reset();
  if (!pageEnded || !documentEnded) DeviceError("Printer failed to spool document.");
}

void PrintSpectrumPage() {
  if (g_PrintingPage == 1) return;
  if (g_SpectrumLoaded == 0) {
    ShowPlotStatusText("  Sorry, nothing to print.");
    platform::Host().PostMessageLine("INFO> Sorry, nothing to print.");
    platform::Host().MessageBeep(0xFFFFFFFFu);
    return;
  }
  g_PrintingPage = 1;
  const PrintPageInputs in = CurrentPrintPageInputs();
  PrintGraph(PrintPageLines(in));
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
  // Reached after a cancelled or failed print too, since PrintGraph simply returns then; otherwise
  // the next print command would be ignored.
  g_PrintingPage = 0;
}
