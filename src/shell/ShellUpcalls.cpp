/*
 * Holds the single slot table, created on first use and shared afterwards.
 */
#include "shell/ShellUpcalls.h"

ShellUpcalls& ShellUpcallTable() {
  static ShellUpcalls table;
  return table;
}
