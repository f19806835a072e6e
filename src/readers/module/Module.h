// The multi-record instrument module: one entry point that opens a GR-130/GR-135 export, a
// GR-135 version-1 binary file or an APL log into one of three memory slots, and reads its records
// one at a time.  Slot 0 serves the displayed file, slot 2 the second spectrum; slot 1 is unused.
//
// A request is a caller's SpectrumRecord: action -1 clears the slot, 0 opens Path and reads record
// 1, n reads record n.  The answer is the slot's record count (0 after a clear), -1 when an open
// finds no kind it knows, -2 on an error with ErrorText set.  The answer's pointers lead into the
// module's buffers, which the next request on any slot overwrites.
#pragma once

#include "load/SpectrumRecord.h"

int ProcessSpectrumRecordRequest(SpectrumRecord& record);
