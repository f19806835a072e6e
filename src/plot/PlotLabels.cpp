// Peak labels made ready for drawing (split, cut, measured, anchored), and the show step that
// copies the finished picture onto the window with the cursor line and the batch progress line.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/Settings.h"
#include "app/ColourScheme.h"
#include "calibration/EnergyConversion.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"
#include "plot/PlotHost.h"
#include "plot/PlotInternal.h"
#include "plot/PlotLabels.h"
#include "plot/PlotStore.h"

using namespace plotdetail;

namespace {

AplotState& S() { return g_AplotState; }

std::string Trimmed(std::string text) {
  platform::Trim(text);
  return text;
}

std::string Cut(const std::string& text) { return text.substr(0, std::min<size_t>(text.size(), kLabelLineLength)); }

// Counts of channel c of the spectrum a label belongs to.
struct Spectrum {
  const double* counts;
  int firstElement;  // element of channel 0
  int capacity;
  int channels;
};

// Fills a label's lines, widths and anchor.  `text` is the label as stored; it is trimmed in place
// when it does not split.
void LayOut(std::string& text, double channel, const Spectrum& spectrum, LabelLayout& layout) {
  const int split = LabelSplitPoint(text);
  if (split <= 0) {
    platform::Trim(text);
    layout.line1 = Cut(text);
    layout.line2.clear();
  } else {
    layout.line1 = Cut(Trimmed(text.substr(0, static_cast<size_t>(split))));
    layout.line2 = Cut(Trimmed(text.substr(static_cast<size_t>(split) + 1)));
  }
  platform::Canvas& picture = PlotPicture();
  CanvasSelection selection(picture);
  selection.Font(S().labelFont);
  const platform::Size first = picture.GetTextExtent(layout.line1);
  layout.width1 = first.cx;
  g_PeakLabelTextHeight = std::max(g_PeakLabelTextHeight, first.cy);
  layout.width2 = 0;
  if (split > 0) {
    const platform::Size second = picture.GetTextExtent(layout.line2);
    layout.width2 = second.cx;
    g_PeakLabelTextHeight = std::max(g_PeakLabelTextHeight, second.cy);
  }
  layout.anchor = LabelAnchor(channel, spectrum.channels, [&](int c) {
    const int element = c + spectrum.firstElement;
    return element >= 0 && element < spectrum.capacity ? spectrum.counts[element] : 0.0;
  });
}

}  // namespace

int LabelSplitPoint(const std::string& text) {
  constexpr size_t kNone = std::string::npos;
  size_t comma = text.find(',', 1);
  const size_t open1 = text.find('(');
  if (open1 == kNone) return comma == kNone ? -1 : static_cast<int>(comma);
  const size_t close1 = text.find(')', open1 + 1);
  if (close1 != kNone) {
    // A comma inside the first parentheses does not split; the first comma after them may.
    if (comma != kNone && comma > open1 && comma < close1) comma = text.find(',', close1 + 1);
    const size_t open2 = text.find('(', close1 + 1);
    const size_t close2 = open2 == kNone ? kNone : text.find(')', open2 + 1);
    if (close2 != kNone && comma != kNone && comma > open2 && comma < close2) comma = kNone;
  }
  return comma == kNone ? -1 : static_cast<int>(comma);
}

int LabelAnchor(double channel, int channelsHeld, const std::function<double(int)>& countAt) {
  if (channelsHeld <= 0) return 0;
  // Any count a spectrum can hold; the bound keeps last + 8 an int.
  const int last = std::min(channelsHeld, std::numeric_limits<int>::max() / 2) - 1;
  // A label past the last channel's window, or beyond any number, searches nothing and stays on
  // the last channel; NaN reads as channel 0.  Bounding the position first keeps a + 4 in range.
  if (channel >= static_cast<double>(last) + 5.0) return last;
  const int a = std::max(std::isnan(channel) ? 0 : static_cast<int>(std::max(channel, 0.0)), 4);
  // The search runs over a - 4 .. a + 4, kept to the channels the spectrum holds.
  const int lo = a - 4;
  const int hi = std::min(a + 4, last);
  int anchor = lo;
  double best = -100.0;
  for (int c = lo; c <= hi; ++c) {
    const double v = countAt(c);
    if (v > best) best = v, anchor = c;
  }
  return anchor;
}

namespace plotdetail {

void LayoutPrimaryLabels() {
  const Spectrum spectrum{g_PrimaryCounts, 1, kPrimaryCountsCapacity, g_PrimaryChannelCount};
  const int count = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  for (int i = 0; i < count; ++i) {
    PeakLabel& label = g_PeakLabels[i];
    g_PeakLabelLayout[i].xValue = ChannelToEnergy(label.position);
    LayOut(label.text, label.position, spectrum, g_PeakLabelLayout[i]);
    label.peakChannel = g_PeakLabelLayout[i].anchor;
  }
}

void LayoutSecondLabels() {
  const Spectrum spectrum{g_SecondCounts, 0, kSecondCountsCapacity, g_SecondChannelCount};
  const int count = std::clamp(g_SecondPeakLabelCount, 0, kPeakLabelCapacity);
  for (int i = 0; i < count; ++i) {
    SecondPeakLabel& label = g_SecondPeakLabels[i];
    LayOut(label.text, label.position, spectrum, g_SecondLabelLayout[i]);
  }
}

void ShowPlotPicture() {
  AplotState& s = S();
  if (g_PlotShowSuppressed == 1) return;
  platform::Canvas& picture = PlotPicture();
  if (g_CursorLineRequested == 1) {
    const int x = g_DragStartX - g_PlotBoxLeft;
    {
      CanvasSelection selection(picture);
      selection.Pen(g_CursorLinePen);
      picture.MoveTo(x, 0);
      picture.LineTo(x, g_PlotBoxBottom);
    }
    if (g_SigmaStripShown == 1) {
      platform::Canvas& sigma = SigmaPicture();
      CanvasSelection selection(sigma);
      selection.Pen(g_CursorLinePen);
      sigma.MoveTo(x, 0);
      sigma.LineTo(x, g_SigmaStripHeight);
    }
    g_CursorLineDrawn = 1;
  }
  const std::string progress =
      BatchProgressText(g_BatchOperation, g_BatchProgressIndex, g_BatchRecordStep, g_BatchFileCount, g_RecordCount);
  if (g_BatchProgressIndex > 0 && !progress.empty()) {
    CanvasSelection selection(picture);
    selection.Background(s.backgroundColor, platform::BackgroundMode::Opaque)
        .Font(g_PresentationMode == 1 ? s.presentationFont : s.statusFont)
        .TextColour(g_DarkBackground == 1 ? platform::RGB(255, 255, 255) : platform::RGB(0, 0, 0));
    const int h = picture.GetTextExtent(progress).cy;
    picture.TextOut(5, g_PlotImageBottom - TruncToInt(72 * g_LayoutScaleY + h), progress);
  }
  PlotHost& host = GetPlotHost();
  host.Surface().BitBlt(s.boxLeft, s.boxTop, s.imageWidth, s.imageHeight, picture, 0, 0);
  g_PlotMarkersStale = 0;
  if (g_SigmaStripShown == 1) {
    host.Surface().BitBlt(s.boxLeft, g_SigmaStripTop, s.imageWidth, g_SigmaStripHeight, SigmaPicture(), 0, 0);
  }
  host.Present(false);
}

}  // namespace plotdetail

std::string BatchProgressText(int operation, int fileIndex, int recordIndex, int fileCount, int recordCount) {
  static const char* const kVerbs[] = {"Summing", "Appending", "Converting", "Extracting"};
  if (operation < 1 || operation > 4 || fileIndex <= 0) return {};
  const char* verb = kVerbs[operation - 1];
  if (recordIndex > 0) {
    return platform::FormatPrintf("  %s:  %d(%d)  of  %d(%d)        ", verb, fileIndex, recordIndex, fileCount,
                                  recordCount);
  }
  return platform::FormatPrintf("  %s:  %d  of  %d             ", verb, fileIndex, fileCount);
}
