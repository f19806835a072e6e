// One of the conversion library's BTI, Ranger, Davidson, TRACS, unknown-text, MKC, PCC,
// GR-460/660, MPT, AN/PDR-78, GR ASCII, TKA and Pager-X readers (MORVIL_FUZZ_READER) over
// arbitrary bytes, through the library's reader driver.
#include "MorvilFuzzDriver.h"
#include "morvil/BtiText.h"
#include "morvil/DavidsonText.h"
#include "morvil/ExploraniumAscii.h"
#include "morvil/Gr460Binary.h"
#include "morvil/MkcAspect.h"
#include "morvil/PagerXText.h"
#include "morvil/Pdr78.h"
#include "morvil/RangerTxt.h"
#include "morvil/TalmirPcc.h"
#include "morvil/ToolkitTka.h"
#include "morvil/TracsDat.h"
#include "morvil/TracsMpt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzMorvilReader(morvil::MORVIL_FUZZ_READER, data, size, MORVIL_FUZZ_EXTENSION);
  return 0;
}
