// Sigma above background: for each detector, how far the counts of the displayed samples lie
// from what its background rate predicts, in standard deviations of the predicted counts.
#pragma once

#include <string>

// The sigma of N counts against B predicted ones, (N - B) / sqrt(B), kept within -99 .. +99 and
// truncated toward zero.  B must be above 0.
int SigmaOf(double counts, double predicted);
// " [+7]", " [-99]", " [+0]": the text a caption carries after the detector's name.
std::string SigmaText(int sigma);

// The captions of the chart's four detector check boxes (gamma 1, gamma 2, neutron 1, neutron 2)
// as the last computation left them; a pass that did not run leaves its two unset.
struct SigmaCheckCaptions {
  std::string text[4];
  bool set[4] = {false, false, false, false};
};

// Recomputes g_GammaSigma, g_NeutronSigma and the label arrays from the displayed samples
// (g_ChartFirstShown .. g_ChartLastShown) and the background rates; nothing is redrawn.
SigmaCheckCaptions ComputeSigmas();
