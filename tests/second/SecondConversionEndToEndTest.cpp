// A file only the conversion library reads, loaded as the second spectrum through the built
// library: its channels land where the file has them, as they do for the loaded spectrum.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "load/MorvilBridge.h"
#include "second/SecondTestSupport.h"
#include "stores/SecondStores.h"
#include "support/CnfLayout.h"

namespace {

class SecondThroughLibrary : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    ASSERT_TRUE(UseBuiltMorvilLibrary(MORVIL_LIBRARY_PATH, fake_));
    Load(SpeFixture("digibase_5min_30_1.spe"));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    host_->ClearRecords();
  }
  void TearDown() override {
    PutBackMorvilBinding(std::move(fake_));
    SecondFixture::TearDown();
  }
  std::unique_ptr<MorvilBinding> fake_;
};

// The CNF's first stored count is its channel 0: a peak keeps its channel and the last channel
// its counts.
TEST_F(SecondThroughLibrary, ACnfPeakAndItsLastChannelKeepTheirChannels) {
  CnfLayout cnf;
  cnf.channels = 1024;
  cnf.offset = 0.0f;
  cnf.gain = 3.0f;
  cnf.counts.assign(1024, 5);
  cnf.counts[661] = 900;
  cnf.counts[1023] = 2;
  LoadSecond(Write("peak.cnf", cnf.Build()));
  ASSERT_EQ(g_SecondLoaded, 1) << (host_->Boxes().empty() ? "" : host_->Boxes()[0].text);
  ASSERT_EQ(g_SecondChannelCount, 1024);
  EXPECT_EQ(g_SecondCounts[660], 5.0);
  EXPECT_EQ(g_SecondCounts[661], 900.0);
  EXPECT_EQ(g_SecondCounts[662], 5.0);
  EXPECT_EQ(g_SecondCounts[1023], 2.0);
}

}  // namespace
