#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calibration/CalibrationEntry.h"
#include "calibration/OffsetGainSliders.h"

namespace {

TEST(OffsetSlider, StepDependsOnlyOnTheThumbAndTheWindowWidth) {
  struct Case {
    double width;
    int position;
    double delta;
  };
  for (const Case& c : {Case{1000, 200, 24.96}, Case{3000, 200, 60.53}, Case{3000, 101, 0.605}, Case{3000, 100, 0},
                        Case{1000, 0, -24.96}}) {
    SCOPED_TRACE(c.position);
    EXPECT_NEAR(SliderOffset(10.0, c.position, c.width) - 10.0, c.delta, 0.005);
  }
}

TEST(OffsetSlider, StaysFiniteAndWithinItsLimits) {
  EXPECT_EQ(SliderOffset(2990.0, 200, 3000), 3000.0);
  EXPECT_EQ(SliderOffset(-2990.0, 0, 3000), -3000.0);
  // A window 2 units wide or narrower has no positive divisor: the offset stays put.
  for (double width : {2.0, 1.0, 0.0, -5.0}) EXPECT_EQ(SliderOffset(7.0, 180, width), 7.0) << width;
}

TEST(GainSlider, AdditiveAndProportionalStretches) {
  // 1024 channels, window 0 .. 3000 keV, gain 3, anchor channel 1000 at 3000 keV.
  EXPECT_EQ(GainSliderMode(3000, 1024, 3.0), 1);
  EXPECT_NEAR(GainDragFactor(400, 0, 3000), 1.3333, 1e-4);
  EXPECT_NEAR(GainDragFactor(0, 0, 3000), 0.6667, 1e-4);
  EXPECT_NEAR(SliderGainFor(1, GainDragFactor(400, 0, 3000), 3000, 1000, 3.0, 0).gain, 4.0, 1e-9);
  EXPECT_NEAR(SliderGainFor(1, GainDragFactor(0, 0, 3000), 3000, 1000, 3.0, 0).gain, 2.0, 1e-9);

  // A spectrum whose anchor energy per channel is far above its gain stretches in proportion.
  EXPECT_EQ(GainSliderMode(3000, 100, 3.0), 2);
  EXPECT_NEAR(SliderGainFor(2, 1.5, 3000, 100, 3.0, 0).gain, 4.5, 1e-9);
  EXPECT_EQ(GainSliderMode(3000, 10, 0.05), 1);  // a gain of 0.1 or less counts as ratio 1
}

TEST(GainSlider, LimitsCarryTheirStatusTexts) {
  // Offset 1000, gain 0.5, window 0 .. 1500, anchor channel 1000 at 1500 keV, thumb fully left.
  const double f = GainDragFactor(0, 0, 1500);
  const SliderGain low = SliderGainFor(1, f, 1500, 1000, 0.5, 0.0);
  EXPECT_TRUE(low.changed);
  EXPECT_EQ(low.gain, 0.05);
  EXPECT_EQ(low.limitMessage, "  Gain must be greater than 0.05 keV/Chan  ");
  const SliderGain curved = SliderGainFor(1, f, 1500, 1000, 0.5, 0.001);
  EXPECT_NEAR(curved.gain, 0.0, 1e-12);
  EXPECT_TRUE(curved.limitMessage.empty());

  const SliderGain high = SliderGainFor(2, 1.3, 3000, 100, 90.0, 0);
  EXPECT_EQ(high.gain, 99.0);
  EXPECT_EQ(high.limitMessage, "  Gain must be less than 99 keV/Chan  ");

  // No usable anchor channel: the step is skipped rather than dividing by it.
  EXPECT_FALSE(SliderGainFor(1, 1.2, 3000, 0, 3.0, 0).changed);
}

TEST(SliderBoxes, FormatsFollowTheValueAndTheTarget) {
  struct Case {
    double gain;
    bool second;
    const char* text;
  };
  for (const Case& c : {Case{1.2, false, "1.200"}, Case{0.95, false, "0.9500"}, Case{12, false, "12.00"},
                        Case{12, true, "12.00  *"}, Case{0.5, true, "0.5000  *"}}) {
    EXPECT_EQ(MainGainText(c.gain, c.second), c.text);
  }
  EXPECT_EQ(MainOffsetText(-1.5, false), "-1.500");
  EXPECT_EQ(MainOffsetText(2, true), "2.000  *");
}

}  // namespace
