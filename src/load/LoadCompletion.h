// The common end of every successful read: once record slot 1 holds the file's first record, the
// completion decides whether anything usable was read, fills the main window's file fields, names
// the instrument, chooses the calibration, puts the record on the screen with its detector class,
// shows the record-kind texts, runs the automatic peak finder where asked, and sets the detector
// model of the identification.
#pragma once
#include "stores/LoadStores.h"

#include <string>

// Controls a neutron multiplicity file has no use for: the library buttons, the calibration-line
// label and source combo, the two calibration sliders and their group boxes.  The load disables them
// for such a file and the next load enables them again.
inline constexpr int kNeutronFileDisabledIds[] = {1208, 1084, 1282, 1012, 1016, 1017, 1053, 1054};
inline constexpr int kCompareLibraryCommand = 32785;

// What the load's earlier stages hand to the completion.
struct LoadCompletionInput {
  // The ROI information box stood on the plot when the load began.
  bool roiInfoShown = false;
  // The nuclides a converted record reported ("Reported in File:  ..."), when it reported any.
  bool reportedNuclides = false;
  std::string reportedText;
};

// Ends the load of a record installed in slot 1.  Sets g_Busy to 0 for an interactive load, and
// g_QuietLoad to -1 when a quiet load failed.
void CompleteLoad(const LoadCompletionInput& input);

// The detector line of the loaded file by the table of detector lines (the last line whose test
// holds wins).  A few rows also set state: the PFPA row the neutron alarm level and system type,
// the ARAM row the alarm level, and an empty device path is derived from a Detective line.
std::string BuildDetectorInfoLine();
