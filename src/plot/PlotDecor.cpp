// What the plot is decorated with and in which colours: the line-marker table and its pixels, the
// colour command, the category pens that follow the channel width and the presentation mode, and
// the status line.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "app/ColourScheme.h"
#include "app/Settings.h"
#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotInternal.h"
#include "plot/PlotStore.h"

using namespace plotdetail;
using platform::Colour;
using platform::Pen;
using platform::PenStyle;
using platform::RGB;

namespace {

AplotState& S() { return g_AplotState; }

constexpr Colour kWhite = RGB(255, 255, 255);
constexpr Colour kBlack = RGB(0, 0, 0);
constexpr Colour kRed = RGB(255, 0, 0);

// Both pen helpers take the colour last; a dotted pen has a fixed width of 1, so only solid pens
// carry the width differences between wide and narrow channels.
Pen Solid(int width, Colour c) { return Pen{PenStyle::Solid, width, c}; }
Pen Dotted(Colour c) { return Pen{PenStyle::Dot, 1, c}; }

// The six category pens whose width follows the channel width and whose colours follow the
// presentation mode, with the screen pens that match them.
struct CategoryPen {
  // Pointer to member, so that one loop in RebuildCategoryPensIfNeeded can write six differently
  // named AplotState fields through s.*c.pen.
  Pen AplotState::*pen;
  int screenPen;
  // Index into g_PlotPalette for the normal colour; in presentation mode the palette is bypassed
  // and presentationColour is used.
  int palette;
  // Widths in pixels: the first pair applies to the normal display, the second to presentation
  // mode, and g_WideChannels picks within the pair.
  int wide, narrow, widePresentation, narrowPresentation;
  PenStyle style, presentationStyle;
  Colour presentationColour;
};
// With narrow channels the strong and calibration pens keep their 2 pixels while the none, weak
// and library pens drop to 1. The very weak pen is 1 wide in all four cases and differs by style
// instead: dotted normally, dashed in presentation mode.
const CategoryPen kCategoryPens[] = {
    {&AplotState::penNoneLine, kScreenPenNoneLine, kPaletteNoneLine, 2, 1, 3, 2, PenStyle::Solid, PenStyle::Solid,
     RGB(200, 0, 0)},
    {&AplotState::penVeryWeakLine, kScreenPenVeryWeakLine, kPaletteVeryWeakLine, 1, 1, 1, 1, PenStyle::Dot,
     PenStyle::Dash, RGB(0, 150, 255)},
    {&AplotState::penWeakLine, kScreenPenWeakLine, kPaletteWeakLine, 2, 1, 3, 2, PenStyle::Solid, PenStyle::Solid,
     RGB(0, 150, 255)},
    {&AplotState::penStrongLine, kScreenPenStrongLine, kPaletteStrongLine, 2, 2, 3, 2, PenStyle::Solid,
     PenStyle::Solid, RGB(0, 0, 200)},
    {&AplotState::penCalibLine, kScreenPenCalibLine, kPaletteCalibLine, 2, 2, 3, 2, PenStyle::Solid, PenStyle::Solid,
     RGB(0, 128, 0)},
    {&AplotState::penLibraryLine, kScreenPenLibraryLine, kPaletteLibraryLine, 2, 1, 3, 2, PenStyle::Solid,
     PenStyle::Solid, RGB(150, 0, 150)},
};

// Changes only the background in effect; the user's chosen colour in kColorPrefBackground is left
// to the caller. The dark flag is derived before the scheme brushes are set up, an order the
// presentation branch of RebuildCategoryPensIfNeeded keeps too.
void SetBackground(Colour c) {
  S().backgroundColor = c;
  g_ColorPrefs[kColorPrefBackgroundInEffect] = c;
  g_DarkBackground = DarkBackgroundFor(c);
  SetupSchemeBrushes();
}

// The first trace also needs a brush in its colour, so colour, pen and brush are changed together
// here; the second trace has a pen only.
void SetPlot1(Colour c) {
  g_ColorPrefs[kColorPrefPlot1InEffect] = c;
  S().penPlot1 = Solid(1, c);
  S().brushPlot1 = platform::Brush{false, c};
}

void SetPlot2(Colour c) {
  g_ColorPrefs[kColorPrefPlot2InEffect] = c;
  S().penPlot2 = Solid(1, c);
}

}  // namespace

namespace plotdetail {

// Works in three stages that depend on each other: the preferences fill the palette, the palette
// colours the AplotState pens, and those pens are copied to the screen pens. A pen made before its
// palette entry is set would get the previous colour. The category pens start at their wide
// widths.
void MakeAllPens() {
  AplotState& s = S();
  Colour* p = g_PlotPalette;
  p[kPaletteNoneLine] = g_ColorPrefs[kColorPrefNoneLine];
  p[kPaletteVeryWeakLine] = g_ColorPrefs[kColorPrefVeryWeakLine];
  p[kPaletteWeakLine] = g_ColorPrefs[kColorPrefWeakLine];
  p[kPaletteStrongLine] = g_ColorPrefs[kColorPrefStrongLine];
  p[kPaletteCalibLine] = g_ColorPrefs[kColorPrefCalibLine];
  p[kPaletteLibraryLine] = g_ColorPrefs[kColorPrefLibraryLine];
  p[kPaletteSearchLine] = g_ColorPrefs[kColorPrefSearchLine];
  p[kPaletteWhite] = kWhite;
  p[kPaletteGrey] = RGB(150, 150, 150);
  p[kPaletteYellow] = RGB(255, 255, 0);
  p[kPaletteRed] = kRed;
  p[kPaletteRed2] = kRed;
  p[kPaletteBlue] = RGB(0, 0, 255);
  p[kPaletteOlive] = RGB(200, 200, 0);
  p[kPaletteDarkOlive] = RGB(150, 150, 0);
  p[kPalettePurple] = RGB(200, 0, 175);

  s.penBlack = Solid(1, kBlack);
  // The traces use the colours in effect, not the chosen ones, because presentation mode puts
  // black and red there without touching the preferences.
  s.penPlot1 = Solid(1, g_ColorPrefs[kColorPrefPlot1InEffect]);
  s.penPlot2 = Solid(1, g_ColorPrefs[kColorPrefPlot2InEffect]);
  s.penNoneLine = Solid(2, p[kPaletteNoneLine]);
  s.penVeryWeakLine = Dotted(p[kPaletteVeryWeakLine]);
  s.penWeakLine = Solid(2, p[kPaletteWeakLine]);
  s.penStrongLine = Solid(2, p[kPaletteStrongLine]);
  s.penCalibLine = Solid(2, p[kPaletteCalibLine]);
  s.penLibraryLine = Solid(2, p[kPaletteLibraryLine]);
  s.penSearchLineThick = Solid(3, p[kPaletteSearchLine]);
  s.penSearchLine = Solid(1, p[kPaletteSearchLine]);
  s.penGrey = Solid(1, p[kPaletteGrey]);
  s.penWhite = Solid(1, p[kPaletteWhite]);
  s.penWhiteDotted = Dotted(p[kPaletteWhite]);
  s.penRedThin = Solid(1, kRed);
  s.penWhiteThin = Solid(1, kWhite);
  s.penYellow = s.penYellow2nd = s.penYellow3rd = Solid(1, p[kPaletteYellow]);
  s.penRed = Solid(1, p[kPaletteRed]);
  s.penRed2 = Solid(2, p[kPaletteRed2]);
  s.penRed5 = Solid(5, p[kPaletteRed2]);
  s.penOlive = Solid(1, p[kPaletteOlive]);
  s.penBlue2 = Solid(2, p[kPaletteBlue]);
  s.penPurple2 = Solid(2, p[kPalettePurple]);
  s.penPurple = Solid(1, p[kPalettePurple]);

  Pen* screen = g_PlotScreenPens;
  screen[kScreenPenNoneLine] = s.penNoneLine;
  screen[kScreenPenVeryWeakLine] = s.penVeryWeakLine;
  screen[kScreenPenWeakLine] = s.penWeakLine;
  screen[kScreenPenStrongLine] = s.penStrongLine;
  screen[kScreenPenCalibLine] = s.penCalibLine;
  screen[kScreenPenCalibLine3] = Solid(3, p[kPaletteCalibLine]);
  screen[kScreenPenLibraryLine] = s.penLibraryLine;
  screen[kScreenPenSearchLine3] = s.penSearchLineThick;
  screen[kScreenPenSearchLine1] = s.penSearchLine;
  screen[kScreenPenRed3] = Solid(3, kRed);
  screen[kScreenPenRed1] = Solid(1, kRed);
  screen[kScreenPenRed2] = Solid(2, kRed);
  screen[kScreenPenPurple] = Solid(1, RGB(200, 0, 175));
}

// Slots of cmd: 1 is the background, 2 and 3 the traces, 4 to 9 and 11 the line categories, 10 the
// labels. Each colour is stored both as a preference and in the state used for drawing, so it
// survives a later switch to presentation mode and back.
void ApplyColours(std::span<const double> cmd) {
  AplotState& s = S();
  // Has to stay ahead of the writes below: at this point the preferences still hold the old
  // colours.
  if (g_Busy != 1) RecordUndoStep(kUndoColours);
  // New colours end presentation mode. The built flag is cleared with it because the pens made
  // below are the normal ones.
  g_PresentationMode = 0;
  g_PensBuiltPresentation = 0;
  // This entry of the colour table holds a scheme number rather than a colour, hence the cast.
  g_ColorSchemeInEffect = static_cast<int>(g_ColorPrefs[kColorPrefScheme]);

  const Colour background = ColourOf(Arg(cmd, 1));
  g_ColorPrefs[kColorPrefBackground] = background;
  SetBackground(background);
  const Colour plot1 = ColourOf(Arg(cmd, 2));
  g_ColorPrefs[kColorPrefPlot1] = plot1;
  SetPlot1(plot1);
  const Colour plot2 = ColourOf(Arg(cmd, 3));
  g_ColorPrefs[kColorPrefPlot2] = plot2;
  SetPlot2(plot2);

  // Each category: palette entry, preference, and its pens at the wide widths.
  struct Category {
    size_t arg;
    int palette;
    ColorPref pref;
  };
  static const Category kCategories[] = {
      {4, kPaletteCalibLine, kColorPrefCalibLine},   {11, kPaletteSearchLine, kColorPrefSearchLine},
      {5, kPaletteStrongLine, kColorPrefStrongLine}, {6, kPaletteWeakLine, kColorPrefWeakLine},
      {7, kPaletteVeryWeakLine, kColorPrefVeryWeakLine}, {8, kPaletteNoneLine, kColorPrefNoneLine},
      {9, kPaletteLibraryLine, kColorPrefLibraryLine},
  };
  for (const Category& c : kCategories) {
    const Colour colour = ColourOf(Arg(cmd, c.arg));
    g_PlotPalette[c.palette] = colour;
    g_ColorPrefs[c.pref] = colour;
  }
  const Colour* p = g_PlotPalette;
  Pen* screen = g_PlotScreenPens;
  s.penCalibLine = screen[kScreenPenCalibLine] = Solid(2, p[kPaletteCalibLine]);
  screen[kScreenPenCalibLine3] = Solid(3, p[kPaletteCalibLine]);
  s.penSearchLineThick = screen[kScreenPenSearchLine3] = Solid(3, p[kPaletteSearchLine]);
  s.penSearchLine = screen[kScreenPenSearchLine1] = Solid(1, p[kPaletteSearchLine]);
  s.penStrongLine = screen[kScreenPenStrongLine] = Solid(2, p[kPaletteStrongLine]);
  // The pens here have the widths of the wide column of kCategoryPens, so they are recorded as
  // wide. If the channels are narrow at present, the mismatch with g_WideChannels makes
  // RebuildCategoryPensIfNeeded thin them on its next call.
  g_PensBuiltWide = 1;
  s.penWeakLine = screen[kScreenPenWeakLine] = Solid(2, p[kPaletteWeakLine]);
  s.penVeryWeakLine = screen[kScreenPenVeryWeakLine] = Dotted(p[kPaletteVeryWeakLine]);
  s.penNoneLine = screen[kScreenPenNoneLine] = Solid(2, p[kPaletteNoneLine]);
  s.penLibraryLine = screen[kScreenPenLibraryLine] = Solid(2, p[kPaletteLibraryLine]);

  const Colour label = ColourOf(Arg(cmd, 10));
  g_ColorPrefs[kColorPrefLabel] = label;
  s.labelColor = label;
}

void RebuildCategoryPensIfNeeded() {
  // Cheap to call repeatedly: work is done only when the channel width class or the mode differs
  // from what the pens were last built for. A colour changed elsewhere does not trigger a rebuild
  // by itself.
  if (g_WideChannels == g_PensBuiltWide && g_PresentationMode == g_PensBuiltPresentation) return;
  AplotState& s = S();
  const bool presentation = g_PresentationMode == 1;
  if (!presentation) {
    // Presentation mode overwrites only the in-effect entries, so the chosen colours are still in
    // the preferences and can be restored from there.
    SetBackground(g_ColorPrefs[kColorPrefBackground]);
    SetPlot1(g_ColorPrefs[kColorPrefPlot1]);
    SetPlot2(g_ColorPrefs[kColorPrefPlot2]);
    s.labelColor = g_ColorPrefs[kColorPrefLabel];
  } else {
    S().backgroundColor = kWhite;
    g_ColorPrefs[kColorPrefBackgroundInEffect] = kWhite;
    // The background is white here, so the dark flag is cleared directly instead of being derived
    // as in SetBackground.
    g_DarkBackground = 0;
    SetupSchemeBrushes();
    SetPlot1(kBlack);
    SetPlot2(kRed);
    s.labelColor = kBlack;
  }
  const bool wide = g_WideChannels == 1;
  for (const CategoryPen& c : kCategoryPens) {
    // For the weak line this gives 2 (wide) or 1 (narrow) normally, and 3 or 2 in presentation
    // mode.
    const int width = presentation ? (wide ? c.widePresentation : c.narrowPresentation) : (wide ? c.wide : c.narrow);
    const Pen pen{presentation ? c.presentationStyle : c.style, width,
                  presentation ? c.presentationColour : g_PlotPalette[c.palette]};
    s.*c.pen = pen;
    g_PlotScreenPens[c.screenPen] = pen;
  }
  // Kept out of the table because its width is 3 in all cases; only its colour follows the mode.
  g_PlotScreenPens[kScreenPenCalibLine3] =
      Solid(3, presentation ? RGB(0, 128, 0) : g_PlotPalette[kPaletteCalibLine]);
  g_PensBuiltWide = g_WideChannels;
  g_PensBuiltPresentation = g_PresentationMode;
}

// Unpacks the records made by SetPlotLineMarkers. Each marker takes four slots in data (position,
// category, kind, source) and the first two of four in text, so marker 2 is read from data[8] to
// data[11] and from text[8] and text[9]. The search peaks do not travel in the command but wait in
// their global array.
void StoreLineMarkers(std::span<const double> cmd, std::span<const double> data, std::span<const std::string> text) {
  AplotState& s = S();
  s.markerCount = std::clamp(TruncToInt(Arg(cmd, 1)), 0, kLineMarkerLimit);
  g_LineMarkerCount = s.markerCount;
  for (int i = 0; i < s.markerCount; ++i) {
    const size_t k = 4 * static_cast<size_t>(i);
    s.markerPositions[i] = Arg(data, k);
    s.markerValues[i] = Arg(data, k + 1);
    s.markerTexts1[i] = TextArg(text, k);
    s.markerTexts2[i] = TextArg(text, k + 1);
    // Handed over at stride 4; reading ahead of the writes keeps the compaction in place safe.
    g_LineMarkerSearchPeaks[i] = g_LineMarkerSearchPeaks[k];
    // For kinds 4 and up this is still a channel; RecomputeMarkerPixels replaces it with the
    // energy.
    g_LineMarkerXValues[i] = Arg(data, k);
    g_LineMarkerValues[i] = Arg(data, k + 1);
    g_LineMarkerKinds[i] = TruncToInt(Arg(data, k + 2));
    g_LineMarkerSources[i] = TruncToInt(Arg(data, k + 3));
    g_LineMarkerTexts1[i] = TextArg(text, k);
    g_LineMarkerTexts2[i] = TextArg(text, k + 1);
  }
  // The pixel columns still belong to the old markers until RecomputeMarkerPixels has run, which
  // clears the flag.
  g_PlotMarkersStale = 1;
}

// Needs xMin, xScale and boxLeft of the current window. With xMin 100, xScale 0.5 and boxLeft 60,
// a marker at 300 gets picture column 100 and client column 160.
void RecomputeMarkerPixels() {
  AplotState& s = S();
  for (int i = 0; i < s.markerCount; ++i) {
    double x = s.markerPositions[i];
    if (g_LineMarkerKinds[i] >= 4) {
      // Found-list entries are kept by channel and follow the calibration.
      g_LineMarkerPositions[i] = s.markerPositions[i];
      // Converts from the stored channel and not from g_LineMarkerXValues, which already holds an
      // energy after the first run; repeated calls after a calibration change therefore stay
      // correct.
      x = ChannelToEnergy(s.markerPositions[i]);
      g_LineMarkerXValues[i] = x;
    }
    g_LineMarkerImageX[i] = PixelOf((x - s.xMin) * s.xScale);
    g_LineMarkerPixels[i] = g_LineMarkerImageX[i] + s.boxLeft;
  }
  g_PlotMarkersStale = 0;
}

void DrawStatusText(const std::string& text) {
  AplotState& s = S();
  platform::Canvas& picture = PlotPicture();
  CanvasSelection selection(picture);
  // Opaque mode paints the background behind the characters, which is what lets a string of blanks
  // erase the old line below.
  selection.Background(s.backgroundColor, platform::BackgroundMode::Opaque)
      .Font(g_PresentationMode == 1 ? s.presentationFont : s.statusFont)
      .TextColour(g_DarkBackground == 1 ? kWhite : kBlack);
  const int room = s.imageWidth - 5;
  constexpr int kX = 5;

  // An unchanged text is simply drawn over itself, so it needs no blanking.
  if (g_StatusTextShown == 1 && text != g_StatusText) {
    // Blank the old line (two rows when it was wider than the picture).
    const int oldWidth = picture.GetTextExtent(g_StatusText).cx;
    const bool twoRows = oldWidth > room;
    const int cover = twoRows ? room : oldWidth;
    std::string blanks;
    // Blanks are added in chunks until they are wider than the area to cover; the limit of 100
    // chunks ends the loop in any case.
    for (int k = 0; k < 100 && picture.GetTextExtent(blanks).cx <= cover; ++k) blanks += "             ";
    const int h = picture.GetTextExtent(blanks).cy;
    if (twoRows) picture.TextOut(kX, s.imageHeight - 2 * h - 6, blanks);
    picture.TextOut(kX, s.imageHeight - h - 6, blanks);
  }

  const platform::Size whole = picture.GetTextExtent(text);
  if (whole.cx > room) {
    // Split at the last blank seen from character 10 on before the text overflows; the blank
    // starts the second row.  Without such a blank the first row stays empty.
    const int length = static_cast<int>(text.size());
    int cut = 0;
    int h = whole.cy;
    // Starting at the text length when that is below 10 ensures at least one measurement. For
    // "Peak at 661.7 keV found" overflowing at 16 characters, the blank at 7 is too early and the
    // one at 13 is taken: the rows are "Peak at 661.7" and " keV found".
    for (int pos = std::min(10, length); pos <= length; ++pos) {
      const platform::Size left = picture.GetTextExtent(text.substr(0, static_cast<size_t>(pos)));
      h = left.cy;
      if (left.cx > room) break;
      if (pos < length && text[static_cast<size_t>(pos)] == ' ') cut = pos;
    }
    picture.TextOut(kX, s.imageHeight - 2 * h - 6, text.substr(0, static_cast<size_t>(cut)));
    picture.TextOut(kX, s.imageHeight - h - 6, text.substr(static_cast<size_t>(cut)));
  } else {
    picture.TextOut(kX, s.imageHeight - whole.cy - 6, text);
  }
  // Remembered so that the next call knows what to blank and how wide it was.
  g_StatusTextShown = 1;
  g_StatusText = text;
}

}  // namespace plotdetail

// Takes parallel arrays in any order, sorts them by energy and packs them into the four-slot
// records that StoreLineMarkers unpacks.
void SetPlotLineMarkers(int count, std::span<const double> positions, std::span<const int> categories,
                        std::span<const std::string> texts1, std::span<const std::string> texts2,
                        std::span<const int> kinds, std::span<const int> sources, std::span<const int> searchPeaks) {
  // Never more markers than any array holds.
  for (size_t size : {positions.size(), categories.size(), texts1.size(), texts2.size(), kinds.size(),
                      sources.size(), searchPeaks.size()}) {
    // Compared as long long so that a large array size is not cut to int before the comparison; a
    // negative count passes through and becomes 0 in the clamp.
    count = static_cast<int>(std::min<long long>(count, static_cast<long long>(size)));
  }
  count = std::clamp(count, 0, kLineMarkerLimit);
  // Energy order; found-list entries (kinds 4 and up) are sorted by the energy of their channel.
  // Equal keys keep their order, and a key that is not a number goes last.
  std::vector<double> keys(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double key = kinds[i] >= 4 ? ChannelToEnergy(positions[i]) : positions[i];
    // Comparisons with NaN are always false, which would break the strict ordering
    // std::stable_sort requires; infinity sorts consistently.
    keys[i] = std::isnan(key) ? std::numeric_limits<double>::infinity() : key;
  }
  // Sorts indices so that the input arrays stay untouched and one order serves all of them. Keys
  // 661, 122 and 344 give the order 1, 2, 0, so input 1 becomes marker 0.
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });

  // Static buffers are allocated once and shared by all calls. Slots beyond the current count can
  // hold markers of an earlier call, so the spans passed below are cut to 4 * count.
  // kLineMarkerLimit must not exceed kLineMarkerCapacity.
  static std::vector<double> data(4 * kLineMarkerCapacity);
  static std::vector<std::string> texts(4 * kLineMarkerCapacity + 2);
  for (int j = 0; j < count; ++j) {
    const int i = order[j];
    const size_t k = 4 * static_cast<size_t>(j);
    data[k] = positions[i];
    data[k + 1] = categories[i];
    data[k + 2] = kinds[i];
    data[k + 3] = sources[i];
    texts[k] = texts1[i];
    texts[k + 1] = texts2[i];
    // Written straight to the global array at the stride of the other data, so it must hold four
    // entries per marker, and this must happen before the command is sent.
    g_LineMarkerSearchPeaks[k] = searchPeaks[i];
  }
  const double cmd[] = {APLOT_SET_LINE_MARKERS, static_cast<double>(count)};
  AplotCommand(cmd, std::span<const double>(data.data(), 4 * static_cast<size_t>(count)),
               std::span<const std::string>(texts.data(), 4 * static_cast<size_t>(count)));
}
