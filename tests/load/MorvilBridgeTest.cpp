// The conversion library as the loader's last fallback, through in-process stand-in exports: the
// job file, the answer checks and failure exits, the SPE parse and the record it installs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "app/ProgramInfo.h"
#include "load/ConversionFolders.h"
#include "load/LoadTestSupport.h"
#include "load/MorvilBridge.h"
#include "platform/FinalNameAttack.h"
#include "platform/Files.h"
#include "support/NoWaitGuard.h"

namespace {

// The facts block and a record of `channels` channels (counts 7 each), as the library writes them.
std::string ConvertedSpe(const std::string& parentType = "Parent file type: Canberra CNF (*.cnf)", int records = 3,
                         int channels = 64) {
  std::string text =
      "$SPEC_ID:\r\nConverted sample\r\n$DATE_MEA:\r\n7/26/2016 1:48:35 PM\r\n$MEAS_TIM:\r\n100 110\r\n$DATA:\r\n0 " +
      std::to_string(channels - 1) + "\r\n";
  for (int c = 0; c < channels; ++c) text += "7\r\n";
  text += "$ENER_FIT:\r\n2.5 0.5\r\n$MORVIL:\r\nNumber of spectral records: " + std::to_string(records) +
          "\r\nLive time read successfully from the original file=Yes\r\nTrue time read successfully from the "
          "original file=No\r\n" +
          parentType + "\r\n";
  return text;
}

const char* const kRead = "ErrorMessage=No errors found";

// The work folders of running copies: a copy's own goes at its exit with its files; at the first
// conversion a copy removes those of copies that are gone, and leaves a live copy's, a link of
// that name (and what it points to), a name that is no process's and a folder with a folder in it.
TEST(ConversionFolders, AGoneCopysFolderGoesAndNothingElse) {
  platform::testing::ScratchFolder data, outside;
  const std::string root = data.Path() + "/";
  const auto made = [&](const std::string& name) {
    EXPECT_EQ(mkdir((root + name).c_str(), 0700), 0) << name;
    EXPECT_TRUE(platform::WriteWholeFile(root + name + "/MorvilDll.ini", "[ReadAnyWriteSpe]\r\n"));
    EXPECT_TRUE(platform::WriteWholeFile(root + name + "/RefData.spe", "$DATA:\r\n"));
  };
  const auto present = [&](const std::string& name) {
    struct stat st {};
    return lstat((root + name).c_str(), &st) == 0;
  };
  // A process that has ended: a child reaped.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string gone = "Conversion-" + std::to_string(child);
  const std::string own = "Conversion-" + std::to_string(getpid());
  const std::string live = "Conversion-" + std::to_string(getppid());
  made(gone);
  made(own);
  made(live);
  made("Conversion-abc");
  ASSERT_TRUE(platform::WriteWholeFile(outside / "kept.spe", "$DATA:\r\n"));
  // A gone copy's name held by a link to a folder elsewhere, and one with a folder of the user's.
  const pid_t second = fork();
  if (second == 0) _exit(0);
  ASSERT_GT(second, 0);
  ASSERT_EQ(waitpid(second, &status, 0), second);
  const std::string linked = "Conversion-" + std::to_string(second);
  ASSERT_EQ(symlink(outside.Path().c_str(), (root + linked).c_str()), 0);

  EXPECT_EQ(RemoveStaleConversionFolders(root), 1);
  EXPECT_FALSE(present(gone));
  EXPECT_TRUE(present(own)) << "this copy's own stays while it runs";
  EXPECT_TRUE(present(live)) << "another running copy's stays";
  EXPECT_TRUE(present("Conversion-abc"));
  EXPECT_TRUE(present(linked));
  EXPECT_TRUE(platform::FileExists(outside / "kept.spe")) << "a link is not followed";

  made(gone);
  ASSERT_EQ(mkdir((root + gone + "/mine").c_str(), 0700), 0);
  EXPECT_FALSE(RemoveConversionFolder(root, child)) << "a folder in it keeps it";
  EXPECT_TRUE(present(gone + "/mine"));

  // A copy that got the id of one gone before starts its work folder empty, and at exit takes it
  // with its files.
  const std::string saved = g_DataFolder;
  g_DataFolder = root;
  EXPECT_EQ(MorvilWorkFolder(), root + own + "/");
  EXPECT_FALSE(platform::FileExists(root + own + "/RefData.spe")) << "the output of the copy before";
  ASSERT_TRUE(platform::WriteWholeFile(MorvilWorkPath("RefData1.spe"), "$DATA:\r\n"));
  RemoveOwnConversionFolder();
  g_DataFolder = saved;
  EXPECT_FALSE(present(own));
}

class MorvilBridge : public LoadFixture {
 protected:
  std::string Job() const { return MorvilWorkPath(kMorvilJobFileName); }
  bool JobLeft() const { return platform::FileExists(Job()); }
  // The library answers "read" and writes `spe`.
  static void ScriptReadable(const std::string& spe) {
    FakeMorvil().answers = {kRead};
    FakeMorvil().outputs = {spe};
  }
  std::string Refusal(const std::string& name) {
    return "Sorry!  Could not read file:  " + name + "\n\nIf this file contains valid spectra, please send copy to " +
           kSupportEmail;
  }
  NoWaitGuard noWait_;
  const std::string kJunk = std::string(300, 'q');
};

TEST(MorvilJobFile, WritesOneKeyALineAndRefusesLineBreaks) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "job.ini";
  ASSERT_EQ(WriteJobFile(path, "ReadAnyWriteSpe", {{"OpenFileSpec", "/a b/c.cnf"}, {"RecordNumber", "7"}}),
            JobWrite::Written);
  std::string text;
  platform::ReadWholeFile(path, text);
  EXPECT_EQ(text, "[ReadAnyWriteSpe]\r\nOpenFileSpec=/a b/c.cnf\r\nRecordNumber=7\r\n");
  for (const char* bad : {"x\nSaveAsFileSpec=../../target", "x\rY", "x\r\n"}) {
    EXPECT_EQ(WriteJobFile(folder / "bad.ini", "ReadAnyWriteSpe", {{"OpenFileSpec", bad}}), JobWrite::Refused) << bad;
  }
  EXPECT_FALSE(platform::FileExists(folder / "bad.ini"));
  EXPECT_EQ(WriteJobFile(folder / "missing/job.ini", "S", {}), JobWrite::NotCreated);
  // A FIFO planted at the job file's name is not written into, and nothing waits for a reader.
  const std::string fifo = folder / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(platform::testing::ReturnsWithin(5, [&] { return WriteJobFile(fifo, "S", {}) == JobWrite::NotCreated; }));
}

TEST_F(MorvilBridge, ANameWithALineBreakNeverReachesTheLibrary) {
  const std::string path = Write("x\nSaveAsFileSpec=..\n..\ntarget", kJunk);
  Load(path);
  EXPECT_EQ(FakeMorvil().calls, 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Load Error");
  EXPECT_FALSE(JobLeft());

  host_->ClearRecords();
  LoadQuietly(path);
  EXPECT_EQ(FakeMorvil().calls, 0);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_QuietLoad, -1);
}

// One call gives the facts of the file and record 1; the library stays loaded for the next file,
// and neither the job nor the read output is left behind.
TEST_F(MorvilBridge, TheJobAsksForRecordOneAsIaeaSpe) {
  const std::string path = Write("unknown.bin", kJunk);
  ScriptReadable(ConvertedSpe());
  Load(path);
  ASSERT_EQ(FakeMorvil().calls, 1);
  EXPECT_EQ(FakeMorvil().specialPath, MorvilWorkFolder());
  EXPECT_EQ(FakeMorvil().jobs[0], "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + path +
                                      "\r\nRecordNumber=1\r\nSaveAsFileSpec=RefData.spe\r\nSaveAsFileType=IaeaSpe\r\n");
  EXPECT_FALSE(JobLeft());
  EXPECT_FALSE(platform::FileExists(MorvilWorkPath("RefData.spe")));
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(FakeMorvil().frees, 0);
  EXPECT_EQ(g_MorvilLoaded, 1);

  Load(Write("other.bin", kJunk));
  EXPECT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(FakeMorvil().calls, 2);
  EXPECT_EQ(FakeMorvil().loads, 1) << "loaded once";
}

TEST_F(MorvilBridge, AConvertedRecordBecomesTheDisplayedSpectrum) {
  ScriptReadable(ConvertedSpe());
  Load(Write("unknown.bin", kJunk));
  EXPECT_TRUE(host_->Boxes().empty()) << host_->Boxes()[0].text;
  EXPECT_EQ(g_PrimaryChannelCount, 64);
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_EQ(g_FileLiveTimeRead, 1);
  EXPECT_EQ(g_FileRealTimeRead, 0);
  EXPECT_STREQ(g_FileInstrumentInfo, "Parent file type: Canberra CNF (*.cnf)");
  EXPECT_EQ(g_ConvertedFromXml, 0);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 100.0);
  EXPECT_STREQ(g_RecordDescriptions[1], "Description:  Converted sample  ");
  EXPECT_EQ(g_LoadedCounts.Get(10), 7.0);
  EXPECT_EQ(g_Busy, 0);
  // The conversion's progress window says that the file's type is not yet known.
  std::vector<std::string> titles;
  for (const auto& window : host_->ProgressWindows()) titles.push_back(window->title);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Unknown File type ... "), 1) << testing::PrintToString(titles);
}

TEST_F(MorvilBridge, ParentTypesSetTheirFlags) {
  ScriptReadable(ConvertedSpe("Parent file type: GR-130 ASCII", 1));
  Load(Write("gr.txt", kJunk));
  EXPECT_EQ(g_ConvertedTypeFlags.gr130, 1);
  EXPECT_EQ(g_FileDevicePath, "GR130/NAI/");
  EXPECT_EQ(g_PrimaryChannelCount, 63);  // from channel 0, one less

  ScriptReadable(ConvertedSpe("Parent file type: ANSI N42 XML (*.n42)", 1));
  Load(Write("n.xyz", kJunk));
  EXPECT_EQ(g_ConvertedFromXml, 1);
}

// Every failure exit: its message (none when quiet), the job file removed, and the display reset;
// the library stays loaded.
TEST_F(MorvilBridge, EveryFailureEndsTheLoadCleanly) {
  struct Case {
    const char* name;
    std::function<void()> script;
    std::string message;
  };
  const std::string path = Write("unknown.bin", kJunk);
  auto speWithout = [](const std::string& drop) {
    std::string spe = ConvertedSpe();
    const size_t at = spe.find(drop);
    return at == std::string::npos ? spe : spe.substr(0, at);
  };
  const std::vector<Case> cases = {
      {"library not loaded", [] { FakeMorvil().loadFails = true; }, "Error 101: Internal Morvil Error."},
      {"no export", [] { FakeMorvil().withoutConversionExport = true; }, "ERROR 102: Internal Morvil Error"},
      {"job not created", [this] { ASSERT_TRUE(platform::CreateFolder(Job())); },
       "Sorry.  It appears that the MorvilDLL.dll has locked up."},
      {"cannot read", [] { FakeMorvil().answers = {"ErrorMessage=Could not read Record 1 of x"}; }, Refusal("unknown.bin")},
      {"no answer section", [] { FakeMorvil().answers = {"-"}; }, Refusal("unknown.bin")},
      {"no answer", [] { FakeMorvil().answers = {"DELETE"}; }, "Error 103: Could Not Open MorvilDll.ini for reading"},
      {"no output", [] { FakeMorvil().answers = {kRead}; }, "Error 104: Could Not Open Morvil Data Output File."},
      {"no facts", [&] { ScriptReadable(speWithout("$MORVIL:")); }, "Error 105: $MORVIL: Header not found in MORVIL_OUT file:"},
      {"no record count", [&] { ScriptReadable(speWithout("Number of")); },
       "ERROR 106: Number of spectral records not found in Morvil output"},
      {"no records", [] { ScriptReadable(ConvertedSpe("Parent file type: X", 0)); }, "ERROR 106a: Number of total spectral = 0"},
      {"no time flags", [&] { ScriptReadable(speWithout("Live time")); }, "ERROR 187: Time flags not found in Morvil output"},
      {"no parent type", [&] { ScriptReadable(speWithout("Parent file")); },
       "ERROR 107: Parent file type not found in Morvil output"},
  };
  for (const Case& c : cases) {
    for (bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (quiet ? " (quiet)" : ""));
      FakeMorvil() = {};
      g_MorvilFailedPath.clear();
      g_MorvilLoaded = 0;
      rmdir(Job().c_str());
      platform::DeleteFile(MorvilWorkPath("RefData.spe"));
      c.script();
      host_->ClearRecords();
      if (quiet) {
        LoadQuietly(path);
        EXPECT_EQ(g_QuietLoad, -1);
        EXPECT_TRUE(host_->Boxes().empty());
      } else {
        Load(path);
        ASSERT_EQ(host_->Boxes().size(), 1u);
        EXPECT_EQ(host_->Boxes()[0].text.substr(0, c.message.size()), c.message);
      }
      g_QuietLoad = 0;
      EXPECT_EQ(FakeMorvil().frees, 0);
      EXPECT_FALSE(JobLeft());
      EXPECT_EQ(g_Busy, 0);
      EXPECT_EQ(g_SpectrumLoaded, 0);
    }
  }
}

// The library's answer may give the record count before the output is read (for the progress
// bar); a load that then fails on the output keeps the count of one record.
TEST_F(MorvilBridge, ALoadThatFailsOnTheOutputKeepsOneRecord) {
  const std::string path = Write("unknown.bin", kJunk);
  // The answer as the library lays it out: the count is its seventh line.
  const std::string answer = std::string(kRead) +
                             "\r\nParent file specification=x\r\nSuccessful read of spectrum=Yes\r\nWarning=None"
                             "\r\nInformation=None\r\nNeutrons=not available"
                             "\r\nNumber of spectral records in the parent file=5";
  const std::string spe = ConvertedSpe();
  const std::vector<std::string> outputs = {"-", spe.substr(0, spe.find("$MORVIL:"))};
  for (const std::string& output : outputs) {
    for (bool quiet : {false, true}) {
      SCOPED_TRACE(output == "-" ? "no output" : "no facts");
      FakeMorvil() = {};
      FakeMorvil().answers = {answer};
      FakeMorvil().outputs = {output};
      g_RecordCount = 7;
      if (quiet) {
        LoadQuietly(path);
      } else {
        Load(path);
      }
      g_QuietLoad = 0;
      EXPECT_EQ(g_RecordCount, 1);
      EXPECT_EQ(g_SpectrumLoaded, 0);
    }
  }
}

// A file the library could not read is refused, and sent to the library again when the user opens
// it again (it may have been replaced, or the library may have failed for a passing reason).
TEST_F(MorvilBridge, AnUnreadableFileIsSentToTheLibraryAgainWhenOpenedAgain) {
  const std::string path = Write("unknown.bin", kJunk);
  Load(path);
  EXPECT_EQ(g_MorvilFailedPath, path);
  Load(path);
  EXPECT_EQ(FakeMorvil().calls, 2);
  ASSERT_EQ(host_->Boxes().size(), 2u);
  EXPECT_EQ(host_->Boxes()[1].text, Refusal("unknown.bin"));
}

TEST_F(MorvilBridge, ARecordErrorKeepsTheDefaultRecordAndMovesTheOutputName) {
  const std::string path = Write("unknown.bin", kJunk);
  FakeMorvil().answers = {"ErrorMessage=Record 1 is damaged"};
  FakeMorvil().outputs = {ConvertedSpe()};
  Load(path);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Morvil error reading spectrum #1");
  EXPECT_EQ(g_MorvilOutputPath, "RefData1.spe");
  EXPECT_EQ(g_PrimaryChannelCount, 3);
  EXPECT_STREQ(g_RecordDescriptions[1], "Description:  No Description Provided  ");

  for (int i = 0; i < 12; ++i) {
    FakeMorvil().calls = 0;
    Load(path);
  }
  EXPECT_EQ(g_MorvilOutputPath, "RefData10.spe");

  // A batch must not sum or convert the placeholder as if it had been read.
  FakeMorvil().calls = 0;
  host_->ClearRecords();
  LoadQuietly(path);
  EXPECT_EQ(g_QuietLoad, -1);
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_FALSE(JobLeft());
}

TEST_F(MorvilBridge, OnlyThisRunsUnpackedPrivateLibraryIsLoaded) {
  const std::string path = Write("unknown.bin", kJunk);
  for (int result : {-1, static_cast<int>(FileManager::UnpackResult::WriteFailed),
                     static_cast<int>(FileManager::UnpackResult::Skipped)}) {
    g_MorvilUnpackResult = result;
    g_MorvilLoaded = 0;
    host_->ClearRecords();
    Load(path);
    EXPECT_EQ(FakeMorvil().loads, 0) << result;
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, "Error 101: Internal Morvil Error.");
  }
  // Bytes that others may rewrite are not run either.
  g_MorvilUnpackResult = static_cast<int>(FileManager::UnpackResult::Kept);
  g_MorvilLoaded = 0;
  ASSERT_EQ(chmod((g_DataFolder + kMorvilLibraryFileName).c_str(), 0666), 0);
  Load(path);
  EXPECT_EQ(FakeMorvil().loads, 0);
}

TEST(MorvilSpeParse, ValueLinesAndRanges) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "out.spe";
  auto parse = [&](const std::string& text, bool load, ConvertedRecord& record) {
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    long first = 0;
    SpeParseRules rules;
    rules.loadConversion = load;
    return ParseConvertedSpe(path, rules, record, first);
  };
  ConvertedRecord r;
  parse("$DATE_MEA:\n7/26/2016\n", true, r);
  EXPECT_EQ(r.date, "NA");
  parse("$DATE_MEA:\n7/26/2016 1:48:35 PM\n$MEAS_TIM:\n10 11\nNeutrons: 12\n", true, r);
  EXPECT_EQ(r.date, "7/26/2016");
  EXPECT_EQ(r.time, "1:48:35 PM");
  EXPECT_TRUE(r.neutronsPresent);
  EXPECT_EQ(r.neutronCounts, 12.0);
  EXPECT_EQ(r.neutronTime, 11.0);
  parse("$DATE_MEA:\n7/26/2016 13:48:35\nNeutrons: not available\n", true, r);
  EXPECT_EQ(r.time, "13:48:35");
  EXPECT_FALSE(r.neutronsPresent);
  EXPECT_EQ(r.neutronCounts, -1.0);
  parse("$ENER_FIT:\n1 2 3 4 5 6\n", true, r);
  EXPECT_EQ(r.coeffs, (std::array<double, 5>{1, 2, 3, 4, 5}));
  parse("$ENER_FIT:\n-13.5 3.03\n", true, r);
  EXPECT_EQ(r.coeffs, (std::array<double, 5>{-13.5, 3.03, 0, 0, 0}));

  struct Range {
    const char* line;
    bool load;
    int count;
  };
  // A range that starts before 0 or past the array gives no channels or stays inside it.
  for (const Range& c : {Range{"1 40000", true, 32800}, Range{"1 40000", false, 32900}, Range{"-5 10", true, 2},
                         Range{"1000 40000", true, 31901}, Range{"10 5", true, 2}, Range{"0 0", true, 2},
                         Range{"0 9", true, 10}}) {
    std::string text = std::string("$DATA:\n") + c.line + "\n";
    for (int k = 0; k < 100; ++k) text += "5\n";
    parse(text, c.load, r);
    EXPECT_EQ(r.count, c.count) << c.line;
    EXPECT_GE(r.counts.size(), static_cast<size_t>(r.count)) << c.line;
  }
  EXPECT_EQ(parse("$DATA:\n2 100\n", false, r), SpeParse::FirstChannelAboveOne);
  EXPECT_EQ(parse("$DATA:\n2 100\n", true, r), SpeParse::Parsed);
}

// The library writes every record as "$DATA: 1 N".  The record starts at channel 0 and keeps all
// N values; the kinds whose value k is the file's channel k keep those numbers.
TEST(MorvilSpeParse, FileKindsThatStartAtChannelZero) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "out.spe";
  ASSERT_TRUE(platform::WriteWholeFile(path, "$DATA:\n1 4\n10\n20\n30\n40\n"));
  // From channel 0; numbered as the file, whose value N the library leaves 0; numbered 1 to N,
  // channel N kept.
  const std::vector<double> zero{10, 20, 30, 40}, asFile{0, 10, 20, 30}, fromOne{0, 10, 20, 30, 40};
  struct Kind {
    const char* parentType;
    ConvertedTypeFlags flags;
    std::vector<double> expected;
  } kinds[] = {
      {"Parent file type: Canberra \"CAM\" CNF", {}, zero},
      {"Parent file type: Oxford SPM", {}, zero},
      {"Parent file type: GR-130, Serial #7, ", {0, 0, 0, 1}, zero},
      {"Parent file type: Thermo Interceptor SPC (CZT)", {0, 0, 1, 0}, zero},
      {"Parent file type: ORTEC CHN", {0, 1, 0, 0}, asFile},
      {"Parent file type: QRDL TK-3", {}, zero},
      {"Parent file type: Varnes TALMIR ASC", {}, zero},
      {"Parent file type: Aptec 6.3", {}, fromOne},
      {"Parent file type: PGT Avalon ANS", {}, fromOne},
      {"Parent file type: SAM-935 QCC", {}, fromOne},
      {"Parent file type: ORTEC DetectiveEX SPC", {}, asFile},
      {"Parent file type: AN/PDR-78", {}, asFile},
  };
  for (const Kind& kind : kinds) {
    for (const bool load : {true, false}) {
      SCOPED_TRACE(std::string(kind.parentType) + (load ? ", load" : ", record step"));
      std::snprintf(g_FileInstrumentInfo, sizeof g_FileInstrumentInfo, "%s", kind.parentType);
      g_ConvertedTypeFlags = kind.flags;
      ConvertedRecord r;
      long first = 0;
      SpeParseRules rules;
      rules.loadConversion = load;
      ASSERT_EQ(ParseConvertedSpe(path, rules, r, first), SpeParse::Parsed);
      ASSERT_EQ(r.count, static_cast<int>(kind.expected.size()));
      EXPECT_EQ(std::vector<double>(r.counts.begin(), r.counts.begin() + r.count), kind.expected);
    }
  }
  g_FileInstrumentInfo[0] = '\0';
  g_ConvertedTypeFlags = ConvertedTypeFlags{};
}

TEST(MorvilProgress, FollowsTheValuesOfSmallFilesOnly) {
  EXPECT_EQ(ConversionProgress(512, 1024, 1), 50);
  EXPECT_EQ(ConversionProgress(1024, 1024, 30), 3);
  EXPECT_EQ(ConversionProgress(1024, 1024, 31), 50);
}

}  // namespace

namespace {

// Stepping through a file the library converted: each record is one library call.
class MorvilRecordStep : public MorvilBridge {
 protected:
  void LoadThreeRecords(const std::string& parentType = "Parent file type: Canberra CNF (*.cnf)") {
    FakeMorvil() = {};
    morvil_.Install();
    g_MorvilLoaded = 0;  // a failed load of the library is not retried while it stays set
    ScriptReadable(ConvertedSpe(parentType, 3, 64));
    path_ = Write("three.bin", kJunk);
    Load(path_);
    ASSERT_EQ(g_ShownRecordCount, 3);
    ASSERT_EQ(g_CurrentRecord, 1);
    FakeMorvil().calls = 0;
    FakeMorvil().jobs.clear();
    host_->ClearRecords();
  }
  std::string path_;
};

TEST_F(MorvilRecordStep, TheNextRecordIsConvertedIntoSlotOne) {
  LoadThreeRecords();
  FakeMorvil().outputs = {ConvertedSpe("Parent file type: Canberra CNF (*.cnf)", 3, 128)};
  g_Busy = 0;
  ReadNextRecord();
  ASSERT_EQ(FakeMorvil().calls, 1);
  EXPECT_NE(FakeMorvil().jobs[0].find("\r\nRecordNumber=2\r\n"), std::string::npos);
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_PrimaryChannelCount, 128);
  EXPECT_EQ(g_MorvilLoaded, 1);
  EXPECT_EQ(FakeMorvil().frees, 0);
  EXPECT_FALSE(JobLeft());
  EXPECT_EQ(g_Busy, 0);
}

TEST_F(MorvilRecordStep, APfpaFileTakesItsFixedCalibration) {
  LoadThreeRecords("Parent file type: PFPA binary");
  ReadNextRecord();
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.offset[1], -13.5);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 3.03);
}

// A failed step leaves the record and its number where they were, with one message saying why.
TEST_F(MorvilRecordStep, AFailedStepKeepsTheRecord) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> script;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"library gone",
       [](const std::string&) {
         FreeMorvilLibrary();
         g_MorvilUnpackResult = -1;
       },
       "Error 101G: Internal Morvil Error."},
      {"first channel", [](const std::string&) { FakeMorvil().outputs = {"$DATA:\r\n5 100\r\n"}; },
       "ERROR 110G: First channel is: 5"},
      {"no output", [](const std::string&) { FakeMorvil().outputs = {"GONE"}; },
       "Error 109G: Could Not Open Morvil output file!"},
      {"no answer", [](const std::string&) { FakeMorvil().answers = {"DELETE"}; }, "Error 108G: Could Not Read MorvilDll.ini"},
      {"known unreadable", [](const std::string& path) { g_MorvilFailedPath = path; },
       "Problem Opening File: three.bin    \n\nRecord 2 could not be read; the spectrum shown is unchanged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadThreeRecords();
    c.script(path_);
    ReadNextRecord();
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, c.message);
    EXPECT_EQ(g_CurrentRecord, 1);
    EXPECT_EQ(g_PrimaryChannelCount, 64);
    EXPECT_FALSE(JobLeft());
    g_MorvilFailedPath.clear();
  }
}

TEST_F(MorvilRecordStep, AnUnreadableRecordShowsEmptyAndMarksTheFile) {
  LoadThreeRecords();
  FakeMorvil().answers = {"ErrorMessage=Could not read Record 2"};
  ReadNextRecord();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Error reading spectrum #2");
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_MorvilFailedPath, path_);
  EXPECT_EQ(g_MorvilOutputPath, "RefData1.spe");
}

}  // namespace
