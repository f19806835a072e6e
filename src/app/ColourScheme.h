// The colour scheme's palette: the pens, brushes and colours of the coloured classes that the
// plot's identification overlay draws with (class k: pen k, brush k, text colour A of entry k)
// and that the identification results panel gives its selected rows (colours B and C).
// There is a set for dark plot backgrounds and one for light ones.
#pragma once

#include "platform/Canvas.h"
#include "stores/AppStores.h"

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
extern const SchemePaletteRow kDarkSchemePalette[kSchemeEntries];
extern const SchemePaletteRow kLightSchemePalette[kSchemeEntries];
extern const platform::Colour kDarkSchemeExtraColour;
extern const platform::Colour kLightSchemeExtraColour;

// Builds the light set when g_DarkBackground is not 1 or presentation mode is on, else the
// dark set; does nothing when that set is already built.
void SetupSchemeBrushes();
