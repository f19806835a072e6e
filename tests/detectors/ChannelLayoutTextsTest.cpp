/*
 * Checks how an array of 35 detector counts becomes the texts and the enabled flags of two count
 * displays. One display groups the channels sixteen to a detector and shows totals or rates, with
 * a separate function deciding what is greyed. The other groups fifteen channels to a unit and
 * adds an external count with its rate. Element 0 stays unused here, so channels start at index 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "detectors/ChannelLayoutTexts.h"

namespace {

TEST(ChannelLayout, TotalsWithCommasAndRatesPerSecond) {
  uint32_t counts[35] = {};
  counts[1] = 1234567;
  counts[16] = 300;
  counts[17] = 300;
  // Index 16 still belongs to detector 1 and index 17 opens detector 2, so the first total is
  // 1,234,567 + 300.
  const ChannelLayoutTexts totals = ChannelLayoutValues(counts, false, 120.0);
  EXPECT_EQ(totals.caption, " Total Detector Counts");
  EXPECT_EQ(totals.channels[0][0], "1,234,567");
  EXPECT_EQ(totals.channels[0][1], "0");
  EXPECT_EQ(totals.totals[0], "1,234,867");
  EXPECT_EQ(totals.channels[1][0], "300");

  // The same counts divided by 120 s: 300 / 120 = 2.50 and 1,234,867 / 120 = 10290.558, rounded to
  // two decimals.
  const ChannelLayoutTexts rates = ChannelLayoutValues(counts, true, 120.0);
  EXPECT_EQ(rates.caption, " Detector Count Rate (CPS)");
  EXPECT_EQ(rates.channels[1][0], "2.50");
  EXPECT_EQ(rates.totals[1], "2.50");
  EXPECT_EQ(rates.totals[0], "10290.56");
}

TEST(ChannelLayout, RatesWithoutACountTimeShowNA) {
  uint32_t counts[35] = {};
  counts[3] = 10;
  for (double time : {0.0, -1.0}) {
    const ChannelLayoutTexts rates = ChannelLayoutValues(counts, true, time);
    EXPECT_EQ(rates.channels[0][2], "NA");
    EXPECT_EQ(rates.channels[1][5], "NA");
    EXPECT_EQ(rates.totals[0], "NA");
  }
}

TEST(ChannelLayout, MaskedChannelsAndHiddenDetectorsAreGreyed) {
  // Bits 0 and 15 of the mask are set, which greys the first and last channel of detector 1.
  const ChannelLayoutEnabled masked = ChannelLayoutEnabling(0x8001u, true, true);
  EXPECT_FALSE(masked.channels[0][0]);
  EXPECT_FALSE(masked.channels[0][15]);
  EXPECT_TRUE(masked.channels[0][1]);
  EXPECT_TRUE(masked.totals[0]);
  EXPECT_TRUE(masked.channels[1][0]);

  const ChannelLayoutEnabled hidden = ChannelLayoutEnabling(0, true, false);
  for (bool on : hidden.channels[1]) EXPECT_FALSE(on);
  EXPECT_FALSE(hidden.totals[1]);
  EXPECT_FALSE(ChannelLayoutEnabling(0xFFFFu, true, true).totals[0]) << "every channel of detector 1 masked";
}

TEST(QeltTotals, DetectorCountsAndTheExternalRateByItsSize) {
  struct Case {
    uint32_t external;
    double time;
    const char* text;
  } cases[] = {
      {4500, 300, "4,500    (15.0 cps)"}, {45, 300, "45    (0.15 cps)"}, {2, 300, "2    (0.0067 cps)"},
      {6, 300, "6    (0.020 cps)"},     {0, 300, "0    (0.0 cps)"},    {4500, 1, "4,500"},
  };
  for (const Case& c : cases) {
    uint32_t counts[35] = {};
    counts[32] = c.external;
    EXPECT_EQ(QeltTotalsValues(counts, c.time).external, c.text);
  }
  uint32_t counts[35] = {};
  counts[1] = 1000000;
  counts[30] = 7;
  counts[31] = 99;  // not shown
  const QeltTotalsTexts t = QeltTotalsValues(counts, 0);
  EXPECT_EQ(t.units[0][0], "1,000,000");
  EXPECT_EQ(t.units[1][14], "7");
}

}  // namespace
