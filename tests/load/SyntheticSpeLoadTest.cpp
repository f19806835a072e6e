// A synthetic spectrum written as SPE comes back through the real loader count for count.
#include <gtest/gtest.h>

#include <vector>

#include "load/LoadTestSupport.h"
#include "support/SyntheticSpectrum.h"

namespace {

using SyntheticSpeLoad = LoadFixture;

// Writes generated counts to a file, loads it and compares the stored counts without any
// tolerance.
TEST_F(SyntheticSpeLoad, TheNoisyCountsAndTheCalibrationArriveAsWritten) {
  const synth::NamedSpectrumSet set = synth::MakeNamedSpectrum(synth::NamedSpectrum::NaI1024);
  const std::vector<double> counts = set.Noisy();
  const std::string path = files_ / set.fileName;
  ASSERT_TRUE(synth::WriteSpe(path, counts, set.model.calibration, 600.0, 612.5, set.name));
  Load(path);
  EXPECT_EQ(g_LoadedByIaeaSpe, 1);
  // The channel count is checked first, since the loop below takes 1024 channels for granted.
  ASSERT_EQ(g_PrimaryChannelCount, 1024);
  // Channel c of the vector, counted from 0, is stored at element c + 1.
  for (int c = 0; c < 1024; ++c) ASSERT_EQ(g_PrimaryCounts[c + 1], counts[static_cast<size_t>(c)]) << c;
  const CalibrationPolynomial calibration = g_PrimaryCalibration.Polynomial();
  EXPECT_EQ(calibration.offset, 0.0);
  EXPECT_EQ(calibration.gain, 3.0);
  EXPECT_EQ(Text(kLiveTimeBoxId), "600.0 sec");
  EXPECT_TRUE(host_->Boxes().empty());

  // The folder does not exist, so the writer must report the failure.
  EXPECT_FALSE(synth::WriteSpe(files_ / "no folder/x.spe", counts, set.model.calibration));
}

}  // namespace
