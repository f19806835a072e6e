#include "peaks/FwhmGuesses.h"

#include <algorithm>
#include <cmath>

#include "app/NumericHelpers.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/HostServices.h"
#include "stores/LoadStores.h"

namespace {

using Term = EnergyCalibration::Term;

// The gain (keV per channel) that stands in for a missing calibration while the guesses are
// converted; class 4 keeps the spectrum's own gain.
double ProvisionalGain(int detectorClass, int channels, double gain) {
  const double n = channels;
  switch (detectorClass) {
    case 0:
    case 1:
      if (channels < 1024) return 1500.0 / n;
      if (channels > 1024) return 3072.0 / n;
      return 2500.0 / n;
    case 2:
      return 3000.0 / n;
    case 3:
      return 1500.0 / n;
    default:
      return gain;
  }
}

bool IsUncalibrated(const EnergyCalibration& c) {
  double sum = 0.0;
  for (double coefficient : c.coeffs) sum += coefficient;
  return sum == 1.0 || g_StoredCalibrationChoice == 0;
}

// Width in channels of a peak `fwhmKev` wide at `energy`, whose channel is `channel`.
double WidthInChannels(double energy, double fwhmKev, double channel, bool hasTable) {
  if (hasTable) return EnergyToChannel(energy + fwhmKev / 2.0) - EnergyToChannel(energy - fwhmKev / 2.0);
  const double* k = g_PrimaryCalibration.coeffs;
  const double slope = k[Term::kGainTerm] + 2.0 * k[Term::kQuadraticTerm] * channel +
                       3.0 * k[Term::kCubicTerm] * channel * channel +
                       4.0 * k[Term::kQuarticTerm] * channel * channel * channel;
  return fwhmKev / slope;
}

const char* GuessPlotTitle(int detectorClass) {
  switch (detectorClass) {
    case 0: return " Display FWHM% Guesses (Definitely NaI)";
    case 1: return " Display FWHM% Guesses (NaI Generic)";
    case 2: return " Display FWHM% Guesses (HPGe Generic)";
    case 3: return " Display FWHM% Guesses (LaBr Generic)";
    case 4: return " Display FWHM% Guesses (CZT Generic)";
    default: return " Display FWHM% Guesses (3 parameters)";
  }
}

}  // namespace

int ShowFwhmGuesses() {
  if (g_SpectrumLoaded == 0) {
    platform::Host().MessageBox("Nothing Loaded", "", platform::MB_OK);
    return 1;
  }
  const int channels = g_PrimaryChannelCount;
  const bool hasTable = g_PrimaryCalibration.table.count > 0;
  const CalibrationPolynomial saved = g_PrimaryCalibration.Polynomial();
  if (!hasTable && IsUncalibrated(g_PrimaryCalibration)) {
    double& gain = g_PrimaryCalibration.coeffs[Term::kGainTerm];
    gain = ProvisionalGain(g_FinderDetectorClass, channels, gain);
  }

  double pointChannels[kFwhmGuessCount] = {};
  double pointWidths[kFwhmGuessCount] = {};
  int points = 0;
  for (int i = 0; i < kFwhmGuessCount; ++i) {
    const double energy = kFwhmGuessEnergies[i];
    const double fwhmKev = g_FwhmGuessPercent[i] * energy / 100.0;
    const double channel = EnergyToChannel(energy);
    const double width = WidthInChannels(energy, fwhmKev, channel, hasTable);
    // A width that is not finite (a calibration without slope there) is left out with the
    // points outside the spectrum: the fit could do nothing with it.
    if (channel > 0.0 && channel < channels && width > 0.0 && std::isfinite(width)) {
      pointChannels[points] = channel;
      pointWidths[points] = width;
      ++points;
    }
  }
  g_PrimaryCalibration.SetPolynomial(saved);

  // The decision to hold a term is taken on the curve as it came in.
  const unsigned char fitted[5] = {g_FwhmCurve.C0 == 0.0, g_FwhmCurve.C1 == 0.0, g_FwhmCurve.C2 == 0.0, 0, 0};
  if (hasTable) g_FwhmCurve.C1 /= 3.0;
  const double weights[kFwhmGuessCount] = {1.0, 1.0, 1.0, 1.0, 1.0};
  double coefficients[5] = {g_FwhmCurve.C0, g_FwhmCurve.C1, g_FwhmCurve.C2, 0.0, 0.0};
  FitHalfPowerSeries(pointChannels, pointWidths, weights, fitted, coefficients, points, 3);
  g_FwhmCurve.C0 = coefficients[0];
  g_FwhmCurve.C1 = coefficients[1];
  g_FwhmCurve.C2 = coefficients[2];

  if (g_ShowFwhmGuessPlots == 1) {
    const double errors[kFwhmGuessCount] = {};
    ShowFwhmPlot(pointChannels, pointWidths, errors, points, GuessPlotTitle(g_FinderDetectorClass));
    const int answer = platform::Host().MessageBox("Paused...\n\nContinue to next Plot?", " FWHM% Guesses and Fit",
                                                   platform::MB_OKCANCEL);
    if (answer == platform::IDCANCEL) return 1;
  }
  return 0;
}

void ShowFwhmPlot(const double channels[], const double fwhms[], const double errors[], int count,
                  const std::string& title) {
  if (g_ShowFwhmPlots == 0) return;
  // One plot window at a time: the open one gives way to the new plot.
  Upcall(PeaksUpcallTable().closeFwhmPlotWindow, "CloseFwhmPlotWindow");
  FwhmPlotData& plot = g_FwhmPlotData;
  const int copied = std::clamp(count, 0, kFwhmPlotCapacity);
  std::copy(channels, channels + copied, plot.channel);
  std::copy(fwhms, fwhms + copied, plot.fwhm);
  std::copy(errors, errors + copied, plot.error);
  plot.count = count;
  plot.xMin = 0.0;
  plot.xMax = g_PrimaryChannelCount;
  plot.yMin = 0.0;
  if (plot.keptYMax == 0.0) plot.yMax = -1.0;
  plot.curveFlag = 1;
  plot.C2 = g_FwhmCurve.C2;
  plot.C1 = g_FwhmCurve.C1;
  plot.C0 = g_FwhmCurve.C0;
  plot.title = title;
  Upcall(PeaksUpcallTable().openFwhmPlotWindow, "OpenFwhmPlotWindow");
}
