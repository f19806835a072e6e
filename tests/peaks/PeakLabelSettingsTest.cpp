#include "peaks/PeakLabelSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "stores/AppStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

class PeakLabelSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    DefaultControls().Clear();
    g_RoiTable.lowerChannel[0] = 480, g_RoiTable.upperChannel[0] = 520;
    g_RoiTable.gaussians[0] = 1, g_RoiTable.background[0] = 2;
    g_RoiCount = 1;
    g_LinkedLabel = -1;
    g_PrimaryLabelsShown = 1;
  }
  void TearDown() override { ResetAllStores(); }
  static void Label(int k, double position, const std::string& text) {
    g_PeakLabels[k] = PeakLabel{position, text, 0, {}};
    g_PeakLabelCount = std::max(g_PeakLabelCount, k + 1);
  }

  ScriptedHostGuard host_;
};

TEST_F(PeakLabelSettingsTest, SteppingTables) {
  const int gaussians[][3] = {{0, 0, 1}, {1, 0, 2}, {2, 1, 2}};  // value, fewer, more
  for (const auto& g : gaussians) {
    EXPECT_EQ(FewerGaussians(g[0]), g[1]) << g[0];
    EXPECT_EQ(MoreGaussians(g[0]), g[2]) << g[0];
  }
  const int backgrounds[][3] = {{-1, 4, -1},   {0, 0, 1},    {1, 0, 2},     {2, 1, 3},    {3, 2, 4},
                                {4, 3, -1},    {99, 104, 99}, {100, 100, 101}, {101, 100, 102}, {102, 101, 103},
                                {103, 102, 104}, {104, 103, 99}};  // code, previous, next
  for (const auto& b : backgrounds) {
    EXPECT_EQ(PreviousBackground(b[0]), b[1]) << b[0];
    EXPECT_EQ(NextBackground(b[0]), b[2]) << b[0];
  }
  EXPECT_EQ(ToggledStep(102), 2);
  EXPECT_EQ(ToggledStep(2), 102);
  EXPECT_EQ(ToggledStep(-1), 99);
}

TEST_F(PeakLabelSettingsTest, WhatTheControlsShow) {
  struct Case {
    int gaussians, code, tail;
    const char* g;
    const char* background;
    bool tailEnabled, tailChecked, stepEnabled, stepChecked;
  } cases[] = {
      {1, 102, 1, "1", "Linear", true, true, true, true},
      {2, 100, 0, "Auto", "None", true, false, false, false},  // None + Step is never shown as a step
      {0, 104, 1, "0", "Linear", false, false, false, false},  // the tail box is off, the tail kept
      {1, -1, 0, "1", "Auto", true, false, true, false},
  };
  for (const Case& c : cases) {
    g_RoiTable.gaussians[0] = c.gaussians, g_RoiTable.background[0] = c.code, g_RoiTable.lowerTail[0] = c.tail;
    const RoiSettingsView v = ViewOfRoiSettings(0);
    EXPECT_EQ(v.gaussians, c.g) << c.code;
    EXPECT_EQ(v.background, c.background) << c.code;
    EXPECT_EQ(v.tailEnabled, c.tailEnabled) << c.code;
    EXPECT_EQ(v.tailChecked, c.tailChecked) << c.code;
    EXPECT_EQ(v.backgroundEnabled, c.gaussians != 0) << c.code;
    EXPECT_EQ(v.stepEnabled, c.stepEnabled) << c.code;
    EXPECT_EQ(v.stepChecked, c.stepChecked) << c.code;
  }
}

TEST_F(PeakLabelSettingsTest, LabelChoicesAreDistinctAndSorted) {
  Label(0, 10, "K-40");
  Label(1, 20, "Cs-137");
  Label(2, 30, "K-40");
  EXPECT_EQ(LabelChoices(), (std::vector<std::string>{"(none)", "Cs-137", "K-40"}));
}

TEST_F(PeakLabelSettingsTest, OkDeletesRenamesOrAddsTheLabel) {
  Label(0, 500, "Old");
  Label(1, 600, "Next");
  g_LinkedLabel = 0;
  ApplyLabelText("  New ", 1);
  EXPECT_EQ(g_PeakLabels[0].text, "New");
  EXPECT_EQ(g_LastLabelText, "New");

  for (const char* none : {"Label", "(none)", ""}) {
    g_PeakLabelCount = 0;
    Label(0, 500, "Old");
    Label(1, 600, "Next");
    g_LinkedLabel = 0;
    ApplyLabelText(none, 1);
    ASSERT_EQ(g_PeakLabelCount, 1) << none;
    EXPECT_EQ(g_PeakLabels[0].text, "Next") << none;
    EXPECT_TRUE(g_PeakLabels[1].text.empty()) << none;
    EXPECT_EQ(g_LastLabelText, "Label");
  }

  // Unlinked: a label within 2 channels takes the text; otherwise a new label inside the ROI.
  g_LinkedLabel = -1;
  g_PickedCentroid = 601.9 - 100;
  Label(0, 500, "Old");
  g_PeakLabelCount = 1;
  ApplyLabelText("Near", 1);
  EXPECT_EQ(g_PeakLabelCount, 1);
  EXPECT_EQ(g_PeakLabels[0].text, "Near");
  EXPECT_DOUBLE_EQ(g_PeakLabels[0].position, 501.9);
  g_PickedCentroid = 510;
  ApplyLabelText("Added", 1);
  ASSERT_EQ(g_PeakLabelCount, 2);
  EXPECT_EQ(g_PeakLabels[1].text, "Added");
  g_PickedCentroid = 530;  // outside the ROI: silently nothing
  ApplyLabelText("Outside", 1);
  EXPECT_EQ(g_PeakLabelCount, 2);
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(PeakLabelSettingsTest, FiveHundredLabelsAreTheLimit) {
  for (int k = 0; k < kPeakLabelCapacity; ++k) Label(k, 1000 + 10 * k, "L");
  g_PickedCentroid = 500;
  ApplyLabelText("One more", 1);
  EXPECT_EQ(g_PeakLabelCount, kPeakLabelCapacity);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Number of PeakLabels may not exceed 500!");
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Warning");
}

TEST_F(PeakLabelSettingsTest, ANewLabelTurnsHiddenLabelsOn) {
  g_PrimaryLabelsShown = 0;
  g_PeakLabelsShown = 1;
  g_PickedCentroid = 500;
  ApplyLabelText("Cs-137", 1);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Peak Label Change");
  EXPECT_EQ(g_PrimaryLabelsShown, 1);
  EXPECT_TRUE(DefaultControls().CommandAt(32870).checked);
}

}  // namespace
