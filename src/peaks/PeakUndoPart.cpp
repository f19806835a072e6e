/*
 * Copies the peak stores into a PeakUndoRecord and writes them back, the action code choosing
 * which groups move. Capture and PutBack are the pair that PeakUndoPart hands out, and both need
 * the same code, because a group the code did not capture holds defaults or values from an earlier
 * use of the record. PutBack handles four codes itself; the label lists, found peaks and
 * calibration points go back through the public PutBack functions, which a restore calls when it
 * reaches them. Row copies are bounded by the store capacities, whatever the counts say.
 */
#include "peaks/PeakUndoPart.h"

#include <algorithm>
#include <memory>

#include "peaks/SearchPeakOrigin.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/SecondStores.h"

namespace {

using R = PeakUndoRecord;

int Bounded(int count, int capacity) { return std::clamp(count, 0, capacity); }

void CaptureRois(R& r) {
  // The count is kept as it stands, while the rows follow the bounded count; PutBackRois bounds it
  // again before it copies.
  r.roiCount = g_RoiCount;
  r.highlightedRoi = g_HighlightedRoi;
  const int n = Bounded(g_RoiCount, kRoiCapacity);
  r.rois.resize(n);
  const RoiTable& t = g_RoiTable;
  for (int k = 0; k < n; ++k) {
    r.rois[k] = R::Roi{t.upperChannel[k], t.lowerChannel[k], t.upperEnergy[k], t.lowerEnergy[k],
                       t.iterations[k],   t.gaussians[k],    t.upperTail[k],   t.lowerTail[k],
                       t.background[k]};
  }
}

// Keeps position and text alone. The layout values and peak channel of a peak label are not in the
// record, so after a put-back they still hold what the table row had before.
void CaptureLabelList(std::vector<R::Label>& rows, const auto* labels, int count) {
  const int n = Bounded(count, kPeakLabelCapacity);
  rows.resize(n);
  for (int k = 0; k < n; ++k) rows[k].position = labels[k].position, rows[k].text = labels[k].text;
}

void CaptureLabels(R& r) {
  r.showPeakFit = g_ShowPeakFit;
  r.primaryLabelsShown = g_PrimaryLabelsShown;
  r.peakLabelsShown = g_PeakLabelsShown;
  r.resultLabelsShown = g_ResultLabelsShown;
  r.secondLabelsShown = g_SecondLabelsShown;
  r.labelCount = g_PeakLabelCount;
  r.secondLabelCount = g_SecondPeakLabelCount;
  CaptureLabelList(r.labels, g_PeakLabels, g_PeakLabelCount);
  CaptureLabelList(r.secondLabels, g_SecondPeakLabels, g_SecondPeakLabelCount);
}

// Four plain fields are enough, since PutBackFoundPeaks has RederiveFromSource work out the rest
// of the entry.
R::Entry EntryOf(const FoundPeak& p) { return R::Entry{p.position, p.strength, p.kind, p.source}; }

void CaptureFoundPeaks(R& r) {
  r.foundPeakCount = g_FoundPeakCount;
  const int n = Bounded(g_FoundPeakCount, kFoundPeakCapacity);
  r.found.resize(n);
  for (int k = 0; k < n; ++k) r.found[k] = EntryOf(g_FoundPeaks[k]);
}

void CapturePoints(R& r) {
  r.threshold = g_CalibrationPage.threshold;
  r.thresholdText = g_CalibrationPage.thresholdText;
  const CalibrationPoints& p = g_CalibrationPoints;
  const int n = Bounded(p.count, kCalibrationPointCapacity);
  r.points.resize(n);
  for (int k = 0; k < n; ++k) r.points[k].energy = p.energies[k], r.points[k].channel = p.channels[k], r.points[k].name = p.names[k];
}

void CaptureEditedPeak(R& r, const UndoPartContext& context) {
  int index = g_UndoEditedPeak;
  // Undo saves the after-state of the same entry the step's before-state describes.
  if (g_UndoInProgress == 1 && context.below != nullptr) {
    index = static_cast<const R&>(*context.below).editedPeak;
    // Writing the index back keeps the global pointing at the entry this record describes, so both
    // sides of the step name the same row.
    g_UndoEditedPeak = index;
  }
  r.editedPeak = index;
  // An index outside the list, such as the default -1, leaves the edited entry untouched; PutBack
  // makes the same range test, so that entry is never written to the list.
  if (index >= 0 && index < kFoundPeakCapacity) r.edited = EntryOf(g_FoundPeaks[index]);
}

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext& context) {
  // An existing record is reused, so its vectors are resized rather than built anew and groups
  // outside this action keep their old contents.
  if (!slot) slot = std::make_unique<R>();
  auto& r = static_cast<R&>(*slot);
  switch (context.action) {
    case kUndoCalibrationAndView:
      CaptureRois(r);
      break;
    case kUndoRecordStep:
      CaptureRois(r);
      // This step saves how many labels there were but none of their rows.
      r.labelCount = g_PeakLabelCount;
      break;
    case kUndoRoisAndLabels:
      CaptureRois(r);
      CaptureLabels(r);
      break;
    case kUndoFoundPeaks:
      CaptureFoundPeaks(r);
      CapturePoints(r);
      break;
    case kUndoTabPage:
      CaptureFoundPeaks(r);
      break;
    case kUndoLoadFile:
      CaptureRois(r);
      CaptureLabels(r);
      CaptureFoundPeaks(r);
      CapturePoints(r);
      break;
    case kUndoFoundPeakEdit:
      CaptureEditedPeak(r, context);
      break;
    default: break;
  }
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  const auto& r = static_cast<const R&>(record);
  switch (context.action) {
    case kUndoCalibrationAndView:
      g_HighlightedRoi = r.highlightedRoi;
      // Bounds only: the fit settings in the table (iterations, gaussians, tails, background) stay
      // as they are now.
      PutBackRois(r, true);
      break;
    case kUndoRecordStep:
      PutBackRois(r, true);
      g_PeakLabelCount = r.labelCount;
      break;
    // Sets the display switches alone. The ROI rows and labels captured under this code wait for
    // PutBackRois and PutBackLabels.
    case kUndoRoisAndLabels:
      g_ShowPeakFit = r.showPeakFit;
      g_PrimaryLabelsShown = r.primaryLabelsShown;
      g_PeakLabelsShown = r.peakLabelsShown;
      g_ResultLabelsShown = r.resultLabelsShown;
      break;
    case kUndoFoundPeakEdit:
      if (r.editedPeak >= 0 && r.editedPeak < kFoundPeakCapacity) {
        FoundPeak& p = g_FoundPeaks[r.editedPeak];
        p.position = r.edited.position, p.strength = r.edited.strength;
        p.kind = r.edited.kind, p.source = r.edited.source;
      }
      break;
    default: break;
  }
}

}  // namespace

UndoPart PeakUndoPart() { return UndoPart{&Capture, &PutBack, nullptr}; }

void PutBackRois(const PeakUndoRecord& r, bool boundsOnly) {
  g_RoiCount = r.roiCount;
  g_HighlightedRoi = r.highlightedRoi;
  RoiTable& t = g_RoiTable;
  // Limited by the rows really held as well as by the capacity: a count of 5 over an empty vector
  // copies nothing.
  const int n = std::min(Bounded(r.roiCount, kRoiCapacity), static_cast<int>(r.rois.size()));
  for (int k = 0; k < n; ++k) {
    const R::Roi& row = r.rois[k];
    t.upperChannel[k] = row.upperChannel, t.lowerChannel[k] = row.lowerChannel;
    t.upperEnergy[k] = row.upperEnergy, t.lowerEnergy[k] = row.lowerEnergy;
    if (boundsOnly) continue;
    t.iterations[k] = row.iterations, t.gaussians[k] = row.gaussians;
    t.upperTail[k] = row.upperTail, t.lowerTail[k] = row.lowerTail, t.background[k] = row.background;
  }
}

void PutBackLabels(const PeakUndoRecord& r) {
  // The live count becomes the number of rows that can be copied, so it cannot exceed the stored
  // rows, unlike the ROI count, which returns as captured.
  g_PeakLabelCount = std::min(Bounded(r.labelCount, kPeakLabelCapacity), static_cast<int>(r.labels.size()));
  for (int k = 0; k < g_PeakLabelCount; ++k) {
    g_PeakLabels[k].position = r.labels[k].position;
    g_PeakLabels[k].text = r.labels[k].text;
  }
  g_SecondPeakLabelCount =
      std::min(Bounded(r.secondLabelCount, kPeakLabelCapacity), static_cast<int>(r.secondLabels.size()));
  for (int k = 0; k < g_SecondPeakLabelCount; ++k) {
    g_SecondPeakLabels[k].position = r.secondLabels[k].position;
    g_SecondPeakLabels[k].text = r.secondLabels[k].text;
  }
}

void PutBackFoundPeaks(const PeakUndoRecord& r) {
  g_FoundPeakCount = std::min(Bounded(r.foundPeakCount, kFoundPeakCapacity), static_cast<int>(r.found.size()));
  for (int k = 0; k < g_FoundPeakCount; ++k) {
    FoundPeak& p = g_FoundPeaks[k];
    const R::Entry& e = r.found[k];
    p.position = e.position, p.strength = e.strength, p.kind = e.kind, p.source = e.source;
    // Comes after the assignments because it works on the restored entry, including its source.
    RederiveFromSource(p);
  }
}

void PutBackCalibrationPoints(const PeakUndoRecord& r) {
  CalibrationPoints& p = g_CalibrationPoints;
  // The row vector gives the count; CapturePoints held it to the capacity, which keeps these
  // writes inside the arrays. The threshold and its text are not put back here.
  p.count = static_cast<int>(r.points.size());
  for (int k = 0; k < p.count; ++k) p.energies[k] = r.points[k].energy, p.channels[k] = r.points[k].channel, p.names[k] = r.points[k].name;
}
