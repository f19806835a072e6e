// One of the library's fixed-layout binary readers (MORVIL_FUZZ_READER: CNF, QCC/ANS, Aptec, PFPA,
// TRACS MPS or Oxford SPM) over arbitrary bytes.
#include "MorvilFuzzDriver.h"
#include "morvil/Aptec.h"
#include "morvil/CanberraCnf.h"
#include "morvil/OxfordSpm.h"
#include "morvil/Pfpa.h"
#include "morvil/QccAns.h"
#include "morvil/TracsMps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMorvilReader(morvil::MORVIL_FUZZ_READER, data, size, MORVIL_FUZZ_EXTENSION);
  return 0;
}
