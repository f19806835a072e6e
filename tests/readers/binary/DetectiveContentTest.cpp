// The content test that sends a file to the loader's Detective scan: a binary header naming the
// instrument within its first 500 bytes.
#include <gtest/gtest.h>

#include <string>

#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"

namespace {

TEST(DetectiveContentTest, OnlyBinaryHeadersNamingTheInstrumentWithinFiveHundredBytes) {
  platform::testing::ScratchFolder folder;
  struct Case {
    std::string content;
    int answer;
  };
  for (const Case& c : {Case{std::string(100, '\x01') + "Detective" + std::string(50, '\0'), 1},
                        Case{"<?xml version=\"1.0\"?><i>Detective</i>", 0},
                        Case{std::string(600, '\0') + "Detective", 0}, Case{"Detective", 1}}) {
    const std::string path = folder / "f.bin";
    ASSERT_TRUE(platform::WriteWholeFile(path, c.content));
    ReaderRequest request;
    request.path = path;
    EXPECT_EQ(g_SpectrumReader.DetectDetectiveBinary(request), c.answer) << c.content.size();
    request.mode = READER_OPEN;
    EXPECT_EQ(g_SpectrumReader.DetectDetectiveBinary(request), 0);
  }
}

}  // namespace
