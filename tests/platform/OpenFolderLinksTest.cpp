// The user's own links in a folder other users may write: there another user can rename them (two
// plain renames exchange two links, no race needed), so a save that followed them could land in the
// target of the other.  Below such a folder, unless it has the sticky bit, no link is followed; a
// real folder there is a normal place to save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ScratchFolder.h"
#include "platform/Files.h"
#include "platform/FinalName.h"

namespace platform {
namespace open_folder_links_test {

using testing::ScratchFolder;

std::string Get(const std::string& path) { return testing::FileText(path); }
void Put(const std::string& path, const std::string& bytes) { testing::MakeFile(path, bytes); }

// What each way of saving does at `path`; false with errno when refused.
struct SaveWay {
  const char* name;
  bool (*save)(const std::string& path);
};
const SaveWay kSaveWays[] = {
    {"replace", [](const std::string& p) { return WriteWholeFile(p, "saved"); }},
    {"append", [](const std::string& p) { return AppendWholeFile(p, "+added"); }},
    {"staged append", [](const std::string& p) {
       StagedFile staged;
       return staged.Begin(p, -1) && staged.Append("+added") && staged.Commit();
     }},
};

class OpenFolderLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"shared", "proj", "private"}) ASSERT_EQ(mkdir((scratch / folder).c_str(), 0700), 0);
    Put(scratch / "proj/out.txt", "project");
    Put(scratch / "private/out.txt", "secret");
    ASSERT_EQ(symlink((scratch / "proj").c_str(), (scratch / "shared/proj").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "private").c_str(), (scratch / "shared/arch").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "private/out.txt").c_str(), (scratch / "shared/file.txt").c_str()), 0);
    ASSERT_EQ(mkdir((scratch / "shared/real").c_str(), 0700), 0);
    ASSERT_EQ(symlink((scratch / "private").c_str(), (scratch / "shared/real/deeper").c_str()), 0);
  }
  // Another user exchanges the two links with two renames.
  void ExchangeLinks() {
    ASSERT_EQ(rename((scratch / "shared/proj").c_str(), (scratch / "shared/x").c_str()), 0);
    ASSERT_EQ(rename((scratch / "shared/arch").c_str(), (scratch / "shared/proj").c_str()), 0);
    ASSERT_EQ(rename((scratch / "shared/x").c_str(), (scratch / "shared/arch").c_str()), 0);
  }
  ScratchFolder scratch;
};

TEST_F(OpenFolderLinks, ExchangedOwnLinksBelowAFolderOthersMayWriteSendNoSaveIntoThePrivateFolder) {
  for (mode_t mode : {0777, 0770}) {
    SCOPED_TRACE("shared folder mode " + std::to_string(mode));
    ASSERT_EQ(chmod((scratch / "shared").c_str(), mode), 0);
    ExchangeLinks();
    for (const SaveWay& way : kSaveWays) {
      SCOPED_TRACE(way.name);
      for (const char* name : {"shared/proj/out.txt", "shared/file.txt", "shared/real/deeper/out.txt"}) {
        SCOPED_TRACE(name);
        errno = 0;
        EXPECT_FALSE(way.save(scratch / name));
        EXPECT_EQ(errno, kErrorLinkInOpenFolder);
      }
      EXPECT_FALSE(CanSaveAt(scratch / "shared/proj/out.txt"));
      EXPECT_EQ(Get(scratch / "private/out.txt"), "secret");
      EXPECT_EQ(Get(scratch / "proj/out.txt"), "project");
    }
    // A real folder there stays a place to save in.
    EXPECT_TRUE(WriteWholeFile(scratch / "shared/real/out.txt", "saved"));
    EXPECT_TRUE(AppendWholeFile(scratch / "shared/real/out.txt", "+added"));
    EXPECT_EQ(Get(scratch / "shared/real/out.txt"), "saved+added");
  }
  EXPECT_NE(SystemErrorText(kErrorLinkInOpenFolder).find("other users may write"), std::string::npos);
}

// A sticky folder keeps renames of the user's entries to the user and to the folder's owner: in
// another user's sticky folder, that user may still exchange a real folder of the user's with a
// link of the user's (as RENAME_EXCHANGE does), so there too no link is followed.
TEST_F(OpenFolderLinks, AnotherUsersStickyFolderFollowsNoLinkOfTheUsers) {
  static ino_t s_shared = 0;
  struct stat st {};
  ASSERT_EQ(stat((scratch / "shared").c_str(), &st), 0);
  s_shared = st.st_ino;
  SetOwnerSeam([](const struct stat& s) { return s.st_ino == s_shared ? geteuid() + 1 : s.st_uid; });
  for (mode_t mode : {01777, 01770}) {
    SCOPED_TRACE("shared folder mode " + std::to_string(mode));
    ASSERT_EQ(chmod((scratch / "shared").c_str(), mode), 0);
    // The owner exchanges the user's real folder with the user's link to the private folder.
    ASSERT_EQ(renameat2(AT_FDCWD, (scratch / "shared/real").c_str(), AT_FDCWD, (scratch / "shared/arch").c_str(),
                        RENAME_EXCHANGE),
              0);
    for (const SaveWay& way : kSaveWays) {
      SCOPED_TRACE(way.name);
      errno = 0;
      EXPECT_FALSE(way.save(scratch / "shared/real/out.txt"));
      EXPECT_EQ(errno, kErrorLinkInOpenFolder);
      EXPECT_EQ(Get(scratch / "private/out.txt"), "secret");
    }
    // The real folder, at whichever name, stays a place to save in.
    EXPECT_TRUE(WriteWholeFile(scratch / "shared/arch/out.txt", "saved"));
    ASSERT_EQ(renameat2(AT_FDCWD, (scratch / "shared/real").c_str(), AT_FDCWD, (scratch / "shared/arch").c_str(),
                        RENAME_EXCHANGE),
              0);
  }
  SetOwnerSeam(nullptr);
}

// With the sticky bit, or when only the user may write the folder, the user's own link is followed.
TEST_F(OpenFolderLinks, OwnLinksAreFollowedWhereOnlyTheirOwnerCanRenameThem) {
  for (mode_t mode : {01777, 01770, 0755}) {
    SCOPED_TRACE("shared folder mode " + std::to_string(mode));
    ASSERT_EQ(chmod((scratch / "shared").c_str(), mode), 0);
    Put(scratch / "proj/out.txt", "project");
    EXPECT_TRUE(WriteWholeFile(scratch / "shared/proj/out.txt", "saved"));
    EXPECT_TRUE(AppendWholeFile(scratch / "shared/proj/out.txt", "+added"));
    EXPECT_EQ(Get(scratch / "proj/out.txt"), "saved+added");
  }
}

}  // namespace open_folder_links_test
}  // namespace platform
