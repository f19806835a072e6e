#include "peaks/FoundPeaks.h"

#include <algorithm>
#include <cmath>

#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "peaks/PeaksUpcalls.h"
#include "peaks/SearchPeakOrigin.h"
#include "peaks/SpectrumShape.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"

namespace {

constexpr int kCalibrationTab = 3;
constexpr int kHpgeClass = 2;

int FoundCount() { return std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity); }

// The peaks of the last search, from its summary.
int SearchPeaksHeld() {
  const double n = g_SearchSummary[0];
  if (!(n > 0.0)) return 0;
  return static_cast<int>(std::min<double>(n, kSearchPeakCapacity));
}

void RedrawMarkers() {
  Upcall(PeaksUpcallTable().updatePlotLineMarkers, "UpdatePlotLineMarkers");
}

void RedrawUnlessSuppressed() {
  if (g_SuppressMarkerUpdate == 0) RedrawMarkers();
}

// A peak just below 1100..1250 keV whose partner 160 keV higher stands a little taller.
bool PartnerRule(int i, int n, double top, double continuum, double energy) {
  if (i >= n - 1 || !(energy > 1100.0 && energy < 1250.0)) return false;
  const double tolerance = g_FinderDetectorClass == kHpgeClass ? 5.0 : 20.0;
  const double next = ChannelToEnergy(g_SearchPeaks[i + 1].centroid);
  if (!(next > energy + 160.0 - tolerance && next < energy + 160.0 + tolerance)) return false;
  const double partnerTop = g_SearchPeaks[i + 1].height + continuum;
  return top < partnerTop && (partnerTop - top) / partnerTop < 3.0;
}

// Three NaI peaks about one width apart, the middle one tallest.
bool TripletRule(int i, int n, double energy) {
  if (i > n - 3 || (g_FinderDetectorClass != 0 && g_FinderDetectorClass != 1) || !(energy > 250.0)) return false;
  const SearchPeak &a = g_SearchPeaks[i], &b = g_SearchPeaks[i + 1], &c = g_SearchPeaks[i + 2];
  const double w = a.fwhm;
  const auto within = [](double x, double low, double high) { return low <= x && x <= high; };
  return within(b.centroid, a.centroid + 0.6 * w, a.centroid + 1.5 * w) &&
         within(c.centroid, b.centroid + 0.6 * w, b.centroid + 1.5 * w) &&
         within(b.height, 1.5 * a.height, 2.4 * a.height) && within(c.height, a.height, 1.5 * a.height) &&
         within(c.height, b.height / 2.2, b.height / 1.2);
}

}  // namespace

void ClearFoundPeaks() {
  const int count = FoundCount();
  if (count == 0) return;
  if (g_Busy == 0) RecordUndoStep(kUndoFoundPeaks);
  int kept = 0;
  if (g_UseLoaderPath == 1 && g_ActiveMainTab == kCalibrationTab) {
    for (int i = 0; i < count; ++i) {
      const FoundPeak& peak = g_FoundPeaks[i];
      if (peak.kind != kFoundPeakKindCalibrationLine) continue;
      g_FoundPeaks[kept++] = FoundPeak{peak.position, peak.strength, peak.kind, -1, -1, -1.0, 0.0};
    }
  }
  for (int i = kept; i < count; ++i) g_FoundPeaks[i] = FoundPeak{};
  g_FoundPeakCount = kept;
  RedrawMarkers();
}

void KeepLinesOnly() {
  const int count = FoundCount();
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const FoundPeak& peak = g_FoundPeaks[i];
    if (peak.kind <= kFoundPeakKindFound) continue;
    g_FoundPeaks[kept++] = FoundPeak{peak.position, peak.strength, peak.kind, peak.source, -1, -1.0, 0.0};
  }
  for (int i = kept; i < count; ++i) g_FoundPeaks[i] = FoundPeak{};
  g_FoundPeakCount = kept;
}

void AddSearchPeakToList(int index) {
  if (index < 0 || index >= kSearchPeakCapacity) return;
  const SearchPeak& peak = g_SearchPeaks[index];
  const double c = peak.centroid;
  const SearchPeakOrigin origin = SearchPeakOriginOf(index);
  const FoundPeak entry{c, peak.area, kFoundPeakKindFound, index, peak.region,
                        origin.found ? origin.roiLow : 100000.0, origin.found ? origin.roiHigh : 0.0};
  const int count = FoundCount();
  for (int k = 0; k < count; ++k) {
    FoundPeak& other = g_FoundPeaks[k];
    if (other.source == index) return;
    if (other.position > c - 0.1 && other.position < c + 0.1) {
      if (other.kind == kFoundPeakKindFound && other.strength < peak.area) other = entry;
      return;
    }
  }
  // A full list writes the spare entry, which is never counted.
  g_FoundPeaks[count] = entry;
  if (count < kFoundPeakCapacity) g_FoundPeakCount = count + 1;
}

void ListSearchPeaksAboveThreshold() {
  KeepLinesOnly();
  const int n = SearchPeaksHeld();
  for (int i = 0; i < n; ++i) {
    if (g_SearchSignificance[i] > g_CalibrationPage.threshold) AddSearchPeakToList(i);
  }
  RedrawUnlessSuppressed();
}

void MergeSearchPeaks() {
  KeepLinesOnly();
  const int n = SearchPeaksHeld();
  const int fewest = g_FinderDetectorClass == kHpgeClass ? 5 : 2;
  double level = 0.0;
  for (int i = n - 1; i >= 0; --i) {
    if (n < fewest) level = 0.0;
    const SearchPeak& peak = g_SearchPeaks[i];
    const double continuum = EvaluateContinuumSegment(peak.centroid, g_SearchPeakRegionIndex[i]);
    const double top = peak.height + continuum;
    if (!(level <= top)) {
      const double energy = ChannelToEnergy(peak.centroid);
      if (!PartnerRule(i, n, top, continuum, energy) && !TripletRule(i, n, energy)) continue;
    }
    level = top;
    AddSearchPeakToList(i);
  }
  RedrawUnlessSuppressed();
}
