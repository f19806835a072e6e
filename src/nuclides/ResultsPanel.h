// The identification results panel as plain logic: what each row shows and in which colours,
// the clear and redraw modes, selection with its colours, blinking, the height slider's factor,
// scrolling, Clear and Delete.  The page (nuclides/ui) paints the PanelPicture it is handed.
#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace nuclides {

inline constexpr int kVisibleResultRows = 7;
inline constexpr int kSelectionColourCount = 7;
inline constexpr int kResultsScrollBarId = 1308;
inline constexpr int kHeightSliderRest = 190;

// One drawn row: its three column texts and its colour (0 the normal colours, else the
// selection colour 1 .. kSelectionColourCount of the colour scheme).
struct PanelRow {
  std::string name;
  std::string score;
  std::string comment;
  int colour = 0;
};

// What the panel shows after a draw.
struct PanelPicture {
  std::vector<PanelRow> rows;  // from the top row, at most kVisibleResultRows
  std::string caption;         // written alone on a cleared panel (mode -2)
  bool scrollShown = false;    // range 0..scrollMax, page scrollPage, at scrollPos
  int scrollMax = 0, scrollPage = 0, scrollPos = 0;
};

// The score column's text: 4 decimals for the first analysis, right-aligned with two for the
// second, "Added" for a row added by hand (score -1).
std::string ScoreText(double score, int analysis);

// The rows and scroll bar the panel shows for the list, its top row and blink phase.
PanelPicture ComposePanel();

// Where the panel's rows go, in the panel's pixels: the three columns' text x and the first row's
// top; the row height is the height of "HHH" in the panel font.
struct PanelLayout {
  int columnX[3] = {4, 0, 0};
  int rowTop = 0;
};
inline constexpr platform::Colour kPanelBackground = platform::RGB(255, 255, 255);
inline constexpr platform::Colour kPanelClearColour = platform::RGB(240, 240, 240);  // the button face
// The panel font: "MS Sans Serif" 8.5 pt.
platform::Font PanelFont();
// Paints `picture` on `canvas` (the panel's off-screen picture) and returns each drawn row's
// bottom y, which the clicks are measured against.
std::vector<int> PaintResultsPanel(platform::Canvas& canvas, const PanelPicture& picture, const PanelLayout& layout);
// The visible row a click at panel y falls on (the first whose bottom lies below it), or -1.
int RowAtY(const std::vector<int>& rowBottoms, int y);

// Draws the panel: 0 repaint, 1 a new list, 2 the current list, -1 clear, -2 clear and show
// g_PanelCaption.
void DrawResultsPanelNow(int mode);
// The 400 ms timer that swaps the blink phase of result rows, on the main window's timers.
void StartBlinkTimer();
void StopBlinkTimer();
// Ends blinking (nothing when no row blinks).
void StopResultBlink();
// Draws or erases the slider's label.
void DrawHeightAdjustLabel(bool shown);

// The least-used selection colour among the selected rows other than `row` (the lowest on ties).
int LeastUsedSelectionColour(int row);

// A left click on visible row `visibleRow` (-1 outside the rows), with or without Ctrl.  Warns
// in channel mode.  The caller redraws the plot.
void OnResultRowClick(int visibleRow, bool ctrl);
// A right click: starts, adds to or stops blinking.
void OnResultRowRightClick(int visibleRow, bool ctrl);
// The 400 ms blink timer.
void OnBlinkTimer();

// The display factor of the height slider at `position` (c = 190 - position): linear plots only.
double HeightSliderFactor(int position, bool logarithmic, double halfDecades);

// Button 1026: deselects every row; the results stay.  Button 1343: deletes the selected rows.
void OnClearSelection();
void OnDeleteSelected();

// Leaving the page or switching the axis to channels: the overlay of picked results goes (every
// row deselected, blinking stopped); the results stay.  The caller records its own undo step.
void ClearResultOverlay();
// The panel's calls as the layers below the page reach them (app/AppUpcalls.h).
void DrawResultsPanelCall(int mode);
void DrawHeightLabelCall(int draw);

// Scroll bar: by `rows` (negative up), beeping at the ends; false when already at the end.
bool ScrollResults(int rows);

}  // namespace nuclides
