// The peaks' part of an undo step: the ROI table, both label lists with their shown flags, the
// found-peak list, the calibration page's threshold and its calibration points, and the one
// found-peak entry an edit is about to change.  Each code saves only the groups it names.
#pragma once

#include <string>
#include <vector>

#include "app/Undo.h"
#include "stores/PeakStores.h"

struct PeakUndoRecord : UndoPartRecord {
  struct Roi {
    double upperChannel = 0, lowerChannel = 0, upperEnergy = 0, lowerEnergy = 0;
    int iterations = 0, gaussians = 0, upperTail = 0, lowerTail = 0, background = 0;
  };
  struct Label {
    double position = 0;
    std::string text;
  };
  struct Entry {
    double position = 0, strength = 0;
    int kind = 0, source = -1;
  };
  struct Point {
    double energy = 0, channel = 0;
    std::string name;
  };

  // ROIs: ROI k in row k - 1.
  int roiCount = 0, highlightedRoi = 0;
  std::vector<Roi> rois;
  // The switches of the ROI and label step.
  int showPeakFit = 0, primaryLabelsShown = 0, peakLabelsShown = 0, resultLabelsShown = 0, secondLabelsShown = 0;
  int labelCount = 0, secondLabelCount = 0;
  std::vector<Label> labels, secondLabels;
  // The found-peak list and the calibration page's part of it.
  int foundPeakCount = 0;
  std::vector<Entry> found;
  double threshold = 0;
  std::string thresholdText;
  std::vector<Point> points;
  // The entry an edit changes.
  int editedPeak = -1;
  Entry edited;
};

// The capture and put-back pair.  The put-back sets plain values; what the pages and the plot
// make of them is the restore's.
UndoPart PeakUndoPart();

// Pieces the restores put back at their own point in the sequence.
void PutBackRois(const PeakUndoRecord& record, bool boundsOnly);
void PutBackLabels(const PeakUndoRecord& record);
// The entries, each with its region and fit range derived again from the last search.
void PutBackFoundPeaks(const PeakUndoRecord& record);
void PutBackCalibrationPoints(const PeakUndoRecord& record);
