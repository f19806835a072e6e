// The finder's detector class from the file's texts and its caller, the search range, the presets
// and the LaBr-against-NaI test.
#include "peaks/DetectorClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "peaks/SpectrumShape.h"
#include "stores/AppStores.h"
#include "stores/CalibrationStores.h"
#include "stores/IdentStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"

namespace {

class DetectorClassTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllStores(); }
  void TearDown() override { ResetAllStores(); }
  static void File(int channels, const char* name, const char* device, const char* instrument) {
    g_PrimaryChannelCount = channels;
    std::strncpy(g_DisplayedFileName, name, kFilePathSize - 1);
    g_FileDevicePath = device;
    std::strncpy(g_FileInstrumentInfo, instrument, kInstrumentInfoSize - 1);
  }
};

TEST_F(DetectorClassTest, TheClassFollowsTheTextsThenTheCaller) {
  enum Caller { kUser, kIdentification, kSumTool };
  struct Case {
    int channels;
    const char* name;
    const char* device;
    const char* instrument;
    Caller caller;
    int callerValue;  // detector type or resolution class
    int expected, usable;
  } cases[] = {
      {1024, "a.spe", "", "", kUser, 0, 0, 983},
      {4071, "a.spe", "", "", kUser, 0, 2, 4069},
      {4096, "Run HPGe 3.spe", "", "", kUser, 0, 2, 4094},
      {1024, "NaI and CZT.spe", "", "", kUser, 0, 4, 983},
      {1024, "czt then nai.spe", "", "", kUser, 0, 4, 983},
      {1024, "labr.spe", "", "", kUser, 0, 3, 983},
      {1024, "a.spe", "DEV/labr", "", kUser, 0, 0, 983},
      {1024, "a.spe", "DEV/LABR", "", kUser, 0, 3, 983},
      {1024, "a.spe", "", "Totem Plus 2", kUser, 0, 1, 983},
      {1024, "a.spe", "MORVIL/AMPTEK", "", kUser, 0, 3, 983},
      {2048, "a.spe", "MORVIL/AMPTEK", "", kUser, 0, 0, 1966},
      {1024, "a.spe", "MORVIL/AMPTEK/CZT", "", kUser, 0, 4, 983},
      {256, "hpge.spe", "", "", kUser, 0, 1, 245},
      {4096, "hpge.spe", "BRUKER/RADSENTRY/1", "", kUser, 0, 1, 3932},
      {1024, "hpge.spe", "", "", kIdentification, 4, 3, 983},
      {1024, "nai.spe", "", "", kIdentification, 1, 2, 1022},
      {1024, "nai.spe", "", "", kIdentification, 5, 4, 983},
      // The NaI type on a file that names no detector leaves the class to the spectrum's vote;
      // a named detector or a long spectrum takes the type as it is.
      {1024, "a.spe", "", "", kIdentification, 3, 0, 983},
      {1024, "labr.spe", "", "", kIdentification, 3, 1, 983},
      {8192, "a.spe", "", "", kIdentification, 3, 1, 7864},
      {1024, "hpge.spe", "", "", kSumTool, 0, 1, 983},
      {1024, "a.spe", "", "", kSumTool, 1, 2, 1022},
      {1024, "a.spe", "", "", kSumTool, 2, 3, 983},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    File(c.channels, c.name, c.device, c.instrument);
    g_FinderCalledByIdentification = c.caller == kIdentification;
    g_FinderCalledBySumTool = c.caller == kSumTool;
    g_DetectorTypeIndex = c.caller == kIdentification ? c.callerValue : 0;
    g_DetectorResolutionMask = c.caller == kSumTool ? c.callerValue : 0;
    const int detectorClass = ChooseDetectorClass();
    EXPECT_EQ(detectorClass, c.expected) << c.channels << " " << c.name << " " << c.device;
    EXPECT_EQ(UsableChannelCount(c.channels, detectorClass), c.usable) << c.name;
  }
}

TEST_F(DetectorClassTest, TheStartChannelIsOneLowerForNaIAboveFive) {
  struct Case {
    int top, detectorClass, expected;
  } cases[] = {{5, 1, 5}, {6, 1, 5}, {6, 0, 5}, {6, 2, 6}, {6, 3, 6}};
  for (const Case& c : cases) {
    ResetAllStores();
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 1.0, 0.0, 0.0, 0.0});
    g_PrimaryChannelCount = 400;
    for (int ch = 0; ch < 400; ++ch) g_PrimaryCounts[ch + 1] = 100;
    g_PrimaryCounts[c.top + 1] = 150;
    EXPECT_EQ(SearchStartChannel(c.detectorClass), c.expected) << c.top << " " << c.detectorClass;
    EXPECT_EQ(g_ContinuumStartChannel, c.expected);
  }
}

// A NaI threshold edge rising over six channels to a slowly falling continuum: the search starts
// on the channel after its top, where the scan would leave it on the edge below the maximum.  A
// one-channel edge, and a rise that is a peak's flank (the counts fall away after its top), keep
// the scan's start; so do the other classes.
TEST_F(DetectorClassTest, TheNaIStartStepsPastAThresholdEdgeThatRisesToAContinuum) {
  enum Shape { kSlowEdge, kSharpEdge, kPeakFlank };
  struct Case {
    Shape shape;
    int detectorClass;
    bool past;
  } cases[] = {{kSlowEdge, 1, true},  {kSlowEdge, 0, true},   {kSlowEdge, 2, false},
               {kSharpEdge, 1, false}, {kPeakFlank, 1, false}};
  for (const Case& c : cases) {
    ResetAllStores();
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 3.0, 0.0, 0.0, 0.0});
    g_PrimaryChannelCount = 1024;
    for (int ch = 0; ch < 1024; ++ch) {
      const double continuum = ch < 5 ? 0.0 : 3000.0 * std::exp(-ch / 100.0) + 20.0;
      double v = continuum;
      if (c.shape == kSlowEdge && ch < 11) v *= (ch - 5.0) / 6.0;
      if (c.shape == kPeakFlank) v = 200.0 + 40000.0 * std::exp(-0.5 * std::pow((ch - 14.0) / 2.5, 2.0));
      g_PrimaryCounts[ch + 1] = std::max(0.0, v);
    }
    const int scanned = ScanSpectrumShape(1024, g_PrimaryCounts + 1, c.detectorClass);
    const int expected = c.past ? 12 : scanned > 5 && c.detectorClass < 2 ? scanned - 1 : scanned;
    EXPECT_EQ(SearchStartChannel(c.detectorClass), expected) << c.shape << " " << c.detectorClass << " " << scanned;
  }
}

TEST_F(DetectorClassTest, ThePresetsSetGuessesAndCurveAndSomeDevicesFixTheClass) {
  struct Case {
    const char* what;
    int detectorClass, channels;
    const char* device;
    int riidEye;
    double quadratic;
    double guesses[5];
    double c0, c1, c2;
    int after;
  } cases[] = {
      {"NaI", 0, 1024, "", 0, 0, {25, 20, 8, 5, 4}, 0, 0.8, 0, 0},
      {"NaI, 256 channels", 1, 256, "", 0, 0, {30, 25, 7, 4, 3}, 0, 0.4, 0, 1},
      {"HPGe", 2, 8192, "", 0, 0, {2.0, 1.6, 0.35, 0.2, 0.15}, 0, 0.001, 0, 2},
      {"LaBr", 3, 1024, "", 0, 0, {15, 10, 4, 2.5, 2}, 0, 0.4, 0, 3},
      {"CZT", 4, 1024, "", 0, 0, {15, 10, 1.7, 0.9, 0.6}, 0, 0.05, 0, 4},
      {"Raider", 1, 1024, "X/RAIDER/CZT", 0, 0, {10, 8, 2, 1.5, 1}, 0, 0.1, 0, 4},
      {"SAM940 keeps the NaI guesses", 0, 1024, "SAM940/", 0, 0, {25, 20, 8, 5, 4}, 2.5, 0.0001, 0.0001, 1},
      {"RIIDEye", 3, 1024, "", 1, 0, {15, 10, 4, 2.5, 2}, 4.5, 0.0001, 0.0001, 1},
      {"RadSentry, flat", 2, 4096, "BRUKER/RADSENTRY/", 0, 0, {18, 15, 7.5, 5, 4}, 0, 0.001, 0, 1},
      {"RadSentry, curved", 2, 4096, "BRUKER/RADSENTRY/", 0, 0.001, {18, 15, 7.5, 5, 4}, 0, 0.1, 0.0001, 1},
  };
  for (const Case& c : cases) {
    ResetAllStores();
    g_FileDevicePath = c.device;
    g_LoadedByN42RiidEye = c.riidEye;
    g_ReadResolution = 4.5;
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 1.0, c.quadratic, 0.0, 0.0});
    EXPECT_EQ(ApplyDetectorPresets(c.detectorClass, c.channels), c.after) << c.what;
    for (int k = 0; k < kFwhmGuessCount; ++k) EXPECT_DOUBLE_EQ(g_FwhmGuessPercent[k], c.guesses[k]) << c.what;
    EXPECT_DOUBLE_EQ(g_FwhmCurve.C0, c.c0) << c.what;
    EXPECT_DOUBLE_EQ(g_FwhmCurve.C1, c.c1) << c.what;
    EXPECT_DOUBLE_EQ(g_FwhmCurve.C2, c.c2) << c.what;
  }
}

// A search peak at a channel with its width, area and significance over the continuum.
SearchPeak TrialPeak(double channel, double fwhm, double area, double significance) {
  SearchPeak p;
  p.centroid = channel, p.fwhm = fwhm, p.area = area;
  p.areaSigma = std::sqrt(area + 2.0 * (area / significance) * (area / significance));
  return p;
}

// The class follows what the strong peaks' widths measure, not how many peaks lean each way; peaks
// whose width cannot be judged say nothing, and with nothing to judge NaI stays.  Curves of 4 and 8
// channels at channel 100, 3 keV a channel.
TEST_F(DetectorClassTest, TheStrongPeaksWidthsChooseLabrOrNaI) {
  const FwhmCurve trial{0.0, 0.4, 0.0};
  const FwhmCurve nai{0.0, 0.8, 0.0};
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0.0, 3.0, 0.0, 0.0, 0.0});
  const auto w = [](const FwhmCurve& c, double x) { return CurveWidth(c, x); };
  const SearchPeak narrowStrong = TrialPeak(100, 4.0, 1e5, 300), wideStrong = TrialPeak(200, w(nai, 200), 1e5, 300);
  const SearchPeak narrowWeak = TrialPeak(400, w(trial, 400), 3000, 40);
  SearchPeak flagged = narrowStrong;
  flagged.flag = 1;
  const struct {
    const char* what;
    std::vector<SearchPeak> peaks, trialPeaks;  // of the NaI search and of the trial search
    bool labr;
  } cases[] = {
      {"one strong narrow peak against three weaker NaI-wide ones",
       {narrowStrong, TrialPeak(200, w(nai, 200), 3000, 40), TrialPeak(300, w(nai, 300), 3000, 40),
        TrialPeak(400, w(nai, 400), 3000, 40)},
       {},
       true},
      {"one strong NaI-wide peak against three weaker narrow ones",
       {wideStrong, TrialPeak(300, w(trial, 300), 3000, 40), narrowWeak, TrialPeak(500, w(trial, 500), 3000, 40)},
       {},
       false},
      // 9 channels apart, more than the 4.8 at which two 5.7-channel peaks add up to one maximum.
      {"a NaI-wide peak the trial search resolves into two",
       {wideStrong, narrowWeak},
       {TrialPeak(196, 5.7, 5e4, 200), TrialPeak(205, 5.7, 5e4, 200)},
       true},
      {"a NaI-wide peak the trial search splits into overlapping components",
       {wideStrong, narrowWeak},
       {TrialPeak(198, 5.7, 5e4, 200), TrialPeak(202, 5.7, 5e4, 200)},
       false},
      {"a narrow peak beside a neighbour clear of it", {narrowStrong, TrialPeak(107, 4.2, 1e4, 60)}, {}, true},
      {"nothing judged", {}, {}, false},
      {"a narrow peak of 250 counts", {TrialPeak(200, w(trial, 200), 250, 40)}, {}, false},
      {"a narrow peak of significance 19", {TrialPeak(200, w(trial, 200), 3000, 19)}, {}, false},
      {"a narrow peak below 100 keV", {TrialPeak(30, w(trial, 30), 3000, 40)}, {}, false},
      {"a narrow peak overlapping its neighbour",
       {TrialPeak(200, w(trial, 200), 3000, 40), TrialPeak(209, 11.0, 3000, 40)},
       {},
       false},
      {"a peak far narrower than either curve", {TrialPeak(200, 2.0, 3000, 40)}, {}, true},
      {"a hump far wider than the NaI curve", {TrialPeak(200, 17.0, 1e5, 300), narrowWeak}, {}, true},
      {"a flagged narrow peak", {flagged}, {}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrongPeaksFollowLabr(c.peaks.data(), static_cast<int>(c.peaks.size()), c.trialPeaks.data(),
                                    static_cast<int>(c.trialPeaks.size()), nai, trial),
              c.labr)
        << c.what;
  }
}

}  // namespace
