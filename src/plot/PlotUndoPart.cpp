/*
 * Saves the plot's settings for an undo step and puts part of them back. Capture copies the global
 * stores into a PlotUndoRecord, and PutBack later writes back the values that belong to the action
 * being undone. The individual colours take another way: SendSavedColours passes them to the plot
 * engine in one command.
 */
#include "plot/PlotUndoPart.h"

#include <memory>

#include "plot/PlotEngine.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"

namespace {

// Reuses a record already in the slot and overwrites its fields. The cast is unchecked, so the
// slot may hold nothing but a PlotUndoRecord.
void Capture(std::unique_ptr<UndoPartRecord>& slot, const UndoPartContext&) {
  if (!slot) slot = std::make_unique<PlotUndoRecord>();
  auto& r = static_cast<PlotUndoRecord&>(*slot);
  r.xMin = g_PlotXMin, r.xMax = g_PlotXMax, r.yMin = g_PlotYMin, r.yMax = g_PlotYMax;
  r.logY = g_PlotLogY;
  r.showLegend = g_ShowLegend;
  r.histogram = g_HistogramMode;
  const platform::Colour* c = g_ColorPrefs;
  r.background = c[kColorPrefBackground], r.plot1 = c[kColorPrefPlot1], r.plot2 = c[kColorPrefPlot2];
  r.calibLine = c[kColorPrefCalibLine], r.strongLine = c[kColorPrefStrongLine];
  r.weakLine = c[kColorPrefWeakLine], r.veryWeakLine = c[kColorPrefVeryWeakLine];
  r.noneLine = c[kColorPrefNoneLine], r.libraryLine = c[kColorPrefLibraryLine];
  r.label = c[kColorPrefLabel], r.searchLine = c[kColorPrefSearchLine];
  // Read from the scheme in effect, whereas PutBack writes it to the scheme entry of the
  // preferences.
  r.scheme = g_ColorSchemeInEffect;
  r.presentationMode = g_PresentationMode;
}

void PutBack(const UndoPartRecord& record, const UndoPartContext& context) {
  const auto& r = static_cast<const PlotUndoRecord&>(record);
  switch (context.action) {
    case kUndoCalibrationAndView:
    case kUndoRecordStep:
    case kUndoLoadFile:
      // Sets the stored window alone; the engine's axes are not told here.
      g_PlotXMin = r.xMin, g_PlotXMax = r.xMax, g_PlotYMin = r.yMin, g_PlotYMax = r.yMax;
      g_PlotLogY = r.logY;
      break;
    // The eleven colours are left out here and go through SendSavedColours.
    case kUndoColours:
      g_PresentationMode = r.presentationMode;
      g_ColorPrefs[kColorPrefScheme] = static_cast<platform::Colour>(r.scheme);
      break;
    default: break;
  }
}

}  // namespace

UndoPart PlotUndoPart() {
  UndoPart part;
  part.capture = &Capture;
  part.putBack = &PutBack;
  return part;
}

void SendSavedColours(const PlotUndoRecord& r) {
  // The engine's order: background, the two spectra, then the line kinds, the label, the search line.
  const double cmd[] = {APLOT_SET_COLORS,
                        static_cast<double>(r.background),
                        static_cast<double>(r.plot1),
                        static_cast<double>(r.plot2),
                        static_cast<double>(r.calibLine),
                        static_cast<double>(r.strongLine),
                        static_cast<double>(r.weakLine),
                        static_cast<double>(r.veryWeakLine),
                        static_cast<double>(r.noneLine),
                        static_cast<double>(r.libraryLine),
                        static_cast<double>(r.label),
                        static_cast<double>(r.searchLine)};
  AplotCommand(cmd);
}
