/*
 * Holds the one table all callers share, built on first use.
 */
#include "writers/WritersUpcalls.h"

WritersUpcalls& WritersUpcallTable() {
  static WritersUpcalls table;
  return table;
}
