/*
 * Checks how paths are split and joined, and which folders and files count as private to the user.
 * The splitting tests work on text alone, while the others build real folders, links and modes
 * below a scratch folder. TempPath picks its place from XDG_CACHE_HOME or HOME and gives an empty
 * string when the folder is refused. PreparePrivateFolder creates what is missing, then judges the
 * folder and those that hold it, and explains a refusal in its error text. Cases that need another
 * owner depend on running as root.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ScratchFolder.h"

namespace platform {
namespace {

using testing::EnvironmentGuard;
using testing::ScratchFolder;

// The folder keeps its final separator, so folder and fileName put together give the path again.
// The extension comes without its dot.
struct PartsCase {
  const char* path;
  const char* fileName;
  const char* folder;
  const char* extension;
  const char* stem;
};

TEST(PathsTest, PartsOfPathsWithEitherSeparator) {
  const PartsCase cases[] = {
      {"a/b/name.ext", "name.ext", "a/b/", "ext", "name"},
      {"a\\b\\name.ext", "name.ext", "a\\b\\", "ext", "name"},
      {"mixed/a\\b.SPE", "b.SPE", "mixed/a\\", "SPE", "b"},
      {"C:\\dir.v2\\file", "file", "C:\\dir.v2\\", "", "file"},  // a dot in a folder is no extension
      {"/home/u/dir.v2/file", "file", "/home/u/dir.v2/", "", "file"},
      {"archive.tar.gz", "archive.tar.gz", "", "gz", "archive.tar"},
      {"name", "name", "", "", "name"},
      {"name.", "name.", "", "", "name"},
      {".profile", ".profile", "", "profile", ""},  // as Windows' _splitpath
      {"folder/", "", "folder/", "", ""},
      {"/", "", "/", "", ""},
      {"", "", "", "", ""},
  };
  // Each path goes through all four functions, and the trace names it when one of them fails.
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameOf(c.path), c.fileName);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(ExtensionOf(c.path), c.extension);
    EXPECT_EQ(StemOf(c.path), c.stem);
  }
}

// A separator is added only when the folder has none at its end, and those leading the name are
// dropped: "a/" and "//b" give "a/b". An empty folder adds nothing, so the name stays relative,
// while an empty name still leaves "a/".
TEST(PathsTest, JoinPathPutsOneSeparator) {
  const struct {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"a", "b", "a/b"},     {"a/", "b", "a/b"},     {"a\\", "b", "a\\b"}, {"a", "/b", "a/b"},
      {"a/", "//b", "a/b"},  {"", "b", "b"},         {"a", "", "a/"},       {"/", "etc", "/etc"},
      {"a/b", "c/d.txt", "a/b/c/d.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
}

// Permission bits of the entry itself: lstat does not follow a link, and the mask removes the file
// type but keeps the sticky bit.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The guards restore both variables after each test. Members are destroyed in reverse order, so
// the variables are back before the scratch folder object goes.
class TempPathTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  EnvironmentGuard xdg{"XDG_CACHE_HOME"};
  EnvironmentGuard home{"HOME"};
};

TEST_F(TempPathTest, UsesXdgCacheHomeAndCreatesPrivateFolders) {
  // Neither "cache" nor "deeper" exists yet, so both have to be created on the way to Temp, each
  // with mode 0700.
  xdg.Set(scratch / "cache/deeper");
  std::string error;
  EXPECT_EQ(TempPath(error), scratch / "cache/deeper/Temp/") << error;
  EXPECT_EQ(ModeOf(scratch / "cache/deeper/Temp"), 0700u);
  EXPECT_EQ(ModeOf(scratch / "cache/deeper"), 0700u);
  EXPECT_EQ(ModeOf(scratch / "cache"), 0700u);
  // A second call finds the folder there.
  EXPECT_EQ(TempPath(), scratch / "cache/deeper/Temp/");
}

TEST_F(TempPathTest, FallsBackToHomeCacheWhenXdgIsUnsetEmptyOrRelative) {
  home.Set(scratch.Path());
  // The cast gives the list a single element type; a bare nullptr beside string literals would not
  // compile here.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/cache"}) {
    SCOPED_TRACE(value ? value : "(unset)");
    if (value) {
      xdg.Set(value);
    } else {
      xdg.Unset();
    }
    // A relative value must not be taken from the current folder, since the place would then
    // change with where the program was started.
    EXPECT_EQ(TempPath(), scratch / ".cache/Temp/");
  }
  EXPECT_EQ(ModeOf(scratch / ".cache/Temp"), 0700u);
}

TEST_F(TempPathTest, RefusesATempFolderThatIsASymbolicLink) {
  ASSERT_EQ(mkdir((scratch / "cache").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((scratch / "elsewhere").c_str(), 0700), 0);
  // The target is the user's own folder with mode 0700, so being a link is the only ground for
  // refusal.
  ASSERT_EQ(symlink((scratch / "elsewhere").c_str(), (scratch / "cache/Temp").c_str()), 0);
  xdg.Set(scratch / "cache");
  std::string error;
  // An empty result is the sign of failure, so a caller must test for it before adding a file
  // name.
  EXPECT_EQ(TempPath(error), "");
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_NE(error.find(scratch / "cache/Temp"), std::string::npos) << error;
}

TEST(PreparePrivateFolderTest, CreatesAMissingFolder0700) {
  ScratchFolder scratch;
  std::string error;
  EXPECT_TRUE(PreparePrivateFolder(scratch / "a/b/c/", error)) << error;
  EXPECT_EQ(ModeOf(scratch / "a/b/c"), 0700u);
  // The first call had a slash at the end and this one has none; both must mean the same folder.
  EXPECT_TRUE(PreparePrivateFolder(scratch / "a/b/c", error)) << error;  // already there
}

// Each bad kind of place is refused with a message naming it, and left as it was.
TEST(PreparePrivateFolderTest, RefusesPlacesThatAreNotPrivateAndChangesNothing) {
  ScratchFolder scratch;
  ASSERT_EQ(mkdir((scratch / "real").c_str(), 0700), 0);
  ASSERT_EQ(symlink((scratch / "real").c_str(), (scratch / "link").c_str()), 0);
  std::ofstream(scratch / "file") << "x";
  ASSERT_EQ(mkdir((scratch / "shared").c_str(), 0700), 0);
  // Set with chmod because the umask takes bits away from the mode given to mkdir.
  ASSERT_EQ(chmod((scratch / "shared").c_str(), 0770), 0);
  ASSERT_EQ(mkdir((scratch / "open").c_str(), 0700), 0);
  ASSERT_EQ(chmod((scratch / "open").c_str(), 0777), 0);

  // "link/" matters because lstat follows a link when the path ends in a slash and would then see
  // the real folder. The slash has to be gone before the check.
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"link", "symbolic link"},  {"link/", "symbolic link"},  {"file", "not a folder"},
      {"shared", "other users"},  {"open", "other users"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(PreparePrivateFolder(scratch / c.name, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(scratch.Path()), std::string::npos) << error;
  }
  // A refused folder is not tightened to 0700: its mode may be wanted by whoever shares it.
  EXPECT_EQ(ModeOf(scratch / "shared"), 0770u);
  EXPECT_EQ(ModeOf(scratch / "open"), 0777u);
}

// A private folder is only as private as the folders that hold it: one others may write (without
// the sticky bit) or another user's could have its entry swapped for theirs while the program runs.
TEST(PreparePrivateFolderTest, RefusesAFolderWhoseParentsOthersCouldChange) {
  ScratchFolder scratch;
  for (const char* parent : {"open", "sticky", "theirs"}) ASSERT_EQ(mkdir((scratch / parent).c_str(), 0700), 0);
  ASSERT_EQ(chmod((scratch / "open").c_str(), 0777), 0);
  // In a sticky folder only an entry's owner, the folder's owner or root can rename or remove it,
  // so a private folder may lie below it although others can write there.
  ASSERT_EQ(chmod((scratch / "sticky").c_str(), 01777), 0);
  // Only root can give a folder away. For other users "theirs" stays their own, and the table then
  // expects it to be accepted.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((scratch / "theirs").c_str(), 65534, 65534), 0);
  }
  const struct {
    const char* name;
    const char* reason;  // nullptr: accepted
  } cases[] = {
      {"open/data", "can be written by other users"},
      {"open/made/data", "can be written by other users"},  // made, then refused
      {"sticky/data", nullptr},
      {"theirs/data", root ? "belongs to another user" : nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(PreparePrivateFolder(scratch / c.name, error), c.reason == nullptr) << error;
    if (c.reason != nullptr) {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
      // The message names both the parent at fault and the full path that was asked for, even when
      // the parent is two levels up as in "open/made/data".
      EXPECT_NE(error.find("which holds \"" + scratch / c.name + "\""), std::string::npos) << error;
    }
  }
}

TEST(PreparePrivateFolderTest, RefusesAFolderOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  ScratchFolder scratch;
  // Mode 0700 leaves the owner as the only possible reason for the refusal.
  ASSERT_EQ(mkdir((scratch / "theirs").c_str(), 0700), 0);
  ASSERT_EQ(chown((scratch / "theirs").c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_FALSE(PreparePrivateFolder(scratch / "theirs", error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
  // The check that creates nothing must come to the same answer.
  EXPECT_FALSE(IsPrivateFolder(scratch / "theirs", error));
}

TEST(IsPrivateFileTest, AcceptsOnlyOwnUnsharedFilesInPrivateFolders) {
  ScratchFolder scratch;
  std::ofstream(scratch / "mine") << "x";
  // Others may read a private file but not write it: 0644 passes, and 0666 below does not.
  ASSERT_EQ(chmod((scratch / "mine").c_str(), 0644), 0);
  std::ofstream(scratch / "writable") << "x";
  ASSERT_EQ(chmod((scratch / "writable").c_str(), 0666), 0);
  ASSERT_EQ(symlink((scratch / "mine").c_str(), (scratch / "link").c_str()), 0);
  ASSERT_EQ(mkdir((scratch / "shared").c_str(), 0700), 0);
  std::ofstream(scratch / "shared/inside") << "x";
  // The file itself is in order, so its refusal comes from the folder, which others may write and
  // where they could replace the file.
  ASSERT_EQ(chmod((scratch / "shared/inside").c_str(), 0600), 0);
  ASSERT_EQ(chmod((scratch / "shared").c_str(), 0777), 0);

  std::string error;
  EXPECT_TRUE(IsPrivateFile(scratch / "mine", error)) << error;
  // "missing" does not exist and "shared" is a folder; both must be refused with a message as
  // well.
  const char* refused[] = {"writable", "link", "shared/inside", "missing", "shared"};
  for (const char* name : refused) {
    // Cleared so that a message left from the previous name cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(IsPrivateFile(scratch / name, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST(IsPrivateFileTest, RefusesAFileOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  ScratchFolder scratch;
  std::ofstream(scratch / "theirs") << "x";
  ASSERT_EQ(chown((scratch / "theirs").c_str(), 65534, 65534), 0);
  std::string error;
  // Root could open this file all the same, so the refusal must come from comparing owners and not
  // from a failed access.
  EXPECT_FALSE(IsPrivateFile(scratch / "theirs", error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
