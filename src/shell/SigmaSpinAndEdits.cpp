/*
 * Steps the sigma scale and handles focus on the offset and gain edits: their text is kept on
 * entry, and leaving runs the Enter handler.
 */
#include "shell/SigmaSpinAndEdits.h"

#include <algorithm>

#include "app/MainWindowControls.h"
#include "plot/PlotAxes.h"
#include "plot/PlotEngine.h"
#include "shell/EnterKeyCommand.h"
#include "stores/AppStores.h"
#include "stores/PlotStores.h"

double NextSigmaScale(double s, int delta) {
  // Strides are 1 up to 10, 2 up to 20, then 5: 10 gives 12, 20 gives 25.
  if (delta > 0) {
    s += 1;
    if (s >= 11) s += 1;
    if (s >= 22) s += 3;
  } else if (delta < 0) {
    s -= 1;
    if (s >= 11) s -= 1;
    if (s >= 23) s -= 3;
  }
  return std::clamp(s, 2.0, 100.0);
}

void OnSigmaScaleSpin(int delta) {
  g_SigmaFullScale = NextSigmaScale(g_SigmaFullScale, delta);
  DrawSigmaAxis();
  const double cmd[] = {APLOT_DRAW};
  AplotCommand(cmd);
}

void OnOffsetEditSetFocus() {
  g_OffsetFocusText = Controls().ControlText(kOffsetEditId);
  g_OffsetFocusTextSaved = 1;
}

void OnGainEditSetFocus() {
  g_GainFocusText = Controls().ControlText(kGainEditId);
  g_GainFocusTextSaved = 1;
}

void OnOffsetEditKillFocus() {
  // Runs while the saved flag is still 1.
  OnEnterKey();
  g_OffsetFocusTextSaved = 0;
}

void OnGainEditKillFocus() {
  OnEnterKey();
  g_GainFocusTextSaved = 0;
}
