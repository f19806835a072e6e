#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProcessExit.h"
#include "app/TextLineReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "support/ScriptedHostGuard.h"

namespace {

// Every line text_fgets returns for `bytes` with `limit`, and the offsets the lines start at.
struct Read {
  std::vector<std::string> lines;
  std::vector<int> starts;
};

Read ReadAll(const std::string& bytes, int limit) {
  platform::testing::ScratchFolder scratch;
  std::string path = scratch / "lines.txt";
  EXPECT_TRUE(platform::WriteWholeFile(path, bytes));
  platform::File file;
  EXPECT_TRUE(file.Open(path, "rb"));
  Read read;
  std::vector<char> buffer(static_cast<size_t>(limit) + 1, 'x');
  for (int guard = 0; guard < 1000; ++guard) {
    if (text_fgets(buffer.data(), limit, file) == 0) {
      EXPECT_EQ(buffer[0], '\0') << "the buffer is empty at the end of the file";
      return read;
    }
    read.lines.emplace_back(buffer.data());
    read.starts.push_back(g_LastLineStart);
  }
  ADD_FAILURE() << "text_fgets never reported the end of the file";
  return read;
}

using Lines = std::vector<std::string>;

struct LineCase {
  const char* name;
  std::string bytes;
  int limit;
  Lines expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class TextFgetsLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextFgetsLines, ReturnsEachLineOnce) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ReadAll(c.bytes, c.limit).lines, c.expected);
}

const std::string k150 = std::string(100, 'a') + std::string(50, 'b');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFgetsLines,
    ::testing::Values(
        LineCase{"CrLf", "ab\r\ncd", 1000, {"ab", "cd"}},
        LineCase{"Cr", "ab\rcd", 1000, {"ab", "cd"}},
        LineCase{"Lf", "ab\ncd", 1000, {"ab", "cd"}},
        LineCase{"CrCrLf", "ab\r\r\ncd", 1000, {"ab", "cd"}},
        LineCase{"LfCr", "ab\n\rcd", 1000, {"ab", "cd"}},
        LineCase{"CrCrIsTwoLineEnds", "ab\r\rcd", 1000, {"ab", "", "cd"}},
        LineCase{"LfLfIsTwoLineEnds", "ab\n\ncd\n", 1000, {"ab", "", "cd"}},
        LineCase{"EmptyFile", "", 1000, {}},
        LineCase{"OnlyALineEnd", "\r\n", 1000, {""}},
        LineCase{"LastLineWithoutLineEnd", "ab\r\ncd", 1000, {"ab", "cd"}},
        LineCase{"LongLineCutAtTheLimit", k150 + "\r\nnext\r\n", 100, {std::string(100, 'a'), "next"}},
        LineCase{"LongLastLineWithoutLineEnd", k150, 100, {std::string(100, 'a')}},
        LineCase{"LineOfExactlyTheLimit", std::string(100, 'a') + "\r\nz", 100, {std::string(100, 'a'), "z"}},
        // The CR is the last byte of the block read; the LF after it is still part of the line end.
        LineCase{"CrLastInBlock", "ab\r\ncd", 3, {"ab", "cd"}},
        LineCase{"CrCrLfSplitAfterFirstCr", "ab\r\r\ncd", 3, {"ab", "cd"}},
        LineCase{"CrCrLfSplitAfterSecondCr", "ab\r\r\ncd", 4, {"ab", "cd"}},
        LineCase{"CrAtTheVeryEnd", "ab\r", 3, {"ab"}},
        LineCase{"SkippedRestEndsWithCrLfAcrossBlocks", std::string(999 + 10, 'q') + "\r\nz", 10,
                 {std::string(10, 'q'), "z"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(TextFgets, RecordsWhereEachLineStarts) {
  Read read = ReadAll("ab\r\n\r\ncdef\rg", 1000);
  EXPECT_EQ(read.lines, (Lines{"ab", "", "cdef", "g"}));
  EXPECT_EQ(read.starts, (std::vector<int>{0, 4, 6, 11}));
}

TEST(TextFgets, ALineLongerThanAHundredBlocksGoesOnAtTheNextCall) {
  // 10 characters are returned, 100 blocks of 1000 skipped; the remaining 5 come next.
  std::string bytes = std::string(10, 'a') + std::string(100000, 'b') + "ccccc\nz";
  EXPECT_EQ(ReadAll(bytes, 10).lines, (Lines{std::string(10, 'a'), "ccccc", "z"}));
}

int g_endCode = -1;

TEST(TextFgets, ALimitAboveTheBufferIsRefused) {
  ScriptedHostGuard host;
  g_endCode = -1;
  EndProcessHook previous = SetEndProcessHook([](int code) { g_endCode = code; });
  platform::testing::ScratchFolder scratch;
  ASSERT_TRUE(platform::WriteWholeFile(scratch / "x.txt", "abc\n"));
  platform::File file;
  ASSERT_TRUE(file.Open(scratch / "x.txt", "rb"));
  std::vector<char> buffer(60002, 'x');
  EXPECT_EQ(text_fgets(buffer.data(), 60001, file), 0);
  SetEndProcessHook(previous);
  EXPECT_EQ(g_endCode, 0);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Out of bounds in \"text_fgets\" function");
  EXPECT_EQ(host->Boxes()[0].caption, "Outside Array");
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(text_fgets(buffer.data(), 60000, file), 1) << "the file was not touched";
  EXPECT_STREQ(buffer.data(), "abc");
}

}  // namespace
