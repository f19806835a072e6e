/*
 * Checks the conversions between a time_t and local date parts, the formatting of times, and the
 * reading of a file's modification time. The fixture sets TZ to UTC before each test, so one fixed
 * moment always breaks into the same parts. A change of zone goes through UseZone, which sets the
 * variable and then has the C library read it again. The locale is global to the process, so the
 * test that changes it sets it back to "C" itself.
 */
#include "platform/LocalTime.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <clocale>
#include <fstream>
#include <memory>

#include "ScratchFolder.h"

namespace platform {
namespace {

using testing::EnvironmentGuard;
using testing::ScratchFolder;

constexpr time_t kTuesday = 1700000000;  // 2023-11-14 22:13:20 UTC

// Every test runs in UTC so results are fixed; the old zone is put back afterwards.
class LocalTimeTest : public ::testing::Test {
 protected:
  void SetUp() override { UseZone("UTC"); }
  void TearDown() override {
    // Destroying the guard restores TZ, and tzset must come after that, or the library would keep
    // the test's zone.
    tz_.reset();
    tzset();
  }
  void UseZone(const char* zone) {
    tz_->Set(zone);
    tzset();
  }

  // Held by pointer so that TearDown can end it before calling tzset; a plain member would outlive
  // TearDown.
  std::unique_ptr<EnvironmentGuard> tz_ = std::make_unique<EnvironmentGuard>("TZ");
};

TEST_F(LocalTimeTest, BreaksATimeIntoParts) {
  LocalTimeParts t = LocalTimeOf(kTuesday);
  EXPECT_TRUE(t.valid);
  EXPECT_EQ(t.year, 2023);
  EXPECT_EQ(t.month, 11);
  EXPECT_EQ(t.day, 14);
  EXPECT_EQ(t.hour, 22);
  EXPECT_EQ(t.minute, 13);
  EXPECT_EQ(t.second, 20);
  EXPECT_EQ(t.dayOfWeek, 3);  // 1 = Sunday, as CTime

  LocalTimeParts epoch = LocalTimeOf(0);
  EXPECT_EQ(epoch.year, 1970);
  EXPECT_EQ(epoch.dayOfWeek, 5);  // a Thursday
}

TEST_F(LocalTimeTest, FollowsTheTimeZone) {
  // POSIX zone strings count hours west of Greenwich as positive, so -1 is one hour east: 22:13
  // UTC becomes 23:13, and 01:00 on 1 January 1970 is time 0.
  UseZone("CET-1");
  EXPECT_EQ(LocalTimeOf(kTuesday).hour, 23);
  EXPECT_EQ(MakeLocalTime(1970, 1, 1, 1, 0, 0), 0);
}

TEST_F(LocalTimeTest, FormatsInTheCLocale) {
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"%A %d %B %Y %H:%M:%S", "Tuesday 14 November 2023 22:13:20"},
      {"%a %b %y", "Tue Nov 23"},
      {"%d.%m.%Y", "14.11.2023"},
      {"%#d/%#m/%Y %#H", "14/11/2023 22"},
      {"%c", "11/14/23 22:13:20"},
      {"%#x", "Tuesday, November 14, 2023"},
      {"%#c", "Tuesday, November 14, 2023 22:13:20"},
      {"%x %X", "11/14/23 22:13:20"},
      {"%p %I", "PM 10"},
      {"100%%", "100%"},
      {"", ""},
  };
  // A user locale must not change the names (German when installed).
  if (std::setlocale(LC_TIME, "de_DE.UTF-8") == nullptr) std::setlocale(LC_TIME, "C.UTF-8");
  for (const auto& c : cases) EXPECT_EQ(FormatLocalTime(kTuesday, c.format), c.text) << c.format;
  std::setlocale(LC_TIME, "C");
  // The # flag drops leading zeros: day 05, month 03 and hour 07 come out as 5/3 7, while the
  // plain %M keeps 08.
  EXPECT_EQ(FormatLocalTime(MakeLocalTime(2024, 3, 5, 7, 8, 9), "%#d/%#m %#H:%M"), "5/3 7:08");
  EXPECT_EQ(FormatLocalTime(kTuesday, nullptr), "");
  // The result has 2004 characters, so a small fixed buffer would not hold it.
  std::string longFormat(2000, 'x');
  EXPECT_EQ(FormatLocalTime(kTuesday, (longFormat + "%Y").c_str()), longFormat + "2023");
}

TEST_F(LocalTimeTest, MakesTimesAndRefusesInvalidParts) {
  EXPECT_EQ(MakeLocalTime(2023, 11, 14, 22, 13, 20), kTuesday);
  EXPECT_EQ(MakeLocalTime(1970, 1, 1, 0, 0, 0), 0);
  // 2024 is a leap year, and so is 2000, being divisible by 400; 1900 in the table below is not.
  EXPECT_NE(MakeLocalTime(2024, 2, 29, 0, 0, 0), -1);
  EXPECT_NE(MakeLocalTime(2000, 2, 29, 0, 0, 0), -1);
  // Plain mktime would carry such parts over, turning 29 February 2023 into 1 March. Here they
  // must give -1. Years before 1900 and a second of 60 are refused as well.
  const int invalid[][6] = {
      {2023, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2023, 13, 1, 0, 0, 0}, {2023, 0, 1, 0, 0, 0},
      {2023, 4, 31, 0, 0, 0}, {2023, 1, 0, 0, 0, 0},  {2023, 1, 1, 24, 0, 0}, {2023, 1, 1, 0, 60, 0},
      {2023, 1, 1, 0, 0, 60}, {1899, 12, 31, 0, 0, 0}, {2023, 1, 1, -1, 0, 0},
  };
  for (const auto& p : invalid) {
    EXPECT_EQ(MakeLocalTime(p[0], p[1], p[2], p[3], p[4], p[5]), -1) << p[0] << "-" << p[1] << "-" << p[2];
  }
}

TEST_F(LocalTimeTest, ReadsTheModificationTimeOfAFile) {
  ScratchFolder scratch;
  std::ofstream(scratch / "f") << "x";
  struct timespec times[2] = {{kTuesday, 0}, {kTuesday, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (scratch / "f").c_str(), times, 0), 0);
  // Starts at a value other than the expected one, so the call has to store its result.
  time_t modified = 0;
  EXPECT_TRUE(FileModificationTime(scratch / "f", modified));
  EXPECT_EQ(modified, kTuesday);
  EXPECT_FALSE(FileModificationTime(scratch / "missing", modified));
  EXPECT_EQ(modified, kTuesday);  // left alone on failure
}

}  // namespace
}  // namespace platform
