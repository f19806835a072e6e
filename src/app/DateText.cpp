#include "app/DateText.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

namespace {

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number a field starts with; 0 when it starts with none.
int LeadingNumber(std::string_view field) { return platform::Atol(field); }

// A month given as a number (one or two characters) or as a name.  A name that none of the
// later months matches is January; the names are tried in calendar order so that the last one
// found inside the field wins.
int MonthOf(std::string_view field, DateParts& parts) {
  if (field.size() < 3) return LeadingNumber(field);
  parts.monthByName = 1;
  int month = 1;
  for (int m = 2; m <= 12; ++m) {
    if (platform::Find(field, platform::ToUpper(kMonthNames[m - 1])) >= 0) month = m;
  }
  return month;
}

// The year of a month-day-year or day-month-year text: its whole leading number, so that a
// four-digit year keeps its century (1950 is not 2050, nor 2075 1975); a two-digit year stays two
// digits for the callers' own century rule.
int YearOf(std::string_view field) { return LeadingNumber(field); }

}  // namespace

void SplitDateString(std::string_view text, DateParts& parts) {
  parts = DateParts{};
  std::string s = platform::ToUpper(platform::Trimmed(text));
  if (s.size() < 6 || s.compare(0, 2, "NA") == 0) return;

  bool dotted = false;
  const int firstDot = platform::Find(s, '.');
  if (firstDot > 0 && platform::Find(s, '.', firstDot + 1) > firstDot) {
    dotted = true;
    platform::Replace(s, '.', '-');
  }
  platform::Replace(s, ':', '-');
  platform::Replace(s, '/', '-');
  platform::Replace(s, "  ", " ");
  platform::Replace(s, "  ", " ");
  platform::Replace(s, ' ', '-');

  std::string a, b, c;
  const int dash1 = platform::Find(s, '-');
  const int dash2 = dash1 > 0 ? platform::Find(s, '-', dash1 + 1) : -1;
  if (dash1 > 0 && dash2 > dash1) {
    a = platform::Left(s, dash1);
    b = platform::Mid(s, dash1 + 1, dash2 - dash1 - 1);
    c = platform::Mid(s, dash2 + 1);
  }

  if (a.size() == 4) {  // year-month-day
    parts.year = LeadingNumber(a);
    parts.month = MonthOf(b, parts);
    parts.day = LeadingNumber(c);
  } else if (a.size() == 3 || LeadingNumber(b) > 12) {  // month-day-year
    parts.year = YearOf(c);
    parts.month = MonthOf(a, parts);
    parts.day = LeadingNumber(b);
  } else if (b.size() == 3 || LeadingNumber(a) > 12 || dotted) {  // day-month-year
    parts.dayFirst = 1;
    parts.year = YearOf(c);
    parts.month = MonthOf(b, parts);
    parts.day = LeadingNumber(a);
  } else {  // month-day-year
    parts.year = YearOf(c);
    parts.month = MonthOf(a, parts);
    parts.day = LeadingNumber(b);
  }
}

std::string FormatDateDdMonYyyy(std::string_view text) {
  DateParts parts;
  SplitDateString(text, parts);
  std::string result;
  if (parts.month < 1 || parts.day < 1) {
    result = std::string(text);
  } else {
    const char* month =
        (parts.month >= 2 && parts.month <= 12) ? kMonthNames[parts.month - 1] : kMonthNames[0];
    if (parts.year < 70) {
      result = platform::FormatPrintf("%d-%s-20%02d", parts.day, month, parts.year);
    } else if (parts.year < 100) {
      result = platform::FormatPrintf("%d-%s-19%02d", parts.day, month, parts.year);
    } else {
      // A year read whole (the date had a time behind it) is already complete.
      result = platform::FormatPrintf("%d-%s-%d", parts.day, month, parts.year);
    }
  }
  return platform::Left(result, kFormattedDateLength);
}
