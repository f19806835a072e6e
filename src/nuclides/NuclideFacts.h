// The values page 2 shows for one nuclide of the data library, without its widgets: specific
// activity, density, age, parents, the gamma dose-rate constant, the line list's filters and
// sort orders, and the CSV the page saves.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "stores/IdentStores.h"

namespace nuclides {

// Curies per gram from a half-life text ("30.1 yrs") and the atomic mass; 0 when either is not
// above 0.  Only YRS, DAYS, HRS and MIN (any case) convert; other units count as seconds.
double SpecificActivity(const std::string& halfLife, double atomicMass);
std::string SpecificActivityText(double curiesPerGram);  // "NA" when not above 0
std::string DensityText(double density);                 // "Gas" below 0, "NA" at 0
std::string AgeText(const std::string& defaultAge);      // "   E" is "Equilibrium"
std::string ParentsText(const Lib2Nuclide& n);
// "Beta Source: See Help -> Beta Sources" for the pure beta emitters, else empty.
std::string BetaSourceNote(const std::string& info);

// rem/h per photon/cm2/s at `energyKeV`.
double FluxToDoseFactor(double energyKeV);

struct LineFilter {
  bool excludeDaughters = false;  // only lines whose kind holds "M"
  bool excludeXrays = false;      // no line whose decay mode holds "X-Ray" (that case)
};
bool LineFilteredOut(const Lib2SlotLine& line, const LineFilter& filter);

// rem/h at 1 m from one curie of the nuclide, from its lines (Pu-238 has a fixed value).
double DoseRate(const std::string& name, const std::vector<Lib2SlotLine>& lines, const LineFilter& filter);
// The dose box: "NA" when not above 0, or for reactions and groups ("(" after the first
// character of the combo text) and the background entries.
std::string DoseRateText(double remPerHour, const std::string& comboText);

// Page 2's line list: the slot lines in the order the list shows them, top first, with the
// filters applied and the "N" kinds left out, at most kLineListRowCapacity - 1 rows.
// Column 0 energy, 1 photons per decay, 2 emitter, 3 decay mode; direction 1 is lowest energy,
// strongest line, A to Z at the top.  Equal keys keep library order from the top.
using LineListRow = NuclideLineRow;
std::vector<LineListRow> BuildLineList(const std::vector<Lib2SlotLine>& lines, int firstLine, int lineCount,
                                       const LineFilter& filter, int column, int direction);
std::string LineEnergyCell(double energy);  // blanks in front so the decimal points line up
std::string LineYieldCell(double yield);    // "%1.3e", "NA" at 0

// The CSV of the list: title, header and one CR LF line per row (negative yields left out).
std::string LineListCsv(const Lib2Nuclide& n, const std::vector<LineListRow>& rowsTopFirst);
// Writes `text` to `path`; a failed open, write or close shows the system error box with the
// path and returns false.
bool SaveLineListCsv(const std::string& path, const std::string& text);

}  // namespace nuclides
