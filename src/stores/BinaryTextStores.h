// Stores of the binary and text spectrum readers (readers/binary_text/) that outlive one call.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
#pragma once

#include <string>

// The energy scale of a FlexSpec Mobile file: detector 1 of its first record as the open found
// it, or gain 1.41 keV per channel and offset 0 when that detector gives no usable scale.  Every
// read re-bins the selected detectors onto it.
struct FlexSpecCalibration {
  double offset = 0.0;  // keV
  double gain = 0.0;    // keV per channel
};
extern FlexSpecCalibration g_FlexSpecFileCalib;

// What the ARIS text reader keeps between its calls for the whole file: the model text its probe
// found in an XML sensor event (and whether it found one), and the isotopes the file reports as
// the short list that record 2 shows (and whether there are any).  Only the displayed file's open
// empties the list.
extern std::string g_ArisModelText;
extern int g_ArisModelFound;
extern std::string g_ArisShortList;
extern int g_ArisIsotopeFound;

// Puts every store of this header back to its start value.
void ResetBinaryTextStores();
