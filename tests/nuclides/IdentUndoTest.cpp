// The identification's undo step (code 55): the result rows with the FWHM they were made with
// and the shielding come back together.
#include <gtest/gtest.h>

#include <memory>

#include "app/Undo.h"
#include "nuclides/NuclideUndoPart.h"
#include "stores/IdentStores.h"
#include "stores/Stores.h"

namespace {

// Needs only empty stores, so it does without the identification library fixture.
class IdentUndoTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }
};

// Captures the state, overwrites it and puts it back. Each overwritten value differs from the
// captured one, so a field the record forgets shows up as a failure.
TEST_F(IdentUndoTest, ResultsFwhmAndShieldingComeBack) {
  g_IdentResults.count = 1;
  g_IdentResults.rows[0].name = "Cs-137";
  g_IdentResults.rows[0].displayFactor = 1.5;
  g_IdentFwhmCoeffs[0] = 1.65, g_IdentFwhmCoeffs[1] = 0.8, g_IdentFwhmCoeffs[2] = 0.01;
  g_ShieldMaterialIndex = 3;
  g_ShieldThickness = 2.5;
  g_ShieldMaxThickness = 12.0;
  std::unique_ptr<UndoPartRecord> slot;
  // The slot starts out null and capture has to fill it; the assertion below guards the
  // dereference further down.
  NuclideUndoPart().capture(slot, UndoPartContext{kUndoIdentification});
  ASSERT_TRUE(slot);

  g_IdentResults.count = 0;
  // Clearing the row as well as the count shows that the row's contents return, not just the
  // number of rows.
  g_IdentResults.rows[0] = IdentResults::Row{};
  g_IdentFwhmCoeffs[0] = g_IdentFwhmCoeffs[1] = g_IdentFwhmCoeffs[2] = 0.0;
  g_ShieldMaterialIndex = 6;
  g_ShieldThickness = 0.0;
  g_ShieldMaxThickness = 5.0;
  // The cast is unchecked and relies on capture having stored a NuclideUndoRecord.
  PutBackIdentResults(static_cast<const NuclideUndoRecord&>(*slot));

  ASSERT_EQ(g_IdentResults.count, 1);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Cs-137");
  EXPECT_EQ(g_IdentResults.rows[0].displayFactor, 1.5);
  EXPECT_EQ(g_IdentFwhmCoeffs[0], 1.65);
  EXPECT_EQ(g_IdentFwhmCoeffs[1], 0.8);
  EXPECT_EQ(g_IdentFwhmCoeffs[2], 0.01);
  EXPECT_EQ(g_ShieldMaterialIndex, 3);
  EXPECT_EQ(g_ShieldThickness, 2.5);
  EXPECT_EQ(g_ShieldMaxThickness, 12.0);
}

}  // namespace
