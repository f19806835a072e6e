/*
 * Works out the chart's scales, totals, texts and allowed controls from the loaded file's stores,
 * without drawing. Autoscaling reads the total tables that the summing function fills, so the
 * totals must be up to date before a scale is computed. The gamma maximum and the neutron factor
 * are linked: neutron values are multiplied by the factor to share the gamma axis, so the neutron
 * axis ends at the maximum divided by the factor. Several functions apply their rules in sequence
 * with later ones overriding earlier ones, which makes the order of the statements part of the
 * result.
 */
#include "charts/ChartBuild.h"

#include <algorithm>
#include <cmath>

#include "charts/ChartAxes.h"
#include "platform/Numbers.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kGammaTotalDetectors = 40;
constexpr int kNeutronTotalDetectors = 22;
// The neutron axis never ends below this, however small the totals.
constexpr double kSmallestNeutronAxis = 0.01001;

bool EnergyWindowsOn() { return g_ChartEnergyWindows.applied == 1; }

// Displayed samples under xmin .. xmax, within 1 .. N.
void SamplesUnder(double xmin, double xmax, int& first, int& last) {
  // The position is cut to a whole sample number. With 200 samples, an X past the end gives 201,
  // which becomes 200 as the last sample; a window wholly past the end leaves first above last, an
  // empty range.
  first = std::max(static_cast<int>(SampleAtX(xmin)), 1);
  last = std::min(static_cast<int>(SampleAtX(xmax)), g_ChartSampleCount);
}

// Starts from 0, so an empty range gives 0, which the scaling functions treat as a case of its
// own.
double LargestTotal(const ChartSampleTable& totals, int first, int last) {
  double m = 0.0;
  for (int s = first; s <= last; ++s) {
    const double v = totals.Get(s);
    if (v > m) m = v;  // NaN never wins
  }
  return m;
}

// A largest total of 250 gives a maximum of 275. Without gammas the maximum stays as it was, apart
// from the two corrections that follow.
void ScaleGamma(double xmin, double xmax, const ChartLook& look) {
  int first = 0, last = 0;
  SamplesUnder(xmin, xmax, first, last);
  const double old = g_ChartYMax;
  g_ChartYMin = 0.0;
  if (look.hasGammas == 1) g_ChartYMax = 1.1 * LargestTotal(g_ChartGammaTotal, first, last);
  // An infinite total would leave an axis that cannot be divided into ticks.
  if (!std::isfinite(g_ChartYMax)) g_ChartYMax = kChartYMaxLimit;
  // An axis of height 0 cannot be drawn and would break the divisions by it. An earlier maximum
  // below 1.01 is kept, so 0.5 stays 0.5, while 300 falls to 1.01.
  if (g_ChartYMax == 0.0) g_ChartYMax = (old > 1e-99 && old < 1.01) ? old : 1.01;
}

void ScaleNeutron(double xmin, double xmax, const ChartLook& look) {
  int first = 0, last = 0;
  SamplesUnder(xmin, xmax, first, last);
  double m = LargestTotal(g_ChartNeutronTotal, first, last);
  // In list mode the neutron curve owns the axis, so this replaces the maximum the gamma step has
  // set and uses factor 1. Totals of 0 count as 1 and give an axis up to 1.3.
  if (look.neutronListMode == 1) {
    if (m == 0.0) m = 1.0;
    g_ChartYMax = std::min(1.3 * m, kChartYMaxLimit);
    g_ChartNeutronScale = 1.0;
    return;
  }
  if (look.hasNeutrons != 1) return;
  // With a maximum of 300 and a largest neutron total of 5 the factor is 10: the peak is drawn at
  // 50, a sixth of the height, and the neutron axis ends at 30. Without neutron counts that axis
  // ends at 1.001.
  g_ChartNeutronScale = m != 0.0 ? g_ChartYMax / m / 6.0 : g_ChartYMax / 1.001;
  // A largest total of 0.001 would end the neutron axis at 0.006, so the factor is lowered until
  // it ends at 0.01001.
  if (g_ChartYMax / g_ChartNeutronScale < kSmallestNeutronAxis) g_ChartNeutronScale = g_ChartYMax / kSmallestNeutronAxis;
}

}  // namespace

std::string ChartWindowTitle() {
  const ChartEnergyWindows& w = g_ChartEnergyWindows;
  if (!EnergyWindowsOn()) {
    return platform::FormatPrintf("  Count Rate Chart:      Displayed Samples: %ld - %ld",
                                  static_cast<long>(g_ChartFirstShown), static_cast<long>(g_ChartLastShown));
  }
  std::string title = platform::FormatPrintf("  Count Rate Chart:    Samples: %ld - %ld", static_cast<long>(g_ChartFirstShown),
                                             static_cast<long>(g_ChartLastShown));
  title += platform::FormatPrintf("        Using Energy Discrimination:  %.0f - %.0f KeV", w.sum_low, w.sum_high);
  if (w.norm_mode == 2) title += platform::FormatPrintf("       Normalized:  %.0f - %.0f KeV", w.norm_low, w.norm_high);
  return title;
}

void AutoscaleChartY(double xmin, double xmax, const ChartLook& look) {
  // Gamma goes first, because the neutron factor is computed from the maximum it sets.
  ScaleGamma(xmin, xmax, look);
  ScaleNeutron(xmin, xmax, look);
}

void AutoscaleGammaY(double xmin, double xmax, const ChartLook& look) {
  const double old = g_ChartYMax;
  ScaleGamma(xmin, xmax, look);
  // Scaling the factor with the maximum keeps their quotient, the end of the neutron axis: going
  // from 100 to 200 turns factor 5 into 10, and the axis still ends at 20. An old maximum of 0
  // gives no ratio and is left out.
  if (g_ChartNeutronAxisOn == 1 && old != 0.0) g_ChartNeutronScale *= g_ChartYMax / old;
}

void AutoscaleNeutronY(double xmin, double xmax, const ChartLook& look) {
  if (g_ChartNeutronAxisOn != 1 || look.hasNeutrons != 1) return;
  ScaleNeutron(xmin, xmax, look);
}

double SumChartTotals(SeriesKind kind) {
  const bool gamma = kind == SeriesKind::Gamma;
  const int detectors = gamma ? kGammaTotalDetectors : kNeutronTotalDetectors;
  const int* selected = gamma ? g_ChartGammaSelected : g_ChartNeutronSelected;
  ChartSampleTable& totals = gamma ? g_ChartGammaTotal : g_ChartNeutronTotal;
  // Limits the loop to what the total tables hold.
  const int n = std::clamp(g_ChartSampleCount, 0, kChartMaxSamples);
  // In the normalised energy-window mode the gamma total is the ratio of the selected detectors'
  // window rates to their normalisation-window rates.
  const bool ratio = gamma && EnergyWindowsOn() && g_ChartEnergyWindows.norm_mode == 2;
  double m = 0.0;
  for (int s = 0; s <= n; ++s) {
    double sum = 0.0, norm = 0.0;
    for (int d = 1; d <= detectors; ++d) {
      if (selected[d] == 0) continue;
      sum += g_TimeSeries.Value(kind, d, s);
      if (ratio) norm += g_TimeSeries.Value(SeriesKind::GammaNorm, d, s);
    }
    // A normalisation sum of 0.1 or less gives 0 rather than a huge or undefined ratio; window
    // rates of 50 over 200 give 0.25.
    if (ratio) sum = norm > 0.1 ? sum / norm : 0.0;
    totals.Set(s, sum);
    if (sum > m) m = sum;
  }
  return m;
}

// Later forms replace earlier ones: 12.34 reads "12.3 cps", or "12.34" in the wfs form, and a
// total of exactly 0 in a daily log reads "0" in either case.
std::string ChartNeutronReadout(double total, bool wfsForm, bool dailyLog) {
  std::string text = platform::FormatPrintf(total < 1.0 ? "%.2f cps" : "%.1f cps", total);
  if (wfsForm) text = platform::FormatPrintf("%.2f", total);
  if (dailyLog && total == 0.0) text = "0";
  return text;
}

// While energy windows are on the threshold is ignored and one decimal is kept, since the value
// may be a small ratio. Otherwise a rate equal to the threshold already loses its decimal.
std::string ChartGammaReadout(double rate, double threshold, bool energyWindowsOn) {
  if (energyWindowsOn) return platform::FormatPrintf("%.1f cps", rate);
  return platform::FormatPrintf(rate < threshold ? "%.1f cps" : "%.0f cps", rate);
}

std::string ChartXCaption() {
  // The reader flags are tested before the system type, so a type 18 file from one of these
  // readers gets this caption.
  if (g_LoadedByListModeLmx == 1 || g_LoadedByQmtList == 1 || g_LoadedByQeltData == 1 || g_LoadedByAramXml == 1) {
    return "  Time (sec)";
  }
  if (g_SystemType == 18) return "   Seconds";
  return "Sample Number";
}

std::string ChartGpsText(int sample) {
  const double lat = g_TimeSeries.Gps(kGpsLatitude, sample);
  const double lon = g_TimeSeries.Gps(kGpsLongitude, sample);
  const double elev = g_TimeSeries.Gps(kGpsElevation, sample);
  // The rules run in order, a later one replacing the text of an earlier one.
  std::string text;
  const int t = g_SystemType;
  if (t == 7 || t == 8 || t == 9 || t == 10 || t == 18 || t == 99) {
    // These systems' readers leave the record's position in the read result's GPS text; the two
    // mobile readers keep one per sample instead, and the text is made for the sample shown.
    if (g_LoadedByRsvBinary == 1 || g_LoadedByFlexSpecMobile == 1) {
      g_ReadGpsText = platform::FormatPrintf("   Latitude:   %.6f\r\nLongitude: %.6f\r\nElevation: %.1f", lat, lon, elev);
    }
    text = g_ReadGpsText;
  }
  if (t == 3 || t == 4 || t == 104) {
    text = "GPS Data\r\n" + platform::FormatPrintf("   Latitude:   %.6f\r\nLongitude: %.6f", lat, lon);
  }
  // Depends on the reader and not on the system type, so it replaces either text above. The
  // position counts as missing only when all three values are exactly 0.
  if (g_LoadedByN42Ardims == 1 || g_LoadedByN42RsiMulti == 1 || g_LoadedBySpecPortalCsv == 1) {
    text = lat == 0.0 && lon == 0.0 && elev == 0.0
               ? "GPS: Not Available"
               : platform::FormatPrintf("Latitude: %.5f\r\nLongitude: %.5f\r\nElevation: %.5f", lat, lon, elev);
  }
  return text;
}

void ApplySampleGpsText(int sample, std::string& text) {
  if (!(g_SystemType == 26 || g_SystemType == 102 || g_LoadedByN42v2011System == 1)) return;
  const double lat = g_TimeSeries.Gps(kGpsLatitude, sample);
  // Latitude 0 stands for a sample without a position, and the caller's text is then kept.
  if (lat == 0.0) return;
  text = "GPS Data\r\n" + platform::FormatPrintf("   Latitude:   %.6f\r\nLongitude: %.6f", lat,
                                                   g_TimeSeries.Gps(kGpsLongitude, sample));
}

// Later rules override earlier ones, so their order matters. Type 104 first gets everything a
// layout system has, then loses the detector graphics, then loses the sample 1 command, and
// regains that command if the file's background sample is 1.
ChartMenuState ChartMenuRules(const ChartMenuInput& in) {
  ChartMenuState m;
  const int t = in.systemType;
  auto oneOf = [t](std::initializer_list<int> types) { return std::find(types.begin(), types.end(), t) != types.end(); };

  // A file from one of the export readers allows the export whatever its system type or series
  // says.
  m.exportDisplay = !(oneOf({4, 7, 8, 9, 10, 18, 24, 26, 88, 99, 102}) || in.countRateSeries) || in.exportReaderFile;
  // A file whose reader cannot count inside the windows would show a discrimination it never
  // applied: the item stays grey for it.
  m.energyDiscrimination = (in.mpsFile || in.energyWindows) && !in.icd1Ortec;
  const bool layoutSystem = oneOf({3, 7, 9, 18, 24, 88, 104, 99});
  m.detectorGraphicsEnabled = m.detectorGraphicsShown = layoutSystem;
  m.useSampleOne = m.setBackground = m.loadBackground = layoutSystem;
  if (in.variantL || oneOf({26, 102, 104})) {
    m.detectorGraphicsEnabled = m.detectorGraphicsShown = false;
    m.useSampleOne = m.setBackground = m.loadBackground = true;
  }
  // Greys only the sample 1 command among the background items; a count-rate series turns it back
  // on below.
  if (in.dailyLog) {
    m.addToDisplayed = m.sumButton = m.sumLabel = false;
    m.energyDiscrimination = m.useSampleOne = false;
  }
  if (in.countRateSeries) {
    m.detectorGraphicsEnabled = t == 99;
    m.detectorGraphicsShown = false;
    if (in.neutronListMode) {
      m.sumButton = m.sumLabel = true;
      m.sumCaption = "Re-Analyze";
      m.addToDisplayed = false;
    } else {
      m.addToDisplayed = m.sumButton = m.sumLabel = false;
    }
    m.useSampleOne = m.setBackground = m.loadBackground = true;
  }
  // Comes after the count-rate rules so that a list-mode file shows the detector graphics button
  // they had hidden.
  if (in.listMode) {
    m.detectorGraphicsCaption = "Display\rDetector\rCounts";
    m.detectorGraphicsEnabled = m.detectorGraphicsShown = true;
  }
  if (oneOf({3, 102, 104, 26})) m.useSampleOne = false;
  // Has the last word: a file that names sample 1 as its background can use it on any system type.
  if (in.fileBackgroundSample == 1) m.useSampleOne = true;
  return m;
}
