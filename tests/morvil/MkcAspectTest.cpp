/*
 * Checks the reader for the binary MKC Aspect format on files that a builder makes from named
 * fields. Each test changes a few fields or cuts the bytes short, reads the result as a.spc and
 * looks at the shared record.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/MkcAspect.h"
#include "morvil/rtl/Rtl.h"
#include "support/MkcLayout.h"

using namespace morvil;

TEST_F(SmallFormatReaderTest, MkcTakesWholeSecondsSignedCountsAndTheStoredRange) {
  MkcLayout mkc;
  mkc.counts = {5, 0xFFFFFFFFu, 70000};
  Read(ReadMkcAspect, mkc.Build().Data(), "a.spc");
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "MKC Aspect");
  EXPECT_EQ(s.ChannelCount, 1024);
  EXPECT_EQ(s.Counts[1], 5.0f);
  // The stored 0xFFFFFFFF is taken as a signed 32-bit number, so it reads as -1.
  EXPECT_EQ(s.Counts[2], -1.0f);
  EXPECT_EQ(s.Counts[3], 70000.0f);
  EXPECT_EQ(s.Counts[1024], 1023 % 11);
  EXPECT_EQ(s.LiveTime, 290.0);
  EXPECT_EQ(s.TrueTime, 300.0);
  EXPECT_EQ(s.DateTimeText, "3/14/2010 09:08:07");

  mkc.firstChannel = 10;
  mkc.lastChannel = 265;
  Read(ReadMkcAspect, mkc.Build().Data(), "a.spc");
  // Both ends of the range belong to it: 265 - 10 + 1 = 256.
  EXPECT_EQ(s.ChannelCount, 256);
  EXPECT_EQ(s.ReadOk, 1);
}

TEST_F(SmallFormatReaderTest, MkcYearBytesAboveAHundredAreTwoDigitYears) {
  const struct {
    uint8_t yearByte;
    int year;
  } cases[] = {{105, 2005}, {99, 1999}, {110, 2010}};
  for (const auto& c : cases) {
    MkcLayout mkc;
    mkc.yearByte = c.yearByte;
    Read(ReadMkcAspect, mkc.Build().Data(), "a.spc");
    int y, m, d, h, n, sec, ms;
    DecodeDateTime(s.AcquisitionDateTime, y, m, d, h, n, sec, ms);
    // All three bytes fit 1900 plus the byte: 105 gives 2005, 99 gives 1999.
    EXPECT_EQ(y, c.year) << int(c.yearByte);
    EXPECT_EQ(s.DateTimeRead, 1);
  }
}

TEST_F(SmallFormatReaderTest, MkcDamagedFilesAreNotRead) {
  MkcLayout mkc;
  mkc.lastChannel = 0;
  mkc.firstChannel = 5;  // a range that runs backwards
  Read(ReadMkcAspect, mkc.Build().Data(), "a.spc");
  EXPECT_EQ(s.ReadOk, 0);
  Read(ReadMkcAspect, MkcLayout().Build().Data().substr(0, 70), "a.spc");
  EXPECT_EQ(s.ReadOk, 0);
  // Counts the file does not hold read as 0.
  Read(ReadMkcAspect, MkcLayout().Build().Data().substr(0, 600), "a.spc");
  EXPECT_EQ(s.ReadOk, 1);
  // Here channel k holds (k - 1) % 11, so channel 22 holds 10.
  EXPECT_EQ(s.Counts[22], 21 % 11);
  EXPECT_EQ(s.Counts[23], 0.0f);
}
