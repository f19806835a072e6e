// The schematics of the detector layout window, drawn through platform::Canvas: the area each
// layout draws in, the erase and frame, the per-layout panels and detector boxes with the places
// of their check boxes, and the sigma legend.  The window applies the places to its controls.
#pragma once

#include <vector>

#include "detectors/LayoutColours.h"
#include "detectors/LayoutSlots.h"
#include "platform/Canvas.h"

namespace detectors {

// Fixes g_LayoutArea for the layout from the window's client size, the tab control's height
// (it sits at 4, 4, client width - 8 wide) and, for type 3, the height of the "All On" button.
void SetLayoutArea(LayoutKind kind, int clientWidth, int clientHeight, int tabHeight, int buttonHeight);

// What the drawing needs of the window's controls.
struct LayoutControlSizes {
  int checkBoxHeight = 17;           // check box 1202
  platform::Size captionSize{60, 13};  // label 1201
  int minusWidth = 30;               // label 1227
};

struct CheckBoxPlace {
  int control = 0;
  platform::Rect rect;
  bool enabled = false;
  platform::Rect box;  // the detector box it belongs to
};

// What one drawing left for the window: the check boxes it placed, in order, and the legend.
struct LayoutDrawResult {
  std::vector<CheckBoxPlace> checkBoxes;
  SigmaLegend legend;
  bool hideAllCheckBoxesFirst = false;  // mode 0: check boxes not placed again stay hidden
};

// Mode 0 erases the area and draws the frame and the schematic, 1 draws the frame and the
// schematic, 2 the schematic only.  The hit table (g_LayoutHits) is rebuilt.
LayoutDrawResult DrawLayout(platform::Canvas& canvas, LayoutKind kind, int mode, const LayoutControlSizes& sizes,
                            platform::Colour face);

// Where the generic layout's rows end: files with more detectors of a kind than this have no
// check boxes for the rest, so their rows are not drawn.
inline constexpr int kGenericMaxRows = 32;

// The check boxes a rubber band from (x0, y0) to (x1, y1) covers, by the last drawing's hit
// table; halfHeight is half a check box's height.  Disabled entries are not counted.
std::vector<int> RubberBandHits(int x0, int y0, int x1, int y1, int halfHeight);

}  // namespace detectors
