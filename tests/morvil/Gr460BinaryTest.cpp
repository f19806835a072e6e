/*
 * Checks the GR-460 binary reader and its header probe on files that Gr460Layout builds in memory.
 * Each test sets a few layout fields and builds the bytes, then either passes them to the
 * fixture's Read and inspects the outcome in s, or hands them straight to GrSpcHeaderProbe.
 */
#include "SmallFormatsTestSupport.h"
#include "morvil/Gr460Binary.h"
#include "support/Gr460Layout.h"

using namespace morvil;

TEST_F(SmallFormatReaderTest, Gr460ReadsARecordWithItsRealTimeAndEmptyEdgeChannels) {
  Gr460Layout gr;
  gr.records = 3;
  gr.live = 0.9f;
  // The last argument asks for record 2 of the 3, so the expected counts below come from
  // CountOf(2, k).
  Read(ReadGr460Binary, gr.Build().Data(), "a.spc", 2);
  ASSERT_EQ(s.ReadOk, 1);
  EXPECT_EQ(s.ParentFileType, "Exploranium GR-460/660");
  EXPECT_EQ(s.RecordCount, 3);
  EXPECT_EQ(s.ChannelCount, 512);
  // Channels 3 and 509 are the outermost ones expected to hold counts; the two below and the three
  // above must be zero.
  for (int k : {1, 2, 510, 511, 512}) EXPECT_EQ(s.Counts[k], 0.0f) << k;
  EXPECT_EQ(s.Counts[3], Gr460Layout::CountOf(2, 3));
  EXPECT_EQ(s.Counts[509], Gr460Layout::CountOf(2, 509));
  EXPECT_EQ(s.TrueTime, 2.0);
  EXPECT_FLOAT_EQ(static_cast<float>(s.LiveTime), 0.9f);
  EXPECT_EQ(s.DateTimeText, "3/14/2010 09:08:09");
  EXPECT_EQ(s.InformationText,
            "A typical energy calibration for the GR-460/660 can be applied from the Calibration menu");
  EXPECT_EQ(s.WarningPresent, 0);
}

TEST_F(SmallFormatReaderTest, Gr460ShortRealTimes) {
  // 500 ms of real time under 0.9 s of live time is replaced by 1 s, with a warning. 1000 ms under
  // 2.0 s gives 2.0 s and equal times of 0.5 s stay as they are, both without one.
  const struct {
    float live;
    int32_t realMs;
    double trueTime;
    bool warned;
  } cases[] = {{0.9f, 500, 1.0, true}, {2.0f, 1000, 2.0, false}, {0.5f, 500, 0.5, false}};
  for (const auto& c : cases) {
    Gr460Layout gr;
    gr.live = c.live;
    gr.realMs = c.realMs;
    Read(ReadGr460Binary, gr.Build().Data(), "a.spc");
    EXPECT_DOUBLE_EQ(s.TrueTime, c.trueTime) << c.live;
    EXPECT_EQ(s.WarningPresent, c.warned) << c.live;
    if (c.warned) {
      EXPECT_EQ(s.WarningText, "A typical real time of 1 second for the GR-460/660 was assumed.");
    }
  }
}

TEST_F(SmallFormatReaderTest, Gr460HeaderProbe) {
  const auto file = [](int64_t h, int64_t recordBytes, int records) {
    Gr460Layout gr;
    gr.headerBytes = h;
    gr.recordBytes = recordBytes;
    gr.records = records;
    return gr.Build().Data();
  };
  // A record less 128 bytes must fill whole 256-byte blocks: 1152 leaves 1024, which is four. One
  // byte too many at the end, or a file cut at 500 bytes, fails as well.
  const struct {
    std::string bytes;
    bool passes;
  } cases[] = {
      {file(2048, 1152, 1), true},
      {file(2048, 3216, 1), false},  // 3088 is no whole number of 256-byte blocks
      {file(600, 131456, 1), true},
      {file(2048, 1152, 1) + "x", false},
      {file(2048, 1152, 1).substr(0, 500), false},
      {"12345678901\n1152\n" + std::string(2000, ' '), false},  // eleven digits
      {std::string(400, ' ') + "\n1152\n" + std::string(2000, ' '), false},
      {"0\n128\n" + std::string(2000, ' '), false},
  };
  for (const auto& c : cases) {
    int64_t h = 0, size = 0;
    EXPECT_EQ(GrSpcHeaderProbe(c.bytes, h, size), c.passes) << c.bytes.substr(0, 20);
  }
}

// 131456 less 128 is 131328 bytes, or 65,664 channels of two bytes, 128 over the limit. The header
// probe accepts this same layout, so the refusal has to come from the reader.
TEST_F(SmallFormatReaderTest, Gr460RecordsLongerThanTheSpectrumAreRefused) {
  Gr460Layout gr;
  gr.headerBytes = 600;
  gr.recordBytes = 131456;  // 65,664 channels
  gr.records = 1;
  Read(ReadGr460Binary, gr.Build().Data(), "a.spc");
  EXPECT_EQ(s.ReadOk, 0);
  EXPECT_EQ(s.ErrorFlag, 1);
  EXPECT_EQ(s.ErrorMessage, "The spectrum has more than the 65536 channels that can be converted");
}
