#include "nuclides/NuclideNameInput.h"

#include <gtest/gtest.h>

#include <string>

using nuclides::ContinuesBackground;
using nuclides::NormaliseNuclideName;
using nuclides::NuclideNameOptions;

namespace {

struct NameCase {
  const char* typed;
  const char* expected;
};

TEST(NuclideNameInput, TypedFormsOfTheIdentificationAndOverlayPages) {
  const NameCase cases[] = {
      {"co60", "CO60"},      {"CO-60", "CO60"},     {"Co60", "CO60"},     {"60co", "CO60"},
      {"60CO", "CO60"},      {"137CS", "CS137"},    {"137cs", "CS137"},   {"Cs-137", "CS137"},
      {"99MTC", "TC99M"},    {"99mTc", "TC99M"},    {"137MBA", "BA137M"}, {"166MHO", "HO166M"},
      {"234MPA", "PA234M"},  {"40k", ""},           {"1", ""},            {"13", ""},
      {"137", ""},           {"137C", ""},          {"1234CS", ""},       {"60COXYZW", ""},
      {"back", "BACKGROUND"}, {"BACK", "BACKGROUND"}, {"backg", "BACKG"}, {"TC99", "TC99"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseNuclideName(c.typed).text, c.expected) << c.typed;
}

TEST(NuclideNameInput, OnlyBackReportsTheCompletion) {
  EXPECT_TRUE(NormaliseNuclideName("back").expandedBack);
  EXPECT_FALSE(NormaliseNuclideName("BACKGROUND").expandedBack);
  EXPECT_FALSE(NormaliseNuclideName("co60").expandedBack);
}

TEST(NuclideNameInput, TheDataPageTrimsAndCutsEveryTextToNine) {
  const NuclideNameOptions page{.trim = true, .cutToNine = true};
  EXPECT_EQ(NormaliseNuclideName("  137cs ", page).text, "CS137");
  EXPECT_EQ(NormaliseNuclideName("  Cs-137", page).text, "CS137");
  EXPECT_EQ(NormaliseNuclideName("Background", page).text, "BACKGROUN");
  EXPECT_EQ(NormaliseNuclideName(" back ", page).text, "BACKGROUND");
  // Without the options blanks stay and long names keep their length.
  EXPECT_EQ(NormaliseNuclideName(" back").text, " BACK");
  EXPECT_EQ(NormaliseNuclideName("Background").text, "BACKGROUND");
}

TEST(NuclideNameInput, BackgroundContinuesOnlyWithItsLettersInsideTheWindow) {
  for (const char* letter : {"G", "R", "O", "U", "N", "D"}) EXPECT_TRUE(ContinuesBackground("BACKGROUND", letter, 799));
  EXPECT_FALSE(ContinuesBackground("BACKGROUND", "G", 800));
  EXPECT_FALSE(ContinuesBackground("BACKGROUND", "M", 10));
  EXPECT_FALSE(ContinuesBackground("BACKGROUND", "GR", 10));
  EXPECT_FALSE(ContinuesBackground("CS137", "G", 10));
  EXPECT_TRUE(ContinuesBackground("BACKGROUND", "G", 999, 1000));
}

}  // namespace
