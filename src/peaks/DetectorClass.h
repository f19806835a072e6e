// How the automatic peak finder tunes itself to the detector behind the displayed spectrum: its
// class (0 NaI decided from the spectrum, 1 NaI, 2 HPGe, 3 LaBr3, 4 CZT), the channel range it
// searches, and the width guesses and starting FWHM curve of that class.
#pragma once

#include "stores/PeakStores.h"

inline constexpr int kClassUndecided = 0;
inline constexpr int kClassNai = 1;
inline constexpr int kClassHpge = 2;
inline constexpr int kClassLabr = 3;
inline constexpr int kClassCzt = 4;

// The class from the channel count and the loaded file's texts (instrument, name without its
// folder upper-cased, device path as stored), then from the caller: the identification page's
// detector type, or the sum-peak tool's resolution class.  Later rules override earlier ones.
int ChooseDetectorClass();

// The first channel searched: the shape scan of the displayed counts, one lower for NaI above 5.
// Stored in g_ContinuumStartChannel.
int SearchStartChannel(int detectorClass);

// The channels searched: 96 % of them, or all but the last two for HPGe.
int UsableChannelCount(int channelCount, int detectorClass);

// Writes the class's five width guesses and starting curve (g_FwhmGuessPercent, g_FwhmCurve),
// with the rows for particular devices, and returns the class afterwards (some devices fix it).
int ApplyDetectorPresets(int detectorClass, int channelCount);

// Loads the LaBr-like trial guesses and curve that the LaBr test searches with.
void ApplyLabrTrialPresets();

// The curve's expected FWHM (channels) at channel `x`.
double CurveWidth(const FwhmCurve& curve, double x);

// A search peak's area over the noise of the continuum under it.
double SearchPeakSignificance(const SearchPeak& p);

// Whether a peak (its channel, area and the area's variance) has a shape of its own, so that its
// width says what the detector gives: at least 300 counts, a significance of at least 20 and at
// least 100 keV.
bool WidthIsJudged(double channel, double area, double areaVariance);

// The width curve the LaBr test's trial search starts from.
FwhmCurve LabrTrialCurve();

// Whether a width at channel x exceeds the NaI curve by more than half the log distance between
// the NaI and the trial curve: a continuum hump (backscatter, a Compton edge), not a photopeak.
// False where the trial curve is not the narrower.
bool WiderThanAPhotopeak(double fwhm, double x, const FwhmCurve& nai, const FwhmCurve& trial);

// The LaBr test: whether the widths of the NaI search's strong, well-separated peaks lie nearer the
// trial (LaBr) curve than the NaI curve.  Each peak weighs in with the log of its width over the two
// curves' geometric mean, held within half the curves' log distance, by its significance squared.
// Only peaks whose width can be judged take part: at least 300 counts, a significance of at least
// 20, at least 100 keV, clear of both neighbours, not resolved into separate peaks by the trial
// search, and no wider than half the curves' log distance beyond the NaI curve.  No such peak, or a
// balance, keeps NaI.
bool StrongPeaksFollowLabr(const SearchPeak* peaks, int count, const SearchPeak* trialPeaks, int trialCount,
                           const FwhmCurve& nai, const FwhmCurve& trial);
