// The main window's sigma strip spin and the focus handlers of its offset and gain edits.
#pragma once

#include "load/SpectrumDefaults.h"  // kOffsetEditId, kGainEditId

inline constexpr int kSigmaSpinId = 1345;

// The sigma strip's next scale for a spin of `delta` (only its sign counts), within 2 to 100.
double NextSigmaScale(double scale, int delta);
// Spin 1345: steps g_SigmaFullScale, draws the sigma axis and redraws the plot.
void OnSigmaScaleSpin(int delta);

// The offset (1010) and gain (1011) edits got or lost the keyboard focus.
void OnOffsetEditSetFocus();
void OnGainEditSetFocus();
void OnOffsetEditKillFocus();
void OnGainEditKillFocus();
