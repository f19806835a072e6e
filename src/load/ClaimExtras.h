// The windows, warnings and questions a reader's claim can bring up, each built once and used by
// the rows whose extras name it (ProbeRow::extras, the ClaimExtra flags of load/ReaderEntry.h):
//   kCorruptStringWarning  the warning about corrupted strings, right after READER_OPEN;
//   kAnalysisWindow        the analysis-results window, after the install;
//   kSampleWindow          the sample window of portal and daily-log files (with the occupancy
//                          intervals inside it), after the install;
//   kOccupancyIntervals    the occupancy intervals (load/Occupancy.h);
//   kBoundaryEnergyCheck   the check of the file's boundary energies, after the first read;
//   kProfileQuestion       whether to chart a count-rate profile, after READER_OPEN;
//   kSurveyQuestion        which spectra of a one-second survey file to load, right after detection;
//   kDataSetQuestion       the data-set question of RPM and RSI files, right after detection.
// The questions run inside the load with g_Busy at 1 and redraw the plot under them when they
// close; closing one ends the load.
#pragma once

#include "load/Occupancy.h"
#include "load/ReaderEntry.h"
#include "stores/LoadStores.h"

// ---- What the readers leave for the questions ------------------------------------------------------

// ---- The answers ------------------------------------------------------------------------------------

// ---- The extras ----------------------------------------------------------------------------------
//
// Each extra has a common form; a reader whose form differs names its own in its ClaimSteps
// (dataSetQuestion, profileQuestion, analysisWindow, sampleWindow), and the forms below that are
// shared by several readers or wait for their reader are ready to be named there.

// True when `extra` is among the row's extras.
bool RowHasExtra(const ProbeRow& row, ClaimExtra extra);

// kCorruptStringWarning: "Possible corrupted strings found = ..." when more than one suspicious byte was met.
void WarnCorruptStrings();

// kAnalysisWindow: the data window with the file's analysis results (nothing in quiet loads, without results
// or with a data window already open): the row's own form, else "Analysis Results in File" over
// g_FileAnalysisText.
void ShowAnalysisWindow(const ClaimContext& claim);
struct AnalysisWindowForm {
  const char* title = "Analysis Results in File";
  bool recordText = false;         // g_RecordAnalysisText instead of g_FileAnalysisText
  bool sampleOfFirstRead = false;  // the window names the sample the first read returned
};
void OpenAnalysisWindow(const ClaimContext& claim, const AnalysisWindowForm& form);
// "ICD2: Analysis Results", with the sample of the first read.
void ShowIcd2AnalysisWindow(const ClaimContext& claim);
// The record's analysis results (g_RecordAnalysisText).
void ShowRecordAnalysisWindow(const ClaimContext& claim);

// kSampleWindow: the data window with the portal samples, and the occupancy intervals when the row names
// them: the row's own form, else "ICD1 File Data" at the last record with the portal rule.
void ShowSampleWindow(const ClaimContext& claim);
struct SampleWindowForm {
  const char* title = "ICD1 File Data";
  bool dailyLog = false;           // the daily-log window, with the neutron background
  bool sampleOfFirstRead = false;  // the sample the first read returned instead of the last record
  OccupancyRule occupancy = OccupancyRule::Portal;
};
void OpenSampleWindow(const ClaimContext& claim, const SampleWindowForm& form);
// " RPM Daily Log Data" with the daily-log rule.
void ShowDailyLogSampleWindow(const ClaimContext& claim);
// The sample of the first read (Thermo SpecPortal files).
void ShowFirstReadSampleWindow(const ClaimContext& claim);
// The occupancy intervals of the ASP daily file, in every load, after the analysis window (a step
// after the extras).
void ComputeAspOccupancy(ClaimContext& claim);

// kBoundaryEnergyCheck: a file that gives fewer boundary energies than channels + 1 loses its channel-energy table.
void CheckBoundaryEnergies();

// A read that gave few energy bins with boundary energies (g_ReadIcdType 11): the display shows
// bins, so the ROIs and the peak labels of the former spectrum go unless the user keeps them.
void MarkFewBinSpectrum();

// kProfileQuestion: true when the profile is to be charted (always false in quiet loads and when the file has
// none): the row's own form, else the count-rate profile of a file of one data type.
bool AskProfileQuestion(ClaimContext& claim);
// The ARAM form: independent profile data, and what its Yes does once the claim state is set
// (a claim-state step).
bool AskAramProfileQuestion(ClaimContext& claim);
void ApplyAramProfile(ClaimContext& claim);

// kSurveyQuestion: the survey spectra to load; Ended when the question was closed.
StepVerdict AskSurveyQuestion();

// kDataSetQuestion: the row's own data-set question (the common form asks nothing).  Next when the second RPM
// data type was chosen (a later reader loads it), Ended when the question was closed.
StepVerdict AskDataSetQuestion(ClaimContext& claim);
// The data type and run of an RPM file; the binning of an RSI file.
StepVerdict AskRpmDataSet(ClaimContext& claim);
StepVerdict AskRsiBinning(ClaimContext& claim);

// The file parameters window, opened when it is not open yet.
void OpenFileParametersWindow();

// An ICD2 open that found analysis results but no spectrum (-1, or -2 when no nuclide either):
// the file loads as one empty record of 1024 channels at 1 keV per channel, built here instead of
// read (an afterOpen step).
StepVerdict Icd2EmptyRecordStep(ClaimContext& claim);

// The file data window: its place beside the main window, then the window itself.
void AnchorDataWindow();
void CreateDataWindow(const std::string& title, bool resultsMode, const std::string& text, bool dailyLog, int sample);

// Neutron counter files: the progress window closed once the open is over, and the start every
// neutron claim shares (the second spectrum cleared, g_NeutronFileLoaded set).
void CloseClaimProgressWindow();
void MarkNeutronFileClaim();
// The claim step of a neutron reader with no messages of its own: a failed open ends the row with
// `failed`, a successful one starts the neutron file and goes on.
StepVerdict StartNeutronFileClaim(const ClaimContext& claim, StepVerdict failed);
// The loader keeps the positions of the list-mode samples the reader built; at 149,000 samples or
// more the progress window closes and, unless quiet, the chart's 41-hour limit is told.
void KeepListModeSamples();
// A QMT open that met a message too long to be one: the progress window closed, "Report to ..."
// unless quiet, the display reset in quiet loads, the program no longer busy.
void ReportUnrecoverableQmtFile();
