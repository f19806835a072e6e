// For tests of the logic around the nuclide pages with none of the pages built: the pages' views do
// nothing, as the interface's views do while their pages do not exist, and leave the UpcallLog to
// the calls the test follows.  Call it in the set-up; the recorder puts the table back afterwards.
#pragma once

#include <functional>

#include "nuclides/NuclidesUpcalls.h"

inline void LeaveNuclidePagesUnbuilt() {
  NuclidesUpcalls& table = NuclidesUpcallTable();
  for (std::function<void()>* view : {&table.refreshOverlayPage, &table.focusOverlayCombo, &table.restoreOverlayTextSoon,
                                      &table.refreshDataPage, &table.focusDataList, &table.refreshSearchPage,
                                      &table.focusSearchResults}) {
    *view = [] {};
  }
}
