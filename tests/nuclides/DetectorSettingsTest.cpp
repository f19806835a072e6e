/*
 * Checks what a change of detector type or shield does to the stored settings and results.
 * ChangeDetectorType treats types 0 to 2 as one HPGe class, within which the results and the FWHM
 * triple stay. A move to another class swaps the triple if a result row is selected and otherwise
 * clears the results. Slider, typed thickness and full scale share globals, so the calls in those
 * tests build on one another.
 */
#include "nuclides/DetectorSettings.h"

#include <gtest/gtest.h>

#include "IdentLibraryFixture.h"
#include "nuclides/Absorbers.h"

using namespace nuclides;  // NOLINT

namespace {

int g_undoCalls = 0;  // NOLINT: the test's undo counter
void CountUndo() { ++g_undoCalls; }

class DetectorSettingsTest : public identfix::IdentLibraryTest {
 protected:
  void SetUp() override {
    IdentLibraryTest::SetUp();
    g_undoCalls = 0;
    BuildAbsorberMaterialList();
    g_DetectorTypeIndex = g_PreviousDetectorType = 0;
    g_Lib3DetectorColumn = 0;
    // Loads the efficiency curve of the current type, so g_DetectorTypeIndex has to be set before
    // this call.
    LoadDetectorModel();
    g_IdentResults.count = 2;
    g_IdentResults.rows[0].name = "Cs-137";
    g_ShownResultsAnalysis = 1;
    g_IdentFwhmCoeffs[0] = 2.0;
    g_IdentFwhmCoeffs[1] = 0.05;
    g_IdentContinuum.valid = 1;
  }
};

TEST_F(DetectorSettingsTest, WithinTheHpgeClassNothingIsSwappedOrCleared) {
  const TypeChange c = ChangeDetectorType(2, &CountUndo);
  EXPECT_TRUE(c.changed);
  EXPECT_FALSE(c.resultsCleared);
  EXPECT_EQ(c.needsUpdateButton, 1);
  EXPECT_EQ(g_undoCalls, 1);
  EXPECT_EQ(g_IdentResults.count, 2);
  EXPECT_EQ(g_IdentFwhmCoeffs[0], 2.0);
  EXPECT_DOUBLE_EQ(g_EfficiencyCoeffs[0], -8.84552);
  // Choosing the current type again counts as no change, so the undo callback is not called a
  // second time.
  EXPECT_FALSE(ChangeDetectorType(2, &CountUndo).changed);
  EXPECT_EQ(g_undoCalls, 1);
}

TEST_F(DetectorSettingsTest, ToNaIWithASelectionSwapsTheFwhmTriple) {
  ChangeDetectorType(2, nullptr);
  g_IdentResults.rows[1].selected = 1;
  const TypeChange c = ChangeDetectorType(3, nullptr);
  EXPECT_FALSE(c.resultsCleared);
  EXPECT_EQ(g_IdentFwhmCoeffs[0], 1.65);
  EXPECT_EQ(g_IdentFwhmCoeffs[1], 0.8);
  EXPECT_EQ(g_IdentFwhmCoeffs[2], 0.01);
  // The triple is kept by class, not by type: it is put away on leaving type 2 and comes back for
  // type 0.
  EXPECT_EQ(g_ClassFwhmCoeffs[0][0], 2.0);
  EXPECT_EQ(g_Lib3DetectorColumn, 1);
  // And back: the HPGe triple returns.
  ChangeDetectorType(0, nullptr);
  EXPECT_EQ(g_IdentFwhmCoeffs[0], 2.0);
  EXPECT_EQ(g_ClassFwhmCoeffs[1][1], 0.8);
}

TEST_F(DetectorSettingsTest, ToNaIWithoutASelectionClearsTheResults) {
  ChangeDetectorType(2, nullptr);
  const TypeChange c = ChangeDetectorType(3, nullptr);
  EXPECT_TRUE(c.resultsCleared);
  EXPECT_EQ(c.panelCaption, " New Identification Library Loaded for NaI ");
  EXPECT_EQ(c.needsUpdateButton, 0);
  EXPECT_EQ(g_IdentResults.count, 0);
  EXPECT_EQ(g_IdentContinuum.valid, 0);
  EXPECT_EQ(g_IdentFwhmCoeffs[0], 0.0);
  EXPECT_EQ(g_AddNuclideListType, 3);
  // The steps from 3 to 4, 5 and 1 all cross into another class, so a caption comes back although
  // the results are already empty.
  EXPECT_EQ(ChangeDetectorType(4, nullptr).panelCaption, " New Identification Library Loaded for LaBr3 ");
  EXPECT_EQ(ChangeDetectorType(5, nullptr).panelCaption, " New Identification Library Loaded for CZT ");
  EXPECT_EQ(ChangeDetectorType(1, nullptr).panelCaption, " New Identification Library Loaded for HPGe ");
}

TEST_F(DetectorSettingsTest, ButtonCaptions) {
  EXPECT_EQ(AnalysisButtonText(1, true), "Telva's Analysis\n(Needs Update)");
  EXPECT_EQ(AnalysisButtonText(2, true), "Merix's Analysis\n(Needs Update)");
  EXPECT_EQ(AnalysisButtonText(2, false), "Merix's Analysis");
}

TEST_F(DetectorSettingsTest, ThicknessBySliderAndTyped) {
  g_ShieldMaxThickness = 5.0;
  EXPECT_EQ(ThicknessFromSlider(4), 0.0);  // 0.05 cm by the slider is none
  SetTypedThickness(0.05);
  EXPECT_EQ(g_ShieldThickness, 0.05);
  // Position 400 is full scale, so 40 gives 40 / 400 x 5 = 0.5 cm, plus 0.0001.
  EXPECT_NEAR(ThicknessFromSlider(40), 0.5001, 1e-12);
  // A typed value above the full scale raises it to that value, which puts the slider at its end,
  // 400.
  SetTypedThickness(8.0);
  EXPECT_EQ(g_ShieldMaxThickness, 8.0);
  EXPECT_EQ(ThicknessSliderPosition(), 400);
  EXPECT_FALSE(SetTypedMaxThickness(0.0));
  EXPECT_FALSE(SetTypedMaxThickness(-2.0));
  EXPECT_EQ(g_ShieldMaxThickness, 8.0);
  EXPECT_TRUE(SetTypedMaxThickness(16.0));
  EXPECT_EQ(ThicknessSliderPosition(), 200);
}

TEST_F(DetectorSettingsTest, MaterialsAndTheirFullScale) {
  struct Case {
    const char* name;
    double full;
  };
  for (const Case& c : {Case{"Pb", 3}, Case{"Water", 20}, Case{"Fe", 5}, Case{"Bi", 2}, Case{"Poly", 20}}) {
    // A thickness above the material's default raises the full scale, as 7.5 cm does for lead's 3
    // below, so it is cleared before each choice.
    g_ShieldThickness = 0.0;
    ASSERT_TRUE(SelectShieldMaterial(MaterialIndexOfText(c.name)));
    EXPECT_EQ(g_ShieldMaxThickness, c.full) << c.name;
  }
  g_ShieldThickness = 7.5;
  SelectShieldMaterial(MaterialIndexOfText("pb"));
  EXPECT_EQ(g_ShieldMaxThickness, 7.5);
  EXPECT_FALSE(SelectShieldMaterial(14));
  EXPECT_EQ(MaterialIndexOfText(" water "), 13);
  EXPECT_EQ(MaterialIndexOfText("Lead"), -1);
}

TEST_F(DetectorSettingsTest, TypedMaterialCompletions) {
  struct Case {
    const char* typed;
    const char* previous;
    int ms;
    const char* text;
  };
  // A typed after W gives WATER at 300 ms but stands alone at 1000 ms. T or R soon after a
  // completed WATER is taken as typing on through the same word and leaves it unchanged.
  const Case cases[] = {{"a", "W", 300, "WATER"}, {"A", "W", 1000, "A"},       {"t", "WATER", 200, "WATER"},
                        {"R", "WATER", 200, "WATER"}, {"po", "", 100, "POLY"},  {"Y", "POLY", 900, "POLY"},
                        {"Y", "POLY", 1200, "Y"},     {" fe ", "", 5000, "FE"}};
  for (const Case& c : cases) EXPECT_EQ(CompleteMaterialText(c.typed, c.previous, c.ms), c.text) << c.typed;
}

}  // namespace
