// What follows a record change once the chosen record sits in its display slot: the slot's
// channel count and calibration take effect (or the locked calibration stays), the read-outs and
// the record-kind caption are rewritten, dependent windows are refreshed and the record is put on
// the screen by SelectDetectorClass.  The three entry points of record navigation differ in a few
// steps.
#pragma once
#include "stores/LoadStores.h"

#include <string>

enum class RecordEntry { Next, Previous, Typed };

// The loaded file's count-rate series is not its records (a reader's time-bin series or an N42
// count-rate profile): the count-rate chart's samples and the main window's records then move
// independently.
bool CountRateSeriesLoaded();

// Runs the follow-up for the record in g_DisplaySlot.
void RunRecordFollowUp(RecordEntry entry);

// The second spectrum takes the primary calibration: coefficients, form, per-channel energies
// (with one entry 100 keV past the last) and, when the primary's are on, the deviation pairs.
void CopyPrimaryCalibrationToSecond();
