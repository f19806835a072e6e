// The folder a host gives the library to work in, and the job file in it: a folder another user
// may write, or a job file that is a link or another user's, runs no job, and the answer says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "MorvilTestSupport.h"
#include "morvil/BinaryFields.h"
#include "morvil/Job.h"
#include "platform/FinalName.h"
#include "stores/MorvilStores.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

ino_t g_theirs = 0;

class MorvilWorkFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    morvil_test::Messages().clear();
    morvil_test::WriteFile(secret, morvil_test::SpeText(1024));
    chmod(secret.c_str(), 0600);
  }
  void TearDown() override { platform::SetOwnerSeam(nullptr); }
  // A job that copies the private spectrum to an output in the work folder.
  std::string Request() const {
    return "[ReadAnyWriteAny]\r\nOpenFileSpec=" + secret + "\r\nRecordNumber=1\r\nSaveAsFileSpec=" + work / "out.spe" +
           "\r\nSaveAsFileType=IaeaSpe\r\n";
  }
  platform::testing::ScratchFolder work;
  platform::testing::ScratchFolder home;
  std::string secret = home / "private.spe";
};

TEST_F(MorvilWorkFolder, AFolderOthersMayWriteRunsNoJobAndTheAnswerSaysWhy) {
  chmod(work.Path().c_str(), 0777);
  morvil_test::WriteFile(work / "MorvilDll.ini", Request() + "[Morvil]\r\nErrorMessage=No errors found\r\n");
  EXPECT_EQ(morvil::SetSpecialWorkFolder(work / ""), 0);
  EXPECT_EQ(g_SpecialPathSet, 1);  // not left to the default folder either
  morvil::RunConversionJob("ReadAnyWriteAny");
  EXPECT_FALSE(Exists(work / "out.spe"));
  const std::string ini = morvil_test::ReadFile(work / "MorvilDll.ini");
  EXPECT_EQ(ini, Request() + "[Morvil]\r\nErrorMessage=The folder " + work / "" +
                     " is not a private folder of yours (it is another user's, other users may write it, or it is a "
                     "link); no job is read from it\r\nVersion=081201\r\n");
  // The same folder made private again works.
  chmod(work.Path().c_str(), 0700);
  EXPECT_EQ(morvil::SetSpecialWorkFolder(work / ""), 1);
  morvil::RunConversionJob("ReadAnyWriteAny");
  EXPECT_TRUE(Exists(work / "out.spe"));
}

TEST_F(MorvilWorkFolder, AJobFileThatIsALinkOrAnotherUsersIsNotRead) {
  morvil_test::WriteFile(home / "theirs.ini", Request());
  struct Case {
    const char* name;
    bool link;
    const char* why;
  };
  const Case cases[] = {
      {"a link", true, " is not a regular file (Too many levels of symbolic links); it was not read"},
      {"another user's file", false, " belongs to another user; it was not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string job = work / "MorvilDll.ini";
    unlink(job.c_str());
    if (c.link) {
      ASSERT_EQ(symlink((home / "theirs.ini").c_str(), job.c_str()), 0);
    } else {
      morvil_test::WriteFile(job, Request());
      struct stat st {};
      ASSERT_EQ(stat(job.c_str(), &st), 0);
      g_theirs = st.st_ino;
      platform::SetOwnerSeam([](const struct stat& st) { return st.st_ino == g_theirs ? geteuid() + 1 : geteuid(); });
    }
    morvil_test::Messages().clear();
    ASSERT_EQ(morvil::SetSpecialWorkFolder(work / ""), 1);
    morvil::RunConversionJob("ReadAnyWriteAny");
    platform::SetOwnerSeam(nullptr);
    EXPECT_FALSE(Exists(work / "out.spe"));
    ASSERT_EQ(morvil_test::Messages().size(), 1u);
    EXPECT_EQ(morvil_test::Messages()[0].text, job + c.why);
    EXPECT_EQ(morvil_test::ReadFile(home / "theirs.ini"), Request());
  }
}

// The output an ALL job keeps in memory, when its last save fails, answers why.
TEST_F(MorvilWorkFolder, AKeptOutputThatCannotBeSavedAtTheEndSaysWhy) {
  const std::string out = work / "all.pcf";
  morvil::KeptOutputFile kept;
  morvil::TSpectrum s;
  s.OutputPath = out;
  s.InputPath = secret;
  morvil::SaveOutput(s, "first", false);
  ASSERT_NE(morvil::KeptOutput(out), nullptr);
  morvil::SaveOutput(s, morvil::TakeKeptOutput() + "second", true);
  // Another user's link now stands at the output's name.
  ASSERT_EQ(unlink(out.c_str()), 0);
  ASSERT_EQ(symlink(secret.c_str(), out.c_str()), 0);
  platform::SetOwnerSeam([](const struct stat& st) { return S_ISLNK(st.st_mode) ? geteuid() + 1 : geteuid(); });
  const std::string unsaved = kept.Finish();
  platform::SetOwnerSeam(nullptr);
  EXPECT_EQ(unsaved, out + ": " + platform::SystemErrorText(platform::kErrorForeignLink));
}

// An input that is there but no file is named for what it is, not as missing.
TEST_F(MorvilWorkFolder, AnInputThatIsNoFileIsNamedForWhatItIs) {
  const std::string fifo = home / "pipe.spe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string input;
    std::string answer;
  } cases[] = {
      {fifo, fifo + " cannot be read: " + platform::SystemErrorText(platform::kErrorNotRegularFile)},
      {home.Path(), home.Path() + " cannot be read: " + platform::SystemErrorText(EISDIR)},
      {home / "none.spe", home / "none.spe" + " was not found"},
  };
  ASSERT_EQ(morvil::SetSpecialWorkFolder(work / ""), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteAny]\r\nOpenFileSpec=" + c.input + "\r\n");
    morvil::RunConversionJob("ReadAnyWriteAny");
    const std::string ini = morvil_test::ReadFile(work / "MorvilDll.ini");
    EXPECT_NE(ini.find("[Morvil]\r\nErrorMessage=" + c.answer + "\r\n"), std::string::npos) << ini;
  }
}

}  // namespace
