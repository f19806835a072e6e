// Stores owned by capabilities that sit above calibration in the library order and are not built
// yet: the displayed spectrum's channel count (the loader), the second spectrum's state, and the
// calibration lines of the first data library.  Calibration reads and writes them, so they are
// declared here until their owners exist; each owner then takes its section over.  They start in
// their empty state: no spectrum, no second spectrum, no library lines.
#pragma once

#include <string>

#include "calibration/CalibrationStore.h"

// ---- The displayed spectrum (owned by the loader; declared here until it exists) ---------------

// Channels of the displayed (primary) spectrum, at most 32768.
extern int g_PrimaryChannelCount;

// ---- The second spectrum (owned by the second-spectrum capability; declared here until it exists)

// Channels of the second spectrum, at most 32768.
extern int g_SecondChannelCount;
// 1 while a second spectrum (of at least 2 channels) is loaded.
extern int g_SecondLoaded;
// The second spectrum's calibration as its file gave it (coefficients, table, pairs).
extern EnergyCalibration g_SecondFileCalibration;
// 1 after the analyst switched the second spectrum's deviation pairs or table off by hand.
extern int g_SecondPairsSwitchedOff;
extern int g_SecondTableSwitchedOff;

// ---- Calibration lines of the first data library (owned by the data libraries; declared here
// until they are read) -------------------------------------------------------------------------------

inline constexpr int kCalibLineCapacity = 2500;
inline constexpr int kUserLineNoteCapacity = 500;
inline constexpr int kCalibSourceLength = 10;   // longest source name
inline constexpr int kUserLineNoteLength = 11;  // longest user note

// Kind letters set by the analyst's edits rather than the library file.
inline constexpr char kRemovedLineKind = '-';
inline constexpr char kUserLineKind = '@';

// The calibration lines the line picker offers: the library's own lines first (entries
// 0 .. libraryCount - 1), then the lines the analyst added.  A removed line stays in the table
// with kind '-'.
struct Lib1CalibLines {
  struct Line {
    double energy = 0.0;     // keV
    std::string source;      // nuclide or source name, at most 10 characters
    float intensity = 0.0f;  // yield per decay; 0 = not given
    char kind = 0;           // kind letter
    int noteIndex = 0;       // kind '@' only: the entry of userNotes that labels the line
  };
  // One line of the energy-sorted view that the picker lists.
  struct SortedLine {
    double energy = 0.0;  // equal energies after the first are raised by 1e-6 keV
    std::string source;
    float intensity = 0.0f;
    char kind = 0;
    std::string label;  // the kind's label, or the analyst's note for a user line
    int lineIndex = 0;  // the entry of `lines` it shows
  };

  int count = 0;
  Line lines[kCalibLineCapacity];
  // Lines the library file supplied, and their kind letters as read (before any removal).
  int libraryCount = 0;
  char libraryKinds[kCalibLineCapacity] = {};
  // Notes of the analyst's lines read or added in this run.
  int userLineCount = 0;
  std::string userNotes[kUserLineNoteCapacity];
  // All `count` lines by rising energy, rebuilt by Setup_Calibration_Lib.
  SortedLine byEnergy[kCalibLineCapacity];
};
extern Lib1CalibLines g_Lib1CalibLines;
