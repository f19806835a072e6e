#include "writers/WriterOutput.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "writers/WriterTestSupport.h"

namespace {

// A writer's appends to a staged copy go through its open file; a failed one is cut back, and a
// replace or a write at a place keeps only what it should.
TEST(StagedWriterOutput, AFailedAppendIsCutBack) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "out.spe";
  ASSERT_TRUE(platform::WriteWholeFile(path, "head\n"));
  platform::StagedFile staged;
  ASSERT_TRUE(staged.Begin(path, -1));
  const WriterRequest request{0, 0, path, &staged};
  const int status = StatusUnderFileSizeLimit(64, [&] {
    const bool first = WriteWriterOutput(request, "record 1\n", WriteKind::kAppend, false);
    const bool second = WriteWriterOutput(request, std::string(200, 'x'), WriteKind::kAppend, false);
    return first && !second ? 1 : 0;
  });
  EXPECT_EQ(status, 1);
  ASSERT_TRUE(WriteWriterOutputAt(request, 4, "!\n", false));
  platform::File file;
  ASSERT_TRUE(OpenWriterInput(request, file));
  char bytes[16] = {};
  EXPECT_EQ(file.Read(bytes, sizeof bytes), 6u);
  EXPECT_EQ(std::string(bytes), "head!\n");
  EXPECT_EQ(FileBytes(path), "head\n");  // the target waits for the commit
  ASSERT_TRUE(WriteWriterOutput(request, "new\n", WriteKind::kReplace, false));
  ASSERT_TRUE(staged.Commit());
  EXPECT_EQ(FileBytes(path), "new\n");
}

}  // namespace
