// Loading a file as the second spectrum: the command's refusals, the chain, the record loader,
// stepping and the finishing steps, through the real SPE reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "calibration/CalibrationEntry.h"
#include "calibration/EnergyConversion.h"
#include "second/NormalizeDialog.h"
#include "second/SecondChain.h"
#include "load/SecondUndoPart.h"
#include "support/ChnLayout.h"
#include "support/NoWaitGuard.h"
#include "support/GrAsciiLayout.h"
#include "second/SecondTestSupport.h"

namespace {

using SecondLoad = SecondFixture;
using namespace second_ids;

// The primary is loaded first, and its channel count and one of its counts are kept, so the checks
// after the second load can tell a load beside the primary from one that overwrote it.
TEST_F(SecondLoad, AnSpeBackgroundArrivesBesideThePrimaryWithItsOwnCalibration) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  const int primaryChannels = g_PrimaryChannelCount;
  const double primary7 = g_PrimaryCounts[8];

  LoadSecond(SpeFixture("1110C NAA cave background May 2017.spe"));
  EXPECT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_PlotSecondLoaded, 1);
  // The kind tells which reader took the file: 14 for this SPE file, while the tests below expect
  // 666 for a file read through the multi-record module and 777 for one read through the kit.
  EXPECT_EQ(g_SecondFileKind, 14);
  EXPECT_EQ(g_SecondRecordCount, 1);
  EXPECT_EQ(g_SecondFileName, "1110C NAA cave background May 2017.spe");
  EXPECT_EQ(Text(kFileNameBox), g_SecondFileName);
  // This line is the sign that the calibration came from the file itself. The next test relies on
  // its absence when the primary's calibration is borrowed.
  EXPECT_TRUE(Posted("INFO> Second spectrum using calibration from file."));
  EXPECT_GT(g_SecondLiveTime, 0.0);
  // The displayed spectrum is never written.
  EXPECT_EQ(g_PrimaryChannelCount, primaryChannels);
  EXPECT_EQ(g_PrimaryCounts[8], primary7);
  EXPECT_FALSE(controls_->ControlAt(kRecordBox).shown) << "one record: no record controls";
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(SecondLoad, AFileWithoutCalibrationTakesThePrimarysWithoutTheFileLine) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  host_->ClearRecords();
  LoadSecond(SpeFixture("nai_detector.spe"));
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_FALSE(Posted("INFO> Second spectrum using calibration from file."));
  EXPECT_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm],
            g_PrimaryCalibration.coeffs[EnergyCalibration::kGainTerm]);
}

TEST_F(SecondLoad, TheDisplayedFileItselfIsPointedOutAsADuplicate) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  LoadSecond(SpeFixture("digibase_5min_30_1.spe"));
  // A duplicate is pointed out, not refused: the spectrum is loaded all the same, and the status
  // text alone carries the hint.
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_StatusText, " Duplicate Second Spectrum Loaded ");
}

TEST_F(SecondLoad, RecordsStepWithWrapAroundAndTheBoxNamesTheRecordShown) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  // Record n of this text holds n * 10 at index 5, so the count by itself shows which record was
  // read: 30 means record 3.
  LoadSecond(Write("three.spe", MultiRecordSpeText(3)));
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondRecordCount, 3);
  EXPECT_EQ(Text(kRecordBox), "1  of  3");
  EXPECT_TRUE(controls_->ControlAt(kNextButton).shown);
  EXPECT_EQ(g_SecondCounts[5], 10.0);
  // The depth is taken after the load, so that the difference at the end counts the steps alone:
  // three forward and one back make 4.
  const int undoBefore = g_UndoDepth;

  // From record 1 the three steps give 2, 3 and then 1 again, which covers the wrap at the upper
  // end. The step back after the loop starts from record 1 and covers the wrap at the lower end.
  for (int expected : {2, 3, 1}) {
    OnNextSecondRecord();
    EXPECT_EQ(g_SecondRecordNumber, expected);
    EXPECT_EQ(g_SecondCounts[5], expected * 10.0);
    EXPECT_EQ(Text(kRecordBox), std::to_string(expected) + "  of  3");
  }
  OnPreviousSecondRecord();
  EXPECT_EQ(g_SecondRecordNumber, 3);
  EXPECT_EQ(g_SecondLiveTime, 30.0);
  EXPECT_EQ(g_UndoDepth, undoBefore + 4) << "each step can be undone";
  EXPECT_TRUE(host_->Boxes().empty());
}

TEST_F(SecondLoad, SteppingTheCalibrationTargetShowsTheNewRecordsCalibration) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  std::string text;
  // Each record gets its own fit line, offset first and gain second, so a step that kept the
  // former record's calibration would show the wrong numbers. The data header names the first and
  // last channel, 0 and 63, and must agree with the 64 counts written after it.
  for (const char* fit : {"0 3", "5 2", "-1.5 12.5"}) {
    text += std::string("$SPEC_ID:\nrecord\n$MEAS_TIM:\n10 11\n$ENER_FIT:\n") + fit + "\n$DATA:\n0 63\n";
    for (int c = 0; c < 64; ++c) text += "10\n";
    text += "$ENDRECORD:\n";
  }
  LoadSecond(Write("calibrated.spe", text));
  ASSERT_EQ(g_SecondRecordCount, 3);
  // Target 2 makes the calibration boxes follow the second spectrum; target 1, set further down,
  // ties them to the primary.
  g_CalibrationTarget = 2;
  // The cases begin with the second record, because the load leaves record 1 shown and each round
  // steps once. The boxes show four digits, so an offset of -1.5 reads -1.500 and a gain of 12.5
  // reads 12.50.
  struct Case {
    const char *offset, *gain;
  } cases[] = {{"5.000  *", "2.000  *"}, {"-1.500  *", "12.50  *"}};
  for (const Case& c : cases) {
    // The recorded calls are cleared in each round; otherwise a readout update from an earlier
    // step would satisfy the search below.
    upcalls_.Clear();
    OnNextSecondRecord();
    EXPECT_EQ(Text(kMainOffsetBoxId), c.offset);
    EXPECT_EQ(Text(kMainGainBoxId), c.gain);
    EXPECT_NE(std::find(upcalls_.Calls().begin(), upcalls_.Calls().end(), "UpdateCalibrationReadout"),
              upcalls_.Calls().end())
        << "the calibration page shows the record's calibration";
  }
  // With the primary as the target the boxes keep the primary's calibration.
  g_CalibrationTarget = 1;
  // A made-up text is put in the box because no calibration could produce it: if the step wrote to
  // the box at all, even with an equal value, the text would be gone.
  controls_->SetControlText(kMainOffsetBoxId, "kept");
  OnNextSecondRecord();
  EXPECT_EQ(Text(kMainOffsetBoxId), "kept");
}

TEST_F(SecondLoad, SteppingOntoAnUnreadableRecordKeepsTheRecordShownAndSaysSo) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  // The path is kept because the test deletes the file after the load, when the first record is in
  // memory but the others must still be read from disk.
  const std::string path = Write("three.spe", MultiRecordSpeText(3));
  LoadSecond(path);
  ASSERT_EQ(g_SecondRecordCount, 3);
  // The file goes away behind the program's back.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  OnNextSecondRecord();
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "File Read Error");
  // The number, the box text and the counts must agree after a failed read. If the number moved on
  // before the read succeeded, the box would name record 2 over the counts of record 1.
  EXPECT_EQ(g_SecondRecordNumber, 1) << "the record shown is still record 1";
  EXPECT_EQ(Text(kRecordBox), "1  of  3");
  EXPECT_EQ(g_SecondCounts[5], 10.0);
  EXPECT_EQ(g_SecondLoadStatus, 0);
}

// Files refused before anything of the second spectrum changes.
TEST_F(SecondLoad, RefusalsBeforeTheLoadLeaveTheSecondSpectrumAsItWas) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  // A good second spectrum is loaded first, so that each refusal has something it could damage.
  // The name and loaded flag checked in the loop belong to this file.
  LoadSecond(FlatSpe("bkg.spe", 5, 100));
  ASSERT_EQ(g_SecondLoaded, 1);
  // The padding is longer than the 100 bytes refused as too small below, so the files that use it
  // are refused for their names and not for their size.
  const std::string padding(200, 'x');
  // The name's ending decides, in either letter case and even without a dot: "backup-INI" is
  // refused like "notes.ini", and the message repeats the letters as they were written.
  struct Case {
    std::string name, content, text, caption;
  } cases[] = {
      {"notes.ini", padding, "(*.ini)   This file type is not supported for loading a \"second\" spectrum.", ""},
      {"backup-INI", padding, "(*.INI)   This file type is not supported for loading a \"second\" spectrum.", ""},
      {"sheet.xls", padding, "Hint: Try exporting the Excel file to a CSV file.", "Excel (*.xls) File Detected"},
      {"empty.spe", "", "File has 0 (zero) bytes.\nNo Spectra Found.", " Invalid File Warning"},
      {"small.spe", std::string(100, 'x'), "File only has only 100 bytes.\nNo Spectra Found.", " Invalid File Warning"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes from the setup or an earlier case would spoil the count of exactly one box per
    // refusal.
    host_->ClearRecords();
    const int undoBefore = g_UndoDepth;
    LoadSecond(Write(c.name, c.content));
    ASSERT_EQ(host_->Boxes().size(), 1u);
    EXPECT_EQ(host_->Boxes()[0].text, c.text);
    EXPECT_EQ(host_->Boxes()[0].caption, c.caption);
    EXPECT_EQ(g_SecondLoaded, 1);
    EXPECT_EQ(g_SecondFileName, "bkg.spe");
    // Since nothing was changed, no undo step may be added; one here would give the user an undo
    // that does nothing.
    EXPECT_EQ(g_UndoDepth, undoBefore);
  }
}

TEST_F(SecondLoad, AFileNoReaderClaimsIsRefusedAndClearsWithOneUndoStep) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  LoadSecond(FlatSpe("bkg.spe", 5, 100));
  const int undoBefore = g_UndoDepth;
  host_->ClearRecords();
  // With 101 bytes the file is one byte over the 100-byte size refused in the test above, so it
  // passes the size check and reaches the readers, none of which accepts it.
  LoadSecond(Write("junk.bin", std::string(101, '\x01')));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel File Warning");
  // A search backwards from position 0 can match only at the very start, so this checks how the
  // message begins and leaves the rest of its text open.
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Problem finding spectra in file.", 0), 0u);
  EXPECT_EQ(g_SecondLoaded, 0);
  EXPECT_EQ(g_PlotSecondLoaded, 0);
  EXPECT_EQ(g_SecondFileName, "");
  // Unlike the early refusals, this one comes after the old second spectrum has been cleared. That
  // change must be undoable, and by a single step.
  EXPECT_EQ(g_UndoDepth, undoBefore + 1);
}

TEST_F(SecondLoad, AnOldKindXmlFileIsRefusedWithItsOwnMessage) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  // The opening tag marks the old kind, and the 200 blanks keep the file from being refused for
  // its size before its content is looked at.
  LoadSecond(Write("old.xml", "<wfs version=1>\n" + std::string(200, ' ')));
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text.rfind("Sorry!   This old file type is not supported", 0), 0u);
  EXPECT_EQ(g_SecondLoaded, 0);
}

TEST_F(SecondLoad, AutoNormalizeScalesToThePrimarysLiveTime) {
  Load(FlatSpe("primary.spe", 10, 60));
  // The fixture switches automatic normalizing off for each test, so it has to be switched on here
  // before the load.
  g_AutoNormalizeSecond = 1;
  LoadSecond(FlatSpe("bkg.spe", 100, 600));
  ASSERT_EQ(g_SecondLoaded, 1);
  // The factor is the primary's live time over the second's: 60 / 600 = 0.1, whose base-10
  // logarithm is the -1 checked below.
  EXPECT_DOUBLE_EQ(g_SecondMultiplier, 0.1);
  EXPECT_DOUBLE_EQ(g_SecondFactor, 0.1);
  EXPECT_DOUBLE_EQ(g_NormalizeEntry, 0.1);
  EXPECT_DOUBLE_EQ(g_SecondMultiplierLog10, -1.0);
  EXPECT_EQ(g_StatusText, " Auto Livetime Normalized.  ");
  // "Normalize Second Spectrum" opens on the factor the trace is drawn with, Reset available.
  struct View : FactorDialogView {
    // The view keeps what the dialog writes under the control's id, so the texts and enabled
    // states can be looked up once the dialog is gone.
    void SetText(int id, const std::string& text) override { texts[id] = text; }
    std::string Text(int id) override { return texts[id]; }
    void Enable(int id, bool on) override { enabled[id] = on; }
    void Check(int, bool) override {}
    void Close() override {}
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
  } view;
  {
    // The dialog holds on to the view while it exists, so it lives in an inner block and the view
    // outlives it.
    NormalizeSecondDialog dialog(view);
    dialog.Init();
  }
  EXPECT_EQ(view.texts[normalize_ids::kFactorEdit], "0.100");
  EXPECT_TRUE(view.enabled[normalize_ids::kResetButton]);

  // Another channel count: nothing is scaled.
  LoadSecond(FlatSpe("wide.spe", 100, 600, 2048));
  ASSERT_EQ(g_SecondLoaded, 1);
  // The live times are again 60 and 600, which would give 0.1. A multiplier of 1 therefore shows
  // that the 2048 channels against the primary's 1024 stopped the scaling, and that the former
  // factor was not carried over.
  EXPECT_EQ(g_SecondMultiplier, 1.0);
}

TEST_F(SecondLoad, ACancelledDialogChangesNothing) {
  // An empty list of files stands for a cancelled file dialog. The load is run directly, because
  // the fixture's helper would supply a path and leave nothing to ask for.
  host_->QueueOpenFiles({});
  const int undoBefore = g_UndoDepth;
  RunLoadSecondSpectrum();
  EXPECT_EQ(g_UndoDepth, undoBefore);
  EXPECT_EQ(g_SecondFileName, "");
}

TEST_F(SecondLoad, ClearingKeepsTheDropHintAndOtherwiseBlanksTheNameBox) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  LoadSecond(FlatSpe("bkg.spe", 5, 100));
  ClearSecondSpectrum();
  // The blanked box holds one space, not an empty text, so a comparison with an empty string would
  // fail.
  EXPECT_EQ(Text(kFileNameBox), " ");
  EXPECT_EQ(g_SecondLoaded, 0);
  EXPECT_FALSE(controls_->CommandAt(kClearCommand).enabled);
  // The hint is put in by hand and the clear is run a second time, now with no second spectrum
  // loaded, to show that this one text survives.
  controls_->SetControlText(kFileNameBox, "Drag & Drop File Here");
  ClearSecondSpectrum();
  EXPECT_EQ(Text(kFileNameBox), "Drag & Drop File Here");
}

TEST_F(SecondLoad, TheLibraryFolderIsTakenFromThePath) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {{"/data/VantorelLib(2.6)/Co60.spe", "/data/VantorelLib(2.6)"},
               {"D:\\Data\\VantorelLib (2)\\x\\Co60.spe", "D:\\Data\\VantorelLib (2)"},
               {"/data/vantorellib/Co60.spe", "/data/vantorellib"},
               {"/data/MyVantorelLib/Co60.spe", ""},
               {"VantorelLib/Co60.spe", ""}};
  // The result is the path up to and including the library folder. Its name may be in any letter
  // case and may carry a suffix such as "(2.6)", but it must begin with the library's name and
  // have a separator before it, so the "My" folder and the bare relative path give an empty
  // result.
  for (const Case& c : cases) EXPECT_EQ(LibraryFolderOf(c.path), c.folder) << c.path;
}


// The undo pair keeps what stepping needs: a restored multi-record second file steps on from the
// restored record through its own positions and device path.
TEST_F(SecondLoad, TheUndoPairKeepsTheFilesPositionsAndKindFlags) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  LoadSecond(Write("three.spe", MultiRecordSpeText(3)));
  // These two values are set by hand to something an ordinary load of this file would not leave,
  // so finding them again later proves they went through the undo record.
  g_SecondDevicePath = "DEVICE/";
  g_SecondIsLibraryFile = 1;
  const int64_t third = g_SecondRecordPositions.Get(3);
  ASSERT_GT(third, 0);
  std::unique_ptr<UndoPartRecord> saved;
  const UndoPart part = SecondUndoPart();
  // Capture and put-back are given the same action, and the record filled here is the only link
  // between the two states.
  part.capture(saved, UndoPartContext{.action = kUndoSecondSpectrum});

  LoadSecond(FlatSpe("bkg.spe", 5, 100));
  ASSERT_EQ(g_SecondRecordCount, 1);
  // The positions and the device path are emptied as well, so whatever is found after the put-back
  // must come from the saved record and not from leftovers.
  g_SecondRecordPositions.Clear();
  g_SecondDevicePath.clear();
  part.putBack(*saved, UndoPartContext{.action = kUndoSecondSpectrum});
  EXPECT_EQ(g_SecondRecordPositions.Get(3), third);
  EXPECT_EQ(g_SecondDevicePath, "DEVICE/");
  EXPECT_EQ(g_SecondIsLibraryFile, 1);
  EXPECT_EQ(g_SecondFileName, "three.spe");
  // The restored spectrum is at record 1, so a step back wraps to record 3. Its count of 30 shows
  // that the file was really read again through the restored path and positions.
  OnPreviousSecondRecord();
  EXPECT_EQ(g_SecondRecordNumber, 3);
  EXPECT_EQ(g_SecondCounts[5], 30.0);
}


// A GR-130/GR-135 export that no reader claims goes to the multi-record module's second slot.
TEST_F(SecondLoad, AnExportOnlyTheModuleReadsIsSteppedThroughItsSecondSlot) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  GrAsciiLayout gr;
  gr.records = 3;
  gr.channels = 256;
  LoadSecond(Write("export.txt", gr.Text()));
  // The first box's text is added to a failure message to show why the load was refused; the check
  // for an empty list keeps that from indexing a box that does not exist.
  ASSERT_EQ(g_SecondFileKind, 666) << (host_->Boxes().empty() ? "" : host_->Boxes()[0].text);
  EXPECT_EQ(g_SecondRecordCount, 3);
  EXPECT_EQ(g_SecondRecordPositions.Get(1), 0);
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondChannelCount, 256);
  EXPECT_EQ(g_SecondCounts[7], static_cast<double>(GrAsciiLayout::CountOf(1, 7)));
  EXPECT_EQ(Text(kRecordBox), "1  of  3");
  OnPreviousSecondRecord();
  EXPECT_EQ(g_SecondRecordNumber, 3);
  EXPECT_EQ(g_SecondCounts[7], static_cast<double>(GrAsciiLayout::CountOf(3, 7)));
  // For this kind the read returns the number of records in the file, not the record asked for:
  // record 2 is requested and 3 comes back.
  EXPECT_EQ(ReadSecondSpectrumRecord(g_SecondFilePath, g_SecondFileName, 2, 666), 3) << "the module's count";
  ClearSecondSpectrum();
  // The slot is empty now: a read gives status 2 and leaves the spectrum as it was.
  EXPECT_EQ(ReadSecondSpectrumRecord(g_SecondFilePath, g_SecondFileName, 1, 666), 0);
  EXPECT_EQ(g_SecondLoadStatus, 2);
}


// An ORTEC CHN file is read through the reader kit's second pair of records.
TEST_F(SecondLoad, AFileOnlyTheKitReadsComesThroughTheKitsSecondRecords) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  ChnLayout chn;
  chn.channels = 1024;
  const std::string path = files_ / "bkg.chn";
  chn.Build().Save(path);
  LoadSecond(path);
  ASSERT_EQ(g_SecondFileKind, 777) << (host_->Boxes().empty() ? "" : host_->Boxes()[0].text);
  EXPECT_EQ(g_SecondRecordCount, 1);
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondChannelCount, 1024);
  // The layout fills its channels with a repeating pattern, so index 13 holds 13 % 7 = 6. The gain
  // of 2 and the live time of 9 also come from the layout, since the test sets only the channel
  // count.
  EXPECT_EQ(g_SecondCounts[13], 13 % 7);
  EXPECT_DOUBLE_EQ(g_SecondCalibration.coeffs[EnergyCalibration::kGainTerm], 2.0);
  EXPECT_DOUBLE_EQ(g_SecondLiveTime, 9.0);
  EXPECT_NE(g_QsrFile.reader_file_data, g_SecondQsrFile.reader_file_data) << "the primary's kit file is apart";
}

// A trace entirely above the window widens it to the trace's top plus 11 % and one count, as an
// undoable step; a visible trace leaves the window alone.
TEST_F(SecondLoad, ATraceAboveTheWindowWidensItUndoably) {
  NoWaitGuard noWait;
  Load(FlatSpe("primary.spe", 10, 60));
  LoadSecond(FlatSpe("bkg.spe", 5000, 60));
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_GE(g_PlotYMax, 5000.0) << "the load made the trace visible";

  SetPlotYRange(0, 1000, 0);
  // The window now ends at 1000 while each count of the trace is 5000, so no part of it can be
  // seen. Labels are switched off next, because they would add height to the first result.
  g_PlotYMin = 0, g_PlotYMax = 1000;
  g_PlotLogY = 0;
  g_PrimaryLabelsShown = 0;
  const int undoBefore = g_UndoDepth;
  EnsureSecondSpectrumVisible(1.0);
  // With a top of 5000 this is 5000 + 550 + 1 = 5551, the figure the labelled case below builds
  // on.
  EXPECT_DOUBLE_EQ(g_PlotYMax, 5000.0 + 0.11 * 5000.0 + 1.0);
  EXPECT_EQ(g_PlotYMin, 0.0);
  EXPECT_EQ(g_UndoDepth, undoBefore + 1);

  // With labels drawn, room for them too (two label heights of 15 pixels over the plot's height).
  g_PlotYMax = 1000;
  g_PrimaryLabelsShown = 1;
  EnsureSecondSpectrumVisible(1.0);
  EXPECT_NEAR(g_PlotYMax, 5551.0 + 2.0 * 5551.0 * 15.0 / g_AplotState.plotHeight, 1e-9);

  // Drawn at a tenth, the trace lies at 500, well inside the window. The depth stays at the two
  // steps made by the two widenings.
  EnsureSecondSpectrumVisible(0.1);
  EXPECT_EQ(g_UndoDepth, undoBefore + 2) << "visible at a tenth: nothing to do";
}

// A file in a zip viewer's own folder is copied before it is read; the name shown stays its own.
TEST_F(SecondLoad, AFileInAZipViewersFolderIsReadFromACopy) {
  Load(SpeFixture("digibase_5min_30_1.spe"));
  ASSERT_TRUE(platform::CreateFolder(files_ / "Temp"));
  ASSERT_TRUE(platform::CreateFolder(files_ / "Temp/wz3F1A"));
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(SpeFixture("nai_detector.spe"), text));
  // The file's content is a real SPE spectrum, so only the folder it lies in sets this load apart
  // from an ordinary one.
  LoadSecond(Write("Temp/wz3F1A/bkg.spe", text));
  ASSERT_EQ(g_SecondLoaded, 1);
  EXPECT_EQ(g_SecondFileName, "bkg.spe");
  // The path must begin with the copy folder while the name checked above remains the original's:
  // later reads use the copy, and the user sees the file they chose.
  EXPECT_EQ(g_SecondFilePath.rfind(g_ZipCopyFolder, 0), 0u) << g_SecondFilePath;
  EXPECT_EQ(g_ZipCopyMade, 1);
}

// The file's real pairs go between the second calibration's end entries, in the live calibration
// and in the file's copy that a reset puts back.
TEST_F(SecondLoad, AnSpeBackgroundsDeviationPairsArriveBetweenEndEntries) {
  Load(FlatSpe("primary.spe", 10, 100));
  // The fit argument is written as it stands after the calibration header, so the deviation block
  // can be passed along with the offset and gain.
  LoadSecond(FlatSpe("pairs.spe", 5, 100, 1024, "0 3\n$NON_LINEAR_DEVIATIONS:\n2\n100 1.5\n600 -2"));
  ASSERT_EQ(g_SecondLoaded, 1);
  for (const DeviationPairs* pairs : {&g_SecondCalibration.pairs, &g_SecondFileCalibration.pairs}) {
    EXPECT_EQ(pairs->on, 1);
    // Two pairs in the file become four entries. The first and last repeat the deviation of their
    // nearest real pair, 1.5 and -2, and the real pairs sit at indexes 1 and 2.
    ASSERT_EQ(pairs->count, 4);
    EXPECT_EQ(pairs->energies[1], 100.0);
    EXPECT_EQ(pairs->deviations[2], -2.0);
    EXPECT_EQ(pairs->deviations[0], 1.5);
    EXPECT_EQ(pairs->deviations[3], -2.0);
  }
  // Beyond the last pair the correction stays at its deviation.
  EXPECT_DOUBLE_EQ(SecondChannelToEnergy(900.0), 2700.0 - 2.0);
}

}  // namespace
