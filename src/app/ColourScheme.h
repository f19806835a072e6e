// The colour scheme's palette: the pens, brushes and colours of the coloured classes that the
// plot's identification overlay draws with (class k: pen k, brush k, text colour A of entry k)
// and that the identification results panel gives its selected rows (colours B and C).
// There is a set for dark plot backgrounds and one for light ones.
#pragma once

#include "platform/Canvas.h"

// 1 when the plot background, read as the number 0x00BBGGRR, is below 6,000,000.  Start-up
// sets it from the settings; the plot engine sets it whenever it takes new colours.
extern int g_DarkBackground;
int DarkBackgroundFor(platform::Colour background);

// The colours of one palette entry as the scheme gives them.
struct SchemePaletteRow {
  platform::Colour pen;
  platform::Colour brush;
  platform::Colour a;  // text colour of the class in the plot
  platform::Colour b;  // background of a selected row in the results panel
  platform::Colour c;  // text of a selected row
};
inline constexpr int kSchemeEntries = 7;  // entries 0 to 6 as the schemes give them
inline constexpr int kSchemeClasses = 8;  // the plot may ask for class 7: a copy of entry 6
extern const SchemePaletteRow kDarkSchemePalette[kSchemeEntries];
extern const SchemePaletteRow kLightSchemePalette[kSchemeEntries];
extern const platform::Colour kDarkSchemeExtraColour;
extern const platform::Colour kLightSchemeExtraColour;

// The palette built last.
extern platform::Pen g_IdLinePens[kSchemeClasses];        // solid, 2 pixels wide
extern platform::Brush g_IdLineBrushes[kSchemeClasses];   // solid
extern platform::Colour g_IdLineTextColors[kSchemeClasses];  // colour A
extern platform::Colour g_SchemeRowBackColors[kSchemeClasses];  // colour B
extern platform::Colour g_SchemeRowTextColors[kSchemeClasses];  // colour C
extern platform::Colour g_SchemeExtraColour;  // the continuum curve: white on dark, red on light
extern int g_SchemeEntryCount;                // 6, the highest entry the schemes give
enum SchemeSet : int { kSchemeNone = 0, kSchemeLight = 1, kSchemeDark = 2 };
extern int g_SchemeBuilt;

// Builds the light set when g_DarkBackground is not 1 or presentation mode is on, else the
// dark set; does nothing when that set is already built.
void SetupSchemeBrushes();
