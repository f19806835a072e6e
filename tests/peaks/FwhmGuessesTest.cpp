// The FWHM curve from the detector class's width guesses, and what the FWHM plot is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "peaks/FwhmGuesses.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

class FwhmGuesses : public ::testing::Test {
 protected:
  FwhmGuesses() {
    ResetAllStores();
    g_SpectrumLoaded = 1;
    g_StoredCalibrationChoice = 1;
    Load(1024, {0.0, 3.0, 0.0, 0.0, 0.0});
    for (double& guess : g_FwhmGuessPercent) guess = 7.0;
  }
  ~FwhmGuesses() override { ResetAllStores(); }

  // A spectrum of `channels` channels with the polynomial offset, gain, x^2, x^3, x^4.
  static void Load(int channels, const std::vector<double>& slotOrder) {
    g_PrimaryChannelCount = channels;
    g_PrimaryCalibration = EnergyCalibration{};
    g_PrimaryCalibration.SetPolynomial(
        CalibrationPolynomial{slotOrder[0], slotOrder[1], slotOrder[2], slotOrder[3], slotOrder[4]});
  }
  // Plots the guesses and answers the pause with `answer`; returns the result.
  int RunWithPlot(int answer) {
    g_ShowFwhmPlots = 1;
    g_ShowFwhmGuessPlots = 1;
    host_->QueueAnswer(answer, "Paused...\n\nContinue to next Plot?");
    return ShowFwhmGuesses();
  }

  ScriptedHostGuard host_;
};

TEST_F(FwhmGuesses, AnUncalibratedSpectrumIsReadWithTheClasssProvisionalGain) {
  struct Case {
    int detectorClass;
    int channels;
    std::vector<double> polynomial;  // offset, gain, x^2, x^3, x^4
    int choice;                      // g_StoredCalibrationChoice: 0 = the plot shows channels
    double gain;                     // keV per channel the guesses are read with
  };
  const std::vector<double> identity = {0.0, 1.0, 0.0, 0.0, 0.0};
  const std::vector<double> calibrated = {5.0, 2.0, 0.0, 0.0, 0.0};
  const Case cases[] = {
      {1, 1024, identity, 1, 2500.0 / 1024}, {1, 512, identity, 1, 1500.0 / 512},
      {1, 4096, identity, 1, 3072.0 / 4096}, {0, 1023, identity, 1, 1500.0 / 1023},
      {0, 1025, identity, 1, 3072.0 / 1025}, {2, 1024, identity, 1, 3000.0 / 1024},
      {3, 2048, identity, 1, 1500.0 / 2048}, {4, 1024, identity, 1, 1.0},
      // Coefficients that add up to 1 in another way are uncalibrated too.
      {2, 1024, {0.5, 0.5, 0.0, 0.0, 0.0}, 1, 3000.0 / 1024},
      // A calibrated spectrum is read with a provisional gain only while the plot shows channels.
      {2, 1024, calibrated, 0, 3000.0 / 1024}, {2, 1024, calibrated, 1, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.detectorClass << ", " << c.channels << " channels, gain "
                                    << c.polynomial[1] << ", choice " << c.choice);
    Load(c.channels, c.polynomial);
    const double offset = c.polynomial[0];
    g_StoredCalibrationChoice = c.choice;
    g_FinderDetectorClass = c.detectorClass;
    g_FwhmCurve = FwhmCurve{};
    ASSERT_EQ(RunWithPlot(platform::IDOK), 0);
    int expected = 0;
    for (double energy : kFwhmGuessEnergies) {
      const double channel = (energy - offset) / c.gain;
      if (channel <= 0.0 || channel >= c.channels) continue;
      ASSERT_LT(expected, g_FwhmPlotData.count);
      EXPECT_NEAR(g_FwhmPlotData.channel[expected], channel, 1e-6);
      EXPECT_NEAR(g_FwhmPlotData.fwhm[expected], 0.07 * energy / c.gain, 1e-9);
      EXPECT_EQ(g_FwhmPlotData.error[expected], 0.0);
      ++expected;
    }
    EXPECT_EQ(g_FwhmPlotData.count, expected);
    // The calibration is as it was.
    const CalibrationPolynomial after = g_PrimaryCalibration.Polynomial();
    EXPECT_EQ(after.offset, c.polynomial[0]);
    EXPECT_EQ(after.gain, c.polynomial[1]);
    EXPECT_EQ(after.second, c.polynomial[2]);
  }
}

TEST_F(FwhmGuesses, GuessesOnACurveGiveThatCurveAndTheCoefficientsComeBackWithTheirForm) {
  // Widths from a known curve at the guesses' channels of a quartic calibration.
  const double offset = 2.0, gain = 2.5, second = 1e-5, third = 1e-9, fourth = 0.0;
  Load(2048, {offset, gain, second, third, fourth});
  const FwhmCurve planted{0.004, 0.6, 1.2};  // C2, C1, C0
  for (int i = 0; i < kFwhmGuessCount; ++i) {
    const double energy = kFwhmGuessEnergies[i];
    const double ch = EnergyToChannel(energy);
    const double slope = gain + 2 * second * ch + 3 * third * ch * ch;
    const double width = planted.C0 + planted.C1 * std::sqrt(ch) + planted.C2 * ch;
    g_FwhmGuessPercent[i] = width * slope / energy * 100.0;
  }
  EXPECT_EQ(ShowFwhmGuesses(), 0);
  EXPECT_NEAR(g_FwhmCurve.C0, planted.C0, 1e-3);
  EXPECT_NEAR(g_FwhmCurve.C1, planted.C1, 1e-4);
  EXPECT_NEAR(g_FwhmCurve.C2, planted.C2, 1e-6);
  const CalibrationPolynomial after = g_PrimaryCalibration.Polynomial();
  EXPECT_EQ(after.offset, offset);
  EXPECT_EQ(after.gain, gain);
  EXPECT_EQ(after.second, second);
  EXPECT_EQ(after.third, third);
  EXPECT_EQ(after.fourth, fourth);
  EXPECT_EQ(g_PrimaryCalibration.form, kQuarticForm);
  EXPECT_TRUE(host_->Boxes().empty());

  // The form is set from the coefficients put back, whatever it was before.
  g_PrimaryCalibration.form = kQuadraticForm;
  ShowFwhmGuesses();
  EXPECT_EQ(g_PrimaryCalibration.form, kQuarticForm);
  g_PrimaryCalibration.coeffs[EnergyCalibration::kCubicTerm] = 0.0;
  ShowFwhmGuesses();
  EXPECT_EQ(g_PrimaryCalibration.form, kQuadraticForm);
}

TEST_F(FwhmGuesses, ANonZeroCoefficientIsHeldAndATableThirdsC1First) {
  g_FwhmCurve = FwhmCurve{0.002, 0.0, 0.0};
  ASSERT_EQ(ShowFwhmGuesses(), 0);
  EXPECT_EQ(g_FwhmCurve.C2, 0.002);
  EXPECT_NE(g_FwhmCurve.C0, 0.0);
  EXPECT_NE(g_FwhmCurve.C1, 0.0);

  // A per-channel table of 3 keV per channel: widths come from the table's inverse, and a held C1
  // stays at a third of its value.  The polynomial over the table is the identity, which the
  // table keeps from being read as uncalibrated.
  Load(1024, {0.0, 1.0, 0.0, 0.0, 0.0});
  for (int k = 0; k < 1024; ++k) g_PrimaryCalibration.table[k] = 3.0f * k;
  g_PrimaryCalibration.table.count = 1024;
  g_FwhmCurve = FwhmCurve{0.0, 0.9, 0.0};
  g_ShowFwhmPlots = 1;
  g_ShowFwhmGuessPlots = 1;
  host_->QueueAnswer(platform::IDOK);
  ASSERT_EQ(ShowFwhmGuesses(), 0);
  EXPECT_EQ(g_FwhmCurve.C1, 0.3);
  EXPECT_NEAR(g_FwhmPlotData.fwhm[0], 0.07 * 60.0 / 3.0, 1e-4);

  // No usable point: the fit fails and the curve keeps its values, the division apart.
  for (double& guess : g_FwhmGuessPercent) guess = 0.0;
  g_FwhmCurve = FwhmCurve{0.0, 0.9, 1.5};
  g_ShowFwhmGuessPlots = 0;
  ASSERT_EQ(ShowFwhmGuesses(), 0);
  EXPECT_EQ(g_FwhmCurve.C0, 1.5);
  EXPECT_EQ(g_FwhmCurve.C1, 0.3);
  EXPECT_EQ(g_FwhmCurve.C2, 0.0);
}

TEST_F(FwhmGuesses, AFlatCalibrationLeavesItsPointsOut) {
  // Class 4 keeps a gain of 0: every width would be infinite.
  Load(1024, {0.0, 0.0, 0.0, 0.0, 0.0});
  g_FinderDetectorClass = 4;
  g_FwhmCurve = FwhmCurve{0.0, 0.0, 2.0};
  ASSERT_EQ(ShowFwhmGuesses(), 0);
  EXPECT_EQ(g_FwhmCurve.C0, 2.0);
  EXPECT_TRUE(std::isfinite(g_FwhmCurve.C1) && std::isfinite(g_FwhmCurve.C2));
}

TEST_F(FwhmGuesses, NothingLoadedChangesNothing) {
  g_SpectrumLoaded = 0;
  g_FwhmCurve = FwhmCurve{0.01, 0.0, 0.0};
  g_ShowFwhmPlots = 1;
  g_ShowFwhmGuessPlots = 1;
  EXPECT_EQ(ShowFwhmGuesses(), 1);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Nothing Loaded");
  EXPECT_EQ(host_->Boxes()[0].caption, "");
  EXPECT_EQ(host_->Boxes()[0].style, platform::MB_OK);
  EXPECT_EQ(g_FwhmCurve.C2, 0.01);
  EXPECT_EQ(g_FwhmCurve.C0, 0.0);
  EXPECT_EQ(g_FwhmPlotData.count, 0);
  EXPECT_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm], 3.0);
}

TEST_F(FwhmGuesses, ThePauseNamesTheClassAndCancelEndsWithOne) {
  const std::pair<int, std::string> titles[] = {
      {0, " Display FWHM% Guesses (Definitely NaI)"}, {1, " Display FWHM% Guesses (NaI Generic)"},
      {2, " Display FWHM% Guesses (HPGe Generic)"},   {3, " Display FWHM% Guesses (LaBr Generic)"},
      {4, " Display FWHM% Guesses (CZT Generic)"},    {7, " Display FWHM% Guesses (3 parameters)"},
  };
  for (const auto& [detectorClass, title] : titles) {
    g_FinderDetectorClass = detectorClass;
    g_FwhmCurve = FwhmCurve{};
    EXPECT_EQ(RunWithPlot(platform::IDOK), 0);
    EXPECT_EQ(g_FwhmPlotData.title, title);
  }
  g_FwhmCurve = FwhmCurve{};
  EXPECT_EQ(RunWithPlot(platform::IDCANCEL), 1);
  const auto& pause = host_->Boxes().back();
  EXPECT_EQ(pause.caption, " FWHM% Guesses and Fit");
  EXPECT_EQ(pause.style, platform::MB_OKCANCEL);
  EXPECT_NE(g_FwhmCurve.C0, 0.0);  // the curve was stored before the question
}

TEST(FwhmPlot, TheSwitchOffLeavesTheStoreAndOnFillsIt) {
  ResetAllStores();
  g_PrimaryChannelCount = 2048;
  std::vector<double> channels(1030), fwhms(1030), errors(1030);
  for (int i = 0; i < 1030; ++i) {
    channels[i] = i + 1.0;
    fwhms[i] = 0.5 * i;
    errors[i] = 0.1;
  }
  ShowFwhmPlot(channels.data(), fwhms.data(), errors.data(), 3, " FWHM Plot");
  EXPECT_EQ(g_FwhmPlotData.count, 0);
  EXPECT_EQ(g_FwhmPlotData.title, "");

  g_ShowFwhmPlots = 1;
  g_FwhmCurve = FwhmCurve{0.01, 0.2, 3.0};
  g_FwhmPlotData.yMax = 37.0;  // as the last drawing left it
  ShowFwhmPlot(channels.data(), fwhms.data(), errors.data(), 1030, " FWHM Plot");
  const FwhmPlotData& plot = g_FwhmPlotData;
  EXPECT_EQ(plot.count, 1030);  // the count as given; the capacity bounds the copy
  EXPECT_EQ(plot.channel[kFwhmPlotCapacity - 1], 1024.0);
  EXPECT_EQ(plot.fwhm[kFwhmPlotCapacity - 1], 0.5 * 1023);
  EXPECT_EQ(plot.error[0], 0.1);
  EXPECT_EQ(plot.xMin, 0.0);
  EXPECT_EQ(plot.xMax, 2048.0);
  EXPECT_EQ(plot.yMin, 0.0);
  EXPECT_EQ(plot.yMax, -1.0);  // no kept maximum: taken from the points
  EXPECT_EQ(plot.curveFlag, 1);
  EXPECT_EQ(plot.C2, 0.01);
  EXPECT_EQ(plot.C1, 0.2);
  EXPECT_EQ(plot.C0, 3.0);
  EXPECT_EQ(plot.title, " FWHM Plot");

  // A kept maximum keeps the last drawing's scale.
  g_FwhmPlotData.keptYMax = 40.0;
  g_FwhmPlotData.yMax = 37.0;
  ShowFwhmPlot(channels.data(), fwhms.data(), errors.data(), 2, " Next");
  EXPECT_EQ(g_FwhmPlotData.yMax, 37.0);
  EXPECT_EQ(g_FwhmPlotData.count, 2);
  ResetAllStores();
}

}  // namespace
