// The waterfall's side of the chart window: the slots its build calls, the image drawn into the
// chart box, the row scroll bar, the wheel, the "Rows Combined" buttons, the colour-range
// trackbar and the read-outs under the pointer.
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/ShellHelpers.h"
#include "calibration/EnergyConversion.h"
#include "charts/ChartCommands.h"
#include "charts/ChartEngine.h"
#include "charts/ChartStepping.h"
#include "charts/ChartsUpcalls.h"
#include "charts/WaterfallScreen.h"
#include "charts/ui/CTimePlotWindow.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

using namespace chart_ids;

namespace {

// Rows a page click moves in all, in this many steps, each shown.
constexpr int kPageMoves = 15;
// The pause follows each move that succeeded, so a full page of 15 moves spends about 225 ms in
// pauses.
constexpr int kPageStepMs = 15;
// The pause between the steps of a key's repeated move.
constexpr int kKeyStepMs = 20;
// The zoom animation's steps and the least time each is shown.
constexpr int kZoomSteps = 9;
// Nine steps at 30 ms bound the animation's pauses to 270 ms; ZoomWaterfall stops sooner when the
// target is reached.
constexpr int kZoomStepMs = 30;
// A click smaller than this either way picks a sample.
constexpr int kClickPixels = 3;

// The update a build runs when "Update Required" was pending and still is.
void UpdateOpenWindow() {
  // The window is looked up when the update runs, not when it was asked for, so nothing happens if
  // no waterfall-capable chart window is open by then.
  if (auto* window = dynamic_cast<CTimePlotWindow*>(ChartsUpcallTable().chartWindow)) window->OnUpdateRequired();
}

// The whole drawing area in the face colour: the curves' legend, labels and axes lie partly
// outside the chart box and the image's colour-range controls stand over them, so neither view
// may leave the other's drawing behind.
void ClearDrawingArea(CTimePlotWindow& w) {
  const QImage& image = w.SurfaceImage();
  w.Surface().FillRect({0, 0, image.width(), image.height()}, w.FaceColour());
}

}  // namespace

// Reached from the "Update Required" button and, through UpdateOpenWindow, from a view entry with
// an update pending. The focus goes back afterwards so that the moving keys work again.
void CTimePlotWindow::OnUpdateRequired() {
  waterfall::UpdateImage(*this, Surface(), ChartBoxNow());
  FocusKeys();
}

void CTimePlotWindow::FillWaterfallSlots() {
  // The slots capture this window's pointer, so they may be called only while the window lives.
  // The controls have to exist already, as the connections below are made once and skip a control
  // that is not found.
  ChartsUpcalls& table = ChartsUpcallTable();
  table.leaveWaterfall = [this] {
    // The view is left first, so that the layout and the redraw that follow work on the curves'
    // state; the clearing comes before both because it would wipe what they draw.
    waterfall::LeaveView(*this);
    ClearDrawingArea(*this);
    LayoutChart(*this, members_, layout_, 0);
    RedrawChartWithAxes();
    Repaint();
  };
  table.showWaterfallView = [this](waterfall::ViewEntry entry, bool updateWasPending) {
    ClearDrawingArea(*this);  // before the view draws its axes
    const platform::Rect box = ChartBoxNow();
    if (entry == waterfall::ViewEntry::Built) {
      // A new image starts from the build's colour top.
      g_ColorRangeLastPos = 0;
      if (auto* slider = controls_.Get<QSlider>(kColourSlider)) {
        // The blocker keeps the reset from reaching OnColourRange. The stored position and the
        // thumb are set to 0 together, so the next real move is compared with the right value.
        const QSignalBlocker quiet(slider);
        slider->setValue(0);
      }
    }
    waterfall::EnterView(*this, entry, updateWasPending, box.bottom - box.top, &UpdateOpenWindow);
    if (auto* edit = controls_.Get<QLineEdit>(kRowsCombined)) {
      // The factor is read after the view is entered. A stored 0 is shown as 1, meaning one record
      // per row.
      edit->setText(QString::number(std::max(g_WaterfallRowsCombined, 1)));
    }
    LayoutChart(*this, members_, layout_, 0);
    DrawWaterfall();
    FocusKeys();
  };
  table.combineMoreRows = [this] { OnRowsCombined(true); };
  table.checkWaterfallUpToDate = [this] { waterfall::CheckUpToDate(*this); };
  table.redrawWaterfallColumns = [this] {
    waterfall::RefreshColumns(*this);
    DrawWaterfall();
  };
  table.captionWaterfallAxis = [this] { waterfall::CaptionAxis(*this); };
  table.updateButtonEnd = [this]() -> std::optional<int> {
    const QWidget* button = controls_.Find(kUpdateRequired);
    // isVisibleTo(this) asks about the button relative to this window, so it also holds while the
    // window itself is not on screen yet. An empty result tells callers that no room has to be
    // left for the button.
    if (button == nullptr || !button->isVisibleTo(this)) return std::nullopt;
    return button->x() + button->width();
  };
  table.progressAnchor = [this] {
    const platform::Rect frame = FrameRect();
    const platform::Rect box = ChartBoxNow();
    // Centred across the frame; with a box from 30 to 300 the anchor lies (30 + 300) / 3 = 110
    // pixels below the frame's top.
    return platform::Point{(frame.left + frame.right) / 2, frame.top + (box.top + box.bottom) / 3};
  };

  if (auto* bar = controls_.Get<QScrollBar>(kWaterfallScroll)) {
    bar->setRange(1, 1000);
    // actionTriggered comes before Qt takes over the new value, which lets the handler move the
    // rows its own way and then put the thumb where they really stand.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnWaterfallRows(action); });
  }
  for (int id : {kRowsLess, kRowsMore}) {
    if (auto* button = controls_.Get<QAbstractButton>(id)) {
      connect(button, &QAbstractButton::clicked, this, [this, id] { OnRowsCombined(id == kRowsMore); });
    }
  }
  if (auto* slider = controls_.Get<QSlider>(kColourSlider)) {
    // "Higher" (-100) at the top, "Lower" (100) at the bottom.
    slider->setOrientation(Qt::Vertical);
    slider->setInvertedAppearance(true);
    slider->setRange(-100, 100);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setValue(0);
    // Both handlers are connected after the range and value are set, so the set-up does not
    // trigger a recolouring.
    connect(slider, &QAbstractSlider::valueChanged, this, [this](int p) { OnColourRange(p); });
    connect(slider, &QAbstractSlider::sliderReleased, this, [this] { OnColourRangeReleased(); });
  }
  if (auto* update = controls_.Get<QAbstractButton>(kUpdateRequired)) {
    connect(update, &QAbstractButton::clicked, this, [this] { OnUpdateRequired(); });
  }
  if (auto* energy = controls_.Get<QAbstractButton>(kCursorEnergy)) {
    connect(energy, &QAbstractButton::clicked, this, [this] {
      // The store holds the state and the button is set from it; any value other than 1 counts as
      // off and becomes 1.
      g_WaterfallEnergyOn = g_WaterfallEnergyOn == 1 ? 0 : 1;
      SetCheck(kCursorEnergy, g_WaterfallEnergyOn);
      FocusKeys();
    });
  }
}

void CTimePlotWindow::DrawWaterfall() {
  // Callers may ask for a redraw at any time; outside the waterfall view it does nothing. The
  // image is drawn over the whole box, which is also how the drag rectangle and the pointer's
  // label are removed.
  if (g_WaterfallShown != 1) return;
  const double cmd[1] = {CHART_DRAW};
  AplotChartCommand(cmd);
  waterfall::DrawImage(Surface(), ChartBoxNow());
  Repaint();
}

void CTimePlotWindow::SetScrollBar(int id, int page, int position) {
  if (auto* bar = controls_.Get<QScrollBar>(id)) {
    const QSignalBlocker quiet(bar);
    // The range ends a page short, so that the thumb's far end stands for 1000: a page of 200
    // gives 1 to 801, and 801 plus 199 is 1000. A page of 1000 or more leaves the single position
    // 1. The range is set before the value because Qt clamps the value to it.
    bar->setRange(1, std::max(1000 - page + 1, 1));
    bar->setPageStep(page);
    bar->setValue(position);
  }
}

bool CTimePlotWindow::MenuItemEnabled(int id) const {
  const QAction* a = MenuAction(id);
  // An id without a menu action counts as enabled, so only an action that exists and is greyed
  // blocks a command.
  return a == nullptr || a->isEnabled();
}

// Shows the rows the view moved to.
void CTimePlotWindow::ShowWaterfallRows() {
  waterfall::RefreshRows(*this);
  DrawWaterfall();
}

void CTimePlotWindow::OnWaterfallRows(int action) {
  if (g_WaterfallShown != 1) return;
  const int rows = waterfall::BuiltModel().rowCount;
  waterfall::View view = waterfall::ViewNow();
  // Moves the local view, stores it and shows it. The view is held by reference, so repeated calls
  // go on from the last position; false means an end was reached and nothing was drawn.
  auto moveBy = [&](int step) {
    if (!waterfall::MoveRows(view, step, rows)) return false;
    waterfall::SetViewNow(view);
    ShowWaterfallRows();
    return true;
  };
  auto* bar = controls_.Get<QScrollBar>(kWaterfallScroll);
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      moveBy(waterfall::LineStep(view.rowsShown));
      break;
    case QAbstractSlider::SliderSingleStepSub:
      moveBy(-waterfall::LineStep(view.rowsShown));
      break;
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderPageStepSub: {
      // The step is worked out once, from the rows shown at the click, so all moves of one page
      // are equally long.
      const int step = waterfall::PageStep(view.rowsShown) * (action == QAbstractSlider::SliderPageStepAdd ? 1 : -1);
      // The move is the loop's condition: at either end of the rows it fails, and the remaining
      // moves and their pauses are dropped.
      for (int k = 0; k < kPageMoves && moveBy(step); ++k) WaitTicks(kPageStepMs);
      break;
    }
    case QAbstractSlider::SliderMove:
      if (bar != nullptr) {
        // The thumb's position is read and not the bar's value, which Qt has not updated yet at
        // this moment.
        view.firstRow = waterfall::FirstRowForThumb(bar->sliderPosition(), bar->pageStep(), view, rows);
        waterfall::SetViewNow(view);
        ShowWaterfallRows();
      }
      break;
    // Other actions, such as a jump to either end of the bar, leave the rows alone, and the thumb
    // is put back to them below.
    default:
      break;
  }
  // The bar shows where the rows now stand, not where Qt would move it.
  if (bar != nullptr) {
    const QSignalBlocker quiet(bar);
    // Qt copies the slider position into the value once this handler returns, so setting the
    // position here decides where the bar ends up.
    bar->setSliderPosition(waterfall::ScrollPosition(waterfall::ViewNow().firstRow, rows));
  }
  FocusKeys();
}

void CTimePlotWindow::WaterfallWheel(int delta) {
  const waterfall::View view = waterfall::ViewNow();
  const platform::Rect box = ChartBoxNow();
  const int step = waterfall::WheelStep(view.rowsShown, box.bottom - box.top);
  // Turning away from the user shows earlier records.
  waterfall::View moved = view;
  // Only the sign of delta counts, not its size. The move is tried on a copy, so at an end the
  // stored view stays as it was and nothing is redrawn.
  if (waterfall::MoveRows(moved, delta > 0 ? -step : step, waterfall::BuiltModel().rowCount)) {
    waterfall::SetViewNow(moved);
    ShowWaterfallRows();
  }
}

void CTimePlotWindow::OnWaterfallKey(char c) {
  const waterfall::Model& model = waterfall::BuiltModel();
  // The whole sequence is worked out before the first step is shown, so each entry is a complete
  // view and the steps do not build on one another here. An empty sequence skips the loop.
  const waterfall::KeyMoves moves = waterfall::KeyMovesFor(c, waterfall::ViewNow(), model.width, model.rowCount);
  for (size_t k = 0; k < moves.views.size(); ++k) {
    // Each step of a repeated move shows before the next.
    if (k > 0) WaitTicks(kKeyStepMs);
    waterfall::SetViewNow(moves.views[k]);
    if (moves.columns) {
      waterfall::RefreshColumns(*this);
    } else {
      waterfall::RefreshRows(*this);
    }
    DrawWaterfall();
  }
  // Digits are refused with a beep.
  if (c >= '0' && c <= '9') platform::Host().MessageBeep(0xFFFFFFFF);
}

void CTimePlotWindow::OnRowsCombined(bool more) {
  // Also allowed while an update is running, when the view may not count as shown.
  if (g_WaterfallShown != 1 && g_WaterfallUpdating != 1) return;
  waterfall::Model& model = waterfall::BuiltModel();
  int factor = std::max(g_WaterfallRowsCombined, 1);
  if (more) {
    // Combining stops at one row holding all samples or at the fixed maximum, whichever comes
    // first; the beep leaves the factor, the edit and the image untouched.
    if (factor >= g_ChartSampleCount || factor >= waterfall::kMaxRowsCombined) {
      platform::Host().MessageBeep(0xFFFFFFFF);
      return;
    }
    ++factor;
  } else {
    if (factor <= 1) {
      platform::Host().MessageBeep(0xFFFFFFFF);
      return;
    }
    --factor;
  }
  if (auto* edit = controls_.Get<QLineEdit>(kRowsCombined)) edit->setText(QString::number(factor));
  // The view is saved before the model is recombined, because its row numbers count groups of the
  // old factor: row 11 at two records per row holds other records than row 11 at three.
  const waterfall::View saved = waterfall::ViewNow();
  g_WaterfallSavedView = WaterfallWindow{saved.firstColumn, saved.columnsShown, saved.firstRow, saved.rowsShown};
  waterfall::CombineRows(model, factor);
  // Both requests are meant for this one build only. They are set just before it and cleared right
  // after, so a return added in between would leave them standing for the next build.
  g_WaterfallRecombining = 1;
  g_WaterfallToggleRequest = 1;
  BuildWaterfall();
  g_WaterfallRecombining = 0;
  g_WaterfallToggleRequest = 0;
  FocusKeys();
}

void CTimePlotWindow::OnColourRange(int position) {
  // A repeated position is dropped, which saves recolouring and redrawing the image for nothing.
  if (position == g_ColorRangeLastPos) return;
  g_ColorRangeLastPos = position;
  waterfall::Model& model = waterfall::BuiltModel();
  if (model.image.empty()) return;
  // The scale comes from the model's colour top and the thumb's absolute position, not from the
  // scale used before.
  const waterfall::ColourScale scale = waterfall::MakeScale(waterfall::TrackbarTop(model.colourTop, position));
  // The ranges passed on are inclusive, hence the - 1. Rows are capped at the model's count: first
  // row 98 with 10 shown would end at 107, and is cut to 100 when there are 100 rows.
  const waterfall::View v = waterfall::ViewNow();
  // While the thumb moves only the shown part is recoloured; its release does the rest.
  waterfall::RecolourWindow(model, scale, v.firstRow, std::min(v.firstRow + v.rowsShown - 1, model.rowCount),
                            v.firstColumn, v.firstColumn + v.columnsShown - 1);
  DrawWaterfall();
}

void CTimePlotWindow::OnColourRangeReleased() {
  waterfall::Model& model = waterfall::BuiltModel();
  // Rows and columns outside the window shown during the drag still have their old colours until
  // this point.
  if (!model.image.empty()) waterfall::Recolour(model);
  DrawWaterfall();
  FocusKeys();
}

void CTimePlotWindow::ShowWaterfallReadout(int x, int y) {
  const platform::Rect b = ChartBoxNow();
  const waterfall::Model& model = waterfall::BuiltModel();
  // Remembered before the position is cleared, because a non-zero X is the sign that a label is on
  // the surface and has to be erased.
  const bool hadLabel = g_CursorLabelX != 0;
  g_CursorLabelX = g_CursorLabelY = 0;
  // The comparisons exclude the border, so a point exactly on an edge of the box reads "NA" like
  // one outside it.
  if (model.image.empty() || x <= b.left || x >= b.right || y <= b.top || y >= b.bottom) {
    SetText(kSpectrumNumber, "NA");
    SetText(kChannel, "NA");
    SetText(kGammaReadout, "NA");
    if (hadLabel) DrawWaterfall();
    return;
  }
  const waterfall::CellPoint p = WaterfallPointAt(x, y);
  SetText(kSpectrumNumber, std::to_string(p.record));
  // A table of lower-edge energies puts a channel's centre half a channel on.
  const bool lowerEdges = g_PrimaryCalibration.table.count != 0 && g_PrimaryCalibration.table.boundary == 1;
  // The cast drops the fraction: a position of 99.6 reads 99, but 100 with lower-edge energies,
  // since 99.6 + 0.5 is 100.1.
  SetText(kChannel, std::to_string(static_cast<long>(lowerEdges ? p.channel + 0.5 : p.channel)));
  // Columns count from 0: with 4 channels per column, channel 130.7 becomes 130 / 4 = column 32.
  // The max keeps an unset model from dividing by zero.
  const int column = static_cast<int>(p.channel) / std::max(model.channelsPerColumn, 1);
  if (p.row < 1 || p.row > model.rowCount || column >= model.stride) {
    SetText(kGammaReadout, "NA");
  } else {
    SetText(kGammaReadout, waterfall::CellText(model.RowCell(p.row, column)));
  }
  // The label beside the pointer goes into the surface; showing the image again erases it.
  if (hadLabel) DrawWaterfall();
  // The old label has been erased by now, so leaving here shows none. During a rectangle drag this
  // matters twice over: a label would need an erasing redraw at the next move, and that would take
  // the rectangle away too.
  if (g_WaterfallEnergyOn != 1 || waterfallGesture_.dragging || OverUpdateButton(x, y)) return;
  char text[48];
  if (g_WaterfallEnergyAxis == 1) {
    std::snprintf(text, sizeof text, " %.1f keV ", p.energy);
  } else {
    std::snprintf(text, sizeof text, " Chan %ld ", static_cast<long>(p.channel));
  }
  platform::Canvas& c = Surface();
  c.SelectFont(platform::Font{});
  c.SetTextColour(0xFFFFFF);
  c.SetBackgroundColour(0x000000);
  c.SetBackgroundMode(platform::BackgroundMode::Opaque);
  c.TextOut(x + 13, y + 22, text);
  // Stored so that the next read-out, press or move onto the button knows there is a label to
  // erase.
  g_CursorLabelX = x + 10;
  g_CursorLabelY = y + 20;
  Repaint();
}

void CTimePlotWindow::WaterfallPress(Qt::MouseButton button, int x, int y) {
  const platform::Rect b = ChartBoxNow();
  // A new gesture starts without the label beside the pointer.
  if (g_CursorLabelX != 0) {
    g_CursorLabelX = g_CursorLabelY = 0;
    DrawWaterfall();
  }
  if (button == Qt::LeftButton) {
    waterfallGesture_.dragging = false;
    waterfallGesture_.titleShown = false;
    waterfallGesture_.startX = waterfallGesture_.startY = 0;
    // A drag may start somewhat outside the box, so that a rectangle can take in the outermost
    // cells: with the box's left edge at 60, a press at x = 21 still counts. The release clamps
    // the start to the box.
    if (x > b.left - 40 && y > b.top - 20 && x - 2 < b.right && y - 25 < b.bottom) {
      waterfallGesture_.startX = x;
      waterfallGesture_.startY = std::max(y, b.top);
      waterfallGesture_.dragging = true;
      // With the mouse grabbed, the release arrives here even when the pointer has left the
      // window; WaterfallRelease lets go of it.
      surfaceView_->grabMouse();
    }
    FocusKeys();
  } else if (button == Qt::RightButton) {
    waterfallGesture_.readout = InsideBox(x, y);
    waterfallGesture_.grabbing = false;
    if (waterfallGesture_.readout) {
      // The cell under the pointer is the one a drag with the button held carries along.
      waterfallGesture_.grab = waterfall::ImageGrab{WaterfallColumnAt(x, y), WaterfallRowAt(y)};
      waterfallGesture_.grabbing = true;
      SetCursorShape(kCursorHandLight);
    }
  }
}

void CTimePlotWindow::WaterfallRelease(Qt::MouseButton button, int x, int y) {
  const platform::Rect b = ChartBoxNow();
  if (button == Qt::RightButton) {
    // Copied first because EndImageGrab clears it.
    const bool readout = waterfallGesture_.readout;
    EndImageGrab();
    if (readout) ShowWaterfallReadout(x, y);
    return;
  }
  if (button != Qt::LeftButton) return;
  // Done before the dragging test, so the grab is given up even when no rectangle is under way.
  if (QWidget::mouseGrabber() == surfaceView_) surfaceView_->releaseMouse();
  if (!waterfallGesture_.dragging) return;
  waterfallGesture_.dragging = false;
  EraseDragTitle();
  const int sx = std::clamp(waterfallGesture_.startX, b.left, b.right);
  // The bottom limit is 4 pixels below the box because the row mapping divides by the height plus
  // 4: only there does a rectangle reach past the last shown row.
  const int sy = std::clamp(waterfallGesture_.startY, b.top, b.bottom + 4);
  const int ex = std::clamp(x, b.left, b.right);
  const int ey = std::clamp(y, b.top, b.bottom + 4);
  switch (waterfall::GestureOf(sx, sy, ex, ey)) {
    case waterfall::ZoomGesture::In:
      ZoomWaterfall(sx, sy, ex, ey, true);
      break;
    case waterfall::ZoomGesture::Out:
      ZoomWaterfall(sx, sy, ex, ey, false);
      break;
    case waterfall::ZoomGesture::None:
      // The distance is taken between clamped points but the place from the raw one, so a click in
      // the margin picks nothing. A drag of 3 to 5 pixels does neither: too long for a click, too
      // short for a zoom.
      if (std::abs(ex - sx) < kClickPixels && std::abs(ey - sy) < kClickPixels && InsideBox(x, y)) {
        const waterfall::CellPoint p = WaterfallPointAt(x, y);
        PickWaterfallSample(*this, members_, p.record);
      }
      // The rectangle goes with the image shown again.
      DrawWaterfall();
      break;
  }
  FocusKeys();
}

void CTimePlotWindow::WaterfallMove(Qt::MouseButtons held, int x, int y) {
  const platform::Rect b = ChartBoxNow();
  const bool overButton = OverUpdateButton(x, y);
  if (overButton && g_CursorLabelX != 0) {
    g_CursorLabelX = g_CursorLabelY = 0;
    DrawWaterfall();
  }
  const bool inImage = b.left < x && x < b.right && b.top < y && y < b.bottom && !overButton;
  if (waterfallGesture_.grabbing) {
    // Letting go of the button anywhere, or leaving the image, ends the drag.
    if (!(held & Qt::RightButton) || !inImage) {
      EndImageGrab();
    } else {
      SetCursorShape(kCursorHandLight);
      const waterfall::Model& model = waterfall::BuiltModel();
      waterfall::View view = waterfall::ViewNow();
      // DragImage answers false until the pointer is a whole cell away, so small movements cost no
      // redraw. It also updates the grab when an end of the image holds the window back.
      if (waterfall::DragImage(view, waterfallGesture_.grab, WaterfallColumnAt(x, y), WaterfallRowAt(y),
                               model.columnCount, model.rowCount)) {
        waterfall::SetViewNow(view);
        waterfall::RefreshColumns(*this);
        DrawWaterfall();
      }
    }
  } else if (waterfallGesture_.dragging && (held & Qt::LeftButton) && x > b.left - 40 && y > b.top - 20 &&
             y - 25 < b.bottom) {
    // The rectangle's moving corner stops at the right and top edges, so it keeps following the
    // pointer's other coordinate when the pointer goes beyond them.
    DragWaterfallRectangle(std::min(x, b.right), std::max(y, b.top));
  }
  // Comes after the drag handling, so the read-out describes the cell under the pointer once the
  // image has moved.
  ShowWaterfallReadout(x, y);
  FocusKeys();
}

void CTimePlotWindow::DragWaterfallRectangle(int x, int y) {
  // Showing the image again takes the last rectangle away.
  DrawWaterfall();
  const int sx = waterfallGesture_.startX, sy = waterfallGesture_.startY;
  platform::Canvas& c = Surface();
  c.SelectPen({platform::PenStyle::Dot, 1, 0xFFFFFF});
  c.SelectBrush({true, 0});
  // The + 1 keeps the rectangle from being empty: a start and pointer both at x = 50 give 50 to
  // 51.
  c.Rectangle({std::min(sx, x), std::min(sy, y), std::max(sx, x) + 1, std::max(sy, y) + 1});
  const waterfall::ZoomGesture state = waterfall::DragState(sx, sy, x, y);
  if (state != waterfall::ZoomGesture::None) {
    const double cmd[1] = {CHART_TITLE};
    const std::string text[1] = {state == waterfall::ZoomGesture::In ? "Zoom In " : "Zoom Out"};
    AplotChartCommand(cmd, {}, text);
    waterfallGesture_.titleShown = true;
  } else if (waterfallGesture_.titleShown) {
    EraseDragTitle();
  }
  Repaint();
}

// The strip above the box the rectangle's title is written into goes back to the window's face.
void CTimePlotWindow::EraseDragTitle() {
  // Lets callers ask without checking: the strip is painted over only when a drag title was
  // written there.
  if (!waterfallGesture_.titleShown) return;
  waterfallGesture_.titleShown = false;
  const platform::Rect b = ChartBoxNow();
  // Beside "Update Required" the title stands a pixel higher.
  const int top = waterfall::UpdateButtonEnd() ? b.top - 15 : b.top - 14;
  Surface().FillRect({b.left + 1, top, b.right, b.top}, FaceColour());
}

void CTimePlotWindow::EndImageGrab() {
  waterfallGesture_.grabbing = false;
  waterfallGesture_.readout = false;
  waterfallGesture_.grab = waterfall::ImageGrab{};
  SetCursorShape(0);
  FocusKeys();
}

bool CTimePlotWindow::OverUpdateButton(int x, int y) const {
  const QWidget* button = controls_.Find(kUpdateRequired);
  if (g_ChartUpdateRequired != 1 || button == nullptr || !button->isVisibleTo(this)) return false;
  const QRect r = button->geometry();
  return x < r.right() && y > r.top();
}

double CTimePlotWindow::WaterfallRowAt(int y) const {
  const platform::Rect b = ChartBoxNow();
  const waterfall::View v = waterfall::ViewNow();
  // The result is fractional, and the 4 extra pixels match the clamping of the release. With a box
  // from 50 to 446 and 100 rows from row 1, y = 248 gives 198 / 400 * 100 + 1 = 50.5.
  return double(y - b.top) / double(b.bottom - b.top + 4) * v.rowsShown + v.firstRow;
}

double CTimePlotWindow::WaterfallColumnAt(int x, int y) const {
  // Keeps the fraction, which the image drag needs: channel 130 at 4 channels per column is column
  // 32.5.
  return WaterfallPointAt(x, y).channel / std::max(waterfall::BuiltModel().channelsPerColumn, 1);
}

waterfall::CellPoint CTimePlotWindow::WaterfallPointAt(int x, int y) const {
  const platform::Rect b = ChartBoxNow();
  // The view is read at each call, so the same pixel maps to another cell as soon as the rows or
  // columns have moved.
  return waterfall::PointAt(x, y, waterfall::Box{b.left, b.top, b.right, b.bottom}, g_WaterfallEnergyMin,
                            g_WaterfallEnergyMax, [](double e) { return EnergyToChannel(e); },
                            g_PrimaryCalibration.table.count != 0, g_PrimaryChannelCount, waterfall::ViewNow(),
                            std::max(g_WaterfallRowsCombined, 1), g_ChartSampleCount);
}

void CTimePlotWindow::ZoomWaterfall(int sx, int sy, int ex, int ey, bool zoomIn) {
  using waterfall::Span;
  const waterfall::Model& model = waterfall::BuiltModel();
  const platform::Rect b = ChartBoxNow();
  const waterfall::View v = waterfall::ViewNow();
  const Span shownColumns{v.firstColumn, v.firstColumn + v.columnsShown - 1};
  const Span shownRows{v.firstRow, v.firstRow + v.rowsShown - 1};
  Span columns, rows;
  if (zoomIn) {
    const int top = std::min(sy, ey), bottom = std::max(sy, ey);
    const int left = std::min(sx, ex), right = std::max(sx, ex);
    auto rowAt = [&](int y) { return int(double(y - b.top) / (b.bottom - b.top + 4) * v.rowsShown + v.firstRow); };
    const int k = std::max(model.channelsPerColumn, 1);
    // Brings the first entry inside the shown span, then the last one between the first and the
    // span's end, so the result is never reversed: {40, 39} within 1 to 100 becomes {40, 40}.
    auto clampTo = [](Span s, Span inside) {
      s.first = std::clamp(s.first, inside.first, inside.last);
      s.last = std::clamp(s.last, s.first, inside.last);
      return s;
    };
    // The - 1 turns the column under the right edge into an inclusive end: at 4 channels per
    // column, channels 100 and 180 give columns 25 to 44.
    columns = clampTo({int(WaterfallPointAt(left, top).channel) / k, int(WaterfallPointAt(right, bottom).channel) / k - 1},
                      shownColumns);
    rows = clampTo({rowAt(top), rowAt(bottom) - 1}, shownRows);
    // A tiny rectangle is widened to 7 columns and 3 rows, or to the whole shown span when that
    // holds fewer.
    columns = waterfall::WidenTarget(columns, shownColumns, 7);
    rows = waterfall::WidenTarget(rows, shownRows, 3);
  } else {
    columns = {0, std::max(model.columnCount, 1) - 1};
    const int height = b.bottom - b.top;
    // Zooming out goes to all columns but to one row per pixel of box height; when that many rows
    // are shown already, they stay where they are.
    rows = v.rowsShown == height ? shownRows : waterfall::ZoomOutRows(shownRows, height, model.rowCount);
  }
  auto show = [&](Span c, Span r) {
    waterfall::SetViewNow(waterfall::View{std::max(c.first, 0), std::max(c.Count(), 1), std::max(r.first, 1),
                                          std::max(r.Count(), 1)});
    waterfall::RefreshColumns(*this);
    DrawWaterfall();
  };
  for (int step = 1; step <= kZoomSteps; ++step) {
    // Each step is worked out from the spans at the start, not from the step shown before, so
    // rounding does not add up.
    const Span c = waterfall::AnimationStep(shownColumns, columns, step, zoomIn);
    const Span r = waterfall::AnimationStep(shownRows, rows, step, zoomIn);
    show(c, r);
    if (c == columns && r == rows) break;
    WaitTicks(kZoomStepMs);
  }
  // Shows the exact target whatever the last animation step came to.
  show(columns, rows);
}
