#include "nuclides/LineOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Undo.h"
#include "stores/AppStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

Lib1Line Line(double e, int mask, const char* source = "X", const char* label = "") {
  Lib1Line l;
  l.energy = e;
  l.strength = 4;
  l.resolutionMask = mask;
  l.source = source;
  l.label = label;
  return l;
}

void AddEntry(Lib1Category& c, const std::string& name, std::vector<Lib1Line> lines, const std::string& info = "") {
  Lib1Nuclide n;
  n.name = name;
  n.info = info;
  n.firstLine = static_cast<int>(c.lines.size());
  n.lineCount = static_cast<int>(lines.size());
  c.nuclides.push_back(n);
  for (auto& l : lines) c.lines.push_back(l);
}

class LineOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    previousObserver_ = SetUndoStepObserver([this](int action) { steps.push_back(action); });
    Lib1Category& other = g_Lib1Categories[4];
    AddEntry(other, "Background", {Line(609.312, 6, "Bi-214", "609 keV"), Line(609.312, 1, "Bi-214", "609 keV"),
                                   Line(1460.8, 7, "K-40")});
    AddEntry(other, "Al(n,g)", {Line(1778.9, 7)});
    Lib1Category& ind = g_Lib1Categories[3];
    for (int i = 0; i < 11; ++i)
      AddEntry(ind, "N-" + std::to_string(i) + " (test)", {Line(100.0 + i, 7)}, i == 0 ? "INFO> first" : "");
    g_Lib1AllNuclides = ind;
    g_DetectorResolutionMask = 4;
  }
  void TearDown() override {
    SetUndoStepObserver(previousObserver_);
    ResetAllStores();
  }
  void Pick(int category, int item, bool dropDown) {
    OnOverlayCategory(category);
    g_OverlayComboIndex = item;
    // The page's combo reports a pick in the dropped list as its closing only, and a change
    // made with the arrow keys in the closed combo as a selection.
    if (dropDown) OnOverlayNuclideCloseUp();
    else OnOverlayNuclideSelected();
  }
  std::vector<double> Shown() const {
    std::vector<double> out;
    for (int i = 0; i < g_OverlayLines.count; ++i) out.push_back(g_OverlayLines.lines[i].energy);
    return out;
  }
  ScriptedHostGuard host;
  std::vector<int> steps;
  UndoStepObserver previousObserver_;
};

}  // namespace

TEST(LineOverlayNames, SlotNamesAndSearchLabels) {
  EXPECT_EQ(nuclides::OverlaySlotName("Ac-228 (Th-232 Chain)"), "Ac-228");
  EXPECT_EQ(nuclides::OverlaySlotName(std::string(40, 'a')), std::string(29, 'a'));
  EXPECT_EQ(nuclides::SearchLineLabel(59.54), "59.5 keV");
  EXPECT_EQ(nuclides::SearchLineLabel(1001.03), "1001 keV");
  EXPECT_EQ(nuclides::SearchLineLabel(100.0), "100 keV");
}

TEST_F(LineOverlayTest, BackgroundShowsOnlyTheLinesOfTheDetectorsMask) {
  Pick(5, 0, true);
  EXPECT_EQ(Shown(), (std::vector<double>{609.312, 1460.8}));
  EXPECT_EQ(g_OverlayNuclidesText, "Background");
  EXPECT_EQ(g_OverlayComboText, "Background");
  g_DetectorResolutionMask = 1;
  RebuildLineOverlay();
  EXPECT_EQ(Shown(), (std::vector<double>{609.312, 1460.8}));
  EXPECT_EQ(g_OverlayLines.lines[0].resolutionMask, 1);
  EXPECT_EQ(g_LineCategory, 5);  // the combo lists the last slot's category again
}

TEST_F(LineOverlayTest, DropDownPickAddsArrowChangeReplacesAndDuplicatesChangeNothing) {
  g_AllowMultipleNuclides = 1;
  OnAllowMultipleNuclides();
  Pick(4, 0, true);
  Pick(4, 1, true);
  EXPECT_EQ(g_OverlayNuclidesText, "N-0, N-1");
  Pick(4, 2, false);  // the arrow keys walk the last slot
  EXPECT_EQ(g_OverlayNuclidesText, "N-0, N-2");
  Pick(4, 0, true);   // already shown
  EXPECT_EQ(g_OverlayNuclidesText, "N-0, N-2");
  EXPECT_EQ(host->Lines().front(), "INFO> first");
  // Clearing the box keeps only the first nuclide.
  g_AllowMultipleNuclides = 0;
  OnAllowMultipleNuclides();
  EXPECT_EQ(g_OverlayNuclidesText, "N-0");
  EXPECT_EQ(g_LineOverlay.capacity, 1);
  Pick(4, 3, true);  // with capacity 1 a pick replaces
  EXPECT_EQ(g_OverlayNuclidesText, "N-3");
}

TEST_F(LineOverlayTest, TenthPickIsRefusedWithABeep) {
  g_AllowMultipleNuclides = 1;
  OnAllowMultipleNuclides();
  for (int i = 0; i < 10; ++i) Pick(4, i, true);
  EXPECT_EQ(g_LineOverlay.count, 9);
  EXPECT_EQ(host->Lines().back(), "INFO> 9 Maximum Nuclides.");
  EXPECT_EQ(host->Beeps().size(), 1u);
  EXPECT_EQ(Shown().size(), 9u);
}

TEST_F(LineOverlayTest, ClearLastAndClearAll) {
  g_AllowMultipleNuclides = 1;
  OnAllowMultipleNuclides();
  Pick(4, 0, true);
  Pick(4, 1, true);
  steps.clear();
  OnClearLastNuclide();
  EXPECT_EQ(g_OverlayNuclidesText, "N-0");
  EXPECT_EQ(Shown(), std::vector<double>{100.0});
  OnClearLastNuclide();
  EXPECT_EQ(g_OverlayNuclidesText, "None");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(steps, (std::vector<int>{kUndoLineOverlay, kUndoLineOverlay}));
  Pick(4, 0, true);
  g_NuclideMarkerPlotList.count = 2;
  g_NuclideLineMarkers.count = 2;
  steps.clear();
  OnClearAllLines();
  EXPECT_EQ(steps, std::vector<int>{kUndoLineOverlayClear});
  EXPECT_EQ(g_LineOverlay.count, 0);
  EXPECT_EQ(g_NuclideMarkerPlotList.count, 0);
  EXPECT_EQ(g_NuclideLineMarkers.count, 0);
  EXPECT_EQ(g_OverlayComboText, "None");
}

TEST_F(LineOverlayTest, SearchPickAddsItsLineWhenTheLibraryLacksIt) {
  g_SearchPickLines.show = 1;
  g_SearchPickLines.energy[0] = 59.54;
  g_SearchPickLines.source[0] = "Am-241";
  Pick(4, 0, false);
  ASSERT_EQ(Shown(), (std::vector<double>{100.0, 59.54}));
  EXPECT_EQ(g_OverlayLines.lines[1].label, "59.5 keV");
  EXPECT_EQ(g_OverlayLines.lines[1].lineClass, 2);
  // A line the library already marks within 0.1 keV is not added twice.
  g_SearchPickLines.energy[0] = 100.05;
  Pick(4, 1, false);
  Pick(4, 0, false);
  EXPECT_EQ(Shown(), std::vector<double>{100.0});
}

TEST_F(LineOverlayTest, ASlotNeverHoldsMoreThan601Lines) {
  std::vector<Lib1Line> many;
  for (int i = 0; i < 700; ++i) many.push_back(Line(10.0 + i, 4));
  AddEntry(g_Lib1Categories[2], "Big", many);
  g_SearchPickLines.show = 1;
  g_SearchPickLines.energy[0] = 5000.0;
  g_EnergySearch.energy[1] = 1.0;
  g_SearchPickLines.energy[1] = 6000.0;
  Pick(3, 0, false);
  EXPECT_EQ(g_LineOverlay.slot[0].lines.size(), static_cast<size_t>(kOverlaySlotLineCapacity));
  EXPECT_EQ(g_LineOverlay.slot[0].lines.back().energy, 6000.0);
  // 600 counted lines at most: the rest of the slot is cut with a warning.
  EXPECT_EQ(g_OverlayLines.count, 600);
  EXPECT_EQ(host->Lines().back(), "WARNING> Maximum of 600 energy lines!");
  EXPECT_EQ(host->LineKinds().back(), 1);
}
