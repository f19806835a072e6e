// The shared N42 reading rules: number lists and channel data, times, calibration forms, the
// nuclide lines and the instrument line's limit.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "load/ReadResult.h"
#include "readers/common/N42Conventions.h"

namespace {

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  n42::ForEachNumber(text, [&](double v) { out.push_back(v); });
  return out;
}

TEST(N42NumberList, SplitsAtSeparatorsButKeepsExponentSigns) {
  EXPECT_EQ(Numbers("-3.9706510970e+001  3.0031845430e+000,-1.02e-004\t\r\n7"),
            (std::vector<double>{-39.70651097, 3.003184543, -1.02e-4, 7}));
  EXPECT_EQ(Numbers("  "), std::vector<double>{});
}

// A token that is no number ("abc", "1x", "x0", a stray byte inside a coefficient) is named and
// not a number, which the load refuses: read as the digits around it, a damaged count or term
// would pass for the file's own.
TEST(N42NumberList, ATokenThatIsNoNumberIsNamedAndNotANumber) {
  for (const std::string token : {"abc", "1x", "x0", "6\x01" "55e-03", "6\xb5" "55e-03"}) {
    ClearReadDamageNotes();
    const std::vector<double> got = Numbers("+5 " + token + " 7");
    // A stray byte splits its token in two: the number after it is the damaged one.
    const bool stray = token.size() > 1 && (token[1] == '\x01' || token[1] == '\xb5');
    ASSERT_EQ(got.size(), stray ? 4u : 3u) << token;
    EXPECT_EQ(got.front(), 5);
    EXPECT_EQ(got.back(), 7);
    EXPECT_TRUE(std::isnan(got[stray ? 2 : 1])) << token;
    ASSERT_EQ(ReadDamageNotes().size(), 1u) << token;
    EXPECT_NE(ReadDamageNotes()[0].find(stray ? "stray byte" : "which is no number"), std::string::npos);
  }
  ClearReadDamageNotes();
}

// A list of many damaged numbers names a few of them and says there is more: each note is looked
// for among those kept, so an unbounded list made a long damaged list take time by its square,
// and a Messages line each.  Every damaged number stays not a number.
TEST(N42NumberList, AManyTimesDamagedListKeepsAFewNotes) {
  ClearReadDamageNotes();
  std::string text;
  for (int k = 0; k < 10000; ++k) text += "x" + std::to_string(k) + (k % 2 == 0 ? " " : "\x01" "5 ");
  const std::vector<double> got = Numbers(text);
  ASSERT_EQ(got.size(), 15000u);
  EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](double v) { return std::isnan(v); }));
  ASSERT_EQ(ReadDamageNotes().size(), kKeptReadDamageNotes + 1);
  EXPECT_EQ(ReadDamageNotes().back(), kMoreReadDamageNote);
  EXPECT_NE(ReadDamageNotes().front().find("\"x0\""), std::string::npos);
  ClearReadDamageNotes();
}

// The one-pass split and the stream that takes a character at a time agree on every text, damaged
// or not: the same values (a damaged number not a number in both) and the same notes, and at most
// one number a byte.  A stray byte followed by a separator once kept the split on that separator
// for ever ("9\x01\x00\x03ossCounts>" in a portal file's gross counts).
RC_GTEST_PROP(N42NumberListProperty, TheSplitAndTheStreamAgree, ()) {
  static const char kBytes[] = "0123456789+-.eEx \t\r\n,\x01\x03\x7f\x80\xb5\xff";
  std::vector<char> bytes(kBytes, kBytes + sizeof kBytes);  // the closing NUL is one of them
  const auto text = *rc::gen::container<std::string>(rc::gen::elementOf(bytes));
  const auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
             return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0;
           });
  };
  ClearReadDamageNotes();
  const std::vector<double> split = Numbers(text);
  const std::vector<std::string> splitNotes = ReadDamageNotes();
  ClearReadDamageNotes();
  std::vector<double> streamed;
  n42::NumberStream stream;
  const auto keep = [&](double v) { streamed.push_back(v); };
  for (char c : text) stream.Put(c, keep);
  stream.Finish(keep);
  RC_ASSERT(same(split, streamed));
  RC_ASSERT(ReadDamageNotes() == splitNotes);
  RC_ASSERT(split.size() <= text.size());
  ClearReadDamageNotes();
}

// Digit runs are converted several digits at a time where the text lets the reader look eight
// bytes ahead: every length, at the text's end and within it, and runs that a decimal part or an
// exponent continue, read as atof reads them; a run a letter continues is no number.
TEST(N42NumberList, DigitRunsOfEveryLengthReadAsAtofReadsThem) {
  for (int length = 1; length <= 17; ++length) {
    std::string run;
    for (int k = 0; k < length; ++k) run += static_cast<char>('1' + (k * 7) % 9);
    const double value = std::atof(run.c_str());
    EXPECT_EQ(Numbers(run), std::vector<double>{value}) << run;
    EXPECT_EQ(Numbers(" " + run + "\n12345678 9"), (std::vector<double>{value, 12345678, 9})) << run;
    for (const std::string tail : {".25", "e+2"}) {
      const double continued = std::atof((run + tail).c_str());
      EXPECT_EQ(Numbers(run + tail + ",7          "), (std::vector<double>{continued, 7})) << run + tail;
    }
    EXPECT_TRUE(std::isnan(Numbers(run + "x,7          ").front())) << run + "x";
  }
}

std::vector<double> ChannelData(const std::string& text, bool counted, int capacity = n42::kChannelCapacity) {
  std::vector<double> counts(static_cast<size_t>(capacity) + 1, -1.0);
  n42::ChannelDataParser parser(counts.data(), capacity, counted, capacity);
  n42::ForEachNumber(text, [&](double v) { parser.Take(v); });
  counts.resize(static_cast<size_t>(parser.Count()));
  return counts;
}

TEST(N42ChannelData, CountedZeroesAndTheirDamagedRuns) {
  struct Case {
    const char* text;
    bool counted;
    std::vector<double> counts;  // empty with `count` for long results
    int count;
  };
  const Case cases[] = {
      {"5 0 3 7", true, {5, 0, 0, 0, 7}, 5},
      {"5 0 3 7", false, {5, 0, 3, 7}, 4},
      {"0 -5000 7", true, {7}, 1},  // a negative run advances nothing
      {"5 0 nan 7", true, {5, 7}, 2},
      {"0 0", true, {}, 0},
      {"5 0", true, {5}, 1},       // a marker without its run
      {"5 -2 3 7", true, {5, 0, 0, 0, 7}, 5},
  };
  for (const Case& c : cases) {
    const std::vector<double> got = ChannelData(c.text, c.counted);
    EXPECT_EQ(static_cast<int>(got.size()), c.count) << c.text;
    EXPECT_EQ(got, c.counts) << c.text;
  }
  // A huge run stops at the capacity instead of overflowing the index; the 7 is dropped.
  const std::vector<double> huge = ChannelData("5 0 1e300 7", true);
  ASSERT_EQ(huge.size(), 33000u);
  EXPECT_EQ(huge[0], 5);
  EXPECT_EQ(huge.back(), 0);
  // More numbers than channels: the first 33,000.
  std::string many;
  for (int i = 1; i <= 40000; ++i) many += std::to_string(i) + " ";
  const std::vector<double> capped = ChannelData(many, false);
  ASSERT_EQ(capped.size(), 33000u);
  EXPECT_EQ(capped.back(), 33000);
}

TEST(N42Times, DurationsAndStartTimes) {
  EXPECT_DOUBLE_EQ(n42::DurationSeconds("PT360.5S"), 360.5);
  EXPECT_DOUBLE_EQ(n42::DurationSeconds("360.5"), 360.5);
  EXPECT_DOUBLE_EQ(n42::DurationSeconds("PT1H2M3S"), 3723);

  struct Case {
    const char* text;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {"2012-03-04T05:06:07Z", "2012-03-04", "05:06:07 Z"},
      {"2012-03-04T05:06:07.123Z", "2012-03-04", "05:06:07.1 Z"},
      {"2016-01-15T16:44:27", "2016-01-15", "16:44:27"},
      {"2016-01-15T16:44:27-05:00", "2016-01-15", "16:44:27-05:00"},
      {" 04/03/2012 05:06:07 ", "04/03/2012", "05:06:07"},
      {"garbage", "NA", "NA"},
  };
  for (const Case& c : cases) {
    std::string date = "NA", time = "NA";
    n42::SplitStartTime(c.text, date, time);
    EXPECT_EQ(date, c.date) << c.text;
    EXPECT_EQ(time, c.time) << c.text;
  }
}

TEST(N42Calibration, CoefficientListsAndTheirCorrections) {
  struct Case {
    std::vector<double> a;
    double offset, gain, x2, x3;
    int form;
  };
  const Case cases[] = {
      {{-39.70651097, 3.003184543, -1.021575959e-4, 1.47518247e-7}, -39.70651097, 3.003184543, -1.021575959e-4,
       1.47518247e-7, 5},
      {{0, 0, 3}, 0, 3, 0, 0, 3},                // 3 keV per channel written as x^2
      {{0.0005, 2.9, 10}, 10, 2.9, 0.0005, 0, 3},  // highest order first
      {{0.0005, 2.9, 10, 0}, 0.0005, 2.9, 10, 0, 3},  // four numbers are never swapped
      {{1.5}, 1.5, 0, 0, 0, 3},
  };
  for (const Case& c : cases) {
    double coeffs[5] = {};
    n42::ApplyCoefficients(c.a.data(), static_cast<int>(c.a.size()), coeffs);
    EXPECT_DOUBLE_EQ(coeffs[n42::kOffset], c.offset);
    EXPECT_DOUBLE_EQ(coeffs[n42::kGain], c.gain);
    EXPECT_DOUBLE_EQ(coeffs[n42::kX2], c.x2);
    EXPECT_DOUBLE_EQ(coeffs[n42::kX3], c.x3);
    EXPECT_EQ(n42::CalibFormOf(coeffs), c.form);
  }
}

TEST(N42Calibration, FullRangeFraction) {
  double coeffs[5] = {0, 0, 0, 3000, 0};
  EXPECT_FALSE(n42::FullRangeFractionIsPlain(coeffs));
  ASSERT_TRUE(n42::ConvertFullRangeFraction(coeffs, 1024));
  EXPECT_DOUBLE_EQ(coeffs[n42::kGain], 2.9296875);
  EXPECT_DOUBLE_EQ(coeffs[n42::kOffset], 1.46484375);

  // No channel count, no conversion (and no division by it).
  double none[5] = {0, 0, 0, 3000, 0};
  EXPECT_FALSE(n42::ConvertFullRangeFraction(none, 0));
  EXPECT_EQ(none[n42::kGain], 3000);
  // A gain between 2 and 3 is keV per channel already.
  const double plain[5] = {0, 0, 0.00001, 2.5, 0};
  EXPECT_TRUE(n42::FullRangeFractionIsPlain(plain));
}

TEST(N42Calibration, PointLists) {
  const double x[] = {100, 200, 300}, y[] = {300, 600, 900};
  double one[5] = {};
  ASSERT_TRUE(n42::CalibrationFromPoints(x, y, 1, one));
  EXPECT_DOUBLE_EQ(one[n42::kGain], 3);
  double line[5] = {};
  ASSERT_TRUE(n42::CalibrationFromPoints(x, y, 2, line));
  EXPECT_NEAR(line[n42::kGain], 3, 1e-12);
  EXPECT_NEAR(line[n42::kOffset], 0, 1e-9);
  const double qy[] = {101, 404, 909};  // 0.0101 c^2 exactly through 3 points
  double quad[5] = {};
  ASSERT_TRUE(n42::CalibrationFromPoints(x, qy, 3, quad));
  EXPECT_NEAR(quad[n42::kX2], 0.0101, 1e-9);
  // Two points on one channel give no gain, and nothing is changed.
  const double sameX[] = {100, 100}, ys[] = {300, 310};
  double same[5] = {0, 0, 0, 0, 0};
  EXPECT_FALSE(n42::CalibrationFromPoints(sameX, ys, 2, same));
  EXPECT_EQ(same[n42::kGain], 0);
  // One point at channel 0 gives none either.
  const double zero[] = {0};
  EXPECT_FALSE(n42::CalibrationFromPoints(zero, ys, 1, same));
}

TEST(N42Nuclides, NumberForm) {
  EXPECT_EQ(n42::NuclideNumberText(0), "0.0");
  EXPECT_EQ(n42::NuclideNumberText(0.0002), "2.0e-04");
  EXPECT_EQ(n42::NuclideNumberText(0.005), "0.0050");
  EXPECT_EQ(n42::NuclideNumberText(0.05), "0.050");
  EXPECT_EQ(n42::NuclideNumberText(0.5), "0.50");
  EXPECT_EQ(n42::NuclideNumberText(5), "5.0");
  EXPECT_EQ(n42::NuclideNumberText(12.6), "13");
}

TEST(N42Nuclides, BetterReportsHideWorseOnesOfTheSameName) {
  n42::NuclideTable table;
  table.SetUnits("uCi");
  table.Open("Cs-137");
  table.SetActivity("2.5 uCi");
  table.SetConfidence("0.9");
  table.SetType("Industrial");
  table.Open("Cs-137");  // same activity, lower confidence: hidden
  table.SetActivity("2.5");
  table.SetConfidence("0.5");
  table.Open("Co-60");
  table.SetDescription("not present");
  table.Open("Am-241");  // worse confidence but larger activity: both shown
  table.SetConfidence("0.4");
  table.SetActivity("1");
  table.Open("Am-241");
  table.SetConfidence("0.3");
  table.SetActivity("2");
  table.Open("U-238");
  table.SetDescription("Weak");
  EXPECT_EQ(table.Shown(), (std::vector<bool>{true, false, false, true, true, true}));

  std::string analysis = "Threat: X", reported;
  table.BuildTexts(analysis, reported);
  EXPECT_EQ(reported, " Reported in File:   Cs-137   Am-241   Am-241   U-238   ");
  EXPECT_EQ(analysis,
            "Threat: X\r\nReported Nuclides:"
            "\r\nCs-137  Industrial   (2.5 uCi)   (0.90   confidence)"
            "\r\nAm-241   (1.0 uCi)   (0.40   confidence)"
            "\r\nAm-241   (2.0 uCi)   (0.30   confidence)"
            "\r\nU-238   Weak");
}

TEST(N42Nuclides, RecordListKeepsEachNameOnce) {
  std::string list;
  for (const char* name : {"Cs-137", "Co-60, 90%", "Cs-137", "", "Co-60"}) n42::AddToNuclideList(list, name);
  EXPECT_EQ(list, "Cs-137 + Co-60");
}

TEST(N42InstrumentText, StaysWithinItsLimit) {
  g_ReadInstrumentInfo[0] = '\0';
  n42::AppendInstrumentPiece("Make: Acme  ");
  n42::AppendInstrumentPiece(std::string(300, 'x'));
  n42::AppendInstrumentPiece(" CZT");
  EXPECT_EQ(std::string(g_ReadInstrumentInfo).size(), 254u);
  EXPECT_EQ(std::string(g_ReadInstrumentInfo).substr(0, 12), "Make: Acme  ");
}

}  // namespace
