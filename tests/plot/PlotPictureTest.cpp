/*
 * Copies the plot into a picture, for the clipboard or a file, and checks the recorded drawing
 * calls, sizes, colours and fonts. Copy sets the global format flags, runs CopyPlotGraphics and
 * returns the calls recorded on g_PictureCanvas, which the tests search by text or shape.
 * Annotation texts come from the main window's controls, which SetUp fills. The copy borrows plot
 * state that the live plot also uses, so several tests check that it is put back. The record and
 * file-name globals outlive a test and are cleared in TearDown.
 */
#include "plot/PlotPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "app/ProgramInfo.h"
#include "platform/Numbers.h"
#include "plot/DrawFixture.h"
#include "plot/PlotStore.h"
#include "plot/PlotUpcalls.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "stores/SecondStores.h"

namespace {

using platform::RGB;

class PlotPictureTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    // 1000 channels of 500 counts each with X up to 1000: the flat trace gives positions that can
    // be worked out by hand.
    ShowSpectrum(1000, 500, 1000);
    g_AutoColors = 1;
    g_ThickerLines = 0;
    g_PrintBorder = 1;
    g_ShadedBorder = 1;
    controls_->ControlAt(kPictureFileNameBox).text = "sample.spe";
    controls_->ControlAt(kPictureLiveTimeBox).text = "300.0";
    controls_->ControlAt(kPictureDeadTimeBox).text = "2.5 %";
    controls_->ControlAt(kPictureNeutronBox).text = "12";
    // The record's live time read; the file box names another file than the one loaded.
    g_FileLiveTimeRead = 1;
    g_NoLiveTime = 0;
  }
  // These globals are shared by all tests in the program. A record count or second file left set
  // would change the file line of a later test, and the format flags would change its next
  // picture.
  void TearDown() override {
    g_FileLiveTimeRead = g_NoLiveTime = 0;
    g_RecordCount = g_CurrentRecord = g_SecondLoaded = g_SecondRecordCount = g_SecondRecordNumber = 0;
    g_DisplayedFileName[0] = '\0';
    g_PictureCanvas.reset();
    g_PictureFileFormat = g_PictureForOutput = 0;
    DrawFixture::TearDown();
  }

  // The ops of one picture of `format` (0: the clipboard copy).
  std::vector<Op> Copy(int format) {
    g_PictureFileFormat = format;
    g_PictureForOutput = format > 0 ? 1 : 0;
    g_PictureFilePath = "/tmp/out.jpg";
    // An EXPECT, as gtest's ASSERT macros need a function returning void. The flags go back to 0
    // afterwards either way, so the next draw does not run as file output.
    EXPECT_TRUE(CopyPlotGraphics());
    g_PictureFileFormat = g_PictureForOutput = 0;
    return static_cast<platform::RecordingCanvas&>(*g_PictureCanvas).Ops();
  }
  // The polylines of the primary trace (its 1000 channels make long lines).
  static std::vector<const Op*> Traces(const std::vector<Op>& ops) {
    // More than 500 points tells the trace from short polylines drawn in the same picture.
    return All(ops, [](const Op& op) { return op.kind == Kind::Polyline && op.points.size() > 500; });
  }
  static int RowOf(const std::vector<Op>& ops, const std::string& text) {
    const Op* op = TextOp(ops, text);
    // A missing text gives -1, so a test fails on a row mismatch instead of reading through a null
    // pointer.
    return op == nullptr ? -1 : op->points[0].y;
  }

  // A member, so it exists before SetUp writes the texts into its controls.
  ControlsScope controls_;
};

TEST_F(PlotPictureTest, FormatsSetSizeTraceWidthAndSecondPass) {
  struct Case {
    int format, thicker;
    int width, height, traceWidth;
    size_t passes;
  };
  const Case cases[] = {
      {0, 0, 1400, 900, 1, 1}, {0, 1, 1400, 900, 1, 2}, {kPictureJpeg, 1, 1400, 900, 2, 1},
      {kPictureBmp, 1, 1400, 900, 1, 1}, {kPictureUpload, 1, 700, 250, 2, 1},
  };
  // The clipboard copy gets its thicker trace from a second pass. The JPEG and upload cases use
  // one pass with a two-pixel pen, and BMP keeps a single thin pass although the setting is on.
  for (const Case& c : cases) {
    g_ThickerLines = c.thicker;
    const std::vector<Op> ops = Copy(c.format);
    EXPECT_EQ(g_PictureWidth, c.width) << c.format;
    EXPECT_EQ(g_PictureHeight, c.height) << c.format;
    const std::vector<const Op*> traces = Traces(ops);
    // An ASSERT, because the lines below index the first and, with two passes, the second trace.
    ASSERT_EQ(traces.size(), c.passes) << "format " << c.format << " thicker " << c.thicker;
    EXPECT_EQ(traces[0]->pen.width, c.traceWidth) << c.format;
    if (c.passes == 2) {
      // One row lower (a line trace keeps its columns).
      EXPECT_EQ(traces[1]->points[10].y, traces[0]->points[10].y + 1);
      EXPECT_EQ(traces[1]->points[10].x, traces[0]->points[10].x);
    }
  }
}

TEST_F(PlotPictureTest, TracesMapOntoThePictureBox) {
  const std::vector<Op> ops = Copy(0);
  const std::vector<const Op*> traces = Traces(ops);
  ASSERT_FALSE(traces.empty());
  // X 0 .. 1000 over columns 106 .. 1360; 500 counts of 0 .. 1000 halfway between rows 100 and 800.
  const platform::Point p = traces[0]->points[0];  // channel 0
  EXPECT_EQ(p.x, 106);
  // The box gives 1254 columns to 1000 units, so channel 10 lies at 12.54, cut to 12.
  EXPECT_EQ(traces[0]->points[10].x, 106 + 12);
  EXPECT_EQ(p.y, 800 - 350);
}

TEST_F(PlotPictureTest, ClipboardCopyPlaysTheSoundAndReportsButFilesDoNot) {
  Copy(0);
  EXPECT_EQ(host_->SoundsPlayed(), 1);
  ASSERT_EQ(host_->ClipboardPictures().size(), 1u);
  EXPECT_EQ(host_->ClipboardPictures()[0].width, 1400);
  EXPECT_EQ(host_->Lines().back(), "INFO> Graphics copied to clipboard.");
  // The clipboard copy's sound, picture and message are dropped here, so the checks that follow
  // see only what the file formats leave.
  host_->ClearRecords();
  for (int format : {kPictureJpeg, kPictureGif, kPictureUpload}) Copy(format);
  EXPECT_EQ(host_->SoundsPlayed(), 0);
  EXPECT_TRUE(host_->ClipboardPictures().empty());
  EXPECT_TRUE(host_->Lines().empty());
  // The saved pictures are in the order of the loop: JPEG, GIF, upload. The upload is written as a
  // JPEG, so only its height of 250 tells it from the first.
  ASSERT_EQ(host_->SavedPictures().size(), 3u);
  EXPECT_EQ(host_->SavedPictures()[1].format, platform::PictureFormat::Gif);
  EXPECT_EQ(host_->SavedPictures()[2].format, platform::PictureFormat::Jpeg);
  EXPECT_EQ(host_->SavedPictures()[2].height, 250);
}

TEST_F(PlotPictureTest, AFailingFileIsReportedToTheCaller) {
  host_->SetPictureWriter([](const platform::Canvas&, const std::string&, platform::PictureFormat, std::string& e) {
    e = "disk full";
    return false;
  });
  // The flags are set by hand because Copy expects success. TearDown clears them again.
  g_PictureFileFormat = kPictureBmp;
  g_PictureForOutput = 1;
  std::string error;
  EXPECT_FALSE(CopyPlotGraphics(&error));
  EXPECT_EQ(error, "disk full");
}

TEST_F(PlotPictureTest, UploadFormatUsesAutomaticColoursWhateverTheSetting) {
  // With automatic colours off, the clipboard copy has to use the chosen background. The upload
  // ignores that choice and draws a black trace on white.
  g_AutoColors = 0;
  g_ColorPrefs[kColorPrefBackground] = RGB(0, 0, 80);
  std::vector<Op> ops = Copy(0);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].kind, Kind::FillRect);
  EXPECT_EQ(ops[0].colour, RGB(0, 0, 80));
  ops = Copy(kPictureUpload);
  EXPECT_EQ(ops[0].colour, RGB(255, 255, 255));
  EXPECT_EQ(Traces(ops)[0]->pen.colour, RGB(0, 0, 0));
  // The dark background of the live plot is back after the call.
  EXPECT_EQ(g_DarkBackground, 1);
}

TEST_F(PlotPictureTest, AnnotationRowsFollowTheFormat) {
  struct Case {
    int format;
    int titleRow, timesRow;
  };
  // The upload rows are not the full-size rows scaled down: 860 x 250 / 900 would be 239, not 230,
  // and 60 would become 17, not 27.
  for (const Case c : {Case{0, 860, 60}, Case{kPictureUpload, 230, 27}}) {
    const std::vector<Op> ops = Copy(c.format);
    EXPECT_EQ(RowOf(ops, "Energy (keV)"), c.titleRow) << c.format;
    EXPECT_EQ(RowOf(ops, "Livetime: 300.0"), c.timesRow) << c.format;
    EXPECT_NE(TextOp(ops, "Deadtime: 2.5 %"), nullptr);
    EXPECT_NE(TextOp(ops, "Neutrons: 12"), nullptr);
    EXPECT_NE(TextOp(ops, "Counts"), nullptr);
  }
}

TEST_F(PlotPictureTest, PrintBorderOffLeavesOutTitleBandAndBorderAndShading) {
  // Built from the program's own constant, so a new version number does not break the test.
  const std::string version = platform::FormatPrintf("Vantorel Ver. %.2f", kProgramVersion);
  std::vector<Op> ops = Copy(0);
  EXPECT_NE(TextOp(ops, version), nullptr);
  EXPECT_NE(TextOp(ops, "sample.spe"), nullptr);
  EXPECT_GE(FirstIndex(ops, VerticalAt(1399, 0, 899)), 0);
  // Column 5 lies in the margin left of the box, which starts at 106, so it shows the border
  // shading.
  EXPECT_EQ(g_PictureCanvas->GetPixel(5, 300), g_ButtonFaceColor);

  // g_ShadedBorder stays 1 from SetUp. Switching off the print border alone must therefore turn
  // the margin white.
  g_PrintBorder = 0;
  ops = Copy(0);
  EXPECT_EQ(TextOp(ops, version), nullptr);
  EXPECT_EQ(TextOp(ops, "sample.spe"), nullptr);
  EXPECT_LT(FirstIndex(ops, VerticalAt(1399, 0, 899)), 0);
  EXPECT_EQ(g_PictureCanvas->GetPixel(5, 300), RGB(255, 255, 255));
}

TEST_F(PlotPictureTest, TimesLineWithoutALiveTime) {
  // Without a live time the same 300.0 from the box is labelled as clock time, and the dead time
  // reads "NA" although its box still holds 2.5 %.
  g_FileLiveTimeRead = 0;
  std::vector<Op> ops = Copy(0);
  EXPECT_NE(TextOp(ops, "Clocktime: 300.0"), nullptr);
  EXPECT_NE(TextOp(ops, "Deadtime: NA"), nullptr);
  g_FileLiveTimeRead = 1;
  // The other way to have no live time: the record's value was read, but the flag says that it has
  // none.
  g_NoLiveTime = 1;
  ops = Copy(0);
  EXPECT_NE(TextOp(ops, "Clocktime: 300.0"), nullptr);
}

TEST_F(PlotPictureTest, FileLineNamesRecordsAndTheSecondFile) {
  controls_->ControlAt(kSecondFileNameEditId).text = "ref.spe";
  struct Case {
    bool showsLoaded;
    int records, current;
    bool second;
    int secondRecords, secondCurrent;
    int neutron;
    std::string line;
  };
  const Case cases[] = {
      {true, 1, 1, false, 0, 0, 0, "sample.spe"},
      {true, 5, 3, false, 0, 0, 0, "sample.spe (3)"},
      {false, 5, 3, false, 0, 0, 0, "sample.spe"},
      {true, 1, 1, true, 1, 1, 0, "sample.spe  +  ref.spe"},
      {true, 1, 1, true, 3, 2, 0, "sample.spe  +  ref.spe (2)"},
      {true, 1, 1, true, 3, 2, 1, "sample.spe"},
  };
  for (const Case& c : cases) {
    // The file box keeps "sample.spe" from SetUp. The record number is added only when the loaded
    // file has that name and more than one record. The second file follows the same count rule,
    // and a loaded neutron file hides it.
    std::snprintf(g_DisplayedFileName, sizeof g_DisplayedFileName, "%s", c.showsLoaded ? "sample.spe" : "other.spe");
    g_RecordCount = c.records;
    g_CurrentRecord = c.current;
    g_SecondLoaded = c.second ? 1 : 0;
    g_SecondRecordCount = c.secondRecords;
    g_SecondRecordNumber = c.secondCurrent;
    g_NeutronFileLoaded = c.neutron;
    const std::vector<Op> ops = Copy(0);
    EXPECT_NE(TextOp(ops, c.line), nullptr) << c.line;
  }
}

TEST_F(PlotPictureTest, StatusTextSplitsAtTheLastBlankBeforeItOutgrowsTheBox) {
  // Ten pixels a character means 150 holds 15 of them. In the second case "a bb ccc dddd" is 130
  // wide and adding " eeeee" makes 190, so the text splits after dddd. In the third no blank comes
  // late enough, so the text stays whole although it is too wide.
  const auto width = [](const std::string& t) { return static_cast<int>(t.size()) * 10; };
  struct Case {
    std::string text;
    int maxWidth;
    std::string first, second;
  };
  const Case cases[] = {
      {"short text", 200, "short text", ""},
      {"a bb ccc dddd eeeee ffffff", 150, "a bb ccc dddd", "eeeee ffffff"},
      // Blanks before the tenth character do not count.
      {"a b c d e fffffffffffffffff", 150, "a b c d e fffffffffffffffff", ""},
  };
  for (const Case& c : cases) {
    const plotdetail::StatusLines lines = plotdetail::SplitStatusText(c.text, c.maxWidth, width);
    EXPECT_EQ(lines.first, c.first) << c.text;
    EXPECT_EQ(lines.second, c.second) << c.text;
  }
}

TEST_F(PlotPictureTest, StatusTextIsDrawnAndShownAgainOnTheLivePlot) {
  ShowPlotStatusText("  Presentation Mode Turned On  ");
  ASSERT_EQ(g_StatusTextShown, 1);
  const std::vector<Op> ops = Copy(0);
  const Op* status = TextOp(ops, "  Presentation Mode Turned On  ");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->points[0].x, 106 + 12);
  // The copy must not use up the status text: the live plot still shows it, with the same words.
  EXPECT_EQ(g_StatusTextShown, 1);
  EXPECT_EQ(g_StatusText, "  Presentation Mode Turned On  ");
}

TEST_F(PlotPictureTest, FontsScaleWithTheUnitAndTheLayout) {
  g_LayoutScaleY = 1.25;
  // In tenths of a point: 8 x 10 x the unit 2 is 160, and dividing by the layout scale 1.25 gives
  // 128. For the second font 7 x 10 / 1.25 is 56.
  EXPECT_EQ(plotdetail::PicturePointFont("Arial", 8, 2).pointTenths, 128);
  EXPECT_EQ(plotdetail::PicturePointFont("Arial", 7, 1).pointTenths, 56);
  g_LayoutScaleY = 1.0;
  const std::vector<Op> ops = Copy(0);
  const Op* title = TextOp(ops, platform::FormatPrintf("Vantorel Ver. %.2f", kProgramVersion));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->font.face, "Arial Bold Italic");
  EXPECT_EQ(title->font.pointTenths, 220);
  const Op* counts = TextOp(ops, "Counts");
  ASSERT_NE(counts, nullptr);
  // Escapement is in tenths of a degree, so 900 turns the "Counts" title to read upwards.
  EXPECT_EQ(counts->font.escapement, 900);
  EXPECT_EQ(counts->font.pixelHeight, 30);
}

TEST_F(PlotPictureTest, LineMarkersStopAtCategorySevenAndSpanTheBox) {
  SetMarkers({250, 500}, {4, 8}, {"Cs-137", "Peak"});
  const std::vector<Op> ops = Copy(0);
  // X 250 in the picture: 106 + 0.25 x 1254; lines from T to B + 6u.
  const int x = 106 + static_cast<int>(250 * 1254.0 / 1000);
  EXPECT_GE(FirstIndex(ops, VerticalAt(x, 100, 812)), 0);
  const int highlighted = 106 + static_cast<int>(500 * 1254.0 / 1000);
  // The marker of category 8 lies well inside the box at X 500, so only its category can keep it
  // out of the picture.
  EXPECT_LT(FirstIndex(ops, VerticalAt(highlighted, 100, 812)), 0);
  const Op* text = TextOp(ops, "Cs-137");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->points[0], (platform::Point{x + 6, 102}));
}

TEST_F(PlotPictureTest, LegendComesAfterTheMarkerLineInPictureUnits) {
  SetMarkers({250, 600}, {4, 6}, {"Cs-137", "K-40"});
  g_AplotState.legendTexts[4] = "Strong";
  g_AplotState.legendTexts[6] = "Library";
  g_MarkerLineOn = 1;
  // Both are 400 because the calibration maps each channel to the same energy.
  g_MarkerChannel = g_MarkerEnergy = 400;
  for (int shown : {0, 1}) {
    g_ShowLegend = shown;
    const std::vector<Op> ops = Copy(0);
    const int library = FirstIndex(ops, TextIs("Library"));
    if (shown == 0) {
      EXPECT_LT(library, 0);
      continue;
    }
    // Box 1112 .. 1352 x 154 .. 154 + (int)(2 x 10.5 + 9) x 2; category 6 first, then 4.
    const int box = FirstIndex(ops, [](const Op& op) {
      return op.kind == Kind::FillRect && op.rect.left == 1112 && op.rect.top == 154 && op.rect.right == 1352 &&
             op.rect.bottom == 154 + 60;
    });
    ASSERT_GE(box, 0);
    // The legend box must come later than the read-out, since it is filled and has to cover
    // whatever lies beneath it.
    EXPECT_GT(box, FirstIndex(ops, TextIs(" Chan: 400 ")));
    ASSERT_GE(library, 0);
    EXPECT_EQ(ops[static_cast<size_t>(library)].points[0], (platform::Point{1112 + 90, 154 + 2}));
    EXPECT_EQ(TextOp(ops, "Strong")->points[0], (platform::Point{1112 + 90, 154 + 24}));
  }
}

TEST_F(PlotPictureTest, MarkerLineReadOutEndsInABlank) {
  g_MarkerLineOn = 1;
  g_MarkerChannel = 400;
  g_MarkerEnergy = 400;
  const std::vector<Op> ops = Copy(0);
  const Op* channel = TextOp(ops, " Chan: 400 ");
  ASSERT_NE(channel, nullptr);
  // Row 54 and the 8 pixels beside the line are twice the live plot's 27 and 4, as the picture's
  // unit is 2. The line itself ends at 806, six rows below the box, without that doubling.
  EXPECT_EQ(channel->points[0].y, 100 + 54);
  EXPECT_NE(TextOp(ops, " Cnts:  500 "), nullptr);
  EXPECT_NE(TextOp(ops, " 400.0 keV"), nullptr);
  const int x = 106 + static_cast<int>(400 * 1254.0 / 1000);
  EXPECT_EQ(channel->points[0].x, x + 8);
  EXPECT_GE(FirstIndex(ops, VerticalAt(x, 100, 806)), 0);
}

TEST_F(PlotPictureTest, TheLivePlotIsRestoredAfterTheCopy) {
  g_SpectrumLoaded = 1;
  // Cleared first, so any ops found afterwards must have been drawn during the copy.
  Picture().Clear();
  const int focus = plotHost_.FocusCount();
  Copy(0);
  // The re-plot drew the live picture again with its own points.
  EXPECT_FALSE(Picture().Ops().empty());
  EXPECT_LT(g_PlotPrimaryPoints[1].x, 700);
  EXPECT_EQ(plotHost_.FocusCount(), focus + 1);
}

}  // namespace
