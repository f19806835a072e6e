/*
 * Carries out the sigma menu commands: each changes the background rates or their file, then
 * brings flags, captions and menu items in line. Deriving and loading switch the sigma flags on
 * before the sigmas are recomputed, and clearing switches them off only after that. The handlers
 * take their input from global stores such as the displayed sample range, which the re-derivation
 * for new energy windows uses to run them over an earlier range. The chart window is optional, and
 * without it the stores are still updated.
 */
#include "charts/ChartBackgroundCommands.h"

#include <algorithm>
#include <iterator>

#include "app/ShellHelpers.h"
#include "charts/ChartBackground.h"
#include "charts/ChartExportFiles.h"
#include "charts/ChartWindow.h"
#include "charts/ChartsUpcalls.h"
#include "platform/HostServices.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"

using namespace chart_ids;

namespace {

// A *.sig file is 67 short lines; anything past this is not read.
constexpr size_t kSigReadLimit = 1 << 20;

// Tells the user itself, so a caller only has to return on true, before it has changed any store.
// Saving and clearing do not ask, as they derive nothing.
bool RefusedInEnergyRatioMode() {
  if (!EnergyRatioMode()) return false;
  platform::Host().MessageBox("Sigma calculations not allowed when \nusing energy ratio discrimination.", " Sorry",
                              platform::MB_ICONWARNING);
  return true;
}

// Clear and save both need an existing background, so they are enabled and greyed together.
void EnableSaveAndClear(bool enabled) {
  OpenChartWindow* window = ChartCommandWindow();
  if (window == nullptr) return;
  window->EnableMenuItem(kClearSigmas, enabled);
  window->EnableMenuItem(kSaveBackground, enabled);
}

// The sigmas are computed even without a chart window; only the captions are then skipped.
void RecomputeSigmaCaptions() {
  const SigmaCheckCaptions boxes = ComputeSigmas();
  if (OpenChartWindow* window = ChartCommandWindow()) ApplySigmaCaptions(*window, boxes);
}

void SigmasOn() { g_SigmaShown = g_GammaSigmaActive = g_NeutronSigmaActive = 1; }

// The flags go on even when the derived rates sum to less than kZeroBackground, for example over
// samples without counts; the save and clear items then stay grey.
void FinishDerivedBackground() {
  SigmasOn();
  RecomputeSigmaCaptions();
  RefreshLayoutWindowCaptions();
  EnableSaveAndClear(BackgroundRateTotal() >= kZeroBackground);
}

// Shared by load and save, which both store the chosen path in g_ReportPaths[1], so either dialog
// opens in the folder last used by the other.
platform::FileDialogRequest SigDialog(const char* title) {
  platform::FileDialogRequest request;
  request.title = title;
  request.initialFolder = RememberedFolder(g_ReportPaths[1]);
  request.defaultExtension = "sig";
  request.filters = {{"Peak Data Files (*.sig)", "*.sig"}, {"All Files (*.*)", "*.*"}};
  return request;
}

// The format must hold exactly one %s, which receives the file name.
void WarnVantorel(const char* format, const std::string& path) {
  platform::Host().MessageBox(platform::FormatPrintf(format, platform::FileNameOf(path).c_str()), "Vantorel",
                              platform::MB_ICONWARNING);
}

}  // namespace

OpenChartWindow* ChartCommandWindow() { return ChartsUpcallTable().chartWindow; }

void OnSetBackgroundFromSamples() {
  if (RefusedInEnergyRatioMode()) return;
  DeriveBackgroundFromShownSamples();
  FinishDerivedBackground();
}

void OnUseSample1AsBackground() {
  if (RefusedInEnergyRatioMode()) return;
  DeriveBackgroundFromSampleOne();
  FinishDerivedBackground();
}

void OnClearAllSigmas() {
  ClearBackgroundRates();
  // The flags are on while the captions and boxes are redone, and go to 0 only afterwards. Moving
  // the reset up would change the state the recompute runs in.
  SigmasOn();
  RecomputeSigmaCaptions();  // with no rates: plain captions, no sigmas
  RepaintLayoutWindowBoxes();
  g_SigmaShown = g_GammaSigmaActive = g_NeutronSigmaActive = 0;
  EnableSaveAndClear(false);
}

void OnSaveDetectorBackground() {
  // Checked before the dialog opens, so the user is not asked for a name when there is nothing to
  // save.
  if (BackgroundRateTotal() < kZeroBackground) {
    platform::Host().MessageBox("Sorry, All detector background is zero.", "Saving Background ...",
                                platform::MB_ICONWARNING);
    return;
  }
  const platform::FileDialogResult chosen =
      platform::Host().SaveFileDialog(SigDialog("Save Detector Background Data (*.sig)"));
  if (chosen.Cancelled()) return;
  const std::string path = chosen.paths.front();
  // Remembered before the checks below, so a refused or failed save still sets the folder the next
  // dialog starts in.
  g_ReportPaths[1] = path;
  // Writing here would replace the measurement file the chart was loaded from.
  if (TargetsLoadedFile(path)) {
    platform::Host().MessageBox("Output and Input file cannot be the same.\n", "Export Operation Aborted",
                                platform::MB_ICONWARNING);
    return;
  }
  const std::string text = FormatSigFile(g_SystemType, g_GammaDetectorCount, g_NeutronDetectorCount, g_GammaBkgRate,
                                         g_NeutronBkgRate, g_GammaDetectorNames, g_NeutronDetectorNames);
  int error = 0;
  // The success line is posted only after the write has succeeded; a failure shows the system
  // error and leaves the rates in memory as they were.
  if (!WriteStagedFile(path, text, error)) {
    ShowSystemErrorBox(error, "Could Not Open File", platform::FileNameOf(path));
    return;
  }
  PostMessageLine(platform::FormatPrintf("INFO> Background Count Rates Saved to %s.",
                                         platform::FileNameOf(path).c_str()));
}

void OnLoadDetectorBackground() {
  if (RefusedInEnergyRatioMode()) return;
  platform::FileDialogRequest request = SigDialog("Load Detector Background Data (*.sig)");
  const platform::FileDialogResult chosen = platform::Host().OpenFileDialog(request);
  if (chosen.Cancelled()) return;
  const std::string path = chosen.paths.front();
  g_ReportPaths[1] = path;
  std::string text;
  int error = 0;
  if (!ReadFileStart(path, kSigReadLimit, text, error)) {
    ShowSystemErrorBox(error, "Could Not Open File", platform::FileNameOf(path));
    return;
  }
  // The file is read into copies, so a refused file leaves the background in force untouched. They
  // start as the current rates because the reader fills only elements 1 .. 32, and the others must
  // come back unchanged when the copies are stored.
  double gamma[kDetectorTableElements], neutron[kDetectorTableElements];
  std::copy(std::begin(g_GammaBkgRate), std::end(g_GammaBkgRate), gamma);
  std::copy(std::begin(g_NeutronBkgRate), std::end(g_NeutronBkgRate), neutron);
  switch (ReadSigText(text, g_SystemType, gamma, neutron)) {
    case SigRead::NotBackgroundFile:
      WarnVantorel("Sorry, %s is not a background count rate file!", path);
      return;
    case SigRead::OtherSystemType:
      WarnVantorel("Sorry, %s contains data for a diffferent detector type!", path);
      return;
    case SigRead::Loaded:
      break;
  }
  std::copy(std::begin(gamma), std::end(gamma), g_GammaBkgRate);
  std::copy(std::begin(neutron), std::end(neutron), g_NeutronBkgRate);
  // Marks the rates as having no source samples, so a change of energy windows clears them instead
  // of deriving them again. Index 0 means that no sample of the loaded file serves as its
  // background.
  g_BackgroundFromFile = 1;
  g_BackgroundSampleIndex = 0;
  SigmasOn();
  RecomputeSigmaCaptions();
  RefreshLayoutWindowCaptions();
  // Enabled whatever the loaded rates add up to; saving does its own check for a zero background.
  EnableSaveAndClear(true);
  PostMessageLine("INFO> Background Count Rates Loaded.");
}

bool RunChartBackgroundCommand(int id) {
  switch (id) {
    case kSetBackground: OnSetBackgroundFromSamples(); return true;
    case kUseSampleOne: OnUseSample1AsBackground(); return true;
    case kLoadBackground: OnLoadDetectorBackground(); return true;
    case kSaveBackground: OnSaveDetectorBackground(); return true;
    case kClearSigmas: OnClearAllSigmas(); return true;
    default: return false;
  }
}

void RederiveBackgroundForEnergyWindows() {
  if (g_GammaSigmaActive != 1) return;
  // Rates from a file cannot be counted again inside new energy windows, so they are dropped.
  if (g_BackgroundFromFile == 1) {
    OnClearAllSigmas();
    return;
  }
  // The handlers below work on the displayed range, so the recorded background range is put in its
  // place and the real one restored at the end. With 1 .. 200 displayed and a background from 10
  // .. 50, the rates are derived from 10 .. 50 again and the chart returns to 1 .. 200. An early
  // return in between would leave the wrong range displayed.
  const int first = g_ChartFirstShown, last = g_ChartLastShown;
  g_ChartFirstShown = g_BackgroundFirstSample;
  g_ChartLastShown = g_BackgroundLastSample;
  // Ratio mode derives nothing, and testing it here keeps the handlers from showing their refusal
  // box.
  if (!EnergyRatioMode()) {
    // Keeps the sample-one derivation from resetting the source sample to 1; it must be back at 0
    // before the user next picks the command.
    g_KeepBackgroundSourceSample = 1;
    if (g_BackgroundSourceSample == 0) {
      OnSetBackgroundFromSamples();
    } else {
      OnUseSample1AsBackground();
    }
    g_KeepBackgroundSourceSample = 0;
  }
  g_ChartFirstShown = first;
  g_ChartLastShown = last;
}
