// The SAM940 reader on synthesised files: detection, the instrument text, the open's records,
// nuclides and calibration, record reads (channel lists, times, a record's own end), and the load
// with its own install of the first record and the step to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "readers/n42/N42Fixture.h"
#include "readers/portal/Sam940.h"

namespace {

using namespace n42test;

// Type, maker and model are what detection looks for; the identifier and probe serve the
// instrument text.
const std::string kInformation =
    "<InstrumentInformation>" + El("InstrumentType", "RadionuclideIdentifier") + El("Manufacturer", "Princeton Gamma-Tech") +
    El("InstrumentModel", "SAM940") + El("InstrumentID", "SN-17") + El("ProbeType", "NaI 2x2") + "</InstrumentInformation>";

std::string Nuclide(const std::string& name, const std::string& confidence, const std::string& description) {
  return "<Nuclide>" + El("NuclideName", name) + El("NuclideIDConfidenceIndication", confidence) +
         El("NuclideIDConfidenceDescription", description) + "</Nuclide>";
}

// Am241 is described as "not present" and must be missing from the remark and the analysis text,
// while the other two are listed.
const std::string kNuclides = "<AnalysisResults><NuclideAnalysis>" + Nuclide("Cs137", "80", "Identified") +
                              Nuclide("Am241", "10", "not present") + Nuclide("K40", "60", "Possible") +
                              "</NuclideAnalysis></AnalysisResults>";

// A spectrum record of the given children.
std::string Record(const std::vector<std::string>& body, const std::string& id = "s") {
  // The record position found by the open lies directly after this tag's closing bracket, which
  // the open's test checks through the ID.
  return "<Spectrum ID=\"" + id + "\">\n" + Lines(body) + "</Spectrum>";
}

// The calibration is written offset first, so 0.5 is the offset and 3.0 the gain. With counted
// zeroes, "7 0 3 9" stands for 7, three zeros and 9.
const std::vector<std::string> kTimedRecord = {
    El("SourceType", "Item"), El("StartTime", "2010-03-04T10:20:30.5Z"), El("RealTime", "PT61.5S"),
    El("LiveTime", "PT60S"), PolyCalibration("0.5 3.0"), Channels("7 0 3 9", true)};

// The nuclides follow all the records, so a reader that stops at a record's end has not met them
// yet.
std::string File(const std::vector<std::string>& records, const std::string& information = kInformation) {
  std::vector<std::string> body = {"<Measurement>", information};
  body.insert(body.end(), records.begin(), records.end());
  body.push_back(kNuclides);
  body.push_back("</Measurement>");
  return Document(body);
}

class Sam940 : public N42Test {
 protected:
  // Record and position matter to the reads; the other calls here leave them at 0.
  int Call(int mode, const std::string& path, int record = 0, int64_t position = 0) {
    return g_SpectrumReader.ReadN42Sam940(ShortReaderRequest{mode, record, path, position});
  }
  // Detect (must claim), open, and the positions as the loader keeps them; the record count.
  int OpenFile(const std::string& text) {
    path_ = Write(text, "sam.n42");
    EXPECT_EQ(Call(READER_DETECT, path_), 1) << "not claimed";
    return Call(READER_OPEN, path_);
  }
  // This needs OpenFile first, which stores the path and fills the record positions.
  int ReadRecord(int record) { return Call(READER_READ, path_, record, g_ScanRecordPositions.Get(record)); }
  // Counts start at element 1. A negative channel count is taken as 0, as it would otherwise put
  // the range's end before its start.
  std::vector<double> Counts() const {
    return std::vector<double>(g_ReadCounts + 1, g_ReadCounts + 1 + std::max(g_ReadChannelCount, 0));
  }
  std::string path_;
};

TEST_F(Sam940, DetectionNeedsModelTypeAndMakerInTheFirstTags) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
  // Each of the 90 elements has an opening and a closing tag. One block leaves room for the signs
  // within the first 200 tags; two blocks make 360 and push them out.
  const std::string padding = [] {
    std::string p;
    for (int i = 0; i < 90; ++i) p += "<Pad>x</Pad>";  // 180 tags
    return p;
  }();
  // Values match in any case, and "Princeton" is enough for the maker. A file without records is
  // still claimed, since detection looks only at the instrument signs. The last case cuts off the
  // first line, which holds the XML declaration.
  struct Case {
    const char* name;
    std::string text;
    int claimed;
  } cases[] = {
      {"all three signs", File({Record(kTimedRecord)}), 1},
      {"upper-case values", File({}, "<InstrumentInformation>" + El("InstrumentType", "RADIONUCLIDEIDENTIFIER") +
                                         El("Manufacturer", "PRINCETON") + El("InstrumentModel", "sam940") + "</InstrumentInformation>"),
       1},
      {"another model", File({}, "<InstrumentInformation>" + El("InstrumentType", "RadionuclideIdentifier") +
                                     El("Manufacturer", "Princeton") + El("InstrumentModel", "SAM935") + "</InstrumentInformation>"),
       0},
      {"no maker", File({}, "<InstrumentInformation>" + El("InstrumentType", "RadionuclideIdentifier") +
                                El("InstrumentModel", "SAM940") + "</InstrumentInformation>"),
       0},
      {"signs after the first 200 tags", Document({"<Measurement>", padding, padding, kInformation, "</Measurement>"}), 0},
      {"signs within the first 200 tags", Document({"<Measurement>", padding, kInformation, "</Measurement>"}), 1},
      {"no XML declaration", File({}).substr(File({}).find('\n') + 1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text, "detect.n42")), c.claimed) << c.name;
}

TEST_F(Sam940, OpenFindsRecordsNuclidesAndCalibration) {
  const std::string text = File({Record(kTimedRecord, "a"), Record({Channels("1 2")}, "b")});
  ASSERT_EQ(OpenFile(text), 2);
  for (int r = 1; r <= 2; ++r) {
    const int64_t at = g_ScanRecordPositions.Get(r);
    // The seven characters before the position are the end of the record's own tag, such as
    // ID="a">, so the position is where its content begins.
    EXPECT_EQ(text.substr(static_cast<size_t>(at) - 7, 7), std::string("ID=\"") + (r == 1 ? "a" : "b") + "\">") << r;
  }
  EXPECT_EQ(g_ReadRemark, "Nuclides Reported:   Cs137   K40");
  EXPECT_EQ(g_ReadAnalysisText, "Nuclides Reported:\r\nCs137   80   (Identified)\r\nK40   60   (Possible)");
  // The coefficients are stored highest order first: element 3 is the gain and element 4 the
  // offset.
  const double calibration[5] = {0.0, 0.0, 0.0, 3.0, 0.5};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(g_ReadCalibCoeffs[k], calibration[k]) << k;
  EXPECT_EQ(g_ReadDevicePath, "SAM940/");

  // Clearing the text first proves that the information call fills it by itself.
  g_ReadInstrumentInfo[0] = '\0';
  EXPECT_EQ(Call(READER_INFO, path_), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Model: SAM940  Ident: SN-17  Probe: NaI 2x2  ");

  // The instrument signs alone give no record, so the open returns 0 although detection would
  // claim such a file.
  EXPECT_EQ(Call(READER_OPEN, Write(Document({"<Measurement>", kInformation, "</Measurement>"}), "none.n42")), 0);
}

TEST_F(Sam940, ReadTakesTimesDateSourceAndChannels) {
  ASSERT_EQ(OpenFile(File({Record(kTimedRecord)})), 1);
  EXPECT_EQ(ReadRecord(1), 1);
  EXPECT_EQ(g_ReadStartDate, "04-Mar-2010");
  // The zone letter is set off from the seconds by a blank.
  EXPECT_EQ(g_ReadStartTime, "10:20:30.5 Z");
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 61.5);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 60.0);
  EXPECT_EQ(g_ReadSourceType, 3);
  EXPECT_EQ(g_ReadSourceTypeText, "Item");
  EXPECT_EQ(Counts(), (std::vector<double>{7, 0, 0, 0, 9}));
  EXPECT_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_EQ(g_ReadRemark, "Nuclides Reported:   Cs137   K40");
  // With no neutron data in the record the count is -1, which keeps it apart from a measured 0.
  EXPECT_EQ(g_ReadNeutronCounts, -1.0);
}

TEST_F(Sam940, ChannelListsReadOneNumberPerTokenWithinTheSpectrum) {
  // Six digits and a blank for each of 4096 channels make 28672 characters, so a fixed limit on
  // the text's length would lose the upper channels.
  std::string sixDigits;
  for (int c = 0; c < 4096; ++c) sixDigits += std::to_string(100000 + c) + " ";
  // Five more than the 9000 channels a spectrum holds.
  std::string tooMany;
  for (int c = 0; c < 9005; ++c) tooMany += "1 ";
  // In "0 -5000 7 0 0 5" neither run moves the channel, so 7 and 5 land side by side. In "4 0 1e12
  // 6" the run fills the spectrum to channel 9000, the 6 is dropped and status 234 reports the
  // cut.
  struct Case {
    const char* name;
    std::string channelData;
    std::vector<double> first;
    int count;
    int status;
  } cases[] = {
      {"counted zeroes", Channels("7 0 3 9", true), {7, 0, 0, 0, 9}, 5, 0},
      {"runs of 0 or less advance nothing", Channels("0 -5000 7 0 0 5", true), {7, 5}, 2, 0},
      {"a run past the spectrum stops at its end", Channels("4 0 1e12 6", true), {4, 0}, 9000, 234},
      {"decimal fractions are one channel each", Channels("12.5 7"), {12.5, 7}, 2, 0},
      {"a long list keeps its upper channels", Channels(sixDigits), {100000, 100001}, 4096, 0},
      {"at most 9000 channels", Channels(tooMany), {1, 1}, 9000, 234},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that a 234 from an earlier one cannot pass for this one's.
    g_ReadStatusCode = 0;
    ASSERT_EQ(OpenFile(File({Record({c.channelData})})), 1) << c.name;
    ReadRecord(1);
    EXPECT_EQ(g_ReadChannelCount, c.count) << c.name;
    const std::vector<double> got = Counts();
    // The comparison below takes a range of this length from the result, so a shorter result must
    // stop the test here.
    ASSERT_GE(got.size(), c.first.size()) << c.name;
    EXPECT_EQ(std::vector<double>(got.begin(), got.begin() + static_cast<long>(c.first.size())), c.first) << c.name;
    EXPECT_EQ(g_ReadStatusCode, c.status) << c.name;
  }
  // A shorter list after the longest: the channels it does not reach are cleared.
  ASSERT_EQ(OpenFile(File({Record({Channels("1 2")})})), 1);
  ReadRecord(1);
  // The 9000-channel list left a 1 in this element.
  EXPECT_EQ(g_ReadCounts[4096], 0.0);
}

TEST_F(Sam940, EachRecordReadsOnlyItselfFromAClearedResult) {
  ASSERT_EQ(OpenFile(File({Record({El("RealTime", "PT5S")}), Record(kTimedRecord), Record({Channels("1 2 3")})})), 3);
  // The first record has no channel data: it shows none, not the next record's.
  ReadRecord(1);
  // A record without channel data shows two empty channels.
  EXPECT_EQ(g_ReadChannelCount, 2);
  EXPECT_EQ(g_ReadCounts[1], 0.0);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 5.0);
  // A record without times after one with them does not keep the earlier values.
  ReadRecord(2);
  // Reading the full record directly before this one puts values in place that must not carry
  // over.
  ReadRecord(3);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  // A missing time reads as 0.02 s, not as 0.
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 0.02);
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_EQ(g_ReadSourceTypeText, "");
  // ... but keeps the file's calibration.
  EXPECT_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_EQ(g_ReadCalibCoeffs[4], 0.5);
}

TEST_F(Sam940, AReadOfAFileNotOpenedFindsItsCalibration) {
  ASSERT_EQ(OpenFile(File({Record(kTimedRecord)})), 1);
  // Taken before the reset, which clears the stored positions. The other file has the same text,
  // so the position fits it as well.
  const int64_t position = g_ScanRecordPositions.Get(1);
  const std::string other = Write(File({Record(kTimedRecord)}), "other.n42");
  ResetAllStores();
  // With nothing left from an open, the read has to find the calibration and the nuclides itself,
  // although the nuclides lie beyond the record's end.
  EXPECT_EQ(Call(READER_READ, other, 1, position), 1);
  EXPECT_EQ(g_ReadCalibCoeffs[3], 3.0);
  EXPECT_EQ(g_ReadRemark, "Nuclides Reported:   Cs137   K40");
}

class Sam940Load : public LoadFixture {};

TEST_F(Sam940Load, TheClaimInstallsTheFirstRecordAndSteppingReadsTheNext) {
  const std::string text = File({Record(kTimedRecord), Record({El("SourceType", "Background"), Channels("4 5 6")})});
  // The name comes first in this fixture's Write, unlike in the Sam940 fixture above.
  Load(Write("sam.n42", text));
  ASSERT_EQ(g_LoadedByN42Sam940, 1);
  EXPECT_EQ(g_RecordCount, 2);
  EXPECT_EQ(g_FileDevicePath, "SAM940/");
  EXPECT_STREQ(g_RecordDates[1], "04-Mar-2010");
  // The record's description puts the source type before the remark; the caption shows the remark
  // alone.
  EXPECT_STREQ(g_RecordDescriptions[1], "Item:  Nuclides Reported:   Cs137   K40");
  EXPECT_EQ(g_RecordCaption, "Nuclides Reported:   Cs137   K40");
  EXPECT_EQ(g_PrimaryChannelCount, 5);
  const double expected[] = {7, 0, 0, 0, 9};
  // Stored counts begin at element 1, hence the shift by one.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(g_PrimaryCounts[c + 1], expected[c]) << c;
  EXPECT_EQ(g_RecordCalibCoeffs.gain[1], 3.0);
  EXPECT_EQ(g_RecordCalibCoeffs.offset[1], 0.5);
  EXPECT_EQ(g_FileInstrumentInfo, std::string("Model: SAM940  Ident: SN-17  Probe: NaI 2x2  "));

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_EQ(g_PrimaryChannelCount, 3);
  EXPECT_EQ(g_PrimaryCounts[1], 4.0);
  // Background has code 1, where the first record's Item has 3.
  EXPECT_EQ(g_ReadSourceType, 1);
}

}  // namespace
