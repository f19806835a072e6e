// What the line picker (" Calibration Line Energy") decides, without its window: the rows it
// lists from the calibration-line list, the detector-class and nuclide-family filter, the line it
// proposes for a clicked energy, the row marks, the typed energy, scrolling and the action it hands
// back.  The dialog (calibration/ui/CPeakEnergyDlg) draws a LinePickerModel and feeds it the
// analyst's input.
#pragma once
#include "stores/CalibrationStores.h"

#include <string>
#include <vector>

// Display states of a row.
enum PickerRowState : int {
  kPickerPlain = 0,
  kPickerSelected = 1,
  kPickerCalibrationPoint = 2,   // the line already is a calibration point
  kPickerHighlighted = 3,        // nearest to a typed energy, or selected while the edit has the focus
  kPickerPointHighlighted = 4,   // a calibration-point row that is selected or highlighted
};

struct PickerRow {
  double energy = 0.0;
  std::string source;
  float intensity = 0.0f;
  char kind = 0;
  std::string label;
  int state = kPickerPlain;
  int sortedIndex = 0;  // its entry of g_Lib1CalibLines.byEnergy
};

inline constexpr int kPickerVisibleRows = 9;
inline constexpr int kPickerFocusRow = 4;  // a chosen row is put fifth from the top

// A source name as the filter compares it: upper case, without "-", cut before a "(D)" that does
// not start it ("Th-232(d)" gives "TH232").
std::string CleanPickerSource(const std::string& source);
// Whether a line of `kind` is offered for the detector's resolution class: kinds below '@' never,
// 'C' not for high resolution (1), kinds above 'M' only for high resolution.
bool PickerKindAllowed(char kind, int resolutionMask);
// Whether a line of `source` passes the filter keyed by `key` (both as given): equal after
// cleaning, or the source belongs to the key's family (the Th-232 chain for TH232, ...).
bool PickerSourceMatchesKey(const std::string& source, const std::string& key);

// A choice made in " Select Nuclide": "Full List" switches the filter off; any other non-empty
// choice becomes the key when it starts with BACK or names the (cleaned) source of a line the
// detector is offered, and is refused otherwise (NotFound: nothing changes).
enum class PickerFilterResult { Unchanged, NotFound, Changed };
PickerFilterResult ApplyPickerFilterChoice(const std::string& choice, int resolutionMask);

// The rows for the current calibration-line list (g_Lib1CalibLines.byEnergy), detector class
// and filter; a row whose energy and source (or "NONE") is a calibration point starts in state 2.
std::vector<PickerRow> BuildPickerRows(int resolutionMask);

// What the proposal looks at besides the clicked energy.
struct PickerProposalInputs {
  std::vector<double> pointEnergies;   // the calibration points, keV
  std::vector<double> searchPeakEnergies;  // peaks of the last automatic search, keV
  int detectorPreset = 0;              // the peak finder's detector preset
};
// The energy to look for when the analyst clicked at `e` keV: 661.657 (Cs-137), 1460.83 (K-40)
// or 2614.453 (Tl-208) where the rules allow it, else `e`.
double ProposePickerEnergy(double e, const PickerProposalInputs& in);

// The index of the row nearest to `v`: the first row i >= 1 whose energy is at least v, or row
// i - 1 when v is closer to that; the last row when none reaches v.  -1 for an empty list.
int NearestPickerRow(const std::vector<PickerRow>& rows, double v);

// The dialog's state and its reactions to the analyst.
class LinePickerModel {
 public:
  // Builds the rows and proposes a line for g_LinePickerEnergy (mode 6 or 7 holds the change
  // button until a plain row is picked or an energy typed).
  void Open(int mode, int resolutionMask, const PickerProposalInputs& inputs);
  // Rebuilds the rows (after a list or filter change) and selects the row nearest to `energy`.
  void Rebuild(int resolutionMask, double energy);

  const std::vector<PickerRow>& Rows() const { return rows_; }
  int TopRow() const { return top_; }
  int CurrentRow() const { return current_; }
  int AnchorRow() const { return anchor_; }
  double ChosenEnergy() const { return chosenEnergy_; }
  const std::string& ChosenName() const { return chosenName_; }
  // Button 1024 is held disabled (a calibration-point row is being changed).
  bool ChangeHeld() const { return changeHeld_; }
  // Buttons 1025 "Delete Calibration" and 1026 "Remove Line" enabled.
  bool DeleteEnabled() const { return deleteEnabled_; }
  bool RemoveEnabled() const { return removeEnabled_; }
  // The text edit 1010 shows ("%.3f" of the chosen energy) and the read-only 1011.
  const std::string& EnergyText() const { return energyText_; }
  std::string ClickedEnergyText() const;

  // Selects the row nearest to `v`: it becomes current (and the anchor when none is set), the
  // chosen energy and name become its own, and it is put fifth from the top.
  void SelectNearest(double v);
  // A left click on row i (index into Rows()).
  void ClickRow(int i);
  // The edit received the focus.
  void FocusEnergyEdit();
  enum class TypedResult { Accepted, Negative, NotFinite };
  // Text typed into edit 1010.  A negative value gives the text back without its minus signs, a
  // value that is not finite gives the previous text back; EnergyText() then holds the text.
  TypedResult TypeEnergy(const std::string& text);
  // Scrolling: one row, a page of nine (stepwise), or a thumb position.  False at the end (beep).
  bool ScrollRows(int delta);
  void SetTopRow(int top);
  int ClampedTop(int top) const;

  // The action the dialog hands back, with g_LinePickerChosenEnergy and g_LinePickerChosenName:
  // 1 add or change (button 1024, OK, Enter, double click), 2 delete, 3 remove the line.
  void Finish(int action);

 private:
  void ClearMarks();
  void PutFifth(int row);

  std::vector<PickerRow> rows_;
  int top_ = 0;
  int current_ = -1;
  int anchor_ = -1;
  double chosenEnergy_ = 0.0;
  std::string chosenName_;
  bool changeHeld_ = false;
  bool deleteEnabled_ = false;
  bool removeEnabled_ = true;
  int mode_ = 0;
  std::string energyText_;
};
