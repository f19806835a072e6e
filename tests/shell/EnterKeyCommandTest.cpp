// The main window's Enter key: typed offsets and gains, the manual calibration lock, the second
// file's record box and the marker energy handed to the energy-search and calibration pages, the
// shell's command calling the calibration page directly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calibration/CalibrationCheck.h"
#include "load/RecordNavigationTestSupport.h"
#include "nuclides/NuclidesUpcalls.h"
#include "second/SecondSpectrum.h"
#include "shell/CalibrationPageCommands.h"
#include "shell/EnterKeyCommand.h"

namespace {

// Runs the Enter key on top of the record fixture and counts the re-plots. Tests type into an edit
// through tracking_, call OnEnterKey, and compare the stores, the control texts and the beeps.
class EnterKey : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    SetCalibrationReplotObserver([this] { ++replots_; });
  }
  void TearDown() override {
    // The observer captures this fixture, so it is removed before the fixture goes.
    SetCalibrationReplotObserver(nullptr);
    RecordFixture::TearDown();
  }
  // A shown record with offset 0 and gain 3 in the edits.
  void Shown() {
    g_SpectrumLoaded = 1;
    g_ShownRecordCount = 3;
    g_CurrentRecord = 1;
    // Clearing the whole calibration also zeroes the offset and the quadratic term, so nothing
    // typed in an earlier case carries over.
    g_PrimaryCalibration = EnergyCalibration{};
    g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 3.0;
    g_KeepCalibration = 0;
    Controls().SetControlText(kRecordBoxId, "1  of  3");
    Controls().SetControlText(kOffsetEditId, "0.000");
    Controls().SetControlText(kGainEditId, "3.000");
    Controls().CheckControl(kKeepCalibrationCheckId, 0);
  }
  // The host's list keeps growing during a test, so callers take the count before an action and
  // compare the difference.
  int Beeps() { return static_cast<int>(host_->Beeps().size()); }

  int replots_ = 0;
};

// Offsets are accepted up to 3000 either way, and 3000.1 or text that is not a number is refused.
// A gain of 0 or -1 is refused on a straight calibration, yet -1 is accepted with a quadratic term
// of 0.002. A refused value beeps and leaves the old one, 0 for the offset and 3 for the gain.
TEST_F(EnterKey, TypedOffsetsAndGainsWithinTheirLimitsAreTaken) {
  struct Case {
    int edit;
    const char* typed;
    double x2;
    bool taken;
    double value;
  } cases[] = {
      {kOffsetEditId, "3000", 0.0, true, 3000.0},    {kOffsetEditId, "-3000", 0.0, true, -3000.0},
      {kOffsetEditId, "3000.1", 0.0, false, 0.0},    {kOffsetEditId, "nan", 0.0, false, 0.0},
      {kGainEditId, "-1", 0.0, false, 3.0},          {kGainEditId, "0", 0.0, false, 3.0},
      {kGainEditId, "-1", 0.002, true, -1.0},        {kGainEditId, "0.37", 0.0, true, 0.37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Shown();
    // Has to follow Shown, which clears the quadratic term.
    g_PrimaryCalibration.coeffs[EnergyCalibration::kQuadraticTerm] = c.x2;
    replots_ = 0;
    const int beeps = Beeps();
    PopupWindow popup;
    tracking_.Type(c.edit, c.typed);
    OnEnterKey();
    EXPECT_EQ(popup.destroyed, 1) << "the plot's pop-up closes on any typed value";
    const double value = c.edit == kOffsetEditId ? Offset() : Gain();
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(Beeps() - beeps, c.taken ? 0 : 1);
    EXPECT_GT(replots_, 0) << "the edits show the calibration in force and the plot follows";
    // An accepted value also locks the calibration as a manual one, in the flag and in the check
    // box; a refused one leaves both off.
    EXPECT_EQ(g_KeepCalibration, c.taken ? 1 : 0);
    EXPECT_EQ(tracking_.ControlAt(kKeepCalibrationCheckId).check, c.taken ? 1 : 0);
    if (c.taken) {
      EXPECT_EQ(TextOf(kStoredCalibrationComboId), "Manual Adjustment Made");
    }
  }
}

// Target 1 changes the primary, 2 the second spectrum and 3 both. The lock follows a change of the
// primary alone, and stays off when the file brings calibrations for its records, as the last case
// shows.
TEST_F(EnterKey, TheOffsetGoesWhereTheCalibrationTargetSays) {
  struct Case {
    int target;
    int recordCalibrations;
    double primary;
    double second;
    int locked;
  } cases[] = {{1, 0, 5.0, 0.0, 1}, {2, 0, 0.0, 5.0, 0}, {3, 0, 5.0, 5.0, 1}, {1, 1, 5.0, 0.0, 0}};
  for (const Case& c : cases) {
    Shown();
    g_SecondCalibration = EnergyCalibration{};
    g_CalibrationTarget = c.target;
    g_FileHasRecordCalibrations = c.recordCalibrations;
    tracking_.Type(kOffsetEditId, "5");
    OnEnterKey();
    EXPECT_EQ(Offset(), c.primary);
    EXPECT_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kOffsetTerm], c.second);
    EXPECT_EQ(g_KeepCalibration, c.locked);
  }
  // These globals outlive the test, so they are put back to the primary target and an empty second
  // calibration.
  g_CalibrationTarget = 1;
  g_FileHasRecordCalibrations = 0;
  g_SecondCalibration = EnergyCalibration{};
}

// The typed gain sets the lock, and the lock makes the next record take over 1.5 instead of the
// gain from its file.
TEST_F(EnterKey, AHandMadeGainSurvivesRecordSteps) {
  Load(MultiRecordFile(3));
  tracking_.Type(kGainEditId, "1.5");
  OnEnterKey();
  EXPECT_EQ(tracking_.ControlAt(kKeepCalibrationCheckId).check, 1);
  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(Gain(), 1.5);
  EXPECT_EQ(TextOf(kStoredCalibrationComboId), "Using Previous Settings");
}

// g_SearchEnergyToggle picks the field for the next marker: 0 the first, 1 the second. 661.66 goes
// to the first field and 1173.20 to the second; then 500 starts a new pair, which empties the
// second field to NA.
TEST_F(EnterKey, TheMarkerEnergyFillsTheEnergySearchFields) {
  Shown();
  g_MarkerLineOn = 1;
  g_ActiveMainTab = 2;
  struct Step {
    double marker;
    const char* first;
    const char* second;
    int toggle;
  } steps[] = {{661.66, "661.66", "NA", 1},
               {1173.2, "661.66", "1173.20", 0},
               {500.0, "500.00", "NA", 1},
               {500.0, "500.00", "NA", 1}};  // the same energy twice is one energy
  for (const Step& step : steps) {
    SCOPED_TRACE(step.marker);
    g_MarkerEnergy = step.marker;
    OnEnterKey();
    EXPECT_EQ(g_EnergySearch.energyText[0], step.first);
    EXPECT_EQ(g_EnergySearch.energyText[1], step.second);
    EXPECT_EQ(g_SearchEnergyToggle, step.toggle);
  }
  EXPECT_DOUBLE_EQ(g_EnergySearch.energy[0], 500.0);
  EXPECT_EQ(g_EnergySearch.energy[1], 0.0);

  // Energy #1 at 0 takes Energy #2's value.
  g_EnergySearch.energyText[0] = "0";
  // With the toggle at 1 the marker would go to the second field. As the first one holds 0, the
  // 300 ends up there instead and the second field stays NA.
  g_SearchEnergyToggle = 1;
  g_MarkerEnergy = 300.0;
  int pageRefreshes = 0;
  NuclidesUpcallTable().refreshSearchPage = [&] { ++pageRefreshes; };
  OnEnterKey();
  EXPECT_EQ(g_EnergySearch.energyText[0], "300.00");
  EXPECT_EQ(g_EnergySearch.energyText[1], "NA");
  EXPECT_EQ(pageRefreshes, 1) << "the page shows the new fields";
  g_MarkerLineOn = 0;
  g_ActiveMainTab = 0;
}

TEST_F(EnterKey, OnTheCalibrationPageTheMarkerBecomesAUserLine) {
  Shown();
  g_MarkerLineOn = 1;
  g_ActiveMainTab = 3;
  g_FoundPeakCount = 1;
  g_FoundPeaks[0] = FoundPeak{};
  g_FoundPeaks[0].position = 100.0;
  g_FoundPeaks[0].kind = kFoundPeakKindFound;

  // 101 is 1 channel from the peak at 100, within the limit of 1.5, so no line is added. The 102
  // tried next is 2 channels away and becomes a user line.
  g_MarkerChannel = 101.0;
  const int focus = plot_.FocusCount();
  OnEnterKey();
  EXPECT_EQ(g_FoundPeakCount, 1) << "a found peak lies within 1.5 channels";
  EXPECT_EQ(plot_.FocusCount(), focus) << "the focus stays where it was";

  g_MarkerChannel = 102.0;
  OnEnterKey();
  ASSERT_EQ(g_FoundPeakCount, 2);
  EXPECT_EQ(g_FoundPeaks[1].position, 102.0);
  EXPECT_EQ(g_FoundPeaks[1].kind, kFoundPeakKindUserLine);
  EXPECT_EQ(g_FoundPeaks[1].strength, 0.0);
  EXPECT_EQ(g_FoundPeaks[1].source, -1);
  EXPECT_GT(plot_.FocusCount(), focus);

  // A full list keeps no further line, and nothing is written behind it.
  for (int i = 0; i < kFoundPeakCapacity; ++i) {
    g_FoundPeaks[i] = FoundPeak{};
    g_FoundPeaks[i].position = i * 4.0;
    g_FoundPeaks[i].kind = kFoundPeakKindFound;
  }
  // The slot just behind the list's capacity is cleared first; its kind still being 0 at the end
  // shows that nothing was written there.
  g_FoundPeaks[kFoundPeakCapacity] = FoundPeak{};
  g_FoundPeakCount = kFoundPeakCapacity;
  // The peaks stand at multiples of 4, so 2802 is at least 2 channels from each of them. The
  // nearness rule cannot be what refuses the line; the full list is.
  g_MarkerChannel = 2.0 + 4.0 * 700;
  OnEnterKey();
  EXPECT_EQ(g_FoundPeakCount, kFoundPeakCapacity);
  EXPECT_EQ(g_FoundPeaks[kFoundPeakCapacity].kind, 0);
  g_FoundPeakCount = 0;
  g_MarkerLineOn = 0;
  g_ActiveMainTab = 0;
}

// A 0 is raised to record 1 without a beep, while 9 is lowered to 4 with one. The counts prove
// that the file was really read: channel 5 holds ten times the record number, so record 4 gives
// 40.
TEST_F(EnterKey, TheSecondRecordBoxIsClampedAndReadsTheSecondFile) {
  Load(MultiRecordFile(1));
  g_LoadRequestPath = Write("four.spe", MultiRecordSpeText(4));
  // Mode 1 loads the file named in g_LoadRequestPath; the mode is set back to 0 straight after the
  // load.
  g_LoadMode = 1;
  RunLoadSecondSpectrum();
  g_LoadMode = 0;
  ASSERT_EQ(g_SecondLoaded, 1);
  ASSERT_EQ(g_SecondRecordCount, 4);
  ASSERT_EQ(TextOf(kSecondRecordBoxId), "1  of  4");
  struct Case {
    const char* typed;
    const char* box;
    int beeps;
    int record;  // the second file's record shown after
  } cases[] = {{"0", "1  of  4", 0, 1}, {"9", "4  of  4", 1, 4}, {"4", "4  of  4", 0, 4}, {"2", "2  of  4", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int beeps = Beeps();
    tracking_.Type(kSecondRecordBoxId, c.typed);
    OnEnterKey();
    EXPECT_EQ(TextOf(kSecondRecordBoxId), c.box);
    EXPECT_EQ(Beeps() - beeps, c.beeps);
    EXPECT_EQ(g_SecondRecordNumber, c.record);
    EXPECT_EQ(g_SecondCounts[5], c.record * 10.0);
  }
  EXPECT_TRUE(host_->Boxes().empty());
  g_SecondLoaded = 0;
  g_SecondRecordCount = 0;
  g_SecondFilePath.clear();
}

// The second file changed on disk after it was opened: the record typed, and the one the "<" button
// steps to (record 4, past the cut), cannot be read.  Each says so, naming the file and the record,
// and the second spectrum shown stays record 1 of the file, in the store, the plot and the box.
TEST_F(EnterKey, ASecondRecordThatCannotBeReadLeavesTheShownOneAndSaysSo) {
  struct Case {
    const char* change;
    bool removed;  // else cut after its second record
  } cases[] = {{"file removed", true}, {"file cut short", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Load(MultiRecordFile(1));
    const std::string path = Write("four.spe", MultiRecordSpeText(4));
    g_LoadRequestPath = path;
    g_LoadMode = 1;
    RunLoadSecondSpectrum();
    ASSERT_EQ(g_SecondRecordCount, 4);
    ASSERT_EQ(g_SecondCounts[5], 10.0);
    // Message boxes add up over both cases, so the expected count starts from here.
    const size_t boxes = host_->Boxes().size();
    if (c.removed) {
      std::filesystem::remove(path);
    } else {
      // The file is cut to the length of the same text written with two records, which leaves
      // records 1 and 2 whole.
      std::filesystem::resize_file(path, MultiRecordSpeText(2).size());
    }
    // Checks the message and then that nothing of the second spectrum moved. An ASSERT that fails
    // in here leaves the lambda but not the test.
    auto expectRecordOneKept = [this](size_t boxCount, const char* record) {
      ASSERT_EQ(host_->Boxes().size(), boxCount) << "one message";
      const platform::ScriptedHost::Box& box = host_->Boxes().back();
      EXPECT_EQ(box.caption, "File Read Error");
      EXPECT_NE(box.text.find("four.spe"), std::string::npos) << box.text;
      EXPECT_NE(box.text.find(std::string("Record ") + record + " "), std::string::npos) << box.text;
      EXPECT_EQ(g_SecondLoaded, 1);
      EXPECT_EQ(g_SecondRecordNumber, 1);
      EXPECT_EQ(g_SecondChannelCount, 64);
      EXPECT_EQ(g_SecondCounts[5], 10.0);
      EXPECT_EQ(g_SecondLiveTime, 10.0);
      EXPECT_EQ(g_SecondLoadStatus, 0);
      EXPECT_EQ(TextOf(kSecondRecordBoxId), "1  of  4");
    };
    tracking_.Type(kSecondRecordBoxId, "3");
    OnEnterKey();
    expectRecordOneKept(boxes + 1, "3");
    // Stepping back from record 1 wraps round to 4. It starts from 1 because the failed read of
    // record 3 did not move the shown record.
    OnPreviousSecondRecord();
    expectRecordOneKept(boxes + 2, "4");
  }
  // The second spectrum lives in globals, so it is marked as not loaded for the tests that follow.
  g_SecondLoaded = 0;
  g_SecondRecordCount = 0;
  g_SecondFilePath.clear();
}

}  // namespace
