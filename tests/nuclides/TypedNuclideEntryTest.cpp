/*
 * Checks how text typed into the overlay's nuclide field becomes an overlay: loose spellings are
 * brought to one form, looked up among entries put into the stores, and the result is read from
 * g_OverlayNuclidesText and g_LineOverlay. The fixture refills the stores before each of its tests
 * and feeds in keystrokes and Enter, each with a time in milliseconds. What was typed before
 * matters: Enter counts only after a keystroke, and a lone m acts on the Tc-99 already shown.
 */
#include "nuclides/TypedNuclideEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Lib1TestEntries.h"
#include "nuclides/LineOverlay.h"
#include "nuclides/NuclideNameInput.h"
#include "stores/AppStores.h"
#include "stores/Stores.h"
#include "support/ScriptedHostGuard.h"

namespace {

const auto AddEntry = AddLib1TestEntry;

class TypedNuclideEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    AddEntry(1, "Background", 609.312);
    AddEntry(4, "Co-60", 1173.2);
    AddEntry(4, "Cs-137", 661.657);
    AddEntry(4, "Tc-99", 89.5);
    AddEntry(4, "Tc-99m", 140.5);
    AddEntry(5, "Al(n,g)", 1778.9);
    AddEntry(5, "Cl(n,g)", 6110.8);
    // Set by hand, as no library file is read here. The name is in the normalised form, capitals
    // without the dash.
    g_Lib1MetastableNames = {"TC99"};
    g_DetectorResolutionMask = 4;
  }
  void TearDown() override { ResetAllStores(); }
  // What the combo shows after a keystroke that types `typed` into the field.
  void Type(const std::string& typed, int64_t ms) { OnOverlayTextChanged(typed, ms); }
  ScriptedHostGuard host;
};

}  // namespace

TEST(NuclideNameInput, LooselyTypedNamesComeToOneForm) {
  // An empty form means the text is not taken as a nuclide; "40k" and "1" end that way.
  struct Case { const char* typed; const char* form; } cases[] = {
      {"co60", "CO60"},   {"CO-60", "CO60"}, {"60co", "CO60"},    {"137Cs", "CS137"}, {"99mTc", "TC99M"},
      {"166mHo", "HO166M"}, {"40k", ""},     {"1", ""},           {"back", "BACKGROUND"},   {"Al(n,g)", "AL(N,G)"}};
  for (const Case& c : cases) EXPECT_EQ(nuclides::NormaliseNuclideName(c.typed).text, c.form) << c.typed;
}

TEST_F(TypedNuclideEntryTest, LooseSpellingsAddTheNuclide) {
  for (const char* typed : {"co60", "CO-60", "Co60", "60co"}) {
    // The fixture's SetUp runs once per test, so the loop repeats it to give each spelling an
    // empty overlay.
    ResetAllStores();
    SetUp();
    Type(typed, 1000);
    EXPECT_EQ(g_OverlayNuclidesText, "Co-60") << typed;
  }
  ResetAllStores();
  SetUp();
  Type("40k", 1000);
  EXPECT_EQ(g_LineOverlay.count, 0);
}

TEST_F(TypedNuclideEntryTest, BackCompletesAndTheRestOfTheWordAddsNothing) {
  g_AllowMultipleNuclides = 1;
  OnAllowMultipleNuclides();
  Type("back", 1000);
  EXPECT_EQ(g_OverlayNuclidesText, "Background");
  Type("Backgroundg", 1300);
  Type("Backgroundgr", 1600);
  Type("Backgroundgro", 1900);
  EXPECT_EQ(g_LineOverlay.count, 1);
}

TEST_F(TypedNuclideEntryTest, AnMAfterTc99TurnsItIntoTheMetastableState) {
  Type("tc99", 1000);
  EXPECT_EQ(g_OverlayNuclidesText, "Tc-99");
  Type("tc99", 1500);  // Tc-99 is shown and has a metastable state: wait for the m
  EXPECT_EQ(g_OverlayNuclidesText, "Tc-99");
  Type("m", 2000);
  EXPECT_EQ(g_OverlayNuclidesText, "Tc-99m");
}

TEST_F(TypedNuclideEntryTest, EnterReplacesTheOverlayWithTheTypedList) {
  Type("Cs", 500);  // the user typed: Enter now counts
  Type("tc99", 600);
  OnOverlayEnter("Cs-137, Co-60", 1000);
  EXPECT_EQ(g_OverlayNuclidesText, "Cs-137, Co-60");
  EXPECT_EQ(g_AllowMultipleNuclides, 1);
  Type("x", 1100);
  // Blanks around the list are dropped, and the new list replaces the two nuclides shown instead
  // of joining them.
  OnOverlayEnter(" Al(n,g), Cl(n,g) ", 2000);
  EXPECT_EQ(g_OverlayNuclidesText, "Al(n,g), Cl(n,g)");
  // Enter without typing does nothing; an empty field clears the overlay.
  OnOverlayEnter("", 3000);
  EXPECT_EQ(g_LineOverlay.count, 2);
  Type("y", 3100);
  // A field of blanks counts as empty.
  OnOverlayEnter("  ", 3200);
  EXPECT_EQ(g_LineOverlay.count, 0);
}

TEST_F(TypedNuclideEntryTest, ACommaBehindTheNamesAddsOneMore) {
  Type("cs137", 1000);
  ASSERT_EQ(g_AllowMultipleNuclides, 0);
  // The name in front of the comma is already shown and is kept; the second one is added and
  // switches on the choice of several nuclides.
  Type("Cs-137, co60", 1500);
  EXPECT_EQ(g_OverlayNuclidesText, "Cs-137, Co-60");
  EXPECT_EQ(g_AllowMultipleNuclides, 1);
}
