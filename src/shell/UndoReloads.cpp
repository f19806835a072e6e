#include "shell/UndoReloads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationCommands.h"
#include "charts/ChartSum.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationUndoPart.h"
#include "calibration/StoredCalibrations.h"
#include "calibration/EnergyConversion.h"
#include "load/DisplayedUndoPart.h"
#include "load/FileParameters.h"
#include "load/PeakLabelControls.h"
#include "load/SecondUndoPart.h"
#include "load/SpectrumRecord.h"
#include "load/LoadSpectrumFile.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/OpenFileCommand.h"
#include "load/ReadoutText.h"
#include "load/RecordDisplay.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "load/LoadUpcalls.h"
#include "shell/RecordStepCommand.h"
#include "readers/module/Module.h"
#include "second/SecondLoadFile.h"
#include "platform/Files.h"
#include "platform/HostServices.h"
#include "plot/LineMarkers.h"
#include "plot/PlotEngine.h"
#include "shell/MainTabSwitch.h"
#include "shell/ShellUndoPart.h"
#include "shell/UndoViewRestores.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

const DisplayedUndoRecord* SavedDisplay(int slot) {
  return dynamic_cast<const DisplayedUndoRecord*>(g_UndoSlots[slot].parts[kUndoPartDisplayed].get());
}

constexpr int kLibraryFileKind = 1;
constexpr int kModuleFileKind = 666;
constexpr int kModuleSecondSlot = 2;
constexpr int kLibraryNoticeId = 1255;
constexpr int kEnergyReadoutBoxId = 1297;  // the main window's energy read-out
constexpr int kTargetSecond = 2;
constexpr int kTargetBoth = 3;
// The calibration page's choice of spectrum: its group box, "Primary", "Second *" and "Both Spectra".
constexpr int kTargetGroupIds[] = {1288, 1290, 1291, 1046};

SecondUndoRecord* SavedSecond(int slot) {
  return dynamic_cast<SecondUndoRecord*>(g_UndoSlots[slot].parts[kUndoPartSecond].get());
}

// The saved file must still open: a file deleted or made unreadable since shows the system's
// reason with its path, and the second spectrum is cleared.  The step keeps its place in the
// history without its second spectrum, so a further undo or redo through it does not try again.
bool Reopens(const std::string& path, int slot) {
  platform::File file;
  if (file.Open(path, "rb")) return true;
  ShowSystemErrorBox(file.Error(), "Could Not Re-Open File", path);
  if (SecondUndoRecord* second = SavedSecond(slot)) second->shown = 0;
  g_Busy = 1;
  ClearSecondSpectrum();
  return false;
}

// A second spectrum that comes back as the same spectrum as the displayed one says so on the
// plot's status line: the plotted traces differ by less than 10 counts in all over the channels
// both have (the first and last ten left out), and the two calibrations agree near the end.  On a
// logarithmic axis with a visible second trace the status line names the second file instead
// (nothing after arithmetic, whose second spectrum is no file of its own).
void CheckSecondSpectrum(bool arithmetic) {
  const double scale = std::pow(10.0, g_SecondLogShift) * g_SecondMultiplier;
  if (g_PlotLogY == 1 && scale != 0.0) {
    ShowPlotStatusText(arithmetic ? std::string() : g_SecondFilePath);
    return;
  }
  const int last = std::min({g_SecondChannelCount, g_PrimaryChannelCount, kPlotValueCapacity}) - 11;
  double difference = 0.0;
  for (int c = 10; c <= last; ++c) difference += std::fabs(g_PlotPrimaryValues[c] - g_PlotSecondValues[c]);
  const double gain = g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm];
  const double primaryEnd = ChannelToEnergy(g_PrimaryChannelCount - 10);
  const double secondEnd = SecondChannelToEnergy(g_SecondChannelCount - 10);
  if (std::fabs(primaryEnd - secondEnd) > gain / 10.0) difference = 100.0;
  if (difference < 10.0 && g_SecondLoaded == 1) ShowPlotStatusText(" Duplicate Second Spectrum Loaded ");
}

// The calibration page's radio of the target put back, run as if clicked.
void RunCalibrationTargetHandler() {
  switch (g_CalibrationTarget) {
    case kTargetSecond: OnApplyTarget(kTargetSecond); break;
    case kTargetBoth: OnApplyTarget(kTargetBoth); break;
    default: OnApplyTarget(1); break;
  }
}

// The second spectrum's display completed again from the values put back: the module file
// opened again for its records, the second-spectrum loader (which reads nothing while
// g_UndoReloading is 1), the calibration page's choice of spectrum, and both traces on the plot.
void ShowSecondSpectrumAgain(const SecondUndoRecord& saved, bool arithmetic) {
  MainWindowControls& controls = Controls();
  if (!arithmetic) controls.ShowControl(kLibraryNoticeId, saved.fileKind == kLibraryFileKind);
  if (saved.fileKind == kModuleFileKind) {
    SpectrumRecord request;
    request.Action = 0;
    request.Slot = kModuleSecondSlot;
    std::snprintf(request.Path, sizeof request.Path, "%s", saved.filePath.c_str());
    ProcessSpectrumRecordRequest(request);
  }
  g_UndoReloading = 1;
  ReadSecondSpectrumRecord(saved.filePath, saved.fileName, saved.recordNumber, saved.fileKind);
  g_UndoReloading = 0;
  g_Busy = 1;
  g_SecondFileName = saved.fileName;
  if (g_SecondLoaded == 1) {
    if (arithmetic || saved.fileKind != kLibraryFileKind) controls.ShowControl(kLibraryNoticeId, false);
    for (int id : kTargetGroupIds) controls.ShowControl(id, true);
    RunCalibrationTargetHandler();
  }
  // Loading the trace resets the plot's transform of it: the saved one goes back after.
  HandSecondToPlot(true);
  g_SecondOffset = saved.offset;
  g_SecondLogShift = saved.logShift;
  g_SecondMultiplier = saved.multiplier;
  g_SecondMultiplierLog10 = saved.multiplierLog10;
  RescalePlotY();
  CheckSecondSpectrum(arithmetic);
}

// After the displayed spectrum came back: the second spectrum as the saved state has it, or none.
void RestoreSecondAlongside(const SecondUndoRecord* saved, int shownBefore, bool arithmetic) {
  if (saved == nullptr || saved->shown == 0) {
    if (shownBefore == 1) ClearSecondSpectrum();
    return;
  }
  ShowSecondSpectrumAgain(*saved, arithmetic);
}

// Shows record g_CurrentRecord + 1 as stepping to it does, without a message line or a step.
void StepToRecordAfterCurrent() {
  g_ProgrammaticRecordStep = 1;
  g_Busy = 1;
  OnNextRecord();
  g_ProgrammaticRecordStep = 0;
  g_Busy = 1;
}

void ShowSavedReadouts(const DisplayedUndoRecord& saved, bool savedNeutronText) {
  ShowTimes(saved.liveTime, saved.realTime, kUndoTimeNaBelow);
  const std::string neutrons =
      savedNeutronText ? saved.neutronText
                       : NeutronText(saved.neutronCounts, saved.neutronTime, LoadedFileGivesNeutronRate(),
                                     LoadedFileNeutronsSeeFile(), NeutronRounding::kHalfUp);
  Controls().SetControlText(kNeutronBoxId, neutrons);
}

// The display as it was before any file.
void ShowEmptyDisplay() {
  ResetSpectrumDefaults();
  if (g_PlotLogY == 1) {
    g_PlotYMax = 1000;
    SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  }
  ClearFoundPeaks();
  CloseCountRateChart(true);
  CloseDetectorViews();
  OnClearTable();
  if (g_FileParametersOpen == 1) OnFileParameters();
  ShowTargetCalibrationAndRedraw();
  RedrawPlot();
}

// A spectrum the count-rate chart had summed and shown as a record after the file's own is
// appended again, in the next free slot: after the chart's slots, or after the file's records
// when every record has a slot of its own (a display-slot count of 0).  Only while a slot below
// the table's end is free and its counts fit after the previous slot's; otherwise the file keeps
// its own record count, and the saved counts are shown all the same.
bool AppendSummedRecord(const DisplayedUndoRecord& saved) {
  const bool slotPerRecord = g_DisplaySlotCount <= 0;
  const SummedSlot next = NextSummedSlot(saved.channelCount);
  if (next.slot == 0) return false;
  const int slot = next.slot, previous = slot - 1, first = next.firstChannel;
  double* counts = g_LoadedCounts.Span(first, saved.channelCount);
  if (counts == nullptr && saved.channelCount > 0) return false;
  std::copy(saved.counts.begin(), saved.counts.end(), counts);

  if (!slotPerRecord) g_DisplaySlotCount = slot;
  g_DisplaySlot = slot;
  g_ShownRecordCount += 1;
  g_CurrentRecord = g_ShownRecordCount;
  Controls().SetControlText(kRecordBoxId, FormatRecordBox(g_CurrentRecord, g_ShownRecordCount));
  g_RecordFirstChannel[slot] = first;
  g_RecordChannelCounts[slot] = saved.channelCount;
  RecordCalibrationTable& t = g_RecordCalibCoeffs;
  t.offset[slot] = saved.slotCoeffs[0], t.gain[slot] = saved.slotCoeffs[1], t.x2[slot] = saved.slotCoeffs[2];
  t.x3[slot] = saved.slotCoeffs[3], t.x4[slot] = saved.slotCoeffs[4];
  g_RecordNeutronCounts[slot] = saved.neutronCounts;
  g_RecordNeutronTimes[slot] = saved.neutronTime;
  g_RecordLiveTimes[slot] = saved.liveTime;
  g_RecordRealTimes[slot] = saved.realTime;
  std::snprintf(g_RecordDescriptions[slot], kRecordDescriptionSize, "%s", "None ");
  std::copy(std::begin(g_RecordDates[previous]), std::end(g_RecordDates[previous]), g_RecordDates[slot]);
  std::copy(std::begin(g_RecordTimes[previous]), std::end(g_RecordTimes[previous]), g_RecordTimes[slot]);
  return true;
}

// The read-outs as the main window showed them when the step was recorded: the reload shows the
// file as opening it does, and the texts the analyst saw go back over it unchanged.
void ShowSavedReadoutTexts(const DisplayedUndoRecord& saved) {
  Controls().SetControlText(kLiveTimeBoxId, saved.liveText);
  Controls().SetControlText(kDeadTimeBoxId, saved.deadText);
  Controls().SetControlText(kNeutronBoxId, saved.neutronText);
}

// How the calibration was shown: the stored choice (the channel view among them, with what it put
// aside) and the box that keeps the calibration for the next file, which the reload set as an
// opening does.
void PutBackCalibrationChoice(int slot) {
  const auto* cal = dynamic_cast<const CalibrationUndoRecord*>(g_UndoSlots[slot].parts[kUndoPartCalibration].get());
  if (cal == nullptr) return;
  g_StoredCalibrationChoice = cal->storedChoice;
  g_AxisToggleSaved = cal->axis;
  g_KeepCalibration = cal->keepCalibration;
  Controls().CheckControl(kKeepCalibrationCheckId, g_KeepCalibration);
}

// The texts of the stored choice and the energy read-out as they were, once nothing more redraws.
void ShowSavedChoiceText(const ShellUndoRecord* shell) {
  if (shell != nullptr) Controls().SetControlText(kStoredCalibComboId, shell->comboText);
  if (g_StoredCalibrationChoice == 0) Controls().SetControlText(kEnergyReadoutBoxId, "NA");
}

void ReloadAndOverlay(const DisplayedUndoRecord& saved, int slot) {
  g_FromRecentList = 1;
  g_UndoReloading = 1;
  OpenFileAt(saved.filePath);
  g_Busy = 1;
  g_FromRecentList = 0;
  g_UndoReloading = 0;

  // The record the opening shows is shown as opening the file shows it: stepping to it again read
  // it another way for some readers (a portal log's record 1 under another description, a
  // library-read file's records at another gain).
  const int opened = g_CurrentRecord;
  g_CurrentRecord = saved.currentRecord;
  if (g_CurrentRecord > g_ShownRecordCount && !AppendSummedRecord(saved)) g_CurrentRecord = g_ShownRecordCount;
  if (g_ShownRecordCount > 1 && g_CurrentRecord != opened) {
    g_AnimateChanges = 0;
    g_DoubleBinCount = 0;
    g_CurrentRecord -= 1;
    StepToRecordAfterCurrent();
  }
  // The saved state over what the file gave: counts, calibration, window, peaks and the rest.
  const int secondShown = g_PlotSecondLoaded;
  PutBackUndoParts(kUndoLoadFile, slot);
  PutBackCalibrationChoice(slot);
  HandSpectraToPlot();
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  ShowSavedReadoutTexts(saved);
  // Found peaks belong to the calibration page: they come back only when it was the page shown.
  const auto* shell = dynamic_cast<const ShellUndoRecord*>(g_UndoSlots[slot].parts[kUndoPartShell].get());
  if (shell != nullptr && shell->activeTab == kCalibrationTab) {
    RestoreViewStep(kUndoFoundPeaks, slot);
  } else {
    g_FoundPeakCount = 0;
  }
  // A neutron counter's multiplicity file draws a second trace of its own, the Poisson
  // distribution of its counts, and the reload drew it again: it is no second spectrum to load.
  const SecondUndoRecord* second = SavedSecond(slot);
  const bool filesOwnTrace = g_NeutronFileLoaded == 1 && second != nullptr && second->filePath.empty();
  if (!filesOwnTrace) RestoreSecondAlongside(second, secondShown, false);
  ShowTargetCalibrationAndRedraw();
  ShowSavedChoiceText(shell);
}

}  // namespace

bool RestoresByReload(int action) {
  return action == kUndoRecordStep || action == kUndoSecondSpectrum || action == kUndoSpectrumArithmetic ||
         action == kUndoLoadFile;
}

void RestoreRecordStep(int slot) {
  const DisplayedUndoRecord* saved = SavedDisplay(slot);
  if (saved == nullptr) return;
  g_Busy = 1;
  g_CurrentRecord = saved->currentRecord - 1;
  g_SpectrumLoaded = saved->spectrumLoaded;
  StepToRecordAfterCurrent();
  PutBackUndoParts(kUndoRecordStep, slot);
  ShowSavedReadouts(*saved, true);
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);
  if (g_PrimaryChannelCount > 0) HandSpectraToPlot();
  EnableRoiResultsUpdate();
  platform::Host().RepaintNow();
}

void RestoreLoadFile(int slot) {
  const DisplayedUndoRecord* saved = SavedDisplay(slot);
  if (saved == nullptr) return;
  g_Busy = 1;
  if (!saved->filePath.empty() && !Reopens(saved->filePath, slot)) return;
  // A second file gone since: the primary side comes back all the same.
  if (const SecondUndoRecord* second = SavedSecond(slot); second != nullptr && second->shown == 1 &&
                                                          !second->filePath.empty()) {
    Reopens(second->filePath, slot);
  }
  if (saved->filePath.empty()) {
    ShowEmptyDisplay();
  } else {
    ReloadAndOverlay(*saved, slot);
  }
  EnableRoiResultsUpdate();
  RedrawPlot();
  platform::Host().RepaintNow();
}

void RestoreSecondSpectrum(int slot) {
  const SecondUndoRecord* saved = SavedSecond(slot);
  if (saved == nullptr) return;
  g_Busy = 1;
  if (g_PlotSecondLoaded == 1 && saved->shown == 0) {
    ClearSecondSpectrum();
    return;
  }
  if (saved->filePath.empty() || !Reopens(saved->filePath, slot)) return;
  PutBackUndoParts(kUndoSecondSpectrum, slot);
  if (g_PeakLabelsShown == 1) {
    ShowPeakLabelControls();
  } else {
    HidePeakLabelControls();
  }
  ShowSecondSpectrumAgain(*saved, false);
}

void RestoreSpectrumArithmetic(int slot) {
  const DisplayedUndoRecord* saved = SavedDisplay(slot);
  if (saved == nullptr) return;
  g_Busy = 1;
  const int secondShown = g_PlotSecondLoaded;
  PutBackUndoParts(kUndoSpectrumArithmetic, slot);
  ShowSavedReadouts(*saved, false);
  HandSpectraToPlot();
  if (g_FileParametersOpen == 1) OnFileParameters();
  RestoreSecondAlongside(SavedSecond(slot), secondShown, true);
  EnableRoiResultsUpdate();
}
