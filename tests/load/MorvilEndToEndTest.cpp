// Files no reader claims, opened through the built conversion library as the program opens them:
// the library copied into the data folder as this run's unpack, its boxes arriving through the
// exported MorvilHostMessage.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/MorvilBridge.h"
#include "platform/Files.h"
#include "support/CnfLayout.h"

extern "C" __attribute__((visibility("default"))) int MorvilHostMessage(const char* text, const char* caption) {
  return ShowLibraryMessage(text, caption);
}

namespace {

class MorvilEndToEnd : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    fake_ = SetMorvilBinding(nullptr);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(MORVIL_LIBRARY_PATH, bytes));
    const std::string library = g_DataFolder + kMorvilLibraryFileName;
    ASSERT_TRUE(platform::WriteWholeFile(library, bytes));
    chmod(library.c_str(), 0700);
    g_MorvilUnpackResult = static_cast<int>(FileManager::UnpackResult::Written);
  }
  void TearDown() override {
    FreeMorvilLibrary();
    SetMorvilBinding(std::move(fake_));
    LoadFixture::TearDown();
  }
  int BoxesStartingWith(const std::string& start) {
    int n = 0;
    for (const auto& box : host_->Boxes()) n += box.text.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }
  std::unique_ptr<MorvilBinding> fake_;
};

TEST_F(MorvilEndToEnd, TheSampleCnfLoadsWithItsOneLibraryBox) {
  Load(std::string(VANTOREL_FIXTURES) + "/cnf/2025-11-11_17-43-19-121196.cnf");
  EXPECT_EQ(BoxesStartingWith("Reverting to old search system for DT, LT, and RT."), 1);
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 4096);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_FileLiveTimeRead, 0);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 0.5);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.offset[1], 0.0);
  double sum = 0.0;
  for (int c = 0; c < 4096; ++c) sum += g_LoadedCounts.Get(c);
  EXPECT_EQ(sum, 31320.0);
  EXPECT_FALSE(platform::FileExists(g_DataFolder + kMorvilJobFileName));
  EXPECT_EQ(g_MorvilLoaded, 0);
}

TEST_F(MorvilEndToEnd, ASynthesisedCnfKeepsItsTimesAndCalibration) {
  CnfLayout cnf;
  cnf.realSeconds = 300.0;
  cnf.liveSeconds = 250.5;
  cnf.offset = -5.0f;
  cnf.gain = 3.125f;
  cnf.quadratic = 0.0f;
  Load(Write("made.cnf", cnf.Build()));
  EXPECT_TRUE(host_->Boxes().empty()) << host_->Boxes()[0].text;
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 250.5);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 300.0);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.offset[1], -5.0);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 3.125);
  EXPECT_STREQ(g_RecordDates[1], "6-Jul-2009");
  EXPECT_EQ(g_LoadedCounts.Get(3), static_cast<double>(cnf.Count(3)));
}

TEST_F(MorvilEndToEnd, AFileNoFallbackTakesEndsWithTheRefusal) {
  Load(Write("nothing.bin", std::string(400, 'z')));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Load Error");
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Sorry!  Could not read file:  nothing.bin", 0), 0u);
  EXPECT_FALSE(platform::FileExists(g_DataFolder + kMorvilJobFileName));
}

}  // namespace
