// Putting a library nuclide on the result list by hand: the alphabetical Add Nuclide list, the
// type-ahead that turns what is typed into a list name, the scale that makes the nuclide's lines
// visible on the plot, and the new result row.
#pragma once

#include <cstdint>
#include <string>

namespace nuclides {

// Rebuilds g_AddNuclideNames / g_AddNuclideEntries for the detector type in force; nothing when
// the list was built for that type.  Returns true when it was rebuilt.
bool BuildAddNuclideList();

// The list index whose name, without dashes and upper-cased, equals `normalised`; -1 if none.
int FindAddNuclideName(const std::string& normalised);

// What the type-ahead remembers between keystrokes.
struct AddNuclideTyping {
  std::string previous;
  int64_t lastKeyMs = -1000000;
  int64_t backgroundMs = -1000000;
};

struct TypeAheadStep {
  std::string text;         // the normalised text looked up
  int index = -1;           // its list index, -1 when no name matches
  bool replaceTop = false;  // a late M or N: the new entry replaces the top result
  bool selectOnly = false;  // the rest of BACKGROUND typed on: select, do not add again
};

// One keystroke's text (or a picked list name) at time `nowMs`.
TypeAheadStep TypeAhead(const std::string& typed, int64_t nowMs, AddNuclideTyping& memory);

// The result row already showing the name of VT_lib3 entry `entry`, or -1.
int FindResultOfEntry(int entry);

// Scale of entry `entry` against the loaded spectrum: the scoring's activity when its lines
// match peaks, otherwise the size that lifts its strongest line clearly above the continuum on
// the plot's current Y range (`logY`, `yMin`, `yMax`).  The peaks and continuum must be ready.
double ScaleAgainstSpectrum(int entry, bool logY, double yMin, double yMax);

// The empty axis for viewing entry `entry` alone: X from 0 to at least 3002 keV, a linear
// calibration spanning it over the primary channels, a Y range and the scale.
struct EmptyAxisView {
  double xMax = 3002.0;
  double yMin = 0.0;
  double yMax = 1000.0;
  double scale = 1.0;
};
EmptyAxisView ViewWithoutSpectrum(int entry, bool logY);

// 1 when entry `entry` has usable lines and none lies above the first searched channel (always
// 1 without a spectrum).
char BelowSearchStart(int entry, bool spectrumLoaded);

// Puts entry `entry` at the top of the result list with score -1 ("Added"): pushed in above the
// others (the bottom row drops out of a full list), or over the top row when `replaceTop`.
void PutAddedRow(int entry, double scale, bool replaceTop, char belowStart);

// The FWHM triple for drawing and sizing added lines: g_IdentFwhmCoeffs, or the class defaults
// when it is not set.
void AddedLineFwhm(double out[3]);

}  // namespace nuclides
