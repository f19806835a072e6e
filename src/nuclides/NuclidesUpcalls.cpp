#include "nuclides/NuclidesUpcalls.h"

NuclidesUpcalls& NuclidesUpcallTable() {
  static NuclidesUpcalls table;
  return table;
}
