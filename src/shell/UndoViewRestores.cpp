/*
 * Puts views, calibrations, peaks and nuclide pages back on the screen after an undo or redo has
 * chosen a slot of g_UndoSlots. Control enters twice: PrepareViewRestore runs while the stores
 * still hold the state being left, and RestoreViewStep dispatches on the action code once the
 * saved values are back. The helpers read typed records out of the slot and then run the commands'
 * own handlers, so the order of calls inside each helper matters. Two file-level variables,
 * s_labelsOnEnergies and s_alwaysShowBefore, carry what the first call learned into the second, so
 * both calls must get the same action and slot.
 */
#include "shell/UndoViewRestores.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/MainWindowControls.h"
#include "app/MenusAndKeys.h"
#include "app/AppUpcalls.h"
#include "peaks/PeakFinder.h"
#include "app/Undo.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUndoPart.h"
#include "calibration/EnergyConversion.h"
#include "load/LoadUpcalls.h"
#include "load/PeakLabelControls.h"
#include "load/PrimaryPlotData.h"
#include "load/LoadUpcalls.h"
#include "nuclides/DetectorSettings.h"
#include "nuclides/EnergySearchPage.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideDataPage.h"
#include "nuclides/NuclidePageServices.h"
#include "nuclides/NuclideUndoPart.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/ResultsPanel.h"
#include "second/ChannelPairs.h"
#include "peaks/PeakUndoPart.h"
#include "platform/HostServices.h"
#include "plot/LineMarkers.h"
#include "plot/MarkerCalculatorView.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotUpcalls.h"
#include "charts/WaterfallScreen.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/MainTabSwitch.h"
#include "shell/Preferences.h"
#include "shell/ShellUndoPart.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"

namespace {

// Empty until SetViewRestoreObserver installs one, so in an ordinary run the notes go nowhere.
ViewRestoreObserver g_viewObserver;

// Names a handler that is about to run (for the tests' order checks).
void Note(const std::string& handler) {
  // Calling an empty std::function throws std::bad_function_call, hence the test.
  if (g_viewObserver) g_viewObserver(handler);
}

// Reads one part of a slot as its concrete record type. The pointer form of dynamic_cast gives
// null both for a part that was not saved and for a record of another type, so callers need a
// single null test. The record stays owned by the slot, and `slot` is not range-checked here.
template <typename Record>
const Record* Saved(int slot, UndoPartId id) {
  return dynamic_cast<const Record*>(g_UndoSlots[slot].parts[id].get());
}

inline constexpr int kPeakFitCommand = 32832;  // "Peak Fit Analysis  (On / Off)"
// Compared with g_ActiveMainTab, so it has to follow the order of the pages in the tab control.
inline constexpr int kEnergySearchTab = 2;
inline constexpr int kEnergyReadoutId = 1297;  // the main window's energy read-out

void FocusPlotKeysWhenLoaded() {
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

// The note goes out before the handler runs, so nested notes from inside a handler would follow
// its own name.
void Redraw() {
  Note("RedrawPlot");
  RedrawPlot();
}

void UpdateLineMarkers() {
  Note("UpdatePlotLineMarkers");
  UpdatePlotLineMarkers();
}

// Targets 1 to 3 reach OnApplyTarget unchanged. Any other value is noted but runs nothing: target
// 0 gives the observer "ApplyTarget 0" and leaves the calibration page alone.
void RunTargetHandler(int target) {
  Note("ApplyTarget " + std::to_string(target));
  if (target == 1) OnApplyTarget(1);
  if (target == 2 || target == 3) OnApplyTarget(target);
}

// Works in two passes on purpose. The first sets all flags and check boxes, and only then do the
// handlers run, so the handler of box 0 already sees the saved flag of the last box. In a single
// pass the early handlers would work with a mix of old and saved terms.
void RunFitTermHandlers(const int (&flags)[kCoefficientBoxCount]) {
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    g_CalibrationPage.fitFlags[box] = flags[box];
    PageView().CheckControl(calib_page::kFitChecks[box], flags[box]);
  }
  for (int box = 0; box < kCoefficientBoxCount; ++box) {
    Note("OnFitTermCheck " + std::to_string(box));
    OnFitTermCheck(box, flags[box]);
  }
}

// Shows the one page `tab` (0 .. 5) in the tab control.  The calibration page greys "Double Bin
// Data", every other page enables it.
void ShowOnlyPage(int tab) {
  // The store is set before the control is told, and it is set even when no tab control is
  // installed, so later tests of g_ActiveMainTab hold without a window.
  g_ActiveMainTab = tab;
  if (MainTabs* tabs = InstalledMainTabs()) {
    tabs->SelectTab(tab);
    tabs->ShowPage(tab);
  }
  Controls().EnableCommand(kDoubleBinCommand, tab != kCalibrationTab);
}

// ---- Calibration and view ------------------------------------------------------------------------

// Peak labels sit on channels; a change of binning moves the channels under them, so across it
// they are carried on their energies.
bool s_labelsOnEnergies = false;

// Overwrites the position field in place, so until LabelsToChannels has run the labels hold
// energies and must not be laid out or drawn. The clamp keeps a count outside the array from
// running past its end.
void LabelsToEnergies() {
  const int n = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  for (int k = 0; k < n; ++k) g_PeakLabels[k].position = ChannelToEnergy(g_PeakLabels[k].position);
}

// The way back, under the calibration in force by now. With calibrations through zero, a label on
// channel 200 at 3 keV per channel is carried as 600 keV and lands on channel 100 once the
// channels are 6 keV wide.
void LabelsToChannels() {
  const int n = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
  for (int k = 0; k < n; ++k) g_PeakLabels[k].position = EnergyToChannel(g_PeakLabels[k].position);
}

void PrepareCalibrationAndView(int slot) {
  // Cleared before the early return, so a slot without a calibration record cannot inherit the
  // flag of an earlier step.
  s_labelsOnEnergies = false;
  const auto* cal = Saved<CalibrationUndoRecord>(slot, kUndoPartCalibration);
  if (cal == nullptr) return;
  RunFitTermHandlers(cal->fitFlags);
  // The saved setting goes in first because it, and not the present one, decides whether the
  // calibration being left is put aside for the animation. That has to happen here, while that
  // calibration is still in the stores.
  g_AnimateChanges = cal->animateChanges;
  g_AnimateRoiBounds = cal->animateRoiBounds;
  if (g_AnimateChanges == 1) {
    Note("SaveCalibrationForAnimation");
    PutAsideForAnimation();
  }
  // With equal counts the channels keep their meaning and the labels stay on them. The conversion
  // must use the old calibration, which is gone once the owners have put their values back.
  if (cal->doubleBinCount != g_DoubleBinCount) {
    LabelsToEnergies();
    s_labelsOnEnergies = true;
  }
}

// Follows the dependencies: combo text and check boxes, then the binning, the plot ranges and the
// calibration edits, and last the labels, which need both the final binning and the final
// calibration.
void RestoreCalibrationAndView(int slot) {
  const auto* cal = Saved<CalibrationUndoRecord>(slot, kUndoPartCalibration);
  if (cal == nullptr) return;
  // Taken once at the top and used again for the waterfall caption at the end, so both follow the
  // same choice even if a handler in between touches the store.
  const bool channelView = g_StoredCalibrationChoice == 0;
  if (channelView) Controls().SetControlText(kEnergyReadoutId, "NA");
  // The two scale buttons are set as a pair from one store, so exactly one of them ends up
  // checked.
  Controls().CheckControl(kLogScaleButton, g_PlotLogY == 1 ? 1 : 0);
  Controls().CheckControl(kLinearScaleButton, g_PlotLogY == 1 ? 0 : 1);
  g_StoredComboText = cal->comboText;
  Note("RestoreStoredComboText");
  RestoreStoredComboText();
  g_KeepCalibration = cal->keepCalibration;
  Controls().CheckControl(kKeepCalibrationCheckId, g_KeepCalibration);
  // This relies on g_DoubleBinCount still holding the count being left. If an owner's put-back had
  // already set it, the comparison would find no difference and the counts would keep the wrong
  // binning.
  if (cal->doubleBinCount != g_DoubleBinCount) {
    g_DoubleBinCount = cal->doubleBinCount;
    Note("RebinPrimaryByPairs " + std::to_string(g_DoubleBinCount));
    // The spectrum is rebinned before it is handed over, as the plot would otherwise be given the
    // counts of the old binning.
    RebinPrimaryByPairsNow(g_DoubleBinCount);
    Note("SetPrimaryPlotData");
    HandPrimaryToPlot();
    if (g_ActiveMainTab == kCalibrationTab) {
      // The counts changed under the last search: search them again, as double binning does,
      // and leave the page's threshold as the user set it.
      g_PeakSearchNeeded = 1;
      // The flag is borrowed for this one search and then gets its former value back, whatever
      // that was.
      const int keep = g_KeepPageThreshold;
      g_KeepPageThreshold = 1;
      FindPeaksAuto();
      g_KeepPageThreshold = keep;
    }
  }
  Note("SetPlotRange");
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  Note("RefreshCalibrationEdits");
  ShowTargetCalibrationAndRedraw();
  RunTargetHandler(g_CalibrationTarget);
  if (g_CalibrationPoints.count > 0) ShowCalibrationPoints();
  // Has to come before the layout command below, which works on label positions as channels.
  if (s_labelsOnEnergies) LabelsToChannels();
  s_labelsOnEnergies = false;
  if (g_PeakLabelCount > 0) {
    const double layout[] = {APLOT_LAYOUT_PEAK_LABELS};
    AplotCommand(layout);
    Redraw();
  }
  EnableRoiResultsUpdateOnce();
  // For a stored choice of 0 the note ends in "0" and the axis is told false; for other choices it
  // ends in "1" and the axis is told true.
  if (g_ChartOpen == 1) {
    Note(std::string("RefreshWaterfallAxisCaption ") + (channelView ? "0" : "1"));
    WaterfallAxisFollows(!channelView);
  }
}

// ---- Marker line and reach-back texts --------------------------------------------------------

void RestoreMarkerLine(int slot) {
  const auto* saved = Saved<ShellUndoRecord>(slot, kUndoPartShell);
  if (saved == nullptr) return;
  // The line's state is compared with the live store and changed only through the toggle. Calling
  // the toggle when both agree would switch the line away from its saved state.
  if (saved->markerShown != g_MarkerLineOn) {
    // The toggle switches the line and the calculator together.
    Note("OnToggleMarkerLine");
    ToggleMarkerLine();
    return;
  }
  if (saved->calculatorOpen == 1 && g_MarkerWindowOpen != 1) {
    g_MarkerWindowOpen = 1;
    MakeMarkerWindow();  // the window takes its handle
  } else if (saved->calculatorOpen != 1 && g_MarkerWindowOpen == 1) {
    // The refresh further down looks the pointer up again, so it depends on the window clearing
    // PlotInput().markerCalculator in its destructor. A pointer left behind would be used after
    // the delete.
    delete PlotInput().markerCalculator;  // and lets go of it as it goes
    g_MarkerWindowOpen = 0;
  }
  // The calculator reads its companion-line switches from the stores the part put back.
  if (MarkerCalculatorView* calculator = PlotInput().markerCalculator) calculator->Refresh();
  Redraw();
}

void RestoreReachbackSetup() {
  UpdateReachbackMenuTexts();
  platform::Host().RepaintNow();
  FocusPlotKeysWhenLoaded();
}

// ---- Calibration lines, target and fit terms ----------------------------------------------------

void RestoreCalibrationLines() {
  Note("OnCalibrationLinesCloseUp");
  OnCalibrationLinesCloseUp(-1);
}

// Runs the same two passes as the calibration step, but after the owners' values are back instead
// of before.
void RestoreFitTerms(int slot) {
  const auto* cal = Saved<CalibrationUndoRecord>(slot, kUndoPartCalibration);
  if (cal != nullptr) RunFitTermHandlers(cal->fitFlags);
}

// ---- The line overlay and the nuclide pages ----------------------------------------------------

// The overlay as the step saved it: the multiple-nuclide switch, the nuclides' lines, the
// calibration lines, and the search page's highlights of what the overlay shows.
void RestoreOverlay(const NuclideUndoRecord& saved, int calibLinesShown, bool withMarkers) {
  if (g_AllowMultipleNuclides != saved.allowMultiple) {
    g_AllowMultipleNuclides = saved.allowMultiple;
    Note("OnAllowMultipleNuclides");
    OnAllowMultipleNuclides();
  }
  // The lines themselves come back as saved; the page then clears or rebuilds what it shows.
  PutBackOverlayLines(saved);
  // An empty saved overlay takes the page's clearing path, because there are no lines to rebuild
  // from. The branch looks at the record and not at the live list.
  if (saved.overlay.empty()) {
    Note("OnOverlayClearLast");
    OnOverlayClearLast();
    Note("OnSnmCategoryRadio");
    OnSnmCategoryRadio();
  } else {
    Note("RebuildLineOverlay");
    RebuildLineOverlay();
  }
  // The handler takes no wanted state, so it runs only when the present one differs from the saved
  // one; run on equal states it could switch the lines the wrong way.
  if (g_CalibLinesShown != calibLinesShown) {
    Note("OnShowCalibrationLines");
    OnShowCalibrationLines();
  }
  if (withMarkers) {
    PutBackNuclideMarkers(saved);
    Note("ReapplyNuclideLineMarkers");
    ReapplyNuclideLineMarkers();
  }
  if (g_ActiveMainTab == kEnergySearchTab) {
    Note("HighlightDisplayedNuclides");
    HighlightDisplayedNuclides();
  }
}

void RestoreLineOverlay(int action, int slot) {
  const auto* saved = Saved<NuclideUndoRecord>(slot, kUndoPartNuclides);
  const auto* cal = Saved<CalibrationUndoRecord>(slot, kUndoPartCalibration);
  if (saved == nullptr) return;
  // Without a calibration record the present state is passed as the wanted one, so the comparison
  // in RestoreOverlay finds nothing to change. Only the clearing step asks for the nuclide markers
  // as well.
  RestoreOverlay(*saved, cal != nullptr ? cal->linesShown : g_CalibLinesShown, action == kUndoLineOverlayClear);
}

void RestoreLineMarkers() {
  Note("ReapplyNuclideLineMarkers");
  ReapplyNuclideLineMarkers();
  Note("FocusNuclideLineList");
  FocusNuclideLineList();
}

// 661.657 with two decimals gives "661.66". snprintf cuts the text at 63 characters and still
// terminates it, so a huge value is shortened and does not overrun the buffer.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// "Always show matching energy line" as it was before the put-back: when the undo changes it, its
// handler shows or drops the matching line of the picked nuclide again.
int s_alwaysShowBefore = 0;

void RestoreSearchSettings() {
  Note("UpdateEnergySearchPage");
  UpdateEnergySearchPage();
  // The store already holds the saved value here, so the change can only be seen against the copy
  // PrepareViewRestore took. The page is refreshed again because the handler may have changed what
  // it lists.
  if (g_SearchPage.alwaysShowLine != s_alwaysShowBefore) {
    Note("OnAlwaysShowMatchingLine");
    OnAlwaysShowMatchingLine();
    Note("UpdateEnergySearchPage");
    UpdateEnergySearchPage();
  }
}

// The page shows the energies and tolerances the saved search ran with, and runs it again.
void RestoreSearchResults() {
  Note("UpdateEnergySearchPage");
  UpdateEnergySearchPage();
  for (int k = 0; k < 2; ++k) {
    // The texts are derived from the numbers, so something typed but not searched for is replaced:
    // an energy of 1332.5 shows as "1332.50" and a tolerance of 5 as "5.0".
    g_EnergySearch.energyText[k] = Fixed(g_EnergySearch.energy[k], 2);
    g_EnergySearch.toleranceText[k] = Fixed(g_EnergySearch.tolerance[k], 1);
  }
  Note("UpdateEnergySearchPage");
  UpdateEnergySearchPage();
  Note("RunEnergySearch");
  RunEnergySearch();
  Note("UpdateEnergySearchPage");
  UpdateEnergySearchPage();
}

// ---- ROIs, labels and found peaks ---------------------------------------------------------------

void RestoreRoisAndLabels(int slot) {
  const auto* saved = Saved<PeakUndoRecord>(slot, kUndoPartPeaks);
  if (saved == nullptr) return;
  Controls().CheckCommand(kDisplayPeakLabelsCommand, g_PrimaryLabelsShown == 1);
  if (g_PeakLabelsShown == 1) {
    ShowPeakLabelControls();
  } else {
    HidePeakLabelControls();
  }
  // Comes after the label controls were shown or hidden, so the saved labels have the last word
  // over anything those calls did to them.
  PutBackLabels(*saved);
  if (g_PeakLabelCount > 0) {
    Note("LayoutPeakLabels");
    const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
    AplotCommand(cmd);
  }
  if (g_SecondPeakLabelCount > 0) {
    Note("LayoutSecondLabels");
    const double cmd[] = {APLOT_LAYOUT_SECOND_LABELS};
    AplotCommand(cmd);
  }
  PutBackRois(*saved, false);
  Controls().CheckCommand(kPeakFitCommand, g_ShowPeakFit == 1);
  Redraw();
  EnableRoiResultsUpdateOnce();
}

// The threshold as the page shows it: 0 is the finder's own choice, "Auto", with the slider past
// its end.
void ShowSavedThreshold(const PeakUndoRecord& saved) {
  // The guard is up while the slider and the edit are written and comes down only after both. The
  // slider runs against the threshold and drops fractions: 2.5 gives 97.5 and so position 97,
  // while 0 gives 110. The saved text is reused as it was, not formatted from the number.
  CalibrationPageState& page = g_CalibrationPage;
  page.updatingGuard = 1;
  page.threshold = static_cast<float>(saved.threshold);
  const bool automatic = page.threshold == 0.0;
  page.sliderLast = automatic ? 110 : static_cast<int>(100.0 - page.threshold);
  page.thresholdText = automatic ? "Auto" : saved.thresholdText;
  PageView().SetSliderPosition(page.sliderLast);
  PageView().SetControlText(calib_page::kThresholdEdit, page.thresholdText);
  page.updatingGuard = 0;
}

void RestoreFoundPeaks(int slot) {
  const auto* saved = Saved<PeakUndoRecord>(slot, kUndoPartPeaks);
  if (saved == nullptr) return;
  g_FoundPeakCount = saved->foundPeakCount;
  ShowSavedThreshold(*saved);
  PutBackFoundPeaks(*saved);
  PutBackCalibrationPoints(*saved);
  Note("ShowCalibrationPoints");
  ShowCalibrationPoints();
  UpdateLineMarkers();
  // With no saved peaks the user stays on the page now showing; otherwise the calibration page
  // comes forward.
  if (g_FoundPeakCount > 0) ShowOnlyPage(kCalibrationTab);
}

// ---- Tab page --------------------------------------------------------------------------------------

void RestoreTabPage(int slot) {
  // Only the shell record is required. A slot without nuclide, peak or calibration records still
  // changes the page and skips what those would have restored.
  const auto* nuclides = Saved<NuclideUndoRecord>(slot, kUndoPartNuclides);
  const auto* peaks = Saved<PeakUndoRecord>(slot, kUndoPartPeaks);
  const auto* cal = Saved<CalibrationUndoRecord>(slot, kUndoPartCalibration);
  const auto* tabRecord = Saved<ShellUndoRecord>(slot, kUndoPartShell);
  if (tabRecord == nullptr) return;
  Controls().EnableCommand(kDoubleBinCommand, true);
  // The page changes before the handlers below run, because RestoreOverlay tests g_ActiveMainTab
  // to decide on highlights.
  ShowOnlyPage(tabRecord->activeTab);
  // Taken before OnClearAllLines, so that without a calibration record the wanted state is the one
  // before the clearing.
  const int linesShown = cal != nullptr ? cal->linesShown : g_CalibLinesShown;
  if (g_ActiveMainTab == kCalibrationTab) {
    if (peaks != nullptr) PutBackFoundPeaks(*peaks);
    if (g_CalibLinesShown == 1 || g_OverlayLines.count > 0 || g_NuclideMarkerPlotList.count > 0) {
      Note("OnClearAllLines");
      OnClearAllLines();
    }
    // The live store is read again here, after the clearing, so lines that were just dropped are
    // shown again when the record wants them.
    if (g_CalibLinesShown != linesShown) {
      Note("OnShowCalibrationLines");
      OnShowCalibrationLines();
    }
    UpdateLineMarkers();
  } else {
    Note("ClearFoundPeaks");
    ClearFoundPeaks();
    if (nuclides != nullptr) RestoreOverlay(*nuclides, linesShown, true);
  }
  if (g_ActiveMainTab == kEnergySearchTab) {
    g_SearchEnergyToggle = 0;
    // RestoreOverlay highlights too, but only runs with a nuclide record; this call also serves a
    // slot without one.
    Note("HighlightDisplayedNuclides");
    HighlightDisplayedNuclides();
  }
  FocusPlotKeysWhenLoaded();
}

// ---- Chart energy windows and identification ----------------------------------------------------

void RestoreChartEnergyWindows() {
  Redraw();
  FocusPlotKeysWhenLoaded();
}

// The shielding as the step saved it: the material picked, the thickness and its full scale in
// their edits ("%.1f"), and the thickness slider at 400 x thickness / full scale.
void ShowSavedShielding() {
  MainWindowControls& page = IdentPageControls();
  page.SelectComboItem(nuclides::kShieldMaterialComboId, g_ShieldMaterialIndex);
  page.SetControlText(nuclides::kThicknessEditId, Fixed(g_ShieldThickness, 1));
  page.SetControlText(nuclides::kMaxThicknessEditId, Fixed(g_ShieldMaxThickness, 1));
  // The slider takes its position as text: a thickness of 2.5 on a full scale of 10.0 gives "100".
  page.SetControlText(nuclides::kThicknessSliderId, std::to_string(nuclides::ThicknessSliderPosition()));
}

// What the page shows beside a list of results, or without one.
void ShowResultControls(bool shown) {
  MainWindowControls& page = IdentPageControls();
  for (int id : {nuclides::kClearButtonId, nuclides::kDeleteButtonId}) {
    page.EnableControl(id, shown);
    page.ShowControl(id, shown);
  }
  page.ShowControl(nuclides::kHeightSliderId, shown);
  page.SetControlText(nuclides::kSettingsGroupId, shown ? "" : "Settings");
  nuclides::DrawHeightLabelCall(shown ? 1 : 0);
}

void RestoreIdentification(int slot) {
  const auto* saved = Saved<NuclideUndoRecord>(slot, kUndoPartNuclides);
  if (saved == nullptr) return;
  if (g_ActiveMainTab != kIdentificationTab) ShowOnlyPage(kIdentificationTab);
  // The results go back twice. This first time gives the panel and the continuum something to work
  // on; the second comes after the panel, detector and list handlers have run.
  PutBackIdentResults(*saved);
  if (g_IdentResults.count <= 0) {
    DrawResultsPanel(-1);
  } else {
    DrawResultsPanel(1);
    // The smoothed continuum is the fallback: it is built only when the fit has left the continuum
    // invalid. One that is valid already skips both.
    if (g_IdentContinuum.valid == 0) FitIdentContinuum();
    if (g_IdentContinuum.valid == 0) BuildSmoothedContinuum();
  }
  ShowSavedShielding();
  if (g_DetectorTypeIndex != saved->detectorType) {
    g_DetectorTypeIndex = saved->detectorType;
    // The library's detector column: the three HPGe types share column 0.
    static constexpr int kColumn[] = {0, 0, 0, 1, 2, 3};
    // Index 4 gives column 2, and the clamp turns an index of 7 into 5 and so column 3. The column
    // is set before the nuclide list is filled again.
    g_Lib3DetectorColumn = kColumn[std::clamp(g_DetectorTypeIndex, 0, 5)];
    SetDetectorModel();
    FillAddNuclideList();
  }
  ShowDetectorType();
  // Selected after the list may have been refilled, so that the saved index applies to the final
  // entries.
  IdentPageControls().SelectComboItem(kAddNuclideComboId, saved->addNuclideSelection);
  // Listing the results afresh cleared the rows' picks, height factors and blinking: they come
  // back as saved.
  PutBackIdentResults(*saved);
  // These four are written after the handlers and before the last panel drawing, which therefore
  // shows the saved row, labels and blinking.
  g_IdentResultsShown = saved->resultsShown;
  g_ResultLabelsShown = saved->resultLabelsShown;
  g_IdentResultsTopRow = saved->resultsTopRow;
  g_IdentBlinkState = saved->blinkState;
  DrawResultsPanel(2);
  ShowResultControls(g_IdentResultsShown == 1);
  if (g_IdentBlinkState > 0) nuclides::StartBlinkTimer();
  FocusPlotKeysWhenLoaded();
  Redraw();
}

}  // namespace

void PrepareViewRestore(int action, int slot) {
  if (action == kUndoCalibrationAndView) PrepareCalibrationAndView(slot);
  // Copied now because the owners' put-back is about to overwrite it.
  if (action == kUndoSearchSettings) s_alwaysShowBefore = g_SearchPage.alwaysShowLine;
}

// True means that the code is handled here, not that something was restored: a helper that finds
// no record returns early and the result is still true.
bool RestoreViewStep(int action, int slot) {
  switch (action) {
    case kUndoCalibrationAndView: RestoreCalibrationAndView(slot); break;
    case kUndoCalibrationLines: RestoreCalibrationLines(); break;
    case kUndoMarkerLine: RestoreMarkerLine(slot); break;
    case kUndoReachbackSetup: RestoreReachbackSetup(); break;
    case kUndoLineOverlay:
    case kUndoLineOverlayClear: RestoreLineOverlay(action, slot); break;
    case kUndoNuclideDataSelection:
      Note("ShowDataPageNuclide");
      ShowDataPageNuclide(g_NuclideDataState.comboIndex);
      break;
    case kUndoNuclideLineMarkers: RestoreLineMarkers(); break;
    case kUndoNuclideLineFilters:
      Note("RefillNuclideLineList");
      RefillNuclideLineList();
      Note("FocusNuclideLineList");
      FocusNuclideLineList();
      break;
    case kUndoSearchSettings: RestoreSearchSettings(); break;
    case kUndoSearchResults: RestoreSearchResults(); break;
    case kUndoSearchSort:
      Note("ResortSearchResults");
      ResortSearchResults();
      break;
    case kUndoCalibrationTarget:
      RunTargetHandler(g_CalibrationTarget);
      EnableRoiResultsUpdateOnce();
      break;
    case kUndoRoisAndLabels: RestoreRoisAndLabels(slot); break;
    case kUndoFoundPeaks: RestoreFoundPeaks(slot); break;
    case kUndoTabPage: RestoreTabPage(slot); break;
    case kUndoFitTerms: RestoreFitTerms(slot); break;
    case kUndoChartEnergyWindows: RestoreChartEnergyWindows(); break;
    case kUndoFoundPeakEdit: UpdateLineMarkers(); break;
    case kUndoIdentification: RestoreIdentification(slot); break;
    default: return false;
  }
  return true;
}

ViewRestoreObserver SetViewRestoreObserver(ViewRestoreObserver observer) {
  // Moving leaves the store in an unspecified state, so it is assigned at once. The caller can
  // hand the returned observer back later to end its own listening.
  ViewRestoreObserver previous = std::move(g_viewObserver);
  g_viewObserver = std::move(observer);
  return previous;
}
