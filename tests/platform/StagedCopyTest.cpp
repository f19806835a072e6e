// A staged copy is written, read, given its mode and flushed through the descriptor that made it:
// what another user of a shared folder puts at its name between two steps receives nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "ScratchFolder.h"
#include "platform/Files.h"

namespace platform {
namespace staged_copy_test {

using testing::ScratchFolder;

std::string Bytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

mode_t LinkMode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

TEST(StagedCopyTest, ALinkSwappedInAtTheStagedNameBetweenTwoAppendsChangesNothingOutsideTheTarget) {
  testing::NamedStagingScope named;
  ScratchFolder scratch;
  const std::string target = scratch / "spectra.n42";
  const std::string victim = scratch / "private.txt";
  ASSERT_TRUE(WriteWholeFile(target, "<old/>"));
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  ASSERT_TRUE(WriteWholeFile(victim, "secret"));
  ASSERT_EQ(chmod(victim.c_str(), 0600), 0);

  StagedFile staged;
  ASSERT_TRUE(staged.Begin(target, -1));
  ASSERT_TRUE(staged.Append("<first/>"));
  // Another user of the folder takes the staged name away and puts a link to the user's file there.
  const std::string name = staged.Path();
  ASSERT_EQ(rename(name.c_str(), (scratch / "moved").c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
  ASSERT_TRUE(staged.Append("<second/>"));
  File reader;
  ASSERT_TRUE(staged.OpenForReading(reader));  // reads the staged bytes, not the link's
  char head[6] = {};
  EXPECT_EQ(reader.Read(head, 6), 6u);
  EXPECT_EQ(std::string(head, 6), "<old/>");
  reader.Close();
  EXPECT_FALSE(staged.Commit());  // the name is no longer the staged copy: nothing renamed
  EXPECT_EQ(LastError(), kErrorStagedReplaced);
  EXPECT_EQ(SystemErrorText(kErrorStagedReplaced),
            "Something else was put at the name of the file being saved before it was in place; nothing was saved");

  EXPECT_EQ(Bytes(victim), "secret");
  EXPECT_EQ(LinkMode(victim) & 07777, 0600u);
  EXPECT_EQ(Bytes(target), "<old/>");
  EXPECT_TRUE(S_ISREG(LinkMode(target)));
  EXPECT_EQ(LinkMode(target) & 07777, 0644u);
  EXPECT_TRUE(S_ISLNK(LinkMode(name)));  // what another user put there is theirs to remove
  EXPECT_EQ(Bytes(scratch / "moved"), "<old/><first/><second/>");
}

// Without interference the staged bytes reach the target with its mode, and the descriptor's
// reads see every append.
TEST(StagedCopyTest, CutsAppendsAndReadsThroughItsOwnFile) {
  ScratchFolder scratch;
  const std::string target = scratch / "out.csv";
  ASSERT_TRUE(WriteWholeFile(target, "head,tail"));
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  StagedFile staged;
  ASSERT_TRUE(staged.Begin(target, -1));
  ASSERT_TRUE(staged.CutTo(5));
  ASSERT_TRUE(staged.CutTo(50));  // longer than the copy: left as it is
  ASSERT_TRUE(staged.Append("rows"));
  EXPECT_EQ(staged.Size(), 9);
  File reader;
  ASSERT_TRUE(staged.OpenForReading(reader));
  char all[16] = {};
  EXPECT_EQ(reader.Read(all, sizeof all), 9u);
  EXPECT_EQ(std::string(all), "head,rows");
  ASSERT_TRUE(staged.Commit());
  EXPECT_EQ(Bytes(target), "head,rows");
  EXPECT_EQ(LinkMode(target) & 07777, 0640u);
  EXPECT_FALSE(staged.Append("late"));
  EXPECT_FALSE(staged.OpenForReading(reader));
}

// A file the program keeps in its folder opens only as a regular file, without waiting on a FIFO
// or following a link.
TEST(OpenRegularFileTest, AnythingButARegularFileFailsAtOnce) {
  ScratchFolder scratch;
  ASSERT_TRUE(WriteWholeFile(scratch / "file", "x"));
  ASSERT_EQ(mkfifo((scratch / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink((scratch / "file").c_str(), (scratch / "link").c_str()), 0);
  const int fd = OpenRegularFile(scratch / "file", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  close(fd);
  struct Case {
    const char* name;
    int flags;
    int error;
  };
  for (const Case& c : {Case{"fifo", O_RDONLY, EINVAL}, Case{"fifo", O_RDWR | O_CREAT, EINVAL},
                        Case{"fifo", O_WRONLY, EINVAL}, Case{"link", O_RDONLY, ELOOP}, Case{"link", O_RDWR | O_CREAT, ELOOP}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags));
    EXPECT_EQ(OpenRegularFile(scratch / c.name, c.flags, 0600), -1);
    EXPECT_EQ(errno, c.error);
  }
  File file;
  EXPECT_FALSE(file.OpenRegular(scratch / "fifo"));
  EXPECT_EQ(file.Error(), EINVAL);
  ASSERT_TRUE(file.OpenRegular(scratch / "file"));
  EXPECT_EQ(file.Size(), 1);
}

}  // namespace staged_copy_test
}  // namespace platform
