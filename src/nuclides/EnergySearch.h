// The energy search of page 3 without its widgets: which library nuclides have a line within a
// window around one energy (or a line in each of two windows), one row per parent nuclide,
// ranked so that the likeliest explanation comes first, and the list order of a column sort.
#pragma once

#include <string>
#include <vector>

#include "stores/IdentStores.h"

namespace nuclides {

inline constexpr int kSearchMatchLimit = 2000;  // lines kept per window
inline constexpr int kSearchRowLimit = 499;     // rows of the result table that are filled
inline constexpr double kSearchLowestEnergy = 1.0;
// U-235's sum-peak entry: a line at exactly this energy always opens a row of its own.
inline constexpr double kSumPeakEntryEnergy = 371.42;

// The tolerance arrows: "<" and ">".
double ToleranceStepDown(double tolerance);
double ToleranceStepUp(double tolerance);
// A typed tolerance: 0 becomes 0.1, anything below 0.1 keeps `previous`; cut to one decimal.
double TypedTolerance(double typed, double previous);

struct SearchMatch {
  double energy = 0.0;
  double yield = 0.0;
  std::string emitter;
  std::string decayMode;
  std::string parent;
  std::string halfLife;
};

struct SearchWindow {
  std::vector<SearchMatch> matches;
  bool stoppedAtLimit = false;  // kSearchMatchLimit lines were found; the scan stopped there
};

// The library lines (ascending energy) in [energy - tolerance (at least 1 keV), energy +
// tolerance] whose kind holds no "S".  An empty table finds nothing.
SearchWindow CollectSearchWindow(const std::vector<Lib2Line>& table, double energy, double tolerance);

using SearchRowLine = EnergySearchPageState::Line;
using SearchRow = EnergySearchPageState::Row;

// One energy: one row per parent with its strongest line in the window.
std::vector<SearchRow> GroupOneEnergy(const std::vector<SearchMatch>& matches, double energy1);
// Two energies: one row per parent with a line in each window, the pair whose weaker line is
// strongest.
std::vector<SearchRow> GroupTwoEnergies(const std::vector<SearchMatch>& first,
                                        const std::vector<SearchMatch>& second, double energy1,
                                        double energy2);
// The ranking key: 500, less 5 for each of the parent's stronger lines above the row's line
// (never below 5), plus the row's photons per decay; 0 for a row without photons.
void RankSearchRows(std::vector<SearchRow>& rows, const std::vector<Lib2Nuclide>& nuclides,
                    const std::vector<Lib2SlotLine>& slotLines);

// A half-life text in seconds, for the "Parent Halflife" sort.
double HalfLifeSeconds(const std::string& text);

inline constexpr int kSearchRankColumn = 6;
inline constexpr int kSearchPhotonsColumn = 3;
// Row indices from the top of the list: direction 1 shows the largest key first, 0 the
// smallest; equal keys keep their table order.
std::vector<int> SearchListOrder(const std::vector<SearchRow>& rows, int column, int direction,
                                 bool twoEnergies);

// The six cell texts of a row's line (0 or 1) as the list shows them; a line-2 item leaves the
// parent and half-life columns empty.
std::vector<std::string> SearchRowCells(const SearchRow& row, int line);

// The whole search from the page's state: both windows, the grouping and the ranking.  Messages
// of the 2000-line limits are returned for the caller to show.
struct SearchOutcome {
  std::vector<SearchRow> rows;
  int energies = 0;             // 1 or 2; 0 when both energies were 0
  bool firstStopped = false;    // "Search stopped: Over 2000 matches found."
  bool secondStopped = false;   // "WARNING> Energy #2 search stopped at 2000 energies found."
};
SearchOutcome RunSearch(const Lib2Lines& lines, const std::vector<Lib2Nuclide>& nuclides,
                        double energy1, double tolerance1, double energy2, double tolerance2);

}  // namespace nuclides
