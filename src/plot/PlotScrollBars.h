// The three scroll bars beside the plot: the horizontal bar 1035 above the plot box pans the X
// window (it runs from right to left), bar 1036 right of the plot zooms the counts axis with a
// live preview while its thumb is dragged, and bar 1037 shifts the second spectrum up or down (a
// factor on a logarithmic axis).  The handlers take the Win32 scroll codes; the main window maps
// its Qt bars onto them.
#pragma once
#include "stores/PlotStores.h"

// Win32 scroll codes.
inline constexpr int kScrollLineUp = 0;  // SB_LINEUP / SB_LINELEFT
inline constexpr int kScrollLineDown = 1;
inline constexpr int kScrollPageUp = 2;
inline constexpr int kScrollPageDown = 3;
inline constexpr int kScrollThumbPosition = 4;
inline constexpr int kScrollThumbTrack = 5;
inline constexpr int kScrollTop = 6;  // SB_TOP / SB_LEFT
inline constexpr int kScrollBottom = 7;
inline constexpr int kScrollEnd = 8;

inline constexpr int kYZoomBarId = 1036;
inline constexpr int kSecondOffsetBarIdV = 1037;
// The vertical bars' rest position; their thumbs go back there after every release.
inline constexpr int kVerticalBarRest = 190;

// WM_HSCROLL of bar 1035 (`position` matters for the thumb only).
void OnHScroll(int code, int position);
// WM_VSCROLL of bars 1036 and 1037; other bars are left alone.
void OnVScroll(int barId, int code, int position);

// Menu 32799 "Reset Second Spectrum (Vertical Offset / Multiplier)": offsets 0, multiplier 1.
// The second-spectrum capability owns the command; this is the least of it the offset bar needs.
void OnResetSecondOffset();

