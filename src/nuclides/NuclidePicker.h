// What the " Select Nuclide" window of the line picker offers, without the window: "Background"
// and the distinct sources of the calibration lines the detector is offered, and the text it
// opens with.
#pragma once

#include <string>
#include <vector>

#include "stores/IdentStores.h"

inline constexpr int kPickerDistinctNameLimit = 600;

// "Background", then each source once in the lines' energy order ('-' lines never, '@' lines
// always; 'C' and 'N'..'Z' by the detector).  Past 600 distinct names a new name is listed
// again for each of its lines, as the name list keeps no more.
std::vector<std::string> PickerComboNames(const Lib1CalibLines& lines, int resolutionMask);
// The text the window opens with: "Make Selection" without a selected row, else the row's source
// (cut at "(D)") mapped to the nuclide whose lines stand for it ("Bi-214" is "Background").
std::string PickerPresetText(bool rowSelected, const std::string& source);
