// Saving as a new analyst does: the germanium background opened from its SPE file and saved with
// the CHN command is the instrument's own CHN file, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "NewUserFixture.h"
#include "platform/Files.h"
#include "shell/KeysAndToggles.h"
#include "stores/CalibrationStores.h"
#include "stores/LoadStores.h"
#include "writers/SaveDispatcher.h"

namespace {

class NewUserSaveAs : public NewUserFixture {};

TEST_F(NewUserSaveAs, TheGermaniumBackgroundSavedAsChnIsTheInstrumentsOwnFile) {
  Load(SpeFixture("1110C NAA cave background May 2017.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  const std::string saved = files_ / "x.chn";
  host_->QueueSaveFile(saved);
  RunHotKeyCommand(404);
  EXPECT_TRUE(host_->Unexpected().empty()) << (host_->Unexpected().empty() ? "" : host_->Unexpected().front());
  EXPECT_EQ(host_->PendingAnswers(), 0u);

  std::string written, real;
  ASSERT_TRUE(platform::ReadWholeFile(saved, written));
  ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/chn/1110C NAA cave background May 2017.CHN", real));
  ASSERT_EQ(written.size(), real.size());
  size_t first = 0;
  while (first < real.size() && written[first] == real[first]) ++first;
  EXPECT_EQ(first, real.size()) << "first differing byte at " << first;
}

// The same background saved as SPE and as N42 opens again through File > Open as the spectrum it
// was: every channel, both times and the calibration.
TEST_F(NewUserSaveAs, TheBackgroundSavedAsSpeAndN42OpensAgainTheSame) {
  Load(SpeFixture("1110C NAA cave background May 2017.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  const int channels = g_PrimaryChannelCount;
  const std::vector<double> counts(g_PrimaryCounts + 1, g_PrimaryCounts + 1 + channels);
  const EnergyCalibration calibration = g_PrimaryCalibration;
  ASSERT_EQ(channels, 16384);

  struct Case {
    int format;
    const char* name;
  };
  for (const Case& c : {Case{kSaveSpe, "again.spe"}, Case{kSaveN42, "again.n42"}}) {
    SCOPED_TRACE(c.name);
    Load(SpeFixture("1110C NAA cave background May 2017.spe"));
    const std::string saved = files_ / c.name;
    host_->QueueSaveFile(saved);
    SaveSpectrumAs(c.format);
    ASSERT_TRUE(platform::FileExists(saved));

    Load(saved);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    ASSERT_EQ(g_PrimaryChannelCount, channels);
    EXPECT_TRUE(std::equal(counts.begin(), counts.end(), g_PrimaryCounts + 1));
    EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 437817.0);
    EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 437903.0);
    // The offset is written with three decimals, the other terms with six significant digits.
    for (int k = 0; k < 5; ++k) {
      const double want = calibration.coeffs[k];
      const double tolerance = k == EnergyCalibration::kOffsetTerm ? 5e-4 : 5e-6 * std::fabs(want);
      EXPECT_NEAR(g_PrimaryCalibration.coeffs[k], want, tolerance) << "term " << k;
    }
  }
  EXPECT_TRUE(host_->Unexpected().empty()) << (host_->Unexpected().empty() ? "" : host_->Unexpected().front());
}

}  // namespace
