#include "shell/EnterKeyCommand.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/AppUpcalls.h"
#include "app/MainWindowControls.h"
#include "app/ModelessWindow.h"
#include "app/ProgramInfo.h"
#include "app/Undo.h"
#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationStore.h"
#include "load/EnterKey.h"
#include "load/RecordFollowUp.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "nuclides/EnergySearchPage.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "plot/LineMarkers.h"
#include "plot/PlotServices.h"
#include "plot/PlotUpcalls.h"
#include "second/SecondLoadFile.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/RecordStepCommand.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/SecondStores.h"

namespace {

constexpr int kEnergySearchTab = 2;
constexpr int kCalibrationTab = 3;
constexpr double kOffsetLimit = 3000.0;
constexpr double kUsableTerm = 0.0001;
constexpr double kPeakProximity = 1.5;  // channels

// The focus goes back to the plot's key edit, but never out of the open ROI settings window.
void FocusPlotKeysIfFree() {
  if (g_SpectrumLoaded == 1 && g_LabelDialogOpen == 0) GetPlotHost().FocusPlotKeys();
}

// Another record of the second file.
void ChangeSecondRecord(const std::string& before, const std::string& now) {
  const int oldNumber = LeadingInteger(before);
  int newNumber = LeadingInteger(now);
  if (newNumber <= 0) {
    newNumber = oldNumber;
  } else if (newNumber > g_SecondRecordCount) {
    platform::Host().MessageBeep(0);
    newNumber = g_SecondRecordCount;
  }
  Controls().SetControlText(kSecondRecordBoxId, FormatRecordBox(newNumber, g_SecondRecordCount));
  if (newNumber == oldNumber) return;

  if (g_Busy != 1) RecordUndoStep(kUndoSecondSpectrum);
  g_SecondRecordFromEnter = 1;
  const SecondRecordStep read = ReadAnotherSecondRecord(newNumber);
  g_SecondRecordFromEnter = 0;
  // A record that could not be read was named in its own message and changed nothing.
  if (read == SecondRecordStep::Kept) return;
  if (read == SecondRecordStep::Failed) {
    platform::Host().MessageBox(
        std::string("Error reading record data.\n\nIf this is record contains valid spectra\nplease report to ") +
            kSupportEmail + ".",
        " Record Data Error", platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
  if (g_CalibrationTarget == 2) {
    ShowCalibrationReadouts();
    ShowCalibrationInMainBoxes(true);
  } else if (g_CalibrationTarget == 3) {
    PutAsideForAnimation();
    CopyPrimaryCalibrationToSecond();
    AnimateToCalibrationInForce();
    UpdateXScrollBar();
  }
}

// What every typed offset or gain does before its value is looked at.
void PrepareCalibrationEdit() {
  if (g_IdentResults.count > 0 || g_IdentResultsShown == 1) {
    if (g_ShownResultsAnalysis == 1) Controls().SetControlText(1032, "Telva's Analysis\n(Needs Update)");
    if (g_ShownResultsAnalysis == 2) Controls().SetControlText(1033, "Merix's Analysis\n(Needs Update)");
  }
  if (ModelessWindow* popup = PlotInput().popupWindow) popup->Destroy();
  g_AnimateChanges = 1;
  g_AnimateRoiBounds = 1;
  PutAsideForAnimation();
}

void RefuseCalibrationValue() {
  platform::Host().MessageBeep(0);
  ShowTargetCalibrationAndRedraw();
  FocusPlotKeysIfFree();
}

void StoreTerm(EnergyCalibration::Term term, double value) {
  TargetCalibration().coeffs[term] = value;
  if (g_CalibrationTarget == 3) g_SecondCalibration.coeffs[term] = value;
}

// Energy-search page: the marker energy fills Energy #1, then Energy #2.
void HandMarkerToEnergySearch() {
  EnergySearchState& search = g_EnergySearch;
  const std::string text = platform::FormatPrintf("%.2f", g_MarkerEnergy);
  if (g_SearchEnergyToggle == 1) {
    search.energyText[1] = text;
    g_SearchEnergyToggle = 0;
  } else {
    search.energyText[0] = text;
    search.energyText[1] = "NA";
    g_SearchEnergyToggle = 1;
  }
  const double first = platform::Atof(search.energyText[0]);
  const double second = platform::Atof(search.energyText[1]);
  if ((first == 0.0 && second > 0.0) || first == second) {
    search.energyText[0] = search.energyText[1];
    search.energyText[1] = "NA";
    g_SearchEnergyToggle = 1;
  }
  for (int k = 0; k < 2; ++k) search.energy[k] = platform::Atof(search.energyText[k]);
  UpdateEnergySearchPage();
}

// Calibration page: the marker channel becomes a user line unless a found peak lies
// within 1.5 channels.  Returns false when the handler ends there.
bool AddMarkerAsUserLine() {
  const double channel = g_MarkerChannel;
  const int count = std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity);
  for (int i = 0; i < count; ++i) {
    if (std::fabs(g_FoundPeaks[i].position - channel) < kPeakProximity) return false;
  }
  // A full list keeps no further entry (writing it would land behind the list).
  if (count < kFoundPeakCapacity) {
    FoundPeak line;
    line.position = channel;
    line.strength = 0.0;
    line.kind = kFoundPeakKindUserLine;
    line.source = -1;
    g_FoundPeaks[count] = line;
    if (g_Busy != 1) RecordUndoStep(kUndoFoundPeaks);
    g_FoundPeakCount = count + 1;
  }
  UpdatePlotLineMarkers();
  int last = -1;
  const int markers = std::clamp(g_LineMarkerCount, 0, kLineMarkerCapacity);
  for (int i = 0; i < markers; ++i) {
    if (g_LineMarkerKinds[i] > 3 && g_LineMarkerPositions[i] == channel) last = i;
  }
  if (last >= 0) AddPointAtLineMarker(last);
  return true;
}

// A typed offset or gain is in force.
void SettleManualCalibration() {
  g_RefreshInProgress = 0;
  if (g_FoundPeakCount > 0) g_PlotMarkersStale = 1;
  Controls().SetControlText(kStoredCalibrationComboId, "Manual Adjustment Made");
  if (g_CalibrationTarget != 2 && g_FileHasRecordCalibrations != 1) {
    g_KeepCalibration = 1;
    Controls().CheckControl(kKeepCalibrationCheckId, 1);
  }
  const int busy = g_Busy;
  g_Busy = 1;
  ShowTargetCalibrationAndRedraw();
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  if (g_SystemType == 88) UpdatePlotLineMarkers();
  g_Busy = busy;
  FocusPlotKeysIfFree();
  EnableRoiResultsUpdateOnce();
  if (g_CalibrationPoints.count > 0) ShowCalibrationPoints();
}

// The key's work, the loader's read of a typed record first; returns what that read leaves to the
// windows.
RecordStepOutcome ApplyEnterKey() {
  const EnterKeyEdits edits = TakeEnterKeyEdits();
  const EnterKeyTexts& before = edits.before;
  const EnterKeyTexts& now = edits.now;
  const bool recordChanged = now.record != before.record;
  const bool offsetChanged = now.offset != before.offset;
  const bool gainChanged = now.gain != before.gain;

  const RecordStepOutcome step = ReadTypedRecordNumber(edits);
  if (now.secondRecord != before.secondRecord && g_SecondLoaded == 1) {
    ChangeSecondRecord(before.secondRecord, now.secondRecord);
  }

  bool undoRecorded = false;
  auto recordCalibrationUndo = [&undoRecorded] {
    if (!undoRecorded && g_Busy != 1) RecordUndoStep(kUndoCalibrationAndView);
    undoRecorded = true;
  };
  if (offsetChanged) {
    PrepareCalibrationEdit();
    const double offset = platform::Atof(now.offset);
    if (!(offset >= -kOffsetLimit && offset <= kOffsetLimit)) {
      RefuseCalibrationValue();
      return step;
    }
    recordCalibrationUndo();
    StoreTerm(EnergyCalibration::kOffsetTerm, offset);
  }
  if (gainChanged) {
    PrepareCalibrationEdit();
    const double gain = platform::Atof(now.gain);
    const bool curved = TargetCalibration().coeffs[EnergyCalibration::kQuadraticTerm] >= kUsableTerm;
    // A value that is no number at all ("inf", "nan") is refused like a gain of 0.
    if (!std::isfinite(gain) || (gain <= 0.0 && !curved)) {
      RefuseCalibrationValue();
      return step;
    }
    recordCalibrationUndo();
    StoreTerm(EnergyCalibration::kGainTerm, gain);
  }

  if ((!offsetChanged && !gainChanged) || recordChanged) {
    // A typed record that ended double binning takes the marker line away (the record step's
    // reaction switches it off): there is no line to hand on.
    const bool markerLineOn = g_MarkerLineOn == 1 && !step.markerLineOff;
    if (markerLineOn && g_ActiveMainTab == kEnergySearchTab) {
      HandMarkerToEnergySearch();
    } else if (markerLineOn && g_ActiveMainTab == kCalibrationTab) {
      if (!AddMarkerAsUserLine()) return step;
    }
    FocusPlotKeysIfFree();
  } else {
    SettleManualCalibration();
  }
  return step;
}

}  // namespace

void OnEnterKey() { ReactToRecordStep(ApplyEnterKey()); }

void OnRecordNumberKillFocus() {
  const RecordStepOutcome step = ApplyEnterKey();
  GetPlotHost().FocusPlotKeys();
  ReactToRecordStep(step);
}
