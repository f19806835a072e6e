/*
 * Checks how embedded files are unpacked into a folder: when an existing copy is kept, when it is
 * replaced and what a failure reports. DecideUnpack is tested as a pure rule, while UnpackBytes
 * and Unpack work on real files in a scratch folder, the first with bytes handed in and the second
 * looking them up by resource number. Message boxes and process exits are recorded by the
 * fixture's helpers, so the fatal path can be tested too. g_FirstRunOfVersion is the shared input
 * that forces a rewrite, and the fixture restores it.
 */
#include "app/FileManager.h"

#include <gtest/gtest.h>

#include "support/WithoutRoot.h"
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/Settings.h"
#include "platform/EmbeddedFiles.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "support/EndProcessRecorder.h"
#include "support/ScriptedHostGuard.h"

using namespace FileManager;
using platform::testing::ScratchFolder;

namespace {

// A small file embedded into this test program only, under a number the program does not use.
constexpr int kTestResource = 9101;
// The zero, 0xFF and CR LF bytes would show a copy that stops at a terminator or translates line
// ends.
const unsigned char kEmbedded[] = {'V', 'T', '_', 'T', 'E', 'S', 'T', 0, 1, 2, 0xFF, '\r', '\n', 'e', 'n', 'd'};
const platform::EmbeddedFileRegistration kRegistration(kTestResource, "lib.bin", kEmbedded,
                                                       kEmbedded + sizeof kEmbedded);
// Built with an explicit length, because the zero at index 7 would otherwise end the string after
// "VT_TEST".
const std::string kEmbeddedText(reinterpret_cast<const char*>(kEmbedded), sizeof kEmbedded);

// The messages are unlike those of the real targets, so a test can tell that the text shown came
// from the target it passed.
UnpackTarget TestTarget(UnpackKind kind, int resource = kTestResource) {
  return UnpackTarget{"lib.bin", resource, "Error 900: test:Null Resource", "Error 901: write failed", kind,
                      true};
}

class Unpacking : public ::testing::Test {
 protected:
  void SetUp() override { savedFirstRun_ = g_FirstRunOfVersion; }
  void TearDown() override { g_FirstRunOfVersion = savedFirstRun_; }

  std::string Folder() const { return folder_.Path() + "/"; }
  std::string Content(const std::string& name) const {
    std::string bytes;
    platform::ReadWholeFile(folder_ / name, bytes);
    return bytes;
  }

  ScratchFolder folder_;
  ScriptedHostGuard host_;
  // Records the exit code in place of ending the process, which lets a test go on after
  // UnpackResult::ProcessEnded.
  EndProcessRecorder exits_;
  int savedFirstRun_ = 0;
};

TEST(UnpackRule, KeepsOnlyAnIdenticalCopyOfThisVersionOrADocumentInUse) {
  // The open error matters by kind: EACCES keeps a document, even on the first run of a version,
  // but has a library written. Other errors, such as ENOENT or EISDIR, lead to a write for a
  // document as well. With error 0, a copy is kept when its bytes match and this is not the first
  // run.
  struct Case {
    UnpackKind kind;
    int openError;
    bool sameBytes, firstRun;
    UnpackAction expected;
  } cases[] = {
      {UnpackKind::Library, 0, true, false, UnpackAction::Keep},
      {UnpackKind::Library, 0, true, true, UnpackAction::Write},    // a new version rewrites
      {UnpackKind::Library, 0, false, false, UnpackAction::Write},  // other bytes, same size or not
      {UnpackKind::Library, ENOENT, false, false, UnpackAction::Write},
      {UnpackKind::Library, EACCES, false, false, UnpackAction::Write},
      {UnpackKind::Document, 0, true, false, UnpackAction::Keep},
      {UnpackKind::Document, 0, true, true, UnpackAction::Write},
      {UnpackKind::Document, 0, false, false, UnpackAction::Write},
      {UnpackKind::Document, EACCES, false, true, UnpackAction::Keep},  // held by a viewer
      {UnpackKind::Document, ENOENT, false, false, UnpackAction::Write},
      {UnpackKind::Document, EISDIR, false, false, UnpackAction::Write},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideUnpack(c.kind, c.openError, c.sameBytes, c.firstRun), c.expected)
        << static_cast<int>(c.kind) << " " << c.openError << " " << c.sameBytes << " " << c.firstRun;
  }
}

TEST_F(Unpacking, WritesWhatIsMissingOrDiffersAndKeepsAnIdenticalCopy) {
  std::string sameSizeOtherBytes = kEmbeddedText;
  // Index 3 is the first T of TEST, so the file keeps its 16 bytes and differs in one; a
  // comparison by size alone would wrongly keep it.
  sameSizeOtherBytes[3] = 'X';
  struct Case {
    const char* what;
    bool existing;
    std::string content;
    int firstRun;
    UnpackResult expected;
  } cases[] = {
      {"missing", false, "", 0, UnpackResult::Written},
      {"identical", true, kEmbeddedText, 0, UnpackResult::Kept},
      {"same size, other bytes", true, sameSizeOtherBytes, 0, UnpackResult::Written},
      {"shorter", true, "VT_TEST", 0, UnpackResult::Written},
      {"empty", true, "", 0, UnpackResult::Written},
      {"identical, new version", true, kEmbeddedText, 1, UnpackResult::Written},
  };
  const std::span<const uint8_t> embedded(kEmbedded, sizeof kEmbedded);
  for (UnpackKind kind : {UnpackKind::Library, UnpackKind::Document}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The previous case leaves a complete file behind, which would turn the "missing" case into
      // an identical copy.
      platform::DeleteFile(folder_ / "lib.bin");
      if (c.existing) {
        ASSERT_TRUE(platform::WriteWholeFile(folder_ / "lib.bin", c.content));
      }
      g_FirstRunOfVersion = c.firstRun;
      EXPECT_EQ(UnpackBytes(TestTarget(kind), Folder(), &embedded), c.expected);
      // Holds for Kept and Written alike: whatever the decision, the folder ends up with the
      // embedded bytes.
      EXPECT_EQ(Content("lib.bin"), kEmbeddedText);
    }
  }
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_TRUE(exits_.ExitCodes().empty());
}

TEST_F(Unpacking, WrittenFilesAreNotWritableByOthersWhateverTheUmask) {
  // With umask 002, a file created with mode 0666 would become 0664 and be writable by the group.
  // The unpacking must therefore limit the mode itself.
  const mode_t old = umask(002);
  const std::span<const uint8_t> embedded(kEmbedded, sizeof kEmbedded);
  EXPECT_EQ(UnpackBytes(TestTarget(UnpackKind::Library), Folder(), &embedded), UnpackResult::Written);
  // The umask belongs to the whole process, so it is put back before the ASSERT below can leave
  // the test.
  umask(old);
  struct stat st {};
  ASSERT_EQ(stat((folder_ / "lib.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u);
}

// A link planted at a target's name is replaced by the file whatever it points to, and what it
// points to keeps its bytes: even the embedded bytes behind a link are no copy of ours.
TEST_F(Unpacking, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
  ScratchFolder elsewhere;
  const std::string link = folder_ / "lib.bin";
  // The second round is the harder one: the linked file already holds the right bytes, so a
  // comparison that followed the link would answer Kept and leave the link in place.
  for (const std::string& outside : {std::string("someone else's file"), kEmbeddedText}) {
    SCOPED_TRACE(outside);
    ASSERT_TRUE(platform::WriteWholeFile(elsewhere / "victim", outside));
    // The first round leaves a regular file at this name, and symlink fails when the name is
    // taken.
    unlink(link.c_str());
    ASSERT_EQ(symlink((elsewhere / "victim").c_str(), link.c_str()), 0);
    g_FirstRunOfVersion = 0;
    EXPECT_EQ(Unpack(TestTarget(UnpackKind::Library), Folder()), UnpackResult::Written);
    std::string victim;
    ASSERT_TRUE(platform::ReadWholeFile(elsewhere / "victim", victim));
    EXPECT_EQ(victim, outside);
    struct stat st {};
    // lstat looks at the name itself; stat would report a regular file even if the link were still
    // there.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Content("lib.bin"), kEmbeddedText);
  }
}

TEST_F(Unpacking, TakesTheBytesEmbeddedUnderTheTargetsNumber) {
  g_FirstRunOfVersion = 0;
  EXPECT_EQ(Unpack(TestTarget(UnpackKind::Library), Folder()), UnpackResult::Written);
  EXPECT_EQ(Content("lib.bin"), kEmbeddedText);
  // The first call has just written an identical copy, so the same call now finds nothing to do.
  EXPECT_EQ(Unpack(TestTarget(UnpackKind::Library), Folder()), UnpackResult::Kept);

  UnpackTarget notBuilt = TestTarget(UnpackKind::Library);
  notBuilt.fileName = "later.bin";
  // A target marked as not built is skipped before its bytes matter: its resource number is valid
  // here, yet no file appears.
  notBuilt.built = false;
  EXPECT_EQ(Unpack(notBuilt, Folder()), UnpackResult::Skipped);
  EXPECT_FALSE(platform::FileExists(folder_ / "later.bin"));
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(Unpacking, AMissingEmbeddedFileShowsItsMessageAndEndsTheProcess) {
  const UnpackTarget& morvil = Targets()[0];
  // A null pointer stands for a file missing from the build. The target's own message is shown,
  // the exit code is 0 and nothing is written.
  EXPECT_EQ(UnpackBytes(morvil, Folder(), nullptr), UnpackResult::ProcessEnded);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Error 002: FileManager::UnpackMorvil:Null Resource");
  EXPECT_EQ(host_->Boxes()[0].caption, "");
  EXPECT_EQ(exits_.ExitCodes(), std::vector<int>{0});
  EXPECT_FALSE(platform::FileExists(Folder() + kMorvilLibraryFileName));

  // The same through the lookup by number, for a target switched on without its file.
  host_->ClearRecords();
  EXPECT_EQ(Unpack(TestTarget(UnpackKind::Document, 9199), Folder()), UnpackResult::ProcessEnded);
  EXPECT_EQ(host_->LastText(), "Error 900: test:Null Resource");
  EXPECT_EQ(exits_.ExitCodes(), (std::vector<int>{0, 0}));
}

TEST_F(Unpacking, OnlyTheFirstTwoDocumentsReportAFailedWrite) {
  const std::span<const uint8_t> embedded(kEmbedded, sizeof kEmbedded);
  // The folder does not exist, so creating the file fails while the embedded bytes are present;
  // this separates a write failure from a missing resource.
  const std::string noFolder = folder_ / "missing/";
  const auto targets = Targets();
  EXPECT_EQ(UnpackBytes(targets[4], noFolder, &embedded), UnpackResult::WriteFailed);
  EXPECT_EQ(host_->LastText(),
            "Error 046: Failed to write out VantorelHelp.RTF\n\nRe-boot computer if this message continues.");
  EXPECT_EQ(UnpackBytes(targets[5], noFolder, &embedded), UnpackResult::WriteFailed);
  EXPECT_EQ(host_->LastText(),
            "Error 048e: Failed to write out ElementNames.RTF\n\nRe-boot computer if this message continues.");
  host_->ClearRecords();
  // After the records are cleared, targets 6 and 1 must still return WriteFailed but show no box,
  // and none of the four failures ends the process.
  EXPECT_EQ(UnpackBytes(targets[6], noFolder, &embedded), UnpackResult::WriteFailed);
  EXPECT_EQ(UnpackBytes(targets[1], noFolder, &embedded), UnpackResult::WriteFailed);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_TRUE(exits_.ExitCodes().empty());
}

// A document the user cannot open (EACCES) is left alone, silently, even when the build lacks its
// embedded copy.  Root opens anything, so as root the check runs in a child that gives up root.
TEST_F(Unpacking, ADocumentThatCannotBeOpenedForPermissionIsLeftAlone) {
  ASSERT_TRUE(platform::WriteWholeFile(folder_ / "lib.bin", "held by a viewer"));
  ASSERT_EQ(chmod((folder_ / "lib.bin").c_str(), 0), 0);
  // Returns one bool instead of using EXPECT, since a failure recorded in a child process would
  // not reach the parent's test result. The null bytes show that the kept document is settled
  // before the missing resource could end the process.
  const auto check = [&] {
    return UnpackBytes(TestTarget(UnpackKind::Document), Folder(), nullptr) == UnpackResult::Kept &&
           host_->Boxes().empty() && exits_.ExitCodes().empty();
  };
  ExpectWithoutRoot(check, {folder_.Path()});
  // Permission is given back so that Content can read the file and show that its bytes are
  // unchanged.
  chmod((folder_ / "lib.bin").c_str(), 0600);
  EXPECT_EQ(Content("lib.bin"), "held by a viewer");
}

}  // namespace
