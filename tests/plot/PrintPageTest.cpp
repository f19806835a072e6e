/*
 * Checks the printed spectrum page, from its layout arithmetic up to a whole print job on a
 * scripted printer. The first tests feed values into plain functions and compare the margins,
 * picture box and text lines that come back. The PrintGraphTest cases set the plot and window
 * globals, run the print command and read what the scripted host recorded. A printer must be
 * queued before a print that reaches the dialog, since an unexpected dialog fails the test. The
 * layout numbers reappear in the full-page test, so a changed margin shows up in both.
 */
#include "plot/PrintPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWindowControls.h"
#include "plot/DrawFixture.h"
#include "plot/PictureSources.h"
#include "plot/PlotPicture.h"
#include "plot/PlotStore.h"
#include "plot/PlotUpcalls.h"

namespace {

// left, right, top and bottom are margin widths, not coordinates. The picture is 5100 - 600 - 450
// = 4050 wide and starts at row 6600 - 600 - 2719 = 3281, so it ends on the bottom margin at row
// 6000. Both footer rows lie below that, inside the margin.
TEST(PrintPageGeometryTest, LetterPageAt600Dpi) {
  const PrintPageGeometry g = LayoutPrintPage(600, 600, 5100, 6600);
  EXPECT_EQ(g.left, 600);
  EXPECT_EQ(g.right, 450);
  EXPECT_EQ(g.top, 600);
  EXPECT_EQ(g.bottom, 600);
  EXPECT_EQ(g.pictureWidth, 4050);
  EXPECT_EQ(g.pictureHeight, 2719);
  EXPECT_EQ(g.pictureTop, 3281);
  EXPECT_EQ(g.dateRow, 6150);
  EXPECT_EQ(g.computerRow, 6300);
}

PrintPageInputs SampleInputs() {
  PrintPageInputs in;
  in.fileNameText = "sample.spe";
  in.instrumentInfo = "NaI 3x3";
  in.description = "   survey point 4  ";
  in.dateText = "12/14/2026";
  in.timeText = "09:00:00";
  in.record = 2;
  in.channels = 1024;
  in.liveTime = 100;
  in.realTime = 101.5;
  in.totalCounts = 12345;
  in.gain = 3;
  in.x2 = 1.5e-6;
  return in;
}

TEST(PrintPageLinesTest, TwentyLinesDescribeTheRecord) {
  const std::vector<std::string> l = PrintPageLines(SampleInputs());
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(l[0], "File Name: sample.spe");
  EXPECT_EQ(l[2], "Run ID/Description: survey point 4");
  EXPECT_EQ(l[3], "Spectrum Date:  \t12/14/2026");
  EXPECT_EQ(l[5], "Spectrum Number:\t2");
  EXPECT_EQ(l[7], "Live Time:\t\t100.000 sec.");
  EXPECT_EQ(l[8], "Clock Time:\t\t101.500 sec.");
  EXPECT_EQ(l[9], "Total Gamma Counts:\t12345");
  // The rate divides by live time: 12345 / 100 = 123.45. Dividing by the clock time of 101.5 would
  // give 121.63.
  EXPECT_EQ(l[10], "Gamma-Ray Rate (cps):\t123.45");
  EXPECT_EQ(l[11], "Neutron Counts:     \tNA");
  EXPECT_EQ(l[12], "   ");
  EXPECT_EQ(l[14], "Zero Offset (keV) =\t0.00");
  EXPECT_EQ(l[15], "Gain (keV/Chan)   =\t3.0000");
  EXPECT_EQ(l[16], "2nd Order Coef:   =\t1.500e-06");
  EXPECT_EQ(l[17], "3nd Order Coef:   =\t0.000e+00");
  EXPECT_EQ(l[19], "Nonlinear Correction:\tNo");
}

TEST(PrintPageLinesTest, VariantLines) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(PrintPageInputs&);
    size_t line;
    std::string expected;
  };
  // Losing the live time changes two lines, 7 and 10, hence two cases for it. A live time of 0
  // must give NA, not a division by zero. With a deviationPairsFlag of 2 the last line is empty
  // but still present, so index 19 stays valid.
  const Case cases[] = {
      {"no live time", [](PrintPageInputs& in) { in.liveTimeUnavailable = true; }, 7, "Live Time:\t\tNA"},
      {"no rate without live time", [](PrintPageInputs& in) { in.liveTimeUnavailable = true; }, 10,
       "Gamma-Ray Rate (cps):\tNA"},
      {"no rate for live time 0", [](PrintPageInputs& in) { in.liveTime = 0; }, 10, "Gamma-Ray Rate (cps):\tNA"},
      {"time axis", [](PrintPageInputs& in) { in.timeAxis = true; }, 14, "Zero Offset (Sec) =\t0.000"},
      {"time axis gain", [](PrintPageInputs& in) { in.timeAxis = true; }, 15, "Gain (Sec/Chan)   =\t3.0000"},
      {"pairs", [](PrintPageInputs& in) { in.deviationPairsFlag = 1; }, 19, "Nonlinear Correction:\tYes"},
      {"pairs unknown", [](PrintPageInputs& in) { in.deviationPairsFlag = 2; }, 19, ""},
  };
  for (const Case& c : cases) {
    PrintPageInputs in = SampleInputs();
    c.change(in);
    EXPECT_EQ(PrintPageLines(in)[c.line], c.expected) << c.what;
  }
}

TEST(PrintPageLinesTest, NeutronLine) {
  struct Case {
    bool present;
    double counts, time;
    bool rate, seeFile;
    std::string expected;
  };
  const std::string p = "Neutron Counts:     \t";
  // Decimals grow as the rate shrinks: 12000 / 10 gives 1200.0, 120 / 10 gives 12.00, 5 / 10 gives
  // 0.500 and 0.5 / 10 gives 0.0500. A count time of 0.02 falls back to the counts, where dividing
  // would give 6000 cps. Negative counts read NA even when present, and See File wins over both a
  // rate and absent counts.
  const Case cases[] = {
      {false, 12, 10, false, false, p + "NA"},
      {true, -1, 10, false, false, p + "NA"},
      {true, 12.5, 10, false, false, p + "13"},
      {true, 12000, 10, true, false, p + "1200.0 cps"},
      {true, 120, 10, true, false, p + "12.00 cps"},
      {true, 5, 10, true, false, p + "0.500 cps"},
      {true, 0.5, 10, true, false, p + "0.0500 cps"},
      // 0.0005 cps: the counts again, unrounded.
      {true, 2.5, 5000, true, false, p + "2"},
      {true, 120, 0.02, true, false, p + "120"},
      {true, 120, 10, true, true, p + "See File"},
      {false, 0, 0, false, true, p + "See File"},
  };
  for (const Case& c : cases) {
    PrintPageInputs in;
    in.neutronCountsPresent = c.present;
    in.neutronCounts = c.counts;
    in.neutronCountTime = c.time;
    in.neutronAsRate = c.rate;
    in.neutronSeeFile = c.seeFile;
    EXPECT_EQ(NeutronPrintLine(in), c.expected) << c.counts << " / " << c.time;
  }
}

class PrintGraphTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    InitPlot();
    ShowSpectrum(1000, 500, 1000);
    // What the page says of the file: the main window's file box and the record shown.
    controls_->ControlAt(kPictureFileNameBox).text = "sample.spe";
    g_CurrentRecord = 2;
  }
  void TearDown() override {
    g_PictureCanvas.reset();
    // One test ends with this flag at 1. Left set, it would make the next print return before its
    // dialog.
    g_PrintingPage = 0;
    g_CurrentRecord = 0;
    DrawFixture::TearDown();
  }

  ControlsScope controls_;
};

TEST_F(PrintGraphTest, NothingLoadedGivesTheStatusTextAndABeep) {
  // No printer is queued here, so the check for a loaded spectrum has to come before the dialog.
  g_SpectrumLoaded = 0;
  PrintSpectrumPage();
  EXPECT_EQ(g_StatusText, "  Sorry, nothing to print.");
  EXPECT_EQ(host_->Lines().back(), "INFO> Sorry, nothing to print.");
  EXPECT_EQ(host_->Beeps().size(), 1u);
  EXPECT_TRUE(host_->Printers().empty());
}

TEST_F(PrintGraphTest, ThePageHoldsTextPictureAndFooter) {
  g_SpectrumLoaded = 1;
  host_->QueuePrinter();
  PrintSpectrumPage();
  ASSERT_EQ(host_->Printers().size(), 1u);
  const platform::ScriptedHost::Printer& p = *host_->Printers()[0];
  EXPECT_EQ(p.documentName, "Print Graph Record");
  EXPECT_TRUE(p.pageEnded);
  EXPECT_TRUE(p.documentEnded);
  ASSERT_EQ(p.wrapped.size(), 20u);
  EXPECT_EQ(p.wrapped[0].text, "File Name: sample.spe");
  EXPECT_EQ(p.wrapped[5].text, "Spectrum Number:\t2");
  EXPECT_EQ(p.wrapped[0].box.top, 600);
  EXPECT_EQ(p.wrapped[0].box.left, 600);
  // The box holds page coordinates, so the right margin of 450 is taken off the page width: 4650.
  EXPECT_EQ(p.wrapped[0].box.right, 5100 - 450);
  // One line of 100 pixels each, nothing wraps at 81 characters a line.
  EXPECT_EQ(p.wrapped[1].box.top, 700);
  ASSERT_EQ(p.pictureTargets.size(), 1u);
  EXPECT_EQ(p.pictureTargets[0].left, 600);
  EXPECT_EQ(p.pictureTargets[0].top, 3281);
  EXPECT_EQ(p.pictureTargets[0].Width(), 4050);
  EXPECT_EQ(p.pictureTargets[0].Height(), 2719);
  EXPECT_EQ(p.pictures[0].width, kPrintPictureWidth);
  EXPECT_EQ(p.pictures[0].height, kPrintPictureHeight);
  ASSERT_EQ(p.frames.size(), 1u);
  // The frame lies one pixel outside the picture: 3281 - 1 above, and 3281 + 2719 + 1 = 6001
  // below.
  EXPECT_EQ(p.frames[0].top, 3280);
  EXPECT_EQ(p.frames[0].bottom, 6001);
  ASSERT_EQ(p.texts.size(), 2u);
  // Only the start of the text is compared, because what follows depends on when the test runs.
  EXPECT_EQ(p.texts[0].text.rfind("Printed on: ", 0), 0u);
  EXPECT_EQ(p.texts[0].box.top, 6150);
  EXPECT_EQ(p.texts[1].text, "From Computer scripted-host");
  EXPECT_EQ(p.texts[1].box.top, 6300);
  // The picture for the printer plays no sound and reports no copy.
  EXPECT_EQ(host_->SoundsPlayed(), 0);
  EXPECT_TRUE(host_->Lines().empty());
  EXPECT_EQ(g_PrintingPage, 0);
}

TEST_F(PrintGraphTest, ALongLinePushesTheNextOnesDown) {
  g_SpectrumLoaded = 1;
  host_->QueuePrinter();
  // 60 + 1 + 60 = 121 characters exceed the 81 that fit, so the text breaks at the blank into two
  // rows of 100 pixels. It then covers 600 to 800, and the next line has to start at 800.
  std::vector<std::string> lines = {std::string(60, 'a') + " " + std::string(60, 'b'), "next"};
  PrintGraph(lines);
  const platform::ScriptedHost::Printer& p = *host_->Printers()[0];
  ASSERT_EQ(p.wrapped.size(), 2u);
  EXPECT_EQ(p.wrapped[0].box.bottom, 800);
  EXPECT_EQ(p.wrapped[1].box.top, 800);
}

TEST_F(PrintGraphTest, PrinterFailuresShowDeviceErrors) {
  g_SpectrumLoaded = 1;
  struct Case {
    bool failStart, failPage, failEnd;
    const char* text;
  };
  for (const Case c : {Case{true, false, false, "Printer failed to start document."},
                       Case{false, true, false, "Printer failed to spool document."},
                       Case{false, false, true, "Printer failed to spool document."}}) {
    // Without this, boxes from the previous case would still be counted. The later cases also show
    // that a failed print releases g_PrintingPage, since a page still in progress would keep the
    // next print from showing its box.
    host_->ClearRecords();
    platform::ScriptedHost::Printer printer;
    printer.failStart = c.failStart;
    printer.failPage = c.failPage;
    printer.failEnd = c.failEnd;
    host_->QueuePrinter(printer);
    PrintSpectrumPage();
    ASSERT_EQ(host_->Boxes().size(), 1u) << c.text;
    EXPECT_EQ(host_->Boxes()[0].text, c.text);
    EXPECT_EQ(host_->Boxes()[0].caption, "Device Error");
  }
}

TEST_F(PrintGraphTest, CancelledDialogPrintsNothingAndAPageInProgressBlocks) {
  g_SpectrumLoaded = 1;
  platform::ScriptedHost::Printer cancelled;
  cancelled.cancelled = true;
  host_->QueuePrinter(cancelled);
  PrintSpectrumPage();
  // Cancelling is not an error: the printer is on record, but it got no text and no message box
  // appears.
  EXPECT_TRUE(host_->Boxes().empty());
  EXPECT_TRUE(host_->Printers()[0]->wrapped.empty());
  g_PrintingPage = 1;
  PrintSpectrumPage();  // no dialog: an unexpected one would fail the test
  EXPECT_EQ(host_->Printers().size(), 1u);
}

}  // namespace
