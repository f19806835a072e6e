/*
 * Chooses which calibration lines are offered, which one is selected and what goes back to the
 * caller. Open must come first: it sets the mode, builds the rows from the line list and filter
 * stores, and selects the row nearest to the proposed energy. Clicks, typed text and rebuilds then
 * work on the same current row, marks and chosen values, until Finish copies the outcome to the
 * exchange stores. The marks are more than display, because Finish reads the current row's state
 * to decide which energy to hand back.
 */
#include "calibration/LinePickerModel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "calibration/CalibrationStore.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

constexpr double kCs137 = 661.657;
constexpr double kK40 = 1460.83;
constexpr double kTl208 = 2614.453;
// About 2.399; a pure gain error leaves this ratio of two lines unchanged.
constexpr double kPotassiumToBismuth = 1461.0 / 609.0;  // the K-40 line over the Bi-214 609 keV line

// Both bounds are excluded, so 630 is not inside 630 to 700.
bool Inside(double v, double low, double high) { return v > low && v < high; }

bool InAny(double v, std::initializer_list<std::pair<double, double>> ranges) {
  for (const auto& [low, high] : ranges) {
    if (Inside(v, low, high)) return true;
  }
  return false;
}

struct Family {
  const char* key;
  bool prefix;  // the key only has to begin with it
  std::initializer_list<const char*> members;
};

// Keys and members are written as CleanPickerSource leaves them, since they are compared with its
// output. Membership works one way: key PU238 admits AM241, but key AM241 does not admit PU238.
const Family kFamilies[] = {
    {"BACK", true, {"K40", "TH232", "BI214", "PB214", "PB212", "TL208", "AC228"}},
    {"TH232", true, {"AC228", "BI212", "PB212", "TL208", "PO216", "RA224", "RN220", "TH228", "TH(XRAYS)"}},
    {"U238", false, {"PA234", "PA234M", "TH234", "U235", "BI211", "PA231", "RA223", "RN219", "TH227", "TH231", "U(XRAYS)"}},
    {"U235", false, {"U238", "U232", "BI211", "BI212", "BI214", "PA231", "PA234", "PA234M", "RA223", "RN219", "TH227",
                     "TH231", "TH234", "U(XRAYS)"}},
    {"NP237", false, {"NP237", "PA233"}},
    {"PA233", false, {"NP237", "PA233"}},
    {"PU239", false, {"PU240", "PU241", "AM241"}},
    {"PU238", false, {"AM241"}},
    {"PU241", false, {"AM241"}},
    {"CF252", false, {"CF249", "CF251"}},
};

}  // namespace

std::string CleanPickerSource(const std::string& source) {
  std::string s;
  for (char ch : platform::ToUpper(source)) {
    if (ch != '-') s += ch;
  }
  // Works on upper-case text, so "(d)" is cut as well.
  const size_t cut = s.find("(D)");
  if (cut != std::string::npos && cut > 0) s.resize(cut);
  return s;
}

// For mask 1 a 'P' line passes and a 'C' line does not; for other masks it is the reverse.
bool PickerKindAllowed(char kind, int resolutionMask) {
  if (kind < '@') return false;
  const bool high = resolutionMask == 1;
  if (kind == 'C' && high) return false;
  if (kind > 'M' && !high) return false;
  return true;
}

bool PickerSourceMatchesKey(const std::string& source, const std::string& key) {
  const std::string s = CleanPickerSource(source);
  const std::string k = CleanPickerSource(key);
  // Equality is tested first, so a family need not list its own key.
  if (s == k) return true;
  for (const Family& family : kFamilies) {
    if (family.prefix ? !k.starts_with(family.key) : k != family.key) continue;
    for (const char* member : family.members) {
      if (s == member) return true;
    }
  }
  return false;
}

PickerFilterResult ApplyPickerFilterChoice(const std::string& choice, int resolutionMask) {
  if (choice.empty()) return PickerFilterResult::Unchanged;
  if (choice == "Full List") {
    g_PickerFilterOn = 0;
    return PickerFilterResult::Changed;
  }
  const std::string key = CleanPickerSource(choice);
  // BACK stands for a family rather than a source, so it needs no line of that name in the list.
  bool known = key.starts_with("BACK");
  const int count = std::clamp(g_Lib1CalibLines.count, 0, kCalibLineCapacity);
  for (int i = 0; i < count && !known; ++i) {
    const Lib1CalibLines::SortedLine& line = g_Lib1CalibLines.byEnergy[i];
    // Only the source itself counts here; a line that merely belongs to the key's family does not
    // make the key known.
    known = PickerKindAllowed(line.kind, resolutionMask) && CleanPickerSource(line.source) == key;
  }
  if (!known) return PickerFilterResult::NotFound;
  // Kept as chosen, since PickerSourceMatchesKey cleans the key at each comparison.
  g_PickerFilterKey = choice;
  g_PickerFilterOn = 1;
  return PickerFilterResult::Changed;
}

std::vector<PickerRow> BuildPickerRows(int resolutionMask) {
  std::vector<PickerRow> rows;
  const int count = std::clamp(g_Lib1CalibLines.count, 0, kCalibLineCapacity);
  const int points = std::clamp(g_CalibrationPoints.count, 0, kCalibrationPointCapacity);
  for (int i = 0; i < count; ++i) {
    const Lib1CalibLines::SortedLine& line = g_Lib1CalibLines.byEnergy[i];
    if (!PickerKindAllowed(line.kind, resolutionMask)) continue;
    if (g_PickerFilterOn == 1 && !PickerSourceMatchesKey(line.source, g_PickerFilterKey)) continue;
    // Stores i because skipped lines make the row's own index differ from its place in the sorted
    // list.
    PickerRow row{line.energy, line.source, line.intensity, line.kind, line.label, kPickerPlain, i};
    for (int p = 0; p < points; ++p) {
      // Energies must be exactly equal: a point at 661.66 does not mark a line at 661.657.
      if (g_CalibrationPoints.energies[p] == line.energy &&
          (g_CalibrationPoints.names[p] == line.source || g_CalibrationPoints.names[p] == "NONE")) {
        row.state = kPickerCalibrationPoint;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

double ProposePickerEnergy(double e, const PickerProposalInputs& in) {
  // With two or more points all three flags start false, so the clicked energy comes back
  // unchanged.
  const bool fewPoints = in.pointEnergies.size() < 2;
  bool cs = fewPoints, k40 = fewPoints, tl = fewPoints;
  if (in.pointEnergies.size() == 1) {
    const double p = in.pointEnergies.front();
    if (Inside(p, 1380, 1600)) k40 = false;
    if (Inside(p, 2460, 3000)) tl = false;
    if (Inside(p, 630, 700)) cs = false;
    // The wider window also blocks Cs-137 for a point such as 600, which the narrower test above
    // lets through.
    if (Inside(p, 550, 750) && k40 && tl) cs = false;
  }
  // Clicks in these narrow ranges are not pulled to the line: 609 stays 609.
  if (InAny(e, {{567, 573}, {580, 586}, {600, 620}, {724, 730}})) cs = false;
  if (InAny(e, {{1400, 1403}, {1406, 1410}, {1509, 1510}, {1588, 1589}, {1592, 1593}})) k40 = false;

  // While all three lines are still open, Cs-137 may be proposed from a wider window than the 630
  // to 700 used otherwise.
  if (cs && k40 && tl) {
    if (Inside(e, 550, 750)) {
      // A click at 640 looks for a search peak near 1535.4. One within 10 keV suggests that the
      // click hit the Bi-214 line and the peak is K-40, so Cs-137 is dropped.
      const double bismuthPartner = e * kPotassiumToBismuth;
      for (double peak : in.searchPeakEnergies) {
        if (std::fabs(peak - bismuthPartner) < 10.0) cs = false;
      }
    }
    if (in.detectorPreset == 2) {
      if (Inside(e, 610, 700) && cs) e = kCs137;
    } else if (Inside(e, 550, 750) && cs) {
      e = kCs137;
    }
  } else if (Inside(e, 630, 700) && cs) {
    e = kCs137;
  }
  // A click already turned into 661.657 lies outside both windows below, so at most one
  // replacement happens.
  if (Inside(e, 1380, 1600) && k40) e = kK40;
  if (Inside(e, 2460, 3000) && tl) e = kTl208;
  return e;
}

int NearestPickerRow(const std::vector<PickerRow>& rows, double v) {
  const int n = static_cast<int>(rows.size());
  if (n == 0) return -1;
  for (int i = 1; i < n; ++i) {
    // Relies on rows ascending in energy. For rows 100 and 200, v = 150 is a tie and takes the
    // upper row; v = 50 makes below negative, which gives row 0.
    if (rows[static_cast<size_t>(i)].energy >= v) {
      const double above = rows[static_cast<size_t>(i)].energy - v;
      const double below = v - rows[static_cast<size_t>(i - 1)].energy;
      return below < above ? i - 1 : i;
    }
  }
  return n - 1;
}

// ---- LinePickerModel ------------------------------------------------------------------------------

void LinePickerModel::Open(int mode, int resolutionMask, const PickerProposalInputs& inputs) {
  mode_ = mode;
  rows_ = BuildPickerRows(resolutionMask);
  current_ = -1;
  // Clearing the anchor lets SelectNearest tie it to the proposed row, the one that ClickRow later
  // allows to be deleted or removed.
  anchor_ = -1;
  top_ = 0;
  const bool editingPoint = mode == 6 || mode == 7;
  changeHeld_ = editingPoint;
  deleteEnabled_ = editingPoint;
  removeEnabled_ = mode != 7;
  const double proposed = ProposePickerEnergy(g_LinePickerEnergy, inputs);
  // With no line to choose from, the proposal itself is offered as a typed energy.
  chosenEnergy_ = proposed;
  chosenName_ = "NONE";
  energyText_ = platform::FormatPrintf("%.3f", proposed);
  SelectNearest(proposed);
}

void LinePickerModel::Rebuild(int resolutionMask, double energy) {
  rows_ = BuildPickerRows(resolutionMask);
  // Matters when the new list is empty: SelectNearest then returns early and would leave an index
  // to a row that is gone.
  if (current_ >= static_cast<int>(rows_.size())) current_ = -1;
  anchor_ = -1;
  SelectNearest(energy);
}

std::string LinePickerModel::ClickedEnergyText() const { return platform::FormatPrintf("%.3f", g_LinePickerEnergy); }

// Removes selection and highlight but keeps the knowledge that a row is a calibration point: state
// 4 returns to 2, while 1 and 3 return to 0.
void LinePickerModel::ClearMarks() {
  for (PickerRow& row : rows_) {
    if (row.state == kPickerPointHighlighted) {
      row.state = kPickerCalibrationPoint;
    } else if (row.state != kPickerCalibrationPoint) {
      row.state = kPickerPlain;
    }
  }
}

int LinePickerModel::ClampedTop(int top) const {
  // With 20 rows the last top row is 11; with nine or fewer it is 0.
  const int last = std::max(0, static_cast<int>(rows_.size()) - kPickerVisibleRows);
  return std::clamp(top, 0, last);
}

// Row 10 gives top row 6; row 2 would give -2 and is held at 0.
void LinePickerModel::PutFifth(int row) { top_ = ClampedTop(row - kPickerFocusRow); }

void LinePickerModel::SelectNearest(double v) {
  ClearMarks();
  const int i = NearestPickerRow(rows_, v);
  if (i < 0) return;
  PickerRow& row = rows_[static_cast<size_t>(i)];
  current_ = i;
  // Set only by the first selection after Open or Rebuild; later selections leave it alone.
  if (anchor_ < 0) anchor_ = i;
  chosenName_ = row.source;
  chosenEnergy_ = row.energy;
  energyText_ = platform::FormatPrintf("%.3f", row.energy);
  row.state = row.state == kPickerCalibrationPoint ? kPickerPointHighlighted : kPickerSelected;
  PutFifth(i);
}

void LinePickerModel::ClickRow(int i) {
  if (i < 0 || i >= static_cast<int>(rows_.size())) return;
  current_ = i;
  // Has to precede the state test below, so that a calibration point already highlighted is back
  // in state 2 and recognised.
  ClearMarks();
  PickerRow& row = rows_[static_cast<size_t>(i)];
  if (row.state == kPickerCalibrationPoint) {
    row.state = kPickerPointHighlighted;
    changeHeld_ = true;
  } else {
    row.state = kPickerSelected;
    changeHeld_ = false;
  }
  chosenName_ = row.source;
  chosenEnergy_ = row.energy;
  energyText_ = platform::FormatPrintf("%.3f", row.energy);
  const bool editingPoint = mode_ == 6 || mode_ == 7;
  // Both buttons apply to the anchor row only, so clicking another row disables them and clicking
  // the anchor again restores what the mode permits.
  deleteEnabled_ = i == anchor_ && editingPoint;
  removeEnabled_ = i == anchor_ && mode_ != 7;
}

void LinePickerModel::FocusEnergyEdit() {
  if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) return;
  int& state = rows_[static_cast<size_t>(current_)].state;
  if (state == kPickerPlain || state == kPickerSelected) {
    // This state also makes Finish hand back g_LinePickerEnergy in place of the row's energy.
    state = kPickerHighlighted;
  } else if (state == kPickerCalibrationPoint) {
    state = kPickerPointHighlighted;
  }
}

LinePickerModel::TypedResult LinePickerModel::TypeEnergy(const std::string& text) {
  const std::string upper = platform::ToUpper(text);
  const double v = platform::Atof(text);
  if (upper.find("NAN") != std::string::npos || upper.find("INF") != std::string::npos || !std::isfinite(v)) {
    return TypedResult::NotFinite;  // energyText_ keeps the previous text
  }
  // "-12.5" leaves "12.5" as the text, while the chosen energy, the rows and g_LinePickerEnergy
  // stay as they were.
  if (v < 0) {
    energyText_.clear();
    for (char ch : text) {
      if (ch != '-') energyText_ += ch;
    }
    return TypedResult::Negative;
  }
  energyText_ = text;
  chosenName_ = "NONE";
  chosenEnergy_ = v;
  ClearMarks();
  // Finish takes a typed energy from this store, not from the row highlighted below.
  g_LinePickerEnergy = v;
  changeHeld_ = false;
  const int i = NearestPickerRow(rows_, v);
  // An empty list still accepts the typed energy; there is just no row to mark.
  if (i >= 0) {
    current_ = i;
    int& state = rows_[static_cast<size_t>(i)].state;
    state = state == kPickerCalibrationPoint ? kPickerPointHighlighted : kPickerHighlighted;
    PutFifth(i);
  }
  return TypedResult::Accepted;
}

bool LinePickerModel::ScrollRows(int delta) {
  const int next = ClampedTop(top_ + delta);
  if (next == top_) return false;
  top_ = next;
  return true;
}

void LinePickerModel::SetTopRow(int top) { top_ = ClampedTop(top); }

void LinePickerModel::Finish(int action) {
  // Without a valid row, action 1 hands back the chosen values, which then hold the proposal or
  // the typed energy.
  const bool valid = current_ >= 0 && current_ < static_cast<int>(rows_.size());
  if (action == 1) {
    const int state = valid ? rows_[static_cast<size_t>(current_)].state : kPickerPlain;
    // A typed 662 therefore returns 662 under the name NONE, although the row marked as nearest
    // may be 661.657.
    if (state == kPickerHighlighted || state == kPickerPointHighlighted) {
      g_LinePickerChosenEnergy = g_LinePickerEnergy;
      g_LinePickerChosenName = "NONE";
    } else {
      g_LinePickerChosenEnergy = chosenEnergy_;
      g_LinePickerChosenName = chosenName_;
    }
  } else if ((action == 2 || action == 3) && valid) {
    // Only the mark is cleared here; the row stays in the list and the caller learns the action
    // from the store.
    rows_[static_cast<size_t>(current_)].state = kPickerPlain;
  }
  g_LinePickerAction = action;
}
