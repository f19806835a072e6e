// Record navigation: the ">" and "<" buttons and a typed record number over a loaded file, the
// summed spectra of the chart's slots, failed reads, and the module and plug-in kit sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "load/RecordNavigationTestSupport.h"

namespace {

// Drives the next, previous and typed-number steps and checks what each leaves in the globals, the
// record box, the message boxes and the posted lines. A test either loads a real file or pairs
// ScriptedRow, which answers reads, with Showing, which sets the globals as if a record were
// already on display. A step then decides between a slot already in memory and a read, and
// `reads_` tells which, since it collects the record numbers asked for. The globals outlive a
// step, so loops over cases clear `reads_` and reset the flags they raise.
class RecordNavigation : public RecordFixture {
 protected:
  // Replaces the reader table by one row that holds for every file: `read` answers record n,
  // and the record counts are written into slot 1 as r * 100 over 64 channels.
  void ScriptedRow(std::function<int(int)> answer, bool keep = false, unsigned after = kNothingAfterRead) {
    RecordReaderRow row;
    row.number = 15;
    row.holds = [] { return true; };
    // The number is noted before `answer` runs, so a refused read is listed in `reads_` too. That
    // lets the failure tests prove which record was attempted.
    row.read = [this, answer = std::move(answer)](int record) {
      reads_.push_back(record);
      return answer(record);
    };
    row.keep = keep;
    row.after = after;
    // The scripted row becomes the whole table, and its `holds` is true without looking at the
    // file, so no other row can answer the read.
    ReplaceRecordReaderRows({row});
  }
  // A file of `records` records shown at record `current` with a 64-channel spectrum in slot 1.
  void Showing(int current, int records) {
    // Sets the state directly and reads nothing, so `reads_` holds just what the step under test
    // asks for. Slot 1 and the primary counts both get 5.0, the value a test looks for when the
    // shown spectrum must survive.
    g_ShownRecordCount = records;
    g_CurrentRecord = current;
    g_DisplaySlotCount = 1;
    g_DisplaySlot = 1;
    g_SpectrumLoaded = 1;
    FillSlot(1, 0, 64, 5.0, "record shown");
    g_PrimaryChannelCount = 64;
    // Primary counts are used from index 1, so 64 channels occupy 1 to 64. Filling 66 entries
    // covers indexes 0 to 65, one beyond the spectrum at either end.
    std::fill(g_PrimaryCounts, g_PrimaryCounts + 66, 5.0);
    CopyBounded(g_CurrentFileName, "records.spe");
    Controls().SetControlText(kRecordBoxId, FormatRecordBox(current, records));
  }
  static void FillSlot(int slot, int first, int channels, double value, const char* description) {
    g_RecordFirstChannel[slot] = first;
    g_RecordChannelCounts[slot] = channels;
    // Slots share one counts array, and `first` is where this slot's run begins, counted from 0.
    // Runs must not overlap: slot 1 takes 0 to 63 here, so tests start slot 2 at 200 and slot 7 at
    // 300.
    double* counts = g_LoadedCounts.Span(first, channels);
    std::fill(counts, counts + channels, value);
    const double coeffs[5] = {0, 0, 0, 3.0, 0};
    SetRecordCalibration(slot, coeffs);
    CopyBounded(g_RecordDescriptions[slot], description);
    g_RecordLiveTimes[slot] = 10;
    g_RecordRealTimes[slot] = 10;
  }
  // A running total for the whole test; callers take it before and after an action and compare the
  // difference.
  int Beeps() { return static_cast<int>(host_->Beeps().size()); }
};

// ---- A three-record SPE file ------------------------------------------------------------------------------

TEST_F(RecordNavigation, TheButtonsWrapAndShowEachRecordFromTheFile) {
  Load(MultiRecordFile(3));
  ASSERT_EQ(g_ShownRecordCount, 3);
  ASSERT_EQ(g_CurrentRecord, 1);
  struct Step {
    const char* name;
    RecordStepOutcome (*press)();
    // The rows depend on their order, as each press starts from the record the former one left: 1
    // back to 3, 3 on to 1, 1 to 2, 2 to 1. Both wraps and both plain steps are covered.
    int record;
  } steps[] = {{"< from 1", ReadPreviousRecord, 3},
               {"> from 3", ReadNextRecord, 1},
               {"> from 1", ReadNextRecord, 2},
               {"< from 2", ReadPreviousRecord, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    reads_.clear();
    const int lines = LinesPosted("------- Spectrum Number Change ---------");
    step.press();
    // The file's data is told apart by record: record 3 has counts and live time 30 and real time
    // 31, so a spectrum or a time taken from the wrong record fails the checks.
    const double value = step.record * 10.0;
    EXPECT_EQ(g_CurrentRecord, step.record);
    EXPECT_EQ(Box(), FormatRecordBox(step.record, 3));
    EXPECT_EQ(reads_, std::vector<int>{step.record});
    EXPECT_EQ(g_PrimaryChannelCount, 64);
    EXPECT_EQ(g_PrimaryCounts[1], value);
    EXPECT_EQ(g_PrimaryCounts[64], value);
    EXPECT_EQ(g_RecordLiveTimes[1], value);
    EXPECT_EQ(g_RecordRealTimes[1], value + 1);
    EXPECT_EQ(std::string(g_RecordDescriptions[1]), "record " + std::to_string(step.record));
    EXPECT_EQ(LinesPosted("------- Spectrum Number Change ---------"), lines + 1);
  }
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(RecordNavigation, TypedNumbersAreClampedWithABeep) {
  Load(MultiRecordFile(3));
  struct Case {
    const char* typed;
    int shown;
    int beeps;
  } cases[] = {{"9999", 3, 1}, {"0", 1, 1}, {"2", 2, 0}, {"-4", 1, 1}, {"3 of 3", 3, 0}, {"abc", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    reads_.clear();
    const int beeps = Beeps();
    tracking_.Type(kRecordBoxId, c.typed);
    ReadTypedRecordNumber(TakeEnterKeyEdits());
    EXPECT_EQ(g_CurrentRecord, c.shown);
    EXPECT_EQ(Box(), FormatRecordBox(c.shown, 3));
    EXPECT_EQ(reads_, std::vector<int>{c.shown});
    EXPECT_EQ(Beeps() - beeps, c.beeps);
    EXPECT_EQ(g_PrimaryCounts[1], c.shown * 10.0);
  }
}

TEST_F(RecordNavigation, AnEmptyBoxOrTheNumberShownReadsNothing) {
  Load(MultiRecordFile(3));
  ReadNextRecord();
  reads_.clear();
  // The box is rewritten from the real position: "  2  of  7" is taken as record 2, and the typed
  // total 7 gives way to 3. `reads_` is not cleared between the entries, so the check after the
  // loop covers them all.
  for (const char* typed : {"", "   ", "2", "  2  of  7"}) {
    SCOPED_TRACE(typed);
    tracking_.Type(kRecordBoxId, typed);
    ReadTypedRecordNumber(TakeEnterKeyEdits());
    EXPECT_EQ(Box(), "2  of  3");
    EXPECT_EQ(g_CurrentRecord, 2);
  }
  EXPECT_TRUE(reads_.empty());
  EXPECT_EQ(g_PrimaryCounts[1], 20.0);
}

TEST_F(RecordNavigation, AOneRecordFileNeitherStepsNorReads) {
  Load(MultiRecordFile(1));
  const size_t lines = host_->Lines().size();
  ReadNextRecord();
  ReadPreviousRecord();
  // With several records a 5 would be clamped and read; here the box just returns to "1  of  1",
  // with no read and no posted line.
  tracking_.Type(kRecordBoxId, "5");
  ReadTypedRecordNumber(TakeEnterKeyEdits());
  EXPECT_EQ(Box(), "1  of  1");
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_TRUE(reads_.empty());
  EXPECT_EQ(host_->Lines().size(), lines);
}

// The pop-up goes with the record it was opened over, except on the chart's step that asks to
// keep it.
TEST_F(RecordNavigation, ARecordStepClosesThePlotPopUpUnlessTheChartKeepsIt) {
  Load(MultiRecordFile(3));
  struct Case {
    const char* name;
    RecordStepOutcome (*press)();
    int chartKeeps;
    int destroyed;
  } cases[] = {{">", ReadNextRecord, 0, 1}, {"> of the chart, keeping it", ReadNextRecord, 1, 0},
               {"<", ReadPreviousRecord, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupWindow popup;
    // Both flags are raised together for the press and lowered right after it, so they cannot
    // reach the next case. The last row shows that they do not help "<": the pop-up is destroyed
    // even with both set.
    g_ChartRecordStep = g_KeepPopupOnRecordStep = c.chartKeeps;
    c.press();
    g_ChartRecordStep = g_KeepPopupOnRecordStep = 0;
    EXPECT_EQ(popup.destroyed, c.destroyed);
    EXPECT_EQ(PlotInput().popupWindow, c.destroyed == 1 ? nullptr : &popup);
  }
}

// ---- Summed spectra in the chart's slots ---------------------------------------------------------------------

TEST_F(RecordNavigation, SummedSpectraAreShownFromTheirSlotsWithoutARead) {
  ScriptedRow([](int) { return 1; });
  // Record 10 of 11 is on display from slot 1, and the two slots in use stand for the last two
  // records, so record 11 is found in slot 2.
  Showing(10, 11);
  g_DisplaySlotCount = 2;
  FillSlot(2, 200, 64, 7.0, "Summed Spectra: 4 samples");

  ReadNextRecord();
  EXPECT_EQ(Box(), "11  of  11");
  EXPECT_EQ(g_DisplaySlot, 2);
  EXPECT_TRUE(reads_.empty());
  EXPECT_EQ(g_PrimaryCounts[1], 7.0);
  EXPECT_EQ(g_StatusText, " Summed Spectra: 4 samples");

  // Wrapping from 11 to 1 leaves the records held in slots, so record 1 is read, and it is shown
  // from slot 1.
  ReadNextRecord();
  EXPECT_EQ(Box(), "1  of  11");
  EXPECT_EQ(g_DisplaySlot, 1);
  EXPECT_EQ(reads_, std::vector<int>{1});

  reads_.clear();
  // The first argument is the record being left and the second the one wanted. The typed path
  // finds slot 2 just as the next step did.
  ReadTypedRecord(1, 11);
  EXPECT_EQ(g_DisplaySlot, 2);
  EXPECT_TRUE(reads_.empty());
}

TEST_F(RecordNavigation, WithEveryRecordInTheTableRecordNSitsInSlotN) {
  ScriptedRow([](int) { return 1; });
  Showing(6, 10);
  // Zero here means the slots are matched by record number instead of counting back from the end:
  // record 7 is taken from slot 7. Its 9.0 differs from the 5.0 on display, so the check sees the
  // switch.
  g_DisplaySlotCount = 0;
  FillSlot(7, 300, 64, 9.0, "seventh");
  ReadNextRecord();
  EXPECT_EQ(g_DisplaySlot, 7);
  EXPECT_EQ(g_PrimaryCounts[1], 9.0);
  EXPECT_TRUE(reads_.empty());
}

// ---- A failing read --------------------------------------------------------------------------------------------

// Record 7 is refused by its reader, or (oneChannel) read as a single channel.
TEST_F(RecordNavigation, AFailedReadPutsTheNumberBackAndLeavesTheSpectrum) {
  struct Case {
    const char* name;
    std::function<void()> step;
    int from;
    int quiet;
    bool box;
    int quietAfter;
    bool oneChannel;
  } cases[] = {
      {"next", [] { ReadNextRecord(); }, 6, 0, true, 0, false},
      {"next, quietly", [] { ReadNextRecord(); }, 6, 1, false, -1, false},
      {"previous, quietly", [] { ReadPreviousRecord(); }, 8, 1, true, 1, false},
      {"typed, quietly", [] { ReadTypedRecord(6, 7); }, 6, 1, true, 1, false},
      {"next, one channel", [] { ReadNextRecord(); }, 6, 0, true, 0, true},
      {"typed, one channel", [] { ReadTypedRecord(6, 7); }, 6, 0, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.oneChannel) {
      ScriptedRow(
          [](int) {
            // The reader answers 1, for success, yet a single channel is still treated as a failed
            // read. The 3.0 must not reach the display, which keeps its 5.0.
            g_ReadChannelCount = 1;
            g_ReadCounts[1] = 3.0;
            return 1;
          },
          false, kAcceptRead);
    } else {
      ScriptedRow([](int record) { return record == 7 ? 0 : 1; });
    }
    Showing(c.from, 10);
    const size_t boxes = host_->Boxes().size();
    g_QuietLoad = c.quiet;
    c.step();
    // Checked before the reset below, because the flag itself carries the result of a quiet step.
    EXPECT_EQ(g_QuietLoad, c.quietAfter);
    g_QuietLoad = 0;
    EXPECT_EQ(reads_, std::vector<int>{7});
    EXPECT_EQ(g_CurrentRecord, c.from);
    EXPECT_EQ(Box(), FormatRecordBox(c.from, 10));
    EXPECT_EQ(g_DisplaySlot, 1);
    EXPECT_EQ(g_PrimaryCounts[1], 5.0);
    ASSERT_EQ(host_->Boxes().size(), boxes + (c.box ? 1 : 0));
    if (c.box) {
      EXPECT_EQ(host_->Boxes().back().text,
                "Problem Opening File: records.spe    \n\nRecord 7 could not be read; the spectrum shown is unchanged.");
      EXPECT_EQ(host_->Boxes().back().caption, "File Read Error");
    }
    reads_.clear();
  }
}

// The file changed on disk after it was opened: removed, or cut short after its first record.
// Each step to a later record (">" to 2, "<" to 4, typed 3) cannot read it: each says so once,
// naming the file and the record, and record 1 stays shown, in the slot, the display and the box.
TEST_F(RecordNavigation, ARecordThatCannotBeReadLeavesTheShownOneAndSaysSo) {
  struct Case {
    const char* change;
    bool removed;  // else cut after its first record
  } cases[] = {{"file removed", true}, {"file cut short", false}};
  struct Step {
    // All three steps start from record 1, since each failure leaves it shown; that is why "<"
    // asks for record 4, by wrapping.
    const char* record;
    std::function<void()> press;
  } steps[] = {{"2", [] { ReadNextRecord(); }},
               {"4", [] { ReadPreviousRecord(); }},
               {"3", [this] {
                  tracking_.Type(kRecordBoxId, "3");
                  ReadTypedRecordNumber(TakeEnterKeyEdits());
                }}};
  for (const Case& c : cases) {
    // Written anew for each case, because the previous one removed or shortened the file. The load
    // must finish before the file is changed, so that the count of 4 is already known.
    const std::string path = Write("four.spe", MultiRecordSpeText(4));
    Load(path);
    ASSERT_EQ(g_ShownRecordCount, 4);
    ASSERT_EQ(g_PrimaryCounts[5], 10.0);
    if (c.removed) {
      std::filesystem::remove(path);
    } else {
      std::filesystem::resize_file(path, MultiRecordSpeText(1).size());
    }
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(c.change) + ", record " + step.record);
      const size_t boxes = host_->Boxes().size();
      step.press();
      ASSERT_EQ(host_->Boxes().size(), boxes + 1) << "one message";
      const platform::ScriptedHost::Box& box = host_->Boxes().back();
      EXPECT_EQ(box.caption, "File Read Error");
      EXPECT_NE(box.text.find("four.spe"), std::string::npos) << box.text;
      // The space after the number makes the match exact: "Record 2 " would not be found in a
      // message about record 20.
      EXPECT_NE(box.text.find(std::string("Record ") + step.record + " "), std::string::npos) << box.text;
      EXPECT_EQ(g_CurrentRecord, 1);
      EXPECT_EQ(Box(), "1  of  4");
      EXPECT_EQ(g_DisplaySlot, 1);
      EXPECT_EQ(g_RecordChannelCounts[1], 64);
      EXPECT_EQ(std::string(g_RecordDescriptions[1]), "record 1");
      EXPECT_EQ(g_PrimaryChannelCount, 64);
      EXPECT_EQ(g_PrimaryCounts[5], 10.0);
      EXPECT_EQ(g_RecordLiveTimes[1], 10.0);
    }
  }
}

// A record without a spectrum (2 channels) keeps the former channel count on the next path only,
// and none of the previous read's counts show as its own.
TEST_F(RecordNavigation, AnEmptyRecordKeepsTheFormerChannelCountWithZeroCounts) {
  auto emptyRecord = [](int) {
    // Fills indexes 1 to 99 with 99.0, of which the record then overwrites just 1 and 2. If the
    // next step kept 64 channels without clearing them, channels 3 to 64 would show 99.0.
    std::fill(g_ReadCounts + 1, g_ReadCounts + 100, 99.0);  // what the previous read left
    g_ReadChannelCount = 2;
    g_ReadCounts[1] = g_ReadCounts[2] = 0.0;
    g_ReadLiveTime = g_ReadRealTime = 10;
    return 1;
  };
  ScriptedRow(emptyRecord, /*keep=*/true, kAcceptRead);
  Showing(1, 3);
  ReadNextRecord();
  EXPECT_EQ(g_PrimaryChannelCount, 64);
  EXPECT_EQ(*std::max_element(g_PrimaryCounts + 1, g_PrimaryCounts + 65), 0.0);

  // The same row, with `keep` still set, now gives 2 channels, so keeping the former count depends
  // on the direction as well as on the row.
  Showing(2, 3);
  ReadPreviousRecord();
  EXPECT_EQ(g_PrimaryChannelCount, 2);
}

// ---- The multi-record module and the plug-in kit -------------------------------------------------------------

class RecordSourcesTest : public RecordNavigation {
 protected:
  void SetUp() override {
    RecordNavigation::SetUp();
    // With no reader rows left, a step has to get its record from the module or the kit. A test
    // picks one by raising `g_ModuleFileLoaded` or `g_LoadedByQsrReader`.
    ReplaceRecordReaderRows({});
    LoadUpcalls& up = LoadUpcallTable();
    // The upcalls look up `module_` and `kit_` when called, so a test can assign them after SetUp.
    // It must do so before stepping, as calling an empty std::function throws.
    up.moduleRequest = [this](SpectrumRecord& r) { return module_(r); };
    up.kitRead = [this](QSR_File_Data* f, QSR_Record_Data* r, int n) { return kit_(*f, *r, n); };
    up.kitFile = &kitFile_;
    up.kitRecord = &kitRecord_;
  }
  void TearDown() override {
    // These flags are globals and would otherwise send the next test's reads to a source it has
    // not set up.
    g_ModuleFileLoaded = 0;
    g_LoadedByQsrReader = 0;
    RecordNavigation::TearDown();
  }
  std::function<int(SpectrumRecord&)> module_;
  std::function<int(QSR_File_Data&, QSR_Record_Data&, int)> kit_;
  QSR_File_Data kitFile_;
  QSR_Record_Data kitRecord_;
  std::vector<double> channels_ = std::vector<double>(32, 4.0);
};

TEST_F(RecordSourcesTest, AModuleRecordIsRequestedAndInstalled) {
  g_ModuleFileLoaded = 1;
  module_ = [this](SpectrumRecord& r) {
    EXPECT_EQ(r.Action, 2);
    EXPECT_EQ(r.Slot, 0);
    EXPECT_EQ(r.RequestFlag, 1);
    EXPECT_EQ(r.ProgressRequested, 0);
    r.ChannelCount = 32;
    // Hands over a pointer to the fixture's vector, which outlives the step. Its element 0 is
    // shown as `g_PrimaryCounts[1]`.
    r.Counts = channels_.data();
    r.LiveTime = r.RealTime = 5;
    r.CalibCoeffs[1] = 2.0;
    return 0;
  };
  Showing(1, 4);
  ReadNextRecord();
  EXPECT_EQ(g_PrimaryChannelCount, 32);
  EXPECT_EQ(g_PrimaryCounts[1], 4.0);
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(RecordSourcesTest, AFailedModuleReadShowsAnEmptyRecordInTheCurrentCalibration) {
  g_ModuleFileLoaded = 1;
  module_ = [](SpectrumRecord& r) {
    r.ChannelCount = 0;
    return -2;
  };
  Showing(1, 4);
  // Set after Showing and different from the 3.0 that FillSlot uses, so finding 2.5 in slot 1
  // proves that the empty record took over the current calibration.
  g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm] = 2.5;
  ReadNextRecord();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, " Record Data Error");
  // rfind with position 0 can match at the start of the text alone, so this compares the opening
  // of the message and leaves the rest after "report to " open.
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Error reading record data.\n\nIf this is record contains valid spectra\n"
                                         "please report to ",
                                         0),
            0u);
  // Unlike a failed table read, which goes back to the former number, a failed module read moves
  // on to record 2 and shows it as 64 channels of zero.
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_PrimaryChannelCount, 64);
  EXPECT_EQ(*std::max_element(g_PrimaryCounts + 1, g_PrimaryCounts + 65), 0.0);
  EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 2.5);

  // Quietly on the next path: no box, the batch sees a failed file, nothing is installed.
  FillSlot(1, 0, 64, 5.0, "record shown");
  g_QuietLoad = 1;
  ReadNextRecord();
  EXPECT_EQ(g_QuietLoad, -1);
  g_QuietLoad = 0;
  EXPECT_EQ(host_->Boxes().size(), 1u);
  // Index 0 is slot 1's first channel. The slot was refilled with 5.0 above because the first
  // failure had zeroed it; a quiet failure must leave that value alone.
  EXPECT_EQ(g_LoadedCounts.Get(0), 5.0);
}

TEST_F(RecordSourcesTest, AFailedKitReadNamesTheErrorAndShowsAnEmptyRecord) {
  g_LoadedByQsrReader = 1;
  struct Case {
    const char* fileError;
    const char* recordError;
    std::string lead;
  } cases[] = {{"bad header", "bad record", "Error Message = \"bad header\"\n\n"},
               {"", "bad record", "Error Message = \"bad record\"\n\n"},
               {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lead);
    kit_ = [&c](QSR_File_Data& f, QSR_Record_Data& r, int n) {
      EXPECT_EQ(n, 2);
      // Both texts are written in each case, because `kitFile_` and `kitRecord_` are shared by the
      // loop and would otherwise still hold the former case's messages.
      CopyBounded(f.error_message, c.fileError);
      CopyBounded(r.error_message, c.recordError);
      return -5;
    };
    Showing(1, 4);
    g_QuietLoad = 1;  // the kit's box is shown even while quiet
    ReadNextRecord();
    g_QuietLoad = 0;
    ASSERT_FALSE(host_->Boxes().empty());
    EXPECT_EQ(host_->Boxes().back().caption, " Record Data Error");
    EXPECT_EQ(host_->Boxes().back().text.rfind(c.lead + "If this record contains valid spectra,\nplease report and send "
                                                         "file to ",
                                               0),
              0u);
    // The kit supplies no channel count here; the 64 comes from the spectrum shown before, with
    // its counts zeroed.
    EXPECT_EQ(g_RecordChannelCounts[1], 64);
    EXPECT_EQ(g_PrimaryCounts[1], 0.0);
    EXPECT_EQ(std::string(g_RecordDescriptions[1]), " (Error Reading this record) ");
    EXPECT_EQ(g_StatusText, " Error Reading this record. ");
    EXPECT_EQ(g_RecordLiveTimes[1], 0.02);
    EXPECT_EQ(g_RecordNeutronCounts[1], -1.0);
    EXPECT_EQ(g_NeutronAlarmLevel, 10000000.0);
  }
}

TEST_F(RecordSourcesTest, AKitRecordIsDescribedAndInstalled) {
  g_LoadedByQsrReader = 1;
  kit_ = [this](QSR_File_Data&, QSR_Record_Data& r, int) {
    r.number_of_channels = 32;
    r.channel_data = channels_.data();
    r.live_time = r.real_time = 5;
    r.calib_coef[1] = 2.0;
    return 0;
  };
  Showing(1, 4);
  ReadNextRecord();
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_EQ(g_PrimaryChannelCount, 32);
  EXPECT_EQ(g_PrimaryCounts[1], 4.0);
}

// A search run while the calibration page was shown clears the request; a new file or another
// record must ask for a real search again, or the page would list the former spectrum's peaks.
TEST_F(RecordNavigation, ALoadAndEveryStepAskTheCalibrationPageToSearchAgain) {
  g_PeakSearchNeeded = 0;
  Load(MultiRecordFile(3));
  EXPECT_EQ(g_PeakSearchNeeded, 1) << "load";
  for (RecordStepOutcome (*press)() : {ReadNextRecord, ReadPreviousRecord}) {
    // Lowered before each press, since the load and the former step leave it at 1 and the check
    // would pass without the step doing anything.
    g_PeakSearchNeeded = 0;
    press();
    EXPECT_EQ(g_PeakSearchNeeded, 1);
  }
}

}  // namespace
