// Collects the plot's vertical line markers from their sources: the found-peak list (found peaks,
// user lines, calibration lines), the calibration lines shown by "Show Lines", the nuclide lines
// overlaid from the nuclide-line page and the lines picked on the nuclide data page.
#include "plot/LineMarkers.h"

#include <algorithm>
#include <string>

#include "calibration/CalibrationStore.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/PlotStores.h"
#include "plot/PlotEngine.h"
#include "plot/PlotStore.h"

namespace {

// Drawing categories of the markers.
constexpr int kCategoryCalibration = 5;
constexpr int kCategoryLibrary = 6;
constexpr int kCategoryPeakSearch = 7;
constexpr int kCategoryHoveredUserLine = 8;

// Marker kinds.
constexpr int kKindShownCalibLine = 1;
constexpr int kKindOverlayLine = 2;
constexpr int kKindLibraryLine = 3;

// The collected table; later sources are cut first when it is full.
struct MarkerTable {
  // The arrays hold 1001 rows while Full() stops at kLineMarkerLimit, so that limit has to stay at
  // or below this size.
  static constexpr int kSize = 1001;
  int count = 0;
  double positions[kSize] = {};
  int categories[kSize] = {};
  std::string texts1[kSize];
  std::string texts2[kSize];
  int kinds[kSize] = {};
  int sources[kSize] = {};
  int searchPeaks[kSize] = {};

  bool Full() const { return count >= kLineMarkerLimit; }
  // Writes one row across the parallel arrays, where the same index describes the same marker. It
  // makes no bounds check, so callers test Full() before each call.
  void Add(double position, int category, const std::string& text1, const std::string& text2, int kind, int source,
           int searchPeak) {
    positions[count] = position;
    categories[count] = category;
    texts1[count] = text1;
    texts2[count] = text2;
    kinds[count] = kind;
    sources[count] = source;
    searchPeaks[count] = searchPeak;
    ++count;
  }
};

// Exact comparison of doubles: a position counts as a calibration point only if it equals the
// stored channel to the last bit. Clamping the count keeps the loop inside the array.
bool IsCalibrationPointChannel(double channel) {
  const int points = std::clamp(g_CalibrationPoints.count, 0, kCalibrationPointCapacity);
  for (int p = 0; p < points; ++p) {
    if (g_CalibrationPoints.channels[p] == channel) return true;
  }
  return false;
}

void CollectFoundPeaks(MarkerTable& table) {
  const int count = std::clamp(g_FoundPeakCount, 0, kFoundPeakCapacity);
  for (int i = 0; i < count && !table.Full(); ++i) {
    const FoundPeak& peak = g_FoundPeaks[i];
    int kind = kFoundPeakKindFound, category = kCategoryPeakSearch;
    const char* text1 = "Peak";
    const char* text2 = "Found";
    if (peak.kind == kFoundPeakKindUserLine) {
      kind = kFoundPeakKindUserLine;
      // The hover category needs both a user line and the matching index in g_FoundPeaks; other
      // kinds never take it.
      category = i == g_HoveredFoundPeak ? kCategoryHoveredUserLine : kCategoryPeakSearch;
      text1 = "User", text2 = "Line";
    } else if (peak.kind == kFoundPeakKindCalibrationLine) {
      kind = kFoundPeakKindCalibrationLine;
      category = kCategoryCalibration;
      text1 = "Calib", text2 = "Line";
    }
    // A line that is a calibration point is shown as one, whatever its kind.
    if (IsCalibrationPointChannel(peak.position)) {
      // This test comes after the choice by kind, so it also replaces the hover category of a user
      // line.
      kind = kFoundPeakKindCalibrationLine;
      category = kCategoryCalibration;
      text1 = "Calib", text2 = "Line";
    }
    // The row's source is the index in g_FoundPeaks, and peak.source travels separately as the
    // search peak. The other sources pass -1 there.
    table.Add(peak.position, category, text1, text2, kind, i, peak.source);
  }
}

// Each loop stores the index within its own list as the source, so a row can be traced back only
// by kind and source together. The order of the loops decides which list loses rows when the table
// fills.
void CollectOtherSources(MarkerTable& table) {
  const int shown = std::clamp(g_ShownCalibLines.count, 0, kShownCalibLineCapacity);
  for (int i = 0; i < shown && !table.Full(); ++i) {
    const ShownCalibLines::Line& line = g_ShownCalibLines.lines[i];
    table.Add(line.energy, kCategoryCalibration, line.shortName, line.label, kKindShownCalibLine, i, -1);
  }
  const int overlaid = std::clamp(g_OverlayLines.count, 0, kOverlayLineCapacity);
  for (int i = 0; i < overlaid && !table.Full(); ++i) {
    const OverlayLines::Line& line = g_OverlayLines.lines[i];
    // Overlaid lines bring their own category in lineClass instead of using one of the constants
    // above.
    table.Add(line.energy, line.lineClass, line.source, line.label, kKindOverlayLine, i, -1);
  }
  const int picked = std::clamp(g_NuclideMarkerPlotList.count, 0, kNuclideMarkerCapacity);
  for (int i = 0; i < picked && !table.Full(); ++i) {
    const NuclideMarkerPlotList::Marker& marker = g_NuclideMarkerPlotList.markers[i];
    table.Add(marker.position, kCategoryLibrary, marker.upperLabel, marker.lowerLabel, kKindLibraryLine, i, -1);
  }
}

}  // namespace

void UpdatePlotLineMarkers() {
  // The table is static because its arrays and 2002 strings are large for a stack frame. Only
  // count is reset, so rows beyond it keep old contents, and the spans below are cut to n for that
  // reason.
  static MarkerTable table;
  table.count = 0;
  CollectFoundPeaks(table);
  CollectOtherSources(table);
  const size_t n = static_cast<size_t>(table.count);
  SetPlotLineMarkers(table.count, {table.positions, n}, {table.categories, n}, {table.texts1, n},
                     {table.texts2, n}, {table.kinds, n}, {table.sources, n}, {table.searchPeaks, n});
}
