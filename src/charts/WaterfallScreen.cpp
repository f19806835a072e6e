/*
 * Switches the chart window between the curves and the waterfall image, and keeps axes, title,
 * scroll bar and controls in step with the view. The state is global: g_WaterfallView holds the
 * rows and columns in force, and the built, shown, updating and recombining flags steer what each
 * step does. EnterView settles the view first and derives everything else from it. UpdateImage
 * saves the view and raises the updating flag around BuildWaterfall, which is how EnterView knows
 * to restore it. DrawImage copies changed pixels into a kept picture and stretches the visible
 * part into the box.
 */
#include "charts/WaterfallScreen.h"

#include <algorithm>

#include "calibration/EnergyConversion.h"
#include "charts/ChartEngine.h"
#include "charts/ChartsUpcalls.h"
#include "plot/BitmapEx.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/PlotStores.h"

namespace waterfall {

using namespace chart_ids;

namespace {

// Shown only with the curves.
constexpr int kCurveControls[] = {kGammaScrollLabel, kGammaScroll, kSpare1018, kPrevious, kNext, kCurrentSample};
constexpr int kNeutronScrollControls[] = {kNeutronScrollLabel, kNeutronScroll};
// Shown only with the image ("Update Required" goes its own way).
constexpr int kImageControls[] = {kWaterfallScroll, kSpectrumNumberLabel, kChannelLabel, kSpectrumNumber,
                                  kChannel,         kCursorEnergy,        kRowsLabel,   kRowsLess,
                                  kRowsMore,        kRowsCombined,        kColourSlider, kColourLabel,
                                  kHigher,          kLower,               kWaterfallGammas};

// The energy-discrimination item as the image found it.
bool s_discriminationEnabled = true;

// Codes for VisibleChannels: 0 without a table, 2 when the table's boundary is 1, otherwise 1.
// Only code 1 changes the span there, and only at one channel per column.
int EnergyTableKind() {
  const ChannelEnergyTable& t = g_PrimaryCalibration.table;
  if (t.count == 0) return 0;
  return t.boundary == 1 ? 2 : 1;
}

// Has to run before SetChartXRange, which is given the two globals set here, and after any change
// of view or channels per column.
void SetEnergyRange() {
  const ChannelSpan span = VisibleChannels(ViewNow(), std::max(g_WaterfallChannelsPerColumn, 1), EnergyTableKind());
  g_WaterfallEnergyMin = ChannelToEnergy(span.low);
  g_WaterfallEnergyMax = ChannelToEnergy(span.high);
}

void SetYAxis() {
  const RecordSpan span = RecordRangeNow();
  SetChartYRange(span.low, span.high, 0);
}

void SetScrollBar(ChartControls& w) {
  const View v = ViewNow();
  const int rows = BuiltModel().rowCount;
  w.SetScrollBar(kWaterfallScroll, ScrollPage(v.rowsShown, rows), ScrollPosition(v.firstRow, rows));
}

void SetTitle(ChartControls& w) { w.SetTitle(WaterfallTitle(RecordRangeNow())); }

// The axis caption follows the main plot: energy once a stored calibration is chosen.
void SetAxisCaption(ChartControls& w) {
  g_WaterfallEnergyAxis = g_StoredCalibrationChoice > 0 ? 1 : 0;
  CaptionAxis(w);
}

}  // namespace

void CaptionAxis(ChartControls& w) { w.SetText(kXCaption, g_WaterfallEnergyAxis == 1 ? "Energy (keV)" : "Channel Number"); }

View ViewNow() {
  const WaterfallWindow& s = g_WaterfallView;
  return View{s.firstColumn, s.columnsShown, s.firstRow, s.rowsShown};
}

void SetViewNow(const View& v) { g_WaterfallView = WaterfallWindow{v.firstColumn, v.columnsShown, v.firstRow, v.rowsShown}; }

// A factor not yet set (0) counts as 1, so the range never collapses to nothing on that account.
RecordSpan RecordRangeNow() { return RecordRangeOf(ViewNow(), std::max(g_WaterfallRowsCombined, 1), g_ChartSampleCount); }

void EnterView(ChartControls& w, ViewEntry entry, bool updateWasPending, int plotHeight, void (*update)()) {
  Model& model = BuiltModel();
  const int height = std::max(plotHeight, 1);
  const int factor = std::max(model.rowsCombined, 1);
  // Set ahead of SetEnergyRange, which reads it to turn columns into channels.
  g_WaterfallChannelsPerColumn = std::max(model.channelsPerColumn, 1);
  if (entry == ViewEntry::Built) {
    SetViewNow(InitialView(model.columnCount, model.width, height, model.rowCount));
    g_WaterfallBuilt = 1;
  }
  // The saved columns return in both cases and override the initial view set just above. An update
  // takes the saved rows as they are; a row combination has to convert them, since a row now
  // stands for a different number of records.
  if (g_WaterfallUpdating == 1 || g_WaterfallRecombining == 1) {
    const WaterfallWindow& saved = g_WaterfallSavedView;
    View view = ViewNow();
    view.firstColumn = saved.firstColumn;
    view.columnsShown = saved.columnsShown;
    if (g_WaterfallUpdating == 1) {
      view.firstRow = saved.firstRow;
      view.rowsShown = saved.rowsShown;
    } else {
      const View old{saved.firstColumn, saved.columnsShown, saved.firstRow, saved.rowsShown};
      // g_WaterfallRowsCombined still holds the old factor here, while `factor` is the new one
      // from the model.
      ConvertRows(view, old, std::max(g_WaterfallRowsCombined, 1), factor, g_ChartSampleCount, height, model.rowCount);
    }
    SetViewNow(view);
  }
  SetEnergyRange();
  g_WaterfallShown = 1;
  // Moved to the new factor only after ConvertRows has used the old one, and before the title, Y
  // axis and cell label, which all read it.
  g_WaterfallRowsCombined = factor;

  w.SetCheck(kWaterfallToggle, 1);
  // Must be read before the item is disabled, or LeaveView would find false and leave it disabled.
  s_discriminationEnabled = w.MenuItemEnabled(kEnergyDiscrimination);
  w.EnableMenuItem(kEnergyDiscrimination, false);
  SetTitle(w);
  SetAxisCaption(w);
  SetChartXRange(g_WaterfallEnergyMin, g_WaterfallEnergyMax);
  for (int id : kCurveControls) w.Show(id, false);
  for (int id : kNeutronScrollControls) w.Show(id, false);
  SetYAxis();
  for (int id : kImageControls) w.Show(id, true);
  w.SetText(kMarkerGroup, "Cursor Information");
  w.SetText(kSpectrumNumber, "NA");
  w.SetText(kChannel, "NA");
  w.SetText(kGammasLabel, CellLabel(g_WaterfallRowsCombined, g_WaterfallChannelsPerColumn));
  SetScrollBar(w);
  w.Show(kUpdateRequired, g_ChartUpdateRequired == 1);
  w.Repaint();
  if (updateWasPending && g_ChartUpdateRequired == 1 && update != nullptr) update();
}

void LeaveView(ChartControls& w) {
  g_WaterfallShown = 0;
  if (s_discriminationEnabled) w.EnableMenuItem(kEnergyDiscrimination, true);
  s_discriminationEnabled = true;
  for (int id : kImageControls) w.Show(id, false);
  w.Show(kUpdateRequired, false);
  for (int id : kCurveControls) w.Show(id, true);
  // Unlike the other curve controls, these come back only if the neutron axis is on.
  for (int id : kNeutronScrollControls) w.Show(id, g_ChartNeutronAxisOn == 1);
  w.SetText(kGammasLabel, "Gammas:");
  w.SetText(kMarkerGroup, "Marker Information");
  w.SetCheck(kWaterfallToggle, 0);
  w.Repaint();
}

void RefreshRows(ChartControls& w) {
  SetYAxis();
  SetScrollBar(w);
  SetTitle(w);
  w.Repaint();
}

void RefreshColumns(ChartControls& w) {
  SetEnergyRange();
  SetYAxis();
  SetChartXRange(g_WaterfallEnergyMin, g_WaterfallEnergyMax);
  SetScrollBar(w);
  SetTitle(w);
  w.Repaint();
}

void CheckUpToDate(ChartControls& w) {
  // A flag raised before any image exists would make the first build run twice.
  if (g_WaterfallBuilt != 1 && g_WaterfallShown != 1) return;
  // Compares entries 1 to 50 of both selections; index 0 takes no part.
  const bool same = std::equal(g_ChartGammaSelected + 1, g_ChartGammaSelected + 51, g_WaterfallGammaSelection + 1);
  // The selection was changed and then put back, so the image is valid again without a rebuild.
  if (g_ChartUpdateRequired == 1 && same) {
    g_ChartUpdateRequired = 0;
    w.Show(kUpdateRequired, false);
    w.Repaint();
    return;
  }
  if (g_WaterfallBuilt == 1 && same) return;
  g_ChartUpdateRequired = 1;
  if (g_WaterfallShown == 1) w.Show(kUpdateRequired, true);
}

void UpdateImage(ChartControls& w, platform::Canvas& canvas, const platform::Rect& box) {
  g_ChartUpdateRequired = 0;
  w.Show(kUpdateRequired, false);
  w.Repaint();
  // Saved before the build, because an entry of kind Built resets g_WaterfallView and then takes
  // the old one back from here.
  g_WaterfallSavedView = g_WaterfallView;
  canvas.FillRect(box, 0x000000);
  g_WaterfallUpdating = 1;
  // With shown and built both 0, CheckUpToDate returns at once, so a selection check cannot raise
  // the flag again until EnterView sets them.
  g_WaterfallShown = 0;
  g_WaterfallBuilt = 0;
  g_WaterfallToggleRequest = 1;
  BuildWaterfall();
  g_WaterfallToggleRequest = 0;
  // Left at 1, this would make a later EnterView restore a stale saved view.
  g_WaterfallUpdating = 0;
}

namespace {

// The whole image as a picture, kept between draws: only what the model changed since is copied.
void TakeImage(Model& m, CBitmapEx& image) {
  // Taking the changes also clears them in the model, so they must be copied in this call or they
  // are lost to the picture.
  const Model::Changed changed = TakeChanged(m);
  int firstRow = changed.firstRow, lastRow = changed.lastRow;
  int firstColumn = changed.firstColumn, lastColumn = changed.lastColumn;
  if (changed.whole || !image.HasImage() || image.GetWidth() != m.imageWidth || image.GetHeight() != m.imageHeight) {
    if (image.GetWidth() != m.imageWidth || image.GetHeight() != m.imageHeight || !image.HasImage()) {
      image.Create(m.imageWidth, m.imageHeight);
    }
    firstRow = firstColumn = 0;
    lastRow = m.imageHeight - 1;
    lastColumn = m.imageWidth - 1;
  }
  // Marks reaching past the image are trimmed, which keeps the pixel address below inside the
  // buffer. When nothing changed, the first row lies after the last and the loop does not run.
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, m.imageHeight - 1);
  firstColumn = std::max(firstColumn, 0);
  lastColumn = std::min(lastColumn, m.imageWidth - 1);
  const int count = lastColumn - firstColumn + 1;
  for (int y = firstRow; y <= lastRow; ++y) {
    image.SetPixels(firstColumn, y, &m.image[size_t(y) * size_t(m.imageWidth) + size_t(firstColumn)], count);
  }
}

}  // namespace

void DrawImage(platform::Canvas& canvas, const platform::Rect& box) {
  Model& m = BuiltModel();
  // One column less than the box, since the picture starts at left + 1 to spare the axis line. A
  // box from 50 to 651 gives 600 columns starting at 51.
  const int width = box.right - box.left - 1, height = box.bottom - box.top;
  if (m.image.empty() || width < 1 || height < 1) return;
  // The whole image and the box-sized picture the shown part is stretched into.
  static CBitmapEx image, display;
  TakeImage(m, image);
  // The picture is kept between draws and made anew only when the box size changes.
  if (!display.HasImage() || display.GetWidth() != width || display.GetHeight() != height) display.Create(width, height);
  const View v = ViewNow();
  display.DrawStretched(0, 0, width - 1, height - 1, image, v.firstColumn, v.firstRow, v.columnsShown, v.rowsShown);
  display.Draw(canvas, box.left + 1, box.top);
}

}  // namespace waterfall

void CheckWaterfallUpToDate() { UpcallIfFilled(ChartsUpcallTable().checkWaterfallUpToDate); }

void DrawWaterfallTitle() {
  if (g_WaterfallShown == 1) UpcallIfFilled(ChartsUpcallTable().redrawWaterfallColumns);
}

void WaterfallAxisFollows(bool energyAxis) {
  if (g_WaterfallBuilt != 1 && g_WaterfallShown != 1) return;
  // EnterView sets this flag again from g_StoredCalibrationChoice, so a value stored here lasts
  // only until the next entry.
  g_WaterfallEnergyAxis = energyAxis ? 1 : 0;
  if (g_WaterfallShown == 1) UpcallIfFilled(ChartsUpcallTable().captionWaterfallAxis);
}
