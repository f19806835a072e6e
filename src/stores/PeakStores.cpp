/*
 * Holds the definitions and start values of the state shared by peak search, ROI fitting, the
 * label window and the sum tool. The stores are plain globals, and most lists keep their count in
 * a separate variable that has to change with them. A file-local table pairs the stores with their
 * start values during initialisation, and ResetPeakStores applies it. A new store therefore needs
 * a definition above that table and an entry in it. The ROI result rows differ: they are allocated
 * on first access and freed by a reset.
 */
#include "stores/PeakStores.h"

#include "stores/StoreReset.h"

int g_ClearRoisKeepLabels = 0;
FoundPeak g_FoundPeaks[kFoundPeakCapacity + 1];
int g_FoundPeakCount = 0;
PeakLabel g_PeakLabels[kPeakLabelSlots];
int g_PeakLabelCount = 0;
// Each column has 301 slots: ROI 300 sits in slot 299, which leaves slot 300 free for the finder's
// scratch ROI.
RoiTable g_RoiTable;
int g_RoiCount = 0;
int g_HighlightedRoi = 0;
// Starts at 1 because g_RoiFitResult is empty; 0 would present that empty result as a valid fit.
int g_RoiFitStale = 1;
int g_RoiEnergiesFixed = 0;
// Start values are not all zero bytes: tail begins at 1.5, meaning no tail, so clearing these
// records with a zero fill would give a different state.
SearchPeak g_SearchPeaks[kSearchPeakCapacity];
SearchRegion g_SearchRegions[kSearchRegionCapacity];
double g_SearchSummary[kSearchSummarySize] = {};
int g_SearchRegionCount = 0;
double g_SearchParams[kSearchParamsSize] = {};
SearchPeak g_FirstPassPeaks[kSearchPeakCapacity];
SearchRegion g_FirstPassRegions[kSearchRegionCapacity];
double g_FirstPassSummary[kSearchSummarySize] = {};
int g_SearchPeakCount = 0;
int g_FinderCztMode = 0;
double g_SearchSignificance[kSearchPeakCapacity] = {};
int g_SearchPeakRegionIndex[kSearchPeakCapacity] = {};
int g_FinderCalledByIdentification = 0;
int g_FinderCalledBySumTool = 0;
int g_FinderForAnalysis = 0;
int g_KeepPageThreshold = 0;
int g_SuppressMarkerUpdate = 0;
int g_ContinuumStartChannel = 0;
FwhmCurve g_FwhmCurve;
int g_FinderDetectorClass = 0;
double g_FwhmGuessPercent[kFwhmGuessCount] = {};
int g_ShowFwhmGuessPlots = 0;
int g_ShowFwhmPlots = 0;
FwhmPlotData g_FwhmPlotData;
int g_FinderPageResultShown = 0;
double g_FinderPageSummary[2] = {};
SearchPeak g_FinderPagePeaks[kSearchPeakCapacity];
SearchRegion g_FinderPageRegions[kSearchRegionCapacity];
int g_FinderPagePeakRegion[kSearchPeakCapacity] = {};
// Columns run C0, C1, C2, the reverse of FwhmCurve's field order, so copy a row by name and not in
// sequence. Row 1 at channel 1600 gives 1.65 + 0.8 * 40 + 0.01 * 1600 = 49.65 channels.
double g_FinderFwhmPresets[kFinderDetectorTypes][3] = {
    {3.5, 0.001, 0.001}, {1.65, 0.8, 0.01}, {0.86, 0.4, 0.006}, {5.0, 0.05, 0.001}, {}, {}, {}};
int g_FinderDetectorType = 0;
// Starts with all terms zero rather than with preset row 0, although the selected type starts at
// 0.
FwhmCurve g_FinderPageFwhm;
// Two elements suffice because C0 is never switched off and so never needs holding.
double g_FinderHeldTerms[2] = {};
int g_FinderTermEnabled[3] = {1, 1, 1};
int g_FinderShowFwhmGraph = 0;
int g_FinderLowEnergyTailing = 0;
RoiFitResult g_RoiFitResult;
double g_PickedCentroid = 0.0;
// Label and peak indexes are 0-based, so none has to be -1; 0 would name the first entry.
int g_LinkedLabel = -1;
int g_PickedPeakIndex = -1;
SumPeakMarkers g_SumPeakMarkers;
int g_SumToolMode = 1;
SumToolPeak g_SumToolPeaks[kSumToolPeakCapacity];
int g_SumToolPeakCount = 0;
SumToolResult g_SumToolResults[kSumToolResultCapacity];
int g_SumToolResultCount = 0;
// At 0.5, a peak with a FWHM of 2 keV gets a tolerance of 1 keV.
double g_SumToolTolerance = 0.5;
SumToolEfficiency g_SumToolMaxEfficiency;
SumToolSpecific g_SumToolSpecific;
uint32_t g_SumToolCustomColors[16] = {};
int g_LabelDialogOpen = 0;
int g_RedrawFromLabelDialog = 0;
int g_LabelEditIndex = 0;
int g_LabelDialogX = 0, g_LabelDialogY = 0;
std::string g_LabelDialogText;
int g_LabelFitControlsLocked = 0;
// An untouched or reset table has no end entry: its centroids are 0, while the end mark is
// kPeakTableEnd.
FitPeak g_FitPeakTable[kFitPeakTableSize];
FitRegion g_FitRegionTable[kFitRegionTableSize];
double g_SignificanceSpectrum[kSignificanceSize] = {};
double g_MultipletEdgeMemo[4] = {};
ExpectedLine g_ExpectedLines[kExpectedLineCapacity];
// Reset together with g_RoiDriverRecords, so the key of -1 values cannot match a ROI while the
// records are empty.
RoiFitCache g_RoiFitCache;
RoiDriverRecords g_RoiDriverRecords;
std::string g_LastLabelText = "Label";
// Even a read through this operator may allocate, which is why it is not const. The row is not
// range-checked and must lie in 0 .. kRoiResultRowCapacity - 1. The block never grows, so
// references stay valid until a reset frees it.
RoiResultRow& RoiResultTable::operator[](int row) {
  // Must come before the indexing below, since rows_ is null at start and again after a reset. All
  // rows are made at once with empty texts.
  if (!rows_) rows_ = std::make_unique<RoiResultRow[]>(kRoiResultRowCapacity);
  return rows_[row];
}
RoiResultTable g_RoiResultTable;
int g_RoiResultRowCount = 0;
int g_RoiResultStartRow = 0;
RoiFitPeak g_RoiFitPeakList[kRoiFitPeakListCapacity];
int g_RoiFitPeakCount = 0;
int g_FittingAllRois = 0;
int g_RoiFitForHover = 0;
int g_RoiTooWideShown = 0;
int g_RoiTooManyPeaksShown = 0;
int g_RoiFileLoadStatus = 0;
int g_RoiReadStopFlag = 0;

namespace {
// Two separators in a row are the end mark, so a walk that looks for it stops at once.
const GammaLine kEmptyGammaLineTable[2] = {{"0", 0.0, 0.0}, {"0", 0.0, 0.0}};
}  // namespace
// The view only points at its records, so an installed table must outlive its use. A reset returns
// to this empty table, and the real one then has to be installed again.
GammaLineTableView g_GammaLineView{kEmptyGammaLineTable, 2};

namespace {

// Captured once the definitions above are initialised: each store and its start value.
const stores::ResetTable kPeakStoresResets{
    stores::ResetEntry(g_ClearRoisKeepLabels),
    stores::ResetEntry(g_FoundPeaks),
    stores::ResetEntry(g_FoundPeakCount),
    stores::ResetEntry(g_PeakLabels),
    stores::ResetEntry(g_PeakLabelCount),
    stores::ResetEntry(g_RoiTable),
    stores::ResetEntry(g_RoiCount),
    stores::ResetEntry(g_HighlightedRoi),
    stores::ResetEntry(g_RoiFitStale),
    stores::ResetEntry(g_RoiEnergiesFixed),
    stores::ResetEntry(g_SearchPeaks),
    stores::ResetEntry(g_SearchRegions),
    stores::ResetEntry(g_SearchSummary),
    stores::ResetEntry(g_SearchRegionCount),
    stores::ResetEntry(g_SearchParams),
    stores::ResetEntry(g_FirstPassPeaks),
    stores::ResetEntry(g_FirstPassRegions),
    stores::ResetEntry(g_FirstPassSummary),
    stores::ResetEntry(g_SearchPeakCount),
    stores::ResetEntry(g_FinderCztMode),
    stores::ResetEntry(g_SearchSignificance),
    stores::ResetEntry(g_SearchPeakRegionIndex),
    stores::ResetEntry(g_FinderCalledByIdentification),
    stores::ResetEntry(g_FinderCalledBySumTool),
    stores::ResetEntry(g_FinderForAnalysis),
    stores::ResetEntry(g_KeepPageThreshold),
    stores::ResetEntry(g_SuppressMarkerUpdate),
    stores::ResetEntry(g_ContinuumStartChannel),
    stores::ResetEntry(g_FwhmCurve),
    stores::ResetEntry(g_FinderDetectorClass),
    stores::ResetEntry(g_FwhmGuessPercent),
    stores::ResetEntry(g_ShowFwhmGuessPlots),
    stores::ResetEntry(g_ShowFwhmPlots),
    stores::ResetEntry(g_FwhmPlotData),
    stores::ResetEntry(g_FinderPageResultShown),
    stores::ResetEntry(g_FinderPageSummary),
    stores::ResetEntry(g_FinderPagePeaks),
    stores::ResetEntry(g_FinderPageRegions),
    stores::ResetEntry(g_FinderPagePeakRegion),
    stores::ResetEntry(g_FinderFwhmPresets),
    stores::ResetEntry(g_FinderDetectorType),
    stores::ResetEntry(g_FinderPageFwhm),
    stores::ResetEntry(g_FinderHeldTerms),
    stores::ResetEntry(g_FinderTermEnabled),
    stores::ResetEntry(g_FinderShowFwhmGraph),
    stores::ResetEntry(g_FinderLowEnergyTailing),
    stores::ResetEntry(g_RoiFitResult),
    stores::ResetEntry(g_PickedCentroid),
    stores::ResetEntry(g_LinkedLabel),
    stores::ResetEntry(g_PickedPeakIndex),
    stores::ResetEntry(g_SumPeakMarkers),
    stores::ResetEntry(g_SumToolMode),
    stores::ResetEntry(g_SumToolPeaks),
    stores::ResetEntry(g_SumToolPeakCount),
    stores::ResetEntry(g_SumToolResults),
    stores::ResetEntry(g_SumToolResultCount),
    stores::ResetEntry(g_SumToolTolerance),
    stores::ResetEntry(g_SumToolMaxEfficiency),
    stores::ResetEntry(g_SumToolSpecific),
    stores::ResetEntry(g_SumToolCustomColors),
    stores::ResetEntry(g_LabelDialogOpen),
    stores::ResetEntry(g_RedrawFromLabelDialog),
    stores::ResetEntry(g_LabelEditIndex),
    stores::ResetEntry(g_LabelDialogX),
    stores::ResetEntry(g_LabelDialogY),
    stores::ResetEntry(g_LabelDialogText),
    stores::ResetEntry(g_LabelFitControlsLocked),
    stores::ResetEntry(g_FitPeakTable),
    stores::ResetEntry(g_FitRegionTable),
    stores::ResetEntry(g_SignificanceSpectrum),
    stores::ResetEntry(g_MultipletEdgeMemo),
    stores::ResetEntry(g_ExpectedLines),
    stores::ResetEntry(g_GammaLineView),
    stores::ResetEntry(g_RoiFitCache),
    stores::ResetEntry(g_RoiDriverRecords),
    stores::ResetEntry(g_LastLabelText),
    stores::ResetEntry(g_RoiResultTable),
    stores::ResetEntry(g_RoiResultRowCount),
    stores::ResetEntry(g_RoiResultStartRow),
    stores::ResetEntry(g_RoiFitPeakList),
    stores::ResetEntry(g_RoiFitPeakCount),
    stores::ResetEntry(g_FittingAllRois),
    stores::ResetEntry(g_RoiFitForHover),
    stores::ResetEntry(g_RoiTooWideShown),
    stores::ResetEntry(g_RoiTooManyPeaksShown),
    stores::ResetEntry(g_RoiFileLoadStatus),
    stores::ResetEntry(g_RoiReadStopFlag),
};

}  // namespace

// Arrays and their counts go back together, so no count is left covering cleared entries.
// References to ROI result rows must not be used after this call.
void ResetPeakStores() { kPeakStoresResets.Apply(); }
