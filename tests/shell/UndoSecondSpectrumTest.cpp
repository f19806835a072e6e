// Undo of a second spectrum and of spectrum arithmetic: the saved second spectrum put back and
// completed through the second-spectrum loader (which only redraws while g_UndoReloading is 1),
// the file checked first, and the check for a second spectrum that is the displayed one again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/Undo.h"
#include "calibration/CalibrationPageView.h"
#include "calibration/CalibrationUpcalls.h"
#include "calibration/EnergyConversion.h"
#include "load/DisplayedUndoPart.h"
#include "load/LoadTestSupport.h"
#include "load/SecondUndoPart.h"
#include "load/SpectrumDefaults.h"
#include "platform/Files.h"
#include "plot/PlotUndoPart.h"
#include "shell/UndoCommands.h"

namespace {

constexpr const char* kDuplicateText = " Duplicate Second Spectrum Loaded ";

class UndoSecondSpectrum : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    RegisterUndoPart(kUndoPartPlot, PlotUndoPart());
    RegisterUndoPart(kUndoPartDisplayed, DisplayedUndoPart());
    RegisterUndoPart(kUndoPartSecond, SecondUndoPart());
    g_AnimationOn = 0;
    Load(SpeFixture("nai_detector.spe"));
  }
  void TearDown() override {
    RegisterUndoPart(kUndoPartPlot, UndoPart{});
    RegisterUndoPart(kUndoPartDisplayed, UndoPart{});
    RegisterUndoPart(kUndoPartSecond, UndoPart{});
    LoadFixture::TearDown();
  }

  // A second spectrum as its loader leaves it: the displayed spectrum's own counts and calibration
  // from `path` (a copy of the displayed file, so the check finds a duplicate), or every count
  // `scale` times larger.
  void ShowSecond(const std::string& path, double scale, int kind = 0) {
    g_PlotSecondLoaded = 1;
    g_SecondLoaded = 1;
    g_SecondChannelCount = g_PrimaryChannelCount;
    for (int c = 0; c < g_SecondChannelCount; ++c) g_SecondCounts[c] = g_PrimaryCounts[c + 1] * scale;
    g_SecondCalibration = g_PrimaryCalibration;
    g_SecondFilePath = path;
    g_SecondFileName = "second.spe";
    g_SecondRecordNumber = 1;
    g_SecondRecordCount = 1;
    g_SecondFileKind = kind;
    g_SecondLiveTime = 77;
    g_SecondPeakLabelCount = 2;
    g_SecondPeakLabels[0] = {12.0, "first"};
    g_SecondPeakLabels[1] = {40.0, "second"};
  }
  void ClearSecondByHand() {
    g_PlotSecondLoaded = 0;
    g_SecondLoaded = 0;
    g_SecondChannelCount = 0;
    g_SecondFilePath.clear();
    g_SecondPeakLabelCount = 0;
  }
  int Calls(const std::string& prefix) {
    return static_cast<int>(std::count_if(upcalls_.Calls().begin(), upcalls_.Calls().end(),
                                          [&prefix](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  std::string SecondCopy() {
    const std::string path = files_ / "second.spe";
    EXPECT_TRUE(platform::CopyFile(SpeFixture("nai_detector.spe"), path, false));
    return path;
  }

  // The second-spectrum loader notes on entry the calibration it found (for its calibration
  // follow-up): a mark put there first tells whether the undo ran it.
  static constexpr double kLoaderNotRun = -12345.0;
  static void MarkSecondLoader() {
    g_SecondCalibBeforeLoad = EnergyCalibration{};
    g_SecondCalibBeforeLoad.coeffs[EnergyCalibration::kOffsetTerm] = kLoaderNotRun;
  }
  static bool SecondLoaderRan() {
    return g_SecondCalibBeforeLoad.coeffs[EnergyCalibration::kOffsetTerm] != kLoaderNotRun;
  }
};

TEST_F(UndoSecondSpectrum, AClearedSecondSpectrumComesBackWithItsLabelsAndTheDuplicateNote) {
  const std::string path = SecondCopy();
  ShowSecond(path, 1.0);
  g_CalibrationTarget = 2;
  RecordUndoStep(kUndoSecondSpectrum);
  ClearSecondByHand();
  controls_->ControlAt(1291).shown = false;
  RecordingPageView page;
  CalibrationPageView* previousPage = std::exchange(CalibrationUpcallTable().pageView, &page);
  upcalls_.Clear();
  MarkSecondLoader();
  g_StatusText.clear();
  g_PlotLogY = 0;

  OnUndo();
  // The loader completed the saved spectrum without reading the file again (its live time stays).
  EXPECT_TRUE(SecondLoaderRan());
  EXPECT_EQ(g_UndoReloading, 0);
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(g_PlotSecondLoaded, 1);
  EXPECT_EQ(g_SecondFilePath, path);
  EXPECT_DOUBLE_EQ(g_SecondLiveTime, 77);
  ASSERT_EQ(g_SecondPeakLabelCount, 2);
  EXPECT_EQ(g_SecondPeakLabels[1].text, "second");
  EXPECT_TRUE(std::equal(g_SecondCounts, g_SecondCounts + g_SecondChannelCount, g_PrimaryCounts + 1));
  EXPECT_EQ(g_StatusText, kDuplicateText);
  EXPECT_EQ(Calls("ProcessSpectrumRecordRequest"), 0);
  EXPECT_TRUE(host_->Boxes().empty());
  // The calibration page offers its choice of spectrum again, and the choice in force is applied.
  CalibrationUpcallTable().pageView = previousPage;
  EXPECT_TRUE(controls_->ControlAt(1291).shown);
  EXPECT_EQ(page.At(calib_page::kRadios[1]).check, 1);
  EXPECT_EQ(page.At(calib_page::kRadios[0]).check, 0);
}

TEST_F(UndoSecondSpectrum, TheStatusLineAfterASecondSpectrumComesBack) {
  struct Case {
    const char* name;
    double scale;
    int logY;
    const char* status;  // "=path" for the second file's path
  } cases[] = {
      {"the same counts", 1.0, 0, kDuplicateText},
      {"other counts", 2.0, 0, ""},
      {"a logarithmic axis names the file", 1.0, 1, "=path"},
  };
  const std::string path = SecondCopy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowSecond(path, c.scale);
    g_PlotLogY = c.logY;
    RecordUndoStep(kUndoSecondSpectrum);
    ClearSecondByHand();
    g_StatusText.clear();
    OnUndo();
    EXPECT_EQ(g_StatusText, std::string(c.status) == "=path" ? path : std::string(c.status));
    g_PlotLogY = 0;
  }
}

// The traces are compared only over channels both spectra have: a second spectrum of twice the
// channels over the same energies, equal to the displayed one where both have channels, is a
// duplicate whatever lies beyond.
TEST_F(UndoSecondSpectrum, TheDuplicateCheckComparesOnlyChannelsBothHave) {
  const std::string path = SecondCopy();
  ShowSecond(path, 1.0);
  const int n = g_PrimaryChannelCount;
  const int m = 2 * n;
  g_SecondChannelCount = m;
  std::fill(g_SecondCounts + n, g_SecondCounts + m, 5.0);
  const double top = ChannelToEnergy(n - 10);
  g_SecondCalibration = EnergyCalibration{};
  g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm] = top / (m - 10);
  RecordUndoStep(kUndoSecondSpectrum);
  ClearSecondByHand();
  g_PlotLogY = 0;
  g_StatusText.clear();
  OnUndo();
  ASSERT_NEAR(SecondChannelToEnergy(m - 10), ChannelToEnergy(n - 10), 0.01);
  EXPECT_EQ(g_StatusText, kDuplicateText);
}

// Undoing a file load that replaced a display with a second spectrum brings both back; with the
// second file gone the displayed file still comes back, without the second spectrum.
TEST_F(UndoSecondSpectrum, UndoingALoadBringsTheSecondSpectrumBackWhileItsFileIsThere) {
  struct Case {
    const char* name;
    bool secondFileGone;
  } cases[] = {{"second file there", false}, {"second file gone", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(SpeFixture("nai_detector.spe"));
    const std::string path = SecondCopy();
    ShowSecond(path, 1.0);
    Load(SpeFixture("digibase_5min_30_1.spe"));
    ASSERT_NE(g_PrimaryChannelCount, 1001);
    ClearSecondByHand();
    if (c.secondFileGone) {
      ASSERT_TRUE(platform::DeleteFile(path));
    }
    upcalls_.Clear();
    MarkSecondLoader();
    host_->ClearRecords();

    OnUndo();
    EXPECT_EQ(std::string(g_DisplayedFileName), "nai_detector.spe");
    EXPECT_EQ(g_PrimaryChannelCount, 1001);
    EXPECT_EQ(SecondLoaderRan(), !c.secondFileGone);
    EXPECT_EQ(g_PlotSecondLoaded, c.secondFileGone ? 0 : 1);
    EXPECT_EQ(host_->Boxes().size(), c.secondFileGone ? 1u : 0u);
    if (c.secondFileGone) {
      EXPECT_NE(host_->Boxes()[0].text.find(path), std::string::npos);
    }
    EXPECT_EQ(g_Busy, 0);
  }
}

TEST_F(UndoSecondSpectrum, ASecondSpectrumLoadedIsClearedAgainWithoutAReload) {
  RecordUndoStep(kUndoSecondSpectrum);
  ShowSecond(SecondCopy(), 1.0);
  upcalls_.Clear();
  MarkSecondLoader();
  OnUndo();
  EXPECT_EQ(Calls("ClearSecondSpectrum"), 1);
  EXPECT_FALSE(SecondLoaderRan());
  EXPECT_EQ(g_Busy, 0);
}

TEST_F(UndoSecondSpectrum, AModuleFileIsOpenedAgainForItsRecords) {
  const std::string path = SecondCopy();
  ShowSecond(path, 1.0, 666);
  RecordUndoStep(kUndoSecondSpectrum);
  ClearSecondByHand();
  g_ModuleSlots[2].path.clear();
  upcalls_.Clear();
  MarkSecondLoader();
  OnUndo();
  // The module's second-spectrum slot was asked to open the file (an open keeps its path first).
  EXPECT_EQ(g_ModuleSlots[2].path, path);
  EXPECT_TRUE(SecondLoaderRan());
}

TEST_F(UndoSecondSpectrum, ASecondFileGoneShowsTheErrorAndIsNotTriedAgain) {
  const std::string path = SecondCopy();
  ShowSecond(path, 1.0);
  RecordUndoStep(kUndoSecondSpectrum);
  ClearSecondByHand();
  ASSERT_TRUE(platform::DeleteFile(path));
  upcalls_.Clear();
  MarkSecondLoader();

  OnUndo();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Could Not Re-Open File");
  EXPECT_NE(host_->Boxes()[0].text.find(path), std::string::npos);
  EXPECT_EQ(Calls("ClearSecondSpectrum"), 1);
  EXPECT_FALSE(SecondLoaderRan());
  EXPECT_EQ(g_PlotSecondLoaded, 0);
  EXPECT_EQ(g_Busy, 0);
  // The step stays, without its second spectrum: redo and undo again do not try the file.
  OnRedo();
  MarkSecondLoader();
  OnUndo();
  EXPECT_EQ(host_->Boxes().size(), 1u);
  EXPECT_FALSE(SecondLoaderRan());
}

TEST_F(UndoSecondSpectrum, ArithmeticIsUndoneToTheDisplayedSpectrumAndTheSecondAsTheyWere) {
  std::vector<double> before(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + g_PrimaryChannelCount);
  const std::string path = SecondCopy();
  ShowSecond(path, 1.0);
  RecordUndoStep(kUndoSpectrumArithmetic);
  // "Add Second Spectrum to Primary Spectrum", as far as the saved state is concerned.
  for (int c = 0; c < g_PrimaryChannelCount; ++c) g_PrimaryCounts[c + 1] += g_SecondCounts[c];
  g_RecordLiveTimes[g_DisplaySlot] = 1.0;
  ClearSecondByHand();
  upcalls_.Clear();
  MarkSecondLoader();
  g_PlotLogY = 1;
  g_StatusText = "before";

  OnUndo();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), g_PrimaryCounts + 1));
  EXPECT_EQ(Text(kLiveTimeBoxId), "3600.0 sec");
  EXPECT_TRUE(SecondLoaderRan());
  EXPECT_EQ(g_PlotSecondLoaded, 1);
  // No reopen check, and on a logarithmic axis the status line is emptied, not given a path.
  EXPECT_EQ(g_StatusText, "");
  EXPECT_EQ(g_Busy, 0);

  // Undone the other way: a step saved with no second spectrum clears the one shown.
  RecordUndoStep(kUndoPlotWindow);
  g_PlotLogY = 0;
  ClearSecondByHand();
  RecordUndoStep(kUndoSpectrumArithmetic);
  ShowSecond(path, 1.0);
  upcalls_.Clear();
  MarkSecondLoader();
  OnUndo();
  EXPECT_EQ(Calls("ClearSecondSpectrum"), 1);
  EXPECT_FALSE(SecondLoaderRan());
}

}  // namespace
