/*
 * Keeps the colour window's tables and a working copy of the plot colours that is edited until it
 * is applied. Opening copies the saved colours, a scheme choice or a single colour change alters
 * only the copy, and ApplyColourState saves the scheme number, sends the colours to the plot
 * engine and writes the settings file. A row number means the same colour in kColourRows, the
 * presets, the working copy and the preview, so all of them must keep the order of ColourRowIndex.
 */
#include "shell/ColourPreferences.h"

#include "app/MainState.h"
#include "shell/KeysAndToggles.h"
#include "shell/ShellUpcalls.h"
#include "load/FileParameters.h"
#include "platform/HostServices.h"
#include "plot/PlotEngine.h"

using platform::Colour;
using platform::RGB;

// The button numbers do not run with the rows: 1043 stands at row 4, between 1036 and 1037. A row
// must therefore be found through this table and not by subtracting from the button number.
const ColourRow kColourRows[kWindowColourCount] = {
    {"Background Color", 1033, kColorPrefBackground},
    {"Primary Spectrum Color", 1034, kColorPrefPlot1},
    {"Second Spectrum Color", 1035, kColorPrefPlot2},
    {"Calibration Line Color", 1036, kColorPrefCalibLine},
    {"Peak Search Line Color", 1043, kColorPrefSearchLine},
    {"Strong Line Color", 1037, kColorPrefStrongLine},
    {"Weak Line Color", 1038, kColorPrefWeakLine},
    {"Very Weak Line Color", 1039, kColorPrefVeryWeakLine},
    {"No Peak Line Color", 1040, kColorPrefNoneLine},
    {"Library Line Color", 1041, kColorPrefLibraryLine},
    {"Line Text Color", 1042, kColorPrefLabel},
};

// The first two schemes differ only in the background, and so do the last two. Element 4 of a
// scheme is the search line, RGB(255, 128, 0) in all four.
const WindowColours kPresetSchemes[kPresetSchemeCount] = {
    {RGB(0, 0, 0), RGB(0, 255, 255), RGB(0, 127, 255), RGB(50, 255, 50), RGB(255, 128, 0), RGB(255, 255, 100),
     RGB(140, 140, 0), RGB(140, 140, 0), RGB(200, 0, 0), RGB(255, 0, 255), RGB(255, 255, 0)},
    {RGB(0, 0, 80), RGB(0, 255, 255), RGB(0, 127, 255), RGB(50, 255, 50), RGB(255, 128, 0), RGB(255, 255, 100),
     RGB(140, 140, 0), RGB(140, 140, 0), RGB(200, 0, 0), RGB(255, 0, 255), RGB(255, 255, 0)},
    {RGB(235, 235, 235), RGB(0, 0, 0), RGB(0, 0, 200), RGB(0, 210, 0), RGB(255, 128, 0), RGB(0, 0, 200),
     RGB(0, 150, 255), RGB(0, 150, 255), RGB(200, 0, 0), RGB(150, 0, 150), RGB(0, 0, 0)},
    {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 200), RGB(0, 210, 0), RGB(255, 128, 0), RGB(0, 0, 200),
     RGB(0, 150, 255), RGB(0, 150, 255), RGB(200, 0, 0), RGB(150, 0, 150), RGB(0, 0, 0)},
};

// Same order as kPresetSchemes; the scheme number is the index plus 1.
const char* const kSchemeNames[kPresetSchemeCount] = {
    "Default #1  (Black Background)", "Default #2  (Blue Background)", "Default #3  (Grey Background)",
    "Default #4  (White Background)"};

WindowColours CurrentWindowColours() {
  WindowColours colours{};
  // The settings keep the colours in their own order, so each row is looked up by its pref and not
  // by its number.
  for (int i = 0; i < kWindowColourCount; ++i) colours[static_cast<size_t>(i)] = g_ColorPrefs[kColourRows[i].pref];
  return colours;
}

ColourWorkingState OpenColourWorkingState() {
  ColourWorkingState state;
  state.colours = CurrentWindowColours();
  // The scheme number is stored among the colours in the same array, hence the cast.
  state.scheme = static_cast<int>(g_ColorPrefs[kColorPrefScheme]);
  return state;
}

std::string SchemeComboText(int savedScheme, int presentationMode) {
  // Presentation mode wins over any saved scheme. Otherwise 3 gives kSchemeNames[2], and 0 or 6
  // gives an empty text.
  if (presentationMode == 1) return kPresentationSchemeText;
  if (savedScheme == kCustomScheme) return kCustomSchemeText;
  if (savedScheme >= 1 && savedScheme <= kPresetSchemeCount) return kSchemeNames[savedScheme - 1];
  return {};
}

void ChooseScheme(ColourWorkingState& state, int index) {
  // An index outside the presets, such as -1, leaves the state untouched. Index 2 makes the scheme
  // 3, and choosing the scheme already in use still counts as a change.
  if (index < 0 || index >= kPresetSchemeCount) return;
  state.scheme = index + 1;
  state.colours = kPresetSchemes[index];
  state.changed = true;
  state.schemeChosen = true;
}

bool ChangeColour(ColourWorkingState& state, int row, Colour colour) {
  if (row < 0 || row >= kWindowColourCount) return false;
  Colour& current = state.colours[static_cast<size_t>(row)];
  // Picking the same colour again must not turn a preset into the custom scheme, so it ends here.
  if (current == colour) return false;
  current = colour;
  state.scheme = kCustomScheme;
  state.changed = true;
  return true;
}

int StrongSampleWidth(const ColourWorkingState& state, int savedScheme) {
  // Choosing preset 1 in the combo gives 1 pixel. A colour changed after that makes the scheme 5,
  // and the sample becomes 2 pixels wide.
  if (state.schemeChosen) return state.scheme > 3 ? 2 : 1;
  return savedScheme > 2 ? 2 : 1;
}

bool ApplyColourState(ColourWorkingState& state) {
  if (!state.changed && g_PresentationMode != 1) return false;
  // A scheme of 0 is not saved, so the earlier number stays. The colours themselves are not stored
  // into g_ColorPrefs here; they leave through the plot command.
  if (state.scheme > 0) g_ColorPrefs[kColorPrefScheme] = static_cast<Colour>(state.scheme);
  // The plot engine takes its colours by role, in its own order; the rows are mapped by name.
  const auto& c = state.colours;
  // The engine's order differs from the rows: the search line, row 4 in the window, comes last
  // here.
  const double cmd[] = {APLOT_SET_COLORS,
                        static_cast<double>(c[kRowBackground]),
                        static_cast<double>(c[kRowPrimary]),
                        static_cast<double>(c[kRowSecond]),
                        static_cast<double>(c[kRowCalibLine]),
                        static_cast<double>(c[kRowStrongLine]),
                        static_cast<double>(c[kRowWeakLine]),
                        static_cast<double>(c[kRowVeryWeakLine]),
                        static_cast<double>(c[kRowNoneLine]),
                        static_cast<double>(c[kRowLibraryLine]),
                        static_cast<double>(c[kRowLabel]),
                        static_cast<double>(c[kRowSearchLine])};
  AplotCommand(cmd);
  // A second Apply without a further change then returns false, unless presentation mode is on.
  state.changed = false;
  SaveSettingsFile();
  return true;
}

SwatchGeometry SwatchGeometryFrom(const platform::Rect (&buttons)[kWindowColourCount]) {
  SwatchGeometry g;
  const platform::Rect& first = buttons[0];
  // A first button 75 wide at left 300 gives a width of 112, as 112.5 is truncated, and a left
  // edge of 300 - 112 - 15 = 173. The other buttons contribute only their tops.
  g.width = static_cast<int>(1.5 * first.Width());
  g.height = first.Height();
  g.left = first.left - g.width - 15;
  for (int i = 0; i < kWindowColourCount; ++i) g.rowTop[i] = buttons[i].top;
  return g;
}

void DrawColourPreview(platform::Canvas& canvas, const SwatchGeometry& g, const ColourWorkingState& state,
                       int strongWidth) {
  const Colour background = state.colours[kRowBackground];
  for (int row = 0; row < kWindowColourCount; ++row) {
    const platform::Rect swatch{g.left, g.rowTop[row], g.left + g.width, g.rowTop[row] + g.height};
    canvas.FillRect(swatch, background);
    // The background row is shown by its filled swatch alone, with no sample on it.
    if (row == kRowBackground) continue;
    const Colour colour = state.colours[static_cast<size_t>(row)];
    const int middle = swatch.top + g.height / 2;
    if (row == kRowLabel) {
      platform::Font font;
      font.face = "Arial";
      font.pointTenths = 85;
      // Font, text colour and background mode are kept as they were and put back after the text,
      // so that the next rows and the caller find the canvas unchanged.
      const platform::Font oldFont = canvas.SelectFont(font);
      const Colour oldText = canvas.SetTextColour(colour);
      const platform::BackgroundMode oldMode = canvas.SetBackgroundMode(platform::BackgroundMode::Transparent);
      const platform::Size extent = canvas.GetTextExtent("   Cs-137");
      canvas.TextOut(swatch.left + 4, middle - extent.cy / 2, "   Cs-137");
      canvas.SetBackgroundMode(oldMode);
      canvas.SetTextColour(oldText);
      canvas.SelectFont(oldFont);
      continue;
    }
    // The pen starts solid and 1 pixel wide, and the three tests below change it for their own
    // rows.
    platform::Pen pen{platform::PenStyle::Solid, 1, colour};
    if (row == kRowSearchLine) pen.width = 3;
    if (row == kRowVeryWeakLine) pen.style = platform::PenStyle::Dot;
    if (row == kRowStrongLine) pen.width = strongWidth;
    const platform::Pen oldPen = canvas.SelectPen(pen);
    canvas.MoveTo(swatch.left + 4, middle);
    canvas.LineTo(swatch.right - 4, middle);
    canvas.SelectPen(oldPen);
  }
}

void OnColourPreferences() {
  if (g_ColourWindowOpen == 0) {
    const platform::Rect main = platform::Host().MainWindowRect();
    // The anchor and the open flag are set before the window is made; the flag is taken back when
    // the maker reports failure.
    g_DataWindowAnchor.top = main.top;
    g_DataWindowAnchor.right = main.right;
    g_ColourWindowOpen = 1;
    if (!Upcall(ShellUpcallTable().openColourWindow, "OpenColourWindow")) g_ColourWindowOpen = 0;  // no window made
  }
  FocusKeysWhenLoaded();
}
