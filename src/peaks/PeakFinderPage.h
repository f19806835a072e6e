// The peak-finder page: a search of the displayed spectrum with a hand-set FWHM model and a
// detector type, its elapsed time, and a new FWHM curve fitted through the user's ROIs.  The page's
// dialog (peaks/ui/CMainTab6Dlg) only shows controls and forwards their notifications here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/MainWindowControls.h"
#include "stores/PeakStores.h"

namespace finder_page {
inline constexpr int kTimeEdit = 1010;
inline constexpr int kCoefficientEdits[3] = {1011, 1012, 1013};  // C0, C1, C2
inline constexpr int kStatusEdit = 1014;
inline constexpr int kShowGraphCheck = 1023;
inline constexpr int kFindPeaksButton = 1024;
inline constexpr int kNewCurveButton = 1032;
inline constexpr int kDetectorCombo = 1311;
inline constexpr int kTermChecks[2] = {1331, 1332};  // C1, C2
inline constexpr int kTailingCheck = 1333;

inline constexpr const char* kDetectorNames[kFinderDetectorTypes] = {"HPGe", "NaI(Tl)", "LaBr3", "CZT",
                                                                     "SPARE", "SPARE", "SPARE"};
inline constexpr const char* kCurveCaption = " New FWHM Curve";
inline constexpr const char* kPlotTitle = " FWHM Plot";
inline constexpr int kMaxCurvePoints = 500;
}  // namespace finder_page

// The page's controls as the logic reaches them: the page's own while it exists
// (PeaksUpcalls::finderPageControls); before that, and in tests, a RecordingControls keeps the
// state.
MainWindowControls& FinderPageControls();

// The page's first showing: fills the detector list, selects g_FinderDetectorType, switches both
// terms on and shows the boxes.
void InitFinderPage();

// Makes `type` (0 HPGe, 1 NaI(Tl), 2 LaBr3, 3 CZT, 4 to 6 spare) the current preset: the held
// terms are forgotten, C0 comes from the preset and C1, C2 only while their term is on.  Called
// by the page, its combo box and the loader after each file.  A type outside 0 .. 6 is ignored.
void SelectDetectorType(int type);

// Switches the C1 (term 1) or C2 (term 2) term off, putting its value aside, or back on with the
// value put aside.
void OnToggleFinderTerm(int term);
void OnToggleLowEnergyTailing();
void OnToggleShowFwhmGraph();

// Seconds between `start` and the clock, read again while it has not moved so the time is never 0.
double ElapsedSecondsSince(int64_t start, const std::function<int64_t()>& clock);

// "Find Peaks": one mode-2 search of the displayed spectrum with the page's model, timed on
// `clock` (milliseconds).  Fills the page's result stores and the identification peak table.
void OnFindPeaks(const std::function<int64_t()>& clock);
void OnFindPeaks();

// The FWHM points of a fit of all ROIs: per ROI only its largest-area peak (both on a tie), x the
// centroid and y the FWHM (channels), at most `capacity` points.  Returns the count.
int CollectRoiFwhmPoints(const RoiFitPeak peaks[], int count, double x[], double y[], int capacity);

// Fits C0 (always), C1 (term on, 2 points or more) and C2 (term on, 3 or more) of `model`
// through the points; false leaves `model` as it was.
bool FitFinderFwhm(const double x[], const double y[], int count, const int termEnabled[3], FwhmCurve& model);

// "New FWHM Curve": refits every ROI and fits the page's model through their widths.  With "Show
// FWHM Graph" on, the model also becomes g_FwhmCurve and the FWHM plot opens.
void OnNewFwhmCurve();

// Empties the page's elapsed-time text (the ROI clear-all command).
void ClearFinderPageTime();
