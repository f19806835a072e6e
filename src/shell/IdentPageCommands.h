// The identification page's commands: its set-up, the detector-type and shielding controls, the
// two sliders while dragged, paging the results, "Display Residuals" and Add Nuclide.  The Qt page
// (nuclides/ui/CMainTab5Dlg) shows the controls and forwards their notifications here; the
// analyses and the results panel themselves are nuclides/IdentAnalysisRun.h and ResultsPanel.h.
// Times are milliseconds of platform::NowMs, handed in by the page so that tests can set them.
#pragma once

#include <cstdint>
#include <string>

#include "nuclides/AddNuclide.h"

namespace ident_page {

inline constexpr int kPanelId = 1309;
inline constexpr int kFoundHeaderId = 1310;
inline constexpr int kDiagCheckId = 1078;
inline constexpr int kResidualsCheckId = 1344;
inline constexpr int kOptionsButtonId = 1269;
inline constexpr int kThicknessSliderMax = 400;
inline constexpr int kHeightSliderMax = 400;
// Drags of a slider closer together than this share one undo step.
inline constexpr int64_t kSliderUndoGapMs = 650;
// Pauses (ms) between the single-row steps of paging and of scrolling to an added nuclide.
inline constexpr int kPagingPause = 25;
inline constexpr int kFindRowPause = 10;

// The page's set-up: the score threshold, the material list, the sliders, the detector type and
// model, the hidden "Diag Mode", "Display Residuals" from the settings and the hidden Clear and
// Delete.
void InitialiseIdentificationPage();

// Combo 1307: the detector type picked.
void OnDetectorTypeSelected(int type);
// Combo 1020: a material picked from the list, or text typed into its edit field.
void OnShieldMaterialSelected(int index);
// What the material box remembers between keystrokes (the page keeps it).
struct MaterialTyping {
  std::string previous;
  int64_t lastKeyMs = -1000000;
};
void OnShieldMaterialTyped(const std::string& text, int64_t nowMs, MaterialTyping& memory);
// Slider 1057 moved by the user (every position of a drag) and released.
void OnThicknessSliderMoved(int position, int64_t nowMs);
void OnThicknessSliderReleased(int position, int64_t nowMs);
// Edits 1010 and 1338 changed by typing; Enter shows both again as "%.1f".
void OnThicknessEdited(const std::string& text);
void OnMaxThicknessEdited(const std::string& text);
void OnIdentPageEnter();

// Slider 1337 dragged to `position` by the user, and released (it springs back to the rest).
void OnHeightSliderMoved(int position, int64_t nowMs);
void OnHeightSliderReleased(int64_t nowMs);

// Scroll bar 1308: a page down (+1) or up (-1), one row at a time with a pause after each.
void PageResults(int direction);

// Box 1344.
void OnDisplayResiduals();

// Combo 1313: text typed (a keystroke) or a list name picked by its index.
// `memory` is the page's type-ahead state.
void OnAddNuclideTyped(const std::string& text, int64_t nowMs, nuclides::AddNuclideTyping& memory);
void OnAddNuclidePicked(int index, int64_t nowMs, nuclides::AddNuclideTyping& memory);
// Adds VT_lib3 entry `entry` as the top result (or scrolls to it when it is listed already).
void AddNuclideEntry(int entry, bool replaceTop);

}  // namespace ident_page
