// The ARAM event reader on synthesised events of both forms: detection, the instrument text, the
// records and count-rate profile of the open, and the record reads with their neutron pairing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"
#include "readers/portal/AramXml.h"

namespace {

using namespace n42test;

const char* kPlainHead = "<?xml version=\"1.0\" ?>\n";
const char* kHeadedHead = "20100312 10:20:30\nGamma Event\nVersion 2.1\n";

// An event: a gamma section of a background then a sample spectrum, a neutron section with one
// background and one sample count, and a calibration of detector "1".
std::string Event(const char* head, const std::string& sampleCounts = "1 2 3 4",
                  const std::string& profile = "", const std::string& calibrationDetector = "1") {
  return std::string(head) + "<event monitor_name=\"Lane 4\" monitor_type=\"ARAM\" version=\"2.1\">\n" +
         "<info unit=\"x\" date=\"20110102\" time=\"03:04:05\"/>\n" +
         "<gamma type=\"mca\" id=\"mca.1\">\n<background>\n<channels size=\"4\" realtime=\"2000\" livetime=\"1500\">9 9 9 9</channels>\n</background>\n" +
         "<sample>\n<channels size=\"4\" realtime=\"3000\" livetime=\"2500\">" + sampleCounts + "</channels>\n" + profile +
         "</sample>\n</gamma>\n" +
         "<neutron>\n<background>\n<counts total=\"7\" livetime=\"2000\"/>\n</background>\n<sample>\n<counts total=\"12\" livetime=\"3000\"/>\n</sample>\n</neutron>\n" +
         "<Calibration><Mca>" + calibrationDetector + "</Mca><Coefficients>0.5 3 0.001</Coefficients></Calibration>\n</event>\n";
}

class Aram : public N42Test {
 protected:
  int Call(int mode, const std::string& path, int record = 0) {
    return g_SpectrumReader.ReadAramXml(ShortReaderRequest{mode, record, path, 0});
  }
  int Open(const std::string& text, const std::string& name = "event.xml") {
    path_ = Write(text, name);
    EXPECT_EQ(Call(READER_DETECT, path_), 1) << "not claimed";
    Call(READER_INFO, path_);
    info_ = g_ReadInstrumentInfo;
    return Call(READER_OPEN, path_);
  }
};

TEST_F(Aram, DetectionOfBothFormsOnly) {
  EXPECT_EQ(Call(READER_DETECT, Write(Event(kPlainHead))), 1);
  EXPECT_EQ(Call(READER_DETECT, Write(Event(kHeadedHead))), 1);
  EXPECT_EQ(Call(READER_DETECT, Write(Event("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"))), 0);
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
}

TEST_F(Aram, RecordsRemarksNeutronsAndCalibration) {
  ASSERT_EQ(Open(Event(kPlainHead)), 2);
  EXPECT_EQ(info_, "Monitor Name: LANE 4:  Monitor Type: ARAM:  Ver: 2.1");
  EXPECT_EQ(Call(READER_READ, path_, 1), 1);
  EXPECT_EQ(g_ReadRemark, "Background");
  EXPECT_EQ(Counts(), (std::vector<double>{9, 9, 9, 9}));
  EXPECT_EQ(g_ReadNeutronCounts, 7.0);
  EXPECT_EQ(g_ReadStartDate, "01-02-2011");
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);
  Call(READER_READ, path_, 2);
  EXPECT_EQ(g_ReadRemark, "Sample");
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(g_ReadNeutronCounts, 12.0);
  EXPECT_EQ(g_ReadNeutronTime, 3.0);
  EXPECT_EQ(g_ReadLiveTime, 2.5);

  // A plain file's calibration of another detector does not apply; a headed file takes it.
  Open(Event(kPlainHead, "1 2 3 4", "", "2"));
  Call(READER_READ, path_, 2);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 0.0);
  Open(Event(kHeadedHead, "1 2 3 4", "", "2"), "headed.xml");
  Call(READER_READ, path_, 2);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 3.0);
  EXPECT_EQ(g_ReadStartDate, "03-12-2010") << "a headed file takes its date from the first line";
}

TEST_F(Aram, ChannelTexts) {
  struct Case {
    std::string counts;
    std::vector<double> channels;
  } cases[] = {
      {"12.0 13.0", {12, 13, 0, 0}},  // one channel per number
      {"5", {5, 0, 0, 0}},             // the size counts
  };
  for (const Case& c : cases) {
    Open(Event(kPlainHead, c.counts));
    Call(READER_READ, path_, 2);
    EXPECT_EQ(Counts(), c.channels) << c.counts;
  }
  // A size beyond every channel store stays within it.
  std::string text = Event(kPlainHead);
  text.replace(text.find("size=\"4\" realtime=\"3000\""), 8, "size=\"100000\"");
  Open(text);
  Call(READER_READ, path_, 2);
  EXPECT_LE(g_ReadChannelCount, 33000);
}

TEST_F(Aram, ReadTakesItsOwnFilesForm) {
  const std::string plain = Write(Event(kPlainHead, "1 2 3 4", "", "2"), "plain.xml");
  Call(READER_DETECT, plain);
  Call(READER_OPEN, plain);
  Call(READER_READ, plain, 2);
  const double gain = g_ReadCalibCoeffs[n42::kGain];
  Call(READER_DETECT, Write(Event(kHeadedHead), "headed.xml"));
  Call(READER_READ, plain, 2);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], gain);
}

TEST_F(Aram, CountRateProfile) {
  const std::string profile =
      "<counts size=\"10\">10 10 10 10 10 20 20 20 20 20</counts>\n<realtime size=\"10\">200 200 200 200 200 200 200 200 200 200</realtime>\n";
  ASSERT_EQ(Open(Event(kPlainHead, "1 2 3 4", profile)), 2);
  EXPECT_EQ(g_ProfilePresent, 1);
  EXPECT_EQ(g_GammaDetectorCount, 1);
  EXPECT_EQ(g_TimeBinChartCount, 2);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 50.0);
  EXPECT_DOUBLE_EQ(g_TimeSeries.Value(SeriesKind::Gamma, 1, 2), 100.0);
  // Lists of different lengths build nothing.
  const std::string uneven = "<counts size=\"2\">10 10</counts>\n<realtime size=\"1\">200</realtime>\n";
  Open(Event(kPlainHead, "1 2 3 4", uneven));
  EXPECT_EQ(g_ProfilePresent, 0);
  EXPECT_EQ(g_GammaDetectorCount, 0);
}

}  // namespace
