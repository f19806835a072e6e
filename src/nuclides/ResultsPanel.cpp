#include "nuclides/ResultsPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ColourScheme.h"
#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/IdentPageView.h"
#include "peaks/RoiCommands.h"
#include "platform/HostServices.h"
#include "platform/Text.h"
#include "platform/Timers.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"

namespace nuclides {

namespace {


int RowCount() { return std::clamp(g_IdentResults.count, 0, kIdentResultRows); }

void RecordStep() {
  if (g_Busy == 0) RecordUndoStep(kUndoIdentification);
}

void ShowHeightControls(bool shown) {
  MainWindowControls& c = IdentPageControls();
  c.ShowControl(kHeightSliderId, shown);
  c.SetControlText(kSettingsGroupId, shown ? "" : "Settings");
  DrawHeightAdjustLabel(shown);
}

void EnableSelectionButtons(bool enabled) {
  for (int id : {kClearButtonId, kDeleteButtonId}) {
    if (enabled) IdentPageControls().ShowControl(id, true);
    IdentPageControls().EnableControl(id, enabled);
  }
}

// Factors back to 1 and nothing selected.
void ResetSelections() {
  for (IdentResults::Row& row : g_IdentResults.rows) {
    row.displayFactor = 1.0;
    row.selected = 0;
  }
  g_SelectedResultCount = 0;
  g_IdOverlayOn = 0;
}

int CountSelected() {
  int n = 0;
  for (int i = 0; i < RowCount(); ++i) n += g_IdentResults.rows[i].selected == 1 ? 1 : 0;
  return n;
}

void ShowScrollBar(const PanelPicture& p) {
  IdentPageControls().ShowControl(kResultsScrollBarId, p.scrollShown);
  if (p.scrollShown) IdentPageControls().SetControlText(kResultsScrollBarId, std::to_string(p.scrollPos));
}

void Paint(const PanelPicture& p) {
  // Nothing to paint on while the identification page is closed.
  if (IdentPageView* page = OpenIdentPage()) page->PaintResultsPanel(p);
}

// The main window's peak-label controls follow the selection: labels the panel made go with the
// last selected row.
void FollowSelectionWithLabels() {
  if (g_SelectedResultCount > 0) {
    Controls().ShowControl(kPeakLabelsButton, true);
    Controls().EnableCommand(kDisplayPeakLabelsCommand, true);
    g_ResultLabelMode = 1;
    return;
  }
  if (g_ResultLabelMode != 1) return;
  EmptyPeakLabels();
  g_ResultLabelMode = 0;
  Controls().CheckCommand(kDisplayPeakLabelsCommand, false);
  if (g_PeakLabelsShown == 1) SetPeakLabelDisplayLive(false);
}

}  // namespace

std::string ScoreText(double score, int analysis) {
  if (score == -1.0) return "   Added                ";
  const char* format = "%.4f                   ";
  if (analysis == 2) {
    format = "  %8.2f                   ";
    if (score >= 10.0) format = " %8.2f                   ";
    if (score >= 100.0) format = "%8.2f                   ";
  }
  char text[96];
  std::snprintf(text, sizeof text, format, score);
  return text;
}

PanelPicture ComposePanel() {
  PanelPicture p;
  const int count = RowCount();
  const int top = std::clamp(g_IdentResultsTopRow, 0, std::max(count - kVisibleResultRows, 0));
  for (int i = top; i < count && i < top + kVisibleResultRows; ++i) {
    const IdentResults::Row& row = g_IdentResults.rows[i];
    PanelRow r;
    r.name = " " + row.name;
    r.score = ScoreText(row.score, g_ShownResultsAnalysis);
    r.comment = platform::Trimmed(row.description);
    const bool blinkedOff = row.blink == 1 && g_IdentBlinkState != 1;
    if (row.selected == 1 && !blinkedOff) r.colour = std::clamp(row.colour, 1, kSelectionColourCount);
    p.rows.push_back(std::move(r));
  }
  if (count > kVisibleResultRows) {
    p.scrollShown = true;
    p.scrollMax = count;
    p.scrollPage = kVisibleResultRows + 1;
    p.scrollPos = top;
  }
  return p;
}

// Blinking result rows run on the main window's timers (none in a program without its window).
void StartBlinkTimer() {
  if (platform::WindowTimers* timers = MainWindowTimers()) timers->SetTimer(kResultBlinkTimerId, kResultBlinkMs);
}
void StopBlinkTimer() {
  if (platform::WindowTimers* timers = MainWindowTimers()) timers->KillTimer(kResultBlinkTimerId);
}

void StopResultBlink() {
  StopBlinkTimer();
  const bool blinking = g_IdentBlinkState != 0;
  g_IdentBlinkState = 0;
  for (IdentResults::Row& row : g_IdentResults.rows) row.blink = 0;
  if (blinking) Paint(ComposePanel());
}

void DrawHeightAdjustLabel(bool shown) {
  if (IdentPageView* page = OpenIdentPage()) page->DrawHeightLabel(shown);
}

void DrawResultsPanelNow(int mode) {
  if (mode == 0) {
    Paint(ComposePanel());
    return;
  }
  PanelPicture p;
  if (mode == 1) {
    StopResultBlink();
    ShowHeightControls(false);
    ResetSelections();
    g_IdentResultsTopRow = 0;
    p = ComposePanel();
  } else if (mode == 2) {
    g_IdentResultsTopRow = std::clamp(g_IdentResultsTopRow, 0, std::max(RowCount() - kVisibleResultRows, 0));
    p = ComposePanel();
  } else {
    StopResultBlink();
    g_IdentResults.count = 0;
    g_IdentContinuum.valid = 0;
    ResetSelections();
    g_IdentResultsTopRow = 0;
    ShowHeightControls(false);
    if (mode == -2) p.caption = g_PanelCaption;
  }
  ShowScrollBar(p);
  Paint(p);
  if (mode == 2) FollowSelectionWithLabels();
}

int LeastUsedSelectionColour(int row) {
  int uses[kSelectionColourCount + 1] = {};
  for (int i = 0; i < RowCount(); ++i) {
    const IdentResults::Row& r = g_IdentResults.rows[i];
    if (i != row && r.selected == 1 && r.colour >= 1 && r.colour <= kSelectionColourCount) ++uses[r.colour];
  }
  int best = 1;
  for (int k = 2; k <= kSelectionColourCount; ++k)
    if (uses[k] < uses[best]) best = k;
  return best;
}

void OnResultRowClick(int visibleRow, bool ctrl) {
  if (RowCount() == 0) return;
  if (g_IdentBlinkState != 0) {
    RecordStep();
    StopResultBlink();
    return;
  }
  const int row = g_IdentResultsTopRow + visibleRow;
  if (visibleRow < 0 || visibleRow >= kVisibleResultRows || row >= RowCount()) return;
  if (g_StoredCalibrationChoice <= 0) {
    platform::Host().MessageBox(
        "Cannot display Peaks.\nCalibration is set to \"Channel Number.\"\n\nPress \"Cntl-K\" to switch to energy.",
        " Warning", platform::MB_OK);
    return;
  }
  RecordStep();
  IdentResults::Row& clicked = g_IdentResults.rows[row];
  if (clicked.selected == 1) {
    clicked.selected = 0;
  } else {
    if (!ctrl)
      for (int i = 0; i < RowCount(); ++i) g_IdentResults.rows[i].selected = 0;
    clicked.colour = LeastUsedSelectionColour(row);
    clicked.selected = 1;
  }
  g_SelectedResultCount = CountSelected();
  g_IdOverlayOn = g_SelectedResultCount > 0 ? 1 : 0;
  if (g_SelectedResultCount > 0) {
    ShowHeightControls(true);
    EnableSelectionButtons(true);
  } else {
    EnableSelectionButtons(false);
    ShowHeightControls(false);
  }
  DrawResultsPanelNow(2);
}

void OnResultRowRightClick(int visibleRow, bool ctrl) {
  if (RowCount() == 0 || CountSelected() == 0) return;
  const int row = g_IdentResultsTopRow + visibleRow;
  const bool onRow = visibleRow >= 0 && visibleRow < kVisibleResultRows && row < RowCount();
  if (!onRow || g_IdentResults.rows[row].selected != 1) {
    StopResultBlink();
    return;
  }
  IdentResults::Row& r = g_IdentResults.rows[row];
  if (r.blink == 1) {
    r.blink = 0;
    bool any = false;
    for (int i = 0; i < RowCount(); ++i) any = any || g_IdentResults.rows[i].blink == 1;
    if (!any) StopResultBlink();
  } else if (g_IdentBlinkState != 0) {
    if (!ctrl)
      for (int i = 0; i < RowCount(); ++i) g_IdentResults.rows[i].blink = 0;
    r.blink = 1;
  } else {
    r.blink = 1;
    g_IdentBlinkState = 2;
    StartBlinkTimer();
  }
  Paint(ComposePanel());
}

void OnBlinkTimer() {
  if (g_IdentBlinkState == 0) {
    StopBlinkTimer();
    return;
  }
  g_IdentBlinkState = g_IdentBlinkState == 1 ? 2 : 1;
  Paint(ComposePanel());
}

double HeightSliderFactor(int position, bool logarithmic, double halfDecades) {
  const double c = kHeightSliderRest - position;
  if (!logarithmic) return std::max(c >= 0 ? 1.0 + c / 200.0 : 1.0 + c / 400.0, 0.0);
  const double h = std::min(halfDecades, 2.0);
  if (c >= 0) return std::max(1.0 + c * std::pow(10.0, c / 200.0 * std::max(h, 0.5)) / 200.0, 1.0);
  return std::pow(10.0, c / 200.0 * std::max(h, 1.0));
}

void OnClearSelection() {
  RecordStep();
  StopResultBlink();
  ClearResultOverlay();
}

void OnDeleteSelected() {
  if (RowCount() == 0) return;
  RecordStep();
  StopResultBlink();
  IdentResults::Row* rows = g_IdentResults.rows;
  IdentResults::Row* end = std::stable_partition(rows, rows + RowCount(), [](const IdentResults::Row& r) { return r.selected != 1; });
  const int kept = static_cast<int>(end - rows);
  for (int i = kept; i < RowCount(); ++i) rows[i] = IdentResults::Row{};
  g_IdentResults.count = kept;
  OnClearSelection();
}

void ClearResultOverlay() {
  StopResultBlink();
  for (IdentResults::Row& row : g_IdentResults.rows) row.selected = 0;
  g_SelectedResultCount = 0;
  g_IdOverlayOn = 0;
  ShowHeightControls(false);
  EnableSelectionButtons(false);
  DrawResultsPanelNow(2);
}

platform::Font PanelFont() {
  platform::Font font;
  font.face = "MS Sans Serif";
  font.pointTenths = 85;
  return font;
}

std::vector<int> PaintResultsPanel(platform::Canvas& canvas, const PanelPicture& picture, const PanelLayout& layout) {
  std::vector<int> bottoms;
  const int width = canvas.Width();
  const int height = canvas.Height();
  canvas.SelectFont(PanelFont());
  canvas.SetBackgroundMode(platform::BackgroundMode::Transparent);
  if (picture.rows.empty()) {
    canvas.FillRect({0, 0, width, height}, kPanelClearColour);
    if (!picture.caption.empty()) {
      canvas.SetTextColour(platform::RGB(0, 0, 0));
      canvas.TextOut(layout.columnX[0], 4, picture.caption);
    }
    return bottoms;
  }
  canvas.FillRect({0, 0, width, height}, kPanelBackground);
  const int rowHeight = std::max(canvas.GetTextExtent("HHH").cy, 1);
  int y = layout.rowTop;
  for (const PanelRow& row : picture.rows) {
    if (y + rowHeight > height) break;
    platform::Colour back = kPanelBackground;
    platform::Colour text = platform::RGB(0, 0, 0);
    if (row.colour >= 1 && row.colour <= kSelectionColourCount) {
      if (g_SchemeBuilt == 0) SetupSchemeBrushes();
      back = g_SchemeRowBackColors[row.colour];
      text = g_SchemeRowTextColors[row.colour];
    }
    canvas.FillRect({0, y, width, y + rowHeight}, back);
    canvas.SetTextColour(text);
    canvas.TextOut(layout.columnX[0], y, row.name);
    canvas.TextOut(layout.columnX[1], y, row.score);
    canvas.TextOut(layout.columnX[2], y, row.comment);
    y += rowHeight;
    bottoms.push_back(y);
  }
  return bottoms;
}

int RowAtY(const std::vector<int>& rowBottoms, int y) {
  for (size_t i = 0; i < rowBottoms.size(); ++i)
    if (y < rowBottoms[i]) return static_cast<int>(i);
  return -1;
}

void DrawResultsPanelCall(int mode) { DrawResultsPanelNow(mode); }
void DrawHeightLabelCall(int draw) { DrawHeightAdjustLabel(draw != 0); }

bool ScrollResults(int rows) {
  const int last = std::max(RowCount() - kVisibleResultRows, 0);
  const int top = std::clamp(g_IdentResultsTopRow + rows, 0, last);
  if (top == g_IdentResultsTopRow) {
    platform::Host().MessageBeep(0);
    return false;
  }
  g_IdentResultsTopRow = top;
  DrawResultsPanelNow(2);
  return true;
}

}  // namespace nuclides
