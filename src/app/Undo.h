// The undo history: the action codes, the recording of a step, and the parts of the program state
// that a step saves.  Every command that changes what undo can put back records its code first;
// undo and redo themselves (and the put-back of a step) sit in the shell (shell/UndoCommands.h).
#pragma once
#include <functional>
#include <memory>

#include "stores/AppStores.h"

// What a step saves, named by the part of the state the command is about to change.  A code that
// is not listed here is never recorded.
enum UndoAction : int {
  kUndoCalibrationAndView = 1,
  kUndoCalibrationLines = 2,
  kUndoRecordStep = 3,
  kUndoLegendAndHistogram = 4,
  kUndoMarkerLine = 5,
  kUndoReachbackSetup = 6,
  kUndoPlotWindow = 7,
  kUndoLineOverlay = 10,
  kUndoNuclideDataSelection = 11,
  kUndoNuclideLineMarkers = 12,
  kUndoLineOverlayClear = 13,
  kUndoNuclideLineFilters = 14,
  kUndoSearchSettings = 15,
  kUndoColours = 16,
  kUndoSearchResults = 17,
  kUndoSearchSort = 18,
  kUndoCalibrationTarget = 20,
  kUndoSecondSpectrum = 22,
  kUndoSpectrumArithmetic = 25,
  kUndoLoadFile = 26,
  kUndoRoisAndLabels = 27,
  kUndoFoundPeaks = 30,
  kUndoTabPage = 31,
  kUndoFitTerms = 32,
  kUndoChartEnergyWindows = 34,
  kUndoFoundPeakEdit = 35,
  kUndoIdentification = 55,
};

// The parts of the state that `action` saves (and its restore puts back), in the order they are
// saved; an empty list for a code that is never recorded.
struct UndoPartList {
  const UndoPartId* ids = nullptr;
  int count = 0;
  const UndoPartId* begin() const { return ids; }
  const UndoPartId* end() const { return ids + count; }
};
UndoPartList UndoPartsOf(int action);

// What an owner's part is told when it saves or puts back its values: the code, and the saved
// states of the same part one slot below and one slot above (null where there is none), which a
// few codes take values from while undo or redo replays them.
struct UndoPartContext {
  int action = 0;
  const UndoPartRecord* below = nullptr;
  const UndoPartRecord* above = nullptr;
};

// One owner's pair: save its values for a code into the slot's record (made on the first save,
// then kept and reused), and put them back.  `repeatsLiveState` is asked only for the line markers:
// true when the saved record holds exactly one line marker and the live state has the same one.
struct UndoPart {
  std::function<void(std::unique_ptr<UndoPartRecord>& record, const UndoPartContext& context)> capture;
  std::function<void(const UndoPartRecord& record, const UndoPartContext& context)> putBack;
  std::function<bool(const UndoPartRecord* record)> repeatsLiveState;
};
// Installs an owner's pair (the shell does it at start-up); an empty UndoPart removes it.
void RegisterUndoPart(UndoPartId id, UndoPart part);
const UndoPart& RegisteredUndoPart(UndoPartId id);

// Saves the part of the program state that `action` is about to change, unless a command is busy
// (g_Busy) outside a replay.  Clears every gesture flag.
void RecordUndoStep(int action);
// Forgets the step recorded last, as if it had never been recorded (a user line taken back).
void DropLastUndoStep();
// Puts the parts that `action` saved in `slot` back into the live stores.
void PutBackUndoParts(int action, int slot);

// The Undo (1045) and Redo (1046) buttons and their pictures.
inline constexpr int kUndoButtonId = 1045;
inline constexpr int kRedoButtonId = 1046;
inline constexpr int kUndoAvailableBitmap = 178;
inline constexpr int kRedoAvailableBitmap = 179;
inline constexpr int kUndoNoneBitmap = 180;
inline constexpr int kRedoNoneBitmap = 181;

// Told the code of every step really recorded (tests watch which steps their commands record).
// Returns the previous observer; an empty function stops watching.
using UndoStepObserver = std::function<void(int action)>;
UndoStepObserver SetUndoStepObserver(UndoStepObserver observer);
