// The energy-calibration state of the program: the calibrations of the primary and the second
// spectrum, the file's calibration kept for a reset, the stored calibration slots, the
// calibration points, the shown calibration lines, the state put aside in channel view, and the
// values that the calibration dialogs exchange with their callers.  Every store lives for the
// whole run with a fixed capacity; other subsystems read them directly.
#pragma once

#include <string>
#include <vector>

// ---- Capacities -------------------------------------------------------------------------------

// Entries a per-channel energy table may count.
inline constexpr int kChannelEnergyCapacity = 33000;
// Elements of a table's array: two unused ones before entry 0, then room for an entry appended
// after the last counted one.
inline constexpr int kChannelEnergyElements = kChannelEnergyCapacity + 3;
// Deviation-pair entries, the two end entries included.
inline constexpr int kDeviationPairCapacity = 100;
inline constexpr int kMaxRealDeviationPairs = kDeviationPairCapacity - 2;

// Calibration forms: quartic uses all five terms, any other value only up to x^2.
inline constexpr int kQuarticForm = 5;
inline constexpr int kQuadraticForm = 3;

// ---- Calibration records ------------------------------------------------------------------------

// The five polynomial coefficients in the order that the stored slots, the CALv files and the
// previous calibration list them: energy = offset + gain x + second x^2 + third x^3 + fourth x^4.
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

// The primary spectrum's calibration.  Until a spectrum is loaded: offset 0, gain 3 keV per
// channel, quadratic, no table, no pairs.
extern EnergyCalibration g_PrimaryCalibration;
// The second spectrum's calibration.
extern EnergyCalibration g_SecondCalibration;

// The primary file's table and pairs as the loader read them, kept so that the file's calibration
// can be put back after edits.  The coefficients of each record, and whether it carried pairs,
// stay in the loader's record table.
struct FileCalibrationCopy {
  ChannelEnergyTable table;
  DeviationPairs pairs;
};
extern FileCalibrationCopy g_FileCalibration;

// Both spectra's coefficients as they were before the calibration change in progress: the
// starting point of the animated change.
struct PreviousCalibration {
  CalibrationPolynomial primary;
  CalibrationPolynomial second;
};
extern PreviousCalibration g_PreviousCalibration;
// Copies both spectra's coefficients into g_PreviousCalibration; every calibration change does
// this before it writes the new calibration.
void SavePreviousCalibration();

// ---- What the calibration tools act on ------------------------------------------------------------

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

// ---- Calibration points and shown lines -------------------------------------------------------------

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
extern CalibrationPoints g_CalibrationPoints;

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
extern ShownCalibLines g_ShownCalibLines;

// ---- Channel view -------------------------------------------------------------------------------------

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
extern AxisToggleSaved g_AxisToggleSaved;

// ---- The line picker's exchange -----------------------------------------------------------------------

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

// ---- Stored calibration slots ---------------------------------------------------------------------------

inline constexpr int kStoredCalibrationCount = 25;
inline constexpr int kStoredTableMaxLength = 32999;
inline constexpr int kStoredTableStartCapacity = 10;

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
extern StoredCalibration g_StoredCalibrations[kStoredCalibrationCount];

// ---- The calibration-line dialogs' exchange ----------------------------------------------------------

// The line typed into " Add New Energy", valid after that dialog closed with OK.
struct NewCalibrationLine {
  std::string name;  // at most 10 characters, no comma
  double energy = 0.0;
  double yield = 0.0;  // 0 when not given
  std::string note;    // at most 11 characters
};
extern NewCalibrationLine g_NewCalibrationLine;

// The two check boxes of "Restore Calibration Data": ticked at the start of each run, then left
// as the analyst last set them.
extern int g_RestoreDeletedCalibLines;  // "Restore Original List (deleted data)"
extern int g_DeleteUserCalibLines;      // "Delete All Lines Added by the User"
