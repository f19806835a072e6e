// The calibration page's "Reset Using Calib. in File" and "Store Calib." buttons across the whole
// program: a page shown without a spectrum, or Clear Display, disables them, and the next load
// that brings a spectrum enables them again.
#include <gtest/gtest.h>

#include <utility>

#include "calibration/CalibrationPage.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUpcalls.h"
#include "load/LoadTestSupport.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/KeysAndToggles.h"
#include "shell/Upcalls.h"
#include "stores/CalibrationStores.h"

namespace {

class CalibrationFileButtons : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    InstallUpcalls();
    previousView_ = std::exchange(CalibrationUpcallTable().pageView, &view_);
  }
  void TearDown() override {
    CalibrationUpcallTable().pageView = previousView_;
    RemoveUpcalls();
    LoadFixture::TearDown();
  }
  bool Enabled(int id) { return view_.At(id).enabled; }
  void ExpectButtons(bool enabled, const char* when) {
    EXPECT_EQ(Enabled(calib_page::kResetButton), enabled) << when;
    EXPECT_EQ(Enabled(calib_page::kStoreButton), enabled) << when;
  }

  RecordingPageView view_;
  CalibrationPageView* previousView_ = nullptr;
};

TEST_F(CalibrationFileButtons, ALoadAfterAnEmptyPageOrClearDisplayEnablesThemAgain) {
  // The calibration page entered before any spectrum was loaded.
  MarkCalibrationPageEmpty();
  ExpectButtons(false, "empty page");
  Load(SpeFixture("nai_detector.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ExpectButtons(true, "load after the empty page");
  EXPECT_EQ(g_CalibrationButtonsWanted, 0);

  ClearDisplay();
  ExpectButtons(false, "Clear Display");
  Load(SpeFixture("nai_detector.spe"));
  ExpectButtons(true, "load after Clear Display");
}

TEST_F(CalibrationFileButtons, AFailedLoadLeavesThemWaitingForTheNextSpectrum) {
  MarkCalibrationPageEmpty();
  Load(Write("broken.spe", std::string(200, 'x')));
  ExpectButtons(false, "refused load");
  Load(SpeFixture("nai_detector.spe"));
  ExpectButtons(true, "load after the refusal");
}

}  // namespace
