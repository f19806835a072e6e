/*
 * Applies a calibration picked in the combo, dragged with the two sliders or imported from a CALv
 * file, and brings the plot, the edit boxes and the calibration page in line with it. Combo and
 * slider changes go into g_PrimaryCalibration, g_SecondCalibration or both, as g_CalibrationTarget
 * says, and the traces are redrawn or animated afterwards. The state is held in globals, so order
 * matters: these handlers record the undo step before they touch a coefficient. The first draw of
 * a slider drag stores start values that later draws work from until the release handler ends the
 * drag.
 */
#include "shell/MainCalibrationHandlers.h"

#include <algorithm>
#include <span>

#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/Settings.h"
#include "app/StartupConfig.h"
#include "app/Undo.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationUpcalls.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/CalvFile.h"
#include "calibration/EnergyConversion.h"
#include "calibration/LinePicker.h"
#include "calibration/OffsetGainSliders.h"
#include "calibration/StoredCalibrationDialogs.h"
#include "calibration/StoredCalibrations.h"
#include "charts/WaterfallScreen.h"
#include "load/CalibrationChoice.h"
#include "load/LoadUpcalls.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/RecordDisplay.h"
#include "platform/HostServices.h"
#include "platform/Text.h"
#include "platform/Timers.h"
#include "plot/PlotServices.h"
#include "plot/PlotView.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"

namespace {

constexpr int kLastComboItem = 26;
constexpr int kStoredComboTextDelayMs = 200;
constexpr int kFewBinLimit = 20;
constexpr int kFewBinIcdType = 11;
constexpr double kGainFloor = 0.0001;
constexpr double kSecondTableExtension = 100.0;  // keV past the last entry of a copied table
constexpr double kFallbackRightEnd = 3000.0;
// RestoreUnbinnedCounts writes channel c to index c + 1 of the counts array, so with this many
// channels the highest index used is the capacity less 2, still inside the array.
constexpr int kDisplayableChannels = kPrimaryCountsCapacity - 2;

// ---- Services for the calibration library ---------------------------------------------------------

void FocusWindow() { GetPlotHost().FocusPlotKeys(); }
void StatusText(const std::string& text) { ShowPlotStatusText(text); }

// Target 2 is the second spectrum alone and 3 is both. Any other value means the primary, so for 3
// this test and the next are both true.
bool TargetsPrimary() { return g_CalibrationTarget != 2; }
bool TargetsSecond() { return g_CalibrationTarget == 2 || g_CalibrationTarget == 3; }


// To be called once the new value is in place. g_QuietRoiInfo becomes 1 only while the ROI info
// box is showing; the slider handlers read it after their redraw to decide whether the box has to
// be drawn again, and then clear it.
void MarkCalibrationChanged() {
  g_RoiEnergiesFixed = 0;
  if (g_FoundPeakCount > 0) g_PlotMarkersStale = 1;
  g_QuietRoiInfo = g_RoiInfoBoxShown == 1 ? 1 : 0;
}

void RefreshPageAfterChange() {
  ShowCalibrationReadouts();
  if (g_CalibrationPoints.count > 0) ShowCalibrationPoints();
}

void DrawRoiInfoBox() {
  const double cmd[] = {APLOT_DRAW_ROI_INFO};
  AplotCommand(cmd);
  ShowPlot();
}

// ---- Combo 1004 ------------------------------------------------------------------------------------

void CopyTableEntries(ChannelEnergyTable& to, const ChannelEnergyTable& from, int last) {
  // The bound is inclusive: passing the table's count copies count + 1 entries, while passing
  // count - 1 copies just the counted ones. Both forms are used below.
  for (int k = 0; k <= last; ++k) to[k] = from[k];
}

// Item 1: the calibration the file gave.
void InstallFileCalibration() {
  // The keep flag and its check box are cleared together so that they agree. With a second
  // spectrum loaded both stay as they are.
  if (g_KeepCalibration == 1 && g_SecondLoaded == 0) {
    g_KeepCalibration = 0;
    Controls().CheckControl(kKeepCalibrationCheckId, 0);
  }
  if (TargetsPrimary()) {
    const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
    EnergyCalibration& p = g_PrimaryCalibration;
    p.coeffs[EnergyCalibration::kOffsetTerm] = g_RecordCalibCoeffs.offset[slot];
    p.coeffs[EnergyCalibration::kGainTerm] = g_RecordCalibCoeffs.gain[slot];
    p.coeffs[EnergyCalibration::kQuadraticTerm] = g_RecordCalibCoeffs.x2[slot];
    p.coeffs[EnergyCalibration::kCubicTerm] = g_RecordCalibCoeffs.x3[slot];
    p.coeffs[EnergyCalibration::kQuarticTerm] = g_RecordCalibCoeffs.x4[slot];
    // The form is worked out from the terms, so this has to come after all five are in place.
    p.form = FormForTerms(p);
    const int count = std::clamp(g_FileCalibration.table.count, 0, kChannelEnergyCapacity);
    p.table.count = count;
    p.table.boundary = g_FileCalibration.table.boundary;
    if (count > 0) CopyTableEntries(p.table, g_FileCalibration.table, count);
    p.pairs.on = g_RecordDeviationPairsOn[slot];
    // The pair list is copied only when the record has pairs in use. The copy also brings the
    // file's own on flag, so the record's flag is written once more after it.
    if (p.pairs.on > 0) p.pairs = g_FileCalibration.pairs, p.pairs.on = g_RecordDeviationPairsOn[slot];
  }
  if (g_CalibrationTarget == 2) {
    EnergyCalibration& s = g_SecondCalibration;
    const EnergyCalibration& f = g_SecondFileCalibration;
    std::copy(std::begin(f.coeffs), std::end(f.coeffs), s.coeffs);
    s.form = FormForTerms(s);
    const int count = std::clamp(f.table.count, 0, kChannelEnergyCapacity);
    s.table.count = count;
    s.table.boundary = f.table.boundary;
    if (count > 0) CopyTableEntries(s.table, f.table, count);
    s.pairs.on = f.pairs.on;
    if (f.pairs.on > 0) s.pairs = f.pairs;
  }
  // Target 3 also passed through the primary branch above, so the second spectrum copies the
  // calibration just installed and not the earlier one.
  if (g_CalibrationTarget == 3) {
    const EnergyCalibration& p = g_PrimaryCalibration;
    EnergyCalibration& s = g_SecondCalibration;
    std::copy(std::begin(p.coeffs), std::end(p.coeffs), s.coeffs);
    s.form = p.form;
    const int count = std::clamp(p.table.count, 0, kChannelEnergyCapacity);
    s.table.count = count;
    s.table.boundary = p.table.boundary;
    if (count > 0) {
      CopyTableEntries(s.table, p.table, count - 1);
      // One entry beyond the counted ones closes the copied table: when the last counted energy is
      // 3000, the entry at index count becomes 3100. The count itself is not raised.
      s.table[count] = p.table[count - 1] + static_cast<float>(kSecondTableExtension);
    }
    s.pairs.on = p.pairs.on;
    if (p.pairs.on > 0) s.pairs = p.pairs;
  }
}

// Installs a slot's table into one spectrum of `channels` channels; false after the mismatch
// message.
bool InstallSlotTable(EnergyCalibration& c, const StoredCalibration& slot, int channels) {
  const int length = slot.tableLength;
  // With fewer than 20 channels, a table one entry longer than the channel count is accepted
  // whatever slot.boundary says, and the display turns to bars. 19 channels with 20 entries
  // qualify; 20 channels with 21 entries go to the ordinary length check.
  const bool fewBins = channels < kFewBinLimit && length == channels + 1;
  if (fewBins) {
    g_PrimaryBarDisplay = 1;
    g_FileIcdType = kFewBinIcdType;
  } else if (slot.boundary == 0 ? length != channels : length != channels + 1) {
    // Exact energies need one entry per channel, boundaries one more for the closing edge: 1024
    // channels take 1024 or 1025 entries. A mismatch leaves this function before the table is
    // written, but the polynomial InstallSlot has already set stays in force.
    platform::Host().MessageBox(
        slot.boundary == 0 ? "Mismatch in the number of channels and calibration energies!\n\nExact Energies cannot be applied."
                           : "Mismatch in the number of channels and boundary energies!\n\nBoundary Energies cannot be applied.",
        "WARNING", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  // The smallest of the three limits is used, so the loop can neither read past the slot's own
  // table nor go beyond the stored maximum.
  const int count = std::min({length, kStoredTableMaxLength, slot.TableCapacity()});
  c.table.boundary = slot.boundary;
  c.table.count = count;
  for (int k = 0; k < count; ++k) c.table[k] = static_cast<float>(slot.table[static_cast<size_t>(k)]);
  return true;
}

// Pairs and an energy table exclude each other, so a spectrum with a table refuses the pairs with
// a warning. The caller chooses the count to test: the file's table for the primary, the table now
// installed for the second spectrum.
bool InstallSlotPairs(EnergyCalibration& c, const StoredCalibration& slot, int existingTable) {
  if (existingTable > 0) {
    platform::Host().MessageBox(
        "The current spectra file contains exact energy calibrations.\n\nDeviations pairs cannot be applied.", "WARNING",
        platform::MB_OK | platform::MB_ICONWARNING);
    return false;
  }
  c.pairs.on = 1;
  c.pairs.count = std::clamp(slot.deviationCount, 0, kDeviationPairCapacity);
  for (int k = 0; k < c.pairs.count; ++k) {
    c.pairs.energies[k] = slot.deviationEnergies[k];
    c.pairs.deviations[k] = slot.deviations[k];
  }
  return true;
}

// Items 2 .. 26.
void InstallSlot(const StoredCalibration& slot, int channels) {
  g_KeepCalibration = 0;
  // The polynomial goes in first and the old pairs are switched off. A refusal of pairs or table
  // further down returns early and does not take this back.
  if (TargetsPrimary()) {
    g_PrimaryCalibration.SetPolynomial(slot.coefficients);
    g_PrimaryCalibration.pairs.on = 0;
  }
  if (TargetsSecond()) {
    g_SecondCalibration.SetPolynomial(slot.coefficients);
    g_SecondCalibration.pairs.on = 0;
  }
  if (slot.deviationCount > 0) {
    // This has to run before the table counts are cleared below: the test for the second spectrum
    // reads its present count, which would otherwise be 0 and let the pairs through.
    if (TargetsPrimary() && !InstallSlotPairs(g_PrimaryCalibration, slot, g_FileCalibration.table.count)) return;
    if (TargetsSecond() && !InstallSlotPairs(g_SecondCalibration, slot, g_SecondCalibration.table.count)) return;
  }
  if (TargetsPrimary()) g_PrimaryCalibration.table.count = 0;
  if (TargetsSecond()) g_SecondCalibration.table.count = 0;
  if (slot.tableLength > 0) {
    // Each spectrum is checked against its own channel count, so with target 3 one may accept the
    // table and the other refuse it. When the primary refuses, the second is not tried and only
    // one message appears.
    if (TargetsPrimary() && !InstallSlotTable(g_PrimaryCalibration, slot, channels)) return;
    if (TargetsSecond()) InstallSlotTable(g_SecondCalibration, slot, g_SecondChannelCount);
  }
}

bool Histogram() { return g_HistogramMode == 1 || g_NeutronFileLoaded == 1; }

// Sets the X window from 0 to the right end of the longer spectrum. A wrap energy is taken as it
// stands; otherwise the end depends on the drawing. For 1024 primary channels the position
// converted is 1023 for a line, 1023.5 for a histogram and 1024 for bars, where the bar test comes
// last and wins.
void RecomputeXWindow(int channels) {
  double right = 0.0;
  if (g_PrimaryWraps == 1) {
    right = g_PrimaryWrapEnergy;
  } else {
    double last = channels - 1.0;
    if (Histogram()) last = channels - 0.5;
    if (g_PrimaryBarDisplay == 1) last = channels;
    right = ChannelToEnergy(last);
  }
  if (g_PlotSecondLoaded == 1) {
    const double secondRight =
        g_SecondWraps == 1 ? g_SecondWrapEnergy
                           : SecondChannelToEnergy(g_HistogramMode == 1 && g_NeutronFileLoaded == 0
                                                       ? g_SecondChannelCount - 0.5
                                                       : g_SecondChannelCount - 1.0);
    right = std::max(right, secondRight);
  }
  // Written as a negation so that a NaN, which fails each comparison, falls back to the fixed
  // right end just as zero or a negative value does.
  if (!(right > 0)) right = kFallbackRightEnd;
  g_PlotXMin = 0.0;
  g_PlotXMax = right;
}

// Undoes a double binning: the counts as read, the ROIs and the marker line brought along.
void RestoreUnbinnedCounts(int prev, int channels) {
  const int slot = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  const int first = g_RecordFirstChannel[slot];
  const int n = std::clamp(channels, 0, kPrimaryCountsCapacity - 1);
  // Counts start at index 1 of the array, while the record's channels start at first: with first =
  // 0, channel 5 goes to index 6. The clamp on n keeps c + 1 inside the array.
  for (int c = 0; c < n; ++c) g_PrimaryCounts[c + 1] = g_LoadedCounts.Get(first + c);
  ComputeVisibleYRange();
  g_RoiEnergiesFixed = 1;
  // Coming from the channel axis, the ROIs are dropped and the marker line is toggled off instead
  // of being carried over.
  if (prev == 0) {
    g_RoiCount = 0;
    if (g_MarkerLineOn == 1) {
      // g_Busy is saved and put back, not simply cleared, because the caller may already be
      // running with it set. The handlers in this file record no undo step while it is 1.
      const int busy = g_Busy;
      g_Busy = 1;
      ToggleMarkerLine();
      g_Busy = busy;
    }
  }
  // The marker keeps its energy. Its channel is worked out anew, because undoing the binning
  // changes which channel that energy falls in.
  g_MarkerChannel = EnergyToChannel(g_MarkerEnergy);
  const double* k = g_PrimaryCalibration.coeffs;
  double record[kPlotDataRecordSize] = {1.0,
                                        double(n),
                                        k[EnergyCalibration::kOffsetTerm],
                                        k[EnergyCalibration::kGainTerm],
                                        k[EnergyCalibration::kQuadraticTerm],
                                        double(g_ColorPrefs[kColorPrefPlot1InEffect])};
  SetPrimaryPlotData(record, std::span<const double>(g_PrimaryCounts + 1, static_cast<size_t>(n)));
}

// The text is written after the selection because selecting an item replaces the text a combo
// shows. g_StoredComboText must therefore have been read before the choice was acted on.
void PutComboBack(int prev) {
  g_StoredCalibrationChoice = prev;
  Controls().SelectComboItem(kStoredCalibComboId, prev);
  Controls().SetControlText(kStoredCalibComboId, g_StoredComboText);
}

bool NameSaysEmpty(const std::string& name) {
  std::string s = name;
  // Leading blanks are skipped, so "  Empty 3" counts as empty. For a blank name the search
  // returns npos and erase clears the whole string, so the answer is false.
  s.erase(0, s.find_first_not_of(' '));
  return platform::ToUpper(s).starts_with("EMPTY");
}

// ---- CALv ----------------------------------------------------------------------------------------------

const char kCalvPatterns[] = "*.CALv";

}  // namespace

// ---- Services ----------------------------------------------------------------------------------------

void InstallMainCalibrationHandlers() {
  CalibrationUpcalls& services = CalibrationUpcallTable();
  services.updateLineMarkers = &UpdatePlotLineMarkers;
  services.focusMainWindow = &FocusWindow;
  services.showStatusText = &StatusText;
}

// ---- Combo 1004 --------------------------------------------------------------------------------------

void OnStoredCalibrationSelect(int i) {
  if (g_DisplaySlot == 0 || i < 0 || i > kLastComboItem) return;
  const int prev = g_StoredCalibrationChoice;
  MainWindowControls& controls = Controls();
  g_StoredComboText = controls.ControlText(kStoredCalibComboId);
  PutAsideForAnimation();
  // A null slot stands for items 0 and 1, which is why each slot test below looks at the pointer
  // first. Item 2 is entry 0 of the store.
  const StoredCalibration* slot = i > 1 ? &g_StoredCalibrations[i - 2] : nullptr;

  // A slot named as empty opens the store dialog instead of being loaded. This happens before the
  // undo step and the new choice are written, so nothing else needs taking back. If the item
  // number is still set when the call returns, the combo goes back to the earlier choice.
  if (slot != nullptr && NameSaysEmpty(slot->name)) {
    g_StoreDialogComboItem = i;
    StoreCurrentCalibration();
    if (g_StoreDialogComboItem != 0) PutComboBack(prev);
    g_StoreDialogComboItem = 0;
    return;
  }

  g_PrimaryPairsOffByHand = 0;
  g_PrimaryTableOffByHand = 0;
  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;
  g_AnimateRoiBounds = 1;
  // Animation needs an energy calibration on both sides and single-channel data. A step to or from
  // item 0, or one that undoes a double binning, is not animated.
  g_AnimateChanges = i != 0 && prev != 0 && g_DoubleBinCount < 1 ? 1 : 0;
  // Recorded before the choice and the coefficients change, so that undo returns to the state
  // before the selection.
  if (g_Busy != 1) RecordUndoStep(kUndoCalibrationAndView);
  g_StoredCalibrationChoice = i;

  // Both terms must lie below the floor for the slot to be refused. A gain of 0 with a second term
  // of 0.001 goes on, while a gain of 0 with a second term of 0 stops here and the combo is put
  // back.
  if (slot != nullptr && slot->coefficients.gain < kGainFloor && slot->coefficients.second < kGainFloor) {
    platform::Host().MessageBox(
        "There is an error reading the stored calibration \nsettings.  The gain is set to zero or negative.",
        "Calibration Load Aborted", platform::MB_OK | platform::MB_ICONWARNING);
    PutComboBack(prev);
    return;
  }
  // Here the slot's own flag decides, not its name. An outcome below 2 brings the earlier choice
  // back; 2 or more leaves the new item selected. In neither case does the code below install the
  // slot.
  if (slot != nullptr && slot->empty != 0) {
    g_StoreDialogOutcome = 0;
    g_StoreDialogComboEmptyItem = i;
    StoreCurrentCalibration();
    g_StoreDialogComboEmptyItem = 0;
    if (g_StoreDialogOutcome < 2) {
      g_StoredCalibrationChoice = prev;
      controls.SelectComboItem(kStoredCalibComboId, prev);
      if (platform::WindowTimers* timers = MainWindowTimers()) {
        // The text is not restored at once as in PutComboBack. The main window's timer handler
        // does it through RestoreStoredComboText when this delay has passed.
        timers->SetTimer(kStoredCalibrationTextTimerId, kStoredComboTextDelayMs);
      }
    }
    g_StoreDialogOutcome = 0;
    FocusWindow();
    return;
  }

  if (g_SpectrumLoaded == 1) FocusWindow();
  // The choice was set to 0 above, and 0 is what marks the channel axis. It goes back to prev so
  // that the toggle starts from the state before the selection and makes the change itself.
  if (i == 0) {
    const int busy = g_Busy;
    g_Busy = 1;
    g_StoredCalibrationChoice = prev;
    OnChannelEnergyToggle();
    g_Busy = busy;
    return;
  }

  // Slot index and channel count are both clamped. The result serves the table length check, the X
  // window and the restored counts, so it must be known before anything is installed.
  const int n = std::clamp(g_RecordChannelCounts[std::clamp(g_DisplaySlot, 0, kRecordSlots - 1)], 0,
                           kDisplayableChannels);
  g_PrimaryChannelCount = n;
  // A stored or the file's calibration puts the waterfall's axis in keV.
  WaterfallAxisFollows(true);
  if (i == 1) {
    InstallFileCalibration();
  } else {
    InstallSlot(*slot, n);
  }

  // Both forms are derived again once the install is done, including after an early return from
  // InstallSlot, and before the redraws below use the calibrations.
  g_PrimaryCalibration.form = FormForTerms(g_PrimaryCalibration);
  g_SecondCalibration.form = FormForTerms(g_SecondCalibration);
  ShowTargetInMainBoxes();

  // Only a change from the channel axis needs new X limits, since the old ones were channel
  // numbers. Between two energy calibrations the window stays where the user put it.
  if (prev == 0) {
    if (g_KeepXWindow != 1) RecomputeXWindow(n);
    SetPlotXRange(g_PlotXMin, g_PlotXMax);
  }
  if (g_FoundPeakCount > 0) g_PlotMarkersStale = 1;
  const bool binned = g_DoubleBinCount > 0;
  if (binned) RestoreUnbinnedCounts(prev, n);
  // From the channel axis the traces are redrawn outright, and between two energy calibrations
  // they are animated. After an undone double binning neither is called for a non-zero prev,
  // because RestoreUnbinnedCounts has already handed the new data to the plot.
  if (prev == 0) {
    ReplotTraces();
  } else if (!binned) {
    AnimateToCalibrationInForce();
  }
  g_DoubleBinCount = 0;
  UpdateXScrollBar();
  // The file's own calibration is left out here; InstallFileCalibration deals with the keep tick
  // itself.
  if (i > 1) KeepCalibrationAfterChange();

  if (g_SpectrumLoaded == 1) FocusWindow();
  if (g_FileParametersOpen == 1) OnFileParameters();
  RefreshPageAfterChange();
  EnableRoiResultsUpdateOnce();
}

// ---- Sliders ------------------------------------------------------------------------------------------

void OnOffsetSliderDraw(int p) {
  if (g_DisplaySlot == 0) return;
  // The release handler sends the thumb back to the centre, which can arrive here as one more
  // position change. Without this test it would start a new drag and record an undo step.
  if (p == kOffsetSliderCentre && g_OffsetSliderDragging == 0) return;
  if (g_OffsetSliderDragging == 0) {
    // A drag that begins at 80 to 120 is animated; a jump further out is not. This block runs once
    // per drag, so a whole drag makes one undo step.
    const int animate = p >= 80 && p <= 120 ? 1 : 0;
    g_AnimateChanges = animate;
    g_AnimateRoiBounds = animate;
    if (g_Busy != 1) RecordUndoStep(kUndoCalibrationAndView);
  }
  Controls().SetControlText(kStoredCalibComboId, "Manual Adjustment Made");
  KeepCalibrationAfterChange();
  EnergyCalibration& target = TargetCalibration();
  double& offset = target.coeffs[EnergyCalibration::kOffsetTerm];
  if (g_OffsetSliderDragging == 0) {
    // Later positions are worked out from the offset at the start of the drag, not from the last
    // one, so the steps do not add up.
    g_SliderDrag.offsetAtStart = offset;
    g_OffsetSliderDragging = 1;
  }
  const double next = SliderOffset(g_SliderDrag.offsetAtStart, p, g_PlotXMax - g_PlotXMin);
  // The same position gives exactly the same offset, so an exact comparison is enough to skip a
  // needless redraw.
  if (next == offset) return;
  offset = next;
  // With target 3 the second spectrum receives the same offset value, not the same shift, so the
  // two offsets end up equal.
  if (g_CalibrationTarget == 3) g_SecondCalibration.coeffs[EnergyCalibration::kOffsetTerm] = next;
  Controls().SetControlText(kMainOffsetBoxId, MainOffsetText(next, g_CalibrationTarget == 2));

  MarkCalibrationChanged();
  ReplotTraces();
  RefreshPageAfterChange();
  if (g_HighlightedRoi > 0 && g_QuietRoiInfo == 1 && g_ShowPeakFit > 0) DrawRoiInfoBox();
  g_QuietRoiInfo = 0;
}

void OnGainSliderDraw(int p) {
  if ((p == kGainSliderCentre && g_GainSliderDragging == 0) || g_DisplaySlot == 0) return;
  if (g_GainSliderDragging == 0) {
    // Zero means that no mode has been picked for this drag. It is picked below from the anchor,
    // and once non-zero it holds until the next drag begins, so the rule does not change under the
    // user's hand.
    g_GainSliderMode = 0;
    const int animate = p >= 180 && p <= 220 ? 1 : 0;
    g_AnimateChanges = animate;
    g_AnimateRoiBounds = animate;
    if (g_Busy != 1) RecordUndoStep(kUndoCalibrationAndView);
  }
  Controls().SetControlText(kStoredCalibComboId, "Manual Adjustment Made");
  KeepCalibrationAfterChange();
  EnergyCalibration& target = TargetCalibration();
  double& gain = target.coeffs[EnergyCalibration::kGainTerm];
  if (g_GainSliderDragging == 0) {
    g_SliderDrag.gainAtStart = gain;
    g_SliderDrag.anchorChannel = g_CalibrationTarget == 2 ? g_PlotSecondLastIndex : g_PlotPrimaryLastIndex;
    const double e = ChannelToEnergy(g_SliderDrag.anchorChannel);
    // The anchor energy is replaced only when the last channel lies above the offset, and is then
    // cut to the right edge of the window: 3000 with an edge at 2000 becomes 2000.
    if (e > g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm]) g_SliderDrag.anchorEnergy = e;
    if (g_SliderDrag.anchorEnergy > g_PlotXMax) g_SliderDrag.anchorEnergy = g_PlotXMax;
    g_SliderDrag.quadraticAtStart = target.coeffs[EnergyCalibration::kQuadraticTerm];
  }
  g_GainSliderDragging = 1;

  const double f = GainDragFactor(p, g_PlotXMin, g_PlotXMax);
  if (g_GainSliderMode == 0) {
    g_GainSliderMode = GainSliderMode(g_SliderDrag.anchorEnergy, g_PrimaryChannelCount,
                                      g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm]);
  }
  const SliderGain next = SliderGainFor(g_GainSliderMode, f, g_SliderDrag.anchorEnergy, g_SliderDrag.anchorChannel,
                                        g_SliderDrag.gainAtStart, g_SliderDrag.quadraticAtStart);
  if (!next.changed) return;
  // An unchanged gain normally ends the work here. When a limit message is waiting the code goes
  // on, so that the user is told why the gain no longer moves.
  if (next.limitMessage.empty() && next.gain == gain) return;
  gain = next.gain;
  if (g_CalibrationTarget == 3) g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm] = next.gain;
  Controls().SetControlText(kMainGainBoxId, MainGainText(next.gain, g_CalibrationTarget == 2));

  MarkCalibrationChanged();
  const bool boxFollows = g_HighlightedRoi > 0 && g_QuietRoiInfo == 1 && g_ShowPeakFit > 0;
  // ReplotTraces runs with showing suppressed when the info box has to follow. The flag is lowered
  // before DrawRoiInfoBox, whose ShowPlot call then brings traces and box to the screen together.
  if (boxFollows) g_PlotShowSuppressed = 1;
  ReplotTraces();
  g_PlotShowSuppressed = 0;
  UpdateXScrollBar();
  RefreshPageAfterChange();
  if (boxFollows) DrawRoiInfoBox();
  g_QuietRoiInfo = 0;
  // For this system an identity calibration makes the axis a channel axis: let the axis retitle.
  if (g_SystemType == 88) SetPlotXRange(g_PlotXMin, g_PlotXMax);
  if (!next.limitMessage.empty()) ShowPlotStatusText(next.limitMessage);
}

namespace {

void AfterSliderRelease() {
  if (g_HighlightedRoi > 0 && g_RoiInfoBoxShown == 1 && g_ShowPeakFit > 0) DrawRoiInfoBox();
  EnableRoiResultsUpdateOnce();
}

}  // namespace

int OnOffsetSliderReleased() {
  // Ends the drag: the next draw away from the centre stores a new start offset and records a new
  // undo step, and a draw at the centre is ignored again.
  g_OffsetSliderDragging = 0;
  FocusWindow();
  AfterSliderRelease();
  return kOffsetSliderCentre;
}

int OnGainSliderReleased() {
  // Cleared before the thumb returns to the centre, for the same reason as with the offset slider.
  // The gain mode is left alone, since the next drag resets it on its first draw.
  g_GainSliderDragging = 0;
  FocusWindow();
  AfterSliderRelease();
  return kGainSliderCentre;
}

// ---- CALv ------------------------------------------------------------------------------------------------

std::string DefaultCalvName(const std::string& displayedName) {
  if (displayedName.empty() || displayedName.size() > 99) return std::string();
  // "run.2.spe" gives "run.CALv". Without a dot, find returns npos and substr keeps the whole
  // name, so "run" gives the same result.
  return displayedName.substr(0, displayedName.find('.')) + ".CALv";
}

void ExportCurrentCalibration() {
  platform::FileDialogRequest request;
  request.title = "Save Current Calibration to File (*.CALv)";
  request.initialFolder = g_LoadFilePath;
  request.initialName = DefaultCalvName(g_DisplayedFileName);
  request.defaultExtension = "CALv";
  request.filters = {{"Calibration Files (*.CALv)", kCalvPatterns}, {"All Files (*.*)", "*.*"}};
  request.overwritePrompt = true;
  const platform::FileDialogResult result = platform::Host().SaveFileDialog(request);
  if (result.Cancelled()) return;
  ExportCalibrationToCalv(result.paths.front());
}

void ImportCalibrationCommand() {
  std::string path;
  if (g_UseLoaderPath == 1) {
    path = g_CurrentFilePath;
  } else {
    platform::FileDialogRequest request;
    request.title = "Import Calibration File (*.CALv)";
    request.initialFolder = g_LoadFilePath;
    request.defaultExtension = "CALv";
    request.filters = {{"Calibration File (*.CALv)", kCalvPatterns}, {"All Files (*.*)", "*.*"}};
    const platform::FileDialogResult result = platform::Host().OpenFileDialog(request);
    if (result.Cancelled()) return;
    path = result.paths.front();
  }
  // Tested after the path is known, so the dialog and the loader's hand-over share this one check.
  // The dialog therefore opens even with no spectrum loaded.
  if (g_SpectrumLoaded == 0) {
    ShowPlotStatusText("  Calibration Not Applied.   No Spectrum Loaded!   ");
    platform::Host().MessageBeep(0);
    return;
  }
  PutAsideForAnimation();
  if (!ImportCalibrationFromCalv(path)) return;
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  // Double-binned data is not animated, as with the combo; the page and the boxes are still
  // brought up to date.
  if (g_DoubleBinCount <= 0) AnimateToCalibrationInForce();
  RefreshPageAfterChange();
  // The offset and gain boxes show the calibration now in force, as after every other change.
  ShowTargetInMainBoxes();
  Controls().SetControlText(kStoredCalibComboId, "Calibration Imported");
  ShowPlotStatusText("  New Calibration Imported  ");
  if (g_SpectrumLoaded == 1) FocusWindow();
}
