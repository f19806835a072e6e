/*
 * Forwards calls made by the loader to chart, second-spectrum, arithmetic, layout and shell code
 * through function slots that those layers install at run time. Setters overwrite a file-local
 * slot; the matching calls test it for null, then either run the installed function or hand their
 * name to ReportStandInCall, with arguments where these help. Installation therefore has to come
 * before the first call that should have an effect. The slots have no lock, so setters and calls
 * must not run at the same time on different threads.
 */
#include "load/StandInServices.h"

#include <utility>

#include "app/MainWindowControls.h"
#include "app/StandInCalls.h"
#include "load/ReadResult.h"
#include "load/SpectrumRecord.h"

// The keys-and-toggles capability of the shell fills these two through the handlers.
namespace {
void (*s_clearDisplay)() = nullptr;
void (*s_toggleMarkerLine)() = nullptr;
}  // namespace
// Both handlers are replaced together; passing null for one puts that command back to reporting.
void SetDisplayCommandHandlers(void (*clearDisplay)(), void (*toggleMarkerLine)()) {
  s_clearDisplay = clearDisplay;
  s_toggleMarkerLine = toggleMarkerLine;
}
void OnClearDisplay() {
  // Returning the void call leaves the function here, so the report below is reached only with an
  // empty slot.
  if (s_clearDisplay) return s_clearDisplay();
  ReportStandInCall("OnClearDisplay");
}
void OnToggleMarkerLine() {
  if (s_toggleMarkerLine) return s_toggleMarkerLine();
  ReportStandInCall("OnToggleMarkerLine");
}


// The shell's remaining commands open the chart.
namespace {
void (*s_openCountRateChart)() = nullptr;
}  // namespace
void SetCountRateChartOpener(void (*open)()) { s_openCountRateChart = open; }
void OpenCountRateChart() {
  if (s_openCountRateChart != nullptr) {
    s_openCountRateChart();
  } else {
    ReportStandInCall("OpenCountRateChart");
  }
}

// The second-spectrum capability fills these; until then nothing is read.
namespace {
// The member initialisers make both pointers null, so a call before installation takes the
// reporting path.
SecondSpectrumLoaders s_secondLoaders;
void (*s_libraryLoader)() = nullptr;
}  // namespace
// The whole struct is replaced: a member left null removes the loader installed earlier.
void SetSecondSpectrumLoaders(SecondSpectrumLoaders loaders) { s_secondLoaders = loaders; }
int LoadSecondSpectrumFile(const std::string& path, const std::string& name, int record, int kind) {
  if (s_secondLoaders.loadFile != nullptr) return s_secondLoaders.loadFile(path, name, record, kind);
  // The text leaves out `name`: path "a.spc", record 2 and kind 1 give "LoadSecondSpectrumFile
  // a.spc 2 1".
  ReportStandInCall("LoadSecondSpectrumFile " + path + " " + std::to_string(record) + " " + std::to_string(kind));
  // 0 tells the caller that nothing was read.
  return 0;
}

namespace {
// Unlike the plain pointers, a std::function can hold a runner with captured state. It must be
// tested before use, since calling an empty one throws.
std::function<void()> s_sampleSumDialog;
}  // namespace
void SetSampleSumDialogRunner(std::function<void()> runner) { s_sampleSumDialog = std::move(runner); }
void RunSampleSumDialog() {
  if (s_sampleSumDialog) {
    s_sampleSumDialog();
    return;
  }
  ReportStandInCall("RunSampleSumDialog");
}

// Has no slot: the text goes straight to the main window's controls.
void SetAnalysisButtonText(int buttonId, const std::string& text) { Controls().SetControlText(buttonId, text); }

// Spectrum arithmetic fills these.
namespace {
SpectrumArithmeticServices s_arithmetic;
}  // namespace
void SetSpectrumArithmeticServices(SpectrumArithmeticServices services) { s_arithmetic = services; }
void RebinPrimaryByPairs(int times) {
  if (s_arithmetic.rebinPrimaryByPairs != nullptr) {
    // The installed function returns a double, which is dropped here.
    s_arithmetic.rebinPrimaryByPairs(times);
    return;
  }
  ReportStandInCall("RebinPrimaryByPairs " + std::to_string(times));
}
void CloseNormalizeDialog() {
  if (s_arithmetic.closeNormalizeDialog != nullptr) {
    s_arithmetic.closeNormalizeDialog();
    return;
  }
  ReportStandInCall("CloseNormalizeDialog");
}

// The count-rate chart fills these.
namespace {
CountRateChartServices s_chartServices;
}  // namespace
void SetCountRateChartServices(CountRateChartServices services) { s_chartServices = services; }
void CloseCountRateChart(bool keepSelection) {
  // Members are tested one by one, so a partly filled struct serves some calls while the others
  // still report.
  if (s_chartServices.close != nullptr) {
    s_chartServices.close(keepSelection);
    return;
  }
  // The std::string comes first because two character pointers cannot be joined with +; true is
  // reported as 1.
  ReportStandInCall(std::string("CloseCountRateChart ") + (keepSelection ? "1" : "0"));
}
void RedrawCountRateChart(const std::string& path) {
  if (s_chartServices.redraw != nullptr) {
    s_chartServices.redraw(path);
    return;
  }
  ReportStandInCall("RedrawCountRateChart " + path);
}
void ResetChartForNewFile() {
  if (s_chartServices.resetForNewFile != nullptr) {
    s_chartServices.resetForNewFile();
    return;
  }
  ReportStandInCall("ResetChartForNewFile");
}

// The detector layout window fills these.
namespace {
DetectorLayoutServices s_layoutServices;
}  // namespace
void SetDetectorLayoutServices(DetectorLayoutServices services) { s_layoutServices = services; }
void CloseDetectorViews() {
  if (s_layoutServices.close != nullptr) {
    s_layoutServices.close();
    return;
  }
  ReportStandInCall("CloseDetectorViews");
}
void RepaintDetectorLayout() {
  if (s_layoutServices.repaint != nullptr) {
    s_layoutServices.repaint();
    return;
  }
  ReportStandInCall("RepaintDetectorLayout");
}

// The first tab page's second-spectrum capability fills these two.
void LoadSecondSpectrum() {
  // Shares its struct with LoadSecondSpectrumFile, so one setter call installs or removes both.
  if (s_secondLoaders.load != nullptr) return s_secondLoaders.load();
  ReportStandInCall("LoadSecondSpectrum");
}
// Kept in a slot of its own, which SetSecondSpectrumLoaders leaves untouched.
void SetLibrarySpectrumLoader(void (*load)()) { s_libraryLoader = load; }
void LoadLibrarySpectrum() {
  if (s_libraryLoader != nullptr) return s_libraryLoader();
  ReportStandInCall("LoadLibrarySpectrum");
}

// Without the chart's services no chart window exists, so g_ChartOpen stays 0 and nobody asks; an
// empty rectangle holds no point.
ChartRectInMain CountRateChartRectInMain() {
  return s_chartServices.rectInMain != nullptr ? s_chartServices.rectInMain() : ChartRectInMain{};
}

void UpdateSampleReadouts(int sample) {
  if (s_chartServices.updateReadouts != nullptr) {
    s_chartServices.updateReadouts(sample);
  } else {
    ReportStandInCall("UpdateSampleReadouts " + std::to_string(sample));
  }
}
void RepaintCountRateChart() {
  if (s_chartServices.repaint != nullptr) {
    s_chartServices.repaint();
  } else {
    ReportStandInCall("RepaintCountRateChart");
  }
}
