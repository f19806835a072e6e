// An N42 measurement added to an existing file goes through one staged copy: the probe reads it and
// the writes fill it through its open file, so a link another user of the folder puts at the
// staged name between two steps receives nothing and gets no mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "stores/WriterStores.h"
#include "writers/N42Writer.h"
#include "writers/WriterTestSupport.h"

namespace {

mode_t EntryMode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TEST(StagedN42Append, ALinkSwappedInBetweenTheStepsChangesNothingOutsideTheTarget) {
  ResetAllStores();
  g_ReadChannelCount = 4;
  g_ReadCounts[1] = 5;
  g_ReadCounts[4] = 2.5;
  g_ReadRealTime = 100.25;
  g_ReadLiveTime = 99.5;
  g_ReadStartDate = "12-Oct-2015";
  g_ReadStartTime = "10:11:12";
  g_ReadCalibCoeffs[3] = 3.0;
  platform::testing::NamedStagingScope named;
  platform::testing::ScratchFolder folder;
  const std::string target = folder / "survey.n42";
  const std::string victim = folder / ".profile";
  ASSERT_EQ(WriteN42v2012File({0, 0, target}), 0);
  ASSERT_EQ(WriteN42v2012File({1, 1, target}), 0);
  ASSERT_EQ(WriteN42v2012File({2, 0, target}), 0);
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  const std::string old = FileBytes(target);
  ASSERT_TRUE(platform::WriteWholeFile(victim, "PATH=/usr/bin\n"));
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);

  platform::StagedFile staged;
  ASSERT_TRUE(staged.Begin(target, -1));
  ASSERT_EQ(WriteN42v2012File({4, 0, target, &staged}), 1);
  // Between the probe and the measurement another user puts a link to the user's file at the
  // staged name.
  const std::string name = staged.Path();
  ASSERT_EQ(unlink(name.c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
  g_N42AppendInPlace = 1;
  g_N42NewCalibrationId = 0;
  g_N42CalibrationRef = 1;
  EXPECT_EQ(WriteN42v2012File({1, 2, target, &staged}), 0);
  g_N42AppendInPlace = 0;
  EXPECT_EQ(WriteN42v2012File({2, 0, target, &staged}), 0);
  EXPECT_FALSE(staged.Commit());

  EXPECT_EQ(FileBytes(victim), "PATH=/usr/bin\n");
  EXPECT_EQ(EntryMode(victim) & 07777, 0600u);
  EXPECT_EQ(FileBytes(target), old);
  EXPECT_TRUE(S_ISREG(EntryMode(target)));
  EXPECT_EQ(EntryMode(target) & 07777, 0644u);
  ResetAllStores();
}

}  // namespace
