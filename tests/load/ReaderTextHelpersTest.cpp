/*
 * Drives the text helpers used by the readers through tables of input and expected result. The
 * tables concentrate on the edges: empty text, bytes above 127, starts and counts out of range,
 * and lengths just below and at a limit. Helpers that write into a caller's array are also checked
 * for staying inside it, by prefilled values or by a guard character behind the permitted size.
 */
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
    // Zeroed beforehand because the copy brings no closing null; the texts must stay shorter than
    // the buffer. This runs the char array overload on the same cases.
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
  // An empty search text is never found, unlike std::string::find, which would return 0.
  EXPECT_EQ(FindText("x", "", 0), -1);
  EXPECT_EQ(FindText("x y", " ", -1), -1);
  EXPECT_EQ(FindText("x y", " ", 40), -1);
}

// A piece made of number characters that is not a valid number still takes an entry, with the
// value 0: "A004" gives 0 and not 4. The letter f separates, so "1.5f2" is two numbers.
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
  // The last dot counts even when it is in a directory name.
  EXPECT_EQ(GetFileExtension("C:\\data.set\\spectrum"), "set\\spectrum");
  EXPECT_EQ(GetFileExtension("name."), "");
  EXPECT_EQ(GetFileExtension("name"), "");
  // The limit applies to the whole name: 251 + 4 = 255 characters give nothing, 254 still work.
  EXPECT_EQ(GetFileExtension(std::string(251, 'a') + ".spe"), "");  // 255 characters
  EXPECT_EQ(GetFileExtension(std::string(250, 'a') + ".spe"), "spe");
}

}  // namespace

namespace {

struct NumberListCase {
  const char* text;
  // When this is not 0, a zero in the text is followed by the length of its run. "5 0 3 7" then
  // means 5, three zeros and 7, which gives five entries, and the rest of the array is zeroed.
  // When it is 0, the same text is four plain numbers and the rest is untouched.
  int countedZeroes;
  std::vector<double> values;  // all `count` entries after the call (count 8)
  int result;
};

TEST(ReaderTextHelpers, ParseNumberListKeepsEveryStoreInsideTheArray) {
  const NumberListCase cases[] = {
      {"5 0 3 7", 1, {5, 0, 0, 0, 7, 0, 0, 0}, 5},
      {"5 0 3 7", 0, {5, 0, 3, 7, -1, -1, -1, -1}, 4},
      // A run of zero channels that is negative, huge or infinite never moves outside the array.
      {"5 0 -10 7", 1, {5, 7, 0, 0, 0, 0, 0, 0}, 2},
      {"5 0 1e300 7", 1, {5, 0, 0, 0, 0, 0, 0, 0}, 8},
      {"5 0 1e999 7", 1, {5, 7, 0, 0, 0, 0, 0, 0}, 2},
      {"5 -1", 1, {5, 0, 0, 0, 0, 0, 0, 0}, 1},  // a marker with no run after it
      {"1,2,3,4,5,6,7,8,9,10", 0, {1, 2, 3, 4, 5, 6, 7, 8}, 8},
  };
  for (const NumberListCase& c : cases) {
    // The -1 shows which entries the call never wrote.
    std::vector<double> values(8, -1.0);
    EXPECT_EQ(ParseNumberList(values.data(), 8, c.text, c.countedZeroes), c.result) << c.text;
    EXPECT_EQ(values, c.values) << c.text << " flag " << c.countedZeroes;
  }
  double four[4] = {};
  EXPECT_EQ(ParseNumberList(four, 4, "1,2,3,4,5,6", 0), 4);
  EXPECT_EQ(four[3], 4.0);
}

// The result is the length of the field, 0 for an empty one and -1 for a missing one; an empty
// field after the last comma counts as missing. Field 0 gives the first field, like 1. The size
// includes the closing null, so size 4 leaves room for "abc".
TEST(ReaderTextHelpers, GetCsvFieldFindsFieldsByCommaAndStaysInItsSize) {
  struct Case {
    const char* line;
    int field;
    int size;
    const char* text;
    int result;
  } cases[] = {
      {"a,b,,d", 2, 10, "b", 1},   {"a,b,,d", 3, 10, "", 0},       {"a,b,,d", 4, 10, "d", 1},
      {"a,b,,d", 5, 10, "", -1},   {"a,b,", 3, 10, "", -1},        {"x y,z", 0, 10, "x y", 3},
      {"abcdef", 1, 4, "abc", 3},  {"ab\tc", 1, 10, "ab", 2},      {"ab~c", 1, 10, "ab", 2},
      {"a\xe9z", 1, 10, "a", 1},  // a byte above 127 counts as below the blank
  };
  for (const auto& c : cases) {
    char out[16];
    // The guard is read at out[size], so each size in the table must be below 16.
    std::fill(std::begin(out), std::end(out), 'Q');
    EXPECT_EQ(GetCsvField(out, c.line, c.field, c.size), c.result) << c.line << " " << c.field;
    EXPECT_STREQ(out, c.text) << c.line << " " << c.field;
    EXPECT_EQ(out[c.size], 'Q') << "wrote past the size";
  }
}

TEST(ReaderTextHelpers, FileNamePartCompareAndUpperCase) {
  EXPECT_EQ(GetFileNamePart("/data/x.SSCX"), "x.SSCX");
  EXPECT_EQ(GetFileNamePart("C:\\data\\x.sscx"), "x.sscx");
  // Without a separator the result is empty, not the whole name.
  EXPECT_EQ(GetFileNamePart("spectrum.chn"), "");
  EXPECT_EQ(GetFileNamePart("/data/"), "");
  // The separator counts towards the limit: 1000 characters in all are refused, 999 are accepted.
  EXPECT_EQ(GetFileNamePart("/" + std::string(999, 'a')), "");
  EXPECT_EQ(GetFileNamePart("/" + std::string(998, 'a')), std::string(998, 'a'));

  struct Case {
    const char* a;
    const char* b;
    int count;
    int result;
  } compares[] = {{"chnx", "CHN", 3, 0}, {"ch", "CHN", 3, -1}, {"spc", "SPC", 3, 0},
                  {"", "", 3, 0},        {"abc", "abd", 2, 0}, {"abc", "abd", 3, -1}};
  for (const Case& c : compares) EXPECT_EQ(CompareNoCase(c.a, c.b, c.count), c.result) << c.a << " " << c.b;

  char text[] = "abz AZ 1\xe9";
  ToUpperAscii(text);
  EXPECT_STREQ(text, "ABZ AZ 1\xe9");
}

// 106 + 30/60 + 36/3600 = 106.51, and W or S makes it negative. In the last check the twelfth
// digit becomes the minutes, which adds 2/60, or about 0.033, well above the tolerance.
TEST(ReaderTextHelpers, ParseLatLongTakesDegreesMinutesSecondsAndHemisphere) {
  struct Case {
    const char* text;
    double degrees;
  } cases[] = {
      {"106 30 36 W", -106.51},
      {"106\xb0 30' 36\" W", -106.51},
      {"106\xc2\xb0""30'36\" W", -106.51},  // a UTF-8 degree sign separates too
      {"35 52 48 N", 35.88},
      {"35 52 48 S", -35.88},
      {"  35 52 48 N  ", 35.88},
      {"", 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ParseLatLong(c.text), c.degrees, 1e-9) << c.text;
  // A run of more than eleven characters is split after the eleventh.
  EXPECT_NEAR(ParseLatLong("123456789012"), 12345678901.0 + 2.0 / 60.0, 1e-3);
}

}  // namespace
