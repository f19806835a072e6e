// A loaded multi-record file for the record-navigation, follow-up and Enter tests: the load
// fixture with controls that tell the program's own texts from what the analyst typed, a reader
// table that counts its reads, and the navigation's state put back to its start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/AppUpcalls.h"
#include "app/ModelessWindow.h"
#include "calibration/CalibrationPage.h"
#include "load/EnterKey.h"
#include "load/LoadTestSupport.h"
#include "load/RecordFollowUp.h"
#include "load/RecordNavigation.h"
#include "load/SpectrumDefaults.h"
#include "platform/Numbers.h"
#include "plot/PlotUpcalls.h"

// Controls whose program-set texts reach the Enter key's memory, as the main window's do.
class TrackingControls : public RecordingControls {
 public:
  void SetControlText(int id, const std::string& text) override {
    RecordingControls::SetControlText(id, text);
    NoteProgramText(id, text);
  }
  // What the analyst types: the control changes, the program's memory does not.
  void Type(int id, const std::string& text) { ControlAt(id).text = text; }
};

// The plot's pop-up window, held by its handle from the making until it is destroyed.
struct PopupWindow : ModelessWindow {
  PopupWindow() { PlotInput().popupWindow = this; }
  ~PopupWindow() override {
    if (PlotInput().popupWindow == this) PlotInput().popupWindow = nullptr;
  }
  void Destroy() override {
    ++destroyed;
    if (PlotInput().popupWindow == this) PlotInput().popupWindow = nullptr;
  }
  int destroyed = 0;
};

class RecordFixture : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    previousControls_ = std::exchange(AppUpcallTable().mainWindowControls, &tracking_);
    ForgetProgramTexts();
    for (int* flag : {&g_ShownRecordCount, &g_ProgrammaticRecordStep, &g_ChartRecordStep, &g_KeepPopupOnRecordStep,
                      &g_OffsetFocusTextSaved, &g_GainFocusTextSaved, &g_SecondLoaded, &g_RoiResultsOpen,
                      &g_RoiResultsUpdateEnabled, &g_CalibrationPoints.count, &g_FoundPeakCount,
                      &g_SearchEnergyToggle, &g_LabelDialogOpen, &g_BatchRecordStep, &g_BatchSkipDisplay,
                      &g_DropShowsRecord, &g_AnimateRoiBounds, &g_RoiCount, &g_PeakLabelCount}) {
      *flag = 0;
    }
    g_CalibrationTarget = 1;
    g_EnergySearch = EnergySearchState{};
    baseRows_ = ReplaceRecordReaderRows({});
    ReplaceRecordReaderRows(CountingRows(baseRows_));
  }
  void TearDown() override {
    ReplaceRecordReaderRows(std::move(baseRows_));
    AppUpcallTable().mainWindowControls = previousControls_;
    g_ShownRecordCount = 0;
    g_DisplaySlotCount = 0;
    LoadFixture::TearDown();
  }

  // The built-in rows, each counting the records it reads.
  std::vector<RecordReaderRow> CountingRows(const std::vector<RecordReaderRow>& rows) {
    std::vector<RecordReaderRow> counted = rows;
    for (RecordReaderRow& row : counted) {
      row.read = [this, read = row.read](int record) {
        reads_.push_back(record);
        return read(record);
      };
    }
    return counted;
  }

  std::string MultiRecordFile(int count) { return Write("records.spe", MultiRecordSpeText(count)); }

  std::string Box() { return tracking_.ControlText(kRecordBoxId); }
  std::string TextOf(int id) { return tracking_.ControlText(id); }
  bool Called(const std::string& call) {
    const auto& calls = upcalls_.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  int LinesPosted(const std::string& line) {
    return static_cast<int>(std::count(host_->Lines().begin(), host_->Lines().end(), line));
  }
  double Gain() const { return g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm]; }
  double Offset() const { return g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm]; }

  TrackingControls tracking_;
  MainWindowControls* previousControls_ = nullptr;
  std::vector<RecordReaderRow> baseRows_;
  std::vector<int> reads_;
};
