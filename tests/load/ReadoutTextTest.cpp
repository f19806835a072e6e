/*
 * Runs tables of numbers through TimeText, DeadTimeText and NeutronText and compares the whole
 * returned text, so a changed number of decimals, unit or "NA" condition fails. The formatters get
 * their inputs as arguments, so the rows do not depend on each other or on their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "load/ReadoutText.h"

namespace {

struct TimeCase {
  double seconds;
  double naBelow;
  const char* text;
};

TEST(ReadoutText, TimesByRangeWithEachNaThreshold) {
  // The number of decimals follows the size of the time: 99.994 keeps two, 100.0 to 9999.9 one and
  // 10000.0 none. Near one second there are three, from 0.995 to 1.009, while 0.5 is back at two.
  const TimeCase cases[] = {
      {3600.0, kUndoTimeNaBelow, "3600.0 sec"}, {99.994, kUndoTimeNaBelow, "99.99 sec"},
      {100.0, kUndoTimeNaBelow, "100.0 sec"},   {9999.9, kUndoTimeNaBelow, "9999.9 sec"},
      {10000.0, kUndoTimeNaBelow, "10000 sec"}, {1.0, kUndoTimeNaBelow, "1.000 sec"},
      {0.995, kUndoTimeNaBelow, "0.995 sec"},   {1.009, kUndoTimeNaBelow, "1.009 sec"},
      {0.5, kUndoTimeNaBelow, "0.50 sec"},      {0.04, kUndoTimeNaBelow, "0.04 sec"},
      // Between the two thresholds the load still shows the time; undo says "NA".
      {0.035, kUndoTimeNaBelow, "NA"},          {0.035, kLoadTimeNaBelow, "0.04 sec"},
      {0.0299, kLoadTimeNaBelow, "NA"},         {-5.0, kUndoTimeNaBelow, "NA"},
  };
  for (const TimeCase& c : cases) {
    EXPECT_EQ(TimeText(c.seconds, c.naBelow), c.text) << c.seconds << " below " << c.naBelow;
  }
}

struct DeadCase {
  double live, real;
  // Forces "NA" whatever the times are: 90 live of 100 real seconds is "10.00 %" without it.
  bool noLiveTime;
  const char* text;
};

TEST(ReadoutText, DeadTimeAndItsNaConditions) {
  // Dead time is (real - live) / real, so 1 live second of 3 gives 66.67 %. More live than real
  // time would turn it negative, and 0 of 0 has no quotient; both read "NA".
  const DeadCase cases[] = {
      {100.0, 100.0, false, "0.00 %"}, {90.0, 100.0, false, "10.00 %"}, {1.0, 3.0, false, "66.67 %"},
      {0.039, 0.039, false, "NA"},     {101.0, 100.0, false, "NA"},     {90.0, 100.0, true, "NA"},
      {0.0, 0.0, false, "NA"},
  };
  for (const DeadCase& c : cases) {
    EXPECT_EQ(DeadTimeText(c.live, c.real, c.noLiveTime), c.text) << c.live << " / " << c.real;
  }
}

struct NeutronCase {
  double counts, time;
  // seeFile wins over the counts, even over the -1 that otherwise reads "NA". rate only asks for
  // cps; the total is still shown where a rate cannot be given.
  bool rate, seeFile;
  const char* text;
};

TEST(ReadoutText, NeutronTotalsRatesAndSeeFile) {
  const NeutronCase cases[] = {
      {-1.0, 10.0, true, false, "NA"},
      {12.5, 10.0, false, false, "13 total"},         // half up
      {0.0, 10.0, true, false, "0 total"},            // no counts: no rate
      {12.0, 0.02, true, false, "12 total"},          // too short a time for a rate
      {20000.0, 10.0, true, false, "2000 cps"},
      {9999.0, 10.0, true, false, "999.9 cps"},
      {5.0, 10.0, true, false, "0.50 cps"},
      {0.5, 10.0, true, false, "0.050 cps"},
      {0.005, 10.0, true, false, "0.00050 cps"},
      {0.0005, 10.0, true, false, "0.000050 cps"},
      {0.00005, 10.0, true, false, "0.0000050 cps"},
      {0.000004, 10.0, true, false, "0 total"},       // below 1e-6 cps: the unrounded total
      {12.0, 10.0, true, true, "See File"},
      {-1.0, 10.0, false, true, "See File"},
  };
  for (const NeutronCase& c : cases) {
    EXPECT_EQ(NeutronText(c.counts, c.time, c.rate, c.seeFile, NeutronRounding::kHalfUp), c.text)
        << c.counts << " in " << c.time;
  }
}

}  // namespace
