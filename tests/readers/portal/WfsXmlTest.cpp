// WFS measurement files opened through the loader, stepped through, and read for the waterfall.
#include <gtest/gtest.h>

#include <string>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/portal/WfsXml.h"

namespace {

// `samples` spectra "s 1 2" (s the sample number), the neutron measurement before them unless
// `spectraFirst`, and no neutron measurement when `neutrons` is empty.
std::string WfsText(int samples, const std::string& neutrons = "3 4 5 6 7", bool spectraFirst = false,
                    const std::string& start = "2012-05-17T10:20:30.000Z") {
  // Channel 0 of each spectrum is its sample number, so a test can tell from that one count which
  // sample a read returned. The neutron list has one value per sample in the same order; a caller
  // that changes `samples` has to pass a list of matching length.
  std::string text = "<wfs version=\"1\">\r\n<StartTime>" + start + "</StartTime>\r\n";
  text += "<SampleRealTime>PT0.5S</SampleRealTime>\r\n";
  std::string spectra;
  for (int s = 1; s <= samples; ++s) spectra += "<SpectrumMeasurement>" + std::to_string(s) + " 1 2</SpectrumMeasurement>\r\n";
  const std::string neutron =
      neutrons.empty() ? "" : "<DetectorMeasurement DetectorType=\"Neutron\">\r\n<GrossCounts>" + neutrons + "</GrossCounts>\r\n";
  text += spectraFirst ? spectra + neutron : neutron + spectra;
  return text + "</wfs>\r\n";
}

class WfsXmlLoad : public LoadFixture {};

// Loading leaves the last of the five samples current. The neutron figure in the file is
// multiplied by the sample time: the fifth value gives 7 x 0.5 = 3.5, the second 4 x 0.5 = 2.0.
TEST_F(WfsXmlLoad, OpensOnItsLastSampleAndStepsThroughTheOthers) {
  Load(Write("portal.xml", WfsText(5)));
  ASSERT_EQ(g_SystemType, 4);
  EXPECT_EQ(g_RecordCount, 5);
  EXPECT_EQ(g_CurrentRecord, 5);
  EXPECT_EQ(g_RecordChannelCounts[1], 3);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(0), 5.0);
  EXPECT_STREQ(g_RecordDates[1], "2012-05-17");
  EXPECT_STREQ(g_RecordTimes[1], "10:20:32.50Z");  // five half seconds after the start
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 0.5);
  EXPECT_DOUBLE_EQ(g_WfsSampleTime, 0.5);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 3.5);  // 7 over 0.5 s
  EXPECT_EQ(g_NeutronDataPresent, 1);
  EXPECT_DOUBLE_EQ(g_RecordCalibCoeffs.gain[1], 3.0);
  EXPECT_STREQ(g_FileInstrumentInfo, "Detector Unknown. XML format.");
  EXPECT_STREQ(g_RecordDescriptions[1], "No description provided.   ");

  // Stepping goes forward from the current record, so setting 1 makes the next read return sample
  // 2, whose time is 10:20:30 plus two half seconds.
  g_CurrentRecord = 1;
  ReadNextRecord();
  ASSERT_EQ(g_CurrentRecord, 2);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(0), 2.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 2.0);  // 4 over 0.5 s
  EXPECT_DOUBLE_EQ(g_RecordNeutronTimes[1], 0.5);
  EXPECT_STREQ(g_RecordTimes[1], "10:20:31.00Z");

  // With both sum flags at 0 the read still succeeds and keeps the channel count of 3, but stores
  // zeros for the neutrons and the counts.
  g_NeutronSumFlags[1] = 0;
  g_GammaSumFlags[1] = 0;
  ASSERT_EQ(ReadWfsXml("One_Only", 2), 0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 0.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronTimes[1], 0.0);
  EXPECT_EQ(g_RecordChannelCounts[1], 3);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(0), 0.0);
}

// The stores outlive a load, so the second file has to clear what the first one set. Counts of -1
// mark a record without neutrons, as distinct from a measured 0.
TEST_F(WfsXmlLoad, AFileWithoutNeutronsShowsNoneAfterOneWithThem) {
  Load(Write("first.xml", WfsText(3)));
  ASSERT_EQ(g_NeutronDataPresent, 1);
  Load(Write("second.xml", WfsText(3, "")));
  ASSERT_EQ(g_SystemType, 4);
  EXPECT_EQ(g_NeutronDataPresent, 0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], -1.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronTimes[1], 0.0);
}

TEST_F(WfsXmlLoad, SpectraWrittenBeforeTheNeutronsAreFoundInEveryRead) {
  Load(Write("portal.xml", WfsText(4, "3 4 5 6", true)));
  ASSERT_EQ(g_SystemType, 4);
  EXPECT_EQ(g_RecordCount, 4);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(0), 4.0);
  EXPECT_DOUBLE_EQ(g_RecordNeutronCounts[1], 3.0);
  // "One_Only" is no path: the read goes back to the file loaded above and takes sample 2 from it.
  ASSERT_EQ(ReadWfsXml("One_Only", 2), 0);
  EXPECT_EQ(g_RecordChannelCounts[1], 3);
  EXPECT_DOUBLE_EQ(g_LoadedCounts.Get(0), 2.0);
}

TEST_F(WfsXmlLoad, TimesOfDayFollowTheStartTimeAndItsZone) {
  struct Case {
    std::string start;
    int sample;
    const char* time;
  } cases[] = {
      {"2012-05-17T23:59:59.000Z", 3, "00:00:0.50Z"},  // past midnight, the date stays
      {"2012-05-17T12:29:59.000-", 2, "12:30:0.00 AM"},
      {"2012-05-17T13:05:06.750-", 1, "01:05:7.25 PM"},
  };
  // A start time ending in "Z" gives a 24-hour time with that letter, one ending in "-" a 12-hour
  // time. In the last case one sample of 0.5 s takes 13:05:06.750 to 01:05:7.25 PM; seconds below
  // ten have one digit before the point here.
  for (const Case& c : cases) {
    Load(Write("portal.xml", WfsText(3, "1 2 3", false, c.start)));
    ASSERT_EQ(ReadWfsXml("One_Only", c.sample), 0);
    EXPECT_STREQ(g_RecordTimes[1], c.time) << c.start;
    EXPECT_STREQ(g_RecordDates[1], "2012-05-17");
  }
}

// The sample time's four characters can say 9e99 s: the time of day comes out at once (taking the
// days off one by one never ended).
TEST_F(WfsXmlLoad, AHugeSampleTimeStillGivesATimeOfDay) {
  std::string text = WfsText(3);
  const std::string normal = "PT0.5S";
  text.replace(text.find(normal), normal.size(), "PT9e99S");
  Load(Write("portal.xml", text));
  ASSERT_EQ(ReadWfsXml("One_Only", 1), 0);
  EXPECT_STREQ(g_RecordTimes[1], "07:42:56.00Z");  // what is left of the days after 10:20:30 + 9e99 s
}

// Two blanks in a row enclose an empty value, which reads as 0, and so does a leading blank. Line
// breaks do not separate values: "1\r\n2\r\n3" is one piece, and its number ends at the first
// break.
TEST(WfsValueLists, BlanksAndOpeningBracketsCutTheValues) {
  struct Case {
    std::string text;
    std::vector<double> values;
  } cases[] = {
      {"1  2 3</x>", {1, 0, 2, 3}},
      {" 7<", {0, 7}},
      {"1\r\n2\r\n3<", {1}},
      {"4 5", {4, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(wfs::SpectrumValues(c.text, 0, 100), c.values) << c.text;
  EXPECT_EQ(wfs::SpectrumValues("1 2 3 4<", 0, 2).size(), 2u);
  double v = -9.0;
  // Positions count from 1. The bracket and the blank cut the text into "3", "4", "/GrossCounts>"
  // and "9", so position 4 is the 9.
  EXPECT_TRUE(wfs::ListValue("3 4</GrossCounts> 9", 0, 2, v));
  EXPECT_DOUBLE_EQ(v, 4.0);
  EXPECT_TRUE(wfs::ListValue("3 4</GrossCounts> 9", 0, 4, v));  // the list runs on past its element
  EXPECT_DOUBLE_EQ(v, 9.0);
  EXPECT_FALSE(wfs::ListValue("3 4", 0, 3, v));
}

// The two readers report failure differently: ReadWfsXml returns 1 for it and 0 for success,
// ReadWfsXmlForWaterfall returns 0 for failure and 1 for success.
TEST_F(WfsXmlLoad, DamagedAndMissingFilesAreRefusedWithTheirMessages) {
  // A file that ends right after its start-time tag reads no field past its end.
  g_CurrentFilePath[0] = '\0';
  const std::string cut = Write("cut.xml", "<wfs>\r\n<StartTime>");
  CopyBounded(g_CurrentFilePath, cut);
  EXPECT_EQ(ReadWfsXml(cut, 0), 1);
  EXPECT_EQ(ReadWfsXmlForWaterfall("Waterfall", 0), 0);

  const std::string missing = files_ / "missing.xml";
  CopyBounded(g_CurrentFilePath, missing);
  EXPECT_EQ(ReadWfsXml(missing, 0), 1);
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().caption, "Could Not Open File");

  const std::string path = Write("big.xml", WfsText(2));
  // Ten bytes are fewer than the file holds, which forces the memory message. The limit outlives
  // the test, so it is put back before the checks.
  const int64_t previous = wfs::SetBufferLimit(10);
  LoadQuietly(path);
  wfs::SetBufferLimit(previous);
  EXPECT_NE(g_SystemType, 4);
  bool said = false;
  for (const auto& box : host_->Boxes()) said = said || box.text == "Out of Memory Error!";
  EXPECT_TRUE(said);
}

// g_ReadCounts starts at element 1, so sample 3, "3 1 2", has its last channel in element 3.
// Sample 0 asks for the last sample, here the fourth.
TEST_F(WfsXmlLoad, TheWaterfallReadsSamplesFromTheStart) {
  Load(Write("portal.xml", WfsText(4, "3 4 5 6", true)));
  ASSERT_EQ(ReadWfsXmlForWaterfall("Waterfall", 3), 1);
  EXPECT_EQ(g_ReadChannelCount, 3);
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCounts[3], 2.0);
  ASSERT_EQ(ReadWfsXmlForWaterfall("Waterfall", 0), 1);
  EXPECT_DOUBLE_EQ(g_ReadCounts[1], 4.0);
}

}  // namespace
