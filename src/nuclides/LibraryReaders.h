// Readers of the three nuclide data libraries the program writes into its data folder at
// start-up: VT_lib1.bin (nuclide categories and calibration lines), VT_lib2.bin (nuclide data with
// every line) and VT_lib3.bin (the identification library).  Each file is read whole, checked
// field block by field block, and only moved into the stores once every check has passed, so a
// damaged file never leaves a half-filled table behind.
//
// A failure shows one box with no caption of its own and ends the process with status 0.  Where
// EndProcess returns (tests, fuzzing) the reader returns false at once; the caller stops too.
#pragma once

#include <string>
#include <string_view>

namespace nuclides {

// The checks and the filling, on bytes already read.  False with the text of the box to show when
// the bytes are refused; the stores are then untouched.
bool ParseLib1(std::string_view bytes, std::string& failure);  // g_Lib1Categories, g_Lib1CalibLines
bool BuildLib1All(std::string& failure);                       // g_Lib1AllNuclides, g_Lib1MetastableNames
bool ParseLib2(std::string_view bytes, std::string& failure);  // g_Lib2Nuclides, g_Lib2Lines
bool ParseLib3(std::string_view bytes, std::string& failure);  // g_Lib3Nuclides, g_Lib3Lines, flags

// A metastable name's base as the name completion looks it up: the last character dropped, the
// dashes removed, upper case ("Ag-108m" gives "AG108").
std::string MetastableBaseName(const std::string& name);

}  // namespace nuclides

// Read the file of the data folder; true on success.  The library's calibration-line count and
// letters are saved by ReadLib1Library as soon as the CAL section is in.
bool ReadLib1Library();
bool BuildLib1AllCategory();
// Also adds the nuclide names to the nuclide-data page's combo list.
bool ReadLib2Library();
bool ReadLib3Library();
