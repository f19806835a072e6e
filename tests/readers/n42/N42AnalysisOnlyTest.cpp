// The analysis-only reader on synthesised identification results: its claim, the results the open
// collects, the record read (time stamp, neutron rate, spectrum or the empty stand-in), and the
// load of such files through the probe chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42AnalysisOnly.h"
#include "readers/n42/N42Fixture.h"

namespace {

using namespace n42test;

// An identification result: the analysis block with `nuclides` (elements), then `after`.
std::string ResultDocument(const std::vector<std::string>& nuclides, const std::vector<std::string>& after = {},
                           const std::string& library = "<Library name=\"Acme ID Library\">") {
  // The `library` argument is an opening tag and its closing tag is written here, so a caller
  // passes `<Library ...>` and not a self-closing element. The nuclides end up inside the library,
  // while `after` lands outside the analysis block, next to it.
  std::string text = "<?xml version=\"1.0\"?>\n<IdentificationResult>\n<NuclideAnalysis>\n" + library + "\n";
  text += Lines(nuclides) + "</Library>\n</NuclideAnalysis>\n" + Lines(after);
  return text + "</IdentificationResult>\n";
}

// The blanks around the name are deliberate: the expected results line starts with "Cs-137", so
// the open has to trim the name before joining it to the type and confidence.
const std::vector<std::string> kCs137 = {
    "<Nuclide>", El("NuclideName", " Cs-137 "), El("NuclideType", "Industrial"),
    El("NuclideIDConfidenceIndication", "9"), El("NuclideIDConfidenceDescription", "High"), "</Nuclide>"};

// A result whose nuclide name follows `fillers` empty elements.
std::string NameAfter(int fillers) {
  // Tags are counted from the XML declaration: declaration, root, analysis block and library make
  // four, so 25 fillers put the name at tag 30 and 26 put it at tag 31.
  std::vector<std::string> elements(static_cast<size_t>(fillers), "<Filler/>");
  elements.push_back(El("NuclideName", "K-40"));
  return ResultDocument(elements);
}

class AnalysisOnly : public N42Test {
 protected:
  // Modes from READER_READ upwards ask for record 1 and the lower ones for record 0, which relies
  // on the numeric order of the mode constants. The position is 0 throughout, matching the one
  // record position the open stores.
  int Call(int mode, const std::string& path) {
    return g_SpectrumReader.ReadN42AnalysisOnly(ReaderRequest{mode, mode >= READER_READ ? 1 : 0, path, 0, ""});
  }
  // Claim (must succeed), open and read record 1; the read's result.
  int ReadText(const std::string& text, int mode = READER_READ) {
    // A failed claim or open is reported but does not stop the helper, so the read still runs and
    // its result comes back. The caller then checks the g_Read globals, which the next read
    // overwrites.
    const std::string path = Write(text, "result.xml");
    EXPECT_EQ(Call(READER_DETECT, path), 1) << "not claimed";
    EXPECT_EQ(Call(READER_OPEN, path), 1);
    return Call(mode, path);
  }
};

// Files of the other formats must be refused first, because a claim here would take them from
// their own readers. The cases below then vary one property of a good result at a time.
TEST_F(AnalysisOnly, ClaimsResultsNearTheStartWithANamedNuclide) {
  for (const char* folder : {"n42", "n42-2011", "spe", "chn", "csv", "cnf"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANTOREL_FIXTURES) + "/" + folder)) {
      EXPECT_EQ(Call(READER_DETECT, entry.path().string()), 0) << entry.path();
    }
  }
  const std::string good = ResultDocument(kCs137);
  // The comment takes 308 bytes with its line end, which pushes the whole result beyond the
  // stretch in which the claim looks for it.
  const std::string late = "<!--" + std::string(300, '.') + "-->\n" + good;
  std::string zeroFirst = good;
  // The zero byte goes in through the counted insert, so the string keeps the text after it and
  // the analysis block still follows in full.
  zeroFirst.insert(good.find("<NuclideAnalysis>"), 1, '\0');
  struct Case {
    const char* name;
    std::string text;
    int claimed;
  } cases[] = {
      {"a named nuclide", good, 1},
      {"results after byte 300", late, 0},
      {"a zero byte before them", zeroFirst, 0},
      {"a blank name", ResultDocument({El("NuclideName", "   ")}), 0},
      {"name at tag 30", NameAfter(25), 1},
      {"name at tag 31", NameAfter(26), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(READER_DETECT, Write(c.text, "result.xml")), c.claimed) << c.name;
}

TEST_F(AnalysisOnly, OpenCollectsTheLibraryAndTheNuclideLines) {
  std::vector<std::string> nuclides = kCs137;
  // With neither type nor confidence, this nuclide's line in the results is just its name.
  nuclides.push_back(El("NuclideName", "K-40"));
  // A later library name replaces the earlier one, so the instrument line is expected to show this
  // one and not "Acme ID Library".
  nuclides.push_back("<Library name=\"Second Library\"/>");
  const std::string path = Write(ResultDocument(nuclides), "result.xml");
  EXPECT_EQ(Call(READER_OPEN, path), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Second Library");
  EXPECT_EQ(g_ReadAnalysisText,
            "Analysis Results in File:\r\nCs-137   Industrial   Confidence: 9 (High)\r\nK-40");
  EXPECT_EQ(g_ScanRecordPositions.Get(1), 0);
  // The open for a second spectrum and the read for a sum return 0 even for a file that the plain
  // open accepts.
  EXPECT_EQ(Call(READER_OPEN_SECOND, path), 0);
  EXPECT_EQ(Call(READER_READ_FOR_SUM, path), 0);
  // The library name is kept up to the instrument line's capacity.
  Call(READER_OPEN, Write(ResultDocument(kCs137, {}, "<Library name=\"" + std::string(1500, 'L') + "\">"), "long.xml"));
  EXPECT_EQ(std::string(g_ReadInstrumentInfo), std::string(999, 'L'));
}

// A complete date turns into day, month name and year with either dots or hyphens in the file.
// Month 13 has no name, so day and year are left joined as "052010"; a date without a day keeps
// its order and gets a hyphen for the dot.
TEST_F(AnalysisOnly, ReadTakesTheTimeStampAndTheNeutronRate) {
  struct Case {
    const char* stamp;
    const char* time;
    const char* date;
  } cases[] = {
      {"14:02:33-2010.11.05", "14:02:33", "05-Nov-2010"},
      {" 14:02:33 - 2010-11-05 ", "14:02:33", "05-Nov-2010"},
      {"14:02:33-2010.13.05", "14:02:33", "052010"},
      {"14:02:33-2010.11", "14:02:33", "2010-11"},
  };
  for (const Case& c : cases) {
    // The document has no calibration, so the gain of 1.5 checked below comes from the reader. The
    // rate is stored as the neutron count unchanged, with a time of 60.
    ASSERT_EQ(ReadText(ResultDocument(kCs137, {El("Timestamp", c.stamp), El("MeanNeutronCountRate", " 12.5 ")})), 1);
    EXPECT_EQ(g_ReadStartTime, c.time) << c.stamp;
    EXPECT_EQ(g_ReadStartDate, c.date) << c.stamp;
    EXPECT_EQ(g_ReadNeutronCounts, 12.5);
    EXPECT_EQ(g_ReadNeutronTime, 60.0);
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 1.5);
  }
}

TEST_F(AnalysisOnly, ChannelDataListsAreReadWhole) {
  std::string fiveDigits;
  // The values run from 10000 to 26383, so with its blank a count takes six characters and the
  // list 98,304, a long text that must arrive without being cut.
  for (int c = 0; c < 16384; ++c) fiveDigits += std::to_string(10000 + c % 90000) + " ";
  struct Case {
    const char* name;
    std::string element;
    std::vector<double> first;
    int channels;
    bool truncated;
  } cases[] = {
      {"plain", Channels("1 2 3"), {1, 2, 3}, 3, false},
      {"one count a line", Channels("4\n5\r\n6\r7"), {4, 5, 6, 7}, 4, false},
      {"counted zeroes", Channels("5 0 3 7", true), {5, 0, 0, 0, 7}, 5, false},
      {"a negative run", Channels("0 -5000 7", true), {7}, 1, false},
      {"a run past the capacity", Channels("5 0 1e300 7", true), {5, 0, 0}, n42::kChannelCapacity, true},
      {"16,384 five-digit counts", Channels(fiveDigits), {10000, 10001}, 16384, false},
  };
  // In the counted form a zero is followed by the length of its run: "5 0 3 7" gives 5, three
  // zeroes and 7, which is five channels. A run of 1e300 fills up to the capacity and sets the
  // truncated status; a negative run adds no channel.
  for (const Case& c : cases) {
    ASSERT_EQ(ReadText(ResultDocument(kCs137, {c.element})), 1) << c.name;
    EXPECT_EQ(g_ReadChannelCount, c.channels) << c.name;
    // Counts start at index 1 of the global array, so expected element k is compared with index 1
    // + k.
    for (size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(g_ReadCounts[1 + k], c.first[k]) << c.name << " channel " << k;
    EXPECT_EQ(g_ReadStatusCode == kReadTruncated, c.truncated) << c.name;
    EXPECT_EQ(g_ReadAnalysisText, "") << c.name;
  }
}

TEST_F(AnalysisOnly, WithoutChannelDataTheRecordIsEmptyAndPointsToTheResults) {
  // A leftover count is planted inside the 1,024 channels of the empty record, so the read has to
  // clear the array and not merely set the channel count.
  g_ReadCounts[500] = 9.0;
  for (int mode : {READER_READ, READER_READ_SECOND}) {
    ASSERT_EQ(ReadText(ResultDocument(kCs137), mode), 1);
    EXPECT_EQ(g_ReadChannelCount, 1024);
    EXPECT_EQ(g_ReadCounts[500], 0.0);
    EXPECT_EQ(g_ReadAnalysisText, kAnalysisOnlyNoSpectra);
    EXPECT_EQ(g_ReadCalibCoeffs[n42::kGain], 1.5);
  }
}

class AnalysisOnlyLoad : public LoadFixture {};

// The nuclide lines are looked for in the file's analysis text, since the record's own text is
// empty when there is a spectrum.
TEST_F(AnalysisOnlyLoad, ResultsWithAndWithoutASpectrumLoadAsOneRecord) {
  Load(Write("spectrum.xml", ResultDocument(kCs137, {El("Timestamp", "14:02:33-2010.11.05"), Channels("1 2 3 4")})));
  ASSERT_EQ(g_LoadedByN42AnalysisOnly, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 4);
  EXPECT_NE(g_FileAnalysisText.find("Cs-137   Industrial   Confidence: 9 (High)"), std::string::npos);

  // Loading again in the same test shows that the 4 channels of the first file do not carry over:
  // this record has the 1,024 empty ones.
  Load(Write("results.xml", ResultDocument(kCs137)));
  ASSERT_EQ(g_LoadedByN42AnalysisOnly, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_NE(g_FileAnalysisText.find("Cs-137"), std::string::npos);
}

}  // namespace
