/*
 * Checks the SPE writer at three levels: the text made from an SpeRecord, the file written from
 * the read result, and the save of the displayed spectrum with its questions and error boxes.
 * Written text is split into lines and looked at block by block, a block being the lines under a
 * "$" key. The two ways of saving differ in number formats, in how they treat tiny live times and
 * in when they retry, so they have fixtures of their own. Failure tests limit the file size or
 * name a folder that does not exist, and check what is left on disk.
 */
#include "writers/IaeaSpeWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "calibration/CalibrationStore.h"
#include "load/SpectrumDefaults.h"
#include "platform/ScratchFolder.h"
#include "stores/CalibrationStores.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/PeakStores.h"
#include "stores/ReadResultStores.h"
#include "stores/Stores.h"
#include "support/NoWaitGuard.h"
#include "support/ScriptedHostGuard.h"
#include "writers/WriterTestSupport.h"

namespace {

// The value lines after `key` up to the next key line.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& key) {
  // An absent key and a key without values both give an empty list, which the tests use to show
  // that a block was not written. With several records in a file, the first match counts.
  auto at = std::find(lines.begin(), lines.end(), key);
  std::vector<std::string> values;
  if (at == lines.end()) return values;
  // The test for an empty line has to come before the look at its first character. Empty lines
  // belong to the block.
  for (++at; at != lines.end() && (at->empty() || (*at)[0] != '$'); ++at) values.push_back(*at);
  return values;
}

// The counts are picked for their formats: whole, below one, with a fraction, and negative. The
// calibration runs from the constant term upwards, the reverse of the order in g_ReadCalibCoeffs.
SpeRecord FourChannels() {
  SpeRecord r;
  r.title = "test";
  r.date = "10/12/2015";
  r.time = "10:11:12";
  r.counts = {7, 0.05, 12.5, -3};
  r.calibration = {-0.75, 1.48, 2.5e-6, 0, 0};
  return r;
}

TEST(SpeLayout, CountsAsIntegersOrWithDecimalsForSmallValues) {
  const auto lines = CrLfLines(FormatSpeRecord(FourChannels()));
  // The block opens with the first and last channel number. Whole counts have no decimals, 12.5
  // gets four and the small 0.05 gets six.
  EXPECT_EQ(Block(lines, "$DATA:"), (std::vector<std::string>{"0 3", "7", "0.050000", "12.5000", "-3"}));
  EXPECT_EQ(lines.back(), "$ENDRECORD:");
}

TEST(SpeLayout, CalibrationTermsAndFormatsBySource) {
  // An interactive save writes the first two terms with 3 and 6 decimals, the other with 4 and 5.
  // The flag fiveTerms alone decides how many terms there are: the 1e-9 set in all the cases is
  // left out of the three-term lines.
  struct Case {
    bool interactive, fiveTerms;
    const char* line;
    const char* terms;
  } cases[] = {
      {false, false, "-0.7500 1.48000 2.50000e-06", "3"},
      {false, true, "-0.7500 1.48000 2.50000e-06 1.00000e-09 0.00000e+00", "5"},
      {true, false, "-0.750 1.480000 2.50000e-06", "3"},
      {true, true, "-0.750 1.480000 2.50000e-06 1.00000e-09 0.00000e+00", "5"},
  };
  for (const Case& c : cases) {
    SpeRecord r = FourChannels();
    r.calibration[3] = 1e-9;
    r.interactive = c.interactive;
    r.fiveTerms = c.fiveTerms;
    const auto lines = CrLfLines(FormatSpeRecord(r));
    EXPECT_EQ(Block(lines, "$ENER_FIT:"), std::vector<std::string>{c.line});
    EXPECT_EQ(Block(lines, "$MCA_CAL:"), (std::vector<std::string>{c.terms, c.line}));
  }
  // A term the decimals would cut is written in full, so that it reads back as it was.
  SpeRecord r = FourChannels();
  // Four decimals would turn -0.035087 into -0.0351, and three into -0.035. Since the full form
  // replaces the fixed decimals, the line is the same for both sources.
  r.calibration = {-0.035087, 0.4998373, 1.2345678e-7, 0, 0};
  for (const bool interactive : {true, false}) {
    r.interactive = interactive;
    EXPECT_EQ(Block(CrLfLines(FormatSpeRecord(r)), "$ENER_FIT:"), std::vector<std::string>{"-0.035087 0.4998373 1.2345678e-07"});
  }
}

TEST(SpeLayout, DatesAreWrittenMonthDayYear) {
  EXPECT_EQ(SpeDateText("2015-10-12"), "10/12/2015");
  // The separator tells the order: with dots the day comes first, with slashes the month. A
  // two-digit 99 is read as 1999, and a text that holds no date gives the zero date with the year
  // 2000.
  EXPECT_EQ(SpeDateText("12.10.2015"), "10/12/2015");
  EXPECT_EQ(SpeDateText("10/12/99"), "10/12/1999");
  EXPECT_EQ(SpeDateText("NA"), "00/00/2000");
}

TEST(SpeLayout, NeutronFormatsBySource) {
  SpeRecord r = FourChannels();
  r.neutrons = true;
  r.neutronCounts = 12;
  // A time as small as 0.02 counts as none, so the neutron count is written without its time
  // block.
  r.neutronTime = 0.02;
  EXPECT_EQ(Block(CrLfLines(FormatSpeRecord(r)), "$NEUTRONS:"), std::vector<std::string>{"12.0000  (total)"});
  EXPECT_TRUE(Block(CrLfLines(FormatSpeRecord(r)), "$NEUTRONS_LIVETIME:").empty());
  r.interactive = true;
  r.neutronTime = 60;
  const auto lines = CrLfLines(FormatSpeRecord(r));
  EXPECT_EQ(Block(lines, "$NEUTRONS:"), std::vector<std::string>{"12.000000  (total)"});
  EXPECT_EQ(Block(lines, "$NEUTRONS_LIVETIME:"), std::vector<std::string>{"60.000000  (sec)"});
}

TEST(SpeLayout, TitleWithLineBreaksStaysOnOneLine) {
  SpeRecord r = FourChannels();
  // Left as it is, the second line would read as a key and start a false data block. A blank
  // replaces CR and LF one for one, which is why two blanks follow "first" and one follows
  // "$DATA:".
  r.title = "first\r\n$DATA:\nsecond";
  EXPECT_EQ(Block(CrLfLines(FormatSpeRecord(r)), "$SPEC_ID:"), std::vector<std::string>{"first  $DATA: second"});
}

class SpeWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_ReadChannelCount = 4;
    const double counts[] = {7, 0.05, 12.5, -3};
    std::copy(std::begin(counts), std::end(counts), g_ReadCounts + 1);
    // This live time and the date with dots below are values the writer changes, so the tests can
    // see the changed form both in the file and in the stores.
    g_ReadLiveTime = 0.03;
    g_ReadRealTime = 120.5;
    g_ReadStartDate = "12.10.2015";
    g_ReadStartTime = "10:11:12";
    g_ReadCalibCoeffs[4] = -0.75;
    g_ReadCalibCoeffs[3] = 1.48;
  }
  void TearDown() override { ResetAllStores(); }

  platform::testing::ScratchFolder folder_;
  // Built from folder_, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  std::string path_ = folder_ / "out.spe";
};

TEST_F(SpeWriter, WritesTheReadResultAndKeepsWhatItChanged) {
  g_ReadNeutronCounts = 40;
  g_ReadNeutronTime = 0.02;  // no neutron time: the count without its time
  g_ReadPeakLabelCount = 2;
  g_ReadPeakLabelChannels[0] = 2.5;
  g_ReadPeakLabelTexts[0] = "Cs-137";
  g_ReadPeakLabelChannels[1] = 4.5;  // beyond the four channels
  g_ReadPeakLabelTexts[1] = "gone";
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  const auto lines = FileLines(path_);
  EXPECT_EQ(Block(lines, "$MEAS_TIM:"), std::vector<std::string>{"0.00000 120.50000"});
  EXPECT_EQ(Block(lines, "$DATE_MEA:"), std::vector<std::string>{"10/12/2015 10:11:12"});
  EXPECT_EQ(Block(lines, "$PEAKLABELS:"), std::vector<std::string>{"2.500, \"Cs-137\""});
  EXPECT_EQ(Block(lines, "$NEUTRONS:"), std::vector<std::string>{"40.0000  (total)"});
  EXPECT_TRUE(Block(lines, "$NEUTRONS_LIVETIME:").empty());
  // The tiny live time was written as 0 and the date turned to month first; both changes stay in
  // the read result after the save.
  EXPECT_EQ(g_ReadLiveTime, 0.0);
  EXPECT_EQ(g_ReadStartDate, "10/12/2015");
}

TEST_F(SpeWriter, ModeOneAppendsARecordAfterTheLast) {
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  const std::string first = FileBytes(path_);
  // The first field of the request is the mode: 0 writes the file anew, 1 adds a record to its
  // end.
  ASSERT_EQ(WriteIaeaSpeFile({1, 0, path_}), 0);
  const std::string both = FileBytes(path_);
  // The sizes can match exactly because the first write left the live time and date in their
  // written form, and writing those again gives the same text.
  ASSERT_EQ(both.size(), 2 * first.size());
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(std::count(both.begin(), both.end(), '$') , 2 * std::count(first.begin(), first.end(), '$'));
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  EXPECT_EQ(FileBytes(path_), first);
}

TEST_F(SpeWriter, FailsOnceRetriedAndLeavesNothing) {
  NoWaitGuard waits;
  EXPECT_EQ(WriteIaeaSpeFile({0, 0, folder_ / "no folder/out.spe"}), -1);
  // One entry means one retry: the first attempt fails, the writer waits 400, tries again and then
  // gives up with -1.
  EXPECT_EQ(waits.Waits(), std::vector<int>{400});
}

TEST_F(SpeWriter, FullDiskLeavesTheOldFile) {
  // Makes the file long enough for a limit to cut it off in the middle.
  g_ReadChannelCount = 4000;
  ASSERT_EQ(WriteIaeaSpeFile({0, 0, path_}), 0);
  const std::string old = FileBytes(path_);
  NoWaitGuard waits;
  for (int mode : {0, 1}) {
    // With the limit at half the old size, a new file breaks off partway and an append starts
    // beyond the limit. Either way the old file has to come through whole.
    EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) / 2, [&] { return WriteIaeaSpeFile({mode, 0, path_}); }), -1)
        << "mode " << mode;
    EXPECT_EQ(FileBytes(path_), old) << "mode " << mode;
  }
}

TEST(SpeLabelOrder, StrongestPeakFirstNotesLastTiesToTheLowerNumber) {
  const double counts[] = {0, 50, 10, 200, 50};
  struct Case {
    std::vector<std::pair<double, std::string>> labels;
    std::vector<int> order;
  };
  // A label weighs as much as the counts at its channel, so Cs-137 with 200 goes before K-40 with
  // 50 and Co-60 with 10. Texts such as "Compton edge", "Pb X-ray" and "Ba,Co" are notes and weigh
  // 1.0, but a comma in first place does not make a note: ",Cs" keeps its 200 and leads. Channel 9
  // lies beyond the five counts. Equal weights keep the order of the list.
  const Case cases[] = {
      {{{1, "K-40"}, {3, "Cs-137"}, {2, "Co-60"}}, {1, 0, 2}},
      {{{4, "Tl-208"}, {1, "K-40"}}, {0, 1}},  // equal counts: the lower number first
      {{{0.5, "Compton edge"}, {1.2, "Pb X-ray"}, {2, "Co-60"}, {3, "Ba,Co"}, {3, ",Cs"}, {9, "Far"}},
       {4, 2, 0, 1, 3, 5}},  // notes weigh 1.0; a channel off the spectrum weighs 0
      {{{0, "XRAY"}, {0, "a scatter"}, {0, "escape"}}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<PeakLabel> labels;
    for (const auto& [position, text] : c.labels) labels.push_back({position, text});
    EXPECT_EQ(PeakLabelWriteOrder(labels.data(), static_cast<int>(labels.size()), counts, 5), c.order)
        << c.labels.front().second;
  }
}

// Holds a displayed spectrum in slot 1, with its texts in the record stores and its date and time
// in the window's boxes. The controls and the scripted host are members, so they exist before
// SetUp writes to the boxes.
class SpeDisplaySave : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    g_DisplaySlot = 1;
    std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", "shown\r\n$DATA:");
    g_RecordLiveTimes[1] = 0.02;  // written as it stands
    g_RecordRealTimes[1] = 30.0;
    controls_->SetControlText(kDateBoxId, "12-Oct-2015");
    controls_->SetControlText(kTimeBoxId, "10:11:12");
    g_PrimaryChannelCount = 4;
    const double counts[] = {5, 80, 12, 300};
    std::copy(std::begin(counts), std::end(counts), g_PrimaryCounts + 1);
    g_LoadedCounts.Set(3, 0);
    std::copy(std::begin(counts), std::end(counts), g_LoadedCounts.Span(0, 4));
    g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm] = -0.75;
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 1.5;
    g_PrimaryCalibration.coeffs[EnergyCalibration::kCubicTerm] = 1e-9;  // kept out by the form
    g_PrimaryCalibration.form = 2;
    g_NeutronDataPresent = 1;
    g_FileNeutronCounts = 12;
    g_FileNeutronTime = 30;
    // Two of the five labels can be written. The others have position 0, no text, or a position
    // past the four channels.
    g_PeakLabelCount = 5;
    const std::pair<double, const char*> labels[] = {
        {1, "K-40"}, {3, "Cs-137"}, {0, "at zero"}, {2, ""}, {4.5, "beyond"}};
    for (int k = 0; k < 5; ++k) g_PeakLabels[k] = {labels[k].first, labels[k].second};
    g_PeakLabelsShown = 1;
  }
  void TearDown() override { ResetAllStores(); }

  ControlsScope controls_;
  ScriptedHostGuard host_;
  platform::testing::ScratchFolder folder_;
  std::string path_ = folder_ / "shown.spe";
};

TEST_F(SpeDisplaySave, WritesTheDisplayWithItsFormatsAndTheLabelsWhenAsked) {
  // Answers have to be queued before the save that asks for them.
  host_->QueueAnswer(platform::IDYES, "save the peak labels too");
  ASSERT_TRUE(SaveDisplayedSpeFile(path_, false));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Peak Labels in Display");
  const auto lines = FileLines(path_);
  EXPECT_EQ(Block(lines, "$SPEC_ID:"), std::vector<std::string>{"shown  $DATA:"});
  // Unlike the save of a read result, this one keeps a live time of 0.02.
  EXPECT_EQ(Block(lines, "$MEAS_TIM:"), std::vector<std::string>{"0.02000 30.00000"});
  EXPECT_EQ(Block(lines, "$DATE_MEA:"), std::vector<std::string>{"10/12/2015 10:11:12"});
  EXPECT_EQ(Block(lines, "$DATA:"), (std::vector<std::string>{"0 3", "5", "80", "12", "300"}));
  EXPECT_EQ(Block(lines, "$ENER_FIT:"), std::vector<std::string>{"-0.750 1.500000 0.00000e+00"});
  EXPECT_EQ(Block(lines, "$NEUTRONS:"), std::vector<std::string>{"12.000000  (total)"});
  // Channel 3 has more counts than channel 1, so Cs-137 is written ahead of K-40 although it comes
  // later in the store.
  EXPECT_EQ(Block(lines, "$PEAKLABELS:"), (std::vector<std::string>{"3.000, \"Cs-137\"", "1.000, \"K-40\""}));
  EXPECT_EQ(g_ReadStartDate, "10/12/2015");

  // The quartic form brings all five terms into the file, including the 1e-9 that form 2 kept out
  // above.
  g_PrimaryCalibration.form = kQuarticForm;
  g_PrimaryCalibration.table.count = 5;
  g_PrimaryCalibration.table.boundary = 1;
  host_->QueueAnswer(platform::IDNO);
  ASSERT_TRUE(SaveDisplayedSpeFile(path_, true));
  const auto both = FileLines(path_);
  EXPECT_EQ(std::count(both.begin(), both.end(), "$ENDRECORD:"), 2);
  // The second record starts where the first save ended. Without this cut, Block would find the
  // keys of the first record.
  const std::vector<std::string> second(both.begin() + static_cast<long>(lines.size()), both.end());
  EXPECT_EQ(Block(second, "$MCA_CAL:"), (std::vector<std::string>{"5", "-0.750 1.500000 0.00000e+00 1.00000e-09 0.00000e+00"}));
  EXPECT_EQ(Block(second, "$ICD_TYPE:"), std::vector<std::string>{"11"});
  EXPECT_TRUE(Block(second, "$PEAKLABELS:").empty());

  g_PeakLabelsShown = 0;  // labels not shown: no question
  ASSERT_TRUE(SaveDisplayedSpeFile(path_, false));
  EXPECT_TRUE(Block(FileLines(path_), "$PEAKLABELS:").empty());
  // Still the two boxes of the earlier saves: with the labels hidden, the last save asked nothing.
  EXPECT_EQ(host_->Boxes().size(), 2u);
}

TEST_F(SpeDisplaySave, AFailureShowsError710AndOnlyAnAppendIsRetried) {
  // Hidden labels keep the question away, so the boxes counted below are error boxes alone.
  g_PeakLabelsShown = 0;
  NoWaitGuard waits;
  const std::string missing = folder_ / "no folder/shown.spe";
  EXPECT_FALSE(SaveDisplayedSpeFile(missing, false));
  // A plain save gives up at once, while an append waits 400 and tries once more before its box
  // appears.
  EXPECT_TRUE(waits.Waits().empty());
  EXPECT_FALSE(SaveDisplayedSpeFile(missing, true));
  EXPECT_EQ(waits.Waits(), std::vector<int>{400});
  ASSERT_EQ(host_->Boxes().size(), 2u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Error 710: Could Not Save Data");
  EXPECT_EQ(host_->Boxes()[0].text, "No such file or directory\nFile:  " + missing);

  ASSERT_TRUE(SaveDisplayedSpeFile(path_, false));
  const std::string old = FileBytes(path_);
  g_PrimaryChannelCount = 4000;
  for (bool append : {false, true}) {
    // The limit leaves 100 bytes beyond the old size, so an append can begin but not finish with
    // 4000 channels, and what it managed to write must be gone afterwards.
    EXPECT_EQ(StatusUnderFileSizeLimit(static_cast<long>(old.size()) + 100, [&] { return SaveDisplayedSpeFile(path_, append) ? 1 : 0; }), 0);
    EXPECT_EQ(FileBytes(path_), old) << append;
  }
}

}  // namespace
