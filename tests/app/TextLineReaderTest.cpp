/*
 * Checks text_fgets, which reads an open file line by line, against literal lines and offsets, and
 * BufferedLineSource against text_fgets. ReadAll drives text_fgets to the end of a scratch file
 * and keeps the lines with their offsets. ReadSteps drives either reader and records each call as
 * a Step, so that two runs over equal bytes can be compared as a whole. Both helpers read the
 * global g_LastLineStart right after a call, since the next call may replace it.
 * ExpectLimitRefused runs one limit check on both readers.
 */
#include <gtest/gtest.h>

#include <optional>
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
  // Parallel to lines: starts[i] is the byte offset of lines[i]. The call that reports the end of
  // the file adds to neither.
  std::vector<int> starts;
};

Read ReadAll(const std::string& bytes, int limit) {
  platform::testing::ScratchFolder scratch;
  std::string path = scratch / "lines.txt";
  EXPECT_TRUE(platform::WriteWholeFile(path, bytes));
  platform::File file;
  EXPECT_TRUE(file.Open(path, "rb"));
  Read read;
  // The extra byte leaves room for the terminating null after a line of limit characters. The 'x'
  // filling gives the check at the end of an empty file its meaning: buffer[0] is '\0' only if the
  // call wrote it.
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

// One parameter of TextFgetsLines. The name becomes part of the test's name, so GoogleTest needs
// it unique within the suite and made of letters, digits and underscores.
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

// "\r\r\n" and "\n\r" each count as one line end, but "\r\r" without an LF counts as two and gives
// an empty line between. A limit drops the rest of a line: k150 at limit 100 returns 100
// characters, and the next call returns "next". The last case returns 10 of its 1009 q's and skips
// 999; with skip blocks of 1000 bytes, the CR ends the first block and the LF opens the second.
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
  // Offsets include the line ends: "ab" with CR LF fills 0 to 3, the empty line's CR LF 4 and 5,
  // "cdef" with its CR 6 to 10, so "g" starts at 11.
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

// text_fgets in the shape of a line source.
struct PlainLines {
  explicit PlainLines(platform::File& f) : file(f) {}
  int ReadLine(char* buffer, int limit) { return text_fgets(buffer, limit, file); }
  platform::File& file;
};

// A limit above the buffer: the box, the end of the program, an empty buffer and an untouched file.
template <class Source>
void ExpectLimitRefused() {
  ScriptedHostGuard host;
  g_endCode = -1;
  // With the hook in place, the request to end the process only stores its code, and the refused
  // call returns to the test.
  EndProcessHook previous = SetEndProcessHook([](int code) { g_endCode = code; });
  platform::testing::ScratchFolder scratch;
  ASSERT_TRUE(platform::WriteWholeFile(scratch / "x.txt", "abc\n"));
  platform::File file;
  ASSERT_TRUE(file.Open(scratch / "x.txt", "rb"));
  Source lines(file);
  std::vector<char> buffer(60002, 'x');
  // 60001 is one above the highest accepted limit. The buffer of 60002 bytes would hold such a
  // line, so the refusal rests on the limit and not on this buffer's size.
  EXPECT_EQ(lines.ReadLine(buffer.data(), 60001), 0);
  SetEndProcessHook(previous);
  EXPECT_EQ(g_endCode, 0);
  ASSERT_EQ(host->Boxes().size(), 1u);
  EXPECT_EQ(host->Boxes()[0].text, "Out of bounds in \"text_fgets\" function");
  EXPECT_EQ(host->Boxes()[0].caption, "Outside Array");
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(lines.ReadLine(buffer.data(), 60000), 1) << "the file was not touched";
  EXPECT_STREQ(buffer.data(), "abc");
}

TEST(TextFgets, ALimitAboveTheBufferIsRefused) { ExpectLimitRefused<PlainLines>(); }

// What one call gives: its result, the line, g_LastLineStart and where the next line starts.
struct Step {
  int result;
  std::string line;
  int start;
  int64_t next;
  bool operator==(const Step&) const = default;
};

// Prints the line's size and not its text, as a line may hold tens of thousands of characters.
void PrintTo(const Step& s, std::ostream* os) {
  *os << "{" << s.result << ", " << s.line.size() << " bytes, start " << s.start << ", next " << s.next << "}";
}

// Every call until the end of the file, through text_fgets or through a BufferedLineSource, from
// `from` on, with the limits of `limits` in turn; `after` gets where the file stands at the end.
std::vector<Step> ReadSteps(const std::string& bytes, const std::vector<int>& limits, bool buffered,
                            int64_t from, int64_t& after) {
  platform::testing::ScratchFolder scratch;
  std::string path = scratch / "lines.txt";
  EXPECT_TRUE(platform::WriteWholeFile(path, bytes));
  platform::File file;
  EXPECT_TRUE(file.Open(path, "rb"));
  EXPECT_TRUE(file.Seek(from));
  std::vector<Step> steps;
  std::vector<char> buffer(kTextLineLimit + 1, 'x');
  {
    // Optional, so that the plain run makes no source at all. The source is destroyed at the end
    // of this block, before file.Tell() is read below, so that `after` holds the position it
    // leaves behind.
    std::optional<BufferedLineSource> source;
    if (buffered) source.emplace(file);
    for (size_t k = 0; k < 1000; ++k) {
      const int limit = limits[k % limits.size()];
      const int result = buffered ? source->ReadLine(buffer.data(), limit) : text_fgets(buffer.data(), limit, file);
      // The step with result 0 is recorded before the loop ends, so the call at the end of the
      // file is compared too. The text is copied into the step because the next call reuses the
      // buffer.
      steps.push_back({result, buffer.data(), g_LastLineStart, buffered ? source->Tell() : file.Tell()});
      if (result == 0) break;
    }
  }
  after = file.Tell();
  return steps;
}

struct SourceCase {
  const char* name;
  std::string bytes;
  std::vector<int> limits;
  // Byte offset to seek to before the first call: 4 in "skip me\r\nab\r\ncd" makes " me" the first
  // line.
  int64_t from = 0;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class BufferedLineSourceLines : public ::testing::TestWithParam<SourceCase> {};

// The buffered source gives call for call what text_fgets gives, and leaves the file where
// text_fgets leaves it.
TEST_P(BufferedLineSourceLines, AgreesWithTextFgets) {
  const SourceCase& c = GetParam();
  int64_t afterPlain = -1;
  int64_t afterBuffered = -1;
  const std::vector<Step> plain = ReadSteps(c.bytes, c.limits, false, c.from, afterPlain);
  const std::vector<Step> buffered = ReadSteps(c.bytes, c.limits, true, c.from, afterBuffered);
  EXPECT_EQ(buffered, plain);
  EXPECT_EQ(afterBuffered, afterPlain);
}

// The source's first fill ends at byte 65,536, and it fills again before a line and the two bytes
// after it could run past what it holds: `prefix` bytes of short lines put the next byte at that
// boundary, so the line ends below sit where the first fill ends.
std::string FillTo(size_t prefix) {
  std::string text;
  while (text.size() + 10 <= prefix) text += "123456789\n";
  // The last line takes what is left: for a prefix of 65535 the loop writes 6553 lines, 65530
  // bytes, and this adds four p's and a newline. The prefix must not be zero or a multiple of ten,
  // since the subtraction is unsigned and would wrap.
  text += std::string(prefix - text.size() - 1, 'p') + "\n";
  return text;
}

const size_t kBlock = 65536;
const std::string kSkipLong = std::string(10, 'a') + std::string(100000, 'b') + "ccccc\r\nz\r";

INSTANTIATE_TEST_SUITE_P(
    Cases, BufferedLineSourceLines,
    ::testing::Values(
        SourceCase{"EveryLineEnd", "ab\r\ncd\ref\ngh\r\r\nij\n\rkl\r\rmn\n\nop", {1000}},
        SourceCase{"EmptyFileAndZeroLimit", "", {1000}},
        SourceCase{"ZeroLimitReadsNothing", "abc\n", {0}},
        SourceCase{"LimitsChangeBetweenCalls", "abcdef\r\n12\r\n$DATA:\r\n0 5\r\nlonger line here\r\n", {3, 1000, 16, 2}},
        SourceCase{"CutLinesEndingAtEveryForm", "abcdef\r\nabcdef\rabcdef\nabcdef\r\r\nabcdef", {3}},
        SourceCase{"CrJustAfterTheCut", "abc\r\ndef\r\r\nghi\n\r", {3}},
        SourceCase{"StartsInsideTheFile", "skip me\r\nab\r\ncd", {1000}, 4},
        SourceCase{"CrLfAcrossTheBlockBoundary", FillTo(kBlock - 1) + "\r\nnext\r\n", {1000}},
        SourceCase{"CrCrLfAcrossTheBlockBoundary", FillTo(kBlock - 2) + "x\r\r\nnext", {1000}},
        SourceCase{"CrCrLfAfterTheFirstCrAtTheBoundary", FillTo(kBlock - 2) + "\r\r\nnext", {1000}},
        SourceCase{"CrAloneAtTheBoundary", FillTo(kBlock - 1) + "\rnext", {1000}},
        SourceCase{"CrLastByteOfTheFileAtTheBoundary", FillTo(kBlock - 1) + "\r", {1000}},
        SourceCase{"LineAcrossTheBoundary", FillTo(kBlock - 20) + std::string(300, 'L') + "\r\nnext\n", {100}},
        SourceCase{"LineLongerThanTheCutOverTheBoundary", FillTo(kBlock - 50) + std::string(5000, 'L') + "\r\nz", {60000, 16}},
        SourceCase{"LineLongerThanTheBlock", std::string(70000, 'a') + "\r\nz\r\n", {60000}},
        SourceCase{"LongerThanAHundredBlocksGoesOn", kSkipLong, {10}},
        SourceCase{"SkippedRestEndsAtTheFileEnd", std::string(5000, 'q'), {10}},
        SourceCase{"SkippedRestEndsAfterExactlyAHundredBlocks", std::string(10 + 100000, 'q') + "\n", {10}}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST(BufferedLineSource, TellsWhereEachNextLineStarts) {
  int64_t after = -1;
  // Four calls use limit 1000 and the fifth uses 5: "hhhhh" starts at 14, the other 15 h's are
  // skipped, and "\r\r\n" at 34 to 36 ends the line, so the next start is 37. The "\n\r" after "g"
  // is one line end, which moves the start from 12 to 14.
  const std::vector<Step> steps = ReadSteps("ab\r\n\r\ncdef\rg\n\r" + std::string(20, 'h') + "\r\r\n", {1000, 1000, 1000, 1000, 5},
                                            true, 0, after);
  EXPECT_EQ(steps, (std::vector<Step>{{1, "ab", 0, 4},
                                      {1, "", 4, 6},
                                      {1, "cdef", 6, 11},
                                      {1, "g", 11, 14},
                                      {1, "hhhhh", 14, 37},
                                      {0, "", 37, 37}}));
  EXPECT_EQ(after, 37);
}

TEST(BufferedLineSource, PutsTheFileWhereTheNextLineStarts) {
  platform::testing::ScratchFolder scratch;
  ASSERT_TRUE(platform::WriteWholeFile(scratch / "x.txt", "one\r\ntwo\r\nthree\r\n"));
  platform::File file;
  ASSERT_TRUE(file.Open(scratch / "x.txt", "rb"));
  char line[100];
  {
    BufferedLineSource source(file);
    ASSERT_EQ(source.ReadLine(line, 99), 1);
    ASSERT_EQ(source.ReadLine(line, 99), 1);
  }
  // Each of the two lines read takes five bytes with its CR LF, so "three" starts at 10, however
  // far the source has read ahead.
  EXPECT_EQ(file.Tell(), 10);
  EXPECT_EQ(text_fgets(line, 99, file), 1);
  EXPECT_STREQ(line, "three");
}

TEST(BufferedLineSource, ALimitAboveTheBufferIsRefused) { ExpectLimitRefused<BufferedLineSource>(); }

}  // namespace
