/*
 * Checks how a displayed spectrum becomes library file text: an SPE record whose ID line carries a
 * marker and the analyst's description. The fixture fills the display, peak and calibration stores
 * and the window's date and time boxes, which the formatter draws on together. Formatting also
 * writes back to a store, so the stores are reset around each fixture test.
 */
#include "writers/LibraryFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "load/SpectrumDefaults.h"
#include "platform/ScratchFolder.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "writers/WriterTestSupport.h"

namespace {

TEST(LibraryDescription, KeepsTheTextAfterAMarkerTheAnalystTypedAgain) {
  // The marker is cut off along with an extra colon and the blanks around the rest. Text without a
  // marker keeps its blanks, as the last case shows.
  struct Case {
    const char* entered;
    const char* kept;
  } cases[] = {{"Cs-137 check source", "Cs-137 check source"},
               {"Vantorel Library File: Co-60 at 1 m", "Co-60 at 1 m"},
               {"Vantorel Library File:: spaced  ", "spaced"},
               // Further on, the marker's length is cut from the start.
               {"Old Vantorel Library File: Ba-133", "ile: Ba-133"},
               {"  untouched  ", "  untouched  "}};
  for (const Case& c : cases) EXPECT_EQ(LibraryDescription(c.entered), c.kept) << c.entered;
}

class LibraryFileText : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_DisplaySlot = 1;
    // The description in the file is the one passed to the formatter, so this stored text must not
    // turn up in it.
    std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", "unused");
    g_RecordLiveTimes[1] = 60.0;
    g_RecordRealTimes[1] = 61.5;
    controls_->SetControlText(kDateBoxId, "3-Feb-2007");
    controls_->SetControlText(kTimeBoxId, "10:11:12");
    g_PrimaryChannelCount = 4;
    const double counts[] = {12, 0.25, 0.05, 900};
    // The displayed counts start at index 1, while the loaded counts below are copied in from
    // index 0.
    std::copy(std::begin(counts), std::end(counts), g_PrimaryCounts + 1);
    const double loaded[] = {0, 100, 500, 900};
    g_LoadedCounts.Set(3, 0);
    std::copy(std::begin(loaded), std::end(loaded), g_LoadedCounts.Span(0, 4));
    // The gain of 3 shows up in the calibration lines but not in the label lines, which give 2.000
    // for the label stored at 2.
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 3.0;
    g_PeakLabelCount = 3;
    g_PeakLabels[0] = {1, "Cs-137"};
    g_PeakLabels[1] = {2, "K-40"};
    g_PeakLabels[2] = {3, "Pb X-ray"};
    g_PeakLabelsShown = 1;
  }
  void TearDown() override {
    g_LoadedCounts.Release();
    ResetAllStores();
  }
  // Supplies the controls that SetUp fills and the formatter takes the start date and time from.
  ControlsScope controls_;
};

TEST_F(LibraryFileText, TheMarkerLineOpensAnSpeRecordWithItsLabelsStrongestFirst) {
  const auto lines = CrLfLines(FormatLibraryFile("two\r\nlines"));
  ASSERT_GT(lines.size(), 12u);
  EXPECT_EQ(lines[0], "$SPEC_ID:");
  // A line break would split the marker line from its description.
  EXPECT_EQ(lines[1], "Vantorel Library File: two  lines");
  // Live time comes first, then real time.
  EXPECT_EQ(lines[3], "60.00000 61.50000");
  EXPECT_EQ(lines[5], "02/03/2007 10:11:12");
  // Formatting has a side effect: the date from the box, 3-Feb-2007, is left in the read store in
  // month/day/year form.
  EXPECT_EQ(g_ReadStartDate, "02/03/2007");
  // The range "0 3" numbers four channels from 0. Smaller fractions get more decimals: 0.25 has
  // four, 0.05 has six.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 12),
            (std::vector<std::string>{"$DATA:", "0 3", "12", "0.2500", "0.050000", "900"}));
  const auto labels = std::find(lines.begin(), lines.end(), "$PEAKLABELS:");
  ASSERT_NE(labels, lines.end());
  // K-40 precedes Cs-137 because the loaded counts at 2 and 1 are 500 and 100. The X-ray label
  // comes last even though the count at 3 is 900.
  EXPECT_EQ(std::vector<std::string>(labels + 1, labels + 4),
            (std::vector<std::string>{"2.000, \"K-40\"", "1.000, \"Cs-137\"", "3.000, \"Pb X-ray\""}));
  EXPECT_EQ(lines.back(), "$ENDRECORD:");

  g_PeakLabelsShown = 0;
  const auto hidden = CrLfLines(FormatLibraryFile("x"));
  EXPECT_EQ(std::find(hidden.begin(), hidden.end(), "$PEAKLABELS:"), hidden.end());
}

TEST_F(LibraryFileText, QuarticAndQuadraticCalibrationsWriteFiveOrThreeTerms) {
  g_PrimaryCalibration.coeffs[EnergyCalibration::kQuarticTerm] = 2e-12;
  for (const bool quartic : {true, false}) {
    // The form decides how many terms are written. In the second pass the quartic coefficient is
    // still set, yet only three terms may appear.
    g_PrimaryCalibration.form = quartic ? 5 : 3;
    const auto lines = CrLfLines(FormatLibraryFile("cal"));
    const auto fit = std::find(lines.begin(), lines.end(), "$ENER_FIT:");
    const auto mca = std::find(lines.begin(), lines.end(), "$MCA_CAL:");
    ASSERT_NE(fit, lines.end());
    ASSERT_NE(mca, lines.end());
    const std::string terms = quartic ? "0.000 3.000000 0.00000e+00 0.00000e+00 2.00000e-12" : "0.000 3.000000 0.00000e+00";
    EXPECT_EQ(*(fit + 1), terms);
    EXPECT_EQ(*(mca + 1), quartic ? "5" : "3");
    EXPECT_EQ(*(mca + 2), terms);
  }
}

}  // namespace
