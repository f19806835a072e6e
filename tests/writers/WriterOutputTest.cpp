#include "writers/WriterOutput.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "writers/WriterTestSupport.h"

namespace {

// A run's appends to its staged output skip the flush to the disk, but a failed one is still cut
// back, and the scope ends with the file whole.
TEST(StagedAppends, AFailedAppendIsCutBack) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "staged.tmp";
  ASSERT_TRUE(platform::WriteWholeFile(path, "head\n"));
  const int status = StatusUnderFileSizeLimit(64, [&] {
    StagedAppendScope scope(path);
    const bool first = WriteWriterOutput(path, "record 1\n", WriteKind::kAppend, false);
    const bool second = WriteWriterOutput(path, std::string(200, 'x'), WriteKind::kAppend, false);
    return first && !second ? 1 : 0;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(FileBytes(path), "head\nrecord 1\n");

  // A missing staged file is refused, not made.
  StagedAppendScope scope(folder / "gone.tmp");
  EXPECT_FALSE(WriteWriterOutput(folder / "gone.tmp", "x", WriteKind::kAppend, false));
  EXPECT_FALSE(platform::FileExists(folder / "gone.tmp"));
}

}  // namespace
