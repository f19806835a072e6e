// The ARIS text reader on exports written in the test, and its probe of XML sensor events.
#include <gtest/gtest.h>

#include <string>

#include "stores/ChartStores.h"
#include "stores/TextStores.h"
#include "support/ReaderTestBase.h"

namespace {

// One record: its marker, description, a date line carrying the times on itself or on the next
// line, the spectrum header and `counts` counts (channel c holds c + 1), 16 to a line.
std::string ArisRecord(const std::string& description, int stated, int counts, bool timesOnDateLine = false) {
  // Live time, real time and the stated channel count. The count is repeated in the spectrum
  // header and may differ from the number of counts written, which is how the tests build
  // contradictory records.
  const std::string times = "300.5 301.0 " + std::to_string(stated);
  std::string out = "!---- Record ----\r\n" + description + "\r\n";
  out += timesOnDateLine ? "Mon Jan 05 10:15:30  " + times + "\r\n" : "Mon Jan 05 10:15:30\r\n  " + times + "\r\n";
  out += "0 0 " + std::to_string(stated) + " 0 2.93\r\n";
  // A line closes after its 16th count or after the last one, so 600 counts give 37 full lines and
  // one of 8.
  for (int c = 0; c < counts; ++c) out += std::to_string(c + 1) + ((c % 16 == 15 || c == counts - 1) ? "\r\n" : " ");
  return out + "\r\n";
}

// The "None" entry sits between two real ones to show that it is dropped without ending the list.
// Co60 carries no activity or threat and must come out as a bare name.
const char kIsotopes[] =
    "<IsotopeName\" text=\"Cs137\" valuetype=\"Activity\" value=\"5\" ThreatDescription=\"Industrial\"/>\r\n"
    "<IsotopeName\" text=\"None\"/>\r\n"
    "<IsotopeName\" text=\"Co60\"/>\r\n";

// Holds no "!----" marker, so the probe can claim the file while the open finds no record in it.
std::string SensorEvent(const std::string& rev, const std::string& model) {
  return "<?xml version=\"1.0\"?>\r\n<SensorEvent rev=\"" + rev + "\">\r\n<Instrument model=\"" + model +
         "\" serial=\"7\">\r\n</SensorEvent>\r\n";
}

class ArisTextTest : public ReaderTestBase<&SpectrumReader::ReadArisText> {};

TEST_F(ArisTextTest, TheProbeWantsAnAscNameOrAnArisSensorEvent) {
  const std::string text = "Export\r\n" + ArisRecord("first", 16, 16);
  EXPECT_TRUE(Claims(Write(text, "a.asc")));
  // The extension is matched without regard to case or trailing blanks.
  EXPECT_TRUE(Claims(Write(text, "a.ASC  ")));
  EXPECT_FALSE(Claims(Write(text, "a.txt")));
  EXPECT_TRUE(Claims(Write("Export\r\nline 2\r\n" + ArisRecord("x", 16, 16), "b.asc"))) << "a marker on line 3";
  EXPECT_FALSE(Claims(Write("Export\r\nline 2\r\nline 3\r\n" + ArisRecord("x", 16, 16), "c.asc")));

  struct Case {
    std::string rev, model;
    // Two events are claimed; the other two each spoil one half, the revision or the model, so
    // both must fit.
    bool claimed;
  } events[] = {{"1.2", "MARIS 3", true}, {"1.0", "EDNS-X", true}, {"2.0", "MARIS 3", false}, {"1.2", "OTHER", false}};
  for (const Case& c : events) {
    SCOPED_TRACE(c.rev + " " + c.model);
    const std::string path = Write(SensorEvent(c.rev, c.model), "event.xml");
    EXPECT_EQ(Claims(path), c.claimed);
    if (!c.claimed) continue;
    EXPECT_EQ(Call(READER_INFO, path), 1);
    EXPECT_EQ(std::string(g_ReadInstrumentInfo), "model=\"" + c.model + "\"");
    EXPECT_EQ(Call(READER_OPEN, path), 0) << "no record: the chain passes the file on";
  }
  // The info text depends on what the last probe found, so this claim has to come before the info
  // call.
  EXPECT_TRUE(Claims(Write(text, "a.asc")));
  EXPECT_EQ(Call(READER_INFO, folder_ / "a.asc"), 1);
  EXPECT_EQ(std::string(g_ReadInstrumentInfo), "ARIS Text File") << "a later probe forgets the model";
}

TEST_F(ArisTextTest, OpenCountsRecordsAndGathersTheReportedIsotopes) {
  // A planted position makes the clearing done by the open visible further down.
  ASSERT_TRUE(g_TimeSeries.SetGps(kGpsLatitude, 2, 51.5));
  const std::string text = "Export\r\n" + ArisRecord("first", 16, 16) + kIsotopes + ArisRecord("second", 16, 16) +
                           ArisRecord("third", 16, 16);
  ASSERT_EQ(Open(Write(text, "a.asc")), 3);
  for (int r = 1; r <= 3; ++r) {
    const size_t marker = [&] {
      size_t at = 0;
      // Takes r steps from marker to marker. Searching from at + 1 skips the marker just found and
      // loses nothing at the start, since the text begins with "Export".
      for (int k = 0; k < r; ++k) at = text.find("!----", at + 1);
      return at;
    }();
    // A record's position is the start of the line after its marker. For record 1 that is 8 bytes
    // of "Export" line plus 19 of marker line, so 27.
    EXPECT_EQ(positions_[r], static_cast<int64_t>(text.find('\n', marker) + 1)) << "record " << r;
  }
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 2), 0.0);
  EXPECT_EQ(g_ReadAnalysisText,
            "Nuclides Reported in File: \r\nCs137     Activity ( 5 )   Threat = Industrial\r\nCo60");
  EXPECT_EQ(g_ArisShortList, "  Reported in File:   Cs137,  Co60");

  // A second spectrum's open leaves the displayed file's list alone.
  ASSERT_EQ(OpenUnclaimed(Write("Export\r\n" + ArisRecord("other", 16, 16), "b.asc"), READER_OPEN_SECOND), 1);
  // The analysis text is reset by either kind of open, while the short list belongs to the
  // displayed file and survives.
  EXPECT_EQ(g_ReadAnalysisText, "");
  EXPECT_EQ(g_ArisShortList, "  Reported in File:   Cs137,  Co60");
}

TEST_F(ArisTextTest, RecordsTakeTheirTimesGainCountsAndTheShortListOnRecordTwo) {
  // The first record states fewer channels than it holds, the second has its times on the date
  // line, and the third states more than it holds.
  const std::string text = "Export\r\n" + ArisRecord("first", 256, 1024) + kIsotopes +
                           ArisRecord("second", 1024, 1024, true) + ArisRecord("third", 1024, 512);
  ASSERT_EQ(Open(Write(text, "a.asc")), 3);

  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, "first");
  EXPECT_EQ(g_ReadStartDate, "Mon Jan 05");
  EXPECT_EQ(g_ReadStartTime, "10:15:30");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.5);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 301.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 2.93);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 0.0);
  EXPECT_EQ(g_ReadChannelCount, 1024) << "a stated count below 512 gives way to the counts read";
  EXPECT_EQ(Counts()[1023], 1024);
  // The isotope lines follow record 1 in the file, yet the list is handed out with record 2.
  EXPECT_EQ(g_ReadReportedNuclides, "");

  ASSERT_EQ(Read(2), 2);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 300.5) << "the times on the date line itself";
  EXPECT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(g_ReadReportedNuclides, "  Reported in File:   Cs137,  Co60");
  ASSERT_EQ(Read(2, READER_READ_SECOND), 2);
  EXPECT_EQ(g_ReadReportedNuclides, "") << "only the displayed file's record 2";

  // The third states 1024 channels but holds 512 counts: the rest are zero, not record 2's.
  ASSERT_EQ(Read(3), 3);
  ASSERT_EQ(g_ReadChannelCount, 1024);
  EXPECT_EQ(Counts()[511], 512);
  // Stops at the first wrong channel instead of reporting up to 512 failures.
  for (int c = 512; c < 1024; ++c) ASSERT_EQ(Counts()[static_cast<size_t>(c)], 0.0) << c;
}

TEST_F(ArisTextTest, ARecordWithoutASpectrumFailsAndAHugeStatedCountIsHeld) {
  // Record 1 has times but no spectrum header, so a search running past the next marker would pick
  // up the 600 counts of record 2.
  std::string text = "Export\r\n!---- Record ----\r\nno spectrum\r\nMon Jan 05 10:15:30\r\n  1 1 1024\r\n" +
                     ArisRecord("stated too many", 99999, 600);
  // The open counts markers without checking for a spectrum, so the unreadable record keeps its
  // number.
  ASSERT_EQ(Open(Write(text, "a.asc")), 2);
  EXPECT_EQ(Read(1), 0) << "the next record's spectrum is not taken";
  ASSERT_EQ(Read(2), 2);
  EXPECT_EQ(g_ReadChannelCount, kReadChannelCapacity);
}

}  // namespace
