// What follows a record change: the slot's calibration or the locked one, the read-outs, the
// record-kind captions and the notices on the plot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "load/RecordNavigationTestSupport.h"

namespace {

// Puts one record into the display stores that RunRecordFollowUp works from. Tests call Slot first
// and then change single values, because Slot also resets the caption and the file defaults.
class RecordFollowUp : public RecordFixture {
 protected:
  // Slot 1 holds a 1024-channel record with counts 5 and the calibration (offset, gain, x^2).
  void Slot(double offset, double gain, double x2 = 0.0, const char* description = "", int channels = 1024) {
    g_DisplaySlot = 1;
    g_DisplaySlotCount = 1;
    // The record number is 2 while its data sit in slot 1: the two are counted separately, and the
    // checks below address the slot.
    g_CurrentRecord = 2;
    g_RecordFirstChannel[1] = 0;
    g_RecordChannelCounts[1] = channels;
    // max keeps the span at one element or more, even if a slot is asked for with no channels.
    double* counts = g_LoadedCounts.Span(0, std::max(channels, 1));
    std::fill(counts, counts + std::max(channels, 1), 5.0);
    const double coeffs[5] = {0, 0, x2, gain, offset};
    SetRecordCalibration(1, coeffs);
    g_RecordDeviationPairsOn[1] = 0;
    g_RecordLiveTimes[1] = g_RecordRealTimes[1] = 100;
    CopyBounded(g_RecordDescriptions[1], description);
    CopyBounded(g_RecordDates[1], "9-Feb-2018");
    CopyBounded(g_RecordTimes[1], "10:03:36");
    // These globals outlive a record. A test that needs a caption or a file default has to set it
    // after calling Slot.
    g_RecordCaption.clear();
    g_NoDescription = 0;
    g_FileDefaultGain = 0.0;
    g_FileDefault3keV = 0;
  }
  // The host keeps the boxes of the whole test, so a loop over cases has to compare the number
  // before and after its own run.
  int BoxesCaptioned(const std::string& caption) {
    int n = 0;
    for (const auto& box : host_->Boxes()) n += box.caption == caption ? 1 : 0;
    return n;
  }
};

TEST_F(RecordFollowUp, TheGainEditShowsFourSignificantDigits) {
  struct Case {
    // The decimals shrink as the gain grows: 12.3456 shows two, 1.23456 three and 0.123456 four.
    double gain;
    const char* shown;
  } cases[] = {{12.3456, "12.35"}, {1.23456, "1.235"}, {0.123456, "0.1235"}};
  for (const Case& c : cases) {
    Slot(-1.5, c.gain);
    RunRecordFollowUp(RecordEntry::Next);
    EXPECT_EQ(TextOf(kGainEditId), c.shown);
    EXPECT_EQ(TextOf(kOffsetEditId), "-1.500");
    // Only the text is rounded; the calibration keeps the full gain.
    EXPECT_EQ(Gain(), c.gain);
    EXPECT_EQ(TextOf(kStoredCalibrationComboId), "Using File Calibration or Default");
  }
  EXPECT_EQ(TextOf(kDateBoxId), "9-Feb-2018");
  EXPECT_EQ(TextOf(kTimeBoxId), "10:03:36");
  EXPECT_EQ(g_RefreshInProgress, 0);
}

TEST_F(RecordFollowUp, ARecordWithoutCalibrationGetsTheFilesDefault) {
  // The rows show the order of choice: the 3 keV flag wins over the file's gain, and that gain
  // wins over the 3000 keV full scale. Full scale divides by channels - 1, so 1024 channels give
  // 3000 / 1023, about 2.933. One channel would divide by zero and takes gain 1 instead.
  struct Case {
    const char* name;
    double fileDefault;
    int threeKeV;
    int channels;
    double gain;
    const char* combo;
  } cases[] = {
      {"the gain the load chose", 1.5, 0, 1024, 1.5, "Gain Set to 1.500 keV/chan"},
      {"3000 keV full scale", 0.0, 0, 1024, 3000.0 / 1023, "Max Channel Set to 3000 keV"},
      {"3 keV per channel", 1.5, 1, 1024, 3.0, "Gain set to 3 keV/Chan"},
      {"one channel keeps gain 1", 0.0, 0, 1, 1.0, "Max Channel Set to 3000 keV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A gain of 0 marks the calibration as missing. The offset of 7 must then go as well, or it
    // would shift the default scale.
    Slot(7.0, 0.0, 0.0, "", c.channels);
    g_FileDefaultGain = c.fileDefault;
    g_FileDefault3keV = c.threeKeV;
    RunRecordFollowUp(RecordEntry::Next);
    EXPECT_EQ(g_RecordCalibCoeffs.gain[1], c.gain);
    EXPECT_EQ(g_RecordCalibCoeffs.offset[1], 0.0);
    EXPECT_EQ(TextOf(kStoredCalibrationComboId), c.combo);
  }
}

TEST_F(RecordFollowUp, ALockedCalibrationStaysAcrossRecords) {
  g_KeepCalibration = 1;
  // The locked values differ from the slot's gain of 2 and offset of 0, so it shows at once if the
  // record's calibration is applied.
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 0.75;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kOffsetTerm] = 4.0;
  Slot(0.0, 2.0);
  g_StoredCalibrationChoice = 1;
  RunRecordFollowUp(RecordEntry::Next);
  EXPECT_EQ(Gain(), 0.75);
  EXPECT_EQ(Offset(), 4.0);
  EXPECT_EQ(TextOf(kStoredCalibrationComboId), "Using Previous Settings");

  Controls().SetControlText(kStoredCalibrationComboId, "Lab HPGe");
  // With choice 3 the combo keeps the text it already had; with choice 1 it was set to "Using
  // Previous Settings". The locked gain stays in force in both cases.
  g_StoredCalibrationChoice = 3;
  RunRecordFollowUp(RecordEntry::Previous);
  EXPECT_EQ(TextOf(kStoredCalibrationComboId), "Lab HPGe");
  EXPECT_EQ(Gain(), 0.75);
  g_StoredCalibrationChoice = 1;
}

TEST_F(RecordFollowUp, DoubleBinningEndsOnAnUnlockedRecordChange) {
  struct Case {
    RecordEntry entry;
    // A step made by the program ends the double binning just the same, but shows no warning box.
    int programmatic;
    int warnings;
    // Next keeps the three peak labels while Previous empties them. The ROIs go in both
    // directions.
    int labelsLeft;
  } cases[] = {{RecordEntry::Next, 0, 1, 3}, {RecordEntry::Next, 1, 0, 3}, {RecordEntry::Previous, 0, 1, 0}};
  for (const Case& c : cases) {
    Slot(0.0, 3.0);
    const int before = BoxesCaptioned("Calibration Settings Not Locked");
    g_DoubleBinCount = 2;
    g_RoiCount = 4;
    g_PeakLabelCount = 3;
    g_ProgrammaticRecordStep = c.programmatic;
    RunRecordFollowUp(c.entry);
    // Cleared at once, since a global left at 1 would silence the warning in the next case.
    g_ProgrammaticRecordStep = 0;
    EXPECT_EQ(BoxesCaptioned("Calibration Settings Not Locked") - before, c.warnings);
    EXPECT_EQ(g_RoiCount, 0);
    EXPECT_EQ(g_PeakLabelCount, c.labelsLeft);
    EXPECT_EQ(g_DoubleBinCount, 0);
    EXPECT_EQ(g_PrimaryChannelCount, 1024) << "the record is shown unbinned";
  }
}

TEST_F(RecordFollowUp, TheRecordKindIsNamedOnThePlot) {
  struct Case {
    const char* name;
    const char* description;
    int systemType;
    // The switch that turns on the caption for this kind of record, or null where the row sets no
    // switch.
    int* label;
    const char* status;
  } cases[] = {
      {"a background of a portal system", "Background spectrum 3", 7, nullptr, "  Background"},
      {"a calibration record", "  calibration source", 0, &g_RecordKindLabelCalibration, "  Calibration"},
      {"an item", "item 4", 0, &g_RecordKindLabelItem, "  Item"},
      {"a sum of the chart", "Summed Spectra: 12 samples", 0, nullptr, " Summed Spectra: 12 samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slot(0.0, 3.0, 0.0, c.description);
    g_StatusText.clear();
    g_SystemType = c.systemType;
    if (c.label != nullptr) *c.label = 1;
    RunRecordFollowUp(RecordEntry::Next);
    // Switched off again so that the next row is named by its own switch and description alone.
    if (c.label != nullptr) *c.label = 0;
    g_SystemType = 0;
    EXPECT_EQ(g_StatusText, c.status);
  }
  // The record's own caption wins over its description.
  Slot(0.0, 3.0, 0.0, "Background");
  // System type 7 with a "Background" description would give "  Background", as in the first row,
  // so the expected text can only come from this caption.
  g_RecordCaption = "Alarm: Cs137";
  g_SystemType = 7;
  RunRecordFollowUp(RecordEntry::Next);
  g_SystemType = 0;
  EXPECT_EQ(g_StatusText, "Alarm: Cs137");
}

TEST_F(RecordFollowUp, TheSameSpectrumAsSecondIsCalledADuplicate) {
  Slot(0.0, 3.0);
  g_SecondLoaded = 1;
  g_SecondChannelCount = 1024;
  // Copying the whole calibration makes the other terms and the pairs agree as well; the gains are
  // then set to the 3.0 of the slot.
  g_SecondCalibration = g_PrimaryCalibration;
  g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm] = 3.0;
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 3.0;
  // The same 5.0 that Slot writes into the record, over the same 1024 channels, so counts and
  // scale both match.
  std::fill(g_PlotSecondValues, g_PlotSecondValues + 1024, 5.0);
  g_StatusText.clear();
  RunRecordFollowUp(RecordEntry::Next);
  EXPECT_EQ(g_StatusText, " Duplicate Second Spectrum Loaded ");

  // Another energy scale is no duplicate.
  g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm] = 2.0;
  g_StatusText.clear();
  RunRecordFollowUp(RecordEntry::Next);
  EXPECT_EQ(g_StatusText, "");
  // The second spectrum is global state and would otherwise still count as loaded in later tests.
  g_SecondLoaded = 0;
  g_SecondChannelCount = 0;
}

TEST_F(RecordFollowUp, WithBothSpectraTargetedTheSecondFollowsThePrimary) {
  g_CalibrationTarget = 3;
  g_PrimaryCalibration.pairs.on = 1;
  g_PrimaryCalibration.pairs.count = 3;
  g_PrimaryCalibration.pairs.energies[1] = 661.0;
  Slot(1.0, 0.5, 0.001);
  // Slot has just switched the record's pairs off, so this must come after it. With the flag on,
  // the primary's pairs stay in force and reach the second calibration.
  g_RecordDeviationPairsOn[1] = 1;
  RunRecordFollowUp(RecordEntry::Previous);
  EXPECT_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm], 0.5);
  EXPECT_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kQuadraticTerm], 0.001);
  EXPECT_EQ(g_SecondCalibration.pairs.on, 1);
  EXPECT_EQ(g_SecondCalibration.pairs.energies[1], 661.0);
  EXPECT_TRUE(Called("AnimateCalibrationChange"));

  // The typed path leaves the second spectrum alone.
  upcalls_.Clear();
  Slot(1.0, 0.25);
  RunRecordFollowUp(RecordEntry::Typed);
  // The second keeps the 0.5 from the step before, although the record now has a gain of 0.25.
  EXPECT_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm], 0.5);
  EXPECT_FALSE(Called("AnimateCalibrationChange"));
  g_CalibrationTarget = 1;
  g_SecondCalibration = EnergyCalibration{};
}

}  // namespace
