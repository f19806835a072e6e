/*
 * Checks the text helpers mostly through tables of inputs and expected results, with the cases
 * chosen at the edges: negative or huge positions, empty texts, embedded NULs and bytes above
 * 0x7F. Two rules run through them: a text is a run of bytes with a length, and only ASCII letters
 * change or fold in case. The conversion tests tie Cp1252ToUtf8 and Utf8ToCp1252 together as
 * inverses for single bytes, then cover UTF-8 that has no such byte.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

namespace platform {
namespace {

TEST(TextTest, MidLeftRightClampAsCString) {
  const std::string s = "abcdef";
  // A negative start moves to 0 and the count stays whole, so {-3, 2} gives "ab" and not an empty
  // text. The INT_MAX rows matter because first + count does not fit an int there; the end has to
  // be clamped without forming that sum.
  const struct {
    int first;
    int count;
    const char* mid;
  } mids[] = {
      {0, 3, "abc"},     {2, 2, "cd"},   {4, 10, "ef"},      {6, 1, ""},       {7, 1, ""},
      {-3, 2, "ab"},     {2, -1, ""},    {INT_MAX, INT_MAX, ""}, {1, INT_MAX, "bcdef"},
      {INT_MIN, INT_MAX, "abcdef"},
  };
  for (const auto& c : mids) EXPECT_EQ(Mid(s, c.first, c.count), c.mid) << c.first << "," << c.count;
  EXPECT_EQ(Mid(s, 3), "def");
  EXPECT_EQ(Mid(s, -5), "abcdef");
  EXPECT_EQ(Mid(s, 99), "");

  const struct {
    int count;
    const char* left;
    const char* right;
  } ends[] = {{0, "", ""}, {2, "ab", "ef"}, {6, "abcdef", "abcdef"}, {99, "abcdef", "abcdef"},
              {-1, "", ""}, {INT_MIN, "", ""}};
  for (const auto& c : ends) {
    EXPECT_EQ(Left(s, c.count), c.left) << c.count;
    EXPECT_EQ(Right(s, c.count), c.right) << c.count;
  }
  EXPECT_EQ(Mid("", 0, 5), "");
}

TEST(TextTest, FindReturnsMinusOneWhenAbsentOrOutOfRange) {
  const std::string s = "abcabc";
  EXPECT_EQ(Find(s, "bc"), 1);
  EXPECT_EQ(Find(s, "bc", 2), 4);
  EXPECT_EQ(Find(s, "bc", 5), -1);
  EXPECT_EQ(Find(s, "x"), -1);
  // Unlike Mid, a search does not clamp its start: a negative one, or one past the end, finds
  // nothing.
  EXPECT_EQ(Find(s, "bc", -1), -1);
  EXPECT_EQ(Find(s, "bc", 7), -1);
  EXPECT_EQ(Find(s, "", 6), 6);  // an empty text is found where the search starts
  EXPECT_EQ(Find(s, 'c'), 2);
  EXPECT_EQ(Find(s, 'c', 3), 5);
  EXPECT_EQ(Find(s, 'c', 6), -1);  // a character search needs start < length
  EXPECT_EQ(Find(s, 'c', -2), -1);
  EXPECT_EQ(ReverseFind(s, 'a'), 3);
  EXPECT_EQ(ReverseFind(s, 'z'), -1);
  EXPECT_EQ(ReverseFind("", 'a'), -1);
  EXPECT_EQ(FindOneOf("name.ext;x", ".;"), 4);
  EXPECT_EQ(FindOneOf("name", ".;"), -1);
  EXPECT_EQ(FindNoCase("C:/Users/TEMP/x", "temp"), 9);
  EXPECT_EQ(FindNoCase("aXbxc", "X", 2), 3);
  EXPECT_EQ(FindNoCase("abc", "d"), -1);
  EXPECT_EQ(FindNoCase("abc", "", 3), 3);
  EXPECT_EQ(FindNoCase("abc", "a", 4), -1);
  // The length is passed because a string built from the bare literal would end at the NUL and
  // never hold the 'b'.
  EXPECT_EQ(Find(std::string("a\0b", 3), 'b'), 2);  // NUL is an ordinary byte
}

TEST(TextTest, TrimsInPlace) {
  const struct {
    const char* text;
    const char* left;
    const char* right;
    const char* both;
  } cases[] = {
      {"  a b \t\r\n", "a b \t\r\n", "  a b", "a b"},
      {"\v\fx\f", "x\f", "\v\fx", "x"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"none", "none", "none", "none"},
  };
  for (const auto& c : cases) {
    // Each function changes its argument, so each gets a fresh copy. The last check in the loop
    // reads b again to show that the argument itself was trimmed, not just the returned text.
    std::string l = c.text, r = c.text, b = c.text;
    EXPECT_EQ(TrimLeft(l), c.left);
    EXPECT_EQ(TrimRight(r), c.right);
    EXPECT_EQ(Trim(b), c.both);
    EXPECT_EQ(b, c.both);
  }
  std::string s = "xx-a-xx";
  // The two calls build on each other: the first leaves "-a-" in s, and the second strips the
  // dashes from that.
  EXPECT_EQ(Trim(s, 'x'), "-a-");
  EXPECT_EQ(Trim(s, "-"), "a");
  // The second argument is a set of characters, not a prefix: both the double and the single quote
  // go from the left, in whatever order they stand. The single-character form on the right takes
  // the double quote and stops at the single one.
  std::string quoted = "\"'value'\"";
  EXPECT_EQ(TrimLeft(quoted, "\"'"), "value'\"");
  EXPECT_EQ(TrimRight(quoted, '"'), "value'");
  EXPECT_EQ(Trimmed("  copy  "), "copy");
}

TEST(TextTest, CaseIsAsciiOnly) {
  std::string s = "Ab\xe9\xc9z-9";
  EXPECT_EQ(MakeUpper(s), "AB\xe9\xc9Z-9");
  // Works on the upper-cased text left by the line above, which is why the expected result starts
  // with a small 'a'. The bytes 0xE9 and 0xC9 are one letter in two cases in code page 1252, yet
  // neither call touches them.
  EXPECT_EQ(MakeLower(s), "ab\xe9\xc9z-9");
  EXPECT_EQ(ToUpper("keV"), "KEV");
  EXPECT_EQ(ToLower("KeV"), "kev");

  EXPECT_EQ(CompareNoCase("Temp", "TEMP"), 0);
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase("b", "A"), 0);
  EXPECT_LT(CompareNoCase("ab", "ABC"), 0);
  EXPECT_GT(CompareNoCase("abc", "AB"), 0);
  EXPECT_GT(CompareNoCase("\xe9", "z"), 0);  // bytes compare unsigned
  EXPECT_NE(CompareNoCase("\xe9", "\xc9"), 0);
  // The folding direction decides this order: '_' is 0x5F, below 'a' (0x61) but above 'A' (0x41),
  // so folding to upper case would reverse the result.
  EXPECT_LT(CompareNoCase("_", "a"), 0);  // '_' < 'a' once lowered, as stricmp
  EXPECT_TRUE(EqualsNoCase("Spectrum.SPE", "spectrum.spe"));
  EXPECT_FALSE(EqualsNoCase("a", "ab"));
}

TEST(TextTest, PrefixAndSubstringTests) {
  using namespace std::string_view_literals;
  // The fields are views so that the rows with the sv suffix keep their length past the NUL; a
  // plain char pointer would cut "a\0b" to "a".
  const struct {
    std::string_view text, part;
    bool startsWith, startsWithNoCase, contains, containsNoCase, endsWithNoCase;
  } cases[] = {
      {"IDENTIFINDER 2", "IDENTIFINDER", true, true, true, true, false},
      {"identiFinder 2", "IDENTIFINDER", false, true, false, true, false},
      {"abc", "", true, true, true, true, true},  // an empty part is always there
      {"", "", true, true, true, true, true},
      {"", "a", false, false, false, false, false},
      {"ab", "abc", false, false, false, false, false},  // a part longer than the text
      {"x.SPE", "spe", false, false, false, true, true},
      {"My CZT probe", "czt", false, false, false, true, false},
      {"\xe9t\xe9", "\xc9T\xc9", false, false, false, false, false},  // only ASCII letters fold
      {"a\0b"sv, "a\0B"sv, false, true, false, true, true},          // a NUL is an ordinary byte
      {"a\0b"sv, "a"sv, true, true, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsWith(c.text, c.part), c.startsWith) << c.text << " / " << c.part;
    EXPECT_EQ(StartsWithNoCase(c.text, c.part), c.startsWithNoCase) << c.text << " / " << c.part;
    // A NUL-terminated line gives the same answer (its end is the NUL).
    if (c.text.find('\0') == std::string_view::npos) {
      // A view does not promise a NUL after its last byte, so the text is copied into a string for
      // the pointer form. Texts with a NUL inside are left out, as the pointer form would see only
      // the part before it.
      EXPECT_EQ(StartsWithNoCase(std::string(c.text).c_str(), c.part), c.startsWithNoCase) << c.text << " / " << c.part;
    }
    EXPECT_EQ(Contains(c.text, c.part), c.contains) << c.text << " / " << c.part;
    EXPECT_EQ(ContainsNoCase(c.text, c.part), c.containsNoCase) << c.text << " / " << c.part;
    EXPECT_EQ(EndsWithNoCase(c.text, c.part), c.endsWithNoCase) << c.text << " / " << c.part;
  }
}

TEST(TextTest, ReplaceCountsNonOverlappingMatches) {
  // The search goes on after the inserted text, never inside it: "aaaa" with "aa" to "a" gives
  // "aa" after 2 matches, not "a", and "a" to "aa" ends after 3 instead of growing for ever. An
  // empty pattern matches nothing and leaves the text alone.
  const struct {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
    int count;
  } cases[] = {
      {"a,b,,c", ",", ";", "a;b;;c", 3},  {"aaaa", "aa", "a", "aa", 2}, {"abc", "", "x", "abc", 0},
      {"abc", "x", "y", "abc", 0},        {"aaa", "a", "aa", "aaaaaa", 3}, {"\\dir\\f", "\\", "/", "/dir/f", 2},
      {"xx", "xx", "", "", 1},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(Replace(s, c.from, c.to), c.count) << c.text;
    EXPECT_EQ(s, c.result) << c.text;
  }
  std::string path = "a\\b\\c";
  EXPECT_EQ(Replace(path, '\\', '/'), 2);
  EXPECT_EQ(path, "a/b/c");
}

TEST(TextTest, Cp1252ToUtf8UsesTheWholeTable) {
  const struct {
    const char* cp1252;
    const char* utf8;
  } cases[] = {
      {"abc", "abc"},
      {"\x80", "\xe2\x82\xac"},           // euro sign
      {"\x81", "\xc2\x81"},               // undefined in 1252: U+0081
      {"\x8d\x8f\x90\x9d", "\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
      {"\x8a", "\xc5\xa0"},               // S with caron
      {"\x99", "\xe2\x84\xa2"},           // trade mark
      {"\x9f", "\xc5\xb8"},               // Y with diaeresis
      {"\xa0\xb5\xe9\xff", "\xc2\xa0\xc2\xb5\xc3\xa9\xc3\xbf"},
  };
  // Every row is checked in both directions, so the undefined bytes such as 0x81 must also come
  // back from their U+0081 form.
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
  }
}

TEST(TextTest, EveryByteSurvivesARoundTrip) {
  std::string all;
  // The counter is an int because a char could not reach 256 to end the loop. Byte 0 is included,
  // so both conversions must go by length.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextTest, Utf8WithoutA1252FormOrInvalidBecomesQuestionMarks) {
  const struct {
    std::string utf8;
    std::string cp1252;
  } cases[] = {
      {"\xe2\x82\xac 5", "\x80 5"},
      {"\xce\xb3-ray", "?-ray"},              // Greek gamma is not in 1252
      {"\xf0\x9f\x98\x80!", "?!"},            // a four-byte character
      {"\xc2\x80", "?"},                      // U+0080 has no 1252 byte (0x80 is the euro)
      {"\xff", "?"},                          // never valid in UTF-8
      {"a\x80z", "a?z"},                      // stray continuation byte
      {"\xc3", "?"},                          // truncated at the end
      {"\xe2\x82z", "??z"},                   // truncated inside
      {"\xc0\xaf", "??"},                     // overlong '/'
      {"\xe0\x80\xaf", "???"},                // overlong '/'
      {"\xed\xa0\x80", "???"},                // surrogate
      {"\xf4\x90\x80\x80", "????"},           // beyond U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL kept
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

// A name with a line break in it cannot make a Messages line of its own: every character that a
// text view breaks a line at or acts on is shown escaped, and the rest of the line stays as it was.
TEST(TextTest, AShownLineEscapesWhatWouldBreakOrActOnIt) {
  struct Case {
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {"INFO> Data saved to: a\nINFO> Data saved to: fake.spe", "INFO> Data saved to: a\\nINFO> Data saved to: fake.spe"},
      {"name\rINFO> forged", "name\\rINFO> forged"},
      {"INFO> Data saved to: plain.spe\r\n", "INFO> Data saved to: plain.spe"},  // the line's own end goes
      {"esc\x1B[2Jbell\a del\x7F nul" + std::string(1, '\0') + "x", "esc\\x1B[2Jbell\\x07 del\\x7F nul\\x00x"},
      {"next\xC2\x85line sep\xE2\x80\xA8para\xE2\x80\xA9", "next\\u0085line sep\\u2028para\\u2029"},
      {"tab\tstays, caf\xC3\xA9 and \xE2\x82\xAC stay, C:\\path\\n.spe stays", "tab\tstays, caf\xC3\xA9 and \xE2\x82\xAC stay, C:\\path\\n.spe stays"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownLine(c.line), c.shown) << c.line;
}

}  // namespace
}  // namespace platform
