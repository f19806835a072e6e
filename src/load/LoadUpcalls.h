// What the loader calls of the libraries above it: the shell's display commands and its open-file
// command (for a drop of files), the second spectrum, the spectrum arithmetic, the count-rate chart
// and detector layout windows for the record steps, the batch engine, the multi-record module and
// the built-in reader kit.  Opening a file calls none of the display slots: the open-file command
// (shell/OpenFileCommand.h) reacts between the loader's steps.  The shell fills the slots at
// start-up (shell/Upcalls.cpp); the summing dialog's runner is the chart window's, filled while it
// is open, and the file information windows the main window's.  Below the table, the callers' side.
#pragma once

#include <functional>
#include <string>

#include "app/Upcall.h"
#include "load/FileParameters.h"  // g_FileParametersOpen, OnFileParameters
#include "load/QSR_Records.h"
#include "load/RecordFollowUp.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumRecord.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"

// The chart window's rectangle in client coordinates of the main window, while it is open.
struct ChartRectInMain {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct LoadUpcalls {
  // ---- The shell's display commands ----
  std::function<void()> clearDisplay;
  // ---- The second spectrum and the spectrum arithmetic ----
  std::function<void()> loadSecondSpectrum;
  std::function<void()> loadLibrarySpectrum;
  // ---- The count-rate chart window ----
  std::function<void(bool keepSelection)> closeCountRateChart;
  std::function<ChartRectInMain()> countRateChartRectInMain;
  // ---- The detector layout window ----
  std::function<void()> closeDetectorViews;
  // ---- The record step's reactions ----
  // What a record step leaves to the windows (the marker line, the count-rate chart), for the
  // batch engine, which steps records from below the shell.  The main window's, the chart's and
  // the open-file command's steps react in the shell itself.
  std::function<void(const RecordStepOutcome& step)> followRecordStep;
  // ---- The batch engine and the shell's open-file command ----
  std::function<void()> runBatch;
  // A drop of a primary file opens it as File › Open does (shell/OpenFileCommand.h).
  std::function<void()> openFile;
  // Window slot: the chart window runs the summing dialog over the samples it shows.
  std::function<void()> runSampleSumDialog;
  // ---- The multi-record module and the built-in reader kit ----
  // The module's request: an open (Action 0), a record read (Action n) or a slot freed (Action -1).
  std::function<int(SpectrumRecord& request)> moduleRequest;
  // The kit's load (file record, path, load flags), its record read (file record, record data,
  // record number) and its two frees.
  std::function<int(QSR_File_Data* file, const char* path, int flags)> kitLoad;
  std::function<int(QSR_File_Data* file, QSR_Record_Data* data, int record)> kitRead;
  std::function<int(QSR_File_Data* file)> kitFreeFile;
  std::function<int(QSR_Record_Data* data)> kitFreeRecord;
  // The displayed pair the kit loads and reads into (set with the slots above).  While either is
  // missing no file is the kit's.
  QSR_File_Data* kitFile = nullptr;
  QSR_Record_Data* kitRecord = nullptr;
  // Whether a file's first bytes name a Detective instrument (the readers' test).
  std::function<bool(const std::string& path)> isDetectiveFile;
  // ---- The Energy Discrimination dialog, for the chart's undo steps ----
  // The open dialog's four texts; false when no dialog is open.
  std::function<bool(std::string texts[4])> energyDialogTexts;
  // Puts `saved` back through the open dialog; false when no dialog is open.
  std::function<bool(const ChartEnergyWindows& saved, const std::string texts[4])> restoreThroughEnergyDialog;
  // ---- The ui ----
  // The parameters and data windows, installed by the main window while it exists; without them
  // every window step is skipped, so the rules and their state still run in logic tests and quiet
  // programs.
  FileInfoWindows* fileInfoWindows = nullptr;

  template <typename Visit>
  void ForEachSlot(Visit&& visit) {
    visit("OnClearDisplay", clearDisplay, UpcallOwner::kStartup);
    visit("LoadSecondSpectrum", loadSecondSpectrum, UpcallOwner::kStartup);
    visit("LoadLibrarySpectrum", loadLibrarySpectrum, UpcallOwner::kStartup);
    visit("CloseCountRateChart", closeCountRateChart, UpcallOwner::kStartup);
    visit("CountRateChartRectInMain", countRateChartRectInMain, UpcallOwner::kStartup);
    visit("CloseDetectorViews", closeDetectorViews, UpcallOwner::kStartup);
    visit("FollowRecordStep", followRecordStep, UpcallOwner::kStartup);
    visit("RunBatchOperation", runBatch, UpcallOwner::kStartup);
    visit("OpenRequestedFile", openFile, UpcallOwner::kStartup);
    visit("RunSampleSumDialog", runSampleSumDialog, UpcallOwner::kWindow);
    visit("ProcessSpectrumRecordRequest", moduleRequest, UpcallOwner::kStartup);
    visit("QSR_Load_File", kitLoad, UpcallOwner::kStartup);
    visit("QSR_Get_Record", kitRead, UpcallOwner::kStartup);
    visit("QSR_Free_File", kitFreeFile, UpcallOwner::kStartup);
    visit("QSR_Free_Record", kitFreeRecord, UpcallOwner::kStartup);
    visit("IsDetectiveFile", isDetectiveFile, UpcallOwner::kStartup);
    visit("OpenEnergyDialogTexts", energyDialogTexts, UpcallOwner::kStartup);
    visit("RestoreEnergyStepThroughDialog", restoreThroughEnergyDialog, UpcallOwner::kStartup);
  }
};
LoadUpcalls& LoadUpcallTable();

// ---- The callers' side ---------------------------------------------------------------------------

// Returns display and program state to the state before any file was opened.
void OnClearDisplay();
// Opens the file the load globals ask for, with every reaction above the loader.
void OpenFileFromLoader();

// Loads the second spectrum from g_LoadRequestPath: a file with g_LoadMode 1, a folder to choose
// from with g_LoadMode 2.
void LoadSecondSpectrum();
// Loads a library spectrum as the second spectrum from g_LoadRequestPath, as LoadSecondSpectrum.
void LoadLibrarySpectrum();

// Closes the chart window; with `keepSelection` the selection of gamma and neutron detectors 1
// and 2 is put aside for the next opening.
void CloseCountRateChart(bool keepSelection);
// The chart window's rectangle; an empty one while no chart window is open.
ChartRectInMain CountRateChartRectInMain();
// Runs the summing dialog over the samples the chart shows (the sum lands in g_SampleSum and its
// companions).
void RunSampleSumDialog();

// Hands what a record step left to the windows up to the shell (nothing when it left nothing).
void FollowRecordStep(const RecordStepOutcome& step);

// Closes the detector layout window of the previous file (its selection saved first) and lets
// the next layout window start from the selection the next file sets.
void CloseDetectorViews();

