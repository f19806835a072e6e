/*
 * Holds the one slot table, built on first use, that callers share.
 */
#include "second/SecondUpcalls.h"

SecondUpcalls& SecondUpcallTable() {
  static SecondUpcalls table;
  return table;
}
