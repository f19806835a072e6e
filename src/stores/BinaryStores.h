// Stores of the binary readers (readers/binary/) that outlive one call.
// No logic: declarations only; the definitions and the reset table are in the source beside it.
// Rule: a store here that a reader or a load step writes is put back at each opening or kept with
// its reason in the one kept list (load/FileReadStores.h); scripts/check-read-reset enforces it.
#pragma once

// The energy scale of a FlexSpec Mobile file: detector 1 of its first record as the open found
// it, or gain 1.41 keV per channel and offset 0 when that detector gives no usable scale.  Every
// read re-bins the selected detectors onto it.
struct FlexSpecCalibration {
  double offset = 0.0;  // keV
  double gain = 0.0;    // keV per channel
};
extern FlexSpecCalibration g_FlexSpecFileCalib;

// Puts every store of this header back to its start value.
void ResetBinaryStores();
