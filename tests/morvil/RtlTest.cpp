/*
 * Pins down the runtime helpers the library is built on: INI files, number and date text, string
 * and path functions, and the replacing save. The string functions count characters from 1, and
 * dates are day numbers with the time as a fraction. Most checks compare exact text, because these
 * results end up in files that other programs read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "MorvilTestSupport.h"
#include "morvil/rtl/IniFile.h"
#include "morvil/rtl/Rtl.h"

using namespace morvil;

TEST(MorvilRtl, IniReadsAnyLineEndAndWritesInPlace) {
  platform::testing::ScratchFolder folder;
  const std::string path = folder / "job.ini";
  // One file mixes a lone CR, CR LF and a lone LF as line ends, with a quoted value and blanks
  // around an equals sign.
  morvil_test::WriteFile(path, "[ReadAnyWriteSpe]\rOpenFileSpec = \"/a b/c.txt\" \r\n"
                               "Some Key=x=y\n\n[Other]\nk=1\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("readanywritespe", "OPENFILESPEC", "None"), "/a b/c.txt");
  // Only the first equals sign splits key from value.
  EXPECT_EQ(ini.ReadString("ReadAnyWriteSpe", "Some Key", "None"), "x=y");
  EXPECT_EQ(ini.ReadString("ReadAnyWriteSpe", "missing", "None"), "None");
  EXPECT_EQ(ini.ReadInteger("Other", "k", 7), 1);
  EXPECT_EQ(ini.ReadInteger("Other", "missing", 7), 7);
  // The CR and LF inside the value each become a blank, so the text after them stays part of this
  // value and cannot turn into a key of its own.
  ASSERT_TRUE(ini.WriteString("ReadAnyWriteSpe", "OpenFileSpec", "new\r\nErrorMessage=forged"));
  // A new key joins the end of its section, before the blank line; a new section goes to the end
  // of the file.
  ASSERT_TRUE(ini.WriteString("ReadAnyWriteSpe", "Added", "1"));
  ASSERT_TRUE(ini.WriteString("Morvil", "ErrorMessage", "No errors found"));
  EXPECT_EQ(morvil_test::ReadFile(path),
            "[ReadAnyWriteSpe]\r\nOpenFileSpec=new  ErrorMessage=forged\r\nSome Key=x=y\r\nAdded=1\r\n\r\n"
            "[Other]\r\nk=1\r\n[Morvil]\r\nErrorMessage=No errors found\r\n");
  ASSERT_TRUE(ini.EraseSection("other"));
  // Rewritten in place: nothing of the longer old text is left behind.
  EXPECT_EQ(morvil_test::ReadFile(path),
            "[ReadAnyWriteSpe]\r\nOpenFileSpec=new  ErrorMessage=forged\r\nSome Key=x=y\r\nAdded=1\r\n\r\n"
            "[Morvil]\r\nErrorMessage=No errors found\r\n");
  // A new IniFile reads from disk, so this does not depend on what `ini` holds in memory.
  EXPECT_EQ(IniFile(path).ReadString("Other", "k", "gone"), "gone");
  EXPECT_EQ(IniFile(path).ReadString("Morvil", "ErrorMessage", ""), "No errors found");
}

TEST(MorvilRtl, NumbersAreStrictAndFormattedAsTheFilesShowThem) {
  int i = 0;
  double d = 0.0;
  EXPECT_TRUE(TryStrToInt("  42 ", i));
  EXPECT_EQ(i, 42);
  EXPECT_FALSE(TryStrToInt("4 2", i));
  EXPECT_FALSE(TryStrToInt("abc", i));
  // Too large for a 32-bit int: refused, not wrapped.
  EXPECT_FALSE(TryStrToInt("99999999999", i));
  EXPECT_TRUE(TryStrToFloat("  1.5e3", d));
  EXPECT_EQ(d, 1500.0);
  EXPECT_FALSE(TryStrToFloat("1.5x", d));
  EXPECT_FALSE(TryStrToFloat("nan", d));
  EXPECT_THROW(StrToFloat(""), MorvilError);
  // Up to 15 significant digits: 999999999999999 is still written out, while 1e15 would need 16
  // and turns to exponent form. Among the small values, 0.00001 stays plain and 1.5e-7 does not.
  struct {
    double value;
    const char* text;
  } floats[] = {{2.5, "2.5"}, {100, "100"}, {1.5e-7, "1.5E-7"}, {-0.25, "-0.25"}, {1e15, "1E15"},
                {0.00001, "0.00001"}, {123456789012345.0, "123456789012345"}, {1.0 / 3, "0.333333333333333"},
                {-7, "-7"}, {999999999999999.0, "999999999999999"}};
  for (const auto& c : floats) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
  // Halves go to the even neighbour: 2.5 down to 2, 3.5 up to 4.
  EXPECT_EQ(RoundEven(2.5), 2);
  EXPECT_EQ(RoundEven(3.5), 4);
  EXPECT_EQ(Pos("b", "abc"), 2);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  std::string s = "abcdef";
  Delete(s, 2, 2);
  EXPECT_EQ(s, "adef");
  // Only ASCII letters change; a byte above 127 is left alone.
  EXPECT_EQ(UpperCase("abz\xe9"), "ABZ\xe9");
}

// Counts are written with no decimals: whole numbers take a quicker path than the formatter, and
// must come out exactly as it prints them, sign of zero, rounding and huge values included.
TEST(MorvilRtl, FixedWithoutDecimalsMatchesTheFormatter) {
  // The values lie on both sides of the 64-bit integer range, which ends near 9.22e18: 9.0e18
  // fits, -9.5e18 and 1.0e19 do not.
  const double values[] = {0.0, -0.0, 1.0, -1.0, 7919.0, 16777216.0, 4294967296.0, -123456789012.0,
                           9.0e15, 8.99e18, 9.0e18, -9.5e18, 1.0e19, 3.4e38, 2.5, 3.5, -2.5, 0.4999, 1e-300,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    // The largest double has 309 digits before the point, so 400 bytes are enough for any value.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.0f", value);
    EXPECT_EQ(FormatFixed(value, 0), expected) << value;
  }
  EXPECT_EQ(FormatFixed(2.0, 2), "2.00");
}

TEST(MorvilRtl, DatesParseTheShortFormatAndFormatThePatterns) {
  double value = 0.0;
  ASSERT_TRUE(TryStrToDateTime("1/2/2005", value));
  EXPECT_EQ(FormatDateTime("dd-mmm-yyyy hh:mm:ss", value), "02-Jan-2005 00:00:00");
  // Two-digit years fall in either century: 75 is 1975, and 49 below is 2049.
  ASSERT_TRUE(TryStrToDateTime("1/1/75", value));
  EXPECT_EQ(value, EncodeDateTime(1975, 1, 1));
  ASSERT_TRUE(TryStrToDateTime("1/1/49 1:05 PM", value));
  // In a pattern, mm is the month after yyyy but minutes after hh, and quoted text is copied as it
  // stands.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd\"T\"hh:mm:ss", value), "2049-01-01T13:05:00");
  ASSERT_TRUE(TryStrToDateTime("12/31/1999 23:59:59.5", value));
  // The half second is dropped, not rounded up, which would have carried into the year 2000.
  EXPECT_EQ(FormatDateTime("ddmmmyy hhnn ss", value), "31Dec99 2359 59");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2005, 12, 1)), "12/1/2005 00:00:00");
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2.
  EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDateTime(1900, 1, 1), 2.0);
  // Wrong separator, month 13, 30 February, hour 25, empty text and trailing text.
  for (const char* bad : {"12-01-2005", "13/1/2005", "2/30/2005", "1/1/2005 25:00", "", "1/1/2005 x"}) {
    EXPECT_FALSE(TryStrToDateTime(bad, value)) << bad;
  }
}

TEST(MorvilRtl, PathsTakeEitherSeparator) {
  EXPECT_EQ(ExtractFileName("C:\\a\\b.spe"), "b.spe");
  EXPECT_EQ(ExtractFileName("/a/b.spe"), "b.spe");
  // The dot belongs to a folder name, so there is no extension.
  EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
  EXPECT_EQ(ChangeFileExt("/a/out.txt", ".chn"), "/a/out.chn");
  EXPECT_EQ(ChangeFileExt("/a/out", ".chn"), "/a/out.chn");
}

TEST(MorvilRtl, SavingReplacesOnlyAfterACompleteWriteAndNeverTheSource) {
  platform::testing::ScratchFolder folder;
  const std::string target = folder / "out.spe";
  const std::string source = folder / "in.spe";
  morvil_test::WriteFile(source, "source");
  SaveFileReplacing(target, "one", source);
  SaveFileReplacing(target, "two", source);
  EXPECT_EQ(morvil_test::ReadFile(target), "two");
  // A target that is also the source is refused before its contents are touched.
  EXPECT_THROW(SaveFileReplacing(source, "x", source), MorvilError);
  EXPECT_EQ(morvil_test::ReadFile(source), "source");
  // A missing folder is an error; the save does not create it.
  EXPECT_THROW(SaveFileReplacing(folder / "missing/out.spe", "x", source), MorvilError);
}
