#include "calibration/CalibrationUndoPart.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "stores/LoadStores.h"
#include "stores/PlotStores.h"

namespace {

using R = CalibrationUndoRecord;

void CaptureSpectrum(const EnergyCalibration& c, R::Spectrum& s) {
  std::copy(std::begin(c.coeffs), std::end(c.coeffs), std::begin(s.coeffs));
  s.form = c.form;
  s.tableCount = c.table.count;
  s.tableBoundary = c.table.boundary;
  CaptureChannelEnergies(c.table, s.tableElements);
  s.pairs = c.pairs;
}

void PutBackSpectrum(const R::Spectrum& s, EnergyCalibration& c) {
  std::copy(std::begin(s.coeffs), std::end(s.coeffs), std::begin(c.coeffs));
  c.form = s.form;
  PutBackChannelEnergies(s.tableElements, s.tableCount, s.tableBoundary, c.table);
  c.pairs = s.pairs;
}

void CaptureFitFlags(R& r) {
  std::copy(std::begin(g_CalibrationPage.fitFlags), std::end(g_CalibrationPage.fitFlags), std::begin(r.fitFlags));
}

void CaptureLines(R& r) {
  r.linesShown = g_CalibLinesShown;
  std::copy(std::begin(g_CalibrationSources.selected), std::end(g_CalibrationSources.selected),
            std::begin(r.sourceSelected));
}

// While undo or redo re-saves a calibration step, the animation flags come from the step's other
// copy: the animation that step ran, not the live flags the restore left behind.
void CaptureAnimationFlags(R& r, const UndoPartContext& context) {
  const UndoPartRecord* other = nullptr;
  if (g_UndoInProgress == 1) other = context.below;
  if (g_RedoInProgress == 1) other = context.above;
  if (other != nullptr) {
    const auto& o = static_cast<const R&>(*other);
    r.animateChanges = o.animateChanges, r.animateRoiBounds = o.animateRoiBounds;
  } else {
    r.animateChanges = g_AnimateChanges, r.animateRoiBounds = g_AnimateRoiBounds;
  }
}

// Both calibrations with what decides how they show: target, keep flag, stored choice, channel
// view and binning.
void CaptureBothAndView(R& r) {
  CaptureSpectrum(g_PrimaryCalibration, r.primary);
  CaptureSpectrum(g_SecondCalibration, r.second);
  r.target = g_CalibrationTarget;
  r.keepCalibration = g_KeepCalibration;
  r.comboText = g_StoredComboText;
  r.storedChoice = g_StoredCalibrationChoice;
  r.axis = g_AxisToggleSaved;
  r.doubleBinCount = g_DoubleBinCount;
}

void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext& context) {
  if (!slot) slot = std::make_unique<R>();
  auto& r = static_cast<R&>(*slot);
  switch (context.action) {
    case kUndoCalibrationAndView:
      CaptureBothAndView(r);
      CaptureFitFlags(r);
      CaptureAnimationFlags(r, context);
      break;
    case kUndoCalibrationLines:
      CaptureLines(r);
      break;
    case kUndoRecordStep:
      CaptureSpectrum(g_PrimaryCalibration, r.primary);
      r.doubleBinCount = g_DoubleBinCount;
      break;
    case kUndoLineOverlay:
    case kUndoLineOverlayClear:
    case kUndoTabPage:
      r.linesShown = g_CalibLinesShown;
      break;
    case kUndoCalibrationTarget:
      r.target = g_CalibrationTarget;
      break;
    case kUndoFitTerms:
      CaptureFitFlags(r);
      break;
    case kUndoSecondSpectrum:
    case kUndoSpectrumArithmetic:
      CaptureSpectrum(g_SecondCalibration, r.second);
      r.target = g_CalibrationTarget;
      break;
    case kUndoLoadFile:
      CaptureBothAndView(r);
      r.linesShown = g_CalibLinesShown;
      break;
    default: break;
  }
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  const auto& r = static_cast<const R&>(record);
  switch (context.action) {
    case kUndoCalibrationAndView:
      // The fit-term boxes, the keep flag, the combo text and the binning are the restore's,
      // which runs their handlers at their own points.
      g_AnimateChanges = r.animateChanges;
      g_AnimateRoiBounds = r.animateRoiBounds;
      PutBackSpectrum(r.primary, g_PrimaryCalibration);
      PutBackSpectrum(r.second, g_SecondCalibration);
      g_CalibrationTarget = r.target;
      g_StoredCalibrationChoice = r.storedChoice;
      g_AxisToggleSaved = r.axis;
      break;
    case kUndoCalibrationLines:
      // The close-up handler then shows or hides the lines of these sources.
      g_CalibLinesShown = r.linesShown;
      std::copy(std::begin(r.sourceSelected), std::end(r.sourceSelected), std::begin(g_CalibrationSources.selected));
      break;
    case kUndoRecordStep:
      PutBackSpectrum(r.primary, g_PrimaryCalibration);
      break;
    case kUndoLoadFile:
      // The file opened again gives its own calibration: the one shown before the step goes back
      // over it.
      PutBackSpectrum(r.primary, g_PrimaryCalibration);
      break;
    case kUndoCalibrationTarget:
      g_CalibrationTarget = r.target;
      break;
    case kUndoFitTerms:
      std::copy(std::begin(r.fitFlags), std::end(r.fitFlags), std::begin(g_CalibrationPage.fitFlags));
      break;
    default: break;
  }
}

}  // namespace

UndoPart CalibrationUndoPart() { return UndoPart{&Capture, &PutBack, nullptr}; }

void CaptureChannelEnergies(const ChannelEnergyTable& table, std::vector<float>& elements) {
  // Entries 0 .. count - 1 sit in elements 2 .. count + 1; the element after them may hold the
  // upper edge of the last channel, so it is kept as well.
  const int used = table.count > 0 ? std::min(table.count + 3, kChannelEnergyElements) : 0;
  elements.assign(table.elements, table.elements + used);
}

void PutBackChannelEnergies(const std::vector<float>& elements, int count, int boundary, ChannelEnergyTable& table) {
  const int used = std::min(static_cast<int>(elements.size()), kChannelEnergyElements);
  std::copy(elements.begin(), elements.begin() + used, table.elements);
  table.count = std::clamp(count, 0, kChannelEnergyCapacity);
  table.boundary = boundary;
}
