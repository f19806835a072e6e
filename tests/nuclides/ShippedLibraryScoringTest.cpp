// The shipped identification library scored against peaks as a real spectrum gives them: found a
// little off the library energies (an approximate calibration) and with areas that do not follow
// the efficiency model exactly.
#include <gtest/gtest.h>

#include <string>

#include "IdentLibraryFixture.h"
#include "nuclides/IdentScoring.h"
#include "nuclides/LibraryReaders.h"
#include "platform/EmbeddedFiles.h"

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
  AddPeak(1332.49 + 3.0, 1.3e5 * Efficiency(1332.49) / Efficiency(1173.23));
  EXPECT_GT(Score("Co-60"), g_ScoreThreshold);
  EXPECT_EQ(g_NuclideScore.accepted, 2);
}

// A missing key line still rejects: Co-60 without its 1332 keV peak scores nothing.
TEST_F(ShippedLibraryScoringTest, AMissingKeyLineRejects) {
  AddPeak(1173.23, 1e5);
  EXPECT_EQ(Score("Co-60"), 0.0);
}

}  // namespace
