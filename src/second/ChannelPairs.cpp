#include "second/ChannelPairs.h"

#include <algorithm>
#include <cmath>

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "app/ShellHelpers.h"
#include "app/Undo.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationPage.h"
#include "calibration/EnergyConversion.h"
#include "load/FileParameters.h"
#include "load/PrimaryPlotData.h"
#include "load/RecordDisplay.h"
#include "peaks/PeakFinder.h"
#include "platform/HostServices.h"
#include "plot/LineMarkers.h"
#include "plot/PlotEngine.h"
#include "plot/PlotHost.h"
#include "plot/PlotView.h"
#include "second/SecondLoadFile.h"
#include "second/SpectrumArithmetic.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

using namespace second_ids;

constexpr int kFewestChannels = 8;
constexpr int kKeepCalibrationBox = 1015;
constexpr int kChannelsText = 1004;
constexpr int kCalibrationTab = 3;

int Slot() { return std::clamp(g_DisplaySlot, 0, kRecordSlots - 1); }

void LayOutLabels() {
  const double cmd[] = {APLOT_LAYOUT_PEAK_LABELS};
  const double data[] = {0};
  const std::string texts[] = {std::string()};
  AplotCommand(cmd, data, texts);
}

// How many halvings the display shows now, plus the one asked for.
int HalvingsAfterThisOne() {
  int asRead = g_RecordChannelCounts[Slot()];
  int halvings = 0;
  while (asRead > g_PrimaryChannelCount && asRead >= 16) {
    ++halvings;
    asRead /= 2;
  }
  return halvings + 1;
}

void KeepEnergiesInPlace(double h) {
  double* k = g_PrimaryCalibration.coeffs;
  const double q = (h - 0.5) / (h / 2.0 - 0.5);
  k[EnergyCalibration::kOffsetTerm] += k[EnergyCalibration::kGainTerm] / 2.0;
  k[EnergyCalibration::kGainTerm] *= 2.0;
  k[EnergyCalibration::kQuadraticTerm] *= q * q;
  k[EnergyCalibration::kCubicTerm] *= q * q * q;
  k[EnergyCalibration::kQuarticTerm] *= q * q * q * q;
}

// In channel view the X units are the channels themselves: what was at channel x is now at x / 2.
void HalveChannelWindow() {
  g_PlotXMax /= 2.0;
  // A window whose left end lay beyond the new right end would be refused: it starts at 0 then.
  if (g_PlotXMin >= g_PlotXMax) g_PlotXMin = 0.0;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
}

void HalveRoiBounds() {
  RoiTable& t = g_RoiTable;
  const int rois = std::clamp(g_RoiCount, 0, kRoiCapacity);
  g_PreciseInverseRois = 1;
  for (int i = 0; i < rois; ++i) {
    t.lowerEnergy[i] /= 2.0;
    t.upperEnergy[i] /= 2.0;
    t.lowerChannel[i] = EnergyToChannel(t.lowerEnergy[i]);
    t.upperChannel[i] = EnergyToChannel(t.upperEnergy[i]);
  }
  g_PreciseInverseRois = 0;
}

// The found peaks and line markers were placed on the channels before the halving: a highlighted
// line would name another line of the rebuilt markers (a click would calibrate with it), and the
// peaks must be searched again on the halved counts.
void ResetPeakDisplay() {
  g_HighlightedMarker = -1;
  g_MarkerHighlightShown = 0;
  g_PeakSearchNeeded = 1;
}

// The calibration page's search over the halved counts, recording no undo step and keeping the
// threshold the user set on the page.
void SearchPeaksOnCalibrationPage() {
  const int busy = g_Busy;
  const int keepThreshold = g_KeepPageThreshold;
  g_Busy = 1;
  g_KeepPageThreshold = 1;
  FindPeaksAuto();
  g_KeepPageThreshold = keepThreshold;
  g_Busy = busy;
}

}  // namespace

double RebinPrimaryByPairsNow(int halvings) { return RebinDisplayedRecordByPairs(halvings); }

void OnDoubleBin() {
  if (g_SpectrumLoaded != 1) return;
  if (g_PrimaryChannelCount / 2 < kFewestChannels) {
    platform::Host().MessageBox("Sorry.  Re-binning to less than 8 channels not allowed.", "Vantorel Warning",
                                platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return;
  }
  g_DoubleBinCount = HalvingsAfterThisOne();
  RecordStepDiscardingResults(kUndoCalibrationAndView, g_Busy == 0);
  Controls().SetControlText(kChannelsText, "Channels are Double Binned.");

  const int labels = std::clamp(g_PeakLabelCount, 0, kPeakLabelSlots);
  for (int i = 0; i < labels; ++i) g_PeakLabels[i].position = ChannelToEnergy(g_PeakLabels[i].position);
  const double h = RebinPrimaryByPairsNow(g_DoubleBinCount);
  const bool channelView = g_StoredCalibrationChoice == 0;
  if (!channelView && h > 1.0) {
    KeepEnergiesInPlace(h);
  } else if (channelView) {
    // Channels are the X units: the window and the marker line follow the halved channels.
    HalveChannelWindow();
    g_MarkerEnergy /= 2.0;
  }
  g_MarkerChannel = EnergyToChannel(g_MarkerEnergy);
  if (channelView) HalveRoiBounds();
  for (int i = 0; i < labels; ++i) g_PeakLabels[i].position = EnergyToChannel(g_PeakLabels[i].position);
  if (labels > 0) LayOutLabels();

  if (g_KeepCalibration != 1) {
    g_KeepCalibration = 1;
    Controls().CheckControl(kKeepCalibrationBox, 1);
  }
  ComputeVisibleYRange();
  HandSpectraToPlot();
  ResetPeakDisplay();
  if (g_ActiveMainTab == kCalibrationTab) SearchPeaksOnCalibrationPage();
  UpdateCalibrationReadout();
  if (g_CalibrationPoints.count > 0) RefillCalibrationPointList();
  if (g_CalibrationTarget != 2) ShowCalibrationInMainBoxes(false);
  UpdatePlotLineMarkers();
  ShowPlotStatusText("  Data is Double Binned  ");
  // The ROI results were fitted on the channels before the halving.
  EnableRoiResultsUpdateOnce();
  if (g_FileParametersOpen == 1) OnFileParameters();
  GetPlotHost().FocusPlotKeys();
}

void OnCopyPrimaryToSecond() {
  if (g_Busy == 0) RecordUndoStep(kUndoSecondSpectrum);
  g_SecondFilePath = g_CurrentFilePath;
  g_SecondFileName = g_CurrentFileName;
  g_SecondPairsSwitchedOff = 0;
  g_SecondTableSwitchedOff = 0;

  const int channels = std::clamp(g_PrimaryChannelCount, 0, kSecondCountsCapacity);
  g_SecondChannelCount = channels;
  std::copy(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + channels, g_SecondCounts);

  g_SecondCalibration = g_PrimaryCalibration;
  if (g_PrimaryCalibration.pairs.on <= 0) g_SecondCalibration.pairs.on = 0;
  g_SecondFileCalibration = g_SecondCalibration;

  const int slot = Slot();
  g_SecondLiveTime = g_RecordLiveTimes[slot];
  g_SecondRealTime = g_RecordRealTimes[slot];
  g_SecondNeutronCounts = g_RecordNeutronCounts[slot];
  g_SecondNeutronTime = g_RecordNeutronTimes[slot];

  for (int id : {kRecordLabel, kPreviousButton, kNextButton, kRecordBox, kLibraryFileLabel}) {
    Controls().ShowControl(id, false);
  }
  g_SecondLoaded = 1;
  HandSecondToPlot(true);
  for (int id : {kSubtractCommand, kAddCommand, kApplyGainCommand, kResetOffsetCommand, kNormalizeCommand,
                 kClearForUndoCommand, kClearCommand}) {
    Controls().EnableCommand(id, true);
  }
  g_SecondNormalizable = 1;
  Controls().EnableControl(kFileNameBox, true);
  Controls().SetControlText(kFileNameBox, "  Copied from Primary Spectra");
  g_SecondRecordNumber = 1;
  g_SecondRecordCount = 1;
  ShowPlotStatusText(" Duplicate Second Spectrum Loaded ");
  OfferCalibrationTargets();
  PostMessageLine("INFO> Copied to Second Spectrum.");
}
