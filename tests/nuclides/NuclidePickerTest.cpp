/*
 * Checks the nuclide picker's two text functions without a window: one turns a selection flag and
 * a source into the preset text, the other builds the list of names from a table of calibration
 * lines and a detector number.
 */
#include "nuclides/NuclidePicker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Rows go in unsorted from index 0, and count doubles as the next free slot.
std::unique_ptr<Lib1CalibLines> Lines(const std::vector<std::pair<const char*, char>>& rows) {
  auto lines = std::make_unique<Lib1CalibLines>();
  for (const auto& [source, kind] : rows) {
    Lib1CalibLines::SortedLine& l = lines->byEnergy[lines->count++];
    l.source = source;
    l.kind = kind;
  }
  return lines;
}

}  // namespace

TEST(NuclidePicker, PresetTextsMapToTheNuclideThatStandsForThem) {
  struct Case { bool selected; const char* source; const char* text; } cases[] = {
      {true, "Bi-214", "Background"}, {true, "Pa-234m", "U-238"}, {false, "Cs-137", "Make Selection"},
      {true, "Pu-240", "Pu-239"},     {true, "Np-237", "Pa-233"}, {true, "Cs-137", "Cs-137"},
      {true, "", "Background"},       {true, "Ra-226(D)", "Background"}, {true, "(D)x", "(D)x"}};
  for (const Case& c : cases) EXPECT_EQ(PickerPresetText(c.selected, c.source), c.text) << c.source;
}

TEST(NuclidePicker, NamesFollowTheDetectorAndListEachSourceOnce) {
  auto lines = Lines({{"Cs-137", 'A'}, {"Cs-137", 'B'}, {"Combo", 'C'}, {"HpgeOnly", 'N'}, {"Removed", '-'},
                      {"Mine", '@'}, {"Zed", 'Z'}});
  // Detector 4 takes the 'C' row but not 'N' or 'Z', detector 1 the reverse; '@' passes for both
  // and '-' for neither.
  EXPECT_EQ(PickerComboNames(*lines, 4), (std::vector<std::string>{"Background", "Cs-137", "Combo", "Mine"}));
  EXPECT_EQ(PickerComboNames(*lines, 1),
            (std::vector<std::string>{"Background", "Cs-137", "HpgeOnly", "Mine", "Zed"}));
}
