// Stores of the detector layout window: which detector each check-box slot shows, the layout
// area the set-up fixed, and the hit table the last drawing left for the rubber band.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

inline constexpr int kLayoutSlotElements = 51;  // slot k at element k (1 .. 50)
inline constexpr int kLayoutHitElements = 100;
inline constexpr int kLayoutMaxCountedHits = 99;

// Detector number (1-based) shown in slot k of each kind, 0 for an empty slot.
extern int g_LayoutGammaSlots[kLayoutSlotElements];
extern int g_LayoutNeutronSlots[kLayoutSlotElements];

// The area the schematic is drawn in, client pixels.  upperTop/upperBottom bound the upper area
// of the split variants (type 7 medium and large, bottom detectors).
struct LayoutArea {
  int left = 0, right = 0, top = 0, bottom = 0;
  int width = 0, height = 0;
  int frameBottom = 0;
  int upperTop = 0, upperBottom = 0;
};
extern LayoutArea g_LayoutArea;
// The window's client size taken when it was made.
extern int g_LayoutClientWidth;
extern int g_LayoutClientHeight;
// Size factors of the window for the current system type (the main window's own scale is
// g_LayoutScaleX/Y) and the size classes of system type 7.
extern double g_LayoutSizeFactorX;
extern double g_LayoutSizeFactorY;
extern int g_LayoutMediumFlag;
extern int g_LayoutLargeFlag;

// One check box placed by the last drawing: side 'R' (right of its box, x its left edge) or 'L'
// (left of its box, x its right edge), its top, its control and whether it was enabled.
struct LayoutHit {
  char side = 'R';
  int x = 0;
  int y = 0;
  int control = 0;
  int enabled = 0;
};
extern LayoutHit g_LayoutHits[kLayoutHitElements];
extern int g_LayoutHitCount;

// Copies of the chart's selection kept while no layout window is open (elements 1 .. 50).
extern int g_LayoutSelectionBackupGamma[kLayoutSlotElements];
extern int g_LayoutSelectionBackupNeutron[kLayoutSlotElements];

// Puts every store of this header back to its start value.
void ResetDetectorLayoutStores();
