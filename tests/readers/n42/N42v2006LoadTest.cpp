// The two real N42 2006 files and generic ones opened through the loader, as the analyst opens
// them, and stepped through with the record commands.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/n42/N42v2006Reader.h"

namespace {

std::string N42Fixture(const std::string& name) { return std::string(VANTOREL_FIXTURES) + "/n42/" + name; }

class N42Load : public LoadFixture {
 protected:
  // Adds up the loaded counts, whose channels start at 0, unlike the reader's own g_ReadCounts,
  // which start at 1.
  double LoadedSum() const {
    double sum = 0;
    for (int c = 0; c < g_PrimaryChannelCount; ++c) sum += g_LoadedCounts.Get(c);
    return sum;
  }
};

TEST_F(N42Load, Cs137File) {
  Load(N42Fixture("VABCD_M001_Cs137.n42"));
  ASSERT_EQ(g_LoadedByN42v2006, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(LoadedSum(), 1239451);
  EXPECT_EQ(g_LoadedCounts.Get(233), 33364);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 400.29);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 407.05);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.003184543);
  EXPECT_EQ(g_ReadCalibForm, 5);
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_EQ(g_ReadRemark, "No Description Provided.");
  // No vendor dialect applies to this file, so the ICD type stays at 20.
  EXPECT_EQ(g_FileIcdType, 20);
}

TEST_F(N42Load, Utf16CopyOfTheCs137FileLoadsTheSame) {
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(N42Fixture("VABCD_M001_Cs137.n42"), text));
  std::string wide = "\xFF\xFE";
  for (char c : text) wide += std::string{c, '\0'};
  Load(Write("cs137_utf16.n42", wide));
  ASSERT_EQ(g_LoadedByN42v2006, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(LoadedSum(), 1239451);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 400.29);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.003184543);
}

TEST_F(N42Load, TeethFileAndItsBackgroundRecord) {
  Load(N42Fixture("DUMMY_M001_Teeth_Teeth.n42"));
  ASSERT_EQ(g_LoadedByN42v2006, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 8192);
  // The file holds four blocks of 500 channels with 10 counts each, 20000 in all. The first block
  // starts at channel 2655, so channel 2654 must still be 0; a shift by one channel would show in
  // the two checks below.
  EXPECT_EQ(LoadedSum(), 4 * 500 * 10);
  EXPECT_EQ(g_LoadedCounts.Get(2655), 10);
  EXPECT_EQ(g_LoadedCounts.Get(2654), 0);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 1200.0);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 1203.12);
  // The loader shows the date in its own form; the reader itself returns 2016-01-15 for the same
  // record.
  EXPECT_STREQ(g_RecordDates[1], "15-Jan-2016");
  EXPECT_STREQ(g_RecordTimes[1], "16:44:27");

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_LoadedCounts.Get(2905), 10);
  EXPECT_EQ(g_LoadedCounts.Get(2655), 0);
  // Index 1 holds the times of the record now shown, not those of record 1: after the step to
  // record 2 the same slot reads 1205.0.
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 1205.0);
  EXPECT_EQ(g_ReadRemark, "Background: ");

  ReadPreviousRecord();
  EXPECT_EQ(g_CurrentRecord, 1);
  // Going back must restore the counts as well as the times, or channel 2655 would still show the
  // 0 of the background.
  EXPECT_EQ(g_LoadedCounts.Get(2655), 10);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 1203.12);
}

TEST_F(N42Load, GenericFileThroughTheLoader) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<N42InstrumentData>\n<InstrumentInformation><Manufacturer>Acme</Manufacturer>"
      "</InstrumentInformation>\n<Measurement><Spectrum><LiveTime>PT100S</LiveTime><RealTime>101</RealTime>"
      "<ChannelData Compression=\"CountedZeroes\">5 0 3 7 1 1 1</ChannelData></Spectrum></Measurement>\n"
      "</N42InstrumentData>\n";
  Load(Write("generic.n42", text));
  ASSERT_EQ(g_LoadedByN42v2006, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 101);
  // CountedZeroes writes a run of zeros as a 0 and its length, so "5 0 3 7 1 1 1" is 5, three
  // zeros, 7, 1, 1, 1, and the 7 lands in channel 4.
  EXPECT_EQ(g_LoadedCounts.Get(4), 7);
  EXPECT_EQ(std::string(g_FileInstrumentInfo), "Make: Acme  ");
}

TEST_F(N42Load, TooManyRecordsAreKeptToTheTableAndTheAnalystIsWarned) {
  std::string text = "<N42InstrumentData>\n<Measurement>";
  // Two more spectra than the 149999 that are kept, so the count has to be cut.
  for (int i = 0; i < 150001; ++i) text += "<Spectrum><ChannelData>1 2 3 4</ChannelData></Spectrum>";
  text += "</Measurement></N42InstrumentData>";
  Load(Write("many.n42", text));
  ASSERT_EQ(g_LoadedByN42v2006, 1);
  EXPECT_EQ(g_RecordCount, 149999);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].caption, "Vantorel Error");
  // Searching backwards from position 0 can match just at the start, so this tests how the message
  // begins and leaves the rest of its text open.
  EXPECT_EQ(host_->Boxes()[0].text.rfind("File size exceeded Vantorel memory. Data will be truncated.", 0), 0u);
}

TEST_F(N42Load, FirstRecordLongerThanTheDisplayKeepsWarnsOnce) {
  std::string counts;
  // 33001 counts pass both limits, the reader's store of 33000 channels and the 32768 the display
  // keeps, and the analyst must still see a single box.
  for (int i = 0; i < 33001; ++i) counts += "7 ";
  Load(Write("long.n42", "<N42InstrumentData>\n<Measurement><Spectrum><ChannelData>" + counts +
                             "</ChannelData></Spectrum></Measurement></N42InstrumentData>\n"));
  ASSERT_EQ(g_LoadedByN42v2006, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 32768);
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text.rfind("File size exceeded Vantorel memory. Data will be truncated.", 0), 0u);
}

// Overflowing or undefined times load as the values the file left out (a calibration term makes
// the file malformed: NonFiniteValuesTest of the loader).
TEST_F(N42Load, NonFiniteTimesLoadAsNotGiven) {
  std::string counts;
  for (int c = 0; c < 64; ++c) counts += "5 ";
  // Loads one file and returns the prompts, the two times and the calibration terms as strings, so
  // a single comparison covers all that must agree. The prompts are cleared after copying;
  // otherwise the second load would also return those of the first.
  const auto load = [this, &counts](const std::string& name, const std::string& elements) {
    Load(Write(name, "<N42InstrumentData>\n<Measurement><Spectrum>" + elements + "<ChannelData>" + counts +
                         "</ChannelData></Spectrum></Measurement>\n</N42InstrumentData>\n"));
    EXPECT_EQ(g_LoadedByN42v2006, 1);
    std::vector<std::string> seen = prompts_;
    prompts_.clear();
    for (double v : {g_RecordLiveTimes[1], g_RecordRealTimes[1]}) seen.push_back(std::to_string(v));
    for (double term : g_PrimaryCalibration.coeffs) seen.push_back(std::to_string(term));
    return seen;
  };
  // Each case pairs elements that hold a bad value with the same file without them. In the second
  // case the good real time stays in both, so one bad time must not take the other with it.
  struct Case {
    std::string elements, same;
  } cases[] = {
      {"<LiveTime>PT1e999S</LiveTime><RealTime>nan</RealTime>", ""},
      {"<RealTime>PT100S</RealTime><LiveTime>inf</LiveTime>", "<RealTime>PT100S</RealTime>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    EXPECT_EQ(load("nonfinite.n42", c.elements), load("same.n42", c.same));
  }
}

// A first record the reader cannot read ends the load as a file without spectra.
TEST_F(N42Load, UnreadableFirstRecordFailsTheLoad) {
  // The open still counts this spectrum as a record; it is the read that refuses the Spline
  // equation, so the load fails only after the reader has claimed the file.
  const std::string text =
      "<N42InstrumentData>\n<Measurement><Spectrum><Calibration Type=\"Energy\"><Equation Model=\"Spline\">"
      "<Coefficients>1 2</Coefficients></Equation></Calibration><ChannelData>1 2 3</ChannelData></Spectrum>"
      "</Measurement>\n</N42InstrumentData>\n";
  Load(Write("spline.n42", text));
  EXPECT_EQ(g_LoadedByN42v2006, 0);
  // A failed load must not leave behind the path found while the file was being probed.
  EXPECT_EQ(g_FileDevicePath, "");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text.rfind("No Spectra Found in file \"spline.n42\"", 0), 0u);
}

}  // namespace
