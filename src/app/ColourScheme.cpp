/*
 * Picks one of two fixed palettes from the background and presentation flags and copies it into
 * the shared pens, brushes and colours. The chosen set is remembered, so repeated calls cost
 * nothing until a flag changes the choice, and a changed flag shows only after the next call.
 */
#include "app/ColourScheme.h"

#include "app/Settings.h"

using platform::RGB;

// Row k serves class k, in the order pen, brush, a, b, c. Both palettes are indexed alike, so
// moving a row in one means moving it in the other.
const SchemePaletteRow kDarkSchemePalette[kSchemeEntries] = {
    {RGB(240, 240, 0), RGB(230, 190, 0), RGB(240, 240, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
    {RGB(255, 0, 0), RGB(255, 150, 25), RGB(255, 50, 0), RGB(200, 0, 0), RGB(255, 255, 255)},
    {RGB(0, 200, 0), RGB(0, 155, 0), RGB(0, 255, 0), RGB(0, 155, 0), RGB(255, 255, 255)},
    {RGB(0, 75, 220), RGB(0, 128, 255), RGB(55, 150, 255), RGB(0, 128, 255), RGB(255, 255, 255)},
    {RGB(200, 55, 200), RGB(255, 0, 255), RGB(255, 0, 255), RGB(255, 0, 255), RGB(0, 0, 0)},
    {RGB(255, 128, 0), RGB(200, 100, 0), RGB(255, 128, 50), RGB(200, 100, 0), RGB(255, 255, 255)},
    {RGB(128, 0, 255), RGB(80, 0, 175), RGB(155, 55, 255), RGB(80, 0, 175), RGB(255, 255, 255)},
};

const SchemePaletteRow kLightSchemePalette[kSchemeEntries] = {
    {RGB(230, 190, 0), RGB(255, 255, 0), RGB(200, 150, 0), RGB(255, 255, 255), RGB(0, 0, 0)},
    {RGB(255, 0, 0), RGB(255, 100, 25), RGB(200, 0, 0), RGB(200, 0, 0), RGB(255, 255, 255)},
    {RGB(0, 150, 0), RGB(0, 200, 0), RGB(0, 130, 0), RGB(0, 155, 0), RGB(255, 255, 255)},
    {RGB(0, 50, 200), RGB(0, 128, 255), RGB(0, 50, 200), RGB(0, 50, 200), RGB(255, 255, 255)},
    {RGB(175, 55, 175), RGB(255, 30, 255), RGB(175, 55, 175), RGB(255, 0, 255), RGB(255, 255, 255)},
    {RGB(155, 0, 0), RGB(200, 100, 0), RGB(155, 0, 0), RGB(155, 55, 0), RGB(255, 255, 255)},
    {RGB(100, 0, 175), RGB(80, 0, 130), RGB(80, 0, 130), RGB(75, 0, 140), RGB(255, 255, 255)},
};

const platform::Colour kDarkSchemeExtraColour = RGB(255, 255, 255);
const platform::Colour kLightSchemeExtraColour = RGB(255, 0, 0);

// Compares the packed colour as one number, not as a brightness; exactly 6000000 already counts as
// light.
int DarkBackgroundFor(platform::Colour background) { return background < 6000000u ? 1 : 0; }

void SetupSchemeBrushes() {
  int wanted = (g_DarkBackground != 1 || g_PresentationMode != 0) ? kSchemeLight : kSchemeDark;
  if (g_SchemeBuilt == wanted) return;
  const SchemePaletteRow* rows = wanted == kSchemeDark ? kDarkSchemePalette : kLightSchemePalette;
  for (int k = 0; k < kSchemeClasses; ++k) {
    // Classes past the last row share it: class 6 and a class 7 would both take row 6.
    const SchemePaletteRow& row = rows[k < kSchemeEntries ? k : kSchemeEntries - 1];
    g_IdLinePens[k] = platform::Pen{platform::PenStyle::Solid, 2, row.pen};
    g_IdLineBrushes[k] = platform::Brush{false, row.brush};
    g_IdLineTextColors[k] = row.a;
    g_SchemeRowBackColors[k] = row.b;
    g_SchemeRowTextColors[k] = row.c;
  }
  g_SchemeExtraColour = wanted == kSchemeDark ? kDarkSchemeExtraColour : kLightSchemeExtraColour;
  // Holds 6, the index of the last row, not the 7 rows.
  g_SchemeEntryCount = kSchemeEntries - 1;
  g_SchemeBuilt = wanted;
}
