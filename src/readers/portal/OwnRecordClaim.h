// The claim state of the main window's own portal readers (MPS and WFS files): they show the last
// record at the open, one record at a time, so the display keeps one slot that record steps
// fill by reading again.
#pragma once

#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

struct ClaimContext;

inline void ShowLastOwnRecord(ClaimContext&) {
  g_DisplaySlotCount = 1;
  g_StartAtFirstRecord = 0;
  g_CurrentRecord = g_RecordCount;
}
