/*
 * Runs whole conversion jobs through the request file MorvilDll.ini and checks the answers written
 * back into it, then tests the dispatch that finds a reader for a file. A job test puts its input
 * in one scratch folder and the request in another, calls the job by its section name and searches
 * the same ini for the answer section. The dispatch tests go without the ini and call the probe,
 * the tables and the provenance check directly. The record and the table pointer are global, so
 * tests that use the record reset the stores first, and the one that sets the pointer clears it
 * again.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <filesystem>

#include "MorvilTestSupport.h"
#include "morvil/Job.h"
#include "morvil/ReadDispatch.h"
#include "morvil/Settings.h"
#include "morvil/rtl/IniFile.h"
#include "stores/MorvilStores.h"

using namespace morvil;

namespace {

// Lists a folder by name, without the two dot entries. readdir promises no order, so the names are
// sorted to make the result comparable. A folder that cannot be opened gives an empty list.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Keeps the job's work folder apart from the folder with inputs and outputs, so that a test can
// check the work folder for leftovers without meeting its own files.
class MorvilJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMorvilStores();
    // Sends the job to the scratch folder, where Run puts the ini.
    g_SpecialPath = work / "";
    g_SpecialPathSet = 1;
    morvil_test::Messages().clear();
  }
  std::string Input(const std::string& name, const std::string& text) {
    const std::string path = data / name;
    morvil_test::WriteFile(path, text);
    return path;
  }
  // Runs a job with the request lines and returns the answer section's text.
  std::string Run(const std::string& request) {
    // Writes the whole ini anew, so answers from an earlier Run in the same test cannot pass for
    // this one's.
    morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\n" + request);
    RunConversionJob("ReadAnyWriteSpe");
    const std::string ini = morvil_test::ReadFile(work / "MorvilDll.ini");
    const size_t at = ini.find("[Morvil]");
    return at == std::string::npos ? std::string() : ini.substr(at);
  }
  // The answer as written, blanks included.
  std::string Answer(const std::string& key) {
    // Searches the raw text of the ini. "<absent>" tells a key that was not written from one
    // written with an empty value.
    const std::string ini = morvil_test::ReadFile(work / "MorvilDll.ini");
    const size_t section = ini.find("[Morvil]\r\n");
    if (section == std::string::npos) return "<absent>";
    // The search starts at the answer section because the request may hold the same key,
    // SaveAsFileSpec for one. The line break in front ties the key to the start of a line, so it
    // cannot match the tail of a longer key.
    const size_t at = ini.find("\r\n" + key + "=", section);
    if (at == std::string::npos) return "<absent>";
    // The 3 stands for the CRLF before the key and the '=' after it. For "Version" the value
    // starts 2 + 7 + 1 = 10 characters after the match.
    const size_t start = at + 3 + key.size();
    return ini.substr(start, ini.find("\r\n", start) - start);
  }
  platform::testing::ScratchFolder work;
  platform::testing::ScratchFolder data;
};

TEST_F(MorvilJob, AnswersInTheirOrder) {
  const std::string in = Input("run.txt", morvil_test::SpeText(1024));
  const std::string answers = Run("OpenFileSpec=" + in + "\r\nRecordNumber=1\r\nSaveAsFileSpec=" + data / "out.spe" +
                                  "\r\nSaveAsFileType=IaeaSpe\r\n");
  // Compares the whole section at once, so a key that is added, missing or out of order fails, not
  // just a wrong value.
  EXPECT_EQ(answers,
            "[Morvil]\r\nErrorMessage=No errors found\r\nParent file specification=" + in +
                "\r\nSuccessful read of spectrum=Yes\r\nWarning=None\r\nInformation=None\r\nNeutrons=not available\r\n"
                "Number of spectral records in the parent file=1\r\n"
                "Record number of this spectrum in the parent file=1\r\n"
                "Date and time of acquisition read successfully from the original file=Yes\r\n"
                "Live time read successfully from the original file=Yes\r\n"
                "True time read successfully from the original file=Yes\r\n"
                "SerialNumber=not available\r\nTALMIR Tag character=N\r\nTALMIR PCF Record Number for Saving=0\r\n"
                "Version=081201\r\nSaveAsFileSpec=" +
                data / "out.spe" + "\r\n");
  EXPECT_NE(morvil_test::ReadFile(data / "out.spe").find("$DATA:\r\n1 1024\r\n"), std::string::npos);
}

TEST_F(MorvilJob, FailuresAndDefaultsAnswerWordForWord) {
  const std::string in = Input("a.txt", morvil_test::SpeText(1024));
  const std::string small = Input("small.spe", std::string(511, 'x'));
  const std::string spe = Input("b.spe", morvil_test::SpeText(1024));
  const std::string half = Input("half.txt", morvil_test::SpeText(512));
  const std::string quarter = Input("quarter.txt", morvil_test::SpeText(256));
  // Each case is a request, the exact error text and the output name answered. Many leave out or
  // misspell one entry to bring out a default: with only an input a.txt the output becomes a.spe
  // beside it. The type with no writer still answers the name it tried, while a format that
  // refuses the channel count answers none.
  struct Case {
    std::string request;
    std::string error;
    std::string output;  // "" when no answer names one
  } cases[] = {
      {"", "Either MorvilDll.ini was not found or OpenFileSpec was not specified", ""},
      {"OpenFileSpec=\r\n", " was not found", ""},
      {"OpenFileSpec=" + data / "none.spe" + "\r\n", data / "none.spe" + " was not found", ""},
      {"OpenFileSpec=" + in + "\r\n", "No errors found", data / "a.spe"},
      {"OpenFileSpec=" + in + "\r\nRecordNumber=abc\r\nSaveAsFileType=IaeaSpe\r\n",
       "SaveAsFileType was specified but not recognized. Defaulted to IaeaSpe.", data / "a.spe"},
      {"OpenFileSpec=" + in + "\r\nSaveAsFileSpec=" + data / "o.txt" + "\r\n",
       "SaveAsFileType was not given and SaveAsFileSpec file extension was neither PCF, SPE, nor CHN. Defaulted to "
       "IaeaSpe",
       data / "o.spe"},
      {"OpenFileSpec=" + in + "\r\nSaveAsFileSpec=" + data / "o.spe" + "\r\nSaveAsFileType=Bogus\r\n",
       "SaveAsFileType was specified but not recognized. Defaulted to IaeaSpe.", data / "o.spe"},
      {"OpenFileSpec=" + in + "\r\nSaveAsFileSpec=" + data / "o.mvx" + "\r\nSaveAsFileType=MorvilXml\r\n",
       "Could not save to file " + data / "o.mvx" + ": No writer for Morvil XML (*.mvx)", data / "o.mvx"},
      {"OpenFileSpec=" + in + "\r\nSaveAsFileSpec=" + data / "o.spc" + "\r\nSaveAsFileType=TargetSpc\r\n", "No errors found",
       data / "o.spc"},
      {"OpenFileSpec=" + in + "\r\nSaveAsFileSpec=" + data / "o.dat" + "\r\nSaveAsFileType=GR130\r\n",
       "No errors found", data / "o.dat"},
      // The hand-held formats hold one channel count each: another is refused and nothing written.
      {"OpenFileSpec=" + half + "\r\nSaveAsFileSpec=" + data / "h.spc" + "\r\nSaveAsFileType=TargetSpc\r\n",
       "IdentiFINDER spectra must have 1024 channels of data only.", ""},
      {"OpenFileSpec=" + half + "\r\nSaveAsFileSpec=" + data / "h.dat" + "\r\nSaveAsFileType=GR130\r\n",
       "GR-130 must have 256 channels of data only.", ""},
      {"OpenFileSpec=" + quarter + "\r\nSaveAsFileSpec=" + data / "q.dat" + "\r\nSaveAsFileType=GR130\r\n",
       "No errors found", data / "q.dat"},
      {"OpenFileSpec=" + in + "\r\nRecordNumber=7\r\n",
       "Requested record number 7 exceeded the number of records 1. Last record was read instead.", data / "a.spe"},
      {"OpenFileSpec=" + small + "\r\n", "Could not read Record 1 of " + small, ""},
      // The output is the input itself: refused, the input kept.
      {"OpenFileSpec=" + spe + "\r\n", "Could not save to file " + spe, spe},
  };
  // The cases share one data folder and run in order, so several of them write over the same
  // a.spe.
  for (const Case& c : cases) {
    Run(c.request);
    EXPECT_EQ(Answer("ErrorMessage"), c.error) << c.request;
    EXPECT_EQ(Answer("SaveAsFileSpec"), c.output.empty() ? "<absent>" : c.output) << c.request;
  }
  // With b.spe as input and no output named, the default output is b.spe itself. The refusal must
  // come before the file is opened for writing, or its contents would be lost.
  EXPECT_EQ(morvil_test::ReadFile(spe), morvil_test::SpeText(1024));
  // A refused channel count must not leave even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(data / "h.spc"));
  EXPECT_FALSE(std::filesystem::exists(data / "h.dat"));
  Run("OpenFileSpec=" + in + "\r\nRecordNumber=7\r\n");
  // Record 7 was asked for, but the answer gives the number of the record that was read.
  EXPECT_EQ(Answer("Record number of this spectrum in the parent file"), "1");
  Run("OpenFileSpec=" + small + "\r\n");
  EXPECT_EQ(Answer("Version"), "081201");
  // After a failed read the version is still answered, but the lines about the spectrum are left
  // out.
  EXPECT_EQ(Answer("Successful read of spectrum"), "<absent>");
}

TEST_F(MorvilJob, AllRecordsOfAOneRecordFormatGetTheirOwnNames) {
  const std::string in = Input("a.spe", morvil_test::SpeText(1024));
  // The word for all records is taken in lower case and with blanks around it.
  Run("OpenFileSpec=" + in + "\r\nRecordNumber= all \r\nSaveAsFileSpec=" + data / "o.spe" + "\r\n");
  EXPECT_EQ(Answer("ErrorMessage"), "No errors found");
  EXPECT_EQ(Answer("SaveAsFileSpec"), data / "o.spe");  // one record: no suffix
}

// A reader that reports several records, each with its own counts, or none at all.
int g_FakeRecords = 3;
// Fills each channel with the number of the requested record, so an output file shows which record
// it was read for. The number is used after ResetSpectrum, so the reset has to leave RecordNumber
// alone.
void FakeReader(TSpectrum& s) {
  ResetSpectrum(s);
  s.RecordCount = g_FakeRecords;
  s.ChannelCount = 128;
  for (int k = 1; k <= 128; ++k) s.Counts[k] = static_cast<float>(s.RecordNumber);
  FinishSpectrumRead(s);
  s.ReadOk = 1;
}

TEST_F(MorvilJob, AllRecordsEndAndEachKeepsItsFile) {
  const std::string in = Input("multi.bin", std::string(600, '\x01'));
  // The single row accepts any file, so the content of multi.bin does not matter. The other two
  // lists stay empty, which leaves FakeReader as the only reader.
  const DispatchTables tables{{{"fake", [](const FileProbe&) { return true; }, FakeReader}}, {}, {}};
  g_DispatchTables = &tables;
  g_FakeRecords = 3;
  Run("OpenFileSpec=" + in + "\r\nRecordNumber=ALL\r\nSaveAsFileSpec=" + data / "o.spe" + "\r\n");
  EXPECT_EQ(Answer("ErrorMessage"), "No errors found");
  for (int k = 1; k <= 3; ++k) {
    const std::string text = morvil_test::ReadFile(data / ("o-00" + std::to_string(k) + ".spe"));
    EXPECT_NE(text.find("$DATA:\r\n1 128\r\n" + std::to_string(k) + "\r\n"), std::string::npos) << k;
  }
  // Three files were written, but only the last one is named in the answer.
  EXPECT_EQ(Answer("SaveAsFileSpec"), data / "o-003.spe");
  // A reader that finds no records ends the loop after the first.
  g_FakeRecords = 0;
  Run("OpenFileSpec=" + in + "\r\nRecordNumber=ALL\r\nSaveAsFileSpec=" + data / "z.spe" + "\r\n");
  EXPECT_EQ(Answer("Information"), "No spectrum data records were found in this file");
  EXPECT_EQ(Answer("Number of spectral records in the parent file"), "0");
  // The tables are a local variable of this test, so the global must not go on pointing at them
  // once it ends.
  g_DispatchTables = nullptr;
}

TEST_F(MorvilJob, RepairedCopiesAreTheJobsOwnAndLeaveNothing) {
  // Both inputs are called run.txt but lie in different folders. A working copy known by its file
  // name alone could be mixed up with the other; the 200 and 300 channels show which input was
  // converted.
  platform::testing::ScratchFolder a, b;
  const std::string first = a / "run.txt";
  const std::string second = b / "run.txt";
  morvil_test::WriteFile(first, morvil_test::SpeText(200));
  morvil_test::WriteFile(second, morvil_test::SpeText(300));
  Run("OpenFileSpec=" + first + "\r\nSaveAsFileSpec=" + data / "1.spe" + "\r\n");
  // The answer must name the file that was asked for, not a working copy of it.
  EXPECT_EQ(Answer("Parent file specification"), first);
  Run("OpenFileSpec=" + second + "\r\nSaveAsFileSpec=" + data / "2.spe" + "\r\n");
  EXPECT_NE(morvil_test::ReadFile(data / "1.spe").find("1 200\r\n"), std::string::npos);
  EXPECT_NE(morvil_test::ReadFile(data / "2.spe").find("1 300\r\n"), std::string::npos);
  EXPECT_NE(morvil_test::ReadFile(data / "2.spe").find("Parent file specification: " + second), std::string::npos);
  // With both jobs done, the ini must be the only file left in the work folder.
  EXPECT_EQ(Entries(work / ""), std::vector<std::string>{"MorvilDll.ini"});
}

TEST(MorvilDispatch, ProbeAndTableOrder) {
  FileProbe p = ProbeFile(std::string(600, ' '), "/a/b.chn");
  EXPECT_FALSE(p.text);  // only blanks is no text
  EXPECT_EQ(p.extension, ".CHN");
  std::string chn(600, '\x07');
  chn[0] = chn[1] = '\xff';
  p = ProbeFile(chn, "x.spc");
  // The first two bytes are both 0xFF, which as a signed 16-bit word is -1.
  EXPECT_EQ(p.w0, -1);
  EXPECT_FALSE(p.text);
  // Every row the table names is in the order the dispatch walks, the SPE rows built.
  const DispatchTables& t = BuiltInTables();
  EXPECT_EQ(t.signatures.size(), 32u);
  // The rows are looked up by name, so the test does not depend on their positions. The -1 marks a
  // row not found, and the two ASSERT lines stop the test before it could be used as an index.
  int spe = -1, mini = -1;
  for (size_t i = 0; i < t.signatures.size(); ++i) {
    if (std::string(t.signatures[i].name) == "ReadIaeaSpe") spe = static_cast<int>(i);
    if (std::string(t.signatures[i].name) == "ReadMiniMca166Spe") mini = static_cast<int>(i);
  }
  ASSERT_GE(spe, 0);
  ASSERT_GE(mini, 0);
  // This text carries the marks of both SPE kinds. The general row has to turn it down, so that
  // only the miniMCA row of the two takes it.
  FileProbe both = ProbeFile("$DATA:\n$MCA_166_ID:\n" + std::string(600, 'x'), "a.spe");
  EXPECT_FALSE(t.signatures[spe].test(both));
  EXPECT_TRUE(t.signatures[mini].test(both));
}

namespace {
std::vector<std::string> g_Calls;
// Logs the call, checks that the first counts are zero, then leaves a 5 in channel 1. If the
// dispatch did not clear the record between two attempts, the next reader's check would find that
// 5.
void Recording(TSpectrum& s, const char* name, int ok) {
  g_Calls.push_back(name);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(s.Counts[k], 0.0f) << name;  // no earlier reader's counts
  s.Counts[1] = 5;
  s.ReadOk = ok;
}
}  // namespace

TEST(MorvilDispatch, RowsRunInOrderUntilOneReads) {
  platform::testing::ScratchFolder folder;
  ResetMorvilStores();
  g_WorkFolder = folder / "";
  const std::string path = folder / "in.xyz";
  morvil_test::WriteFile(path, std::string(600, '\x02'));
  auto yes = [](const FileProbe&) { return true; };
  auto no = [](const FileProbe&) { return false; };
  // Covers the ways a row can be passed: no reader, a test that says no, and a reader that runs
  // but does not read. That uses up the signatures, so the fallback runs; it succeeds, so "last"
  // must not be called.
  DispatchTables tables{
      {{"skipped", yes, nullptr},
       {"untested", no, [](TSpectrum& s) { Recording(s, "untested", 1); }},
       {"fails", yes, [](TSpectrum& s) { Recording(s, "fails", 0); }}},
      {{"fallback", yes, [](TSpectrum& s) { Recording(s, "fallback", 1); }}},
      {{"last", yes, [](TSpectrum& s) { Recording(s, "last", 1); }}},
  };
  g_Calls.clear();
  g_ConversionSpectrum.InputPath = path;
  ReadAnySpectrumFile(g_ConversionSpectrum, tables);
  EXPECT_EQ(g_Calls, (std::vector<std::string>{"fails", "fallback"}));
  tables.fallbacks.clear();
  tables.lastTries.clear();
  g_Calls.clear();
  // Now "fails" is the only reader left to run, so the dispatch ends without a spectrum and has to
  // say so.
  ReadAnySpectrumFile(g_ConversionSpectrum, tables);
  EXPECT_EQ(g_ConversionSpectrum.ErrorMessage, "The file format could not be automatically determined");
}

TEST(MorvilDispatch, DiagnosticProvenanceCheck) {
  ResetMorvilStores();
  TSpectrum& s = g_ConversionSpectrum;
  s.ChannelCount = 4096;
  // Puts the pattern three channels into the window, so a check that looks only at the window's
  // first channel would miss it.
  const int at = kProvenanceWindowFirst + 3;
  for (int k = 0; k < 4; ++k) s.Counts[at + k] = kProvenancePattern[k];
  EXPECT_EQ(ProvenanceCheck(s), "This likely Cernfp.cnf file was converted by Morvil and not by Kto");
  // The same four values are still there but two have changed places, so the order has to count.
  std::swap(s.Counts[at + 1], s.Counts[at + 2]);
  EXPECT_EQ(ProvenanceCheck(s), "This likely Cernfp.cnf file was either not converted with Morvil or it was converted by Kto");
  s.ChannelCount = 1024;
  EXPECT_EQ(ProvenanceCheck(s), "");
}
