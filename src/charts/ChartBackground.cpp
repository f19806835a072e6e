/*
 * Computes background count rates per detector from the loaded time series and converts them to
 * and from the text of a background file. A derivation sums counts and time over a sample range,
 * divides them and refills both global rate tables, while its caller records in the chart stores
 * which samples were used so the derivation can be repeated later. The text functions work only on
 * the arrays and strings passed in, so file access stays with the callers.
 */
#include "charts/ChartBackground.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

namespace {

// Indexed by detector number, so element 0 stays 0.
struct Accumulated {
  double counts[kDetectorTableElements] = {};
  double seconds[kDetectorTableElements] = {};
};

// Counts and time of detectors 1 .. `detectors` of `kind` over samples first .. last.
void Accumulate(SeriesKind kind, int detectors, int first, int last, Accumulated& sums) {
  // Weights each rate by its sample's time: 10 s at 5 cps and 30 s at 9 cps give 320 counts in 40
  // s, a rate of 8 and not the plain mean of 7. The end is cut per detector, because a detector's
  // series can stop before the range does.
  for (int d = 1; d <= detectors; ++d) {
    const int end = std::min(last, TimeSeries::LastSample(kind, d));
    for (int s = std::max(first, 0); s <= end; ++s) {
      const double t = g_TimeSeries.Time(kind, d, s);
      sums.counts[d] += t * g_TimeSeries.Value(kind, d, s);
      sums.seconds[d] += t;
    }
  }
}

// Clears the whole table first, so a detector without any time gets rate 0 instead of a division
// by zero or a leftover value.
void RatesFrom(const Accumulated& sums, double* rates) {
  std::fill(rates, rates + kDetectorTableElements, 0.0);
  for (int d = 1; d < kDetectorTableElements; ++d) {
    if (sums.seconds[d] > 0.0) rates[d] = sums.counts[d] / sums.seconds[d];
  }
}

// Both tables are refilled completely, so detectors past the derived 40 and 22 end up at 0, even
// if a file had given them rates.
void DeriveFrom(int first, int last) {
  Accumulated gamma, neutron;
  Accumulate(SeriesKind::Gamma, kBackgroundGammaDetectors, first, last, gamma);
  Accumulate(SeriesKind::Neutron, kBackgroundNeutronDetectors, first, last, neutron);
  RatesFrom(gamma, g_GammaBkgRate);
  RatesFrom(neutron, g_NeutronBkgRate);
}

void AppendLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

// Emits exactly kSigLinesPerKind lines whatever the count, because the reader finds the neutron
// block by line position: 4 detectors give 4 rate lines and 28 lines of "0". The format must take
// a double and then a string.
void AppendKind(std::string& out, int count, const double* rates, const std::string* names, const char* format) {
  const int written = std::clamp(count, 0, std::min(kSigLinesPerKind, kDetectorTableElements - 1));
  for (int d = 1; d <= written; ++d) AppendLine(out, platform::FormatPrintf(format, rates[d], names[d].c_str()));
  for (int d = written; d < kSigLinesPerKind; ++d) AppendLine(out, "0");
}

// The views point into the given text, which must outlive them. A last line without a line feed is
// kept, and a final line feed adds no empty line.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

bool EnergyRatioMode() { return g_ChartEnergyWindows.applied == 1 && g_ChartEnergyWindows.norm_mode == 2; }

void DeriveBackgroundFromShownSamples() {
  // Source sample 0 marks a background taken from a range; the re-derivation for new energy
  // windows tests it to choose this way again.
  g_BackgroundSourceSample = 0;
  g_BackgroundSampleIndex = 0;
  g_BackgroundFromFile = 0;
  g_BackgroundFirstSample = g_ChartFirstShown;
  g_BackgroundLastSample = g_ChartLastShown;
  int first = g_ChartFirstShown;
  // Only the summing skips sample 1, the recorded range still starts at it. If sample 1 is the
  // only one shown, the range 2 .. 1 is empty and the rates become 0.
  if ((g_SystemType == 7 || g_SystemType == 9) && first == 1) first = 2;
  DeriveFrom(first, g_ChartLastShown);
}

void DeriveBackgroundFromSampleOne() {
  if (g_KeepBackgroundSourceSample != 1) g_BackgroundSourceSample = 1;
  g_BackgroundFromFile = 0;
  g_BackgroundFirstSample = g_BackgroundLastSample = 1;
  DeriveFrom(g_BackgroundSourceSample, g_BackgroundSourceSample);
  g_BackgroundSampleIndex = 1;
}

int BackgroundSourceForNewChart() {
  if (g_BackgroundSampleIndex > 0) return g_BackgroundSampleIndex;
  return g_SystemType == 7 || g_SystemType == 9 ? 1 : 0;
}

void ClearBackgroundRates() {
  std::fill(std::begin(g_GammaBkgRate), std::end(g_GammaBkgRate), 0.0);
  std::fill(std::begin(g_NeutronBkgRate), std::end(g_NeutronBkgRate), 0.0);
  g_BackgroundSampleIndex = 0;
}

double BackgroundRateTotal() {
  double total = 0.0;
  // The cap keeps the index inside the table when the detector count is larger.
  for (int d = 1; d <= std::min(g_GammaDetectorCount, kDetectorTableElements - 1); ++d) total += g_GammaBkgRate[d];
  for (int d = 1; d <= std::min(g_NeutronDetectorCount, kDetectorTableElements - 1); ++d) total += g_NeutronBkgRate[d];
  return total;
}

std::string FormatSigFile(int systemType, int gammaCount, int neutronCount, const double* gammaRates,
                          const double* neutronRates, const std::string* gammaNames, const std::string* neutronNames) {
  std::string out;
  AppendLine(out, "Background Detector Data:");
  AppendLine(out, platform::FormatPrintf("Detector Type: %d", systemType));
  AppendKind(out, gammaCount, gammaRates, gammaNames, "%.5f cps:  %s");
  AppendKind(out, neutronCount, neutronRates, neutronNames, "%.5f cps  %s");
  AppendLine(out, "END");
  return out;
}

SigRead ReadSigText(std::string_view text, int systemType, double* gammaRates, double* neutronRates) {
  const std::vector<std::string_view> lines = LinesOf(text);
  if (lines.empty() || !platform::StartsWith(lines[0], "Background Detector Data:")) return SigRead::NotBackgroundFile;
  const std::string_view typeLine = lines.size() > 1 ? lines[1] : std::string_view();
  const size_t colon = typeLine.find(':');
  // At most ten characters after the colon are parsed, so "Detector Type: 18" yields 18; without a
  // colon the line's first ten are used.
  const std::string_view typeText =
      colon == std::string_view::npos ? typeLine.substr(0, 10) : typeLine.substr(colon + 1, 10);
  if (platform::Atol(typeText) != systemType) return SigRead::OtherSystemType;
  for (int k = 0; k < 2 * kSigLinesPerKind; ++k) {
    const size_t line = size_t(k) + 2;
    double rate = line < lines.size() ? platform::Atof(lines[line]) : 0.0;
    if (!std::isfinite(rate)) rate = 0.0;  // "inf" and "nan" read as numbers but are no rate
    double* rates = k < kSigLinesPerKind ? gammaRates : neutronRates;
    rates[k % kSigLinesPerKind + 1] = rate;
  }
  return SigRead::Loaded;
}
