/*
 * Checks how a background colour is classed as dark and how the matching palette reaches the
 * drawing globals. ExpectPalette compares the pens, brushes and text colours with a palette table,
 * and the SetupSchemeBrushes tests call it after switching g_DarkBackground and
 * g_PresentationMode. Those globals persist between tests, so each of these tests sets both before
 * its first build.
 */
#include <gtest/gtest.h>

#include "app/ColourScheme.h"
#include "app/Settings.h"

using platform::RGB;

namespace {

// Blue is the highest byte of a colour, so it nearly decides the result: 91 * 65536 = 5963776 is
// below the limit and 92 * 65536 = 6029312 is not. Full red and green add 65535 to blue 91, giving
// 6029311, which is no longer dark.
TEST(DarkBackground, IsABackgroundValueBelowSixMillion) {
  struct Case {
    platform::Colour background;
    int dark;
  } cases[] = {
      {RGB(0, 0, 80), 1},       {RGB(0, 0, 0), 1},           {RGB(235, 235, 235), 0}, {RGB(255, 255, 255), 0},
      {RGB(0, 0, 92), 0},       {RGB(0, 0, 91), 1},          {5999999u, 1},           {6000000u, 0},
      {RGB(255, 255, 91), 0},   {0xFFFFFFFFu, 0},  // read as unsigned
  };
  for (const Case& c : cases) EXPECT_EQ(DarkBackgroundFor(c.background), c.dark) << c.background;
}

// The palette entries and extra colour of a set, as the colour preferences give them.
void ExpectPalette(const SchemePaletteRow (&rows)[kSchemeEntries], platform::Colour extra) {
  for (int k = 0; k < kSchemeClasses; ++k) {
    // Classes beyond the last palette row are expected to share that row.
    const SchemePaletteRow& row = rows[k < kSchemeEntries ? k : kSchemeEntries - 1];
    SCOPED_TRACE(k);
    EXPECT_EQ(g_IdLinePens[k], (platform::Pen{platform::PenStyle::Solid, 2, row.pen}));
    EXPECT_EQ(g_IdLineBrushes[k], (platform::Brush{false, row.brush}));
    EXPECT_EQ(g_IdLineTextColors[k], row.a);
    EXPECT_EQ(g_SchemeRowBackColors[k], row.b);
    EXPECT_EQ(g_SchemeRowTextColors[k], row.c);
  }
  EXPECT_EQ(g_SchemeExtraColour, extra);
  EXPECT_EQ(g_SchemeEntryCount, 6);
}

TEST(SchemePalettes, HoldTheSchemesColours) {
  const SchemePaletteRow& dark0 = kDarkSchemePalette[0];
  EXPECT_EQ(dark0.pen, RGB(240, 240, 0));
  EXPECT_EQ(dark0.brush, RGB(230, 190, 0));
  EXPECT_EQ(dark0.c, RGB(0, 0, 0));
  EXPECT_EQ(kDarkSchemePalette[3].a, RGB(55, 150, 255));
  EXPECT_EQ(kDarkSchemePalette[6].b, RGB(80, 0, 175));
  EXPECT_EQ(kLightSchemePalette[4].brush, RGB(255, 30, 255));
  EXPECT_EQ(kLightSchemePalette[5].b, RGB(155, 55, 0));
  EXPECT_EQ(kLightSchemePalette[6].pen, RGB(100, 0, 175));
  EXPECT_EQ(kDarkSchemeExtraColour, RGB(255, 255, 255));
  EXPECT_EQ(kLightSchemeExtraColour, RGB(255, 0, 0));
}

TEST(SetupSchemeBrushes, BuildsTheSetTheBackgroundAndPresentationModeAskFor) {
  g_PresentationMode = 0;
  g_DarkBackground = 1;
  SetupSchemeBrushes();
  EXPECT_EQ(g_SchemeBuilt, kSchemeDark);
  ExpectPalette(kDarkSchemePalette, kDarkSchemeExtraColour);

  g_DarkBackground = 0;
  SetupSchemeBrushes();
  EXPECT_EQ(g_SchemeBuilt, kSchemeLight);
  ExpectPalette(kLightSchemePalette, kLightSchemeExtraColour);

  // Presentation mode draws on white: the light set even on a dark background.
  g_DarkBackground = 1;
  g_PresentationMode = 1;
  SetupSchemeBrushes();
  EXPECT_EQ(g_SchemeBuilt, kSchemeLight);
  g_PresentationMode = 0;
}

TEST(SetupSchemeBrushes, LeavesASetThatIsAlreadyBuilt) {
  g_PresentationMode = 0;
  g_DarkBackground = 0;
  // Whichever set an earlier test left, the light one is current after this call, so the mark
  // below is put on a finished set. The last call changes the background and must replace the
  // mark.
  SetupSchemeBrushes();
  g_IdLineTextColors[2] = RGB(1, 2, 3);  // a mark that a rebuild would overwrite
  SetupSchemeBrushes();
  EXPECT_EQ(g_IdLineTextColors[2], RGB(1, 2, 3));
  g_DarkBackground = 1;
  SetupSchemeBrushes();
  EXPECT_EQ(g_IdLineTextColors[2], kDarkSchemePalette[2].a);
}

}  // namespace
