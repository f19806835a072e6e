// The windows, warnings and questions a reader's claim can bring up, each built once and used by
// the rows whose extras name it (ProbeRow::extras):
//   U  the warning about corrupted strings, right after READER_OPEN;
//   A  the analysis-results window, after the install;
//   C  the sample window of portal and daily-log files (with O inside it), after the install;
//   O  the occupancy intervals (load/Occupancy.h);
//   B  the check of the file's boundary energies, after the first read;
//   P  whether to chart a count-rate profile, after READER_OPEN;
//   Y  which spectra of a one-second survey file to load, right after detection;
//   D  the data-set question of RPM and RSI files, right after detection.
// The questions run inside the load with g_Busy at 1 and redraw the plot under them when they
// close; closing one ends the load.
#pragma once

#include "load/ProbeChain.h"
#include "stores/LoadStores.h"

// ---- What the readers leave for the questions ------------------------------------------------------

// ---- The answers ------------------------------------------------------------------------------------

// ---- The extras ----------------------------------------------------------------------------------

// True when `letter` is among the row's extras.
bool RowHasExtra(const ProbeRow& row, char letter);

// U: "Possible corrupted strings found = ..." when more than one suspicious byte was met.
void WarnCorruptStrings();
// A: the data window with the file's analysis results (nothing in quiet loads, without results
// or with a data window already open).
void ShowAnalysisWindow(const ClaimContext& claim);
// C: the data window with the portal samples, and O for the portal and daily-log rows.
void ShowSampleWindow(const ClaimContext& claim);
// B: a file that gives fewer boundary energies than channels + 1 loses its channel-energy table.
void CheckBoundaryEnergies();
// P: true when the profile is to be charted (always false in quiet loads and when the file has none).
bool AskProfileQuestion(ExtrasVariant variant);
// What P's Yes does for the ARAM row once the claim state is set.
void ApplyAramProfile(bool wanted);
// Y: the survey spectra to load; Ended when the question was closed.
StepVerdict AskSurveyQuestion();
// D: the data type and run of an RPM file, or the binning of an RSI file.  Next when the second
// RPM data type was chosen (a later reader loads it), Ended when the question was closed.
StepVerdict AskDataSetQuestion(ExtrasVariant variant);
