// The bare-number text readers: Type_5, Type_6 with its TKA form, and Type_3.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

#include "platform/LocalTime.h"
#include "support/ReaderTestBase.h"
#include "support/TkaLayout.h"

namespace {

std::string Numbers(int count, const char* gap = " ") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + (i < count ? gap : "");
  return text;
}

class Type5Test : public ReaderTestBase<&SpectrumReader::ReadTextType5> {};
class Type6Test : public ReaderTestBase<&SpectrumReader::ReadCanberraTka> {};
class Type3Test : public ReaderTestBase<&SpectrumReader::ReadTextType3> {};

// Both probes run the same byte scan; each row says what Type_5 and Type_6 make of a start.
struct ProbeCase {
  const char* what;
  std::string bytes;
  bool type5;
  bool type6;
};

TEST(NumberTextProbes, ByteClassTable) {
  const std::vector<ProbeCase> cases = {
      {"ten on a line (Type_6 counts only ended lines)", Numbers(10), true, true},
      {"ten on a line, line end", Numbers(10) + "\r\n", true, false},
      {"nine on a line", Numbers(9), false, true},
      {"one a line", Numbers(12, "\n"), false, true},
      {"one a line with empty lines", "5\n\n6\r\n7\n", false, true},
      {"exponent without sign", "1.5e3 " + Numbers(10), true, true},
      {"exponent with sign", "1.5e+3 " + Numbers(10), true, true},
      {"exponent with sign, one a line", "1.5e+3\n2\n", false, true},
      {"exponent without sign, one a line", "1.5e3\n2\n", false, true},
      {"exponent without digits", "1.5e\n2\n", false, false},
      {"two exponents", "1e5e3\n2\n", false, false},
      {"two commas in a row", "1,2,,3 " + Numbers(10), false, false},
      {"comma, blank, comma", "1,2, ,3 " + Numbers(10), true, false},
      {"repeated point", "1.2.3 " + Numbers(10) + "\n", true, false},
      {"letter", Numbers(10) + " x", false, false},
      {"starts with a blank", " " + Numbers(10), false, false},
      {"starts with a sign", "-1 " + Numbers(10) + "\n", true, false},
      {"one number on the first line", "1\n" + Numbers(10) + "\n", false, false},
      {"byte-order mark", "\xEF\xBB\xBF" + Numbers(10), true, false},
      {"byte-order mark, one a line", "\xEF\xBB\xBF" + Numbers(10, "\n"), false, false},
      {"empty", "", false, false},
  };
  platform::testing::ScratchFolder folder;
  for (const ProbeCase& c : cases) {
    const std::string path = folder / "probe.num";
    ASSERT_TRUE(platform::WriteWholeFile(path, c.bytes));
    EXPECT_EQ(g_SpectrumReader.ReadTextType5({READER_DETECT, 0, path, 0}), c.type5 ? 1 : 0) << c.what;
    EXPECT_EQ(g_SpectrumReader.ReadCanberraTka({READER_DETECT, 0, path, 0}), c.type6 ? 1 : 0) << c.what;
  }
}

TEST_F(Type5Test, ReadsEveryNumberAfterTheMark) {
  ASSERT_EQ(Open(Write("\xEF\xBB\xBF" "1 2,3\r\n4 1.5e+1 6 7 8 9 10 11\n", "x.num")), 1);
  ASSERT_EQ(Call(READER_INFO, path_), 1);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Text Data File: Type_5");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3, 4, 15, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(g_ReadStartDate, "NA");
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);
  // The number text ends at the first byte no number uses.
  ASSERT_EQ(OpenUnclaimed(Write("1 2 3 x 4 5", "y.num")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 3}));
  OpenUnclaimed(Write("x 1 2", "z.num"));
  EXPECT_EQ(Read(1), 0);
}

TEST_F(Type6Test, TkaTimesFromTheFirstTwoLines) {
  const std::string text = "120\n125\n0\n3\n9\n";
  ASSERT_EQ(Open(Write(text, "x.tka")), 1);
  Call(READER_INFO, path_);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Canberra (Toolkit) TKA File");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{0, 0, 0, 3, 9}));
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 120);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 125);

  ASSERT_EQ(Open(Write(text, "x.txt")), 1);
  Call(READER_INFO, path_);
  EXPECT_STREQ(g_ReadInstrumentInfo, "Text Data File: Type_6");
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{120, 125, 0, 3, 9}));
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02);
}

TEST_F(Type6Test, TkaTimesOnlyWhenTheyMakeSense) {
  for (const auto& [text, first] : std::vector<std::pair<std::string, double>>{{"0\n5\n7\n", 0}, {"9\n5\n7\n", 9}}) {
    ASSERT_EQ(Open(Write(text, "x.TKA")), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(Counts()[0], first) << text;
    EXPECT_DOUBLE_EQ(g_ReadLiveTime, 0.02) << text;
  }
  Open(Write("7\n", "one.tka"));
  EXPECT_EQ(Read(1), 0);
}

TEST_F(Type6Test, GeneratedTkaFile) {
  TkaLayout tka;
  ASSERT_EQ(Open(Write(tka.Text(), "gen.TKA")), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(g_ReadChannelCount, tka.counts + 2);
  double sum = 0;
  for (double v : Counts()) sum += v;
  EXPECT_EQ(sum, static_cast<double>(tka.Sum()));
  EXPECT_DOUBLE_EQ(g_ReadLiveTime, 3385.54);
  EXPECT_DOUBLE_EQ(g_ReadRealTime, 3403.67);
}

TEST_F(Type3Test, ProbeWantsTheNameAndOneLineOfNumbers) {
  EXPECT_TRUE(Claims(Write(Numbers(11), "a.txt")));
  EXPECT_TRUE(Claims(Write(Numbers(11) + "\r\n\r\n", "a.ASC ")));
  EXPECT_TRUE(Claims(Write(Numbers(11), "aTXT")));
  EXPECT_FALSE(Claims(Write(Numbers(11), "a.dat")));
  EXPECT_FALSE(Claims(Write(Numbers(10), "a.txt")));
  EXPECT_FALSE(Claims(Write(Numbers(11) + " a", "a.txt")));
  EXPECT_TRUE(Claims(Write(Numbers(11) + " 1E3", "a.txt")));
  EXPECT_FALSE(Claims(Write(Numbers(11) + "\n\n\n", "a.txt")));
}

TEST_F(Type3Test, PowerOfTwoTrimAndValueLimit) {
  for (const auto& [values, channels] : std::vector<std::pair<int, int>>{{257, 256}, {266, 266}, {40000, 32900}, {255, 255}}) {
    ASSERT_EQ(Open(Write(Numbers(values), "t.txt")), 1);
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_ReadChannelCount, channels) << values;
    EXPECT_EQ(Counts().back(), channels) << values;
  }
}

TEST_F(Type3Test, OnlyTheBlankSeparatesAndTheDateIsTheFileTime) {
  const std::string path = Write("1 2\n3 4 5 6 7 8 9 10 11 12", "t.asc");
  const time_t stamp = platform::MakeLocalTime(2021, 3, 4, 17, 6, 7);
  const utimbuf times{stamp, stamp};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
  ASSERT_EQ(Open(path), 1);
  ASSERT_EQ(Read(1), 1);
  EXPECT_EQ(Counts(), (std::vector<double>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(g_ReadStartDate, "03/04/2021");
  EXPECT_EQ(g_ReadStartTime, "05:06:07 PM");
}

}  // namespace
