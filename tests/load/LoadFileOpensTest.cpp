// How often one load opens its file: every probe of the reader chain and the claim read the bytes
// read at the start of the load, so a small file is opened once for them and at most once more by
// the reader that keeps it open for the record steps.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace {

// The kit reads the CHN file.
class LoadFileOpensTest : public KitChnLoad {
 protected:
  void TearDown() override {
    platform::CountOpensOf("");
    KitChnLoad::TearDown();
  }
};

TEST_F(LoadFileOpensTest, OneLoadOfASmallFileOpensItAtMostTwice) {
  // A real file of each small single-spectrum format the program reads itself, and of both N42
  // forms.
  const char* const kFiles[] = {
      "chn/1110C NAA cave background May 2017.CHN", "spe/nai_detector.spe", "tka/LaBr.TKA",
      "csv/sim_spec.csv", "n42/VABCD_M001_Cs137.n42", "n42-2011/SimpleSpectrometer.xml",
  };
  for (const char* name : kFiles) {
    SCOPED_TRACE(name);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/" + name, bytes));
    const std::string path = Write(platform::FileNameOf(name), bytes);
    platform::CountOpensOf(path);
    Load(path);
    EXPECT_EQ(g_SpectrumLoaded, 1);
    EXPECT_LE(platform::CountedOpens(), 2);
  }
}

}  // namespace
