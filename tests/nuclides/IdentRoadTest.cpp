// The road of an identification over a synthetic NaI spectrum: the finder, the peak table, the
// continuum and the library matching together.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "IdentLibraryFixture.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/IdentAnalysisRun.h"
#include "nuclides/IdentPeakTable.h"
#include "nuclides/IdentPreparation.h"
#include "nuclides/TelvaAnalysis.h"
#include "stores/CalibrationStores.h"
#include "stores/PlotStores.h"
#include "support/SyntheticSpectrum.h"

namespace {

class IdentRoadTest : public identfix::IdentLibraryTest {
 protected:
  // Replaces the fixture's 4096 channels and 1 keV calibration with the synthetic spectrum's own,
  // so it has to run before preparation. The library entries stay as they are.
  static void Show(const synth::NamedSpectrumSet& set) {
    const std::vector<double> counts = set.Noisy();
    g_SpectrumLoaded = 1;
    g_PrimaryChannelCount = static_cast<int>(counts.size());
    // The two arrays count differently: sample 0 goes to g_PrimaryCounts[1] but to
    // g_PlotPrimaryValues[0].
    for (size_t c = 0; c < counts.size(); ++c) g_PrimaryCounts[c + 1] = g_PlotPrimaryValues[c] = counts[c];
    const synth::Calibration& cal = set.model.calibration;
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{cal.offset, cal.gain, cal.quadratic, 0.0, 0.0});
    std::snprintf(g_DisplayedFileName, kFilePathSize, "%s", set.fileName.c_str());
  }
};

// Cobalt is in the library but must not appear in any row, while caesium must lead; potassium's
// place is left open.
TEST_F(IdentRoadTest, NaISpectrumFindsCaesiumFirst) {
  AddEntry("Cs-137", {{661.657, 85.1, "M0"}});
  AddEntry("Co-60", {{1173.2, 99.85, "M0"}, {1332.5, 99.98, "M0"}});
  AddEntry("K-40", {{1460.8, 10.7, "M0"}});
  Show(synth::MakeNamedSpectrum(synth::NamedSpectrum::NaI1024));
  ASSERT_TRUE(nuclides::PrepareIdentificationPeaks());
  EXPECT_GT(g_IdentPeaks.count, 2);
  EXPECT_EQ(g_IdentContinuum.valid, 1);
  EXPECT_EQ(g_IdentContinuum.shown, 1);
  // The finder flag must be down again once preparation returns; the flat-spectrum test asks the
  // same of the failing path.
  EXPECT_EQ(g_FinderCalledByIdentification, 0);
  EXPECT_GT(g_IdentFwhmCoeffs[0] + g_IdentFwhmCoeffs[1] + g_IdentFwhmCoeffs[2], 0.0);
  // An outcome other than Listed stops the test here, before rows[0] is read.
  ASSERT_EQ(nuclides::MatchLibrary([](const std::string&) {}), nuclides::MatchOutcome::Listed);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Cs-137");
  for (int i = 0; i < g_IdentResults.count; ++i) EXPECT_NE(g_IdentResults.rows[i].name, "Co-60");
}

// Both analyses run over the same stores, so the second replaces the first one's mark:
// g_ShownResultsAnalysis goes from 1 to 2. After the second run only cobalt's absence is checked,
// which would also hold for an empty list.
TEST_F(IdentRoadTest, BothButtonsListTheirNuclides) {
  AddEntry("Cs-137", {{661.657, 85.1, "M0"}});
  AddEntry("Co-60", {{1173.2, 99.85, "M0"}, {1332.5, 99.98, "M0"}});
  nuclides::BuildAddNuclideList();
  Show(synth::MakeNamedSpectrum(synth::NamedSpectrum::NaI1024));
  g_StoredCalibrationChoice = 1;
  nuclides::OnTelvaAnalysis();
  ASSERT_GT(g_IdentResults.count, 0);
  EXPECT_EQ(g_IdentResults.rows[0].name, "Cs-137");
  EXPECT_EQ(g_ShownResultsAnalysis, 1);
  EXPECT_EQ(g_FirstAnalysisRun, 1);
  EXPECT_EQ(g_IdentResultsShown, 1);
  EXPECT_EQ(g_IdentResults.rows[0].savedFactor, 1.0);
  nuclides::OnMerixAnalysis();
  EXPECT_EQ(g_ShownResultsAnalysis, 2);
  for (int i = 0; i < g_IdentResults.count; ++i) EXPECT_NE(g_IdentResults.rows[i].name, "Co-60");
}

// A found peak's height, which the continuum and the line heights use, is a Gaussian's: its area
// over sigma sqrt(2 pi).  The curve 6 + 0.1 sqrt(ch) + 0.005 ch gives 6 + 2 + 2 = 10 channels at
// channel 400, so sigma = 10 / 2.3548 = 4.2466 and an area of 1000 stands 1000 / (4.2466 * 2.5066)
// = 93.94 counts high.
TEST_F(IdentRoadTest, AFoundPeaksHeightIsItsAreaOverTheGaussianWidth) {
  // The initialiser runs from the linear term to the constant, the reverse of the formula above.
  g_FwhmCurve = FwhmCurve{0.005, 0.1, 6.0};
  // Half a keV per channel keeps energy and channel apart: 5 + 0.5 * 400 = 205 keV, while the
  // width stays 10 because it is in channels.
  g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{5, 0.5, 0, 0, 0});
  g_SearchSummary[0] = 1;
  g_SearchPeaks[0].centroid = 400.0;
  g_SearchPeaks[0].area = 1000.0;
  nuclides::CopySearchIntoIdentPeaks();
  ASSERT_EQ(g_IdentPeaks.count, 1);
  EXPECT_DOUBLE_EQ(g_IdentPeaks.fwhm[0], 10.0);
  EXPECT_DOUBLE_EQ(g_IdentPeaks.energy[0], 205.0);
  EXPECT_NEAR(g_IdentPeaks.amplitude[0], 93.94, 0.05);
}

// Equal counts in channels 1 to 99 leave no peak to find, so preparation must return false and
// still lower both finder flags.
TEST_F(IdentRoadTest, AFlatSpectrumHasNothingToMatch) {
  g_SpectrumLoaded = 1;
  g_PrimaryChannelCount = 99;
  for (int c = 0; c < 99; ++c) g_PrimaryCounts[c + 1] = 10.0;
  EXPECT_FALSE(nuclides::PrepareIdentificationPeaks());
  EXPECT_EQ(g_FinderCalledByIdentification, 0);
  EXPECT_EQ(g_FinderForAnalysis, 0);
}

}  // namespace
