/*
 * Sets the calibration page up and connects it with the calibration library and the loader. The
 * library reaches the page through a table of function pointers filled here, while the loader
 * describes its wishes in a CalibrationPageWork that is carried out and emptied here. The nuclide
 * overlay is put aside in one static state and brought back from it, so a save has to come before
 * its restore. What the page shows is kept in g_CalibrationPage and written to the controls
 * through PageView().
 */
#include "shell/CalibrationPageCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationFit.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationPointTable.h"
#include "calibration/CalibrationUpcalls.h"
#include "calibration/EnergyConversion.h"
#include "calibration/LinePicker.h"
#include "charts/WaterfallScreen.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "load/FileParameters.h"
#include "load/LoadUpcalls.h"
#include "load/ReadResult.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideDataPage.h"
#include "platform/HostServices.h"
#include "plot/PlotMouse.h"
#include "plot/PlotServices.h"
#include "plot/PlotView.h"
#include "shell/Preferences.h"

#include "shell/CalibrationPageSteps.h"

using namespace page_steps;

namespace {
// Empty until an observer is set; NotifyReplotObserver tests it because calling an empty
// std::function throws.
std::function<void()> s_replotObserver;
}  // namespace

void page_steps::NotifyReplotObserver() {
  if (s_replotObserver) s_replotObserver();
}

void SetCalibrationReplotObserver(std::function<void()> observer) { s_replotObserver = std::move(observer); }

namespace {

// What the overlay showed when the page was entered.
struct SavedOverlayState {
  int allowMultipleNuclides = 0;
  int calibrationLinesShown = 0;
  OverlayLines overlay;
  NuclideMarkerPlotList markers;
  LineOverlayState overlaySlots;
  NuclideLineMarkers lineMarkers;
  // -1 stands for no selection, and RestoreOverlayState then leaves the data page alone.
  int dataComboIndex = -1;
};
// There is a single saved state, so a second save overwrites the first.
SavedOverlayState& SavedOverlay() {
  static SavedOverlayState state;
  return state;
}

}  // namespace

void SaveOverlayState() {
  SavedOverlayState& s = SavedOverlay();
  s.allowMultipleNuclides = g_AllowMultipleNuclides;
  s.calibrationLinesShown = g_CalibLinesShown;
  s.overlay = g_OverlayLines;
  s.markers = g_NuclideMarkerPlotList;
  s.overlaySlots = g_LineOverlay;
  s.lineMarkers = g_NuclideLineMarkers;
  s.dataComboIndex = g_NuclideDataState.comboIndex;
}

// Handlers run between the assignments, so the order matters: lists that a handler might change
// are written after it.
void RestoreOverlayState() {
  SavedOverlayState& s = SavedOverlay();
  BusyScope busy;
  if (g_AllowMultipleNuclides != s.allowMultipleNuclides) {
    g_AllowMultipleNuclides = s.allowMultipleNuclides;
    // Called before the overlay lists are put back, so that anything it changes in them is
    // overwritten by the saved copies.
    OnAllowMultipleNuclides();
  }
  g_OverlayLines = s.overlay;
  g_LineOverlay = s.overlaySlots;
  if (g_OverlayLines.count > 0) RebuildLineOverlay();
  // The flag is not assigned here; a difference only triggers the handler that switches the lines.
  if (g_CalibLinesShown != s.calibrationLinesShown) OnShowCalibrationLines();
  // The data page shows its nuclide again without posting its information a second time.
  g_QuietNuclideSelect = 1;
  if (s.dataComboIndex >= 0) ShowDataPageNuclide(s.dataComboIndex);
  g_QuietNuclideSelect = 0;
  // The markers follow ShowDataPageNuclide, so the saved ones replace whatever showing the nuclide
  // left in them.
  g_NuclideMarkerPlotList = s.markers;
  g_NuclideLineMarkers = s.lineMarkers;
  if (g_NuclideLineMarkers.count > 0) ReapplyLineMarkers();
  UpdatePlotLineMarkers();
  if (g_ActiveMainTab == 2 && g_IdAnalysisDone == 1) HighlightDisplayedNuclides();
}

void MarkCalibrationPageEmpty() {
  PageView().SetListRows({});
  PageView().EnableControl(kResetButton, false);
  PageView().EnableControl(kStoreButton, false);
  // The next load that brings a spectrum enables them again.
  g_CalibrationButtonsWanted = 1;
}

namespace {
// The target radio "Primary", for the loader's runner and the second spectrum's load.
void ApplyToPrimary() { OnApplyTarget(1); }
}  // namespace

void InstallCalibrationPageCommands() {
  CalibrationUpcalls& a = CalibrationUpcallTable();
  a.addCalibrationPoint = &AddPointAtLineMarker;
  a.drawCalibrationLineLabel = &HighlightLineMarker;
  a.clearPointTable = &OnClearTable;
  a.toggleChannelEnergyAxis = &OnChannelEnergyToggle;
  a.updateReadout = &ShowCalibrationReadouts;
  a.refillPointList = &ShowCalibrationPoints;
  a.saveRoiBoundsForAnimation = &PutAsideRoiBounds;
  a.animate = &AnimateToCalibrationInForce;
  a.refreshEdits = &ShowTargetCalibrationAndRedraw;
  a.applyToPrimary = &ApplyToPrimary;
}

// The clear goes first because ShowCalibrationReadouts looks at the number of fit points when a
// calibration is fresh.
void DoCalibrationPageWork(CalibrationPageWork& work) {
  if (work.clearPointTable) {
    BusyScope busy;
    OnClearTable();
  }
  if (work.refreshReadout) {
    // Raised for this one call only: it lets ShowCalibrationReadouts tick the higher terms that
    // the new calibration uses. Left at 1, it would make later refreshes do the same.
    if (work.freshCalibration) g_CalibrationJustLoaded = 1;
    ShowCalibrationReadouts();
    g_CalibrationJustLoaded = 0;
  }
  if (work.refillPointList && g_CalibrationPoints.count > 0) ShowCalibrationPoints();
  // Emptied so that a second call with the same object does nothing.
  work = {};
}

void ApplyPageCalibrationToNewFile() {
  g_CalibrationPageLoading = 1;
  OnApplyTarget(1);
  // Dropped at once, so that later clicks on the radios get their checks and undo steps again.
  g_CalibrationPageLoading = 0;
}

// ---- Page set-up ------------------------------------------------------------------------------------

void InitialiseCalibrationPage() {
  CalibrationPageView& view = PageView();
  CalibrationPageState& page = g_CalibrationPage;
  view.EnableControl(kFitButton, false);
  view.SetControlText(kFitButton, kFitReadyText);
  view.ShowControl(kApplyLabel, false);
  for (int id : kRadios) view.ShowControl(id, false);
  view.ShowControl(kClearTableButton, false);
  g_CalibrationTarget = 1;
  CheckRadio(1);

  // The width follows the layout scale and is cut to a whole number: a scale of 1.5 gives 315.
  view.SetListColumns({{"Energy (keV)          Channel", static_cast<int>(210 * g_LayoutScaleX)}});
  view.SetListRows({{kClickToAddItem}});
  page.columnsSet = 0;

  // State and label are set together, since ShowCalibrationReadouts rewrites the label only when
  // the mode differs from captionMode. The same holds for specialShown and the visibility below.
  page.captionMode = CalibrationPageState::kPairsCaption;
  view.SetControlText(kSpecialLabel, kCaptionTexts[CalibrationPageState::kPairsCaption]);
  page.specialCheck = 1;
  view.CheckControl(kSpecialCheck, 1);
  page.specialShown = 0;
  view.ShowControl(kSpecialCheck, false);
  view.ShowControl(kSpecialLabel, false);

  page.threshold = 0.0;
  SetThresholdText("Auto");
  SetSliderGuarded(kThresholdSliderMax);
  page.sliderDragChanged = 0;

  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    // The boxes up to kGainBox start in the fit and open for typing; the higher terms start
    // unticked and read-only.
    page.fitFlags[box] = box <= kGainBox ? 1 : 0;
    view.CheckControl(kFitChecks[box], page.fitFlags[box]);
    view.SetReadOnly(kEdits[box], page.fitFlags[box] == 0);
  }
  // Last, because it compares with the page state set above and writes only the differences for
  // the special calibration's label and check box.
  ShowCalibrationReadouts();
}
