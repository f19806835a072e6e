// The identification page as its logic reaches it, through one handle
// (NuclidesUpcalls::identPage, which the page sets while it exists): its controls by id, and what
// the page draws or reads itself.
#pragma once

#include "app/MainWindowControls.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/ResultsPanel.h"

class IdentPageView : public MainWindowControls {
 public:
  // Shows the results panel's picture.
  virtual void PaintResultsPanel(const nuclides::PanelPicture& picture) = 0;
  // The rotated "Peak Height Adjust" label drawn or erased.
  virtual void DrawHeightLabel(bool shown) = 0;
  // Copies the page's edits and combo boxes into the stores they stand for.
  virtual void ReadAnalysisControls() = 0;
  // Places the two right column headers: Merix's widens "Peak Matches" by 25 pixels and moves
  // "Comments" right by as much; Telva's puts both back in their template places.
  virtual void PlaceColumnHeaders(nuclides::AnalysisKind kind) = 0;
  // Moves slider 1057 and the thickness edit to a thickness.
  virtual void ShowThickness(double cm) = 0;
};

// The page while it exists, else null.
IdentPageView* OpenIdentPage();
