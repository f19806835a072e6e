// The ARIS XML reader on synthesised sensor events: detection, the instrument and nuclide texts,
// one record per "Record" line, the record blocks and the PolyFit pairs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/portal/ArisXml.h"

namespace {

using namespace n42test;

const char* kBlock =
    "<Spectrum>\n! comment\n  Record 1\nFirst remark\n12 Mar 2010 10:20:30\n60.5 61.0 1024\n0 0 0 0 1.5\n1 2 3\n4 5\n!\n"
    "  Record 2\nSecond remark\n13 Mar 2010 11:00:00\n30 31 300\n0 0 0 0 3\n5 6 7\n!\n"
    "  Record 3\nThird remark\n14 Mar 2010 12:00:00\n30 31 300\n0 0 0 0 3\n8 9\n!\n</Spectrum>\n";

std::string ArisFile(const std::string& padding = "") {
  return std::string("<?xml version=\"1.0\"?>\n<ARIS>\n<Detector name=\"First\">\n<SensorEvent rev=\"1.0\">\n") +
         "<SensorData oemid=\"Acme\" model=\"AB-R\"/>\n" +
         "<Result texttype=\"IsotopeName\" text=\"Cs-137\" valuetype=\"Activity\" value=\"5\" ThreatDescription=\"Medical\"/>\n" +
         "<Result texttype=\"IsotopeName\" text=\"none\"/>\n" + "<PolyFit>\n0 1.5\n662 -2.0\n1460 3.25\n<!-- end of pairs -->\n</PolyFit>\n" +
         "</SensorEvent>\n</Detector>\n" + padding + "<Detector name=\"Second\">\n" + kBlock + "</Detector>\n</ARIS>\n";
}

class Aris : public N42Test {
 protected:
  int Call(int mode, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadArisXml(ShortReaderRequest{mode, record, path_, position});
  }
  int Open(const std::string& text) {
    path_ = Write(text, "event.xml");
    EXPECT_EQ(Call(READER_DETECT), 1) << "not claimed";
    return Call(READER_OPEN);
  }
  int Read(int record) { return Call(READER_READ, record, g_ScanRecordPositions.Get(record)); }
};

TEST_F(Aris, DetectionRefusesOtherFiles) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_EQ(g_SpectrumReader.ReadArisXml(ShortReaderRequest{READER_DETECT, 0, entry.path().string(), 0}), 0)
          << entry.path();
    }
  }
}

TEST_F(Aris, OpenTexts) {
  ASSERT_EQ(Open(ArisFile()), 3);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Acme;  Model: AB");
  EXPECT_EQ(g_ReadAnalysisText, "Nuclides found in File:\r\nCs-137;    Activity = 5;   Threat = Medical");
}

TEST_F(Aris, EachRecordLineIsItsOwnSpectrum) {
  ASSERT_EQ(Open(ArisFile()), 3);
  EXPECT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, "First remark    Detector = Second");
  EXPECT_EQ(g_ReadStartDate, "12 Mar 2010");
  EXPECT_EQ(g_ReadStartTime, "10:20:30");
  EXPECT_EQ(g_ReadLiveTime, 60.5);
  EXPECT_EQ(g_ReadChannelCount, 1024);  // the times line's count stands from 512 channels
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 1.5);
  EXPECT_EQ(g_ReadCounts[5], 5.0);
  EXPECT_EQ(Read(2), 2);
  EXPECT_EQ(Counts(), (std::vector<double>{5, 6, 7}));  // fewer than 512: the counts read
  EXPECT_EQ(g_ReadAnalysisText, "");                    // the nuclides are the first detector's
  EXPECT_EQ(Read(3), 3);
  EXPECT_EQ(g_ReadRemark, "Third remark    Detector = Second");
  EXPECT_EQ(Counts(), (std::vector<double>{8, 9}));
}

TEST_F(Aris, PolyFitPairsGetEnds) {
  ASSERT_EQ(Open(std::string(ArisFile()).replace(ArisFile().find("<Detector name=\"Second\">"), 24,
                                                 "<Detector name=\"Second\"><PolyFit>\n0 1.5\n662 -2.0\n1460 3.25\n<!-- end of pairs -->\n</PolyFit>")),
            3);
  Read(1);
  ASSERT_EQ(g_ReadDeviationPairCount, 5);
  EXPECT_EQ(g_ReadDeviationEnergies[0], -100000.0);
  EXPECT_EQ(g_ReadDeviations[0], 1.5);
  EXPECT_EQ(g_ReadDeviationEnergies[2], 662.0);
  EXPECT_EQ(g_ReadDeviations[2], -2.0);
  EXPECT_EQ(g_ReadDeviationEnergies[4], 1000000.0);
  EXPECT_EQ(g_ReadDeviations[4], 3.25);
}

TEST_F(Aris, DetectorFarIntoTheFileReadsItsFirstRecord) {
  ASSERT_EQ(Open(ArisFile(std::string(10000100, ' ') + "\n")), 3);
  ASSERT_GT(g_ScanRecordPositions.Get(1), 10000000);
  EXPECT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadRemark, "First remark    Detector = Second");
}

// A PolyFit block of fewer than ten lines, ended by a "!" line or by its end tag alone: the pairs
// stop there and the spectrum block after it still loads.
class ArisLoad : public LoadFixture {};

TEST_F(ArisLoad, ShortPolyFitBlocksEndAtTheirOwnEnd) {
  for (const char* end : {"!\n</PolyFit>\n", "</PolyFit>\n"}) {
    SCOPED_TRACE(end);
    const std::string text = std::string("<?xml version=\"1.0\"?>\n<ARIS>\n<Detector name=\"First\">\n") +
                             "<SensorEvent rev=\"1.0\">\n<SensorData oemid=\"Acme\" model=\"AB-R\"/>\n" +
                             "<PolyFit>\n0 1.5\n662 -2.0\n" + end + "<Spectrum>\n  Record 1\nFirst remark\n" +
                             "12 Mar 2010 10:20:30\n60.5 61.0 4\n0 0 0 0 1.5\n1 2 3 4\n!\n</Spectrum>\n" +
                             "</SensorEvent>\n</Detector>\n</ARIS>\n";
    Load(Write("event.xml", text));
    ASSERT_EQ(g_LoadedByArisXml, 1);
    EXPECT_EQ(g_RecordCount, 1);
    EXPECT_EQ(g_PrimaryChannelCount, 4);
    EXPECT_EQ(g_LoadedCounts.Get(3), 4.0);
    ASSERT_EQ(g_ReadDeviationPairCount, 4);
    EXPECT_EQ(g_ReadDeviationEnergies[1], 0.0);
    EXPECT_EQ(g_ReadDeviations[2], -2.0);
    EXPECT_EQ(g_ReadDeviationEnergies[3], 1000000.0);
  }
}

}  // namespace
