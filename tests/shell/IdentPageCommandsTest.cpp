// The identification page's commands: the sliders' drags with their shared undo steps, paging
// with its pauses, "Display Residuals", the full-scale guard and Add Nuclide from typed names.
#include "shell/IdentPageCommands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/MainWindowControls.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentLibraryFixture.h"
#include "nuclides/IdentificationPage.h"
#include "nuclides/NuclidesUpcalls.h"
#include "nuclides/ResultsPanel.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/PlotStores.h"
#include "support/IdentPageDouble.h"
#include "support/NoWaitGuard.h"
#include "support/ScriptedHostGuard.h"
#include "support/RecordingUpcalls.h"

namespace {

using namespace ident_page;
using namespace nuclides;

class IdentPageCommandsTest : public identfix::IdentLibraryTest {
 protected:
  void SetUp() override {
    IdentLibraryTest::SetUp();
    DefaultControls().Clear();
    g_StoredCalibrationChoice = 1;
  }
  void TearDown() override {
    DefaultControls().Clear();
    IdentLibraryTest::TearDown();
  }
  int Steps() const {
    int n = 0;
    for (const std::string& c : log_.Calls()) n += c == "RecordUndoStep 55" ? 1 : 0;
    return n;
  }
  static void Fill(int rows) {
    g_IdentResults.count = rows;
    for (int i = 0; i < rows; ++i) {
      g_IdentResults.rows[i] = IdentResults::Row{};
      g_IdentResults.rows[i].name = "N" + std::to_string(i + 1);
      g_IdentResults.rows[i].displayFactor = 1.0;
    }
  }
  static RecordingControls::Control& Page(int id) { return DefaultControls().ControlAt(id); }
  ScriptedHostGuard host_;
  UpcallLog log_;
};

TEST_F(IdentPageCommandsTest, ThicknessDragsCloserThanTheGapShareOneUndoStep) {
  g_ShieldMaxThickness = 5.0;
  OnThicknessSliderMoved(40, 10'000);
  OnThicknessSliderMoved(80, 10'050);  // the same drag
  EXPECT_EQ(Steps(), 1);
  EXPECT_NEAR(g_ShieldThickness, 1.0001, 1e-9);
  EXPECT_EQ(Page(kThicknessEditId).text, "1.0");
  OnThicknessSliderReleased(80, 10'100);
  OnThicknessSliderMoved(120, 10'700);  // 0.6 s after the release: no new step
  OnThicknessSliderReleased(120, 10'750);
  EXPECT_EQ(Steps(), 1);
  OnThicknessSliderMoved(4, 11'450);  // 0.7 s after: a step; 0.05 cm by the slider is 0
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(g_ShieldThickness, 0.0);
  OnThicknessSliderReleased(4, 11'500);
  // Typed, the same thickness stays.
  OnThicknessEdited("0.05");
  EXPECT_DOUBLE_EQ(g_ShieldThickness, 0.05);
  // With undo suspended there is no step at all.
  g_Busy = 1;
  OnThicknessSliderMoved(200, 20'000);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(IdentPageCommandsTest, AFullScaleOfZeroKeepsThePreviousOneAndEnterShowsIt) {
  g_ShieldMaxThickness = 5.0;
  g_ShieldThickness = 1.0;
  for (const char* typed : {"0", "-2", "abc"}) {
    OnMaxThicknessEdited(typed);
    EXPECT_EQ(g_ShieldMaxThickness, 5.0) << typed;
  }
  OnIdentPageEnter();
  EXPECT_EQ(Page(kMaxThicknessEditId).text, "5.0");
  EXPECT_EQ(Page(kThicknessEditId).text, "1.0");
  OnMaxThicknessEdited("10");
  EXPECT_EQ(g_ShieldMaxThickness, 10.0);
  EXPECT_EQ(Page(kThicknessSliderId).text, "40");
  // A thickness above the full scale widens it.
  OnThicknessEdited("12");
  EXPECT_EQ(g_ShieldMaxThickness, 12.0);
  EXPECT_EQ(Page(kMaxThicknessEditId).text, "12.0");
}

TEST_F(IdentPageCommandsTest, HeightSliderScalesTheSelectedRowsFromTheDragStart) {
  Fill(3);
  g_IdentResults.rows[0].selected = 1;
  g_IdentResults.rows[2].selected = 1;
  g_IdentResults.rows[2].displayFactor = 2.0;
  g_PlotLogY = 0;
  OnHeightSliderMoved(150, 1'000);
  OnHeightSliderMoved(90, 1'020);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[0].displayFactor, 1.5);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[1].displayFactor, 1.0);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[2].displayFactor, 3.0);
  EXPECT_EQ(Steps(), 1);
  OnHeightSliderReleased(1'100);
  EXPECT_EQ(Page(kHeightSliderId).text, "190");
  // The next drag starts from the factors the last one left: 1.5 x 0.75.
  OnHeightSliderMoved(290, 3'000);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[0].displayFactor, 1.125);
  EXPECT_EQ(Steps(), 2);
  OnHeightSliderReleased(3'050);
  // While rows blink only the blinking ones change.
  g_IdentBlinkState = 1;
  g_IdentResults.rows[2].blink = 1;
  OnHeightSliderMoved(90, 3'100);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[0].displayFactor, 1.125);
  EXPECT_DOUBLE_EQ(g_IdentResults.rows[2].displayFactor, 3.0 * 0.75 * 1.5);
  EXPECT_EQ(Steps(), 2);  // 0.05 s after the release
  OnHeightSliderReleased(3'150);
}

TEST_F(IdentPageCommandsTest, PagingMovesOneRowAtATimeWithAPauseAndBeepsAtTheEnd) {
  Fill(20);
  NoWaitGuard waits;
  PageResults(1);
  EXPECT_EQ(g_IdentResultsTopRow, 7);
  EXPECT_EQ(waits.Waits(), std::vector<int>(7, kPagingPause));
  PageResults(1);  // only 6 rows are left to show
  EXPECT_EQ(g_IdentResultsTopRow, 13);
  EXPECT_EQ(waits.Waits().size(), 13u);
  EXPECT_TRUE(host_->Beeps().empty());
  PageResults(1);
  EXPECT_EQ(host_->Beeps().size(), 1u);
  EXPECT_EQ(waits.Waits().size(), 13u);
  PageResults(-1);
  EXPECT_EQ(g_IdentResultsTopRow, 6);
}

TEST_F(IdentPageCommandsTest, DisplayResidualsTogglesTheFlagTheStripAndTheBox) {
  OnDisplayResiduals();
  EXPECT_EQ(g_DisplayResiduals, 1);
  EXPECT_EQ(g_SigmaStripShown, 1);
  EXPECT_EQ(Page(kResidualsCheckId).check, 1);
  OnDisplayResiduals();
  EXPECT_EQ(g_DisplayResiduals, 0);
  EXPECT_EQ(g_SigmaStripShown, 0);
  EXPECT_EQ(Page(kResidualsCheckId).check, 0);
}

TEST_F(IdentPageCommandsTest, TypedNamesAddNuclidesAndALateMTurnsTheTopRowMetastable) {
  AddEntry("Cs-137", {{661.66, 0.85, "M3"}});
  AddEntry("Tc-99", {{89.5, 0.001, "M3"}});
  AddEntry("Tc-99m", {{140.5, 0.89, "M3"}});
  g_SpectrumLoaded = 0;  // an empty axis: no finder run
  FillAddNuclideList();
  ASSERT_EQ(g_AddNuclideCount, 3);
  EXPECT_EQ(DefaultControls().ControlAt(kAddNuclideComboId).items.size(), 3u);
  AddNuclideTyping typing;
  OnAddNuclideTyped("137CS", 1'000, typing);
  ASSERT_EQ(g_IdentResults.count, 1);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Cs-137");
  EXPECT_EQ(g_IdentResults.rows[0].score, -1.0);
  EXPECT_EQ(g_IdentResults.rows[0].selected, 1);
  EXPECT_EQ(g_PlotXMin, 0.0);  // an empty axis from 0 keV
  OnAddNuclideTyped("TC99", 5'000, typing);
  OnAddNuclideTyped("M", 5'400, typing);
  ASSERT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Tc-99m");
  EXPECT_EQ(g_IdentResults.rows[1].name, "Cs-137");
  EXPECT_EQ(g_SelectedResultCount, 1);
  // A name already listed is scrolled to and picked, not added again.
  OnAddNuclideTyped("CS137", 9'000, typing);
  EXPECT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_IdentResults.rows[1].selected, 1);
  EXPECT_EQ(g_IdentResults.rows[0].selected, 0);
}

TEST_F(IdentPageCommandsTest, PickingFromTheListInChannelModeWarnsAndAddsNothing) {
  AddEntry("Co-60", {{1173.2, 1.0, "M3"}, {1332.5, 1.0, "M3"}});
  g_SpectrumLoaded = 0;
  FillAddNuclideList();
  g_StoredCalibrationChoice = 0;
  AddNuclideTyping typing;
  OnAddNuclidePicked(0, 1'000, typing);
  EXPECT_EQ(g_IdentResults.count, 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, " Warning");
  g_StoredCalibrationChoice = 1;
  OnAddNuclidePicked(0, 2'000, typing);
  EXPECT_EQ(g_IdentResults.count, 1);
  EXPECT_EQ(Steps(), 1);  // the pick's own step; the add inside it records none
}

TEST_F(IdentPageCommandsTest, ATypeChangeMarksTheAnalysisButtonAndACleanedListShowsItsCaption) {
  Fill(2);
  g_ShownResultsAnalysis = 1;
  g_DetectorTypeIndex = g_PreviousDetectorType = 3;
  {
    std::string caption;
    IdentPageDouble page;
    page.onPaint = [&](const PanelPicture& p) { caption = p.caption; };
    OnDetectorTypeSelected(1);
    EXPECT_EQ(g_IdentResults.count, 0);
    EXPECT_EQ(caption, " New Identification Library Loaded for HPGe ");
    EXPECT_EQ(Steps(), 1);
  }
  // Within the HPGe types nothing is cleared; the results are marked out of date.
  Fill(2);
  OnDetectorTypeSelected(0);
  EXPECT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(Page(kTelvaButtonId).text, "Telva's Analysis\n(Needs Update)");
}

}  // namespace
