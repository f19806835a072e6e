/*
 * Holds the single calibration upcall table, built on first use.
 */
#include "calibration/CalibrationUpcalls.h"

CalibrationUpcalls& CalibrationUpcallTable() {
  static CalibrationUpcalls table;
  return table;
}
