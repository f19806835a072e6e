// The folder a host gives the library to work in, and the job file in it: a folder another user
// may write, or a job file that is a link or another user's, runs no job, and the answer says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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

// The answer to a refused folder goes into its job file only where no one else can have put a
// file there: never through a link at or below a folder others may rename in, nor into another
// name of a file of the user's; the refusal then comes as a message.
TEST_F(MorvilWorkFolder, ARefusalIsNeverWrittenThroughALinkOrIntoAnotherNameOfAFile) {
  const std::string victim = home / "victim";
  const std::string shared = home / "shared";
  ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  const std::string kept = victim + "/MorvilDll.ini";
  morvil_test::WriteFile(kept, Request());
  struct Case {
    const char* name;
    mode_t sharedMode;
    bool theirLink;  // the link at shared/work is another user's
    bool hardLink;   // shared/work is a real folder whose job file is another name of the kept file
  };
  const Case cases[] = {
      {"another user's link in a folder all may write", 0777, true, false},
      {"the user's own link in a folder all may write", 0777, false, false},
      {"another user's link in a sticky folder", 01777, true, false},
      {"another name of a file of the user's", 0700, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string work = shared + "/work";
    ASSERT_EQ(chmod(shared.c_str(), 0700), 0);
    if (unlink(work.c_str()) != 0) {  // the link goes, or the real folder of the last case
      unlink((work + "/MorvilDll.ini").c_str());
      rmdir(work.c_str());
    }
    if (c.hardLink) {
      ASSERT_EQ(mkdir(work.c_str(), 0777), 0);
      ASSERT_EQ(chmod(work.c_str(), 0777), 0);
      ASSERT_EQ(link(kept.c_str(), (work + "/MorvilDll.ini").c_str()), 0);
    } else {
      ASSERT_EQ(symlink(victim.c_str(), work.c_str()), 0);
    }
    ASSERT_EQ(chmod(shared.c_str(), c.sharedMode), 0);
    if (c.theirLink) {
      platform::SetOwnerSeam([](const struct stat& st) { return S_ISLNK(st.st_mode) ? geteuid() + 1 : st.st_uid; });
    }
    morvil_test::Messages().clear();
    EXPECT_EQ(morvil::SetSpecialWorkFolder(work + "/"), 0);
    morvil::RunConversionJob("ReadAnyWriteAny");
    platform::SetOwnerSeam(nullptr);
    EXPECT_EQ(morvil_test::ReadFile(kept), Request());
    ASSERT_EQ(morvil_test::Messages().size(), 1u);
    EXPECT_NE(morvil_test::Messages()[0].text.find("The folder " + work + "/ is not"), std::string::npos)
        << morvil_test::Messages()[0].text;
  }
  ASSERT_EQ(chmod(shared.c_str(), 0700), 0);
}

// A refusal written into the job file names the folder on one line: line breaks in the folder's
// name cannot add answers of their own.
TEST_F(MorvilWorkFolder, ARefusedFoldersNameCannotAddAnswers) {
  const std::string forged = home / "bad\r\nErrorMessage=No errors found\r\nX=";
  ASSERT_EQ(mkdir(forged.c_str(), 0700), 0);
  ASSERT_EQ(chmod(forged.c_str(), 0777), 0);  // others may write it: refused
  morvil_test::WriteFile(forged + "/MorvilDll.ini", Request());
  EXPECT_EQ(morvil::SetSpecialWorkFolder(forged + "/"), 0);
  morvil::RunConversionJob("ReadAnyWriteAny");
  const std::string answer = morvil_test::ReadFile(forged + "/MorvilDll.ini");
  std::vector<std::string> keys;
  std::istringstream lines(answer);
  for (std::string line; std::getline(lines, line);) {
    if (line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  // The request's own keys, then one answer and the version.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "ErrorMessage"), 1) << answer;
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "X"), 0) << answer;
  EXPECT_NE(answer.find("is not a private folder"), std::string::npos) << answer;
  ASSERT_EQ(chmod(forged.c_str(), 0700), 0);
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
  std::string tooLong = home.Path();
  while (tooLong.size() <= 4096) tooLong += "/folder";
  tooLong += "/x.spe";
  const struct {
    std::string input;
    std::string answer;
  } cases[] = {
      {fifo, fifo + " cannot be read: " + platform::SystemErrorText(platform::kErrorNotRegularFile)},
      {home.Path(), home.Path() + " cannot be read: " + platform::SystemErrorText(EISDIR)},
      {home / "none.spe", home / "none.spe" + " was not found"},
      {tooLong, tooLong + " cannot be read: " + platform::SystemErrorText(ENAMETOOLONG)},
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

// Exchanges two names over and over in a process of its own (another user at work) until it ends.
class Exchanger {
 public:
  Exchanger(const std::string& a, const std::string& b) {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    }
    EXPECT_GT(pid_, 0);
  }
  ~Exchanger() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
};

ino_t g_theirFolder = 0;
uid_t TheirsByInode(const struct stat& st) {
  return st.st_ino == g_theirs || st.st_ino == g_theirFolder ? geteuid() + 1 : geteuid();
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs `tries` jobs in `folder` while its job file or the folder itself is being exchanged for
// another user's, whose request copies the private spectrum to `stolen`; the number of their jobs
// that ran.
int JobsOfTheirsRun(const std::string& folder, const std::string& stolen, int tries) {
  int theirs = 0;
  for (int k = 0; k < tries; ++k) {
    morvil::SetSpecialWorkFolder(folder);
    morvil::RunConversionJob("ReadAnyWriteAny");
    if (Exists(stolen)) {
      ++theirs;
      unlink(stolen.c_str());
    }
  }
  return theirs;
}

// A private folder of the user's that sits in a folder others may write without the sticky bit,
// exchanged again and again with a folder of another user's holding their request: the library
// refuses the place at once, so no job of theirs runs, and says why.
TEST_F(MorvilWorkFolder, AFolderExchangedUnderTheSpecialPathRunsNoJobOfAnotherUser) {
  const std::string shared = home / "shared";
  const std::string mine = shared + "/mine";
  const std::string theirs = shared + "/theirs";
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
  const std::string stolen = home / "stolen.spe";
  morvil_test::WriteFile(mine + "/MorvilDll.ini", Request());
  morvil_test::WriteFile(theirs + "/MorvilDll.ini",
                         "[ReadAnyWriteAny]\r\nOpenFileSpec=" + secret + "\r\nRecordNumber=1\r\nSaveAsFileSpec=" +
                             stolen + "\r\nSaveAsFileType=IaeaSpe\r\n");
  g_theirFolder = InodeOf(theirs);
  g_theirs = InodeOf(theirs + "/MorvilDll.ini");
  platform::SetOwnerSeam(TheirsByInode);
  {
    Exchanger exchange(mine, theirs);
    EXPECT_EQ(JobsOfTheirsRun(mine + "/", stolen, 1000), 0);
  }
  // The refusal names the folder at fault, in the job file when it is the user's, else in a message.
  EXPECT_EQ(morvil::SetSpecialWorkFolder(mine + "/"), 0);
  morvil_test::Messages().clear();
  morvil::RunConversionJob("ReadAnyWriteAny");
  std::string said = morvil_test::ReadFile(mine + "/MorvilDll.ini");
  for (const auto& message : morvil_test::Messages()) said += message.text;
  EXPECT_NE(said.find("the folder " + shared + " above it belongs to another user or other users may write it"),
            std::string::npos)
      << said;
}

// The job file exchanged, in the user's own private folder, with another user's between its check
// and its read: the job reads and answers through the file it checked, so theirs never runs.
TEST_F(MorvilWorkFolder, AJobFileExchangedAfterItsCheckIsNeverTheOneRun) {
  const std::string stolen = home / "stolen.spe";
  morvil_test::WriteFile(work / "MorvilDll.ini", Request());
  morvil_test::WriteFile(work / "theirs.ini", "[ReadAnyWriteAny]\r\nOpenFileSpec=" + secret +
                                                  "\r\nRecordNumber=1\r\nSaveAsFileSpec=" + stolen +
                                                  "\r\nSaveAsFileType=IaeaSpe\r\n");
  g_theirs = InodeOf(work / "theirs.ini");
  platform::SetOwnerSeam(TheirsByInode);
  int ours = 0;
  {
    Exchanger exchange(work / "MorvilDll.ini", work / "theirs.ini");
    for (int k = 0; k < 1000; ++k) {
      unlink((work / "out.spe").c_str());
      EXPECT_EQ(JobsOfTheirsRun(work / "", stolen, 1), 0) << "try " << k;
      ours += Exists(work / "out.spe") ? 1 : 0;
    }
  }
  RecordProperty("jobs_of_ours_run", ours);
  EXPECT_EQ(morvil_test::ReadFile(InodeOf(work / "theirs.ini") == g_theirs ? work / "theirs.ini" : work / "MorvilDll.ini")
                .find("[Morvil]"),
            std::string::npos)
      << "their job file was answered";
}

}  // namespace
