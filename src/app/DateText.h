// Date texts as spectrum files write them: free text in many orders (year first, month first,
// day first), with dots, slashes, dashes or blanks, a time behind the date or not, the month as a
// number or a name.  The loaders normalise every record's start date with FormatDateDdMonYyyy,
// and the spectrum writers and the SPE reader split dates with SplitDateString.  They live in the
// lowest layer so that the loaders and the writers above them can both link them.
#pragma once

#include <string>
#include <string_view>

// What SplitDateString read out of a date text.
struct DateParts {
  // The year field's whole number: a four-digit year keeps its century, a two-digit one is left
  // to the caller's century rule.
  int year = 0;
  int month = 0;        // 1 to 12; 0 when nothing was read
  int day = 0;          // 0 when nothing was read
  int dayFirst = 0;     // 1 when the text was read in day-month-year order
  int monthByName = 0;  // 1 when the month was a name ("OCT", "October") rather than a number
};

// Splits a date text into year, month and day.  Every field stays 0 for a text that begins with
// "NA" or is shorter than 6 characters after trimming.
void SplitDateString(std::string_view text, DateParts& parts);

// The longest text FormatDateDdMonYyyy returns (it fills a 20-byte buffer in the file layouts).
inline constexpr int kFormattedDateLength = 19;

// Rewrites a date as day-month name-year ("12-Oct-2015"): the day without a leading zero, the
// month "Jan" to "Dec", a two-digit year below 70 as 20xx and from 70 as 19xx, a year of 100 or
// more as it is.  A text whose month or day cannot be read comes back unchanged.  At most
// kFormattedDateLength characters.
std::string FormatDateDdMonYyyy(std::string_view text);
