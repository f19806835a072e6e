/*
 * Adds the second spectrum to the displayed primary, or subtracts it, directly in g_PrimaryCounts.
 * A menu command runs its dialog, records undo steps, discards stale identification results, and
 * only then changes the counts. The merge table pairs the channels of both spectra by energy, and
 * each piece of second counts reaches the primary through a callback that applies the factor.
 * Afterwards the result is copied back to the loaded record, the readouts are refreshed and the
 * plot gets the new data.
 */
#include "second/SpectrumArithmetic.h"

#include <algorithm>

#include "app/AppUpcalls.h"
#include "app/MainLayout.h"
#include "app/MainWindowControls.h"
#include "app/PromptDialogs.h"
#include "app/Undo.h"
#include "calibration/EnergyConversion.h"
#include "load/ChannelMergeWalk.h"
#include "load/FileParameters.h"
#include "load/PrimaryPlotData.h"
#include "load/ReadoutText.h"
#include "load/SpectrumDefaults.h"
#include "plot/PlotHost.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"
#include "second/SecondUpcalls.h"

namespace {

constexpr double kRatioFloor = 0.04;  // a live time below this gives no ratio
constexpr double kTimeKept = 0.03;    // a primary time below this is replaced, not added to

// Record arrays are indexed through this clamp, so a display slot out of range falls on the first
// or last record.
int Slot() { return std::clamp(g_DisplaySlot, 0, kRecordSlots - 1); }

// Channel p is stored at index p + 1 and KeepInRecord writes one element beyond the last channel.
// The 2 held back keeps that index, channels + 1, inside the array.
int PrimaryChannels() { return std::clamp(g_PrimaryChannelCount, 0, kPrimaryCountsCapacity - 2); }
int SecondChannels() { return std::clamp(g_SecondChannelCount, 0, kSecondCountsCapacity); }

// Spreads f x the second spectrum's counts over the primary channels through `apply`.
void SpreadSecond(bool singleCountsWhole, const std::function<void(int, double)>& apply) {
  // Must run before SpreadPieces, which needs the number of entries this walk produced for the
  // current calibrations.
  const int entries = BuildChannelMergeTable();
  PieceSpread spread;
  spread.targetChannels = PrimaryChannels();
  spread.sourceChannels = SecondChannels();
  spread.sourceCounts = g_SecondCounts;
  spread.singleCountsWhole = singleCountsWhole;
  spread.add = apply;
  SpreadPieces(spread, entries);
}

// The record keeps what the display shows: its stretch of the loaded counts takes the displayed
// channels.  While a halving is applied the displayed channels are not the record's as read, and
// the stretch is left alone.
void KeepInRecord() {
  const int channels = PrimaryChannels();
  g_PrimaryCounts[channels + 1] = 0.0;
  const int slot = Slot();
  if (g_DoubleBinCount > 0 || channels != g_RecordChannelCounts[slot]) return;
  // A null stretch means the record has no such range in the loaded counts; the display then keeps
  // the result alone.
  double* stretch = g_LoadedCounts.Span(g_RecordFirstChannel[slot], channels);
  if (stretch != nullptr) std::copy(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + channels, stretch);
}

void ShowReadouts() {
  const int slot = Slot();
  ShowTimes(g_RecordLiveTimes[slot], g_RecordRealTimes[slot], kUndoTimeNaBelow);
  Controls().SetControlText(kNeutronBoxId,
                            NeutronText(g_RecordNeutronCounts[slot], g_RecordNeutronTimes[slot],
                                        LoadedFileGivesNeutronRate(), LoadedFileNeutronsSeeFile(),
                                        NeutronRounding::kHalfUp));
  g_FileNeutronCounts = g_RecordNeutronCounts[slot];
  g_FileNeutronTime = g_RecordNeutronTimes[slot];
  // A negative count stands for no neutron data, whereas 0 is a valid measurement.
  g_NeutronDataPresent = g_FileNeutronCounts >= 0.0 ? 1 : 0;
  if (g_FileParametersOpen == 1) OnFileParameters();
}

// The common end of both operations. The neutron and time values of the record must be final
// before it is called, since the readouts are taken from them.
void Finish() {
  KeepInRecord();
  ShowReadouts();
  HandPrimaryToPlot();
}

void ClearSecondAfterArithmetic() {
  // ClearSecondSpectrumNow records an undo step only while g_Busy is 0. The old value is put back
  // rather than 0, because the caller may itself be running busy.
  const int busy = g_Busy;
  g_Busy = 1;
  ClearSecondSpectrum();
  g_Busy = busy;
}

// The ROI results window's figures are from the spectrum before the change: its Update is offered.
void AfterArithmetic() {
  EnableRoiResultsUpdateOnce();
  if (g_SpectrumLoaded == 1) GetPlotHost().FocusPlotKeys();
}

}  // namespace

int BuildChannelMergeTable() {
  return WalkChannelEdges(MergeScales{PrimaryChannels(), SecondChannels(), &ChannelToEnergy, &SecondChannelToEnergy});
}

void RecordStepDiscardingResults(int undoStep, bool recordUndo) {
  const bool results = g_IdentResults.count > 0 || g_IdentResultsShown == 1;
  if (recordUndo) {
    // Both steps are recorded while the results still exist; the count is zeroed only further
    // down.
    if (results) RecordUndoStep(kUndoIdentification);
    RecordUndoStep(undoStep);
  }
  if (results) {
    g_IdentResults.count = 0;
    g_IdentResultsShown = 0;
    DrawResultsPanel(-1);
  }
}

// A ratio of 1 leaves the counts unscaled when a time is unusable: 600 s over 300 s gives 2, but
// 600 s over 0.03 s gives 1.
double LiveTimeRatio(double primaryLive, double secondLive) {
  if (primaryLive < kRatioFloor || secondLive < kRatioFloor) return 1.0;
  return primaryLive / secondLive;
}

double DisplayedLiveTime() { return g_RecordLiveTimes[Slot()]; }

void AddSecondToPrimary(double f, int addTimes) {
  SpreadSecond(true, [f](int p, double counts) { g_PrimaryCounts[p + 1] += f * counts; });
  const int slot = Slot();
  // A value below `keptFrom` is a placeholder and is replaced. With f = 0.5 and 60 s to add, 100 s
  // becomes 130 s, but 0.02 s becomes 30 s. For neutron counts the limit is 0, so a negative
  // marker never enters the sum.
  auto grow = [f](double& own, double other, double keptFrom) { own = own >= keptFrom ? own + f * other : f * other; };
  if (addTimes == 1) {
    grow(g_RecordLiveTimes[slot], g_SecondLiveTime, kTimeKept);
    grow(g_RecordRealTimes[slot], g_SecondRealTime, kTimeKept);
  }
  if (g_SecondNeutronCounts >= 0.0) {
    // Taken before the count grows, because afterwards the negative marker that tells the two
    // cases apart is gone.
    const bool primaryHad = g_RecordNeutronCounts[slot] >= 0.0;
    grow(g_RecordNeutronCounts[slot], g_SecondNeutronCounts, 0.0);
    if (addTimes == 1) {
      if (primaryHad) {
        g_RecordNeutronTimes[slot] += f * g_SecondNeutronTime;
      } else {
        g_RecordNeutronTimes[slot] = f * g_SecondNeutronTime;
      }
    }
  }
  Finish();
}

void SubtractSecondFromPrimary(double fc, double fn) {
  SpreadSecond(false, [fc](int p, double counts) {
    double& c = g_PrimaryCounts[p + 1];
    c -= fc * counts;
    // Stops at zero: 10 counts less 2 x 7 would be -4 and become 0.
    if (c < 0.0) c = 0.0;
  });
  const int slot = Slot();
  // Neutrons are subtracted only when both spectra have them. Live, real and neutron times stay
  // unchanged, unlike in adding.
  if (g_RecordNeutronCounts[slot] >= 0.0 && g_SecondNeutronCounts >= 0.0) {
    g_RecordNeutronCounts[slot] = std::max(0.0, g_RecordNeutronCounts[slot] - fn * g_SecondNeutronCounts);
  }
  Finish();
}

void OnAddSecondSpectrum() {
  UpdateDialogCentre();
  g_AddSpectraAnchors[0] = g_AddSpectraAnchors[1] = platform::Point{g_DialogCentreX, g_DialogCentreY};
  // Reset before the dialog runs, so a confirmation left from an earlier run cannot pass the test
  // below, which wants both OK and the flag.
  g_AddConfirmed = 0;
  g_AddFactor = 1.0;
  if (RunPromptDialog(PromptDialog::AddSpectra) != platform::IDOK || g_AddConfirmed == 0) return;
  RecordStepDiscardingResults(kUndoSpectrumArithmetic, g_Busy == 0);
  AddSecondToPrimary(g_AddFactor, g_AddTimesOnAdd);
  if (g_ClearSecondAfterAdd == 1) ClearSecondAfterArithmetic();
  AfterArithmetic();
}

void OnSubtractSecondSpectrum() {
  UpdateDialogCentre();
  g_SubtractMode = 0;
  if (Upcall(SecondUpcallTable().runSubtractDialog, "RunSubtractDialog") != platform::IDOK || g_SubtractMode == 0) return;
  // A subtraction during a quiet load records no undo step, and further down it also keeps the
  // second spectrum loaded.
  RecordStepDiscardingResults(kUndoSpectrumArithmetic, g_Busy == 0 && g_QuietLoad == 0);
  if (g_SubtractMode == 1) {
    const int slot = Slot();
    const double primaryTime = g_RecordNeutronTimes[slot];
    // In mode 1 neutrons get their own time ratio, since their counting time may differ from the
    // live time: 600 s over 200 s gives 3 whatever the gamma factor is. Without two usable times
    // they share the gamma factor.
    const double neutronFactor =
        primaryTime > 0.02 && g_SecondNeutronTime > 0.02 ? primaryTime / g_SecondNeutronTime : g_SubtractFactor;
    SubtractSecondFromPrimary(g_SubtractFactor, neutronFactor);
  } else {
    SubtractSecondFromPrimary(g_SubtractFactor, g_SubtractFactor);
  }
  if (g_SubtractClearsSecond == 1 && g_QuietLoad == 0) ClearSecondAfterArithmetic();
  AfterArithmetic();
}
