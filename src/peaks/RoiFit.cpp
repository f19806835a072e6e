/*
 * Fits a background and gaussian peaks to the channels inside an ROI and turns the fits into the
 * text rows of the results table. A fit travels from the ROI table through the driver records,
 * whose channels count from the first fitted one, into g_RoiFitResult, whose channels are those of
 * the spectrum. Picking a peak goes through FitRoi again and normally meets its cache, which is
 * used only while g_RoiFitStale is 0. Each fit overwrites the same global result, so FitAllRois
 * copies it before its work on the single peaks.
 */
#include "peaks/RoiFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/NumericHelpers.h"
#include "app/AppUpcalls.h"
#include "calibration/EnergyConversion.h"
#include "peaks/PeakAnalysis.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/HostServices.h"
#include "stores/AppStores.h"
#include "stores/LoadStores.h"
#include "stores/PlotStores.h"
#include "stores/ReadResultStores.h"

namespace {

constexpr int kRoiFitMode = 3;
constexpr int kMaxFitChannels = 1024;
constexpr int kStatusNotFitted = 1;
constexpr int kStatusTooWide = 11;
constexpr int kDriverTailsDropped = 5;
constexpr int kDriverImplausible = 7;
constexpr double kFwhmPerSigma = 2.35482;
constexpr char kPlusMinus = static_cast<char>(177);  // Windows-1252

void ShowNotice(const std::string& text, unsigned style) {
  platform::Host().MessageBox(text, "Vantorel Message", style);
}

// Channels of the displayed spectrum the fit may read: those the loader gave and the plot holds.
int SpectrumChannels() { return std::clamp(g_PrimaryChannelCount, 0, kPlotValueCapacity); }

// A channel outside the spectrum reads as the nearest end channel, so FitBackgroundOnly may ask
// for first - 1 or last + 1 without leaving the array.
double CountAt(int c) {
  const int n = SpectrumChannels();
  if (n <= 0) return 0.0;
  return g_PlotPrimaryValues[std::clamp(c, 0, n - 1)];
}

void ClearResult() {
  g_RoiFitResult.peakCount = 0;
  g_RoiFitResult.regionCount = 0;
}

// The net area over a straight line through the counts interpolated at the ROI's fractional
// bounds, as one peak record and one region record relative to the first channel.
void FitBackgroundOnly(int slot, int first, int last) {
  const double lower = g_RoiTable.lowerChannel[slot], upper = g_RoiTable.upperChannel[slot];
  const double lowEdge = static_cast<int>(lower + 1);
  // Comes to upper - lower: for bounds 10.4 and 20.7 the channels are 11 .. 20 and the span is 9 +
  // 0.6 + 0.7 = 10.3. The counts at each bound are interpolated between its two neighbours, then
  // b0 moves the line's origin from 10.4 to channel 11.
  const double span = (last - first) + (lowEdge - lower) + (upper - static_cast<int>(upper));
  const int f0 = first, l0 = last;
  if (first == 0) first = 1, last += 1;
  const double yL = CountAt(first - 1) + (CountAt(first) - CountAt(first - 1)) * (lower - (first - 1));
  const double yU = CountAt(last) + (CountAt(last + 1) - CountAt(last)) * (upper - last);
  const double slope = span != 0 ? (yU - yL) / span : 0.0;
  const double b0 = yL + slope * (lowEdge - lower);
  double gross = 0, background = 0, net = 0, moment = 0;
  for (int c = first; c <= last; ++c) {
    const double x = c - lowEdge, y = CountAt(c), b = slope * x + b0;
    gross += y;
    background += b;
    net += y - b;
    moment += (y - b) * x;
  }
  // Mean position weighted by the net counts, counted from lowEdge. A net of 0 gives an infinity
  // or NaN here, and a net near 0 can land far outside the ROI; both end up at the middle, offset
  // 4.5 for channels 11 .. 20.
  double offset = moment / net;
  // A flat ROI has no net counts, so the moment says nothing of where a peak would be.
  if (!std::isfinite(offset) || f0 + offset < f0 || f0 + offset > l0) offset = (l0 - f0) / 2.0;
  RoiDriverRecords& rec = g_RoiDriverRecords;
  rec.summary[0] = 1;
  rec.summary[1] = 1;
  rec.summary[2] = 0;
  SearchPeak& pk = rec.peaks[0];
  pk = SearchPeak{};
  pk.centroid = offset;
  pk.height = 0;
  // A width of 0 marks a record without a gaussian: RoiReducedChiSquare leaves it out of the model
  // and FillPeakRow prints NA.
  pk.fwhm = 0;
  pk.area = gross - background;
  // Gross 500 over a background of 400 gives an area of 100 with sigma sqrt(900) = 30. The fitted
  // line may dip below zero, hence the floor under the root.
  pk.areaSigma = std::sqrt(std::max(0.0, gross + background));
  pk.tail = 0;
  SearchRegion& r = rec.regions[0];
  r = SearchRegion{};
  r.low = 0;
  r.high = l0 - f0;
  r.reference = 0;
  r.c0 = b0;
  r.c1 = slope;
}

// Copies the driver records of the last fit into g_RoiFitResult.
void TakeDriverRecords(int first, bool tailsUsed) {
  const RoiDriverRecords& rec = g_RoiDriverRecords;
  RoiFitResult& out = g_RoiFitResult;
  out.tailFlag = tailsUsed ? 1 : 0;
  out.extraParameters = static_cast<int>(rec.summary[2]);
  int peaks = std::clamp(static_cast<int>(rec.summary[0]), 0, kRoiDriverPeakCapacity);
  if (peaks > kRoiFitPeakCapacity) {
    peaks = kRoiFitPeakCapacity;
    if (g_RoiFitForHover == 1 && g_RoiTooManyPeaksShown == 0) {
      g_RoiTooManyPeaksShown = 1;
      ShowNotice("Peak Fitter cannot display \nmore than 16 gaussians.", platform::MB_OK | platform::MB_ICONWARNING);
    }
  }
  out.peakCount = peaks;
  for (int i = 0; i < peaks; ++i) {
    const SearchPeak& p = rec.peaks[i];
    out.peaks[i] = RoiFitResult::Peak{first + p.centroid, p.height, p.fwhm, p.area, p.areaSigma, p.tail, p.spare1};
  }
  const int regions = std::clamp(static_cast<int>(rec.summary[1]), 0, kRoiFitRegionCapacity);
  out.regionCount = regions;
  for (int i = 0; i < regions; ++i) {
    const SearchRegion& r = rec.regions[i];
    out.regions[i] = RoiFitResult::Region{first + r.low + r.reference, first + r.high + r.reference, r.reference,
                                          r.c0, r.c1, r.c2, r.c3};
  }
  if (regions == 0) platform::Host().MessageBox("Missing Continuum from Peak Fit\n\nReport to Vantorel", "", platform::MB_OK);
}

}  // namespace

int FitRoi(int slot, RoiFitUse use) {
  if (use == RoiFitUse::Display && g_ShowPeakFit == 0) return kStatusNotFitted;
  g_HoverFitDone = 0;
  if (slot < 0 || slot > kRoiCapacity || g_RoiTable.gaussians[slot] < 0 || g_RoiTable.gaussians[slot] > 5) {
    ClearResult();
    // Makes the next call with valid settings fit afresh, even when its key matches the cache.
    g_RoiFitStale = 1;
    return kStatusNotFitted;
  }
  const RoiTable& t = g_RoiTable;
  const double lower = t.lowerChannel[slot], upper = t.upperChannel[slot];
  // A bound read from a file may be anything; the channel range is only ever taken from a finite one.
  if (!std::isfinite(lower) || !std::isfinite(upper) || std::fabs(lower) > 1e9 || std::fabs(upper) > 1e9) {
    ClearResult();
    g_RoiFitStale = 1;
    return kStatusNotFitted;
  }
  // The lower bound's own channel is left out and the upper bound's kept: 10.0 and 10.4 both start
  // at 11, while 20.0 and 20.7 both end at 20. Two ROIs that meet at 20.0 therefore share no
  // channel. The range is also cut to the spectrum.
  const int first = std::max(static_cast<int>(lower) + 1, 0);
  const int last = std::min(static_cast<int>(upper), SpectrumChannels() - 1);
  g_RoiFitResult.firstChannel = first;
  g_RoiFitResult.lastChannel = last;
  if (last - first + 1 > kMaxFitChannels) {
    ClearResult();
    g_RoiFitStale = 1;
    if (g_RoiTooWideShown == 0) {
      g_RoiTooWideShown = 1;
      ShowNotice("Peak Fitter cannot handle \nmore than 1024 channels.", platform::MB_OK | platform::MB_ICONWARNING);
    }
    return kStatusTooWide;
  }
  const int gaussians = t.gaussians[slot];
  // What a fit with gaussians depends on besides the counts. New counts do not change the key, so
  // whoever changes them must set g_RoiFitStale. Bounds enter as whole channels: moving the lower
  // one from 10.4 to 10.8 keeps the cached fit.
  const int key[7] = {first, last, t.background[slot], t.lowerTail[slot], t.upperTail[slot], gaussians, t.iterations[slot]};
  RoiFitCache& cache = g_RoiFitCache;
  int status = 0;
  // A background-only fit uses the fractional bounds, which the key does not hold, so it is not
  // taken from the cache.
  if (std::equal(key, key + 7, cache.key) && g_RoiFitStale == 0 && gaussians != 0) {
    status = cache.status;
  } else if (last < first) {
    ClearResult();
    g_RoiFitStale = 1;
    return kStatusNotFitted;
  } else {
    bool tailsDropped = false;
    if (gaussians == 0) {
      FitBackgroundOnly(slot, first, last);
    } else {
      bool anyCounts = false;
      for (int c = first; c < last && !anyCounts; ++c) anyCounts = CountAt(c) > 0;
      if (!anyCounts) {
        ClearResult();
        g_RoiFitStale = 1;
        cache.status = kStatusNotFitted;
        return kStatusNotFitted;
      }
      double params[22] = {};
      params[0] = last - first + 1;
      params[1] = gaussians;
      params[2] = t.lowerTail[slot] == 1 ? 1.0 : 0.0;
      params[3] = t.background[slot];
      // 0 to 4 iterations are handed over as -1, the value the settings list shows as Auto; 10
      // goes through as 10.
      params[4] = t.iterations[slot] >= 0 && t.iterations[slot] <= 4 ? -1.0 : t.iterations[slot];
      params[5] = first;
      params[6] = g_PrimaryChannelCount;
      std::string messages[1];
      RoiDriverRecords& rec = g_RoiDriverRecords;
      // Cleared so that a driver returning early leaves no peak count of an earlier ROI for the
      // test below.
      rec.summary[0] = rec.summary[1] = 0;
      status = RunPeakAnalysis(kRoiFitMode, params, std::span<const double>(g_PlotPrimaryValues, SpectrumChannels()),
                               messages, rec.summary, rec.peaks, rec.regions);
      // Statuses 5 and 7 still count as a fit and become 0; for 5 the dropped tail is remembered,
      // so that the result is not drawn or summed with a tail shape.
      tailsDropped = status == kDriverTailsDropped;
      if (status == kDriverTailsDropped || status == kDriverImplausible) status = 0;
      if (static_cast<int>(rec.summary[0]) < 1 && status == 0) status = kStatusNotFitted;
    }
    // Stored for a failed driver run as well: the same ROI then returns its status from the cache
    // instead of running the driver on every call.
    std::copy(key, key + 7, cache.key);
    cache.tailsDropped = tailsDropped ? 1 : 0;
    g_RoiFitStale = 0;
    EnableRoiResultsUpdateOnce();
  }
  if (status == 0) {
    // The tail shape is used only if it was asked for and the driver kept it; on a cache hit the
    // answer comes from the stored flag.
    TakeDriverRecords(first, cache.tailsDropped == 0 && gaussians != 0 && t.lowerTail[slot] == 1);
    cache.status = 0;
  } else {
    ClearResult();
    cache.status = status;
  }
  return status;
}

void FitRoiAndPickPeak(int slot, int pick, double position) {
  const int status = FitRoi(slot);
  const RoiFitResult& r = g_RoiFitResult;
  const int m = r.peakCount;
  bool multiple = false;
  int j = 0;
  double picked = 0.0;
  if (status == 0 && m < 2) {
    picked = r.peaks[0].centroid;
    g_PickedPeakIndex = -1;
    g_FitPeakHighlighted = 0;
  } else if (status == 0) {
    if (pick >= 0) {
      j = std::min(pick, m - 1);
    } else if (position > 0) {
      double best = 1e6;
      for (int i = 0; i < m; ++i) {
        const double d = std::fabs(r.peaks[i].centroid - position);
        if (d < best) best = d, j = i;
      }
    } else {
      double best = -1;
      for (int i = 0; i < m; ++i)
        if (r.peaks[i].height > best) best = r.peaks[i].height, j = i;
    }
    picked = r.peaks[j].centroid;
    // g_HighlightedRoi counts from 1. FitAllRois switches this off, or its pass over the
    // highlighted ROI would move the user's picked peak and redraw the plot for each peak.
    if (slot == g_HighlightedRoi - 1 && g_FittingAllRois == 0) {
      g_PickedPeakIndex = j;
      if (g_QuietPeakPick == 0) {
        g_RedrawFromLabelDialog = 1;
        Upcall(PeaksUpcallTable().redrawPlot, "RedrawPlot");
        g_RedrawFromLabelDialog = 0;
      }
    }
    multiple = true;
  } else {
    const int s = std::clamp(slot, 0, kRoiCapacity);
    picked = (g_RoiTable.lowerChannel[s] + g_RoiTable.upperChannel[s]) / 2.0;
    g_PickedPeakIndex = -1;
    g_FitPeakHighlighted = 0;
  }

  int linked = -1;
  if (slot >= 0 && slot <= kRoiCapacity) {
    const double lower = g_RoiTable.lowerChannel[slot], upper = g_RoiTable.upperChannel[slot];
    const int labels = std::clamp(g_PeakLabelCount, 0, kPeakLabelCapacity);
    double best = multiple ? 100000.0 : 1e6;
    for (int i = 0; i < labels; ++i) {
      const double p = g_PeakLabels[i].position;
      if (!(p >= lower && p <= upper)) continue;
      if (!multiple) {
        const double d = std::fabs(picked - p);
        if (d < best) best = d, linked = i;
        continue;
      }
      double nearest = 1e6;
      int near = 0;
      for (int k = 0; k < m; ++k) {
        const double d = std::fabs(r.peaks[k].centroid - p);
        if (d < nearest) nearest = d, near = k;
      }
      // A label belongs to the picked peak only if no other peak is nearer to it. With peaks at
      // 100 and 110, a label at 104 is 4 and 6 away, so picking 110 does not link it.
      if (near == j && nearest < best) best = nearest, linked = i;
    }
  }
  g_LinkedLabel = linked;
  g_PickedCentroid = picked;
  // Counts from 1, so 0 gives -1 and leaves the choice above alone. Otherwise the clicked label
  // replaces both the link and the centroid, without a test that it lies in this ROI.
  const int clicked = g_RightClickLabelInRoi - 1;
  if (clicked >= 0 && clicked < std::min(g_PeakLabelCount, kPeakLabelCapacity)) {
    g_LinkedLabel = clicked;
    g_PickedCentroid = g_PeakLabels[clicked].position;
  }
}

double RoiReducedChiSquare(const double* counts, int channelCount, int first, int last) {
  const RoiFitResult& r = g_RoiFitResult;
  auto at = [&](int c) { return c >= 0 && c < channelCount ? counts[c] : 0.0; };
  double chi = 0;
  int used = 0, region = -1;
  for (int ch = first; ch <= last; ++ch) {
    // Looks for a region only at the start and after passing the current region's end. A channel
    // in a gap uses the first region, one past the last region uses that last one: with regions 11
    // .. 20 and 25 .. 30, channel 22 takes the first and 35 the second.
    if (r.regionCount > 0 && (region < 0 || ch > r.regions[region].last)) {
      region = 0;
      for (int k = 0; k < r.regionCount; ++k)
        if (r.regions[k].first <= ch && ch <= r.regions[k].last) {
          region = k;
          break;
        }
      if (ch > r.regions[r.regionCount - 1].last) region = r.regionCount - 1;
    }
    double model = 0;
    if (region >= 0) {
      const RoiFitResult::Region& g = r.regions[region];
      const double x = ch - r.firstChannel;
      model = g.c0 + x * (g.c1 + x * (g.c2 + x * g.c3));
    }
    for (int p = 0; p < r.peakCount; ++p) {
      const RoiFitResult::Peak& pk = r.peaks[p];
      if (!(pk.fwhm > 0)) continue;
      const double d = ch - pk.centroid;
      double shape;
      // Further than pk.tail widths below the centroid the gaussian gives way to an exponential
      // with the same value and slope at the join. With a tail of 0.5 the join lies half a width
      // down, where both shapes are 0.5.
      if (r.tailFlag == 1 && ch <= pk.centroid - pk.tail * pk.fwhm)
        shape = std::exp(pk.tail * d * kFwhmPerSigma * kFwhmPerSigma / pk.fwhm +
                         pk.tail * pk.tail * kFwhmPerSigma * kFwhmPerSigma / 2);
      else {
        const double sigma = pk.fwhm / kFwhmPerSigma;
        shape = std::exp(-d * d / (2 * sigma * sigma));
      }
      model += pk.height * shape;
    }
    const double y = at(ch);
    // Leaves out channels where dividing by a small or negative model would swamp the sum; they do
    // not count towards the degrees of freedom either.
    if (y >= 1 && model >= 1.5) {
      chi += (y - model) * (y - model) / model;
      ++used;
    }
  }
  // 30 used channels, 2 peaks, 1 extra parameter and a tail leave 30 - 1 - 4 - 1 - 1 = 23.
  const int dof = used - 1 - 2 * r.peakCount - r.extraParameters - (r.tailFlag == 1 ? 1 : 0);
  return dof > 0 ? chi / dof : 0.0;
}

namespace {

std::string Printf(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

std::string RightAlign(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Fewer decimals as the total grows: 0.5 prints as 0.500, 57.25 as 57.25, 1234 as 1234.0 and 12345
// without decimals.
std::string RoiTotalText(double total) {
  const char* format = "%.0f";
  if (total < 1e4) format = "%.1f";
  if (total < 100) format = "%.2f";
  if (total < 1) format = "%.3f";
  std::string text = Printf(format, total);
  if (text.size() > 10) text = Printf("%.5e", total);
  return RightAlign(text, 10);
}

std::string RoiNumberText(int roi) { return Printf("%3.0f", roi); }

void FillPeakRow(RoiResultRow& row, const RoiFitResult::Peak& p) {
  std::string centroid = Printf("%.2f", ChannelToEnergy(p.centroid));
  if (centroid.size() > 8) centroid = "Overflow";
  row.centroid = RightAlign(centroid, 8);

  std::string area = Printf(p.area < 1e8 ? "%.1f" : "%.0f", p.area);
  if (area.size() > 10) area = "Overflow";
  row.netArea = RightAlign(area, 10);

  char buffer[64];
  std::snprintf(buffer, sizeof buffer, p.areaSigma < 1e5 ? "%c %.1f" : "%c %.0f", kPlusMinus, p.areaSigma);
  std::string sigma = buffer;
  if (sigma.size() > 11) sigma = " Overflow  ";
  sigma.resize(11, ' ');
  row.uncertainty = sigma;

  const double live = g_DisplaySlot >= 0 && g_DisplaySlot < kRecordSlots ? g_RecordLiveTimes[g_DisplaySlot] : 0.0;
  row.cps = live > 0.02 ? Printf("%.3e", p.area / live) : "NA    ";

  std::string fwhm = "NA";
  std::string percent = "NA";
  if (p.fwhm != 0) {
    // The energy scale need not be linear, so the width is the difference of the energies half a
    // width either side: channels 1002 and 998 for a centroid of 1000 and a width of 4. The
    // percentage below is taken in channels, here 0.40%.
    const double w = ChannelToEnergy(p.centroid + p.fwhm / 2) - ChannelToEnergy(p.centroid - p.fwhm / 2);
    fwhm = FormatDecimalDigits(w, w < 10 ? 3 : 4);
    if (fwhm.size() > 5) fwhm = "#####";
    const double pc = std::min(p.fwhm / p.centroid * 100, 999.9);
    percent = Printf(pc < 100 ? "%.2f%%" : "%.1f%%", pc);
  }
  row.fwhm = RightAlign(fwhm, 5);
  row.fwhmPercent = RightAlign(percent, 7);
}

std::string ChiSquareText(double chi, int gaussians) {
  if (gaussians == 0) return RightAlign("NA", 7);
  const char* format = "%.2f";
  if (chi >= 10) format = "%.1f";
  if (chi >= 1e4) format = "%.0f";
  std::string text = Printf(format, chi);
  if (text.size() > 7) text = "#######";
  return RightAlign(text, 7);
}

std::string LinkedLabelText() {
  return g_LinkedLabel >= 0 && g_LinkedLabel < kPeakLabelSlots ? g_PeakLabels[g_LinkedLabel].text : std::string();
}

}  // namespace

// Rows before the start row are left as they are, so a run can add to the table.
// g_RoiResultRowCount ends as the index after the last row and thus counts those earlier rows too.
void FitAllRois() {
  int row = std::max(g_RoiResultStartRow, 0);
  g_RoiFitPeakCount = 0;
  g_FittingAllRois = 1;
  const int n = SpectrumChannels();
  const int rois = std::clamp(g_RoiCount, 0, kRoiCapacity);
  for (int i = 0; i < rois; ++i) {
    // Bounds may lie outside the spectrum (files carry any bounds): the total reads only its channels.
    const double lower = g_RoiTable.lowerChannel[i], upper = g_RoiTable.upperChannel[i];
    double total = 0;
    if (std::isfinite(lower) && std::isfinite(upper) && std::fabs(lower) <= 1e9 && std::fabs(upper) <= 1e9) {
      const int c1 = std::max(static_cast<int>(lower) + 1, 0), c2 = std::min(static_cast<int>(upper), n - 1);
      for (int c = c1; c <= c2; ++c) total += g_PlotPrimaryValues[c];
    }
    const std::string totalText = RoiTotalText(total);
    const std::string number = RoiNumberText(i + 1);
    if (FitRoi(i) == 0) {
      const double chi = RoiReducedChiSquare(g_PlotPrimaryValues, n, g_RoiFitResult.firstChannel, g_RoiFitResult.lastChannel);
      g_RoiFitResult.reducedChiSquare = chi;
      const std::string chiText = ChiSquareText(chi, g_RoiTable.gaussians[i]);
      // A total of 5000 with peak areas of 1200 and 800 leaves a background of 3000.
      double background = total;
      for (int p = 0; p < g_RoiFitResult.peakCount; ++p) background -= g_RoiFitResult.peaks[p].area;
      const std::string backgroundText = Printf("%.0f", background);
      // FitRoiAndPickPeak fits again into g_RoiFitResult, so the loop reads from a copy, which is
      // put back afterwards.
      const RoiFitResult fit = g_RoiFitResult;
      for (int p = 0; p < fit.peakCount; ++p) {
        const RoiFitResult::Peak& pk = fit.peaks[p];
        if (g_RoiFitPeakCount < kRoiFitPeakListCapacity)
          g_RoiFitPeakList[g_RoiFitPeakCount++] = RoiFitPeak{pk.centroid, pk.fwhm, pk.area, i + 1};
        FitRoiAndPickPeak(i, p, 0);
        if (row >= kRoiResultRowCapacity) continue;
        RoiResultRow& out = g_RoiResultTable[row++];
        out = RoiResultRow{};
        FillPeakRow(out, pk);
        out.reducedChiSquare = chiText;
        out.roiTotal = totalText;
        out.roiNumber = number;
        out.label = LinkedLabelText();
        out.background = backgroundText;
      }
      g_RoiFitResult = fit;
      continue;
    }
    FitRoiAndPickPeak(i, -1, 0);
    if (row >= kRoiResultRowCapacity) continue;
    RoiResultRow& out = g_RoiResultTable[row++];
    out = RoiResultRow{};
    // RoiResultsListRows and RoiResultsPrnText search for this text, the first to omit the unit
    // and the second to skip the row.
    out.centroid = RightAlign("No Fit", 8);
    out.netArea = RightAlign("No Fit", 10);
    out.uncertainty = std::string(1, kPlusMinus) + " NA        ";
    out.cps = "NA    ";
    out.fwhm = "  NA";
    out.fwhmPercent = "     NA";
    out.reducedChiSquare = "     NA";
    out.roiTotal = totalText;
    out.roiNumber = number;
    out.label = LinkedLabelText();
  }
  g_FittingAllRois = 0;
  g_RoiResultRowCount = row;
}
