#include "plot/PlotDraw.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "plot/IdOverlay.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotLayers.h"
#include "plot/PlotMarkerLine.h"
#include "plot/PlotRoiLayers.h"
#include "plot/PlotStore.h"
#include "plot/PlotTraceLayers.h"

namespace plotdetail {

void DrawPlotLayers(const RenderProfile& p) {
  ResetPerDrawState();
  FillBackground(p);
  // The pen and font in the picture before the draw are put back at its end.
  CanvasSelection selection(*p.picture);
  selection.Pen(p.style.black).Font(p.style.labelFont);
  DrawEnergyWindows(p);
  ClosePeakLabelWindow();
  // Narrow channels: the markers lie under the ROI shading; wide ones over it, under the traces.
  std::fill(std::begin(g_AplotState.categoryShown), std::end(g_AplotState.categoryShown), 0);
  const bool wide = !(g_ThinLineLimit > g_PlotChannelWidth);
  if (!wide) DrawLineMarkers(p, false);
  DrawRoiShading(p);
  DrawIdContinuum(p);
  const std::function<double(double)>& efficiency = PlotLayerServices().detectorEfficiency;
  if (g_IdOverlayOn == 1) {
    ChooseIdOverlayPosition();
    if (g_IdOverlayDrawnLate == 0) DrawIdentificationOverlay(p, efficiency);
  }
  const SumEscapeMarks marks = DrawSumEscapeLines(p);
  if (wide) DrawLineMarkers(p, true);
  DrawSecondTrace(p);
  DrawPrimaryTrace(p);
  DrawRoiOutlinesAndFits(p);
  DrawMarkerTexts(p);
  DrawSumEscapeTexts(p, marks);
  DrawHighlightedMarkerText(p);
  DrawLegend(p);
  DrawPageOverlays(p);
  if (g_IdOverlayOn == 1 && g_IdOverlayDrawnLate == 1) DrawIdentificationOverlay(p, efficiency);
  DrawFrame(p);
  DrawSigmaStrip(p);
  DrawMarkerLine(p);
  DrawSigmaFrame(p);
}

}  // namespace plotdetail

void DrawPlotPicture() { plotdetail::DrawPlotLayers(plotdetail::LiveRenderProfile()); }
