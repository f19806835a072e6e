/*
 * Checks what the count rate chart computes and writes around its curves: sample totals, axis
 * ranges, the window title, value readouts, GPS texts and the state of the menu. Nearly all input
 * is global, such as the system type, the flags for the kind of file loaded and the energy
 * windows, so a case sets those stores first and then calls one function. Where a table needs a
 * fresh start, ResetAllStores runs before each row. Gamma and neutron curves share one plot, and
 * g_ChartNeutronScale relates the neutron axis to the gamma maximum.
 */
#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "charts/ChartBuild.h"
#include "stores/AppStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"

namespace {

using ChartBuildTest = ChartTest;

// Totals set straight on the loaders' axis.
void Totals(const std::vector<double>& gamma, const std::vector<double>& neutron) {
  g_ChartSampleCount = static_cast<int>(gamma.size());
  for (int s = 0; s <= g_ChartSampleCount; ++s) {
    // Point 0 repeats sample 1, as the axis has one point more than there are samples. Two samples
    // give x = 0, 1, 2 with gamma[0], gamma[0], gamma[1]. Neither vector may be empty, and neutron
    // must be at least as long as gamma.
    const size_t k = static_cast<size_t>(std::max(s, 1) - 1);
    g_ChartSampleX.Set(s, s);
    g_ChartGammaTotal.Set(s, gamma[k]);
    g_ChartNeutronTotal.Set(s, neutron[k]);
  }
}

TEST_F(ChartBuildTest, TwoHundredMpsRecordsBuildTheirAxesAndTitle) {
  std::vector<MpsSample> samples(200);
  for (int r = 0; r < 200; ++r) {
    // Record r becomes sample r + 1, so record 199 is sample 200 and totals 995 + 5 = 1000, the
    // highest of all.
    samples[r].gamma[0] = static_cast<uint32_t>(5 * r);      // up to 995
    samples[r].gamma[1] = r == 199 ? 5 : 0;                 // sample 200 totals 1000
    samples[r].neutron[0] = static_cast<uint32_t>(r % 61);  // up to 60
  }
  const std::string file = BuildMps(samples);
  g_RecordCount = 200;
  ChartSeriesFlags flags;
  LoadMpsSeries(
      [&file](int64_t offset, int64_t width, std::string& out) {
        // A range that runs past the end of the file is reported as a failed read, not as a
        // shortened string.
        if (offset + width > static_cast<int64_t>(file.size())) return false;
        out.assign(file, static_cast<size_t>(offset), static_cast<size_t>(width));
        return true;
      },
      flags);
  // Runs after the load and before the totals, which depend on the selected detectors.
  for (int d = 1; d <= 4; ++d) g_ChartGammaSelected[d] = g_ChartNeutronSelected[d] = g_GammaDetectorOn[d];
  g_ChartNeutronSelected[1] = 1;
  // The return value is the largest sample total, not a sum over the samples: 1000 for gamma and
  // 60 for neutrons.
  EXPECT_EQ(SumChartTotals(SeriesKind::Gamma), 1000.0);
  EXPECT_EQ(SumChartTotals(SeriesKind::Neutron), 60.0);
  ChartLook look;
  look.hasGammas = flags.hasGammas;
  look.hasNeutrons = flags.hasNeutrons;
  AutoscaleChartY(g_ChartSampleX.Get(0), g_ChartSampleX.Get(200), look);
  // The gamma axis ends at 1.1 x 1000. Dividing that maximum by the neutron scale gives the end of
  // the neutron axis, 6 x 60 = 360.
  EXPECT_DOUBLE_EQ(g_ChartYMax, 1100.0);
  EXPECT_DOUBLE_EQ(g_ChartYMax / g_ChartNeutronScale, 360.0);
  g_ChartFirstShown = 1;
  g_ChartLastShown = g_ChartSampleCount;
  EXPECT_EQ(ChartWindowTitle(), "  Count Rate Chart:      Displayed Samples: 1 - 200");
}

TEST_F(ChartBuildTest, AutoscaleCases) {
  // With no total above 0, an old maximum of 300 falls to 1.01 while 0.5 stays. Gamma peaks get a
  // tenth of headroom (20 gives 22); neutrons in list mode get three tenths (10 gives 13), and
  // both axes then end at the same value. Neutron totals of 0 give an axis end of 1.001.
  struct Case {
    std::vector<double> gamma, neutron;
    int hasNeutrons, listMode;
    double oldMax, yMax, neutronAxisTop;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 0, 0, 1.01, 1.01, 0},
      {{0, 0}, {0, 0}, 0, 0, 0.5, 0.5, 0},            // a small old maximum is kept
      {{-4, 0}, {0, 0}, 0, 0, 300, 1.01, 0},
      {{10, 1000}, {60, 3}, 1, 0, 1.01, 1100, 360},
      {{10, 20}, {0, 0}, 1, 0, 1.01, 22, 22 / (22 / 1.001)},
      {{1e6, 1}, {1e-9, 0}, 1, 0, 1.01, 1.1e6, 0.01001},  // the neutron axis ends at 0.01001 at least
      {{0, 0}, {10, 4}, 1, 1, 1.01, 13, 13},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    Totals(c.gamma, c.neutron);
    // Has to follow the reset, because the old maximum is an input of the autoscale when there is
    // nothing to scale to.
    g_ChartYMax = c.oldMax;
    ChartLook look;
    look.hasGammas = c.listMode == 1 ? 0 : 1;
    look.hasNeutrons = c.hasNeutrons;
    look.neutronListMode = c.listMode;
    AutoscaleChartY(0, static_cast<double>(c.gamma.size()), look);
    EXPECT_DOUBLE_EQ(g_ChartYMax, c.yMax) << c.gamma[1];
    if (c.hasNeutrons == 1) {
      EXPECT_NEAR(g_ChartYMax / g_ChartNeutronScale, c.neutronAxisTop, 1e-9) << c.gamma[1];
    }
  }
}

TEST_F(ChartBuildTest, GammaAutoscaleKeepsTheNeutronAxis) {
  Totals({100, 200}, {6, 6});
  ChartLook look;
  look.hasGammas = look.hasNeutrons = 1;
  AutoscaleChartY(0, 2, look);
  const double neutronTop = g_ChartYMax / g_ChartNeutronScale;
  g_ChartNeutronAxisOn = 1;
  // The range up to 0.5 takes in point 0 alone, so the maximum drops from 220 to 110. The neutron
  // scale must halve with it, or the neutron axis would end at another value.
  AutoscaleGammaY(0, 0.5, look);  // sample 1 only
  EXPECT_DOUBLE_EQ(g_ChartYMax, 110.0);
  EXPECT_DOUBLE_EQ(g_ChartYMax / g_ChartNeutronScale, neutronTop);
}

TEST_F(ChartBuildTest, TitleWithEnergyDiscrimination) {
  g_ChartFirstShown = 3;
  g_ChartLastShown = 40;
  // Applied windows change the wording from "Displayed Samples" to "Samples" and add the summation
  // bounds. The normalization bounds follow only with norm_mode 2.
  g_ChartEnergyWindows.applied = 1;
  g_ChartEnergyWindows.sum_low = 600;
  g_ChartEnergyWindows.sum_high = 700;
  EXPECT_EQ(ChartWindowTitle(),
            "  Count Rate Chart:    Samples: 3 - 40        Using Energy Discrimination:  600 - 700 KeV");
  g_ChartEnergyWindows.norm_mode = 2;
  g_ChartEnergyWindows.norm_low = 50;
  g_ChartEnergyWindows.norm_high = 3000;
  EXPECT_EQ(ChartWindowTitle(),
            "  Count Rate Chart:    Samples: 3 - 40        Using Energy Discrimination:  600 - 700 KeV"
            "       Normalized:  50 - 3000 KeV");
}

TEST_F(ChartBuildTest, ReadoutTexts) {
  // Neutron values show one decimal at 12.34 but two at 0.5, so that low rates stay readable. The
  // second argument drops the unit.
  EXPECT_EQ(ChartNeutronReadout(12.34, false, false), "12.3 cps");
  EXPECT_EQ(ChartNeutronReadout(0.5, false, false), "0.50 cps");
  EXPECT_EQ(ChartNeutronReadout(0.5, true, false), "0.50");
  EXPECT_EQ(ChartNeutronReadout(0.0, false, true), "0");
  EXPECT_EQ(ChartGammaReadout(55.0, 99, false), "55.0 cps");
  // 550 against a second argument of 99 loses its decimal, while 55 against 99 and 99.5 against
  // 100 keep theirs. Passing true as the third argument keeps it for 550 as well.
  EXPECT_EQ(ChartGammaReadout(550.0, 99, false), "550 cps");
  EXPECT_EQ(ChartGammaReadout(99.5, 100, false), "99.5 cps");
  EXPECT_EQ(ChartGammaReadout(550.0, 99, true), "550.0 cps");
}

TEST_F(ChartBuildTest, XCaptionAndGpsText) {
  EXPECT_EQ(ChartXCaption(), "Sample Number");
  g_SystemType = 18;
  EXPECT_EQ(ChartXCaption(), "   Seconds");
  // The list flag wins over the system type, which is still 18 here.
  g_LoadedByQmtList = 1;
  EXPECT_EQ(ChartXCaption(), "  Time (sec)");

  g_TimeSeries.SetGps(kGpsLatitude, 2, 38.5);
  g_TimeSeries.SetGps(kGpsLongitude, 2, -77.25);
  g_SystemType = 3;
  EXPECT_EQ(ChartGpsText(2), "GPS Data\r\n   Latitude:   38.500000\r\nLongitude: -77.250000");
  // This flag wins over type 3: five decimals instead of six, an elevation line, and a text of its
  // own for sample 1, which has no position.
  g_LoadedByN42Ardims = 1;
  EXPECT_EQ(ChartGpsText(1), "GPS: Not Available");
  EXPECT_EQ(ChartGpsText(2), "Latitude: 38.50000\r\nLongitude: -77.25000\r\nElevation: 0.00000");
  g_LoadedByN42Ardims = 0;

  // The portal systems show the read result's text; the two mobile readers' text is made from the
  // sample's position first.
  g_SystemType = 9;
  g_ReadGpsText = "GPS Data\r\nLat: 38.5\r\nLong: NA";
  EXPECT_EQ(ChartGpsText(2), "GPS Data\r\nLat: 38.5\r\nLong: NA");
  g_SystemType = 18;
  g_LoadedByRsvBinary = 1;
  g_TimeSeries.SetGps(kGpsElevation, 2, 112.3);
  const std::string mobile = "   Latitude:   38.500000\r\nLongitude: -77.250000\r\nElevation: 112.3";
  EXPECT_EQ(ChartGpsText(2), mobile);
  // The text built for the sample also replaces the stored read result.
  EXPECT_EQ(g_ReadGpsText, mobile);
  g_SystemType = 5;
  // Type 5 shows nothing, even though g_ReadGpsText still holds the mobile text.
  EXPECT_EQ(ChartGpsText(2), "");
}

TEST_F(ChartBuildTest, SampleGpsTextOfSystemsWithAPositionPerSample) {
  g_TimeSeries.SetGps(kGpsLatitude, 3, -33.25);
  g_TimeSeries.SetGps(kGpsLongitude, 3, 151.125);
  const std::string fix = "GPS Data\r\n   Latitude:   -33.250000\r\nLongitude: 151.125000";
  struct Case {
    // Types 26 and 102 qualify by themselves, type 7 only through the N42 flag. In the other rows
    // the caller's text must survive, so the function may not clear it first.
    int systemType, n42v2011System, sample;
    std::string expected;
  } cases[] = {
      {26, 0, 3, fix},
      {102, 0, 3, fix},
      {7, 1, 3, fix},
      {26, 0, 2, "before"},  // no latitude: unchanged
      {7, 0, 3, "before"},   // another kind of file
      {104, 0, 3, "before"},
  };
  for (const Case& c : cases) {
    g_SystemType = c.systemType;
    g_LoadedByN42v2011System = c.n42v2011System;
    std::string text = "before";
    ApplySampleGpsText(c.sample, text);
    EXPECT_EQ(text, c.expected) << c.systemType << " " << c.n42v2011System << " " << c.sample;
  }
}

TEST_F(ChartBuildTest, MenuRulesBySystemType) {
  struct Case {
    // Fields a row leaves out keep their defaults. Compare rows to see what a flag does: a count
    // rate series hides the sum button for type 88, but not in the type 18 row, which is also list
    // mode. The daily log row has neither the sample one command nor the sum button.
    ChartMenuInput in;
    bool exportDisplay, energy, useSampleOne, setBackground, graphicsShown, sum;
  } cases[] = {
      {{.systemType = 1}, true, false, false, false, false, true},
      {{.systemType = 3, .mpsFile = true}, true, true, false, true, true, true},
      {{.systemType = 7}, false, false, true, true, true, true},
      {{.systemType = 104}, true, false, false, true, false, true},
      {{.systemType = 9, .dailyLog = true}, false, false, false, true, true, false},
      {{.systemType = 88, .countRateSeries = true}, false, false, true, true, false, false},
      {{.systemType = 26, .fileBackgroundSample = 1}, false, false, true, true, false, true},
      {{.systemType = 18, .countRateSeries = true, .listMode = true, .exportReaderFile = true, .neutronListMode = true},
       true, false, true, true, true, true},
      {{.systemType = 24, .energyWindows = true}, false, true, true, true, true, true},
      // The ICD1 ORTEC reader has no chart mode: no discrimination for its files.
      {{.systemType = 5, .energyWindows = true, .icd1Ortec = true}, true, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.systemType);
    const ChartMenuState m = ChartMenuRules(c.in);
    EXPECT_EQ(m.exportDisplay, c.exportDisplay);
    EXPECT_EQ(m.energyDiscrimination, c.energy);
    EXPECT_EQ(m.useSampleOne, c.useSampleOne);
    EXPECT_EQ(m.setBackground, c.setBackground);
    EXPECT_EQ(m.detectorGraphicsShown, c.graphicsShown);
    EXPECT_EQ(m.sumButton, c.sum);
  }
  // List mode renames the sum button and the detector button, and rules out adding to the
  // displayed samples.
  const ChartMenuState lmx = ChartMenuRules({.systemType = 18, .countRateSeries = true, .listMode = true,
                                             .neutronListMode = true});
  EXPECT_EQ(lmx.sumCaption, "Re-Analyze");
  EXPECT_EQ(lmx.detectorGraphicsCaption, "Display\rDetector\rCounts");
  EXPECT_FALSE(lmx.addToDisplayed);
}

}  // namespace
