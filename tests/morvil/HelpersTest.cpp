/*
 * Exercises the helpers that search, clean and parse the text and bytes of spectrum files. Some
 * change a string in place, some copy one file to another in a scratch folder, and others read or
 * fill a TSpectrum record. Most expectations are exact outputs, so a blank or line end more or
 * less fails a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MorvilTestSupport.h"
#include "morvil/ReaderHelpers.h"
#include "morvil/Spectrum.h"
#include "morvil/StreamHelpers.h"

using namespace morvil;

namespace {

// Gives a case its own record, so that no field set by one case reaches the next.
std::unique_ptr<TSpectrum> NewRecord() { return std::make_unique<TSpectrum>(); }

// Builds consecutively numbered lines: Lines(1, 3) gives "1 7", "2 7" and "3 7", each ended by CR
// LF.
std::string Lines(int from, int count, const char* tail = " 7") {
  std::string t;
  for (int i = 0; i < count; ++i) t += std::to_string(from + i) + tail + "\r\n";
  return t;
}

}  // namespace

TEST(MorvilStreamHelpers, SearchesFindTextsUpToTheLastByte) {
  const std::string s = "abcXYZ";
  StreamMatch m = FindBytes(s, "XYZ", 0);
  ASSERT_TRUE(m.found);  // a text ending at the last byte
  EXPECT_EQ(m.at, 3u);
  EXPECT_EQ(m.after, 6u);
  EXPECT_FALSE(FindBytes(s, "XYZ", 0, 2).found);  // the limit is the last offset tried
  // A failed search still sets the offset: it is the size of the text, here 6.
  m = FindBytes(s, "Q", 1);
  EXPECT_FALSE(m.found);
  EXPECT_EQ(m.at, 6u);
  EXPECT_FALSE(FindBytes(s, "abcXYZ!", 0).found);
  EXPECT_FALSE(FindBytes("", "a", 0).found);

  // SpectrumData begins with the name searched for but is a different tag, so the first match must
  // be the Spectrum that carries an attribute.
  const std::string xml = "<SpectrumData>1</SpectrumData><Spectrum Type=\"PHA\">2</Spectrum><Spectrum>";
  m = FindXmlTag(xml, "<Spectrum>", 0);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.at, xml.find("<Spectrum "));
  EXPECT_EQ(m.attributes, "Type=\"PHA\"");
  EXPECT_EQ(GetXmlAttribute(m.attributes, "Type"), "PHA");
  EXPECT_EQ(GetXmlAttribute(m.attributes, "Kind"), "");
  EXPECT_EQ(ReadElementText(xml, m.after), "2");
  // Starting after the previous match finds the last tag. It closes the text, so the offset after
  // it equals the size.
  m = FindXmlTag(xml, "<Spectrum", m.after);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.attributes, "");
  EXPECT_EQ(m.after, xml.size());
  EXPECT_FALSE(FindXmlTag("<Spectrum", "<Spectrum>", 0).found);  // nothing follows the name

  // Offset 10 is just past the opening tag. Blanks and line ends around the value are trimmed; in
  // the second text nothing follows the "<", and the result is empty.
  EXPECT_EQ(ReadElementText("<LiveTime> PT300S\r\n</LiveTime>", 10), "PT300S");
  EXPECT_EQ(ReadElementText("<LiveTime> PT300S <", 10), "");
}

// The block starts at offset 512 with its kind, 5, followed by 0x20; asking for kind 1 must not
// find it.
TEST(MorvilStreamHelpers, CnfBlocksNeedTheirKindAndRoomAfterThem) {
  std::string s(3 * 512, '\0');
  s[512] = 5;
  s[513] = 0x20;
  size_t at = 0;
  ASSERT_TRUE(ProbeCnfBlock(s, 5, 0, at));
  EXPECT_EQ(at, 512u);
  EXPECT_FALSE(ProbeCnfBlock(s, 1, 0, at));
  // At 1036 bytes the 512-byte block still lies wholly inside the string, yet it is refused
  // because 512 + 524 is not below 1036.
  s.resize(512 + 524);  // the block's offset plus 524 must stay below the size
  EXPECT_FALSE(ProbeCnfBlock(s, 5, 0, at));
}

TEST(MorvilStreamHelpers, InPlaceCleanUps) {
  // The last comment is never closed, so it stays in the text.
  std::string s = "A<!-- one -->B<!--two-->C<!-- open";
  StripXmlComments(s);
  EXPECT_EQ(s, "ABC<!-- open");
  s = "a\r\nb\tc>   d> e";
  // Breaks and tabs become blanks first, so that the last step has only blanks to remove after
  // each ">". CR LF counts as one break and gives one blank.
  LineBreaksToBlanks(s);
  TabsToBlanks(s);
  CollapseBlanksAfterTags(s);
  EXPECT_EQ(s, "a b c>d>e");
  // A CR alone ends a line too: the numbers either side stay apart.
  s = "35\r7 27\r\n40\n\r1";
  // LF followed by CR is two breaks, unlike CR LF, hence the two blanks before the 1.
  LineBreaksToBlanks(s);
  EXPECT_EQ(s, "35 7 27 40  1");
  s = "x&amp;y&amp;";
  ReplaceInStream(s, "&amp;", "&");
  EXPECT_EQ(s, "x&y&");
  ReplaceInStream(s, "&", "");
  EXPECT_EQ(s, "xy");
  // A replacement holding the searched text replaces each occurrence once and ends.
  EXPECT_EQ(ReplaceAll("a.b.", ".", ".."), "a..b..");
}

TEST(MorvilStreamHelpers, StringHelpers) {
  EXPECT_EQ(CloseTag("<Live>"), "</Live>");
  EXPECT_EQ(XmlElement("<Live> ", "300"), "<Live> 300</Live>");
  EXPECT_EQ(AddXmlAttribute("<Spectrum>", "Type=\"PHA\""), "<Spectrum Type=\"PHA\">");
  // 16 marks a character that is no hex digit; lower-case letters are not accepted.
  const std::pair<char, int> hex[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 16}, {'G', 16}};
  for (auto [c, v] : hex) EXPECT_EQ(HexDigitValue(c), v) << c;
  EXPECT_FALSE(NotBlank(" \t "));
  EXPECT_TRUE(NotBlank(" x "));

  auto s = NewRecord();
  // The title is cut at the "]": the text before it stays and the text after it becomes the
  // description.
  s->Title = "Sample]Description";
  SplitTitle(*s);
  EXPECT_EQ(s->Title, "Sample");
  EXPECT_EQ(s->SampleDescription, "Description");
  // An opening bracket, nothing after the closing one, or no bracket at all leaves both fields
  // alone. The "d" would reveal a description that was overwritten.
  for (const char* kept : {"[a]b", "ends]", "plain"}) {
    s->Title = kept;
    s->SampleDescription = "d";
    SplitTitle(*s);
    EXPECT_EQ(s->Title, kept);
    EXPECT_EQ(s->SampleDescription, "d");
  }
  s->SourceText = "one two one";
  // The final "one" has no blank after it, so it does not match and remains.
  RemoveFromSourceText(*s, "one ");
  EXPECT_EQ(s->SourceText, "two one");
}

TEST(MorvilStreamHelpers, CountedZeroesPackRunsOfZeroes) {
  auto s = NewRecord();
  s->ChannelCount = 6;
  const float counts[] = {5, 0, 0, 0, 7, 0};
  for (int i = 0; i < 6; ++i) s->Counts[i + 1] = counts[i];
  // A run of zeroes becomes a 0 and its length: three zeroes give 0, 3, and even a single one
  // gives 0, 1. Counts are stored from index 1.
  EXPECT_EQ(PackCountedZeroes(*s), (std::vector<float>{5, 0, 3, 7, 0, 1}));
  s->ChannelCount = 1024;
  std::fill(s->Counts, s->Counts + 1025, 0.0f);
  EXPECT_EQ(PackCountedZeroes(*s), (std::vector<float>{0, 1024}));
}

TEST(MorvilStreamHelpers, FileCleanUps) {
  platform::testing::ScratchFolder folder;
  const std::string in = folder / "in.txt", out = folder / "out.txt";
  morvil_test::WriteFile(in, "Header line\r\n1,2\t3\r\n\r\n  , \r\n4: 5\r\n6 x\r\n");
  ASSERT_TRUE(CleanNumericLines(in, out));
  // Lines without numbers or with other text are dropped. Commas, tabs and colons turn into
  // blanks, and each kept line ends in an extra blank.
  EXPECT_EQ(morvil_test::ReadFile(out), "1 2 3 \r\n4  5 \r\n");
  ASSERT_TRUE(TabsCommasToBlanks(in, out));
  // This helper keeps every line and leaves the colon; only tabs and commas change.
  EXPECT_EQ(morvil_test::ReadFile(out), "Header line\r\n1 2 3\r\n\r\n    \r\n4: 5\r\n6 x\r\n");
  EXPECT_FALSE(CleanNumericLines(folder / "missing.txt", out));

  std::string value;
  morvil_test::WriteFile(in, "a=1\r\nLive time (s):  12.5 \r\nLive time (s): 99\r\n");
  ASSERT_TRUE(FindKeyValueInTextFile(in, "Live time (s):", value));
  // The first line with the key wins over the later 99, and the value is trimmed.
  EXPECT_EQ(value, "12.5");
  EXPECT_FALSE(FindKeyValueInTextFile(in, "Real time", value));
}

TEST(MorvilStreamHelpers, IndexColumnIsRemovedOnlyFromALongEnoughRun) {
  platform::testing::ScratchFolder folder;
  const std::string in = folder / "in.txt", out = folder / "out.txt";
  int first = 0, last = 0;

  morvil_test::WriteFile(in, Lines(0, 1024));
  ASSERT_TRUE(StripIndexColumn(in, out, first, last));
  // The column runs from 0 to 1023, but the range is reported as channels 1 to 1024.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 1024);
  std::string sevens;
  for (int i = 0; i < 1024; ++i) sevens += "7\r\n";
  EXPECT_EQ(morvil_test::ReadFile(out), sevens);

  struct Case {
    int runLines;
    int expectedLast;
  };
  // A run of 100 lines is too short: the call succeeds, the column stays and the range is 0 to 0.
  // With 300 the column goes. The repeated "5 9" lines end the run.
  for (Case c : {Case{100, 0}, Case{300, 300}}) {
    morvil_test::WriteFile(in, Lines(1, c.runLines) + "5 9\r\n5 9\r\n5 9\r\n");
    ASSERT_TRUE(StripIndexColumn(in, out, first, last)) << c.runLines;
    EXPECT_EQ(last, c.expectedLast) << c.runLines;
    EXPECT_EQ(first, c.expectedLast ? 1 : 0) << c.runLines;
    EXPECT_EQ(morvil_test::ReadFile(out).substr(0, 5), c.expectedLast ? "7\r\n7\r" : "1 7\r\n") << c.runLines;
  }

  morvil_test::WriteFile(in, Lines(1, 3) + "text\r\n");
  EXPECT_FALSE(StripIndexColumn(in, out, first, last));
  // Numbers far past any integer type neither overflow nor make a run.
  morvil_test::WriteFile(in, "1e300 1\r\n-1e300 2\r\n9e18 3\r\n" + Lines(0, 5));
  ASSERT_TRUE(StripIndexColumn(in, out, first, last));
  EXPECT_EQ(first, 0);
}

TEST(MorvilReaderHelpers, IsoDatesAndMonths) {
  struct Case {
    const char* text;
    const char* date;
    const char* zone;
  };
  // "Z" becomes +00:00, a fraction is cut to two digits, and a missing zone leaves the zone text
  // empty. Without a "T" and digits in their places the date is empty.
  const Case cases[] = {
      {"2010-03-04T05:06:07Z", "03/04/2010 05:06:07", "+00:00"},
      {" 2010-03-04T05:06:07.123-05:00 ", "03/04/2010 05:06:07.12", "-05:00"},
      {"2010-03-04T05:06:07", "03/04/2010 05:06:07", ""},
      {"2010-03-04 05:06:07", "", ""},
      {"2010-03-04Tab:06:07", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    auto s = NewRecord();
    EXPECT_EQ(ParseIsoDateTime(c.text, *s), c.date) << c.text;
    EXPECT_EQ(s->TimeZoneText, c.zone) << c.text;
  }
  // Case does not matter, but the name must have three letters: "Sept" gives "00".
  EXPECT_EQ(MonthNameToNumber("sep"), "09");
  EXPECT_EQ(MonthNameToNumber("Dec"), "12");
  EXPECT_EQ(MonthNameToNumber("Sept"), "00");
}

TEST(MorvilReaderHelpers, DefaultCalibrations) {
  auto s = NewRecord();
  s->ChannelCount = 256;
  s->EnergyCoefficients[3] = 9;
  SetDefaultCalibration(*s, kDefaultCalibrationGr130NaI);
  EXPECT_TRUE(s->CalibrationValid);
  EXPECT_DOUBLE_EQ(s->EnergyCoefficients[0], -21.84);
  // The scale is the channel count plus one, 257 for 256 channels, and is squared for the
  // quadratic term. Coefficient 3 is not part of this calibration and keeps its 9.
  EXPECT_DOUBLE_EQ(s->EnergyCoefficients[1], 3111.04 / 257);
  EXPECT_DOUBLE_EQ(s->EnergyCoefficients[2], 432.84 / (257.0 * 257.0));
  EXPECT_EQ(s->EnergyCoefficients[3], 9);
  SetDefaultCalibration(*s, kDefaultCalibrationGr135Czt);
  EXPECT_NEAR(s->EnergyCoefficients[0], 5.118965517241379, 1e-12);
  SetDefaultCalibration(*s, kDefaultCalibrationPagerX);
  EXPECT_EQ(s->WarningPresent, 1);
  EXPECT_EQ(s->WarningText, "A default energy calibration for the Pager-X has been applied to this spectrum");
  // The number 2 selects no calibration here, so the record stays uncalibrated.
  auto untouched = NewRecord();
  SetDefaultCalibration(*untouched, 2);
  EXPECT_FALSE(untouched->CalibrationValid);
}

TEST(MorvilReaderHelpers, CnfNumbers) {
  // 300 s as a negative count of 100-ns ticks: -3e9 = 0xFFFFFFFF'4D2FA200.
  EXPECT_NEAR(CnfDuration(~uint32_t{2999999999u}, 0xFFFFFFFFu), 300.0f, 1e-3);
  // The CNF epoch itself is 15018 days before day 0; one day later is -15017.
  EXPECT_DOUBLE_EQ(CnfDateTime(0, 0), -15018.0);
  // One day is 86400 s of 100-ns ticks. That exceeds 32 bits, so it is passed as a low and a high
  // word.
  const uint64_t day = 864000000000ull;
  EXPECT_NEAR(CnfDateTime(static_cast<uint32_t>(day), static_cast<uint32_t>(day >> 32)), -15017.0, 1e-9);
  EXPECT_EQ(SwapWords(0x12345678u), 0x56781234u);
  // 1.0 in VAX F-floating is stored as the words 0x4080, 0x0000.
  EXPECT_FLOAT_EQ(VaxSingle(0x00004080u), 1.0f);

  std::array<uint8_t, kPcfHeaderBytes> header;
  // The filler shows which bytes the reset writes: the first two must keep it.
  header.fill(0xEE);
  ResetPcfHeader(header);
  EXPECT_EQ(header[0], 0xEE);
  EXPECT_EQ(header[1], 0xEE);
  EXPECT_EQ(std::string(header.begin() + 2, header.begin() + 5), "DHS");
  EXPECT_EQ(header[5], ' ');
  EXPECT_EQ(header[64], 0);
  EXPECT_EQ(header[65], 0);
  EXPECT_EQ(header[66], ' ');
  // The OR is zero only if all four bytes are.
  EXPECT_EQ(header[236] | header[237] | header[238] | header[239], 0);
  EXPECT_EQ(header[255], ' ');
}
