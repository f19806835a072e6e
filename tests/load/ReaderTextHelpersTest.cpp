#include "load/ReaderTextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReaderTextHelpers, TrimSpacesStripsControlsBlanksDelAndHighBytes) {
  struct Case {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"  x\t\x7f", "x"},
      {"\xe9t\xe9", "t"},  // bytes above 127 go at both ends, even letters of other code pages
      {"a b", "a b"},      // inside the text nothing changes
      {" \r\n\t ", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    TrimSpaces(text);
    EXPECT_EQ(text, c.trimmed) << c.text;
    char buffer[32] = {};
    text = c.text;
    std::copy(text.begin(), text.end(), buffer);
    TrimSpaces(buffer);
    EXPECT_EQ(std::string(buffer), c.trimmed) << c.text;
  }
}

TEST(ReaderTextHelpers, FindTextMatchesWithCaseFromTheStart) {
  EXPECT_EQ(FindText("ORTEC/CHN/", "CHN", 0), 6);
  EXPECT_EQ(FindText("ORTEC/CHN/", "CHN", 7), -1);
  EXPECT_EQ(FindText("ORTEC/CHN/", "chn", 0), -1);
  EXPECT_EQ(FindText("", "x", 0), -1);
  EXPECT_EQ(FindText("x", "", 0), -1);
  EXPECT_EQ(FindText("x y", " ", -1), -1);
  EXPECT_EQ(FindText("x y", " ", 40), -1);
}

TEST(ReaderTextHelpers, ParseNumbersSplitsByTheNumberCharacters) {
  struct Case {
    std::string text;
    int maximum;
    std::vector<double> values;
  } cases[] = {
      {"A004 12.5 3.0E2", 5, {0, 12.5, 300}},
      {"1.5f2", 5, {1.5, 2}},
      {"1,2,3,4,5,6", 4, {1, 2, 3, 4}},
      {"0 1023", 5, {0, 1023}},
      {"-0.035\t0.18 keV", 5, {-0.035, 0.18, 0}},  // "eV" is one more (empty) number
      {"7 \xb5" "8", 5, {7, 8}},                   // a byte above 127 separates
      {"", 5, {}},
      {"1 2", 0, {}},
  };
  for (const Case& c : cases) {
    double values[8] = {};
    const int n = ParseNumbers(values, c.text, c.maximum);
    EXPECT_EQ(std::vector<double>(values, values + n), c.values) << c.text;
  }
}

TEST(ReaderTextHelpers, GetFileExtensionTakesTheTextAfterTheLastDot) {
  EXPECT_EQ(GetFileExtension("spectrum.Spe"), "Spe");
  EXPECT_EQ(GetFileExtension("C:\\data.set\\spectrum"), "set\\spectrum");
  EXPECT_EQ(GetFileExtension("name."), "");
  EXPECT_EQ(GetFileExtension("name"), "");
  EXPECT_EQ(GetFileExtension(std::string(251, 'a') + ".spe"), "");  // 255 characters
  EXPECT_EQ(GetFileExtension(std::string(250, 'a') + ".spe"), "spe");
}

}  // namespace
