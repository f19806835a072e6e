// The calibration's part of an undo step: both spectra's calibrations (coefficients, form, table
// and deviation pairs), the page's target and fit-term boxes, the keep-calibration flag, the
// stored-calibration combo text, the animation flags, the channel view and the calibration lines.
#pragma once

#include <string>
#include <vector>

#include "app/Undo.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"

struct CalibrationUndoRecord : UndoPartRecord {
  // One spectrum's calibration.  The table keeps the owner's layout: entry c in element c + 2,
  // elements up to the one after the last counted entry (at most kChannelEnergyElements).
  struct Spectrum {
    double coeffs[5] = {};
    int form = kQuadraticForm;
    int tableCount = 0, tableBoundary = 0;
    std::vector<float> tableElements;
    DeviationPairs pairs;
  };
  Spectrum primary, second;
  int target = 1;
  int keepCalibration = 0;
  std::string comboText;
  int fitFlags[kCoefficientBoxCount] = {};
  int animateChanges = 0, animateRoiBounds = 0;
  int storedChoice = 1;  // item of the stored-calibration combo; 0 is the channel view
  AxisToggleSaved axis;  // what the channel view put aside
  int doubleBinCount = 0;
  // The calibration lines: shown, and the sources chosen for them.
  int linesShown = 0;
  int sourceSelected[kCalibrationSourceCapacity + 1] = {};
};

UndoPart CalibrationUndoPart();

// Copies a table's counted elements (and the one after them) into `elements`, and back; the
// vector keeps its storage from one step to the next.
void CaptureChannelEnergies(const ChannelEnergyTable& table, std::vector<float>& elements);
void PutBackChannelEnergies(const std::vector<float>& elements, int count, int boundary, ChannelEnergyTable& table);
