/*
 * Holds the single PeaksUpcalls table, created on the first call.
 */
#include "peaks/PeaksUpcalls.h"

PeaksUpcalls& PeaksUpcallTable() {
  static PeaksUpcalls table;
  return table;
}
