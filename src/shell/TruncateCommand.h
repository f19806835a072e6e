// Truncate Spectrum Data: the dialog's count, its up-down and OK, and the spectrum, its
// calibration tables and peak labels cut to the count.
#pragma once

inline constexpr int kTruncateSpectrumCommand = 32901;

// Keeps the peak labels at or below `channels`, in their order; returns how many were kept.
int KeepPeakLabelsUpTo(double channels);
// Menu 32901: runs the truncate dialog, which leaves the count it accepted in
// g_TruncateChannelCount (0: nothing accepted).
void OnTruncateSpectrum();
// The truncate dialog's up-down: the power of two below the typed count (delta > 0) or above it
// (delta < 0), kept within 8 and the current count.
int TruncateSpinStep(int typed, int current, int delta);
// The dialog's OK: the count accepted (0 when refused), with the box for a count below 8.
int AcceptTruncateCount(int current, int requested, bool spectrumShown);
