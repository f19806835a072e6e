// One library reader (MORVIL_FUZZ_READER) over arbitrary bytes.
#include "MorvilFuzzDriver.h"

// The header that declares the reader, when it is not one the driver already includes.
#ifdef MORVIL_FUZZ_HEADER
#include MORVIL_FUZZ_HEADER
#endif

#ifndef MORVIL_FUZZ_EXTENSION
#define MORVIL_FUZZ_EXTENSION ".dat"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMorvilReader(morvil::MORVIL_FUZZ_READER, data, size, MORVIL_FUZZ_EXTENSION);
  return 0;
}
