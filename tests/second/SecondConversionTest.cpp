// Files only the conversion library reads, as the second spectrum: the chain's record count, the
// record loader's round trip and its messages, the parse of the library's SPE output and the
// Detective check, through the in-process library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "second/SecondConversion.h"
#include "second/SecondTestSupport.h"
#include "stores/LoadStores.h"
#include "support/NoWaitGuard.h"

namespace {

using namespace second_ids;
using Term = EnergyCalibration::Term;

// Answer lines that put the record count after the ninth line of the job file, where the library
// writes it.
std::string CountAnswer(const std::string& count) {
  // The four status lines are needed: a count that follows the job's own lines directly is not
  // found, as one of the cases below shows.
  return "Success=1\r\nError=0\r\nWarning=0\r\nInformation=0\r\nNumber of spectral records = " + count;
}

// The library's SPE output: a "$DATA:" range and one value a line (value k is k), then `tail`.
std::string Output(const std::string& range, int values, const std::string& tail = "",
                   const std::string& fit = "0 3") {
  std::string text = "$SPEC_ID:\nconverted\n$MEAS_TIM:\n60 61\n$DATA:\n" + range + "\n";
  // Since value k is k, a count read back tells which line it came from, and a shift by one
  // channel shows at once.
  for (int k = 1; k <= values; ++k) text += std::to_string(k) + "\n";
  // An empty `fit` leaves the whole section out, which is how an output without a calibration is
  // made.
  if (!fit.empty()) text += "$ENER_FIT:\n" + fit + "\n";
  return text + tail;
}

// Loads a primary spectrum, then lets the in-process library answer from a script: `answers` is
// what it adds to the job file, `outputs` the SPE text it converts to. The primary matters to the
// results too, since an output without a usable fit takes its calibration.
class SecondConversion : public SecondFixture {
 protected:
  void SetUp() override {
    SecondFixture::SetUp();
    Load(SpeFixture("digibase_5min_30_1.spe"));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    host_->ClearRecords();
  }
  // The library's answers from now on (the last one repeats).
  static void Script(std::vector<std::string> answers, std::vector<std::string> outputs) {
    FakeMorvilScript& s = FakeMorvil();
    s.answers = std::move(answers);
    s.outputs = std::move(outputs);
    // Calls and jobs start again from zero with each script, so a test counts from its last Script
    // call. The number of library loads is not reset here; a test that uses it compares with an
    // earlier value.
    s.calls = 0;
    s.jobs.clear();
  }
  // 200 equal bytes that no built reader claims, so the chain gets as far as the library.
  std::string Junk(const std::string& name) { return Write(name, std::string(200, '\x01')); }
};

TEST_F(SecondConversion, AFileOnlyTheLibraryReadsLoadsWithItsRecordCount) {
  Script({CountAnswer("3")}, {Output("1 1024", 1024)});
  // Noted before the load, because the current folder must be the same after the round trip.
  const std::string folder = platform::GetCurrentFolder();
  LoadSecond(Junk("only_the_library.bin"));
  ASSERT_EQ(g_SecondLoaded, 1) << (host_->Boxes().empty() ? "" : host_->Boxes()[0].text);
  EXPECT_EQ(g_SecondFileKind, 0);
  EXPECT_EQ(g_SecondRecordCount, 3);
  EXPECT_EQ(Text(kRecordBox), "1  of  3");
  EXPECT_EQ(g_SecondChannelCount, 1024);
  // The range "1 1024" starts at channel 1, so channel 0 stays empty and value 1 lands in channel
  // 1. With 1024 channels the last index is 1023, and value 1024 has no place.
  EXPECT_EQ(g_SecondCounts[0], 0.0);
  EXPECT_EQ(g_SecondCounts[1], 1.0);
  EXPECT_EQ(g_SecondCounts[1023], 1023.0);
  EXPECT_EQ(g_SecondLiveTime, 60.0);
  EXPECT_EQ(g_SecondRealTime, 61.0);
  // The fit line "0 3" is offset 0 and gain 3.
  EXPECT_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], 3.0);
  EXPECT_EQ(platform::GetCurrentFolder(), folder);
  ASSERT_EQ(FakeMorvil().jobs.size(), 2u) << "the count, then record 1";
  for (const std::string& job : FakeMorvil().jobs) {
    EXPECT_NE(job.find("RecordNumber=1\r\nSaveAsFileSpec=RefData.spe\r\nSaveAsFileType=IaeaSpe"), std::string::npos);
  }
  EXPECT_TRUE(host_->Boxes().empty());

  // A new script empties the job list, so job 0 below is the first one the step makes. It already
  // asks for record 2: stepping does not count the records again.
  Script({CountAnswer("3")}, {Output("1 1024", 1024, "", "0 2")});
  OnNextSecondRecord();
  EXPECT_EQ(g_SecondRecordNumber, 2);
  EXPECT_NE(FakeMorvil().jobs.at(0).find("RecordNumber=2"), std::string::npos);
}

// Whatever is wrong with the library's answer, the user sees one box, the chain's general warning.
// The answers differ in whether the file is remembered as unreadable: an error message or a
// missing answer section does that, while a missing count or a count of 0 does not.
TEST_F(SecondConversion, TheChainsAskingIsSilentAboutAnswersItCannotUse) {
  struct Case {
    const char* answer;
    bool unreadable;
  };
  const Case cases[] = {
      {"ErrorMessage=Could not read Record 1", true},
      {"-", true},  // no answer section
      {"Other=1", false},
      {"Number of spectral records = 3", false},  // inside the first nine lines: not looked for there
      {"Success=1\r\nError=0\r\nWarning=0\r\nInformation=0\r\nNumber of spectral records = 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host_->ClearRecords();
    // Cleared so that the check below sees what this answer did, not the file an earlier case left
    // there.
    g_LastUnreadableFile.clear();
    Script({c.answer}, {"-"});
    const std::string path = Junk("unreadable.bin");
    LoadSecond(path);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel File Warning");
    EXPECT_EQ(g_SecondLoaded, 0);
    EXPECT_EQ(g_LastUnreadableFile, c.unreadable ? path : "");
  }
}

// Here the record loader is called directly, without the chain, and each failure has its own
// message. In all cases the earlier second spectrum is cleared and the current folder is put back.
TEST_F(SecondConversion, EveryFailureOfTheRoundTripSaysWhyAndClears) {
  struct Case {
    const char* name;
    std::string answer;
    std::string output;
    std::string message;
  };
  const std::string good = Output("1 1024", 1024);
  // The unreadable record has to stay last: the check after the loop relies on the refused file it
  // leaves in g_LastUnreadableFile.
  const std::vector<Case> cases = {
      {"no library", CountAnswer("3"), good, "Error 739r: Internal Morvil Error."},
      {"no export", CountAnswer("3"), good, "ERROR 749r: Internal Morvil Error."},
      {"job deleted", "DELETE", good, "Error 7917s: Could Not Open MorvilDll.ini for reading"},
      {"no count", "Other=1", good, "ERROR 1706r: Number of spectral records not found in Morvil output"},
      {"count 0", CountAnswer("0"), good, "ERROR 1706r: Number of total spectral = 0"},
      {"no output", CountAnswer("3"), "GONE", "Error 1187t: Could Not Open Morvil Output File!"},
      {"no data", CountAnswer("3"), "$SPEC_ID:\nx\n", "Error 1121r: $DATA: Header not found in file:"},
      {"record unreadable", "ErrorMessage=Could not read Record 1", good, "Sorry!  Could not read file:  odd.bin"},
  };
  const std::string path = Junk("odd.bin");
  const std::string folder = platform::GetCurrentFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good second spectrum in each round, so that the clear has something to remove.
    LoadSecond(FlatSpe("bkg.spe", 5, 100));
    ASSERT_EQ(g_SecondLoaded, 1);
    host_->ClearRecords();
    // The library is let go and its flag reset, so that each case has to load it again. Otherwise
    // a failing load or a missing export could not show once an earlier case had loaded it.
    FreeMorvilLibrary();
    g_MorvilLoaded = 0;
    g_LastUnreadableFile.clear();
    Script({c.answer}, {c.output});
    // Set after the good spectrum is in, so the fault meets the conversion under test and nothing
    // before it.
    FakeMorvil().loadFails = std::string(c.name) == "no library";
    FakeMorvil().withoutConversionExport = std::string(c.name) == "no export";
    g_SecondReadPath = path;
    EXPECT_EQ(ReadSecondSpectrumRecord(path, "odd.bin", 1, 0), 1);
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, c.message);
    EXPECT_EQ(g_SecondLoaded, 0);
    EXPECT_EQ(g_PlotSecondLoaded, 0);
    EXPECT_EQ(platform::GetCurrentFolder(), folder);
    if (std::string(c.name) == "no count") {
      EXPECT_FALSE(platform::FileExists(MorvilWorkPath(kMorvilJobFileName))) << "the job goes when it had no count";
    }
    // Both faults are switched off before the next round and before the check after the loop.
    FakeMorvil().loadFails = false;
    FakeMorvil().withoutConversionExport = false;
  }
  // The file the library could not read is refused again without asking it.
  EXPECT_EQ(g_LastUnreadableFile, path);
  host_->ClearRecords();
  const int loads = FakeMorvil().loads;
  ReadSecondSpectrumRecord(path, "odd.bin", 1, 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Load Error");
  EXPECT_EQ(FakeMorvil().loads, loads);
}

// A file the library refused is asked of it again once it changed (rewritten, or made readable) or
// once another file was opened: only the same bytes are refused without a conversion.
TEST_F(SecondConversion, ARefusedFileIsTriedAgainWhenItChangedOrAnotherFileOpened) {
  const std::string path = Junk("refused.bin");
  // Clears the boxes first, so a box seen after a read belongs to that read.
  const auto read = [&] {
    host_->ClearRecords();
    g_SecondReadPath = path;
    ReadSecondSpectrumRecord(path, "refused.bin", 1, 0);
  };
  const auto refuse = [] { Script({"ErrorMessage=Could not read Record 1"}, {"-"}); };
  const auto convert = [] { Script({CountAnswer("3")}, {Output("1 1024", 1024)}); };
  refuse();
  read();
  // The first read asks the library once. The second leaves the counter at 1, so its refusal comes
  // from the remembered file.
  ASSERT_EQ(FakeMorvil().calls, 1);
  read();
  EXPECT_EQ(FakeMorvil().calls, 1) << "the same bytes are refused at once";
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Sorry!  Could not read file:  refused.bin");

  // Same name, but other bytes and 300 of them instead of 200: the path still matches the
  // remembered refusal and the content no longer does.
  Write("refused.bin", std::string(300, '\x02'));
  convert();
  read();
  EXPECT_EQ(g_SecondLoaded, 1) << "rewritten, it is converted again";

  // Refused once more with the new content, so that the next success can only come from the other
  // opening and not from a changed file.
  refuse();
  read();
  ASSERT_EQ(g_SecondLoaded, 0);
  Load(SpeFixture("digibase_5min_30_1.spe"));
  convert();
  read();
  EXPECT_EQ(g_SecondLoaded, 1) << "after another opening it is converted again";
}

TEST_F(SecondConversion, AJobFileThatCannotBeCreatedIsTriedOnceMoreAfterAWait) {
  NoWaitGuard noWait;
  // A folder that already has the job file's name makes creating the file fail, on the first try
  // and on the second.
  ASSERT_TRUE(platform::CreateFolder(MorvilWorkPath(kMorvilJobFileName)));
  const std::string path = Junk("odd.bin");
  g_SecondReadPath = path;
  ReadSecondSpectrumRecord(path, "odd.bin", 1, 0);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text, "Error 4728s: Could Not Create MorvilDll.ini");
  // A single wait of 500 in the list means one retry and no more.
  EXPECT_EQ(noWait.Waits(), std::vector<int>{500});
  // Frees the path so that a job file can be created there again.
  std::filesystem::remove(MorvilWorkPath(kMorvilJobFileName));
}

// The job file is made of key=value lines, so a line break in a name could begin a line of its
// own. Both \n and \r are tried, and neither a job nor a job file may come of it.
TEST_F(SecondConversion, ANameWithALineBreakNeverReachesTheLibrary) {
  // The library would convert the file if it were asked, so the failure below is due to the name
  // alone.
  Script({CountAnswer("3")}, {Output("1 1024", 1024)});
  for (const char* name : {"bad\nname.bin", "bad\rname.bin"}) {
    SCOPED_TRACE(name);
    host_->ClearRecords();
    LoadSecond(Junk(name));
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel File Warning");
    EXPECT_EQ(g_SecondLoaded, 0);
    EXPECT_TRUE(FakeMorvil().jobs.empty());
    EXPECT_FALSE(platform::FileExists(MorvilWorkPath(kMorvilJobFileName)));
  }
}

// The parent type named in the output decides where the values start: a first count of 1 means
// that value 1 sits in channel 0, a first count of 0 that it sits in channel 1. A missing fit, or
// one of zeros, falls back to the primary's calibration. The GR names are found in either case and
// with more text behind them.
TEST_F(SecondConversion, TheOutputsParentAndFitDecideTheSpectrumAndCalibration) {
  // Read before the loop, since the two cases without a usable fit must end with this gain.
  const double primaryGain = g_PrimaryCalibration.coeffs[Term::kGainTerm];
  struct Case {
    const char* name;
    std::string output;
    double channel0, channel1023, offset, gain;
    const char* devicePath;
  };
  const std::vector<Case> cases = {
      {"GR-135 moves down", Output("1 1024", 1024, "Parent file type: GR-135 Plus\n"), 1, 1024, 0, 3, "GR135/NAI/"},
      {"GR-130 moves down", Output("1 1024", 1024, "Parent file type: gr-130\n"), 1, 1024, 0, 3, "GR130/NAI/"},
      {"no fit", Output("1 1024", 1024, "", ""), 0, 1023, g_PrimaryCalibration.coeffs[Term::kOffsetTerm], primaryGain, ""},
      {"0 0 0", Output("1 1024", 1024, "", "0 0 0"), 0, 1023, g_PrimaryCalibration.coeffs[Term::kOffsetTerm], primaryGain, ""},
      // A kind the output names starts at channel 0 and keeps its last value.
      {"PFPA", Output("1 1024", 1024, "Parent file type: PFPA log\n", "5 7 0.1"), 1, 1024, -13.5, 3.03, ""},
      {"Aptec numbers from 1", Output("1 1024", 1024, "Parent file type: Aptec Version 6.3\n", "5 7"), 0, 1023, 5, 7, ""},
  };
  const std::string path = Junk("conv.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script({CountAnswer("1")}, {c.output});
    LoadSecond(path);
    ASSERT_EQ(g_SecondLoaded, 1);
    EXPECT_EQ(g_SecondCounts[0], c.channel0);
    EXPECT_EQ(g_SecondCounts[1023], c.channel1023);
    EXPECT_DOUBLE_EQ(g_SecondCalibration.coeffs[Term::kOffsetTerm], c.offset);
    EXPECT_DOUBLE_EQ(g_SecondCalibration.coeffs[Term::kGainTerm], c.gain);
    // Empty for kinds without a device path, also right after the GR cases: the path of one file
    // does not stay for the next.
    EXPECT_EQ(g_SecondDevicePath, c.devicePath);
  }
}

// A file numbered from channel 1 keeps its last channel: one channel more than its count.
TEST_F(SecondConversion, AKindNumberedFromOneKeepsItsLastChannel) {
  Script({CountAnswer("1")}, {Output("1 1024", 1024, "Parent file type: Aptec Version 6.3\n", "5 7")});
  LoadSecond(Junk("conv.bin"));
  ASSERT_EQ(g_SecondLoaded, 1);
  // 1024 values from channel 1 on end in channel 1024, which takes 1025 channels counted from 0.
  // With no parent type named, the same range keeps 1024 channels and loses the last value.
  EXPECT_EQ(g_SecondChannelCount, 1025);
  EXPECT_EQ(g_SecondCounts[1024], 1024.0);
}

// The range "1 1" would give one channel. The count is raised to 2, the value is not kept, and the
// spectrum does not count as loaded.
TEST_F(SecondConversion, ASingleValueGivesTwoEmptyChannelsNotLoaded) {
  Script({CountAnswer("1")}, {Output("1 1", 1)});
  LoadSecond(Junk("one.bin"));
  EXPECT_EQ(g_SecondChannelCount, 2);
  EXPECT_EQ(g_SecondCounts[0], 0.0);
  EXPECT_EQ(g_SecondCounts[1], 0.0);
  EXPECT_EQ(g_SecondLoaded, 0);
}

TEST_F(SecondConversion, ADetectiveFileGetsItsNeutronsAndKindFromItsOwnText) {
  // The library's output says 3 neutrons and the file's own text says 12; the checks below expect
  // the file's 12.
  Script({CountAnswer("1")}, {Output("1 16384", 16384, "Neutrons: 3\n")});
  // The neutron lines stand between 300 and 1000 other bytes, so they have to be found in the
  // middle of binary data.
  std::string bytes(300, '\x02');
  bytes += "\r\nTOTAL NEUTRON COUNTS = 12\r\nNEUTRON TIME = 30\r\n";
  bytes += std::string(1000, '\x03');
  LoadSecond(Write("det.SPC", bytes));
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondChannelCount, 16384);
  EXPECT_EQ(g_SecondNeutronCounts, 12.0);
  EXPECT_EQ(g_SecondNeutronTime, 30.0);
  EXPECT_EQ(g_SecondDevicePath, "HPGE/DETECTIVE/EX/");
}

// The parse on its own: ranges that do not start at channel 1 and the neutron line.
TEST(SecondRefData, RangesAndNeutronsStayInsideTheStore) {
  platform::testing::ScratchFolder folder;
  struct Case {
    const char* range;
    int values;
    int channels;
    bool loaded;
    long lastWritten;  // the highest channel holding a value; 0 for none
  };
  // Values beyond the record's channels are not kept: the 1024th value of "1 1024" would be
  // channel 1024, and a range that starts at 30000 leaves its values past its 2901 channels.
  const Case cases[] = {
      {"1 1024", 1024, 1024, true, 1023},
      {"-5 10", 20, 2, false, 0},
      {"30000 40000", 40000, 2901, true, 0},
      {"20 10", 20, 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const std::string path = folder / "RefData.spe";
    ASSERT_TRUE(platform::WriteWholeFile(path, Output(c.range, c.values, "Neutrons: 7\n")));
    // A new object for each case, so no counts or flags carry over from the range before.
    SecondRefData data;
    ASSERT_EQ(ParseSecondRefData(path, data), RefDataParse::Parsed);
    EXPECT_EQ(data.channelCount, c.channels);
    EXPECT_EQ(data.loaded, c.loaded);
    // The counts have the full size of the store whatever the range says, so code that copies them
    // need not look at the range.
    ASSERT_EQ(data.counts.size(), static_cast<size_t>(kSecondCountsCapacity));
    // The output's values start at 1, so a zero in the store is a channel that was not written,
    // and the last non-zero index is the highest one that was.
    long last = 0;
    for (size_t k = 0; k < data.counts.size(); ++k) {
      if (data.counts[k] != 0.0) last = static_cast<long>(k);
    }
    EXPECT_EQ(last, c.lastWritten);
    EXPECT_EQ(data.counts[0], 0.0);
    // The neutron line is taken also where the range gives no spectrum, as with "-5 10" and "20
    // 10".
    EXPECT_TRUE(data.neutronsGiven);
    EXPECT_EQ(data.neutronCounts, 7.0);
  }
  // A neutron line with words instead of a number counts as not given, and the parse itself still
  // succeeds.
  ASSERT_TRUE(platform::WriteWholeFile(folder / "n.spe", Output("1 4", 4, "Neutrons: not available\n")));
  SecondRefData data;
  ASSERT_EQ(ParseSecondRefData(folder / "n.spe", data), RefDataParse::Parsed);
  EXPECT_FALSE(data.neutronsGiven);
  // A path without a file has its own answer, apart from an output that opened and could not be
  // used.
  EXPECT_EQ(ParseSecondRefData(folder / "none.spe", data), RefDataParse::CannotOpen);
}

}  // namespace
