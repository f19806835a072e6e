/*
 * Puts a loaded spectrum's values into the display globals, runs ResetSpectrumDefaults once and
 * compares the globals and controls with the display that stands when no file is open. The state
 * is global, so the fill uses values that differ from the expected defaults; a field the reset
 * passed over then shows its loaded value. The plot host, controls and upcall log are set up
 * before the fill, since the controls take the fill's texts and the log must be listening when the
 * reset makes its calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainState.h"
#include "app/MainWindowControls.h"
#include "calibration/CalibrationStore.h"
#include "load/SpectrumDefaults.h"
#include "plot/PlotAxes.h"
#include "plot/PlotHost.h"
#include "plot/PlotStore.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

// A display as a load leaves it: a calibrated spectrum of 4096 channels with its read-outs.
void FillLoadedState(MainWindowControls& controls) {
  g_SpectrumLoaded = 1;
  g_FewBinSpectrum = 1;
  g_DetectorResolutionMask = 1;
  g_PrimaryChannelCount = 4096;
  // Elements 0 to 4097 are filled, one on either side of channels 1 to 4096, so each element the
  // test later expects to be 0 held 7 before the reset.
  for (int i = 0; i < 4098; ++i) g_PrimaryCounts[i] = 7;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm] = 1.5;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 0.73;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm] = 1e-12;
  g_PrimaryCalibration.form = kQuarticForm;
  g_PrimaryCalibration.pairs.on = 1;
  g_PrimaryCalibration.pairs.count = 5;
  g_PrimaryCalibration.table.count = 4096;
  g_PrimaryCalibration.table.boundary = 1;
  g_DisplaySlot = 1;
  g_CurrentRecord = 3;
  std::snprintf(g_FileInstrumentInfo, sizeof g_FileInstrumentInfo, "%s", "Some Instrument");
  g_SecondSpectrumAllowed = 1;
  controls.SetControlText(kRecordBoxId, "3  of  9");
  controls.SetControlText(kDescriptionEditId, "sample.spe");
  // Enabled here so that the disabled state expected later can only come from the reset.
  for (int id : kSpectrumControlIds) controls.EnableControl(id, true);
  controls.EnableControl(kAnyFileButtonId, true);
}

}  // namespace

TEST(ResetSpectrumDefaults, ReturnsToTheNoFileDisplay) {
  ScriptedHostGuard host;
  RecordingPlotHost plot;
  PlotHostScope plotScope(plot);
  ControlsScope controls;
  UpcallLog log;
  InitPlotBox(100, 50, 700, 450, 0);
  // Set to 1 because the reset must keep it; starting from 0, a kept flag and a cleared one would
  // look alike.
  g_PlotLogY = 1;
  FillLoadedState(*controls);
  g_CalibrationPoints.count = 2;

  ResetSpectrumDefaults();

  EXPECT_EQ(g_PlotXMin, 0);
  EXPECT_EQ(g_PlotXMax, 3000);
  EXPECT_EQ(g_PlotYMin, 0);
  EXPECT_EQ(g_PlotYMax, 10);
  EXPECT_EQ(g_YAxisState.yMax, 10);
  EXPECT_EQ(g_YAxisState.logY, 1);  // the log flag in force stays
  EXPECT_EQ(g_FewBinSpectrum, 0);
  EXPECT_EQ(g_DetectorResolutionMask, 4);
  EXPECT_EQ(g_SpectrumLoaded, 0);

  const EnergyCalibration& c = g_PrimaryCalibration;
  EXPECT_EQ(c.coeffs[EnergyCalibration::kOffsetTerm], 0);
  // At gain 3 and offset 0, channel 1000 falls on 3000, the right end of the x axis, so the 1005
  // channels reach just past the plot.
  EXPECT_EQ(c.coeffs[EnergyCalibration::kGainTerm], 3);
  EXPECT_EQ(c.coeffs[EnergyCalibration::kQuarticTerm], 0);
  EXPECT_EQ(c.form, kQuadraticForm);
  EXPECT_EQ(c.pairs.on, 0);
  EXPECT_EQ(c.pairs.count, 0);
  EXPECT_EQ(c.table.count, 0);
  EXPECT_EQ(c.table.boundary, 0);

  EXPECT_EQ(g_PrimaryChannelCount, 1005);
  // ASSERT stops at the first bad element, which spares up to 1007 messages for one missed clear.
  for (int element = 0; element <= 1006; ++element) ASSERT_EQ(g_PrimaryCounts[element], 0) << element;
  EXPECT_EQ(g_PlotPrimaryLoaded, 1);
  EXPECT_EQ(g_PlotPrimaryCount, 1005);

  EXPECT_EQ(g_DisplaySlot, 0);
  EXPECT_EQ(g_CurrentRecord, 0);
  EXPECT_STREQ(g_FileInstrumentInfo, "");
  EXPECT_EQ(g_SecondSpectrumAllowed, 0);
  EXPECT_EQ(controls->ControlAt(kRecordBoxId).text, "0  of  0");
  for (int id : {kLiveTimeBoxId, kDeadTimeBoxId, kNeutronBoxId})
    EXPECT_EQ(controls->ControlAt(id).text, "       ");
  EXPECT_EQ(controls->ControlAt(kOffsetEditId).text, "   ");
  EXPECT_EQ(controls->ControlAt(kGainEditId).text, "   ");
  EXPECT_EQ(controls->ControlAt(kStoredCalibrationComboId).text, "       ");
  EXPECT_EQ(controls->ControlAt(kDateBoxId).text, " ");
  EXPECT_EQ(controls->ControlAt(kTimeBoxId).text, " ");
  EXPECT_EQ(controls->ControlAt(kDescriptionEditId).text, "");
  for (int id : kSpectrumControlIds) EXPECT_FALSE(controls->ControlAt(id).enabled) << id;
  EXPECT_FALSE(controls->ControlAt(kAnyFileButtonId).enabled);
  for (int id : kSpectrumCommandIds) EXPECT_FALSE(controls->CommandAt(id).enabled) << id;
  // Comparing the whole list fixes the order too, and an extra or repeated upcall fails.
  EXPECT_EQ(log.Calls(),
            (std::vector<std::string>{"UpdateCalibrationReadout", "RefillCalibrationPointList"}));
  // The points are global, so the two set above must not reach the next test.
  g_CalibrationPoints.count = 0;
}
