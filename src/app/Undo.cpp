/*
 * Keeps a bounded history of saved program state, one slot per step, for undo and redo. A command
 * passes its action code to RecordUndoStep before it changes anything; a table turns the code into
 * a list of owners, and each owner's installed capture function writes its own record into the
 * slot. PutBackUndoParts walks the same list to hand the records back. The global depth is both
 * the number of steps that can be undone and the next slot to fill, while the top marks how far
 * redo can reach, so equal values mean there is nothing to redo.
 */
#include "app/Undo.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/MainWindowControls.h"
#include "platform/HostServices.h"

namespace {

using P = UndoPartId;

constexpr UndoPartId kCalibrationView[] = {P::kUndoPartCalibration, P::kUndoPartSecond, P::kUndoPartPlot,
                                           P::kUndoPartPeaks, P::kUndoPartShell};
constexpr UndoPartId kCalibrationOnly[] = {P::kUndoPartCalibration};
constexpr UndoPartId kRecord[] = {P::kUndoPartDisplayed, P::kUndoPartCalibration, P::kUndoPartPlot,
                                  P::kUndoPartPeaks, P::kUndoPartShell};
constexpr UndoPartId kPlotOnly[] = {P::kUndoPartPlot};
constexpr UndoPartId kShellOnly[] = {P::kUndoPartShell};
constexpr UndoPartId kNuclidesOnly[] = {P::kUndoPartNuclides};
constexpr UndoPartId kOverlay[] = {P::kUndoPartNuclides, P::kUndoPartCalibration};
constexpr UndoPartId kSecond[] = {P::kUndoPartSecond, P::kUndoPartCalibration, P::kUndoPartPeaks};
constexpr UndoPartId kArithmetic[] = {P::kUndoPartSecond, P::kUndoPartDisplayed};
constexpr UndoPartId kWholeDisplay[] = {P::kUndoPartDisplayed, P::kUndoPartSecond, P::kUndoPartCalibration,
                                        P::kUndoPartPlot,      P::kUndoPartPeaks,  P::kUndoPartNuclides,
                                        P::kUndoPartShell};
constexpr UndoPartId kPeaksOnly[] = {P::kUndoPartPeaks};
constexpr UndoPartId kTabPage[] = {P::kUndoPartNuclides, P::kUndoPartPeaks, P::kUndoPartCalibration,
                                   P::kUndoPartShell};
constexpr UndoPartId kChartOnly[] = {P::kUndoPartChart};

struct CodeParts {
  int action;
  UndoPartList parts;
};

// The list points at the array instead of copying it, so the ids must have static storage, as the
// constants above do. The count is deduced and follows the array when an owner is added.
template <std::size_t N>
constexpr UndoPartList List(const UndoPartId (&ids)[N]) {
  return UndoPartList{ids, static_cast<int>(N)};
}

// Which owners each code saves: the saved state of a code is the union of what these owners keep
// for it (each owner's part knows its own fields per code).
const CodeParts kCodeTable[] = {
    {kUndoCalibrationAndView, List(kCalibrationView)},
    {kUndoCalibrationLines, List(kCalibrationOnly)},
    {kUndoRecordStep, List(kRecord)},
    {kUndoLegendAndHistogram, List(kPlotOnly)},
    {kUndoMarkerLine, List(kShellOnly)},
    {kUndoReachbackSetup, List(kShellOnly)},
    {kUndoPlotWindow, List(kPlotOnly)},
    {kUndoLineOverlay, List(kOverlay)},
    {kUndoNuclideDataSelection, List(kNuclidesOnly)},
    {kUndoNuclideLineMarkers, List(kNuclidesOnly)},
    {kUndoLineOverlayClear, List(kOverlay)},
    {kUndoNuclideLineFilters, List(kNuclidesOnly)},
    {kUndoSearchSettings, List(kNuclidesOnly)},
    {kUndoColours, List(kPlotOnly)},
    {kUndoSearchResults, List(kNuclidesOnly)},
    {kUndoSearchSort, List(kNuclidesOnly)},
    {kUndoCalibrationTarget, List(kCalibrationOnly)},
    {kUndoSecondSpectrum, List(kSecond)},
    {kUndoSpectrumArithmetic, List(kArithmetic)},
    {kUndoLoadFile, List(kWholeDisplay)},
    {kUndoRoisAndLabels, List(kPeaksOnly)},
    {kUndoFoundPeaks, List(kPeaksOnly)},
    {kUndoTabPage, List(kTabPage)},
    {kUndoFitTerms, List(kCalibrationOnly)},
    {kUndoChartEnergyWindows, List(kChartOnly)},
    {kUndoFoundPeakEdit, List(kPeaksOnly)},
    {kUndoIdentification, List(kNuclidesOnly)},
};

// Entries start with empty functions, so each one is tested before it is called; an owner that is
// not installed is passed over.
UndoPart g_parts[kUndoPartCount];
UndoStepObserver g_observer;

void SetButtonBitmap(int controlId, int bitmap) { Controls().SetControlBitmap(controlId, bitmap); }

// Forgets slot 0: every slot moves down one place, and the storage of the forgotten slot becomes
// the spare at the top, so no record is copied and none is made again.
void ForgetOldestStep() {
  std::rotate(std::begin(g_UndoSlots), std::begin(g_UndoSlots) + 1, std::end(g_UndoSlots));
  // Kinds sit one place above their slots: the step in slot 0 has its kind at index 1, so the
  // entry at index g_UndoDepth belongs to the newest step. Index 1 is overwritten here, in line
  // with the slot that was rotated out.
  for (int k = 0; k + 2 <= kUndoSlotCount; ++k) g_UndoKinds[k + 1] = g_UndoKinds[k + 2];
  --g_UndoDepth;
  --g_UndoTop;
  --g_UndoLastMarkerSlot;
}

// A search replaces the setting changes that led up to it.
void CollapseSearchSettings() {
  // Only an unbroken run at the end goes. With kinds 12, 15, 15 and depth 3, the depth falls to 1
  // and the search results are then recorded in slot 1. If the run was the whole history, the two
  // energy texts also return to their start values.
  while (g_UndoDepth > 0 && g_UndoKinds[g_UndoDepth] == kUndoSearchSettings) {
    --g_UndoDepth;
    --g_UndoTop;
    --g_UndoLastMarkerSlot;
    g_SearchEnergyToggle = 0;
    if (g_UndoDepth == 0) {
      g_EnergySearch.energyText[0] = "0.00";
      g_EnergySearch.energyText[1] = "NA";
    }
  }
}

// The same single line marker selected again right after its own step records nothing, unless
// that step is the only one.
bool RepeatsLastMarkerStep() {
  if (g_UndoDepth <= 1 || g_UndoLastMarkerSlot != g_UndoDepth - 1) return false;
  const UndoPart& part = g_parts[kUndoPartNuclides];
  if (!part.repeatsLiveState) return false;
  // The pointer is null when no capture has made a record in that slot, so the owner's test has to
  // accept null.
  return part.repeatsLiveState(g_UndoSlots[g_UndoDepth - 1].parts[kUndoPartNuclides].get());
}

// A neighbour's record may have been saved under a different action code, so an owner must not
// assume that it holds the fields of this one.
UndoPartContext ContextAt(int action, int slot, UndoPartId id) {
  UndoPartContext context;
  context.action = action;
  if (slot > 0) context.below = g_UndoSlots[slot - 1].parts[id].get();
  if (slot + 1 < kUndoSlotCount) context.above = g_UndoSlots[slot + 1].parts[id].get();
  return context;
}

void CaptureParts(int action, int slot) {
  // Both codes share the slot's one flag, each for its own global; PutBackUndoParts has to pair
  // them the same way. Other codes leave the flag as it was.
  if (action == kUndoLineOverlay) g_UndoSlots[slot].pairFlag = g_UndoPairBack;
  if (action == kUndoSearchResults) g_UndoSlots[slot].pairFlag = g_UndoPairForward;
  for (UndoPartId id : UndoPartsOf(action)) {
    const UndoPart& part = g_parts[id];
    if (part.capture) part.capture(g_UndoSlots[slot].parts[id], ContextAt(action, slot, id));
  }
}

}  // namespace

UndoPartList UndoPartsOf(int action) {
  for (const CodeParts& entry : kCodeTable) {
    if (entry.action == action) return entry.parts;
  }
  // The empty list makes the capture and put-back loops do nothing. A new action code therefore
  // needs a row in the table, or its step would take a slot without saving any owner's state.
  return {};
}

void RegisterUndoPart(UndoPartId id, UndoPart part) { g_parts[id] = std::move(part); }

// The reference is to the table entry itself, so a later registration for the same id shows
// through it.
const UndoPart& RegisteredUndoPart(UndoPartId id) { return g_parts[id]; }

void RecordUndoStep(int action) {
  // A refused call leaves the gesture flags alone, whereas a repeated marker selection, refused
  // further down, has already cleared them.
  if (g_Busy == 1 && g_UndoReplaying == 0) return;
  for (int& flag : g_UndoGestureFlags) flag = 0;
  const bool replaying = g_UndoReplaying == 1;
  if (!replaying && action == kUndoSearchResults) CollapseSearchSettings();
  // Tested before a full history makes room, which would forget the oldest step for nothing.
  if (!replaying && action == kUndoNuclideLineMarkers && RepeatsLastMarkerStep()) return;
  if (g_UndoDepth >= kUndoHistoryLimit) ForgetOldestStep();

  const int slot = g_UndoDepth;
  g_UndoKinds[slot + 1] = action;
  CaptureParts(action, slot);
  if (action == kUndoNuclideLineMarkers) g_UndoLastMarkerSlot = slot;
  ++g_UndoDepth;

  // A replay only needs the current state captured in this slot, so the depth returns to its
  // earlier value and the top stays, which keeps the steps above available.
  if (replaying) {
    --g_UndoDepth;
  } else {
    // A new step cuts off whatever could be redone: with depth 3 and top 5, both end at 4.
    g_UndoTop = g_UndoDepth;
  }
  if (g_UndoDepth == 1) SetButtonBitmap(kUndoButtonId, kUndoAvailableBitmap);
  if (g_UndoTop == g_UndoDepth) SetButtonBitmap(kRedoButtonId, kRedoNoneBitmap);
  platform::Host().RepaintNow();
  // Reached for replayed captures too, but not for calls that returned early.
  if (g_observer) g_observer(action);
}

void DropLastUndoStep() {
  if (g_UndoDepth <= 0) return;
  --g_UndoDepth;
  if (g_UndoTop > 0) --g_UndoTop;
  if (g_UndoDepth == 0) SetButtonBitmap(kUndoButtonId, kUndoNoneBitmap);
  if (g_UndoTop == g_UndoDepth) SetButtonBitmap(kRedoButtonId, kRedoNoneBitmap);
}

void PutBackUndoParts(int action, int slot) {
  if (slot < 0 || slot >= kUndoSlotCount) return;
  for (UndoPartId id : UndoPartsOf(action)) {
    const UndoPart& part = g_parts[id];
    // The record is null if no capture ever ran for this owner in this slot; its live state is
    // then left untouched.
    const UndoPartRecord* record = g_UndoSlots[slot].parts[id].get();
    if (part.putBack && record != nullptr) part.putBack(*record, ContextAt(action, slot, id));
  }
  if (action == kUndoLineOverlay) g_UndoPairBack = g_UndoSlots[slot].pairFlag;
  if (action == kUndoSearchResults) g_UndoPairForward = g_UndoSlots[slot].pairFlag;
}

UndoStepObserver SetUndoStepObserver(UndoStepObserver observer) {
  // The old observer is handed back so that a caller can reinstall it when it has finished
  // watching.
  UndoStepObserver previous = std::move(g_observer);
  g_observer = std::move(observer);
  return previous;
}
