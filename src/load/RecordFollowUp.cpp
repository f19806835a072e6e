/*
 * Carries out what follows when another record comes on display. RunRecordFollowUp first settles
 * the calibration, has SelectDetectorClass show the record, and then refreshes the read-outs,
 * captions, peak search and region box. The calibration comes first because the display converts
 * channels through it. The way the record was reached (RecordEntry), together with the quiet and
 * batch flags, decides which steps are left out. Work for the caller, such as the chart and the
 * marker line, is returned as flags in RecordStepOutcome.
 */
#include "load/RecordFollowUp.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/MainWindowControls.h"
#include "app/AppUpcalls.h"
#include "peaks/PeakFinder.h"
#include "app/StartupConfig.h"
#include "calibration/CalibrationEntry.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationStore.h"
#include "calibration/EnergyConversion.h"
#include "load/CalibrationChoice.h"
#include "load/FileParameters.h"
#include "load/LoadSpectrumFile.h"
#include "load/ProbeChain.h"
#include "load/ReadResult.h"
#include "load/RecordDisplay.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "plot/PlotServices.h"
#include "stores/AppStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"

namespace {

constexpr int kCalibrationTab = 3;
// A slot counts as uncalibrated when its gain and its quadratic term are both below this; negative
// terms are below it as well.
constexpr double kUsableTerm = 0.0001;

using platform::Contains;
using platform::StartsWith;

void ShowComboText(const std::string& text) { Controls().SetControlText(kStoredCalibrationComboId, text); }

// Captions on the plot's status line.  A drawn caption keeps the duplicate notice and the
// double-binning notice off the plot; the record-kind words shown from the description do not.
struct Captions {
  bool drawn = false;
  void Draw(const std::string& text) {
    ShowPlotStatusText(text);
    drawn = true;
  }
  static void Show(const std::string& text) { ShowPlotStatusText(text); }
};

// A slot without a usable calibration gets the file's default.  Returns true when the
// slot was defaulted.
bool DefaultSlotCalibration(int s) {
  RecordCalibrationTable& c = g_RecordCalibCoeffs;
  if (!(c.gain[s] < kUsableTerm && c.x2[s] < kUsableTerm)) return false;
  // Gain 1 goes in first and the branches below replace it. If the file has an energy table, the
  // function stops there, with gain 1 and no message in the combo box.
  c.offset[s] = 0.0;
  c.gain[s] = 1.0;
  c.x2[s] = c.x3[s] = c.x4[s] = 0.0;
  if (g_FileCalibration.table.count != 0) return true;
  if (g_FileDefaultGain > 0.0) {
    c.gain[s] = g_FileDefaultGain;
    ShowComboText(platform::FormatPrintf("Gain Set to %.3f keV/chan", g_FileDefaultGain));
  } else {
    // A one-channel record keeps gain 1: 3000 / 0 would install an infinite gain.
    const int channels = g_RecordChannelCounts[s];
    // Puts the last channel at 3000 keV: 1024 channels get 3000 / 1023, about 2.93 keV per
    // channel.
    if (channels > 1) c.gain[s] = 3000.0 / (channels - 1);
    ShowComboText("Max Channel Set to 3000 keV");
  }
  // Tested last, so it overrides both the file's default gain and the 3000 keV scale, and its text
  // replaces theirs.
  if (g_FileDefault3keV == 1) {
    ShowComboText("Gain set to 3 keV/Chan");
    c.gain[s] = 3.0;
  }
  return true;
}

// The calibration is not locked, so the record brings its own.
void TakeRecordCalibration(RecordEntry entry, int s, bool defaulted, RecordStepOutcome& step) {
  // Halved channels do not fit the record's own calibration, so double binning ends here. The user
  // is told, except when the program itself steps to the next record.
  if (g_DoubleBinCount > 0) {
    if (!(entry == RecordEntry::Next && g_ProgrammaticRecordStep == 1)) {
      platform::Host().MessageBox(
          "Double binning and current calibration settings \nwill not be retained when switching sprecta.\n\n"
          "Defaulting to File Calibration.",
          "Calibration Settings Not Locked", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    g_RoiCount = 0;
    if (entry == RecordEntry::Previous) g_PeakLabelCount = 0;
    // The marker line is not switched off here; the flag passes that on to the caller.
    if (g_MarkerLineOn == 1) step.markerLineOff = true;
    g_DoubleBinCount = 0;
  }
  // With a choice of 0 or below, the calibration already installed stays in force.
  if (g_StoredCalibrationChoice > 0) {
    const RecordCalibrationTable& c = g_RecordCalibCoeffs;
    double* k = g_PrimaryCalibration.coeffs;
    k[EnergyCalibration::kOffsetTerm] = c.offset[s];
    k[EnergyCalibration::kGainTerm] = c.gain[s];
    k[EnergyCalibration::kQuadraticTerm] = c.x2[s];
    k[EnergyCalibration::kCubicTerm] = c.x3[s];
    k[EnergyCalibration::kQuarticTerm] = c.x4[s];
    g_PrimaryCalibration.pairs.on = g_RecordDeviationPairsOn[s];
    // The record's energy table comes whole, entries and kind with the count: a count alone would
    // show and save the entries of whatever table was installed before.
    ChannelEnergyTable& table = g_PrimaryCalibration.table;
    const ChannelEnergyTable& file = g_FileCalibration.table;
    table.count = std::clamp(file.count, 0, kChannelEnergyCapacity);
    table.boundary = file.boundary;
    // Up to three elements past the count are copied too, limited by the size of the array.
    std::copy_n(file.elements, std::min(table.count + 3, kChannelEnergyElements), table.elements);
    // A defaulted slot has already shown where its gain came from, and this text would replace it.
    if (!defaulted) ShowComboText("Using File Calibration or Default");
  }
  if (g_CalibrationTarget != 2) ShowCalibrationInMainBoxes(false);
  // With target 3 the second spectrum's calibration follows the primary's, except for a typed
  // record. A quiet step to the next record still copies the calibration but skips the animation
  // and the scroll bar.
  if (g_CalibrationTarget == 3 && entry != RecordEntry::Typed) {
    g_AnimateChanges = 1;
    g_AnimateRoiBounds = 1;
    SaveCalibrationForAnimation();
    // Must come before the copy, which carries the form over to the second calibration.
    g_PrimaryCalibration.form = FormForTerms(g_PrimaryCalibration);
    CopyPrimaryCalibrationToSecond();
    if (entry != RecordEntry::Next || g_QuietLoad == 0) {
      AnimateCalibrationChange();
      UpdateXScrollBar();
    }
  }
}

// Typed and previous records are always displayed. For the next record, an interactive load or a
// batch step goes by g_BatchSkipDisplay, and any other quiet load shows it only if
// g_DropShowsRecord is 1.
bool ShouldSelectDetectorClass(RecordEntry entry) {
  if (entry != RecordEntry::Next) return true;
  if (g_QuietLoad == 0 || g_BatchRecordStep != 0) return g_BatchSkipDisplay == 0;
  return g_DropShowsRecord == 1;
}

// The record-kind caption.
void ShowRecordKindCaption(Captions& captions, int s) {
  const std::string description = g_RecordDescriptions[s];
  const std::string upper = platform::ToUpper(description);
  const std::string trimmed = platform::Trimmed(description);
  const std::string trimmedUpper = platform::ToUpper(trimmed);
  const std::string& caption = RecordSlotCaption(s);
  // A slot with its own caption skips the kind words below, even when the portal daily log keeps
  // that caption from being drawn.
  if (!caption.empty()) {
    if (g_LoadedByPortalDailyLog != 1) captions.Draw(caption);
  } else {
    // The background words may stand anywhere in the description, while the kinds below must begin
    // the trimmed text.
    if ((g_FileIcdType == 20 || g_SystemType > 3 || g_RecordKindLabelBackground == 1) &&
        (Contains(upper, "BACKGROUND") || Contains(upper, "SPECTRUMBKGID"))) {
      captions.Draw("  Background");
    }
    const struct {
      const int& wanted;
      const char* prefix;
      const char* text;
    } kinds[] = {{g_RecordKindLabelItem, "ITEM", "  Item"},
                 {g_RecordKindLabelStabilization, "STABILIZATION", "  Stabilization"},
                 {g_RecordKindLabelCalibration, "CALIB", "  Calibration"}};
    for (const auto& kind : kinds) {
      if (kind.wanted == 1 && StartsWith(trimmedUpper, kind.prefix) && g_NoDescription != 1) Captions::Show(kind.text);
    }
    // Comes after the kinds, so the description is sent to the status line later than a kind word.
    if (g_RecordKindLabelDescription == 1 && g_NoDescription == 0) Captions::Show(trimmed);
  }
  if (StartsWith(description, "Summed Spectra:")) Captions::Show(" " + description);
}

// Whether the second spectrum is the record just shown.
bool SecondIsDuplicate() {
  const int primaryCount = std::clamp(g_PrimaryChannelCount, 0, kPlotValueCapacity);
  const int secondCount = std::clamp(g_SecondChannelCount, 0, kPlotValueCapacity);
  double sum = 0.0;
  // Leaves out the channels at both ends: with 1024 channels in each spectrum, 10 to 1013 are
  // compared. With 20 or fewer in the second, nothing is compared and the energies below decide
  // alone.
  for (int c = 10; c <= secondCount - 11 && c < primaryCount; ++c) {
    sum += std::fabs(g_PlotPrimaryValues[c] - g_PlotSecondValues[c]);
  }
  const double gain = g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm];
  // Equal counts on different scales are not duplicates. Ten channels below the top, the energies
  // must agree within a tenth of the gain, 0.3 keV at 3 keV per channel; otherwise the sum is set
  // past the limit of 10.
  if (std::fabs(ChannelToEnergy(g_PrimaryChannelCount - 10) - SecondChannelToEnergy(g_SecondChannelCount - 10)) >
      gain / 10.0) {
    sum = 100.0;
  }
  return sum < 10.0;
}

}  // namespace

void CopyPrimaryCalibrationToSecond() {
  const EnergyCalibration& p = g_PrimaryCalibration;
  EnergyCalibration& s = g_SecondCalibration;
  std::copy(p.coeffs, p.coeffs + 5, s.coeffs);
  s.form = p.form;
  const int entries = std::clamp(p.table.count, 0, kChannelEnergyCapacity);
  for (int k = 0; k < entries; ++k) s.table[k] = p.table[k];
  // One more entry closes the table 100 above the last: a table ending at 3000 gets 3100. An empty
  // table gets none.
  if (entries > 0) s.table[entries] = p.table[entries - 1] + 100.0f;
  s.table.count = entries;
  s.table.boundary = p.table.boundary;
  // Reduced to 0 or 1. When off, the second calibration's old pairs stay in memory but are not
  // switched on.
  s.pairs.on = p.pairs.on >= 1 ? 1 : 0;
  if (s.pairs.on == 1) {
    s.pairs.count = std::clamp(p.pairs.count, 0, kDeviationPairCapacity);
    std::copy(p.pairs.energies, p.pairs.energies + kDeviationPairCapacity, s.pairs.energies);
    std::copy(p.pairs.deviations, p.pairs.deviations + kDeviationPairCapacity, s.pairs.deviations);
  }
}

bool CountRateSeriesLoaded() { return g_TimeBinChartFlag == 1 || g_CountRateProfile == 1; }

RecordStepOutcome RunRecordFollowUp(RecordEntry entry) {
  RecordStepOutcome step;
  const int s = std::clamp(g_DisplaySlot, 0, kRecordSlots - 1);
  // Read at entry, so the redraw at the end goes by the state before the steps below.
  const bool roiInfoShown = g_RoiInfoBoxShown == 1;
  g_PrimaryChannelCount = std::clamp(g_RecordChannelCounts[s], 0, kMaxDisplayedChannels);
  g_SpectrumLoaded = SpectrumLoadedFor(s, g_PrimaryChannelCount);
  // Stays set through all the steps and is cleared at the end; a return added in between would
  // leave it set.
  g_RefreshInProgress = 1;

  // Runs before TakeRecordCalibration, which copies the slot's coefficients and must find the
  // default in them.
  const bool defaulted = DefaultSlotCalibration(s);
  if (g_KeepCalibration == 0) {
    TakeRecordCalibration(entry, s, defaulted, step);
  } else if (g_StoredCalibrationChoice < 2) {
    ShowComboText("Using Previous Settings");
  }
  // Worked out again for both branches, so the form matches the terms in force when the record is
  // displayed.
  g_PrimaryCalibration.form = FormForTerms(g_PrimaryCalibration);

  // Keeps the X window across the change of record. SelectDetectorClass clears the flag after use;
  // when it is skipped, the flag is cleared here so that it does not reach a later display.
  g_KeepXWindow = 1;
  if (ShouldSelectDetectorClass(entry)) {
    SelectDetectorClass();
  } else {
    g_KeepXWindow = 0;
  }
  const bool typed = entry == RecordEntry::Typed;
  if (!typed) UpdateXScrollBar();
  RefreshFileParameters();
  step.page.refreshReadout = true;
  step.page.refillPointList = !typed;
  Controls().SetControlText(kDateBoxId, g_RecordDates[s]);
  Controls().SetControlText(kTimeBoxId, g_RecordTimes[s]);

  Captions captions;
  ShowRecordKindCaption(captions, s);

  if (g_ChartOpen == 1 && !CountRateSeriesLoaded()) {
    const bool next = entry == RecordEntry::Next;
    // A step to the next record moves the chart only when no chart sum is running and no redraw is
    // pending; the other entries move it regardless.
    if (!next || (g_ChartSumRunning == 0 && g_ChartRedrawPending == 0)) {
      step.chartFollows = true;
      step.chartSample = g_CurrentRecord;
      step.repaintChart = next;
    }
  }
  if (g_LoadedByAramXml == 1 && Contains(platform::ToUpper(g_RecordDescriptions[1]), "BACKGROUND")) {
    captions.Draw("  Background");
  }
  // Comes after the display step, since the comparison uses the values held for the plot. A
  // caption already drawn takes precedence and saves the comparison.
  if (!captions.drawn && g_SecondLoaded == 1 && SecondIsDuplicate()) {
    captions.Draw(" Duplicate Second Spectrum Loaded ");
  }

  // The earlier value is put back after the search, so a caller that was already busy stays so.
  const int busy = g_Busy;
  g_Busy = 1;
  // The shown record changed, so the calibration page's next search must really search.
  g_PeakSearchNeeded = 1;
  if (g_ActiveMainTab == kCalibrationTab) FindPeaksAuto();
  g_Busy = busy;

  // Double binning is still on here only with a locked calibration, since TakeRecordCalibration
  // ends it otherwise.
  if (g_DoubleBinCount > 0 && !captions.drawn) Captions::Show("  Data is Double Binned  ");
  if (!typed) EnableRoiResultsUpdateOnce();
  if (entry == RecordEntry::Next && g_FileCalibrationError == 1) {
    Captions::Show(" Calibration Error: Coefficients in file will be ignored.  ");
  }
  // Draws the region box again for the new record if it was shown at entry, a region is
  // highlighted and the peak fit is on; a quiet step to the next record leaves it out.
  if (g_HighlightedRoi > 0 && roiInfoShown && g_ShowPeakFit > 0 && (entry != RecordEntry::Next || g_QuietLoad == 0)) {
    const double cmd[] = {APLOT_DRAW_ROI_INFO};
    const double data[] = {0};
    AplotCommand(cmd, data);
    ShowPlot();
  }
  g_RefreshInProgress = 0;
  return step;
}
