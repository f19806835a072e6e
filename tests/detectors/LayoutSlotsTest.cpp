/*
 * Checks the path from detectors to check boxes and on to the chart selection. AssignLayoutSlots
 * puts detector numbers into the slots of a schematic, by name or by number, then ticks the check
 * boxes and selects the placed detectors. Slot tables translate a slot into a control id, and the
 * load, tick, write and caption functions go through them. Slots and detectors count from 1, and a
 * slot value of 0 means empty. Since slots and selections are global, an assignment has to come
 * before the other calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "detectors/LayoutSlots.h"
#include "stores/Stores.h"

namespace {

using detectors::CheckBoxValues;
using detectors::kGammaTab;
using detectors::kNeutronTab;
using detectors::LayoutKind;

// A new LayoutKind has to be added here by hand, or the uniqueness check on the tables will skip
// it.
constexpr LayoutKind kAllKinds[] = {LayoutKind::Type3,      LayoutKind::Type18,      LayoutKind::Generic,
                                    LayoutKind::Type9,      LayoutKind::Bottom,      LayoutKind::Type7Small,
                                    LayoutKind::Type7Medium, LayoutKind::Type7Large, LayoutKind::Type24};

// The stores are global, so they are reset on both sides of each test. The check box values belong
// to the fixture instead: ResetAllStores in the middle of a test leaves them alone, which is why
// checks.Clear() follows it where stale ticks would matter.
class LayoutSlots : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }

  // Moves the zero-based list to detector numbers from 1. Entries beyond the list keep their old
  // contents, so a shorter second list needs a reset first. The count takes the full list size
  // even though filling stops at 50.
  static void Gammas(const std::vector<std::string>& names, int on = 1) {
    g_GammaDetectorCount = static_cast<int>(names.size());
    for (int d = 1; d <= g_GammaDetectorCount && d <= 50; ++d) {
      g_GammaDetectorNames[d] = names[d - 1];
      g_GammaDetectorOn[d] = on;
    }
  }
  static void Neutrons(const std::vector<std::string>& names, int on = 1) {
    g_NeutronDetectorCount = static_cast<int>(names.size());
    for (int d = 1; d <= g_NeutronDetectorCount && d <= 50; ++d) {
      g_NeutronDetectorNames[d] = names[d - 1];
      g_NeutronDetectorOn[d] = on;
    }
  }
  // Gives names such as "G1" and "G2", which match no position name like "Aa1", so a schematic
  // that places by name falls back to numbers.
  static std::vector<std::string> Numbered(int n, const std::string& stem) {
    std::vector<std::string> names;
    for (int d = 1; d <= n; ++d) names.push_back(stem + std::to_string(d));
    return names;
  }
  CheckBoxValues checks;
};

TEST_F(LayoutSlots, TablesNeverShareACheckBoxWithinATabAndNeverUseTheSpareOnes) {
  for (LayoutKind kind : kAllKinds) {
    for (int tab : {kGammaTab, kNeutronTab}) {
      const auto table = detectors::TabSlotTable(kind, tab);
      std::vector<int> controls;
      for (int k = 1; k <= table.count; ++k) {
        // Two slots sharing a control would overwrite each other's tick when the selection is
        // loaded or written. Sharing between tabs is allowed: on Type18, 1202 serves gamma slot 1
        // and neutron slot 3.
        const int c = table.Control(k);
        EXPECT_TRUE(detectors::IsDetectorCheckBox(c)) << c;
        EXPECT_FALSE((c >= 1189 && c <= 1200) || c == 1236) << "kind " << static_cast<int>(kind) << " slot " << k;
        controls.push_back(c);
      }
      // Sorting brings equal ids next to each other, so finding no equal neighbours proves that
      // there are no duplicates.
      std::sort(controls.begin(), controls.end());
      EXPECT_EQ(std::adjacent_find(controls.begin(), controls.end()), controls.end());
    }
  }
  // Type 3 shows both kinds at once, so its two tables must not share either.
  std::vector<int> both;
  for (int tab : {kGammaTab, kNeutronTab})
    for (int k = 1; k <= 4; ++k) both.push_back(detectors::TabSlotTable(LayoutKind::Type3, tab).Control(k));
  std::sort(both.begin(), both.end());
  EXPECT_EQ(std::adjacent_find(both.begin(), both.end()), both.end());
}

TEST_F(LayoutSlots, TableSizesAndSpotChecks) {
  struct Case {
    LayoutKind kind;
    int gammaSlots, neutronSlots, neutronCaptioned;
    int gammaSlot, gammaControl, neutronSlot, neutronControl;
  };
  // Slot count and captioned count are separate limits, and they differ for Generic neutrons, with
  // 32 slots but 22 captions. Control ids do not simply rise with the slot either: on Generic,
  // slot 24 is 1225 and slot 25 is 1228.
  const Case cases[] = {
      {LayoutKind::Type3, 4, 4, 4, 3, 1177, 4, 1180},
      {LayoutKind::Type18, 8, 8, 8, 6, 1205, 3, 1202},
      {LayoutKind::Generic, 32, 32, 22, 25, 1228, 24, 1225},
      {LayoutKind::Type9, 16, 8, 8, 13, 1181, 8, 1205},
      {LayoutKind::Bottom, 16, 16, 16, 13, 1214, 4, 1177},
      {LayoutKind::Type7Small, 33, 22, 22, 33, 1222, 1, 1177},
      {LayoutKind::Type7Medium, 33, 22, 22, 15, 1210, 9, 1181},
      {LayoutKind::Type7Large, 33, 22, 22, 22, 1186, 1, 1202},
      {LayoutKind::Type24, 22, 16, 16, 22, 1182, 16, 1184},
  };
  for (const Case& c : cases) {
    const auto gamma = detectors::GammaSlotTable(c.kind);
    const auto neutron = detectors::NeutronSlotTable(c.kind);
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(gamma.count, c.gammaSlots);
    EXPECT_EQ(neutron.count, c.neutronSlots);
    EXPECT_EQ(neutron.captioned, c.neutronCaptioned);
    EXPECT_EQ(gamma.Control(c.gammaSlot), c.gammaControl);
    EXPECT_EQ(neutron.Control(c.neutronSlot), c.neutronControl);
  }
}

TEST_F(LayoutSlots, ChoiceOfSchematic) {
  struct Case {
    int type, generic, bottom, medium, large;
    LayoutKind kind;
  };
  // The generic flag overrides the type, as type 9 shows. Type 99 becomes Bottom only with its
  // flag set, and type 7 is small when neither size flag is set.
  const Case cases[] = {
      {3, 0, 0, 0, 0, LayoutKind::Type3},         {18, 0, 0, 0, 0, LayoutKind::Type18},
      {9, 0, 0, 0, 0, LayoutKind::Type9},         {9, 1, 0, 0, 0, LayoutKind::Generic},
      {88, 0, 0, 0, 0, LayoutKind::Generic},      {99, 0, 0, 0, 0, LayoutKind::Generic},
      {99, 0, 1, 0, 0, LayoutKind::Bottom},       {24, 0, 0, 0, 0, LayoutKind::Type24},
      {7, 0, 0, 0, 0, LayoutKind::Type7Small},    {7, 0, 0, 1, 0, LayoutKind::Type7Medium},
      {7, 0, 0, 0, 1, LayoutKind::Type7Large},
  };
  for (const Case& c : cases)
    EXPECT_EQ(detectors::ChooseLayoutKind(c.type, c.generic, c.bottom, c.medium, c.large), c.kind) << c.type;
}

TEST_F(LayoutSlots, Type18NamesInAnyOrderFillTheirRows) {
  Gammas({"Da2", "Ca1", "Aa1", "Ba2", "Aa2", "Ba1", "Da1", "Ca2"});
  Neutrons({"Ba1N", "Aa1N"});
  detectors::AssignLayoutSlots(LayoutKind::Type18, checks);
  // Slots run Aa1, Aa2, Ba1, Ba2 and so on to Da2, and each holds the number of the detector with
  // that name. Aa1 is third in the list, so slot 1 holds 3. Element 0 is padding.
  const int expectGamma[] = {0, 3, 5, 6, 4, 2, 8, 7, 1};
  for (int k = 1; k <= 8; ++k) {
    EXPECT_EQ(g_LayoutGammaSlots[k], expectGamma[k]) << k;
    EXPECT_EQ(checks.Get(detectors::GammaSlotTable(LayoutKind::Type18).Control(k)), 1);
    // Here k is a detector number, not a slot. One loop serves both because the eight detectors
    // fill the eight slots.
    EXPECT_EQ(g_ChartGammaSelected[k], 1);
  }
  // "Aa1N" is neutron 2 and "Ba1N" is neutron 1. No detector is called "Aa2N", so slot 2 stays
  // empty between them.
  EXPECT_EQ(g_LayoutNeutronSlots[1], 2);
  EXPECT_EQ(g_LayoutNeutronSlots[3], 1);
  EXPECT_EQ(g_LayoutNeutronSlots[2], 0);
  EXPECT_EQ(g_ChartNeutronSelected[1], 1);
  EXPECT_EQ(g_ChartNeutronSelected[2], 1);
}

TEST_F(LayoutSlots, NameMatchingRules) {
  // Case matters; a later detector of the same name wins; a switched-off one leaves its slot
  // empty (the other names still match, so no fallback).
  Gammas({"aa1", "Aa2", "Ba1", "Ba1", "Ca1"});
  g_GammaDetectorOn[5] = 0;
  detectors::AssignLayoutSlots(LayoutKind::Type18, checks);
  EXPECT_EQ(g_LayoutGammaSlots[1], 0);
  EXPECT_EQ(g_LayoutGammaSlots[2], 2);
  EXPECT_EQ(g_LayoutGammaSlots[3], 4);
  EXPECT_EQ(g_LayoutGammaSlots[5], 0);
  // Detector 3 lost slot 3 to detector 4 of the same name. Without a slot it has no check box, so
  // it must not stay selected.
  EXPECT_EQ(g_ChartGammaSelected[3], 0);
  EXPECT_EQ(g_ChartGammaSelected[4], 1);
  EXPECT_EQ(checks.Get(1202), 0);
  EXPECT_EQ(checks.Get(1204), 0);
}

TEST_F(LayoutSlots, NumberFallbackWhenNoGammaNameMatches) {
  Gammas(Numbered(10, "G"));
  g_GammaDetectorOn[3] = 0;  // placed all the same: the fallback ignores on-flags
  // "Aa1N" does match a position, yet "X" and "Y" still get slots 2 and 3. The gamma names alone
  // decide the fallback, for both kinds.
  Neutrons({"Aa1N", "X", "Y"});
  detectors::AssignLayoutSlots(LayoutKind::Type18, checks);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(g_LayoutGammaSlots[k], k);
  // The fallback fills ten slots, but Type18 has eight gamma check boxes. Detectors 9 and 10
  // therefore hold slots without being selected.
  for (int d = 1; d <= 8; ++d) EXPECT_EQ(g_ChartGammaSelected[d], 1) << d;
  EXPECT_EQ(g_ChartGammaSelected[9], 0);
  EXPECT_EQ(g_ChartGammaSelected[10], 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(g_LayoutNeutronSlots[k], k);

  // A name that matches keeps the layout from falling back at all.
  ResetAllStores();
  checks.Clear();
  Gammas({"G1", "Ca2"});
  detectors::AssignLayoutSlots(LayoutKind::Type9, checks);
  EXPECT_EQ(g_LayoutGammaSlots[1], 0);
  // On Type9 the position "Ca2" is slot 10, whereas on Type18 it is slot 6. Slot numbers cannot be
  // carried from one schematic to another.
  EXPECT_EQ(g_LayoutGammaSlots[10], 2);
}

TEST_F(LayoutSlots, CountsAboveFiftyStopAtTheTablesEnd) {
  for (LayoutKind kind : {LayoutKind::Type7Large, LayoutKind::Generic, LayoutKind::Type24, LayoutKind::Bottom}) {
    ResetAllStores();
    checks.Clear();
    Gammas(Numbered(50, "G"));
    Neutrons(Numbered(50, "N"));
    // The helpers fill 50 entries, so the counts are raised afterwards. Loops that run to the
    // count have to stop at 50, and slot 0 must remain untouched.
    g_GammaDetectorCount = 60;
    g_NeutronDetectorCount = 60;
    detectors::AssignLayoutSlots(kind, checks);
    EXPECT_EQ(g_LayoutGammaSlots[50], 50);
    EXPECT_EQ(g_LayoutNeutronSlots[50], 50);
    EXPECT_EQ(g_LayoutGammaSlots[0], 0);
  }
}

TEST_F(LayoutSlots, GenericAndType24PlaceByNumberUnderTheOnFlags) {
  Gammas(Numbered(40, "G"));
  // Unlike the fallback above, placement by number here obeys the on-flag. Slot 5 stays empty and
  // later detectors do not move up, so detector 40 is still in slot 40.
  g_GammaDetectorOn[5] = 0;
  Neutrons(Numbered(30, "N"));
  detectors::AssignLayoutSlots(LayoutKind::Generic, checks);
  EXPECT_EQ(g_LayoutGammaSlots[5], 0);
  EXPECT_EQ(g_LayoutGammaSlots[40], 40);
  EXPECT_EQ(g_ChartGammaSelected[5], 0);
  EXPECT_EQ(g_ChartGammaSelected[32], 1);
  EXPECT_EQ(g_ChartGammaSelected[33], 0);  // no check box reaches it
  // The neutron selection ends at the 22 captioned slots, although the table has 32. Neutron 23 is
  // on and has a slot, but is not selected.
  EXPECT_EQ(g_ChartNeutronSelected[22], 1);
  EXPECT_EQ(g_ChartNeutronSelected[23], 0);
  // Slot 25 is 1228 and the ids rise by one from there, so 1235 is slot 32, the last one.
  EXPECT_EQ(checks.Get(1235), 1);

  ResetAllStores();
  checks.Clear();
  Gammas(Numbered(30, "G"));
  Neutrons(Numbered(16, "N"));
  detectors::AssignLayoutSlots(LayoutKind::Type24, checks);
  EXPECT_EQ(g_ChartGammaSelected[22], 1);
  EXPECT_EQ(g_ChartGammaSelected[23], 0);
  EXPECT_EQ(g_ChartNeutronSelected[16], 1);
  EXPECT_EQ(checks.Get(1182), 1);  // slot 22
}

TEST_F(LayoutSlots, Type3PlacesFourOfEachKindAndTicksBoth) {
  Gammas(Numbered(6, "G"));
  Neutrons(Numbered(2, "N"));
  detectors::AssignLayoutSlots(LayoutKind::Type3, checks);
  EXPECT_EQ(g_LayoutGammaSlots[4], 4);
  // Type3 stops filling at four slots, whereas Generic keeps placing detectors past the end of its
  // table.
  EXPECT_EQ(g_LayoutGammaSlots[5], 0);
  EXPECT_EQ(g_LayoutNeutronSlots[3], 0);
  // The first four ids are the gamma slots and the last two are neutrons 1 and 2. They are ticked
  // together, since this schematic shows both kinds at once.
  for (int c : {1202, 1203, 1177, 1178, 1204, 1205}) EXPECT_EQ(checks.Get(c), 1) << c;
  EXPECT_EQ(checks.Get(1179), 0);
  EXPECT_EQ(g_ChartNeutronSelected[2], 1);
  EXPECT_EQ(g_ChartGammaSelected[5], 0);
}

TEST_F(LayoutSlots, LargeType7NeutronsGoThroughTheirOwnTable) {
  Gammas(Numbered(26, "G"));
  Neutrons({"Aa1N"});
  detectors::AssignLayoutSlots(LayoutKind::Type7Large, checks);
  ASSERT_EQ(g_LayoutNeutronSlots[1], 1);
  // Clearing the selection by hand separates the three steps: loading copies 0 into the check box,
  // ticking sets it from the filled slot whatever the selection says, and writing carries it back
  // to the selection.
  g_ChartNeutronSelected[1] = 0;
  detectors::LoadChecksFromSelection(LayoutKind::Type7Large, kNeutronTab, checks);
  EXPECT_EQ(checks.Get(1202), 0);
  detectors::TickPlacedDetectors(LayoutKind::Type7Large, kNeutronTab, checks);
  EXPECT_EQ(checks.Get(1202), 1);
  // 1177 is the control of neutron slot 1 in the small type 7 table. A tick there would mean the
  // wrong table was used.
  EXPECT_EQ(checks.Get(1177), 0);
  detectors::WriteChecksToSelection(LayoutKind::Type7Large, kNeutronTab, checks);
  EXPECT_EQ(g_ChartNeutronSelected[1], 1);
  const auto captions = detectors::SlotCaptions(LayoutKind::Type7Large, kNeutronTab);
  ASSERT_EQ(captions.size(), 22u);
  EXPECT_EQ(captions[0].first, 1202);
  EXPECT_EQ(captions[1], (std::pair<int, std::string>{1203, "Aa2N"}));
}

TEST_F(LayoutSlots, LoadingATabHidesWhatItDoesNotUse) {
  Gammas(Numbered(22, "G"));
  Neutrons(Numbered(16, "N"));
  detectors::AssignLayoutSlots(LayoutKind::Type24, checks);
  // The gamma tab uses 22 controls and the neutron tab 16, with 14 in common. That leaves 8 to
  // hide on the neutron tab and 2 on the gamma tab.
  std::vector<int> hidden = detectors::LoadChecksFromSelection(LayoutKind::Type24, kNeutronTab, checks);
  EXPECT_EQ(hidden, (std::vector<int>{1210, 1211, 1212, 1213, 1214, 1215, 1216, 1217}));
  for (int c = 1210; c <= 1217; ++c) EXPECT_EQ(checks.Get(c), 0);
  hidden = detectors::LoadChecksFromSelection(LayoutKind::Type24, kGammaTab, checks);
  EXPECT_EQ(hidden, (std::vector<int>{1183, 1184}));
  // Loading the neutron tab had set this to 0. The tick returns because it is read again from the
  // gamma selection, so unsaved ticks do not survive a tab change.
  EXPECT_EQ(checks.Get(1210), 1);

  ResetAllStores();
  checks.Clear();
  Gammas(Numbered(3, "G"));
  g_GammaDetectorOn[2] = 0;
  detectors::AssignLayoutSlots(LayoutKind::Generic, checks);
  hidden = detectors::LoadChecksFromSelection(LayoutKind::Generic, kGammaTab, checks);
  // Generic hides empty slots as well: 32 slots less the two filled by detectors 1 and 3 leave 30.
  // The first hidden one is slot 2, whose detector is off.
  EXPECT_EQ(hidden.size(), 30u);
  EXPECT_EQ(hidden.front(), 1203);
  EXPECT_EQ(hidden.back(), 1235);

  // Here table membership decides, not whether a slot is filled. Type9 has 16 gamma and 8 neutron
  // slots, so 8 are hidden on the neutron tab, while its gamma tab hides none even though most
  // slots are empty.
  EXPECT_EQ(detectors::LoadChecksFromSelection(LayoutKind::Type9, kNeutronTab, checks).size(), 8u);
  EXPECT_TRUE(detectors::LoadChecksFromSelection(LayoutKind::Type9, kGammaTab, checks).empty());
  EXPECT_TRUE(detectors::LoadChecksFromSelection(LayoutKind::Type18, kNeutronTab, checks).empty());
}

TEST_F(LayoutSlots, CheckBoxesRoundTripWithTheSelectionAndEmptySlotsWriteNothing) {
  Gammas({"Aa1", "Ba1"});
  detectors::AssignLayoutSlots(LayoutKind::Type18, checks);
  g_ChartGammaSelected[40] = 1;  // no slot holds detector 40
  checks.Set(1202, 0);
  checks.Set(1203, 1);  // slot 2 is empty
  detectors::WriteChecksToSelection(LayoutKind::Type18, kGammaTab, checks);
  // Slot 1 holds detector 1, so clearing 1202 deselects it. Detector 2 sits in slot 3 under 1177,
  // which is still ticked.
  EXPECT_EQ(g_ChartGammaSelected[1], 0);
  EXPECT_EQ(g_ChartGammaSelected[2], 1);
  EXPECT_EQ(g_ChartGammaSelected[40], 1);
  detectors::LoadChecksFromSelection(LayoutKind::Type18, kGammaTab, checks);
  EXPECT_EQ(checks.Get(1202), 0);
  // The tick set by hand on the empty slot was never stored, so loading clears it.
  EXPECT_EQ(checks.Get(1203), 0);
  EXPECT_EQ(checks.Get(1177), 1);
}

TEST_F(LayoutSlots, AllOnOnType24TicksExactlyTheGammaTable) {
  Gammas(Numbered(22, "G"));
  Neutrons(Numbered(16, "N"));
  detectors::AssignLayoutSlots(LayoutKind::Type24, checks);
  // The assignment has already ticked the boxes. Clearing them ensures that the ticks counted
  // below come from TickPlacedDetectors.
  checks.Clear();
  detectors::TickPlacedDetectors(LayoutKind::Type24, kGammaTab, checks);
  const auto table = detectors::GammaSlotTable(LayoutKind::Type24);
  for (int c : detectors::AllDetectorCheckBoxes()) {
    bool inTable = false;
    for (int k = 1; k <= table.count; ++k) inTable = inTable || table.Control(k) == c;
    EXPECT_EQ(checks.Get(c), inTable ? 1 : 0) << c;
  }
}

TEST_F(LayoutSlots, CaptionsFollowTheSigmaLabelsThenThePositionOrTheName) {
  Gammas({"Aa1", "Zz9"});
  g_GammaChartLabels[1] = "Aa1 [+5]";
  detectors::AssignLayoutSlots(LayoutKind::Type18, checks);
  auto captions = detectors::SlotCaptions(LayoutKind::Type18, kGammaTab);
  EXPECT_EQ(captions[0].second, "Aa1 [+5]");
  // Detector 2 is named "Zz9" and matches no position, so slot 2 is empty and shows its position
  // name, not the detector's.
  EXPECT_EQ(captions[1].second, "Aa2");

  ResetAllStores();
  Gammas(Numbered(30, "G"));
  g_GammaDetectorOn[2] = 0;
  Neutrons(Numbered(30, "N"));
  // Thirty labels are set so that the blanks from slot 23 on can come only from the caption limit
  // of 22. The blank entries still carry their control ids.
  for (int d = 1; d <= 30; ++d) g_NeutronChartLabels[d] = "N" + std::to_string(d) + " [+1]";
  detectors::AssignLayoutSlots(LayoutKind::Generic, checks);
  captions = detectors::SlotCaptions(LayoutKind::Generic, kGammaTab);
  EXPECT_EQ(captions[1].second, "G2");  // empty slot: the name of the detector of that number
  captions = detectors::SlotCaptions(LayoutKind::Generic, kNeutronTab);
  ASSERT_EQ(captions.size(), 32u);
  EXPECT_EQ(captions[21].second, "N22 [+1]");
  for (int k = 23; k <= 32; ++k) EXPECT_EQ(captions[k - 1].second, "") << k;
  EXPECT_EQ(captions[24].first, 1228);

  // Type 3 captions both kinds whatever the tab.
  EXPECT_EQ(detectors::SlotCaptions(LayoutKind::Type3, kNeutronTab).size(), 8u);
}

}  // namespace
