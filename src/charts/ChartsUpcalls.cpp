/*
 * Holds the single slot table, made on first use and shared by reference.
 */
#include "charts/ChartsUpcalls.h"

ChartsUpcalls& ChartsUpcallTable() {
  static ChartsUpcalls table;
  return table;
}
