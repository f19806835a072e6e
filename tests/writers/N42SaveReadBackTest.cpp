// The N42 save of a displayed record read back through File › Open: the spectrum, the record's
// position and its start come back as they were saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "stores/ReadResultStores.h"
#include "writers/WriterTestSupport.h"
#include "writers/SaveDispatcher.h"

namespace {

class N42SaveReadBack : public LoadFixture {
 protected:
  // Saves the displayed spectrum as N42 into `name` and gives the file's text.
  std::string Save(const std::string& name) {
    const std::string path = files_ / name;
    host_->QueueSaveFile(path);
    SaveSpectrumAs(kSaveN42);
    return FileBytes(path);
  }
  static std::string Start(const std::string& xml) {
    const size_t from = xml.find("<StartDateTime>");
    if (from == std::string::npos) return "(none)";
    const size_t begin = from + std::string("<StartDateTime>").size();
    return xml.substr(begin, xml.find("</StartDateTime>", begin) - begin);
  }
};

TEST_F(N42SaveReadBack, ThePositionOfTheSavedRecordReadsBack) {
  Load(Write("placed.spe", MultiRecordSpeText(1)));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  ASSERT_EQ(g_CurrentRecord, 1);
  g_TimeSeries.SetGps(kGpsLatitude, 1, 45.5);
  g_TimeSeries.SetGps(kGpsLongitude, 1, -73.25);
  g_TimeSeries.SetGps(kGpsElevation, 1, 120.5);

  const std::string saved = files_ / "placed.n42";
  host_->QueueSaveFile(saved);
  SaveSpectrumAs(kSaveN42);
  ASSERT_TRUE(platform::FileExists(saved));

  g_TimeSeries.Clear();
  Load(saved);
  ASSERT_EQ(g_SpectrumLoaded, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 64);
  EXPECT_EQ(g_PrimaryCounts[1], 10.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 45.5);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsLongitude, 1), -73.25);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Gps(kGpsElevation, 1), 120.5);
}

// The record's description is kept in the measurement's remark and comes back as the description,
// markup characters and all; a record without one comes back named by its measurement.
TEST_F(N42SaveReadBack, TheDescriptionComesBackFromTheRemark) {
  Load(Write("described.spe", MultiRecordSpeText(1)));
  ASSERT_EQ(g_SpectrumLoaded, 1);
  std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", "Shielded <Cs-137> & lead");
  Save("described.n42");
  Load(files_ / "described.n42");
  ASSERT_EQ(g_SpectrumLoaded, 1);
  EXPECT_STREQ(g_RecordDescriptions[1], "Shielded <Cs-137> & lead");
  // Saved again, it stays.
  Save("again.n42");
  Load(files_ / "again.n42");
  EXPECT_STREQ(g_RecordDescriptions[1], "Shielded <Cs-137> & lead");

  std::snprintf(g_RecordDescriptions[1], kRecordDescriptionSize, "%s", "No Description Provided.");
  Save("plain.n42");
  Load(files_ / "plain.n42");
  EXPECT_STREQ(g_RecordDescriptions[1], "Saved1");
}

// A background-subtracted spectrum holds channels below 0; it reloads with every channel in its
// place and value, however many digits a negative value has and wherever it stands.
TEST_F(N42SaveReadBack, NegativeAndFractionalChannelsReadBackAsSaved) {
  std::vector<double> mixed(64);
  for (int c = 0; c < 64; ++c) mixed[c] = c % 4 == 0 ? -3.0 : c % 4 == 1 ? 2.5 : c % 4 == 2 ? 0.0 : c == 63 ? -0.5 : c;
  mixed[5] = -12.37;
  mixed[9] = -1234.5678;
  std::vector<double> lastOnly(64, 4.0);
  lastOnly[63] = -12.37;
  int run = 0;
  for (const std::vector<double>& values : {mixed, lastOnly}) {
    const std::string name = "subtracted" + std::to_string(++run);
    std::string text = "$SPEC_ID:\nsubtracted\n$MEAS_TIM:\n100 101\n$ENER_FIT:\n0 3\n$DATA:\n0 63\n";
    for (double v : values) text += platform::FormatPrintf("%.10g\n", v);
    Load(Write(name + ".spe", text));
    ASSERT_EQ(g_PrimaryChannelCount, 64);
    ASSERT_EQ(g_PrimaryCounts[64], values[63]);
    const std::string xml = Save(name + ".n42");
    Load(files_ / (name + ".n42"));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    ASSERT_EQ(g_PrimaryChannelCount, 64) << xml;
    for (int c = 0; c < 64; ++c) EXPECT_EQ(g_PrimaryCounts[c + 1], values[c]) << "channel " << c << "\n" << xml;
  }
}

// A start with a fraction and a zone, as instruments write it, survives loads and saves unchanged.
TEST_F(N42SaveReadBack, TheStartStaysTheSameOverSavesAndLoads) {
  Load(Write("timed.spe", MultiRecordSpeText(1)));
  std::string xml = Save("first.n42");
  const size_t old = xml.find("        <StartDateTime>");
  if (old != std::string::npos) xml.erase(old, xml.find('\n', old) + 1 - old);
  xml.insert(xml.find("        <RealTimeDuration>"), "        <StartDateTime>2015-10-12T12:50:00.0Z</StartDateTime>\r\n");
  std::string path = Write("zoned.n42", xml);
  for (int cycle = 1; cycle <= 2; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    Load(path);
    ASSERT_EQ(g_SpectrumLoaded, 1);
    const std::string name = "cycle" + std::to_string(cycle) + ".n42";
    EXPECT_EQ(Start(Save(name)), "2015-10-12T12:50:00.0Z");
    path = files_ / name;
  }
}

// A start loaded from an N42 2011 file and saved again: the zone is the one the file gives, whole,
// or none when it gives none; the end of a day is the start of the next.  The hand-held reader
// keeps 15 characters of the time and the system reader marks any zone after a fraction " Z", so
// the zone comes from what the read kept whole.
TEST_F(N42SaveReadBack, TheStartKeepsItsZoneThroughLoadAndSave) {
  struct Case {
    const char* file;  // the hand-held reader's file or the system reader's
    const char* start;
    const char* saved;
  } cases[] = {
      {"kromek.n42", "2019-05-15T21:15:00.25+05:30", "2019-05-15T21:15:00.25+05:30"},
      {"kromek.n42", "2019-05-15T21:15:00.2500+05:30", "2019-05-15T21:15:00.2500+05:30"},
      {"kromek.n42", "2019-05-15T21:15:00.12345-03:00", "2019-05-15T21:15:00.12345-03:00"},
      {"kromek.n42", "2019-05-15T16:12:04-0400", "2019-05-15T16:12:04-04:00"},
      {"kromek.n42", "2019-05-15T10:15:30Z", "2019-05-15T10:15:30Z"},
      {"kromek.n42", "2019-05-15T10:15:30", "2019-05-15T10:15:30"},
      {"kromek.n42", "2019-01-31T24:00:00", "2019-02-01T00:00:00"},
      {"kromek.n42", "2019-12-31T24:00:00-05:00", "2020-01-01T00:00:00-05:00"},
      {"SRPM.xml", "2010-01-27T10:15:30.5-05:00", "2010-01-27T10:15:30.5-05:00"},
      {"SRPM.xml", "2010-01-27T10:15:30.5+05:30", "2010-01-27T10:15:30.5+05:30"},
      {"SRPM.xml", "2010-01-27T12:50:00.0Z", "2010-01-27T12:50:00.0Z"},
      {"SRPM.xml", "2010-01-27T10:15:30.5", "2010-01-27T10:15:30.5"},
      {"SRPM.xml", "2010-01-31T24:00:00", "2010-02-01T00:00:00"},
      {"SRPM.xml", "2010-12-31T24:00:00.0Z", "2011-01-01T00:00:00.0Z"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.start);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(std::string(VANTOREL_FIXTURES) + "/n42-2011/" + c.file, text));
    const size_t at = text.find("<StartDateTime>") + std::string("<StartDateTime>").size();
    text.replace(at, text.find('<', at) - at, c.start);
    const std::string name = "zone" + std::to_string(++run);
    Load(Write(name + "." + std::string(c.file).substr(std::string(c.file).find('.') + 1), text));
    ASSERT_EQ(g_SpectrumLoaded, 1);
    EXPECT_EQ(Start(Save(name + ".n42")), c.saved);
  }
}

}  // namespace
