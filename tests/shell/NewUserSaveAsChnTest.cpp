// Saving as a new analyst does: the germanium background opened from its SPE file and saved with
// the CHN command is the instrument's own CHN file, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "NewUserFixture.h"
#include "platform/Files.h"
#include "shell/KeysAndToggles.h"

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

}  // namespace
