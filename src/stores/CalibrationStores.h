// Stores of the energy calibration: the displayed and stored calibrations, calibration points and
// lines, the calibration page and the offset and gain sliders.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

#include <string>
#include <vector>

// Entries a per-channel energy table may count.
inline constexpr int kChannelEnergyCapacity = 33000;

// Elements of a table's array: two unused ones before entry 0, then room for an entry appended
// after the last counted one.
inline constexpr int kChannelEnergyElements = kChannelEnergyCapacity + 3;

// Deviation-pair entries, the two end entries included.
inline constexpr int kDeviationPairCapacity = 100;

inline constexpr int kQuadraticForm = 3;
// The five polynomial coefficients in the order that the stored slots, the CALv files and the
// previous calibration list them: energy = offset + gain x + second x^2 + third x^3 + fourth x^4.
// The page's five coefficient boxes, in the order Enter visits them.
enum CoefficientBox : int { kOffsetBox = 0, kGainBox, kSecondBox, kThirdBox, kFourthBox, kCoefficientBoxCount };

struct CalibrationPolynomial {
  double offset = 0.0;
  double gain = 0.0;
  double second = 0.0;
  double third = 0.0;
  double fourth = 0.0;
};

// A per-channel energy table.  Entry k is the value of channel k (k = 0 .. count - 1) and sits in
// element k + 2; elements 0 and 1 are never used.
struct ChannelEnergyTable {
  float elements[kChannelEnergyElements] = {};
  int count = 0;     // 0 = no table
  int boundary = 0;  // 1 = lower-edge energies (channel k spans entries k and k + 1); 0 = channel centres
  float& operator[](int k) { return elements[k + 2]; }
  float operator[](int k) const { return elements[k + 2]; }
};

// Deviation pairs: n real pairs in entries 1 .. n between two end entries far below and far above
// the spectrum, each repeating its neighbour's deviation; count = n + 2.  Energies ascend.
struct DeviationPairs {
  double energies[kDeviationPairCapacity] = {};
  double deviations[kDeviationPairCapacity] = {};
  int count = 0;  // entries in use, the end entries included
  int on = 0;     // > 0: the correction is applied; 0 keeps the pairs without applying them
};

// One spectrum's energy calibration: a table (optional), then the polynomial, then the deviation
// correction (optional), from channel to energy.
struct EnergyCalibration {
  // Positions in `coeffs`, which keeps the highest power first.
  enum Term { kQuarticTerm = 0, kCubicTerm = 1, kQuadraticTerm = 2, kGainTerm = 3, kOffsetTerm = 4 };
  double coeffs[5] = {};
  int form = kQuadraticForm;
  ChannelEnergyTable table;
  DeviationPairs pairs;

  // The coefficients in slot order, and back.  Setting them also sets the form the way every
  // calibration editor does: quartic exactly when the x^3 or x^4 term is non-zero.
  CalibrationPolynomial Polynomial() const;
  void SetPolynomial(const CalibrationPolynomial& p);
};

// The primary file's table and pairs as the loader read them, kept so that the file's calibration
// can be put back after edits.  The coefficients of each record, and whether it carried pairs,
// stay in the loader's record table.
struct FileCalibrationCopy {
  ChannelEnergyTable table;
  DeviationPairs pairs;
};

// Both spectra's coefficients as they were before the calibration change in progress: the
// starting point of the animated change.
struct PreviousCalibration {
  CalibrationPolynomial primary;
  CalibrationPolynomial second;
};

inline constexpr int kCalibrationPointCapacity = 100;
// The calibration page's points, in the order they were added (entries 0 .. count - 1).
struct CalibrationPoints {
  int count = 0;
  double energies[kCalibrationPointCapacity] = {};  // keV, from the line picker
  double channels[kCalibrationPointCapacity] = {};  // the peak's channel
  std::string names[kCalibrationPointCapacity];
  double residuals[kCalibrationPointCapacity] = {};  // ChannelToEnergy(channel) - energy
  int rowMap[kCalibrationPointCapacity + 1] = {};    // list row r shows the point rowMap[r + 1]
};

inline constexpr int kShownCalibLineCapacity = 100;
// The calibration lines of the selected sources laid over the plot ("Show Lines"); short names and
// labels hold at most 49 characters.
struct ShownCalibLines {
  struct Line {
    double energy = 0.0;  // keV
    std::string shortName;
    std::string label;
  };
  int count = 0;
  Line lines[kShownCalibLineCapacity];
};

// What the channel/energy toggle puts aside on the way into channel view.  The tables, boundary
// flags and pairs stay in place: only their counts and on-flags are zeroed meanwhile.
struct AxisToggleSaved {
  struct Spectrum {
    double coeffs[5] = {};  // in the order of EnergyCalibration::coeffs
    int pairsOn = 0;
    int tableCount = 0;
    int wraps = 0;  // the plot found that the calibration turns back on itself
  };
  Spectrum primary;
  Spectrum second;
  int secondGivenIdentity = 0;  // the second spectrum was switched to channels too
  int target = 1;
  int comboItem = 1;
  int keepCalibration = 0;
  std::string comboText;
  int saved = 0;  // 1 while anything is put aside
};

inline constexpr int kStoredCalibrationCount = 25;
// One of the 25 calibrations the analyst keeps by name.  It holds a table or deviation pairs,
// not both.  Pairs follow the convention of DeviationPairs (end entries included in
// deviationCount); the table is never longer than its capacity.
struct StoredCalibration {
  std::string name = "Empty Slot";
  int empty = 1;
  CalibrationPolynomial coefficients;
  int tableLength = 0;        // 0 = no table
  int boundary = 0;           // 1 = lower-edge energies
  std::vector<double> table;  // its size is the table's capacity; entry k for channel k
  int deviationCount = 0;     // 0 = no pairs, else real pairs + 2
  double deviationEnergies[kDeviationPairCapacity] = {};
  double deviations[kDeviationPairCapacity] = {};

  int TableCapacity() const { return static_cast<int>(table.size()); }
};

// The line typed into " Add New Energy", valid after that dialog closed with OK.
struct NewCalibrationLine {
  std::string name;  // at most 10 characters, no comma
  double energy = 0.0;
  double yield = 0.0;  // 0 when not given
  std::string note;    // at most 11 characters
};

// The state of the slider drags: 1 from the first handled move until the release; the values taken
// when a drag began; the gain drag's mode (0 undecided, 1 additive, 2 proportional).  The anchor
// energy keeps its value from one gain drag to the next.
struct SliderDragState {
  double offsetAtStart = 0.0;
  double gainAtStart = 0.0;
  double quadraticAtStart = 0.0;
  double anchorChannel = 0.0;
  double anchorEnergy = 0.0;
};

// The page's own state beside its controls.
struct CalibrationPageState {
  enum CaptionMode { kNoCaption = -1, kPairsCaption = 0, kExactCaption = 1, kBoundaryCaption = 2 };
  double threshold = 0.0;  // sigma; 0 automatic
  int updatingGuard = 0;   // 1 while the page moves its own slider
  int specialCheck = 1;    // check box 1227
  int fitFlags[kCoefficientBoxCount] = {1, 1, 0, 0, 0};
  std::string shown[kCoefficientBoxCount];  // what the coefficient boxes show
  std::string thresholdText = "Auto";
  int captionMode = kPairsCaption;
  int specialShown = 0;    // 1227 and 1235 shown
  int sliderLast = 110;
  int sliderDragChanged = 0;  // the running drag changed the threshold
  int columnsSet = 0;         // the list has its three columns
  int rowClickRunning = 0;
  // Table counts put aside by unticking 1227.
  int primaryTableAside = 0;
  int secondTableAside = 0;
};

// The channel bounds every ROI had before the calibration change in progress.
struct PreviousRoiBounds {
  double lower[301] = {};
  double upper[301] = {};
};

// The text combo 1012's edit field shows: " Background, Positron" (each selected source's name up
// to its first blank) or " No Source Selected".
extern std::string g_CalibrationSourceSummary;

// 1 while the close-up handler re-runs the show/hide operation (it then records no undo step).
extern int g_LinesFromSourceCombo;

extern int g_CalibrationPageLoading;
// 1 while the calibration lines are drawn on the plot.
extern int g_CalibLinesShown;

// 1 when the calibration page asked for its buttons "Reset Using Calib. in File" (1228) and
// "Store Calib." (1032) to be enabled after the next load; the load clears it.
extern int g_CalibrationButtonsWanted;

// 1 when the calibration page was left while the X axis showed channels: coming back to it then
// asks no question about switching to energies.  A file load, the channel/energy toggle and Clear
// Display clear it.
extern int g_CalibPageLeftInChannels;

// 1 together with g_AnimateChanges: the animation moves the ROI bounds along.  0 after a load.
extern int g_AnimateRoiBounds;

// 1 while "Both Spectra" switches the axis back to energies.
extern int g_TargetSwitchInProgress;

// The loader sets it to 1 around its last UpdateCalibrationReadout of a load: non-zero higher
// terms then tick their fit checks (while the point table is empty).
extern int g_CalibrationJustLoaded;

// "Fit && Apply": 1 while a fit runs (-1 when it stopped without applying); and 1 while the button
// shows "Applied".
extern int g_FitRunning;

extern int g_FitApplied;
// The primary spectrum's calibration.  Until a spectrum is loaded: offset 0, gain 3 keV per
// channel, quadratic, no table, no pairs.
extern EnergyCalibration g_PrimaryCalibration;

// The second spectrum's calibration.
extern EnergyCalibration g_SecondCalibration;

extern FileCalibrationCopy g_FileCalibration;
extern PreviousCalibration g_PreviousCalibration;
// 1 primary, 2 second spectrum, 3 both.
extern int g_CalibrationTarget;

// The item of combo 1004 in effect: 0 channel view, 1 the file's calibration, s + 2 stored slot s.
extern int g_StoredCalibrationChoice;

// 1: newly loaded spectra keep the calibration in effect (check box 1015).
extern int g_KeepCalibration;

// The text that combo 1004 ("Stored Calibration Parameters") showed before the current selection,
// put back when a choice is refused.
extern std::string g_StoredComboText;

// Set to 1 around energy-to-channel conversions that need 1/100 channel instead of screen
// precision (library line energies; ROI bounds); each caller puts 0 back.  Only the primary
// spectrum's inverse reads them.
extern int g_PreciseInverseLines;

extern int g_PreciseInverseRois;
// 1 after the analyst switched the deviation pairs or the table of the primary spectrum off by
// hand; the calibration page then keeps offering to switch them back on.
extern int g_PrimaryPairsOffByHand;

extern int g_PrimaryTableOffByHand;
extern CalibrationPoints g_CalibrationPoints;
extern ShownCalibLines g_ShownCalibLines;
extern AxisToggleSaved g_AxisToggleSaved;
// Set by the caller before the picker runs: what was clicked (4 found peak, 5 user line,
// 6 calibration line, 7 a row of the point table), its energy, and where the picker opens
// (client x of the click; side 0 right of it, -1 left, overwritten by the picker with its top y).
extern int g_LinePickerMode;

extern double g_LinePickerEnergy;
extern int g_PopupAnchorX;
extern int g_PopupAnchorSide;
// Read by the caller after the picker closed: 0 cancelled, 1 add or change a point, 2 delete the
// point, 3 remove the clicked line, 20 clear all lines; the chosen energy and source ("NONE" for
// a typed energy).
extern int g_LinePickerAction;

extern double g_LinePickerChosenEnergy;
extern std::string g_LinePickerChosenName;
extern StoredCalibration g_StoredCalibrations[kStoredCalibrationCount];
extern NewCalibrationLine g_NewCalibrationLine;
// The two check boxes of "Restore Calibration Data": ticked at the start of each run, then left
// as the analyst last set them.
extern int g_RestoreDeletedCalibLines;  // "Restore Original List (deleted data)"

extern int g_DeleteUserCalibLines;      // "Delete All Lines Added by the User"
// The nuclide filter: on/off and its key, kept for the program's lifetime.
extern int g_PickerFilterOn;

extern std::string g_PickerFilterKey;
extern int g_OffsetSliderDragging;
extern int g_GainSliderDragging;
extern int g_GainSliderMode;
extern SliderDragState g_SliderDrag;
// What the last run of the store dialog did: 0 nothing, 1 a slot was cleared, 2 a slot was stored.
extern int g_StoreDialogOutcome;

// 1 while StoreCurrentCalibration runs: the dialog starts on the first empty slot.
extern int g_StoreDialogPreselect;

// Combo 1004 item (slot + 2) whose slot the dialog starts on: an empty slot chosen in the combo
// (g_StoreDialogComboItem) or a slot marked empty whose name does not say so
// (g_StoreDialogComboEmptyItem); 0 otherwise.
extern int g_StoreDialogComboItem;

extern int g_StoreDialogComboEmptyItem;
// The slot the last successful store wrote.
extern int g_StoredSlotJustStored;

// The description being edited: input and output of the description dialog.
extern std::string g_StoreDescription;

extern CalibrationPageState g_CalibrationPage;
extern PreviousRoiBounds g_PreviousRoiBounds;
// Set by the undo restore when the restored X window's right end differs from the current one:
// RefreshCalibrationEdits then redraws without animating.  The restore puts 0 back afterwards.
extern double g_UndoXWindowChanged;

// The found-peak count the page saved for its next showing (-1 = none).
extern int g_CalibPageSavedPeakCount;

// The read-out's marks that the file brought deviation pairs and channel energies.
extern int g_ReadoutFilePairsMark;

extern int g_ReadoutFileTableMark;
// Puts every store of this header back to its start value.
void ResetCalibrationStores();
