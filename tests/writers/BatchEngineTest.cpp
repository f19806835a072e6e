// The batch engine over real files through the real loader: the dialog runner plays the user's
// choice, the scripted host answers the message boxes.
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "app/AppUpcalls.h"
#include "calibration/CalibrationEntry.h"
#include "load/LoadTestSupport.h"
#include "load/LoadUpcalls.h"
#include "load/SpectrumDefaults.h"
#include "peaks/PeaksUpcalls.h"
#include "platform/Files.h"
#include "platform/FinalNameAttack.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "stores/CalibrationStores.h"
#include "stores/SecondStores.h"
#include "stores/WriterStores.h"
#include "writers/Batch.h"
#include "writers/BatchPages.h"
#include "writers/WriterTestSupport.h"
#include "writers/WritersUpcalls.h"

namespace {

// An SPE file of `channels` channels, channel c holding base * (1 + c % 3).
std::string SpeText(int channels, double base, double offset = 0.0, double gain = 3.0, double live = 100.0,
                    double real = 110.0) {
  // The $DATA header names the first and last channel, both included, so 1024 channels give "0
  // 1023". The two fits and times go through %g, which keeps six significant digits; values passed
  // in here should need no more.
  std::string text = "$SPEC_ID:\nbatch input\n$MEAS_TIM:\n" + platform::FormatPrintf("%g %g", live, real) +
                     "\n$ENER_FIT:\n" + platform::FormatPrintf("%g %g", offset, gain) + "\n$DATA:\n0 " +
                     std::to_string(channels - 1) + "\n";
  // The counts repeat in threes: base 2 gives 2, 4, 6, 2 and so on. A result shifted by one
  // channel therefore shows up at once, which a flat spectrum would hide.
  for (int c = 0; c < channels; ++c) text += platform::FormatPrintf("%g\n", base * (1 + c % 3));
  return text;
}

// Plays the user's side of a batch run. A test stores its choice in choose_ and the replies to
// questions in answers_, then calls Batch, which runs the engine to its end; the results are read
// from the global stores, the host's boxes and the posted lines. The engine and the tests share
// those globals, so options set before Batch count as well, unless choose_ overwrites them.
class BatchEngine : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    // Stands in for the dialog: choose_ writes the option globals while the engine waits, just as
    // closing the dialog would. With no choose_ set, the options stay as the engine prepared them.
    // The counter lets a test prove that the dialog was opened once or not at all.
    WritersUpcallTable().runBatchDialog = [this] {
      ++dialogs_;
      if (choose_) choose_();
    };
    // The engine's questions: each answer given in turn, "Yes"/"Replace" (1) when none is left.
    AppUpcallTable().runPromptDialog = [this](PromptDialog dialog) {
      // Only the SpecialMessage question is recorded and answered; other prompts just get IDOK.
      // The title is stored before the answer is taken, so a question counts even when answers_ is
      // empty, in which case g_SpecialMessageAnswer keeps the value it had on entry.
      if (dialog == PromptDialog::SpecialMessage) {
        questions_.push_back(g_SpecialMessageTitle);
        if (!answers_.empty()) {
          g_SpecialMessageAnswer = answers_.front();
          answers_.erase(answers_.begin());
        }
      }
      return platform::IDOK;
    };
  }
  // Undoes SetUp in reverse: the writers' globals are reset first, while the loader fixture
  // underneath is still set up.
  void TearDown() override {
    ResetWriterStores();
    LoadFixture::TearDown();
  }

  // Fills the file list from slot 0 and runs the engine before returning. Slots past the count
  // keep names from an earlier run, so g_BatchFileCount alone marks the end. The number of paths
  // is not checked against the size of g_BatchFiles. The engine may reorder the list in place.
  void Batch(const std::vector<std::string>& paths) {
    g_BatchFileCount = static_cast<int>(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) g_BatchFiles[i] = paths[i];
    RunBatchOperation();
  }
  // The convert's options for numbered or source-named outputs into `folder`.
  void ConvertTo(int type, const std::string& folder, const std::string& name = "") {
    // The lambda copies its arguments because it runs later, inside Batch, when the caller's
    // strings may be gone. Type 0 writes SPE and type 1 PCF. An empty name selects output names
    // taken from the source, so in.spe becomes in.SPE in the target folder.
    choose_ = [=] {
      g_BatchOperation = 3;
      g_BatchConvertType = type;
      g_BatchLastFolder = folder + "/";
      g_BatchUseSameName = name.empty() ? 1 : 0;
      g_BatchConvertName = name;
    };
  }
  void AppendTo(int type, const std::string& path) {
    // Here type 0 is N42, 1 is SPE and 2 is PCF, a different numbering from the convert's. The
    // bare name is kept beside the full path because the status line shows only the name, as in
    // "Written to: all.SPE".
    choose_ = [=] {
      g_BatchOperation = 2;
      g_BatchAppendChoice = type;
      g_BatchAppendPath = path;
      g_BatchAppendName = NamePart(path);
    };
  }
  // Searches the boxes recorded since the host's records were last cleared. In a test with several
  // runs a box from an earlier run also matches, so such a test has to clear the records or start
  // counting from a remembered position.
  bool Boxed(const std::string& part) {
    for (const auto& box : host_->Boxes())
      if (box.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::function<void()> choose_;
  // Used up from the front, one per SpecialMessage question; what a run leaves unused stays for
  // the next run in the same test.
  std::vector<int> answers_;
  // Titles in the order asked, gathered over the whole test and not cleared between runs.
  std::vector<std::string> questions_;
  int dialogs_ = 0;
};

// The neutron lines of an SPE file: `counts` in all over `seconds`.
std::string SpeNeutrons(int counts, int seconds) {
  // Meant to be appended after the text of SpeText: the sections stand one after another, so these
  // may follow the counts.
  return "$NEUTRONS:\n" + std::to_string(counts) + " Total\n$NEUTRONS_LIVETIME:\n" + std::to_string(seconds) + "\n";
}

// The bases 1, 2 and 4 add up to 7, and no other choice of these files, each taken once, does. A
// file left out or added twice would change the sum.
TEST_F(BatchEngine, SumAddsChannelByChannelUnderTheFirstCalibration) {
  // Listed as b, a, c on purpose, with a different calibration in each, so that the sum's
  // calibration tells which file the engine took first.
  const std::vector<std::string> files = {Write("b.spe", SpeText(1024, 2, 1.0, 3.0) + SpeNeutrons(12, 100)),
                                          Write("a.spe", SpeText(1024, 1, 5.0, 2.0) + SpeNeutrons(7, 100)),
                                          Write("c.spe", SpeText(1024, 4, 0.0, 1.0) + SpeNeutrons(30, 100))};
  // Operation 1 is the sum, 2 the append, 3 the convert and 4 the ROI extraction.
  choose_ = [] { g_BatchOperation = 1; };
  // The clearing at the sum's start blanks the main window's calibration boxes, as the shell's does.
  LoadUpcallTable().clearDisplay = [] { ResetSpectrumDefaults(); };
  Batch(files);
  EXPECT_EQ(dialogs_, 1);
  // Name order: a.spe first, so its calibration is the sum's.
  EXPECT_EQ(g_BatchFiles[0], files[1]);
  // An assertion rather than an expectation, since the counts read next mean nothing if the
  // channel number is wrong.
  ASSERT_EQ(g_PrimaryChannelCount, 1024);
  // g_PrimaryCounts starts at 1, so file channel c stands at c + 1. Channels 0, 1, 2 and 1023
  // should hold 7, 14, 21 and 7, since 1023 is divisible by 3.
  for (int c : {0, 1, 2, 1023}) EXPECT_EQ(g_PrimaryCounts[c + 1], 7.0 * (1 + c % 3)) << c;
  EXPECT_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm], 5.0);
  EXPECT_EQ(g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm], 2.0);
  // Live and real times add up over the three files: 3 x 100 s and 3 x 110 s.
  EXPECT_EQ(g_RecordLiveTimes[1], 300.0);
  EXPECT_EQ(g_RecordRealTimes[1], 330.0);
  // 12 + 7 + 30 neutrons over 3 x 100 s.
  EXPECT_EQ(g_RecordNeutronCounts[1], 49.0);
  EXPECT_EQ(g_RecordNeutronTimes[1], 300.0);
  EXPECT_EQ(Text(kDescriptionEditId), "Summed Spectra");
  // The main window's calibration boxes show the sum's calibration, not the blanks of the clearing.
  EXPECT_EQ(Text(kOffsetEditId), MainOffsetText(5.0, false));
  EXPECT_EQ(Text(kGainEditId), MainGainText(2.0, false));
  EXPECT_EQ(g_StatusText, "  Summing Complete:  3 Files       ");
  EXPECT_TRUE(Posted("INFO> 3 Files Summed  "));
  // The flags that mark a run in progress must be back at 0 after it; g_BatchHasRun is the one
  // that stays set.
  EXPECT_EQ(g_Busy, 0);
  EXPECT_EQ(g_QuietLoad, 0);
  EXPECT_EQ(g_BatchProgressIndex, 0);
  EXPECT_EQ(g_BatchHasRun, 1);
}

TEST_F(BatchEngine, SumOfDifferentChannelCountsAsksOnceAndKeepsTheLarger) {
  const std::vector<std::string> files = {Write("a.spe", SpeText(1024, 1)), Write("b.spe", SpeText(2048, 2)),
                                          Write("c.spe", SpeText(1024, 4))};
  choose_ = [] { g_BatchOperation = 1; };
  // One answer is queued although the width changes twice, from a.spe to b.spe and again to c.spe:
  // the first yes has to cover the rest of the run.
  host_->QueueAnswer(platform::IDYES, "Not all files have same number of channels");
  Batch(files);
  ASSERT_EQ(g_PrimaryChannelCount, 2048);
  // Channel 0 exists in the three files, giving 1 + 2 + 4 = 7. Channel 2047 exists only in b.spe,
  // where 2047 % 3 is 1, giving 2 x 2 = 4: the shorter spectra add nothing above their end.
  EXPECT_EQ(g_PrimaryCounts[1], 7.0);
  EXPECT_EQ(g_PrimaryCounts[2048], 2.0 * (1 + 2047 % 3));
}

TEST_F(BatchEngine, ReBinSumStopsAtADifferentChannelCountAndShowsThePartialSum) {
  const std::vector<std::string> files = {Write("a.spe", SpeText(1024, 1)), Write("b.spe", SpeText(1024, 2)),
                                          Write("c.spe", SpeText(2048, 4))};
  // Sum mode 2 selects the re-binned sum, which refuses a differing width instead of asking about
  // it as the plain sum does.
  choose_ = [] {
    g_BatchOperation = 1;
    g_BatchSumMode = 2;
  };
  // The boxes are blanked when the sum starts, so a gain shown afterwards must have been put there
  // for the partial sum.
  LoadUpcallTable().clearDisplay = [] { ResetSpectrumDefaults(); };
  Batch(files);
  EXPECT_TRUE(Boxed("Cannot re-bin files with \ndifferent number of channels."));
  EXPECT_EQ(g_StatusText, "  Summing Operation Aborted  ");
  EXPECT_TRUE(Posted("INFO> Summing Aborted.  "));
  EXPECT_EQ(Text(kGainEditId), MainGainText(3.0, false));
  ASSERT_EQ(g_PrimaryChannelCount, 1024);
  // The total is compared instead of single channels, with a small tolerance, because re-binning
  // works in fractions of channels. For a.spe and b.spe it is 3 x (341 x 6 + 1) = 6141; c.spe must
  // not be in it.
  double total = 0;
  for (int c = 1; c <= 1024; ++c) total += g_PrimaryCounts[c];
  double expected = 0;
  for (int c = 0; c < 1024; ++c) expected += 3.0 * (1 + c % 3);
  EXPECT_NEAR(total, expected, 1e-6);
}

TEST_F(BatchEngine, ConvertNumbersItsOutputsFromTheIncrement) {
  platform::testing::ScratchFolder out;
  const std::vector<std::string> files = {Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2))};
  ConvertTo(1, out.Path(), "Run.PCF");
  // Set before the run and not touched by choose_, so the numbering starts at 7. Two files use 7
  // and 8, and the counter is left at 9 for the next run.
  g_BatchIncrement = 7;
  Batch(files);
  EXPECT_TRUE(platform::FileExists(out / "Run(0007).PCF"));
  EXPECT_TRUE(platform::FileExists(out / "Run(0008).PCF"));
  EXPECT_EQ(g_BatchIncrement, 9);
  EXPECT_TRUE(Posted("INFO> 2 Files Converted"));
  EXPECT_EQ(g_StatusText, " 2 Files Written to: " + out.Path() + "/");
}

TEST_F(BatchEngine, ConvertNeverWritesOneOutputTwice) {
  platform::testing::ScratchFolder out;
  const std::vector<std::string> files = {Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2)),
                                          Write("c.spe", SpeText(64, 4))};
  ConvertTo(0, out.Path(), "Run.SPE");
  // The number has four digits. a.spe takes 9998 and b.spe 9999, which leaves no fresh number for
  // c.spe; the run must stop there instead of using 9999 again.
  g_BatchIncrement = 9998;
  Batch(files);
  EXPECT_TRUE(Boxed("Error writing to file: \n" + out.Path() + "/Run(9999).SPE"));
  EXPECT_EQ(g_StatusText, "  Convert Operation Aborted  ");
  // b.spe's output stays as written, not replaced by c.spe's.
  EXPECT_NE(FileBytes(out / "Run(9999).SPE").find("batch input"), std::string::npos);
  Load(out / "Run(9999).SPE");
  EXPECT_EQ(g_PrimaryCounts[1], 2.0);
}

TEST_F(BatchEngine, ConvertRefusesToWriteOverAnInputHoweverItIsSpelled) {
  const std::string input = Write("X.SPE", SpeText(64, 1));
  const std::string before = FileBytes(input);
  const std::string link = files_ / "link";
  // Through the link the output's path differs from the input's as text but leads to the same
  // file, so comparing the two strings would not notice the clash.
  ASSERT_EQ(symlink(files_.Path().c_str(), link.c_str()), 0);
  ConvertTo(0, link);  // source names, into the input's own folder through the link
  // The input is already spelled X.SPE, in capitals, because that is exactly the name a
  // source-named convert to SPE produces.
  Batch({input, Write("Y.SPE", SpeText(64, 2))});
  EXPECT_TRUE(Boxed("This will overwrite original source file(s)."));
  EXPECT_EQ(FileBytes(input), before);
  EXPECT_TRUE(Posted("INFO> Convert Aborted.  "));
}

TEST_F(BatchEngine, ConvertOfAMultiRecordFileNumbersEachRecord) {
  platform::testing::ScratchFolder out;
  const std::string input = Write("Run.spe", MultiRecordSpeText(3));
  ConvertTo(0, out.Path());
  Batch({input});
  // The source's own name is used with the record number added, counting from 1.
  for (const char* name : {"Run(0001).SPE", "Run(0002).SPE", "Run(0003).SPE"}) EXPECT_TRUE(platform::FileExists(out / name)) << name;
  EXPECT_TRUE(questions_.empty());  // one file: record by record without asking
  Load(out / "Run(0002).SPE");
  // Channel 0 of the second record holds 20, so this proves that the number in the file name
  // follows the record's place in the source.
  EXPECT_EQ(g_PrimaryCounts[1], 20.0);
}

TEST_F(BatchEngine, ConvertReBinsAndTruncates) {
  struct Case {
    int channels;
    int target;
    int rebin;
    double gain;         // after
    double firstCount;   // channel 0 after
    double lastCount;    // channel target - 1 after
  } cases[] = {
      {4096, 1024, 1, 12.0, 1 + 2 + 3 + 1, 1 + 2 + 3 + 1},
      {256, 1024, 1, 3.0, 1, 0},  // fewer channels than the target: copied, the rest 0
      {256, 1024, 0, 3.0, 1, 0},
      {1024, 256, 0, 3.0, 1, 1 + 255 % 3},
  };
  // Row one merges four channels into one: the gain becomes 4 x 3 = 12, and channels 0 to 3 give 1
  // + 2 + 3 + 1 = 7. Channels 4092 to 4095 give the same, as 4092 is divisible by 3. Truncating
  // from 1024 to 256 leaves the gain alone and ends at channel 255, which holds 1.
  for (const Case& c : cases) {
    platform::testing::ScratchFolder out;
    const std::string input = Write("in.spe", SpeText(c.channels, 1));
    ConvertTo(0, out.Path());
    g_BatchRebin = c.rebin;
    // Keeps the two options exclusive: one of them is on in every case.
    g_BatchTruncate = 1 - c.rebin;
    g_BatchTargetChannels = c.target;
    Batch({input});
    Load(out / "in.SPE");
    ASSERT_EQ(g_PrimaryChannelCount, c.target) << c.channels;
    EXPECT_NEAR(g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm], c.gain, 1e-9) << c.channels;
    EXPECT_EQ(g_PrimaryCounts[1], c.firstCount) << c.channels;
    // With counts stored from index 1, index c.target is the last channel of the output.
    EXPECT_EQ(g_PrimaryCounts[c.target], c.lastCount) << c.channels;
  }
}

TEST_F(BatchEngine, AppendWritesEveryFileIntoOneOutputAndSkipsItsOwn) {
  const std::vector<std::string> files = {Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2)),
                                          Write("c.spe", SpeText(64, 4))};
  const std::string output = files_ / "all.SPE";
  AppendTo(1, output);
  Batch(files);
  // No Load is called here: the run itself leaves the output's record count in g_RecordCount.
  EXPECT_EQ(g_RecordCount, 3);
  EXPECT_TRUE(Posted("INFO> 3 Files Appended"));
  EXPECT_EQ(g_StatusText, " 3 Files Written to: all.SPE");

  // Again onto the output, which is listed among the inputs as "..././all.SPE": it is skipped.
  answers_ = {2};  // Append
  // The second path names the output with an extra "./", so the engine has to recognise the file
  // and not the spelling. Reading its own output as an input would add the earlier records once
  // more.
  Batch({files[0], files_ / "./all.SPE"});
  // questions_ covers both runs, so a single title also proves that the first run, whose output
  // did not exist yet, asked nothing.
  EXPECT_EQ(questions_, (std::vector<std::string>{" Append Warning "}));
  // Three records from the first run plus one from a.spe.
  EXPECT_EQ(g_RecordCount, 4);
  EXPECT_EQ(g_StatusText, " 1 Files Written to: all.SPE");
}

TEST_F(BatchEngine, TheAppendPageOffersTheFirstFileMarkedAppendedInItsFolder) {
  struct Case {
    const char* first;
    int type;
    const char* offered;
  };
  // The type picks the extension: 0, 1 and 2 give N42, SPE and PCF. A name already marked
  // "(appended)" is not marked twice, and only the last extension is dropped, so a.b.spe keeps
  // "a.b".
  for (const Case& c : {Case{"Run.spe", 0, "Run (appended).N42"}, Case{"Run (appended).spe", 1, "Run (appended).SPE"},
                        Case{"a.b.spe", 2, "a.b (appended).PCF"}}) {
    // Clears what the previous case left behind, so the offered name is worked out afresh.
    ResetWriterStores();
    g_BatchAppendType = c.type;
    std::string offered, folder;
    // Reads the offer at the moment the dialog opens. Capturing the locals by reference works
    // because Batch calls this before they go out of scope.
    choose_ = [&] {
      offered = g_BatchAppendName;
      folder = g_BatchFolder;
    };
    const std::string first = Write(c.first, SpeText(64, 1));
    // The file expected to be first is passed second, so the offer is right only if the list is
    // put in name order before the dialog opens.
    Batch({Write("the-last-in-name-order.spe", SpeText(64, 2)), first});
    EXPECT_EQ(offered, c.offered) << c.first;
    EXPECT_EQ(folder, first.substr(0, first.rfind('/') + 1)) << c.first;
  }
}

TEST_F(BatchEngine, AppendOfPcfThatTheWriterRefusesReportsTheFailure) {
  const std::vector<std::string> files = {Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2))};
  // Not a PCF file: the writer cannot add to it and answers 0.
  const std::string output = Write("out.PCF", "not a PCF file");
  AppendTo(2, output);
  answers_ = {2};  // Append
  Batch(files);
  // The refusal surfaces while a.spe is being appended, so the box names that input and not the
  // output.
  EXPECT_TRUE(Boxed("Error reading file: a.spe"));
  EXPECT_TRUE(Posted("INFO> Append Aborted.  "));
  EXPECT_FALSE(Posted("INFO> 2 Files Appended"));
  // The bytes must be unchanged: a refused append may not leave half a record in a file that was
  // there before.
  EXPECT_EQ(FileBytes(output), "not a PCF file");
}

// An output the append may not write (read-only, or another user's link at its name) is named
// with the reason and left as it was; the inputs are not blamed.
TEST_F(BatchEngine, AnAppendOutputItMayNotWriteIsNamedWithTheReason) {
  const std::vector<std::string> files = {Write("a.spe", SpeText(64, 1))};
  platform::testing::AttackScene scene;
  const std::string readOnly = Write("kept.PCF", "kept");
  // Root can open a 0444 file for writing without being denied, so when the test runs as root the
  // refusal has to come from a look at the file's mode.
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  const std::string link = scene.Folder() + "/link.PCF";
  platform::testing::AttackScene::PutAt(link, platform::testing::Swap::kLinkToVictim, scene.Victim());
  for (const auto& [output, error] : {std::pair{readOnly, platform::kErrorReadOnlyFile},
                                      std::pair{link, platform::kErrorForeignLink}}) {
    SCOPED_TRACE(output);
    // Without this, the box and the posted line of the first round would satisfy the checks of the
    // second.
    host_->ClearRecords();
    AppendTo(2, output);
    // Even an explicit Replace must not get past the refusal.
    answers_ = {1};  // Replace
    Batch(files);
    EXPECT_TRUE(Boxed("Error writing to file: \n" + output + "\n" + platform::SystemErrorText(error)));
    EXPECT_FALSE(Boxed("Error reading file"));
    EXPECT_TRUE(Posted("INFO> Append Aborted.  "));
  }
  EXPECT_EQ(FileBytes(readOnly), "kept");
  scene.ExpectNothingLeaked();
}

TEST_F(BatchEngine, AppendToPcfTellsOfEachInputItCutToTheFilesWidth) {
  // The output's spectra hold 1,024 channels, as its first input; the two records of wide.spe
  // cut alike are reported once, its third, cut from another width, under a line of its own.
  const std::string wide = SpeText(2048, 1) + "$ENDRECORD:\n" + SpeText(2048, 2) + "$ENDRECORD:\n" + SpeText(4096, 5) +
                           "$ENDRECORD:\n";
  const std::vector<std::string> files = {Write("a.spe", SpeText(1024, 1)), Write("wide.spe", wide),
                                          Write("b.spe", SpeText(4096, 4)), Write("c.spe", SpeText(512, 3))};
  const std::string output = files_ / "all.PCF";
  AppendTo(2, output);
  Batch(files);
  // The message counts files, four of them, while the output holds six records, because wide.spe
  // brings three.
  EXPECT_TRUE(Posted("INFO> 4 Files Appended"));
  std::vector<std::string> warnings;
  for (const std::string& line : host_->Lines()) {
    // Keeps only the warnings about width, so the layout warning checked further down does not end
    // up in the list.
    if (line.rfind("WARNING> ", 0) == 0 && line.find(" cut from ") != std::string::npos) warnings.push_back(line);
  }
  // Sorted because the test is about which lines appear and how often, not their order. c.spe has
  // no line: its 512 channels fit within 1024, so nothing is cut.
  std::sort(warnings.begin(), warnings.end());
  EXPECT_EQ(warnings, (std::vector<std::string>{"WARNING> b.spe: cut from 4096 to 1024 channels to fit the PCF file",
                                                "WARNING> wide.spe: cut from 2048 to 1024 channels to fit the PCF file",
                                                "WARNING> wide.spe: cut from 4096 to 1024 channels to fit the PCF file"}));
  // Beside them, the run's one line of what the layout does not keep (the SPE reader's instrument
  // line, "SPE Formatted File", reopens as the PCF reader's).
  EXPECT_TRUE(Posted("WARNING> all.PCF: the PCF layout does not keep the instrument line and the absence of neutron "
                     "data (its neutron count of 0 is no reading)."));
  Load(output);
  EXPECT_EQ(g_RecordCount, 6);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
}

TEST_F(BatchEngine, AppendToN42ClosesTheOutputWhenAnInputFails) {
  // The "zz" in c.spe's channel range makes it unreadable. By name it comes last, so two records
  // are already in the output when the run fails.
  const std::vector<std::string> files = {Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2)),
                                          Write("c.spe", "$SPEC_ID:\nbroken\n$DATA:\n0 zz\n")};
  const std::string output = files_ / "out.N42";
  AppendTo(0, output);
  Batch(files);
  EXPECT_TRUE(Boxed("Error reading file: c.spe"));
  const std::string xml = FileBytes(output);
  // XML without its closing root element would not load again, so the output has to be finished on
  // the failure path too.
  EXPECT_NE(xml.find("</RadInstrumentData>"), std::string::npos);
  Load(output);
  EXPECT_EQ(g_RecordCount, 2);
}

TEST_F(BatchEngine, AppendToN42WritesOneCalibrationForEqualOnes) {
  const std::vector<std::string> files = {Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2)),
                                          Write("c.spe", SpeText(64, 2, 1.0, 2.0))};
  const std::string output = files_ / "out.N42";
  AppendTo(0, output);
  Batch(files);
  const std::string xml = FileBytes(output);
  size_t elements = 0;
  // The search text leaves out the closing bracket so that elements with attributes match; end
  // tags do not, as they start with "</". Two are expected: one shared by a.spe and b.spe, one for
  // c.spe.
  for (size_t at = xml.find("<EnergyCalibration"); at != std::string::npos; at = xml.find("<EnergyCalibration", at + 1))
    ++elements;
  EXPECT_EQ(elements, 2u);
  EXPECT_EQ(g_RecordCount, 3);
}

// The append hands the writer more than the counts: the record's position, the display's
// per-channel energy table and (into SPE) its peak labels at their channels.
TEST_F(BatchEngine, AppendCarriesPositionEnergyTableAndLabels) {
  std::string table = "$BOUNDARY_ENERGIES:\n1025\n";
  // 1024 channels need 1025 boundaries, hence the <=. The steps of 2 keV disagree with the file's
  // gain of 3, so the table cannot be mistaken for one worked out from the gain.
  for (int c = 0; c <= 1024; ++c) table += platform::FormatPrintf("%g\n", 2.0 * c);
  struct Case {
    const char* name;
    int type;
    std::string extra;     // lines added to the input
    const char* expected;  // in the output
  } cases[] = {
      {"gps.N42", 0, "$LATITUDE:\n45.5\n$LONGITUDE:\n-73.25\n", "<Latitude>45.500000</Latitude>"},
      {"table.N42", 0, table, "<EnergyBoundaryValues>"},
      // A label given by energy stands at its channel: 661.5 keV at 3 keV per channel.
      {"labels.SPE", 1, "$PEAKTEXT:\n661.5, \"Cs-137\"\n", "$PEAKLABELS:\r\n220.500, \"Cs-137\""},
  };
  for (const Case& c : cases) {
    const std::string input = Write(std::string("in-") + c.name + ".spe", SpeText(1024, 1) + c.extra);
    const std::string output = files_ / c.name;
    AppendTo(c.type, output);
    // The hyphen sorts before the digit 2, so the file with the extra lines is the first one
    // appended and the plain one follows it.
    Batch({input, Write(std::string("in2-") + c.name + ".spe", SpeText(1024, 2))});
    EXPECT_TRUE(Posted("INFO> 2 Files Appended")) << c.name;
    EXPECT_NE(FileBytes(output).find(c.expected), std::string::npos) << c.name;
  }
}

// A record that cannot be read in a file of several is reported as the multi-record refusal.
TEST_F(BatchEngine, ABrokenRecordOfAMultiRecordFileIsReportedAsMultipleSpectra) {
  std::string records = MultiRecordSpeText(3);
  // Looks for the data section only from the text "record 2" onwards, so the first record stays
  // readable.
  const size_t second = records.find("$DATA:", records.find("record 2"));
  // The replacement is as long as what it replaces, and only the channel range of the second
  // record changes; the records around it stay whole.
  records.replace(second, std::string("$DATA:\n0 63").size(), "$DATA:\n0 zz");
  struct Case {
    int operation;
    const char* text;
  } cases[] = {
      {1, "Cannot batch process files with multiple spectra.\n\nBatch mode aborted."},
      {2, "Cannot batch process files with multiple spectra.\nBatch mode aborted."},
      {3, "Cannot batch process files with multiple spectra.\nBatch mode aborted."},
  };
  for (const Case& c : cases) {
    platform::testing::ScratchFolder out;
    const int operation = c.operation;
    const std::string folder = out.Path();
    // One choice serves the three operations: the append takes its type and path, the convert its
    // folder and naming.
    choose_ = [=] {
      g_BatchOperation = operation;
      g_BatchAppendChoice = 1;
      g_BatchAppendPath = folder + "/all.SPE";
      g_BatchLastFolder = folder + "/";
      g_BatchUseSameName = 1;
    };
    // a.spe sorts first and is readable, so the run gets past the opening check and the dialog
    // before it meets the broken record.
    Batch({Write("a.spe", SpeText(64, 1)), Write("records.spe", records)});
    ASSERT_FALSE(host_->Boxes().empty());
    // Only the last box counts, and its whole text is compared, because the sum's wording has one
    // more blank line than the other two.
    EXPECT_EQ(host_->Boxes().back().text, "Batch processing file: records.spe   \n\n" + std::string(c.text)) << operation;
  }
}

TEST_F(BatchEngine, AppendRefusesAPortalDailyFile) {
  // The "zz-" prefix puts the daily file after a.spe, so it is met in the middle of the append and
  // not as the first file.
  const std::string daily = Write("zz-daily.txt", FileBytes(std::string(VANTOREL_FIXTURES) + "/fuzz/asp_daily_file/spm_t.txt"));
  AppendTo(1, files_ / "all.SPE");
  answers_ = {1};  // each record of the daily file
  Batch({Write("a.spe", SpeText(64, 1)), daily});
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text,
            "Batch processing file: zz-daily.txt   \n\nCannot batch process ASP type files.\nBatch mode aborted.");
  EXPECT_TRUE(Posted("INFO> Append Aborted.  "));
}

TEST_F(BatchEngine, AppendToN42StopsAtThe51stCalibration) {
  std::vector<std::string> files;
  // The offset k gives each file a calibration of its own, from 0 to 50. Two-digit names keep name
  // order equal to number order, so f50.spe is the one refused.
  for (int k = 0; k < 51; ++k) files.push_back(Write(platform::FormatPrintf("f%02d.spe", k), SpeText(64, 1, k)));
  const std::string output = files_ / "out.N42";
  AppendTo(0, output);
  Batch(files);
  EXPECT_TRUE(Boxed("Batch processing Error:     \n\nToo many deviation pairs.\nBatch mode aborted."));
  EXPECT_TRUE(Posted("INFO> Append Aborted.  "));
  Load(output);  // the fifty records written stay readable
  EXPECT_EQ(g_RecordCount, 50);
}

TEST_F(BatchEngine, AFirstFileThatCannotBeReadEndsTheRunBeforeTheDialog) {
  // An empty file that sorts first. The box shows its full path, while failures later in a run
  // name only the file.
  const std::string broken = Write("a.spe", "");
  Batch({broken, Write("bb.spe", SpeText(64, 1))});
  EXPECT_TRUE(Boxed("Error reading file: " + broken + "\n\nBatch Mode Aborted."));
  EXPECT_EQ(dialogs_, 0);
  EXPECT_EQ(g_StatusText, " Batch Mode Aborted");
  EXPECT_EQ(g_Busy, 0);
}

// The ROI extraction with a fitter that adds `rows` rows per record, each naming its record.
class BatchExtract : public BatchEngine {
 protected:
  void SetUp() override {
    BatchEngine::SetUp();
    // The setter hands back the fitter it replaces; TearDown needs it to put the real one back for
    // later tests.
    previousFitter_ = SetBatchRoiFitter([this] {
      // Follows the fitter's contract as the engine relies on it: start at g_RoiResultStartRow,
      // add rows below it and leave g_RoiResultRowCount one past the last row. It stops at the
      // table's capacity. File names are left to the engine, which is what the tests check.
      int row = g_RoiResultStartRow;
      for (int k = 0; k < rows_ && row < kRoiResultRowCapacity; ++k, ++row) g_RoiResultTable[row].centroid = std::to_string(k);
      g_RoiResultRowCount = row;
    });
    // Notes how many rows had been gathered when the results are opened, since the start row is
    // set back to 0 by the end of the run.
    PeaksUpcallTable().openRoiResults = [this] { shownRows_ = g_RoiResultStartRow; };
    choose_ = [] { g_BatchOperation = 4; };
  }
  void TearDown() override {
    SetBatchRoiFitter(previousFitter_);
    // The table is global, so rows left in it could pass for results in the next test.
    g_RoiResultTable = RoiResultTable{};
    BatchEngine::TearDown();
  }
  std::vector<std::string> Sources(int rows) {
    std::vector<std::string> sources;
    for (int k = 0; k < rows; ++k) sources.push_back(g_RoiResultTable[k].fileName);
    return sources;
  }

  BatchRoiFitter previousFitter_;
  int rows_ = 3;
  // -1 means the results were never opened, which differs from being opened with 0 rows.
  int shownRows_ = -1;
};

TEST_F(BatchExtract, GathersTheRowsOfEveryFileUnderItsName) {
  Batch({Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2))});
  // Two files of three rows each: the start row moves from 0 to 3 to 6.
  EXPECT_EQ(shownRows_, 6);
  EXPECT_EQ(Sources(6), (std::vector<std::string>{"a.spe", "a.spe", "a.spe", "b.spe", "b.spe", "b.spe"}));
  EXPECT_EQ(g_RoiResultStartRow, 0);
  EXPECT_EQ(g_KeepRoisOnLoad, 0);
}

TEST_F(BatchExtract, RecordsOfOneFileAreNamedByTheirNumber) {
  rows_ = 1;
  // Five records with one row each, so row k belongs to record k + 1.
  Batch({Write("multi.spe", MultiRecordSpeText(5))});
  EXPECT_EQ(Sources(5), (std::vector<std::string>{"multi.spe (1)", "multi.spe (2)", "multi.spe (3)", "multi.spe (4)",
                                                  "multi.spe (5)"}));
}

TEST_F(BatchExtract, StopsAtTheRowLimitAndStillListsTheRows) {
  // 25 files of 400 rows fill the 10000 rows exactly, so f24.spe owns the last one, row 9999. The
  // 30 files would give 12000, so the limit is reached inside the run.
  rows_ = 400;
  std::vector<std::string> files;
  for (int k = 0; k < 30; ++k) files.push_back(Write(platform::FormatPrintf("f%02d.spe", k), SpeText(64, 1)));
  Batch(files);
  EXPECT_TRUE(Boxed("Maximum number of peaks found (10000).\nROI data results will be truncated."));
  EXPECT_EQ(shownRows_, 10000);
  EXPECT_EQ(g_RoiResultTable[9999].fileName, "f24.spe");
}

TEST_F(BatchExtract, ANamedRoivFileWithoutRoisEndsTheRun) {
  g_BatchRoiFromDisplay = 0;
  // The file has a valid frame but no ROI between its header and its end mark, so reading it
  // succeeds and yields nothing to extract with.
  g_ReportPaths[1] = Write("none.ROIv", "#Vantorel ROIv File Ver: 4.00\n#END\n");
  choose_ = [] {
    g_BatchOperation = 4;
    g_BatchRoiFromDisplay = 0;
  };
  Batch({Write("a.spe", SpeText(64, 1)), Write("b.spe", SpeText(64, 2))});
  // The results must not even be opened when there was nothing to fit.
  EXPECT_EQ(shownRows_, -1);
  EXPECT_TRUE(Posted("INFO> Extract ROI Data Aborted"));
}

// A converted file keeps every deviation pair of its source.
TEST_F(BatchEngine, ConvertKeepsEveryDeviationPair) {
  platform::testing::ScratchFolder out;
  std::string text = "$SPEC_ID:\npairs\n$MEAS_TIM:\n100 101\n$ENER_FIT:\n0 3\n$NON_LINEAR_DEVIATIONS:\n3\n"
                     "100 1.5\n662 -2\n1460 0.25\n$DATA:\n0 63\n";
  for (int c = 0; c < 64; ++c) text += "5\n";
  ConvertTo(0, out.Path());
  Batch({Write("Pairs.spe", text)});
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(out / "Pairs.SPE", written));
  // The pairs are looked for as one block, so their number, their order and their signs are
  // checked together. The output uses CR LF line ends although the input has plain LF.
  EXPECT_NE(written.find("$NON_LINEAR_DEVIATIONS:\r\n3\r\n1.0000e+02 1.5000e+00\r\n6.6200e+02 -2.0000e+00\r\n"
                         "1.4600e+03 2.5000e-01\r\n"),
            std::string::npos)
      << written;
}

// These six values have an exact binary form even in single precision, and few digits, so storing
// them in a file and reading them back need not change them.
constexpr double kPairEnergies[] = {100, 662, 1460}, kPairDeviations[] = {1.5, -2, 0.25};

// An SPE file whose calibration carries the first `n` pairs of the two lists above.
std::string BatchSpeWithPairs(int n) {
  std::string text = "$SPEC_ID:\npairs\n$MEAS_TIM:\n100 101\n$ENER_FIT:\n0 3\n$NON_LINEAR_DEVIATIONS:\n" +
                     std::to_string(n) + "\n";
  // Energies rise from one pair to the next, and n must be from 1 to 3, the length of the lists.
  for (int k = 0; k < n; ++k) text += platform::FormatPrintf("%g %g\n", kPairEnergies[k], kPairDeviations[k]);
  text += "$DATA:\n0 63\n";
  for (int c = 0; c < 64; ++c) text += "5\n";
  return text;
}

// The displayed calibration holds those `n` pairs between its two end entries.
void ExpectDisplayedPairs(int n, const std::string& file) {
  // A failed assertion leaves only this helper, not the calling test; it still keeps the loop
  // below from reading pairs that are not there.
  ASSERT_EQ(g_SpectrumLoaded, 1) << file;
  const DeviationPairs& pairs = g_PrimaryCalibration.pairs;
  ASSERT_EQ(pairs.on, 1);
  // The end entries sit at index 0 and n + 1, so pair k of the lists is found at k + 1. For n = 3
  // the count is 5 and the pairs stand at 1 to 3.
  ASSERT_EQ(pairs.count, n + 2) << file;
  for (int k = 0; k < n; ++k) {
    EXPECT_DOUBLE_EQ(pairs.energies[k + 1], kPairEnergies[k]) << k;
    EXPECT_DOUBLE_EQ(pairs.deviations[k + 1], kPairDeviations[k]) << k;
  }
}

// A batch convert to PCF writes every pair of its source; the output loads back with them.
TEST_F(BatchEngine, ConvertToPcfKeepsEveryDeviationPair) {
  platform::testing::ScratchFolder out;
  // Runs from one pair up to the full list, so a layout that keeps only the first pair or two
  // fails at a definite n, which the trace names.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(std::to_string(n) + " pairs");
    const std::string name = "pairs" + std::to_string(n);
    ConvertTo(1, out.Path());
    Batch({Write(name + ".spe", BatchSpeWithPairs(n))});
    Load(out / (name + ".PCF"));
    ExpectDisplayedPairs(n, name + ".PCF");
  }
}

// The append to N42 writes every pair of each input's calibration; the output loads back with them.
TEST_F(BatchEngine, AppendToN42KeepsEveryDeviationPair) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(std::to_string(n) + " pairs");
    const std::string output = files_ / ("pairs" + std::to_string(n) + ".N42");
    AppendTo(0, output);
    Batch({Write("pairs" + std::to_string(n) + ".spe", BatchSpeWithPairs(n))});
    Load(output);
    // The whole output is passed as the message, so a failed check prints the XML that was loaded.
    ExpectDisplayedPairs(n, FileBytes(output));
  }
}

// The convert's background subtraction.  The second spectrum's library lies above this program,
// so its quiet load is played by a loader that takes the background's live time from the file it
// is asked for (g_LoadRequestPath); the subtraction leaves its gamma factor in g_SubtractFactor.
class BatchBackground : public BatchEngine {
 protected:
  void SetUp() override {
    BatchEngine::SetUp();
    // The loader is a static method with no fixture to reach, so it takes its request and leaves
    // its result in globals, with s_beforeBackground as the one way in for a test.
    LoadUpcallTable().loadSecondSpectrum = &LoadBackgroundLiveTime;
  }
  void TearDown() override {
    // The hook may hold references to a test's locals, so it must be gone before another test
    // loads a background.
    s_beforeBackground = nullptr;
    BatchEngine::TearDown();
  }
  static void LoadBackgroundLiveTime() {
    if (s_beforeBackground) s_beforeBackground();
    std::string text;
    // An unreadable file and one without a time section end alike, in npos. The loader then puts
    // -1 in g_QuietLoad to report the failure and leaves the second spectrum as it was.
    const size_t at = platform::ReadWholeFile(g_LoadRequestPath, text) ? text.find("$MEAS_TIM:\n") : std::string::npos;
    if (at == std::string::npos) {
      g_QuietLoad = -1;
      return;
    }
    // The marker "$MEAS_TIM:\n" is 11 characters long, so parsing starts at the live time and
    // stops at the blank before the real time: "50 60" gives 50.
    g_SecondLiveTime = platform::Atof(text.substr(at + 11));
    g_SecondNeutronTime = 0.0;
    g_SecondLoaded = 1;
  }
  // A convert to SPE into `folder` that subtracts `background` from every input.
  void ConvertSubtracting(const std::string& folder, const std::string& background) {
    ConvertTo(0, folder);
    // Copies the choice ConvertTo has just stored before replacing it. Calling choose_ itself from
    // the new lambda would call that lambda again without end.
    const auto convert = choose_;
    choose_ = [=] {
      convert();
      g_BatchSubtractBackground = 1;
      g_BackgroundSubtractionFile = background;
    };
  }

  static inline std::function<void()> s_beforeBackground;  // runs as each input's background loads
};

TEST_F(BatchBackground, ALiveTimeBelowFourHundredthsOfASecondStopsTheConvert) {
  const char* missing = "Cannot subtract (livetime normalized) background. \nOne of the livetimes is missing.";
  struct Case {
    const char* what;
    double inputLive, backgroundLive;
    bool subtracted;
    double factor;
  };
  // The factor is the input's live time over the background's: 100 / 0.04 = 2500 and 100 / 50 = 2.
  // 0.04 s itself is still accepted, and a time of 0.02 s stops the run on either side.
  const Case cases[] = {
      {"background 0.02 s", 100.0, 0.02, false, 0.0},
      {"input 0.02 s", 0.02, 50.0, false, 0.0},
      {"background 0.04 s", 100.0, 0.04, true, 2500.0},
      {"both counted", 100.0, 50.0, true, 2.0},
  };
  platform::testing::ScratchFolder backgrounds;
  for (const Case& c : cases) {
    platform::testing::ScratchFolder out;
    // Set to 0 so that a 0 after the run proves no subtraction took place, and not that an earlier
    // case's factor was left over.
    g_SubtractFactor = 0.0;
    const size_t boxesBefore = host_->Boxes().size();
    // Looks only at boxes added since this case began; Boxed would also find those of the cases
    // before.
    auto boxedNow = [&](const std::string& part) {
      for (size_t k = boxesBefore; k < host_->Boxes().size(); ++k)
        if (host_->Boxes()[k].text.find(part) != std::string::npos) return true;
      return false;
    };
    // Cleared so that the live time checked after the run must come from this case's background.
    g_SecondLoaded = 0;
    g_SecondLiveTime = 0.0;
    const std::string background = backgrounds / (std::string(c.what) + ".spe");
    ASSERT_TRUE(platform::WriteWholeFile(background, SpeText(64, 1, 0.0, 3.0, c.backgroundLive, 200.0)));
    const std::string input = Write("in.spe", SpeText(64, 5, 0.0, 3.0, c.inputLive, 110.0));
    ConvertSubtracting(out.Path(), background);
    Batch({input});
    // Holds in the refused cases too: the background is loaded first and its time judged
    // afterwards, so the refusal is not a failed load.
    EXPECT_EQ(g_SecondLiveTime, c.backgroundLive) << c.what << ": the background was loaded";
    EXPECT_EQ(boxedNow(missing), !c.subtracted) << c.what;
    EXPECT_FALSE(boxedNow("Problem opening background file")) << c.what;
    // A refused subtraction may not leave an unsubtracted output behind.
    EXPECT_EQ(platform::FileExists(out / "in.SPE"), c.subtracted) << c.what;
    EXPECT_DOUBLE_EQ(g_SubtractFactor, c.factor) << c.what << ": subtracted with this factor, or not at all";
    if (c.subtracted) {
      EXPECT_TRUE(Posted("INFO> 1 Files Converted")) << c.what;
    }
  }
}

// The outputs go in place together; one that cannot (something took its place meanwhile) is
// reported with the write error, and the others are still put in place.
TEST_F(BatchBackground, AnOutputThatCannotBePutInPlaceIsReportedAndTheOthersStay) {
  platform::testing::ScratchFolder out;
  const std::string background = Write("background.spe", SpeText(64, 1, 0.0, 3.0, 50.0, 60.0));
  const std::vector<std::string> inputs = {Write("a.spe", SpeText(64, 5)), Write("b.spe", SpeText(64, 6)),
                                           Write("c.spe", SpeText(64, 7))};
  int loads = 0;
  s_beforeBackground = [&] {
    // By the third input, a.SPE has been written: a folder now stands where it goes.
    if (++loads == 3) {
      ASSERT_TRUE(platform::CreateFolder(out / "a.SPE"));
      // A file inside the folder lets the test see later that the folder was neither replaced nor
      // emptied.
      ASSERT_TRUE(platform::WriteWholeFile(out / "a.SPE/kept", "kept"));
    }
  };
  ConvertSubtracting(out.Path(), background);
  Batch(inputs);
  EXPECT_EQ(loads, 3);
  EXPECT_TRUE(Boxed("Error writing to file: \n" + (out / "a.SPE") + "\n" +
                    platform::SystemErrorText(platform::kErrorOutputReplaced) + "   \n\nConvert mode aborted."));
  EXPECT_TRUE(Posted("INFO> Convert Aborted.  "));
  EXPECT_FALSE(Posted("INFO> 3 Files Converted"));
  // The listing must match exactly, so a leftover temporary file in the output folder would fail
  // the test as well.
  EXPECT_EQ(platform::ListFolder(out.Path()), (std::vector<std::string>{"a.SPE", "b.SPE", "c.SPE"}));
  EXPECT_TRUE(platform::FileExists(out / "a.SPE/kept"));
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(out / "c.SPE", text));
  // The end mark shows that c.SPE, put in place after the failure of a.SPE, was written to its
  // end.
  EXPECT_NE(text.find("$ENDRECORD:"), std::string::npos);
}

}  // namespace
