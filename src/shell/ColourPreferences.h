// "Color Preferences" (menu 32824): the eleven plot colours in the order the colour window,
// its presets and the window's table use, the four preset schemes, and the window's working
// state with its Apply.  The window (app/ui/CSelectColorsDlg) shows a ColourWorkingState.
#pragma once

#include <array>
#include <string>

#include "app/Settings.h"
#include "platform/Canvas.h"
#include "stores/AppStores.h"

inline constexpr int kColourPreferencesCommand = 32824;
inline constexpr int kWindowColourCount = 11;
inline constexpr int kPresetSchemeCount = 4;
inline constexpr int kCustomScheme = 5;

// One row of the colour window: its label, its Change button and where g_ColorPrefs keeps it.
struct ColourRow {
  const char* label;
  int changeButton;
  ColorPref pref;
};
extern const ColourRow kColourRows[kWindowColourCount];
// Row index (0-based) of the rows the preview treats apart.
enum ColourRowIndex : int {
  kRowBackground = 0,
  kRowPrimary,
  kRowSecond,
  kRowCalibLine,
  kRowSearchLine,
  kRowStrongLine,
  kRowWeakLine,
  kRowVeryWeakLine,
  kRowNoneLine,
  kRowLibraryLine,
  kRowLabel,
};

using WindowColours = std::array<platform::Colour, kWindowColourCount>;
// Presets 1 to 4 at elements 0 to 3, rows in window order.
extern const WindowColours kPresetSchemes[kPresetSchemeCount];
// The combo's items.
extern const char* const kSchemeNames[kPresetSchemeCount];
inline constexpr const char* kCustomSchemeText = "Custom Colors Selected";
inline constexpr const char* kPresentationSchemeText = " Presentation Mode On";

// The colours as g_ColorPrefs holds them, in window order.
WindowColours CurrentWindowColours();

// The colour window's working state.
struct ColourWorkingState {
  WindowColours colours{};
  int scheme = 0;
  bool changed = false;
  // 1 once the scheme combo was used: the strong-line sample then follows the chosen scheme.
  bool schemeChosen = false;
};
// Filled at the window's opening from the settings.
ColourWorkingState OpenColourWorkingState();
// The combo's text at opening: " Presentation Mode On" in presentation mode, "Custom Colors
// Selected" for scheme 5, otherwise the scheme's name (empty for a number outside 1 to 5).
std::string SchemeComboText(int savedScheme, int presentationMode);
// The combo's choice `index` (0 to 3): that preset's colours.
void ChooseScheme(ColourWorkingState& state, int index);
// A colour picked for row `row`: a different colour makes the scheme custom.  Returns true when
// the working state changed.
bool ChangeColour(ColourWorkingState& state, int row, platform::Colour colour);
// Width in pixels of the strong-line sample: after a combo choice 2 when the chosen scheme is
// above 3, otherwise 2 when the saved scheme is above 2; else 1.
int StrongSampleWidth(const ColourWorkingState& state, int savedScheme);
// Apply (1024), OK: only when something changed or presentation mode is on: the scheme number
// is saved, APLOT_SET_COLORS sends the colours, and the settings file is written.  Returns true
// when it applied.
bool ApplyColourState(ColourWorkingState& state);

// Where the preview swatches lie, in the window's client pixels: the swatch is 1.5 times as wide
// as the Change button and as tall, its left edge 15 pixels plus its width left of the button's
// left edge, each row at its button's top.
struct SwatchGeometry {
  int left = 0;
  int width = 0;
  int height = 0;
  int rowTop[kWindowColourCount] = {};
};
SwatchGeometry SwatchGeometryFrom(const platform::Rect (&changeButtons)[kWindowColourCount]);
// The preview: every swatch in the working background, a sample line across the middle of the
// others in its row's colour (3 pixels for the search line, dotted for the very weak line, the
// strong line `strongWidth` wide, 1 pixel otherwise) and "   Cs-137" in the text colour.
void DrawColourPreview(platform::Canvas& canvas, const SwatchGeometry& geometry, const ColourWorkingState& state,
                       int strongWidth);

// Opens the window through the main window's slot (shell/ShellUpcalls.h) when it is not open.
void OnColourPreferences();
