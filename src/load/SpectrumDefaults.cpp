#include "load/SpectrumDefaults.h"

#include <algorithm>

#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "app/Settings.h"
#include "app/ShellHelpers.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationStore.h"
#include "load/FileParameters.h"
#include "load/RecordNavigation.h"
#include "platform/HostServices.h"
#include "plot/PlotEngine.h"
#include "plot/PlotMouse.h"
#include "plot/PlotStore.h"

namespace {

constexpr double kNoFileGain = 3.0;

void ResetPrimaryCalibration() {
  EnergyCalibration& c = g_PrimaryCalibration;
  std::fill(std::begin(c.coeffs), std::end(c.coeffs), 0.0);
  c.coeffs[EnergyCalibration::kGainTerm] = kNoFileGain;
  c.form = kQuadraticForm;
  c.pairs.on = 0;
  c.pairs.count = 0;
  c.table.count = 0;
  c.table.boundary = 0;
}

void ShowEmptySpectrum() {
  g_PrimaryChannelCount = kClearedDisplayChannels;
  std::fill(g_PrimaryCounts, g_PrimaryCounts + kClearedDisplayChannels + 2, 0.0);
  double record[kPlotDataRecordSize] = {
      1, double(kClearedDisplayChannels), 0, kNoFileGain, 0, double(g_ColorPrefs[kColorPrefPlot1InEffect])};
  SetPrimaryPlotData(record, std::span<const double>(g_PrimaryCounts + 1, kClearedDisplayChannels));
}

}  // namespace

void ResetSpectrumDefaults() {
  MainWindowControls& controls = Controls();
  g_PlotXMin = 0;
  g_PlotXMax = 3000;
  SetPlotXRange(g_PlotXMin, g_PlotXMax);
  g_PlotYMin = 0;
  g_PlotYMax = 10;
  SetPlotYRange(g_PlotYMin, g_PlotYMax, g_PlotLogY);

  g_FewBinSpectrum = 0;
  g_DetectorResolutionMask = 4;
  g_SpectrumLoaded = 0;
  ResetPrimaryCalibration();
  ShowEmptySpectrum();

  g_DisplaySlot = 0;
  for (int id : {kLiveTimeBoxId, kDeadTimeBoxId, kNeutronBoxId}) controls.SetControlText(id, "       ");
  controls.SetControlText(kDescriptionEditId, "");
  g_FileInstrumentInfo[0] = '\0';
  g_CurrentRecord = 0;
  g_ShownRecordCount = 0;
  // Every other writer of the record box shows "%ld  of  %ld", with two blanks each side.
  controls.SetControlText(kRecordBoxId, kNoRecordsText);

  for (int id : kSpectrumControlIds) controls.EnableControl(id, false);
  for (int id : kSpectrumCommandIds) controls.EnableCommand(id, false);
  g_SecondSpectrumAllowed = 0;
  controls.EnableControl(kAnyFileButtonId, false);

  controls.SetControlText(kOffsetEditId, "   ");
  controls.SetControlText(kGainEditId, "   ");
  controls.SetControlText(kStoredCalibrationComboId, "       ");

  // The detector layout window, the count-rate chart and the file parameters window close here
  // once they exist; none of them can be open before its capability is built.

  controls.SetControlText(kDateBoxId, " ");
  controls.SetControlText(kTimeBoxId, " ");
  ClearCursorReadout();
  UpdateCalibrationReadout();
  if (g_CalibrationPoints.count > 0) RefillCalibrationPointList();
  controls.SetControlText(kDescriptionEditId, "");
  platform::Host().RepaintNow();
}

void ForgetShownFile() {
  CloseFileInfoWindows();
  // The title of a window with no file in it.
  UpdateWindowTitle(kNoFileTitle);
}
