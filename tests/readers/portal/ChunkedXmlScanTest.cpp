// The chunked XML scanners: what each returns and, above all, where each leaves the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "readers/portal/ChunkedXmlScan.h"

namespace {

using portal::ReadXmlTagChunked;
using portal::ReadXmlTextChunked;

class ChunkedScan : public ::testing::Test {
 protected:
  platform::File& OpenText(const std::string& text) {
    const std::string path = scratch_.Path() + "/scan.xml";
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    EXPECT_TRUE(file_.Open(path, "rb"));
    return file_;
  }
  platform::testing::ScratchFolder scratch_;
  platform::File file_;
};

// Each step: 'g' a tag or 'x' a text, what it returns and the position after it (-1: not checked).
struct Step {
  char kind;
  std::string result;
  int64_t position;
};

TEST_F(ChunkedScan, ResultsAndPositions) {
  const std::string longName(300, 'a');
  struct Case {
    const char* name;
    std::string text;
    std::vector<Step> steps;
  } cases[] = {
      {"element with a text", "<a>12 3</a>", {{'g', "<a>", 3}, {'x', "12 3", 7}, {'g', "</a>", 11}, {'g', "#", -1}}},
      {"adjacent tags: an empty text that does not move", "<a><b>", {{'g', "<a>", 3}, {'x', "", 3}, {'g', "<b>", 6}}},
      {"line ends and tabs inside a tag are dropped", "<a\r\n\tb=\"1\">", {{'g', "<ab=\"1\">", 11}}},
      {"high bytes: kept in a tag, dropped in a text", "<a \xB0>x\xC2\xB0y<", {{'g', "<a \xB0>", 5}, {'x', "xy", 9}}},
      {"a '>' before any '<' is skipped", "junk > more <b>", {{'g', "<b>", 15}}},
      {"a '<' inside an open tag starts it again", "<a <b>", {{'g', "<b>", 6}}},
      {"tag straddling the read-ahead", std::string(250, ' ') + "<" + longName + ">t<",
       {{'g', "<" + longName + ">", 552}, {'x', "t", 553}}},
      {"file ending inside a tag", "<a", {{'g', "#", -1}}},
      {"file ending inside a text", "<a>abc", {{'g', "<a>", 3}, {'x', "#", -1}}},
      {"empty file", "", {{'x', "#", -1}, {'g', "#", -1}}},
  };
  for (const Case& c : cases) {
    platform::File& file = OpenText(c.text);
    for (const Step& s : c.steps) {
      const std::string got = s.kind == 'g' ? ReadXmlTagChunked(file) : ReadXmlTextChunked(file);
      EXPECT_EQ(got, s.result) << c.name;
      if (s.position >= 0) {
        EXPECT_EQ(file.Tell(), s.position) << c.name;
        EXPECT_FALSE(file.Eof()) << c.name;
      } else {
        EXPECT_TRUE(file.Eof()) << c.name;
      }
    }
  }
}

TEST_F(ChunkedScan, OverLongTagsAndTextsAreCutButThePositionFollowsTheFile) {
  const std::string name(20000, 'n');
  const std::string text(25000, '7');
  platform::File& file = OpenText("<" + name + ">" + text + "<z>");
  const std::string tag = ReadXmlTagChunked(file);
  ASSERT_EQ(tag.size(), portal::kChunkedScanLimit + 1);
  EXPECT_EQ(tag.back(), '>');
  EXPECT_EQ(tag.substr(0, 5), "<nnnn");
  EXPECT_EQ(file.Tell(), 20002);
  EXPECT_EQ(ReadXmlTextChunked(file), std::string(portal::kChunkedScanLimit, '7'));
  EXPECT_EQ(file.Tell(), 20002 + 25000);
  EXPECT_EQ(ReadXmlTagChunked(file), "<z>");
}

TEST_F(ChunkedScan, AReaderMaySeekBetweenCalls) {
  platform::File& file = OpenText("<r><s>one</s><s>two</s></r>");
  ReadXmlTagChunked(file);
  ReadXmlTagChunked(file);
  const int64_t first = file.Tell();
  while (ReadXmlTagChunked(file) != "#") {
  }
  file.Seek(first);
  EXPECT_EQ(ReadXmlTextChunked(file), "one");
  EXPECT_EQ(ReadXmlTagChunked(file), "</s>");
}

}  // namespace
