#include <gtest/gtest.h>

#include <string>

#include "app/DateText.h"

namespace {

struct SplitCase {
  const char* text;
  DateParts expected;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SplitDateStringCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitDateStringCases, ReadsTheFields) {
  const SplitCase& c = GetParam();
  DateParts parts;
  parts.year = parts.month = parts.day = parts.dayFirst = parts.monthByName = 99;  // every field is written
  SplitDateString(c.text, parts);
  EXPECT_EQ(parts.year, c.expected.year);
  EXPECT_EQ(parts.month, c.expected.month);
  EXPECT_EQ(parts.day, c.expected.day);
  EXPECT_EQ(parts.dayFirst, c.expected.dayFirst);
  EXPECT_EQ(parts.monthByName, c.expected.monthByName);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SplitDateStringCases,
    ::testing::Values(
        // {year, month, day, dayFirst, monthByName}
        SplitCase{"2015-10-12", {2015, 10, 12, 0, 0}}, SplitCase{"12.10.2015", {2015, 10, 12, 1, 0}},
        SplitCase{"10/12/2015", {2015, 10, 12, 0, 0}}, SplitCase{"13/10/2015", {2015, 10, 13, 1, 0}},
        SplitCase{"10/13/2015", {2015, 10, 13, 0, 0}}, SplitCase{"12-OCT-2015", {2015, 10, 12, 1, 1}},
        SplitCase{"12 OCT 2015", {2015, 10, 12, 1, 1}}, SplitCase{"  12  oct   2015 ", {2015, 10, 12, 1, 1}},
        SplitCase{"Oct 12 2015", {2015, 10, 12, 0, 1}},
        SplitCase{"12-Sept-2015", {2015, 12, 0, 0, 0}},  // only a three-letter name makes the middle a month
        SplitCase{"12-Xyz-2015", {2015, 1, 12, 1, 1}},   // an unknown name is January
        // A four-digit year keeps its century, with a time behind the date or not; two digits stay two.
        SplitCase{"10/12/2015 10:30", {2015, 10, 12, 0, 0}}, SplitCase{"1950-01-02", {1950, 1, 2, 0, 0}},
        SplitCase{"02.01.2075", {2075, 1, 2, 1, 0}}, SplitCase{"12.01.99", {99, 1, 12, 1, 0}},
        SplitCase{"2015-10-12T10:30:00", {2015, 10, 12, 0, 0}}, SplitCase{"NA", {0, 0, 0, 0, 0}},
        SplitCase{"NA 12/10/2015", {0, 0, 0, 0, 0}}, SplitCase{"1/2/3", {0, 0, 0, 0, 0}},  // five characters
        SplitCase{"20151012", {0, 0, 0, 0, 0}},                                            // no separators
        SplitCase{"", {0, 0, 0, 0, 0}}));

struct FormatCase {
  const char* text;
  const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class FormatDateCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateCases, WritesDayMonthYear) {
  EXPECT_EQ(FormatDateDdMonYyyy(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FormatDateCases,
    ::testing::Values(FormatCase{"2015-10-12", "12-Oct-2015"}, FormatCase{"03/04/1969", "4-Mar-1969"},
                      FormatCase{"03/04/2075", "4-Mar-2075"}, FormatCase{"03/04/69", "4-Mar-2069"},
                      FormatCase{"03/04/1970", "4-Mar-1970"}, FormatCase{"12.01.99", "12-Jan-1999"},
                      FormatCase{"12-DEC-2001", "12-Dec-2001"},
                      // With a time the year is complete: no century is put in front of it.
                      FormatCase{"10/12/2015 10:30", "12-Oct-2015"},
                      FormatCase{"13/13/2015", "13-Jan-2015"},  // month 13 falls back to January
                      FormatCase{"NA", "NA"}, FormatCase{"00/00/2015", "00/00/2015"},
                      FormatCase{"Unknown date text, long enough to be cut", "Unknown date text, "}));

}  // namespace
