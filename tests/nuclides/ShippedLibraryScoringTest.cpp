// The shipped identification library scored against peaks as a real spectrum gives them: found a
// little off the library energies (an approximate calibration) and with areas that do not follow
// the efficiency model exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "IdentLibraryFixture.h"
#include "calibration/EnergyConversion.h"
#include "nuclides/IdentScoring.h"
#include "nuclides/AddNuclide.h"
#include "nuclides/GammaLineTable.h"
#include "nuclides/IdentPreparation.h"
#include "nuclides/LibraryReaders.h"
#include "nuclides/TelvaAnalysis.h"
#include "platform/EmbeddedFiles.h"
#include "support/RealNaiSpectrum.h"

namespace {

class ShippedLibraryScoringTest : public identfix::IdentLibraryTest {
 protected:
  void SetUp() override {
    IdentLibraryTest::SetUp();
    const platform::EmbeddedFile* file = platform::FindEmbeddedFile(507);
    ASSERT_NE(file, nullptr);
    std::string failure;
    ASSERT_TRUE(nuclides::ParseLib3(
        std::string_view(reinterpret_cast<const char*>(file->bytes.data()), file->bytes.size()), failure))
        << failure;
  }
  static int Entry(const std::string& name) {
    for (size_t e = 0; e < g_Lib3Nuclides.size(); ++e)
      if (g_Lib3Nuclides[e].name == name) return static_cast<int>(e);
    return -1;
  }
  static double Score(const std::string& name) {
    nuclides::CollectLibraryLines(Entry(name));
    nuclides::ScoreNuclide();
    return g_NuclideScore.total;
  }
  // A peak at every line the detector column in force marks (letter other than '*'), its area
  // `area` times the line's emission probability: a crystal that stops nearly every photon of a
  // few hundred keV or less sees each line in proportion to its emission.
  static void PlantMarkedLines(const std::string& name, double area) {
    const auto& n = g_Lib3Nuclides[Entry(name)];
    for (int j = n.firstLine; j < n.firstLine + n.lineCount; ++j) {
      const auto& l = g_Lib3Lines[j];
      const char letter = l.codes[2 * g_Lib3DetectorColumn];
      if (letter != '*' && letter != 0) AddPeak(l.energy, area * l.intensity);
    }
  }
  static std::vector<std::string> TelvaNames() {
    nuclides::MatchLibrary([](const std::string&) {});
    std::vector<std::string> names;
    for (int i = 0; i < g_IdentResults.count; ++i) names.push_back(g_IdentResults.rows[i].name);
    return names;
  }
  // The line-table analysis over the peaks, each with its area and its spread.
  static std::vector<std::string> MerixNames() {
    EXPECT_TRUE(nuclides::BuildAddNuclideList());
    g_GammaLineView = nuclides::PeakGammaLineView();
    for (int p = 0; p < g_IdentPeaks.count; ++p) {
      g_SearchPeaks[p].area = g_IdentPeaks.area[p];
      g_SearchPeaks[p].areaSigma = std::sqrt(g_IdentPeaks.area[p]);
    }
    EXPECT_EQ(nuclides::MatchGammaLineTable(), nuclides::MatchOutcome::Listed);
    std::vector<std::string> names;
    for (int i = 0; i < g_IdentResults.count; ++i) names.push_back(g_IdentResults.rows[i].name);
    return names;
  }
  // The line-table analysis of NaI peaks given as {keV, area, FWHM in keV}.
  template <size_t N>
  static std::vector<std::string> NaiMerixNames(const double (&peaks)[N][3]) {
    g_DetectorTypeIndex = 3;
    g_Lib3DetectorColumn = 1;
    g_AddNuclideListType = -1;
    nuclides::LoadDetectorModel();
    for (const auto& [kev, area, fwhm] : peaks) g_IdentPeaks.fwhm[AddPeak(kev, area)] = fwhm;
    return MerixNames();
  }
  static bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Place in the list, the list's length when not listed.
  static size_t Place(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  }
  // A peak as the search hands it over: at the channel of `kev` under the calibration in force,
  // with its area and the area's standard deviation (the noise of the continuum under it).
  static int AddSearchPeak(double kev, double area, double areaSigma) {
    const int p = AddPeak(kev, area);
    g_IdentPeaks.centroid[p] = EnergyToChannel(kev);
    g_SearchPeaks[p].centroid = g_IdentPeaks.centroid[p];
    g_SearchPeaks[p].area = area;
    g_SearchPeaks[p].areaSigma = areaSigma;
    return p;
  }
};

// Peaks 0.3 FWHM above their lines (3 channels of 10), the second Co-60 line with 30% more area
// than expected: a key line found like this keeps its nuclide.
TEST_F(ShippedLibraryScoringTest, KeyLinesFoundSlightlyOffKeepTheirNuclide) {
  ASSERT_GE(Entry("Cs-137"), 0);
  ASSERT_GE(Entry("Co-60"), 0);
  AddPeak(661.657 + 3.0, 1e5);
  EXPECT_GT(Score("Cs-137"), g_ScoreThreshold);

  g_IdentPeaks.count = 0;
  AddPeak(1173.23 + 3.0, 1e5);
  // The NaI curve gives 6.205152e-5 at 1173.23 keV and 4.978909e-5 at 1332.49 keV.
  AddPeak(1332.49 + 3.0, 1.3e5 * 4.978909e-5 / 6.205152e-5);
  EXPECT_GT(Score("Co-60"), g_ScoreThreshold);
  EXPECT_EQ(g_NuclideScore.accepted, 2);
}

// With the LaBr3 type, the efficiency of lines of a few keV stays sane: the spectrum of each source,
// one peak per line the LaBr3 column marks, lists it.
TEST_F(ShippedLibraryScoringTest, LabrSourcesWithLowEnergyKeyLinesAreListed) {
  g_DetectorTypeIndex = 4;
  g_Lib3DetectorColumn = 2;
  nuclides::LoadDetectorModel();
  g_FwhmCurve.C0 = 3.0;
  for (const char* name : {"Co-57", "Am-241"}) {
    SCOPED_TRACE(name);
    g_IdentPeaks.count = 0;
    PlantMarkedLines(name, 1e5);
    ASSERT_GE(g_IdentPeaks.count, 1);
    EXPECT_GT(Score(name), g_ScoreThreshold);
    EXPECT_TRUE(Listed(TelvaNames(), name));
  }
}

// One NaI peak at 140.5 keV is Tc-99m's only line.  Mo-99's 140.5 keV line and its 181 keV line,
// 2.7 FWHM away, both land on that peak: one peak explained twice is still one line seen, so
// Mo-99 does not push Tc-99m down.
TEST_F(ShippedLibraryScoringTest, ASinglePeakAt140KeVNamesTechnetiumFirst) {
  g_FwhmCurve.C0 = 15.0;
  AddPeak(140.511, 1e5);
  const std::vector<std::string> names = TelvaNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "Tc-99m");
}

// A Co-57 spectrum: its two lines, nothing else.  A beta emitter whose only line near 122 keV
// comes in a few decays in 100 000 is not named beside it.
TEST_F(ShippedLibraryScoringTest, ACobaltSpectrumNamesCobaltFirst) {
  AddPeak(122.061, 1e5);
  // The NaI curve gives 5.525052e-4 at 122.061 keV and 5.609805e-4 at 136.474 keV.
  AddPeak(136.474, 1e5 * 0.1068 * 5.609805e-4 / (0.856 * 5.525052e-4));
  const std::vector<std::string> names = TelvaNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "Co-57");
  EXPECT_FALSE(Listed(names, "Pm-147"));
}

// Yb-169's six strongest gamma lines: the line-table analysis names Yb-169 among its answers.
TEST_F(ShippedLibraryScoringTest, TheLineTableAnalysisCanNameYtterbium) {
  // keV, photons per decay, the NaI curve's efficiency there.
  const double lines[][3] = {{63.121, 0.442, 3.430849e-4},  {109.78, 0.175, 5.356799e-4},
                             {130.524, 0.113, 5.587453e-4}, {177.214, 0.222, 5.444638e-4},
                             {197.958, 0.358, 5.238105e-4}, {307.738, 0.101, 3.914921e-4}};
  for (const auto& [kev, yield, efficiency] : lines) AddPeak(kev, 1e5 * yield * efficiency);
  const std::vector<std::string> names = MerixNames();
  EXPECT_TRUE(Listed(names, "Yb-169")) << ::testing::PrintToString(names);
}

// With the LaBr3 type, only the peaks a LaBr3 finder keeps (none below about 50 keV), their areas
// as the lines and the efficiency give them: each source is listed.
TEST_F(ShippedLibraryScoringTest, LabrSourcesAreListedOnThePeaksTheFinderKeeps) {
  g_DetectorTypeIndex = 4;
  g_Lib3DetectorColumn = 2;
  nuclides::LoadDetectorModel();
  g_FwhmCurve.C0 = 3.0;
  const struct {
    const char* name;
    std::vector<std::array<double, 3>> lines;  // keV, photons per decay, the LaBr3 curve's efficiency
  } sources[] = {
      {"Am-241", {{59.541, 0.359, 2.025941e-4}}},
      {"Co-57", {{122.061, 0.856, 1.903407e-4}, {136.474, 0.1068, 1.858935e-4}}},
      {"Ga-67", {{93.311, 0.392, 1.951034e-4}, {184.577, 0.212, 1.650995e-4}, {300.219, 0.168, 1.139800e-4}}},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    g_IdentPeaks.count = 0;
    for (const auto& [kev, yield, efficiency] : source.lines) AddPeak(kev, 1e6 * yield * efficiency);
    EXPECT_TRUE(Listed(TelvaNames(), source.name));
  }
}

// Weapons-grade plutonium on NaI: Pu-241 gives about nine times Pu-239's decays.  Peaks at the
// gamma lines a scintillator resolves, with the areas those lines and the efficiency give: both
// nuclides are listed.  An americium spectrum (59.5 keV alone) names neither.
TEST_F(ShippedLibraryScoringTest, PlutoniumIsNamedOnNaIByItsGammaLines) {
  g_FwhmCurve.C0 = 15.0;
  // keV, photons per decay, the NaI curve's efficiency there.
  const double pu239[][3] = {{38.661, 1.044e-04, 1.476902e-4}, {51.624, 2.722e-04, 2.564472e-4},
                             {129.296, 6.31e-05, 5.580747e-4}, {375.054, 1.554e-05, 3.225638e-4},
                             {413.713, 1.466e-05, 2.893333e-4}};
  const double pu241[][3] = {{59.536, 8.4634e-06, 3.176239e-4}, {208.0, 5.2007e-06, 5.124071e-4}};
  const double decays = 1e10;
  for (const auto& [kev, yield, efficiency] : pu239) AddPeak(kev, decays * yield * efficiency);
  for (const auto& [kev, yield, efficiency] : pu241) AddPeak(kev, 9 * decays * yield * efficiency);
  const std::vector<std::string> plutonium = TelvaNames();
  EXPECT_TRUE(Listed(plutonium, "Pu-239")) << ::testing::PrintToString(plutonium);
  EXPECT_TRUE(Listed(plutonium, "Pu-241")) << ::testing::PrintToString(plutonium);
  const std::vector<std::string> lineTable = MerixNames();
  EXPECT_TRUE(Listed(lineTable, "Pu-239")) << ::testing::PrintToString(lineTable);

  g_IdentPeaks.count = 0;
  AddPeak(59.541, 1e6);
  const std::vector<std::string> americium = TelvaNames();
  EXPECT_TRUE(Listed(americium, "Am-241")) << ::testing::PrintToString(americium);
  EXPECT_FALSE(Listed(americium, "Pu-239"));
  EXPECT_FALSE(Listed(americium, "Pu-241"));
}

// Peaks of ordinary sources beside weak plutonium lines, as real spectra give them: neither
// analysis names any plutonium.  A Tc-99m NaI spectrum has a small side peak at 128 keV within the
// 140.5 keV peak's width, where Pu-239's 129.3 keV line lands (its 141.66 keV line of 3e-7 per
// decay takes the main peak); a Cs-137 peak beside it takes Pu-239's 658.9 keV line of 1e-7 per
// decay.  On HPGe one peak at 20.4 keV, 0.8 keV wide, holds both U L X-rays that follow every
// plutonium decay.
TEST_F(ShippedLibraryScoringTest, PeaksNearWeakPlutoniumLinesNameNoPlutonium) {
  struct Peak {
    double kev, area, fwhm;  // FWHM in channels of 1 keV
  };
  const struct {
    const char* what;
    const char* source;  // the line-table analysis must list it ("": it lists nothing here)
    int type, column;
    double curve;
    std::vector<Peak> peaks;
  } cases[] = {
      {"Tc-99m", "Tc-99m", 3, 1, 14.0, {{128.0, 6e3, 14.0}, {140.511, 1e5, 14.0}}},
      {"Tc-99m and Cs-137", "Tc-99m", 3, 1, 14.0, {{128.0, 6e3, 14.0}, {140.511, 1e5, 14.0}, {661.657, 1.28e5, 45.0}}},
      {"HPGe L X-rays", "", 2, 0, 0.8, {{20.4, 5e4, 0.8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_DetectorTypeIndex = c.type;
    g_Lib3DetectorColumn = c.column;
    g_AddNuclideListType = -1;  // the list is built again for this type
    nuclides::LoadDetectorModel();
    g_FwhmCurve.C0 = c.curve;
    g_IdentPeaks.count = 0;
    for (const Peak& p : c.peaks) g_IdentPeaks.fwhm[AddPeak(p.kev, p.area)] = p.fwhm;
    const std::vector<std::string> telva = TelvaNames(), merix = *c.source ? MerixNames() : std::vector<std::string>{};
    if (*c.source) {
      EXPECT_TRUE(Listed(merix, c.source)) << ::testing::PrintToString(merix);
    }
    for (const std::string& name : telva) EXPECT_FALSE(name.starts_with("Pu-")) << ::testing::PrintToString(telva);
    for (const std::string& name : merix) EXPECT_FALSE(name.starts_with("Pu-")) << ::testing::PrintToString(merix);
  }
}

// Two NaI peaks 12.9 keV apart at Pu-239's 38.7 and 51.6 keV lines, 10 and 15 keV wide: the wider
// one's FWHM spans both, so to the line-table analysis they are one broad feature, not the two
// separate peaks a plutonium entry needs.
TEST_F(ShippedLibraryScoringTest, PlutoniumLinesWithinTheWiderPeaksWidthAreNotTwoPeaks) {
  g_DetectorTypeIndex = 3;
  g_Lib3DetectorColumn = 1;
  g_AddNuclideListType = -1;
  nuclides::LoadDetectorModel();
  g_FwhmCurve.C0 = 12.0;
  g_IdentPeaks.fwhm[AddPeak(38.661, 1.5e4)] = 10.0;
  g_IdentPeaks.fwhm[AddPeak(51.624, 7e4)] = 15.0;
  const std::vector<std::string> merix = MerixNames();
  for (const std::string& name : merix) EXPECT_FALSE(name.starts_with("Pu-")) << ::testing::PrintToString(merix);
}

// The peaks a real NaI Ba-133 spectrum hands over (a source 100 cm away; its calibration reads
// every peak 2-6 % high), widths in keV.  Pu-239's lines of 1e-8 to 2e-5 per decay land on them by
// the dozen, two of them (375 and 203.5 keV) on separate peaks, while its strong lines at 38.7,
// 51.6 and 129.3 keV meet none: the line-table analysis lists Ba-133 and no plutonium.
TEST_F(ShippedLibraryScoringTest, WeakPlutoniumLinesOnABariumSpectrumNameNoPlutonium) {
  const double peaks[][3] = {{32.4, 311575, 10.9},  {86.1, 430143, 16.3},  {168.6, 51311, 22.2},
                             {194.0, 25688, 23.7},  {283.2, 98797, 28.7},  {310.1, 222326, 30.0},
                             {362.7, 602627, 32.5}, {662.3, 550, 44.9},    {719.7, 377, 47.0},
                             {972.5, 528, 55.6},    {1100.6, 179, 59.8},   {1266.9, 181, 64.9},
                             {2537.8, 133, 98.9}};
  const std::vector<std::string> merix = NaiMerixNames(peaks);
  EXPECT_TRUE(Listed(merix, "Ba-133")) << ::testing::PrintToString(merix);
  for (const std::string& name : merix) EXPECT_FALSE(name.starts_with("Pu-")) << ::testing::PrintToString(merix);
}

// The same kind of spectrum (a bare Ba-133 source at 200 cm) with its gain moved 3 % up and the
// calibration kept: every peak reads 3 % high, its X-ray and 81 keV peaks miss Ba-133's lines, and
// dozens of Pu-239 lines of 1e-8 to 1e-6 per decay each find one of the broad peaks while its
// 38.7 and 51.6 keV lines only graze the 33.6 and 57.7 keV ones.  Summed, those weak lines put
// Pu-239 first of the line-table analysis; no plutonium may stand in its first three.
TEST_F(ShippedLibraryScoringTest, WeakPlutoniumLinesDoNotCarryPlutoniumOnAMiscalibratedBariumSpectrum) {
  const double peaks[][3] = {{33.6, 145994, 10.7},  {57.7, 20394, 13.1},   {72.1, 28382, 14.4},  {88.6, 198655, 15.6},
                             {125.7, 5572, 18.1},   {152.8, 11569, 19.7},  {173.6, 19060, 20.8}, {193.8, 11565, 21.8},
                             {290.6, 30012, 26.2},  {318.7, 85394, 27.3},  {374.8, 260583, 29.4}, {544.7, 191, 35.0},
                             {574.6, 189, 35.8},    {740.0, 312, 40.4},    {1144.5, 187, 49.8},  {1209.3, 126, 51.1},
                             {1272.2, 231, 52.4},   {1807.8, 206, 62.3},   {2088.3, 70, 66.9}};
  const std::vector<std::string> merix = NaiMerixNames(peaks);
  ASSERT_GE(merix.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_FALSE(merix[k].starts_with("Pu-")) << ::testing::PrintToString(merix);
}

// Vtest_M123_Cs137_Bare_250cm.n42, a real NaI spectrum of a bare Cs-137 source at 250 cm: one
// 662 keV peak of some 125,000 counts and little else.  The library matching names Cs-137 first:
// Zr-97, whose 657.9 keV line lands on that peak, matches its own strongest line (743.4 keV) far
// worse and does not take the peak from it.
TEST_F(ShippedLibraryScoringTest, ALoneStrongCaesiumPeakOfARealSpectrumNamesCaesiumFirst) {
  ASSERT_TRUE(realnai::Show("Vtest_M123_Cs137_Bare_250cm.n42"));
  g_AddNuclideListType = -1;
  nuclides::LoadDetectorModel();
  ASSERT_TRUE(nuclides::PrepareIdentificationPeaks());
  const std::vector<std::string> names = TelvaNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "Cs-137") << ::testing::PrintToString(names);
}

// Real NaI spectra of a bare Cs-137 source, through the search and the line-table analysis.  At
// 100 cm the search finds the backscatter (200 keV) and Compton (440 keV) humps, nearly twice a
// photopeak's width: matched as photopeaks, Am-241's lines of a few millionths per decay around
// them and the 662 keV peak put it first and Cs-137 fourth.  At 250 cm fourteen iodine X-ray lines
// under the one 34 keV barium X-ray peak, each counted, put I-126 first (Cs-137 stays below other
// many-line entries there).
TEST_F(ShippedLibraryScoringTest, RealCaesiumSpectraKeepHumpsAndXRayGroupsFromOutscoringCaesium) {
  const struct {
    const char* fixture;
    const char* intruder;
    bool caesiumInFirstThree;
  } cases[] = {{"Vtest_M123_Cs137_Bare_100cm.n42", "Am-241", true}, {"Vtest_M123_Cs137_Bare_250cm.n42", "I-126", false}};
  for (const auto& c : cases) {
    SetUp();  // each spectrum from a fresh start
    ASSERT_TRUE(realnai::Show(c.fixture)) << c.fixture;
    g_AddNuclideListType = -1;
    nuclides::LoadDetectorModel();
    ASSERT_TRUE(nuclides::PrepareIdentificationPeaks()) << c.fixture;
    ASSERT_TRUE(nuclides::BuildAddNuclideList());
    g_GammaLineView = nuclides::PeakGammaLineView();
    ASSERT_EQ(nuclides::MatchGammaLineTable(), nuclides::MatchOutcome::Listed) << c.fixture;
    std::vector<std::string> names;
    for (int i = 0; i < g_IdentResults.count; ++i) names.push_back(g_IdentResults.rows[i].name);
    const auto rank = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    if (c.caesiumInFirstThree) {
      EXPECT_LT(rank("Cs-137"), 3) << c.fixture << ::testing::PrintToString(names);
      EXPECT_GT(rank(c.intruder), rank("Cs-137")) << c.fixture << ::testing::PrintToString(names);
    } else {
      EXPECT_GE(rank(c.intruder), 3) << c.fixture << ::testing::PrintToString(names);
    }
  }
}

// One-line entries whose line lies on the strongest peak of a many-line entry, as real spectra
// give them (areas from the lines' yields and the efficiency, widths in keV at 1 keV a channel):
// the peak goes to the many-line entry whose own strongest line sits on it best, where that entry
// has a photopeak of its own elsewhere.
// - Ir-192 (14 keV wide): its 316.5 keV line meets a 100,000-count peak 1.6 keV below with a quality
//   of 0.906, and Rh-105 (318.9 keV, 0.814) and Cr-51 (320.1 keV, 0.724) sit on it worse.  Its next
//   line, 468.1 keV, was seen with half the counts the efficiency model gives (quality 0.48):
//   judged by that line, Ir-192 left the peak to both and stood below them.
// - Tc-99m with the calibration 5 keV low (20 keV wide): Ce-144's 133.5 keV line sits on the
//   140.5 keV peak better than Tc-99m's own (and Ce-144 scores a little higher), but its other line
//   meets only a noise peak of 150 counts: no second peak of its own, so Tc-99m keeps its score.
TEST_F(ShippedLibraryScoringTest, AStrongPeakGoesToTheEntryWhoseOwnLineSitsOnIt) {
  struct Peak {
    double kev;
    double yield;   // a photopeak: photons per decay, its area from the decays and the efficiency
    double counts;  // a noise peak: its area as found (yield 0)
    double sigma;   // the area's standard deviation; 0 for the square root of the area
  };
  const struct {
    const char* what;
    double kevPerChannel, fwhmChannels, decays;
    std::vector<Peak> peaks;
    const char* source;
    std::vector<const char*> below;  // entries that must rank below the source
  } cases[] = {
      {"Ir-192", 1.0, 14.0, 3.1e8,
       {{67.048, 0.0458, 0, 0}, {205.794, 0.0334, 0, 0}, {295.956, 0.287, 0, 0}, {308.455, 0.297, 0, 0},
        {314.9, 0.8271, 0, 0}, {468.069, 0.4781 / 2.1, 0, 0}, {604.411, 0.082, 0, 0}},
       "Ir-192", {"Rh-105", "Cr-51"}},
      {"Tc-99m, calibration 5 keV low", 1.0, 20.0, 2e8,
       {{135.511, 0.89057, 0, 0}, {650.0, 0, 150, 60}},
       "Tc-99m", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    g_PrimaryCalibration.SetPolynomial(CalibrationPolynomial{0, c.kevPerChannel, 0, 0, 0});
    g_FwhmCurve.C0 = c.fwhmChannels;
    for (const Peak& p : c.peaks) {
      const double area = p.yield > 0 ? c.decays * p.yield * Efficiency(p.kev) : p.counts;
      AddSearchPeak(p.kev, area, p.sigma > 0 ? p.sigma : std::sqrt(area));
    }
    const std::vector<std::string> names = TelvaNames();
    ASSERT_TRUE(Listed(names, c.source)) << ::testing::PrintToString(names);
    for (const char* other : c.below)
      EXPECT_LT(Place(names, c.source), Place(names, other)) << other << " " << ::testing::PrintToString(names);
  }
}

// A missing key line still rejects: Co-60 without its 1332 keV peak scores nothing.
TEST_F(ShippedLibraryScoringTest, AMissingKeyLineRejects) {
  AddPeak(1173.23, 1e5);
  EXPECT_EQ(Score("Co-60"), 0.0);
}

}  // namespace
