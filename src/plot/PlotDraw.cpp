#include "plot/PlotDraw.h"

#include "app/StandInCalls.h"
#include "plot/PlotInternal.h"
#include "plot/PlotStore.h"

void DrawPlotPicture() {
  // The picture is painted anew: nothing drawn into it earlier survives.
  g_CursorLineDrawn = 0;
  g_StatusTextShown = 0;
  const AplotState& s = g_AplotState;
  plotdetail::PlotPicture().FillRect(platform::Rect{0, 0, s.imageWidth, s.imageHeight}, s.backgroundColor);
}

bool DrawPeakFitOverlay() {
  ReportStandInCall("DrawPeakFitOverlay");
  return false;
}

void DrawRoiInfoBox() { ReportStandInCall("DrawRoiInfoBox"); }

void EraseRoiRange() { ReportStandInCall("EraseRoiRange"); }

void ShadeDragRange() { ReportStandInCall("ShadeDragRange"); }

void CommitDragRange() { ReportStandInCall("CommitDragRange"); }
