/*
 * Builds PDR-78 exports in memory and reads them back through ReadPdr78 into the fixture's
 * spectrum `s`. Pdr78File puts the marker at a chosen distance from the data start, because the
 * reader derives the byte width of a value from that distance.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/Pdr78.h"
#include "support/LayoutBuilder.h"

using namespace morvil;

namespace {

// The text lines, two ignored bytes, then the real time and 511 counts of `width` bytes, with
// the marker `markerAt` bytes after the data start.
std::string Pdr78File(int width, size_t markerAt) {
  const std::string head = "PDR-78 export\r\n[ Survey 7 ]\n\rski\rpped\r\n3/14/2010 09:08:07\r\nskipped\n\r";
  LayoutBuilder b;
  b.Bytes(0, head).Bytes(static_cast<int64_t>(head.size()), "\x01\x02");
  const int64_t data = static_cast<int64_t>(head.size()) + 2;
  // Values stop short of the marker: with the marker at 100 and width 2, k ends at 49, so channel
  // 40 is still in the file.
  for (int k = 0; k < 512 && (k + 1) * width <= static_cast<int>(markerAt); ++k) {
    // Value 0 is the real time, so value k lands in channel k; the remainder keeps values within
    // one byte for width 1.
    const int value = k == 0 ? 120 : k % 200;
    if (width == 1) b.Le<uint8_t>(data + k, static_cast<uint8_t>(value));
    if (width == 2) b.Le<uint16_t>(data + 2 * k, static_cast<uint16_t>(value));
    if (width == 4) b.Le<int32_t>(data + 4 * k, value);
  }
  b.Bytes(data + static_cast<int64_t>(markerAt), "{GS}\r\n");
  return b.Data();
}

}  // namespace

TEST_F(SmallFormatReaderTest, Pdr78ValueWidthFollowsTheMarker) {
  // 512 values fill exactly 1024 bytes at width 2 and 2048 at width 4; the distances 1600, 3000
  // and 100 are read as width 2.
  const struct {
    size_t markerAt;
    int width;
  } cases[] = {{600, 1}, {1024, 2}, {2048, 4}, {1600, 2}, {3000, 2}, {100, 2}};
  for (const auto& c : cases) {
    Read(ReadPdr78, Pdr78File(c.width, c.markerAt), "a.txt");
    ASSERT_EQ(s.ReadOk, 1) << c.markerAt;
    EXPECT_EQ(s.ChannelCount, 512);
    EXPECT_EQ(s.TrueTime, 120.0) << c.markerAt;
    EXPECT_EQ(s.Counts[1], 1.0f) << c.markerAt;
    EXPECT_EQ(s.Counts[40], 40.0f) << c.markerAt;
    EXPECT_EQ(s.Counts[512], 0.0f);
  }
  // With no marker to measure from, the width is 2 as well.
  EXPECT_EQ(Pdr78ValueWidth(std::string(100, 'x'), 0), 2);
}

TEST_F(SmallFormatReaderTest, Pdr78TitleDateAndDefaultCalibration) {
  Read(ReadPdr78, Pdr78File(2, 1024), "a.txt");
  EXPECT_EQ(s.ParentFileType, "AN/PDR-78");
  EXPECT_EQ(s.Title, "Survey 7");
  EXPECT_EQ(s.DateTimeRead, 1);
  EXPECT_EQ(s.DateTimeText, "3/14/2010 09:08:07");
  EXPECT_EQ(s.EnergyCoefficients[1], 3.1252446183953033);
  EXPECT_EQ(s.CalibrationValid, 1);
  EXPECT_EQ(s.WarningText, "Warning: A default energy calibration for the AN/PDR-78 has been applied to this spectrum");
  Read(ReadPdr78, std::string(700, 'x'), "a.txt");
  EXPECT_EQ(s.ReadOk, 0);
}
