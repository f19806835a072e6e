// The identiFINDER and RAIDER key-line .spc readers.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "stores/ChartStores.h"
#include "stores/LoadStores.h"
#include "support/ReaderTestBase.h"

namespace {

// An identiFINDER file: the header lines, then the keys of the read, then the counts.
std::string Identifinder(const std::string& header, const std::string& keys = "",
                         const std::string& counts = "1,2,3,4\n5,6\n") {
  return "SpectrumName            : nai_2919_x.spc\n" + header + "Length                  : 6\n" + keys + counts;
}

// A RAIDER file with the four identifying keys; `comment` goes before the SpectrumText line.
std::string Raider(const std::string& comment = "", const std::string& keys = "") {
  return "SpectrumName : r1\nDeviceId     : 77\nSurveyId     : 9\nCalibCoeff   : a=0.0 b=1.5 c=2.0\n" + comment +
         "SpectrumText : walk past\nLENGTH : 4\n" + keys + "10,20,30,40\n";
}

class IdentifinderTest : public ReaderTestBase<&SpectrumReader::ReadIdentifinderSpc> {};
class RaiderTest : public ReaderTestBase<&SpectrumReader::ReadRaiderSpc> {};

TEST_F(IdentifinderTest, ProbeNeedsCleanBytesThreeLineFeedsAndTheHeaderKeys) {
  const struct {
    std::string text;
    bool claimed;
  } cases[] = {
      {Identifinder(""), true},
      {"UUID                    : 1\nx : 1\nModelNumber             : identiFINDER 2\n", true},
      {"SpectrumName : a\tb\nLength : 3\n", false},  // two line feeds only
      {"SpectrumName : a~\nx\nLength : 3\n", false},
      {"SpectrumName : a\n\x10\nLength : 3\n", false},
      {"SpectrumName \nx\nLength : 3\n", false},  // no ':' on the first line
      {"SpectrumName: a\nx\nLength : 3\n", false},
      {"SpectrumName : a\n1\n2\n3\n4\n5\nLength : 3\n", false},  // key beyond the five lines
  };
  for (const auto& c : cases) EXPECT_EQ(Claims(Write(c.text, "a.spc")), c.claimed) << c.text;
}

TEST_F(IdentifinderTest, OpenNamesInstrumentAndDetector) {
  const struct {
    std::string text;
    std::string info;
    std::string device;
  } cases[] = {
      {Identifinder(""), "nai", "IDENTIFINDER/NAI/"},
      {Identifinder("ModelNumber             : identiFINDER 2\nSerialNumber            : 2919\n"),
       "identiFINDER 2  Serial: 2919", "IDENTIFINDER2/NAI/"},
      {Identifinder("ModelNumber             : RadHunter\nGammaDetector           : LaBr3\n"),
       "RadHunter  Type: LaBr3", "RADHUNTER/LABR3/"},
      {Identifinder("ModelNumber             : Unit\nSerialNumber            : 6537\n"), "Unit  Serial: 6537",
       "IDENTIFINDER/LABR3/"},
      {"SpectrumName : q.spc\nx\nLength : 2\nCalibPoint4 : 1\nCalibCoeff : a=1\n1,2\n", "Interceptor CZT",
       "INTERCEPTOR/CZT/"},
      {"SpectrumName : q.spc\nx\nLength : 2\nCalibPoint4 : 1\nCalibCoeff : a=1.000000 b=2.000000 c=3.000000\n1,2\n",
       "Detector Unknown", "FLIR/???"},
      {"SpectrumName : Field_1\nx\nLength : 2\nCalibPoint4 : 1\nCalibCoeff : a=1\n1,2\n", "Field",
       "IDENTIFINDER/???"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Open(Write(c.text, "a.spc")), 1) << c.text;
    EXPECT_EQ(info_, c.info) << c.text;
    EXPECT_EQ(g_ReadDevicePath, c.device) << c.text;
    EXPECT_EQ(g_FactoryBackground, 0);
  }
  ASSERT_EQ(Open(Write("SpectrumName : unit-BG.spc\nx\nLength : 2\n1,2\n", "a.spc")), 1);
  EXPECT_EQ(g_FactoryBackground, 1);
}

TEST_F(IdentifinderTest, ReadTakesTheKeysAndTheCounts) {
  const std::string keys =
      "RealTime   : 120.5\nLiveTime   : 100\nComment    : Truck 4\nStartTime  : 15.01.2009 10:11:12\n"
      "CalibCoeff : a=0.001 b=3.0 c=1.5\nNeutronCounts : 12\nNuclideID : Cs137\nNuclideID : K40\n"
      "GPSValid : yes\nGPS        : 51?30\"36'N / 0?7\"12'W\n";
  ASSERT_EQ(Open(Write(Identifinder("", keys), "a.spc")), 1);
  SoilCounts();
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(g_ReadCounts[7], 0.0);  // channel N is cleared as well
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 120.5);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 100);
  EXPECT_EQ(g_ReadStartDate, "15-Jan-2009");
  EXPECT_EQ(g_ReadStartTime, "10:11:12");
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], 0.001);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], 1.5);
  EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, 12);
  EXPECT_DOUBLE_EQ(g_ReadNeutronTime, 120.5);
  EXPECT_DOUBLE_EQ(g_ReadNeutronAlarmLevel, 1.0);
  EXPECT_EQ(g_ReadRemark, "Comment: Truck 4:   NuclideID: Cs137, K40");
  EXPECT_EQ(g_ReadAnalysisText, "Reported in File:  Cs137,  K40");
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLatitude, 1), 51.51, 1e-9);
  EXPECT_NEAR(g_TimeSeries.Gps(kGpsLongitude, 1), -(7.0 / 60 + 12.0 / 3600), 1e-9);

  // The second spectrum takes no position.
  g_TimeSeries.SetGps(kGpsLatitude, 1, 0.0);
  ASSERT_EQ(Read(1, READER_READ_SECOND), 1);
  EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 0.0);
}

TEST_F(IdentifinderTest, ValueRules) {
  const struct {
    std::string keys;
    double cubic, quadratic, gain, offset, neutrons, warn;
    std::string date, remark;
  } cases[] = {
      {"CalibCoeff : a=0.5 b=0.001 c=3.0 d=2.0\n", 0.5, 0.001, 3.0, 2.0, -1, 1e100, "NA", "No Description Provided"},
      {"NeutronCounts : none\nStartTime : 15-Jan-2009 1:2:3\n", 0, 0, 0, 0, -1, 1e100, "15-Jan-2009",
       "No Description Provided"},
      {"LiveTime : 4\nNeutronCounts : 0\nSpectrumText : walk\n", 0, 0, 0, 0, 0, 1e100, "NA", "SpectrumText: walk"},
      {"LiveTime : 8\nSumNeutrons : 3\nComment : None\nNuclideID : Co60\n", 0, 0, 0, 0, 3, 1e100, "NA",
       "NuclideID: Co60"},
      {"SumNeutrons : 3\nLiveTime : 11\n", 0, 0, 0, 0, 3, 1.0, "NA", "No Description Provided"},
      {"LiveTime : 6\nNeutronCounts : 3\nComment : ab\n", 0, 0, 0, 0, 3, 1.0, "NA", "No Description Provided"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Open(Write(Identifinder("", c.keys), "a.spc")), 1);
    ASSERT_EQ(Read(1), 1) << c.keys;
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[1], c.cubic) << c.keys;
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[2], c.quadratic) << c.keys;
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], c.gain) << c.keys;
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[4], c.offset) << c.keys;
    if (c.neutrons >= 0 || c.keys.find("Neutron") != std::string::npos) {
      EXPECT_DOUBLE_EQ(g_ReadNeutronCounts, c.neutrons) << c.keys;
    }
    EXPECT_DOUBLE_EQ(g_ReadNeutronAlarmLevel, c.warn) << c.keys;
    EXPECT_EQ(g_ReadStartDate, c.date) << c.keys;
    EXPECT_EQ(g_ReadRemark, c.remark) << c.keys;
  }
}

// The counts stop at the channel count and at the first line that is no count line; a file
// without a positive "LENGTH" gives no spectrum.
TEST_F(IdentifinderTest, CountBlockAndLength) {
  const struct {
    std::string text;
    int result;
    std::vector<double> counts;
  } cases[] = {
      {Identifinder("", "", "1,2,3,\n4,5,6,7,8\n"), 1, {1, 2, 3, 4, 5, 6}},
      {Identifinder("", "", "1,2\nend\n3,4\n"), 1, {1, 2, 0, 0, 0, 0}},
      {"SpectrumName : a\nx\nModelNumber             : m\n1,2,3\n", 0, {}},
      {"SpectrumName : a\nx\nLength : 0\n1,2,3\n", 0, {}},
      {"SpectrumName : a\nx\nLength : -5\n1,2,3\n", 0, {}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Open(Write(c.text, "a.spc")), 1);
    SoilCounts();
    EXPECT_EQ(Read(1), c.result) << c.text;
    if (c.result == 1) {
      EXPECT_EQ(Counts(), c.counts) << c.text;
    }
  }
  // An empty cell or a word is no count: named, and not a number in its channel (the load refuses
  // the record) rather than a 0 the file does not hold; the counts after it keep their channels.
  for (const char* cell : {"", "x"}) {
    ClearReadDamageNotes();
    ASSERT_EQ(Open(Write(Identifinder("", "", std::string("1,") + cell + ",3,\n4,5,6\n"), "a.spc")), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_TRUE(std::isnan(g_ReadCounts[2])) << cell;
    EXPECT_EQ(g_ReadCounts[3], 3.0);
    EXPECT_EQ(g_ReadCounts[6], 6.0);
    ASSERT_EQ(ReadDamageNotes().size(), 1u);
    EXPECT_EQ(ReadDamageNotes()[0], std::string("The cell of channel 1 holds no count: \"") + cell + "\".");
  }
  // A length beyond the counts' capacity reads no further than it.
  ASSERT_EQ(Open(Write("SpectrumName : a\nx\nLength : 99999999\n1,2\n", "a.spc")), 1);
  EXPECT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, kReadChannelCapacity);
}

TEST_F(RaiderTest, ProbeNeedsTheNameAndTheFourKeys) {
  const struct {
    std::string text;
    std::string name;
    bool claimed;
  } cases[] = {
      {Raider(), "x.spc", true},
      {Raider(), "x.SPC  ", true},
      {Raider(), "x.txt", false},
      {"SpectrumName : r1\nDeviceId     : 77\nCalibCoeff   : a=1\nSpectrumText : s\n", "x.spc", false},
      {"SpectrumName : r1\nDeviceId     : 77\nno colon\nSurveyId     : 9\nCalibCoeff   : a=1\nSpectrumText : s\n",
       "x.spc", false},
      {"SpectrumName : r1\nDeviceId     : 77\nSurveyId     : 9\nCalibCoeff   : a=1\n", "x.spc", false},
      {"SpectrumName: r1\nDeviceId     : 77\nSurveyId     : 9\nCalibCoeff   : a=1\nSpectrumText : s\n", "x.spc",
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(Claims(Write(c.text, c.name)), c.claimed) << c.text << c.name;
}

TEST_F(RaiderTest, CommentNamesTheCrystalInCapitalsOnly) {
  const struct {
    std::string comment;
    std::string device;
  } cases[] = {
      {"", "RAIDER/SPC"},
      {"Comment : NaI detector\n", "RAIDER/SPC"},
      {"COMMENT : NAI 3x3\n", "RAIDER/SPC/NAI"},
      {"comment : CZT and LABR\n", "RAIDER/SPC/CZT/LABR"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Open(Write(Raider(c.comment), "x.spc")), 1);
    EXPECT_EQ(info_, "RAIDER SPC File");
    EXPECT_EQ(g_ReadDevicePath, c.device) << c.comment;
  }
}

TEST_F(RaiderTest, ReadTakesNoPositionAndItsOwnDate) {
  const struct {
    std::string start;
    std::string date;
  } cases[] = {
      {"15.01.2009 10:11:12", "15-Jan-2009"},
      {"15-Jan-2009 10:11:12", "15-n-200"},  // counted from the first '-', as the instrument writes digits
      {"20090115 10:11:12", "20090115"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Open(Write(Raider("", "StartTime : " + c.start + "\nGPS        : 51?30\"36'N / 0?7\"12'W\n"), "x.spc")),
              1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadStartDate, c.date) << c.start;
    EXPECT_EQ(g_ReadStartTime, "10:11:12");
    EXPECT_EQ(Counts(), (std::vector<double>{10, 20, 30, 40}));
    EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[3], 1.5);
    EXPECT_EQ(g_ReadRemark, "SpectrumText: walk past");
    EXPECT_EQ(g_TimeSeries.Gps(kGpsLatitude, 1), 0.0);
  }
  ASSERT_EQ(Open(Write("SpectrumName : r\nDeviceId     : 1\nSurveyId     : 1\nCalibCoeff   : a=1\n"
                       "SpectrumText : s\nLENGTH : -4\n1,2\n",
                       "x.spc")),
            1);
  EXPECT_EQ(Read(1), 0);
}

class KeyLineSpcLoad : public LoadFixture {};

TEST_F(KeyLineSpcLoad, RowsFortyFiveAndFortySeven) {
  Load(Write("unit.spc", Identifinder("ModelNumber             : identiFINDER 2\nSerialNumber            : 2919\n")));
  EXPECT_EQ(Text(kRecordBoxId), "1  of  1");
  EXPECT_EQ(g_PrimaryChannelCount, 6);
  EXPECT_EQ(g_FileDevicePath, "IDENTIFINDER2/NAI/");

  Load(Write("raid.spc", Raider("COMMENT : NAI\n")));
  EXPECT_EQ(g_LoadedByRaiderSpc, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 4);
  EXPECT_EQ(g_FileDevicePath, "RAIDER/SPC/NAI");
}

// A negative length is no length: the load fails with the row's message.
TEST_F(KeyLineSpcLoad, NegativeLengthFailsTheLoad) {
  Load(Write("neg.spc", "SpectrumName : a\nx\nLength : -3\nComment : " + std::string(200, 'c') + "\n1,2,3\n"));
  EXPECT_EQ(g_FileDevicePath, "");
  ASSERT_EQ(host_->Boxes().size(), 1u);
  EXPECT_EQ(host_->Boxes()[0].text.rfind("No Spectra Found in file \"neg.spc\"", 0), 0u) << host_->Boxes()[0].text;
}

}  // namespace
