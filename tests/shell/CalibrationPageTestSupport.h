// The calibration page's logic with a recording page, recording main-window controls, a recording
// plot host, a manual animation clock, a scripted line picker and the undo steps watched.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "calibration/CalibrationUpcalls.h"
#include "app/MainWindowControls.h"
#include "app/Undo.h"
#include "calibration/CalibrationCommands.h"
#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationPointTable.h"
#include "calibration/CalibrationTestSupport.h"
#include "calibration/LinePicker.h"
#include "shell/CalibrationPageCommands.h"
#include "plot/PlotServices.h"
#include "stores/Stores.h"

// What one re-plot of the primary drew.
struct ReplotFrame {
  CalibrationPolynomial polynomial;
  int form = 0;
};

// One scripted answer of the line picker.
struct PickerAnswer {
  int action = 0;
  double energy = 0.0;
  std::string name;
};

// Puts fakes behind the calibration page before setting it up and takes them out again when the
// test ends. A test loads a calibration or places markers, queues picker answers with Pick, enters
// text with Type, and then reads what the page did from view_, replots_ and undo_.
class CalibrationPageTest : public CalibrationTest {
 protected:
  // plotHost_ is declared before plotHostScope_, so the host exists when the scope takes it and
  // outlives the scope at the end.
  CalibrationPageTest() : plotHostScope_(plotHost_) {
    previousView_ = std::exchange(CalibrationUpcallTable().pageView, &view_);
    InstallCalibrationPageCommands();
    // Reading the clock moves it on by 7 and gives the new value: 1007 first, then 1014. An
    // animation that polls it sees time pass without real waiting.
    SetPlotClock([this] { return now_ += 7; });
    // Copies the values at the moment of the re-plot, so a later change of the calibration cannot
    // alter a frame already kept.
    SetCalibrationReplotObserver(
        [this] { replots_.push_back(ReplotFrame{g_PrimaryCalibration.Polynomial(), g_PrimaryCalibration.form}); });
    CalibrationUpcallTable().runLinePicker = &CalibrationPageTest::RunScriptedPicker;
    // The queue is static and would still hold what an earlier test left in it.
    picker_.clear();
    previousObserver_ = SetUndoStepObserver([this](int action) { undo_.push_back(action); });
    ResetPageStores();
    g_AplotState = AplotState();
    g_PlotBoxLeft = 100;
    g_PlotBoxTop = 50;
    g_PlotBoxRight = 700;
    g_PlotBoxBottom = 450;
    InitPlotBox(g_PlotBoxLeft, g_PlotBoxTop, g_PlotBoxRight, g_PlotBoxBottom, platform::RGB(0, 0, 80));
    SetPlotXRange(0, 1000);
    SetPlotYRange(0, 1000, 0);
    InitialiseCalibrationPage();
    // Re-plots made while the page was being set up are dropped, so a test counts from zero.
    replots_.clear();
  }
  ~CalibrationPageTest() override {
    EXPECT_TRUE(picker_.empty()) << "picker answers left unused";
    // The undo observer, the re-plot observer and the clock hold this object's address, so they
    // are replaced before its members are destroyed.
    SetUndoStepObserver(previousObserver_);
    SetCalibrationReplotObserver({});
    SetPlotClock({});
    CalibrationUpcallTable().pageView = previousView_;
    ResetPageStores();
    g_AplotState = AplotState();
  }

  static void ResetPageStores() {
    g_PlotXMax = 1000.0;
    g_Lib1CalibLines.count = 0;
  }

  // A loaded primary spectrum of `channels` channels with a polynomial calibration.
  void LoadPrimary(int channels, double offset, double gain, double second = 0.0) {
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = channels;
    SetPolynomial(g_PrimaryCalibration, offset, gain, second);
    UpdateCalibrationReadout();
  }

  // A user line at `channel` shown as line marker `marker`.
  void UserLineMarker(int marker, double channel) {
    const int p = g_FoundPeakCount++;
    g_FoundPeaks[p] = FoundPeak{};
    g_FoundPeaks[p].position = channel;
    g_FoundPeaks[p].kind = kFoundPeakKindUserLine;
    g_FoundPeaks[p].source = -1;
    // Grows just far enough to cover `marker`: placing marker 2 first gives a count of 3, and
    // placing marker 0 afterwards leaves it at 3.
    g_LineMarkerCount = std::max(g_LineMarkerCount, marker + 1);
    g_LineMarkerKinds[marker] = kFoundPeakKindUserLine;
    g_LineMarkerSources[marker] = p;
    g_LineMarkerPositions[marker] = channel;
    g_LineMarkerPixels[marker] = 100 + marker;
  }

  void Pick(int action, double energy = 0.0, const std::string& name = "") {
    picker_.push_back(PickerAnswer{action, energy, name});
  }

  // Types into coefficient box `box` and presses Enter.
  void Type(int box, const std::string& text) {
    view_.SetControlText(calib_page::kEdits[box], text);
    OnCalibrationPageEnter();
  }
  std::string Box(int box) { return view_.ControlText(calib_page::kEdits[box]); }

  // Static so that it fits the plain function slot runLinePicker, which is why picker_ has to be
  // static too.
  static int RunScriptedPicker() {
    // An unexpected opening fails the test but still returns 0, since front() on an empty queue is
    // undefined.
    if (picker_.empty()) {
      ADD_FAILURE() << "line picker opened without a scripted answer";
      return 0;
    }
    const PickerAnswer a = picker_.front();
    picker_.pop_front();
    g_LinePickerChosenEnergy = a.energy;
    g_LinePickerChosenName = a.name;
    return a.action;
  }

  RecordingPageView view_;
  ControlsScope controls_;
  RecordingPlotHost plotHost_;
  PlotHostScope plotHostScope_;
  int64_t now_ = 1000;
  std::vector<ReplotFrame> replots_;
  std::vector<int> undo_;
  static inline std::deque<PickerAnswer> picker_;

 private:
  CalibrationPageView* previousView_ = nullptr;
  UndoStepObserver previousObserver_;
};
