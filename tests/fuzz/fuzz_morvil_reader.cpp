// One library reader (MORVIL_FUZZ_READER) over arbitrary bytes.
#include "MorvilFuzzDriver.h"

// Any reader of the library: each has this signature, whatever header declares it.
namespace morvil {
void MORVIL_FUZZ_READER(TSpectrum&);
}

#ifndef MORVIL_FUZZ_EXTENSION
#define MORVIL_FUZZ_EXTENSION ".dat"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMorvilReader(morvil::MORVIL_FUZZ_READER, data, size, MORVIL_FUZZ_EXTENSION);
  return 0;
}
