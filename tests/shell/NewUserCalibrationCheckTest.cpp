// The calibration check as a new analyst meets it: a real background spectrum loaded, the
// background source chosen in combo 1012, "&Show Lines" pressed, and the line picker asked about
// the two peaks the lines point at.
#include <gtest/gtest.h>

#include <algorithm>

#include "calibration/CalibrationCheck.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationWindow.h"
#include "calibration/EnergyConversion.h"
#include "calibration/LinePickerModel.h"
#include "shell/MainCalibrationHandlers.h"
#include "load/LoadTestSupport.h"

namespace {

class NewUserCalibrationCheck : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    InstallMainCalibrationHandlers();
    BuildCalibrationSourceTable(BuiltInCalibrationRows(), kBuiltInCalibrationRowCount);
    for (int& s : g_CalibrationSources.selected) s = 0;
    g_CalibLinesShown = 0;
    g_Lib1CalibLines.count = 0;  // no data library read yet
    g_CalibrationPoints.count = 0;
  }
  void TearDown() override {
    g_CalibLinesShown = 0;
    g_ShownCalibLines.count = 0;
    LoadFixture::TearDown();
  }

  // The energy of the largest count within 3 % of `energy`.
  static double PeakNear(double energy) {
    const int lo = static_cast<int>(EnergyToChannel(energy * 0.97));
    const int hi = static_cast<int>(EnergyToChannel(energy * 1.03));
    int best = lo;
    for (int c = lo; c <= hi && c < g_PrimaryChannelCount; ++c) {
      if (g_PrimaryCounts[c + 1] > g_PrimaryCounts[best + 1]) best = c;
    }
    return ChannelToEnergy(best);
  }
};

TEST_F(NewUserCalibrationCheck, BackgroundLinesSitOnTheirPeaksAndThePickerProposesThem) {
  Load(SpeFixture("1110C NAA cave background May 2017.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);

  int background = 0;
  for (int s = 1; s <= g_CalibrationSources.count; ++s) {
    if (g_CalibrationSources.names[s].starts_with("Background")) background = s;
  }
  OnCalibrationSourcesDropDown();
  OnCalibrationLinesCloseUp(background - 1);
  EXPECT_EQ(controls_->ControlText(kCalibSourcesComboId), " Background");
  OnShowCalibrationLines();
  EXPECT_EQ(controls_->ControlText(kShowCalibLinesButtonId), "&Hide Lines");

  std::vector<double> markers;
  for (int i = 0; i < g_LineMarkerCount; ++i) {
    if (g_LineMarkerKinds[i] == 1) markers.push_back(g_LineMarkerXValues[i]);
  }
  ASSERT_EQ(markers, (std::vector<double>{1460.831, 2614.454}));
  const double k40 = PeakNear(1460.831);
  const double tl208 = PeakNear(2614.454);
  EXPECT_NEAR(k40, 1460.831, 6.0);
  EXPECT_NEAR(tl208, 2614.454, 8.0);

  // A click on each peak: the picker proposes the K-40 line, then, with that point taken, Tl-208.
  LinePickerModel picker;
  g_LinePickerEnergy = k40;
  picker.Open(5, g_DetectorResolutionMask, {});
  picker.Finish(1);
  EXPECT_EQ(g_LinePickerChosenEnergy, 1460.83);
  g_LinePickerEnergy = tl208;
  picker.Open(5, g_DetectorResolutionMask, {{1460.83}, {}, 0});
  picker.Finish(1);
  EXPECT_EQ(g_LinePickerChosenEnergy, 2614.453);
}

}  // namespace
