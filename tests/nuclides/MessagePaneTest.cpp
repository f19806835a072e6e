#include "nuclides/MessagePane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nuclides::MessagePane;

namespace {

// 6 pixels a character, a pane 120 pixels wide: twenty characters a line.
constexpr int kWidth = 120;
int FixedWidth(const std::string& text) { return 6 * static_cast<int>(text.size()); }

bool Add(MessagePane& p, const std::string& text, int kind = nuclides::kMessagePlain) {
  return p.Add(text, kind, kWidth, FixedWidth);
}

std::vector<std::string> Lines(const MessagePane& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.Count(); ++i) out.push_back(p.Line(i));
  return out;
}

void Fill(MessagePane& p, int lines) {
  Add(p, "CLEAR");
  for (int i = 1; i < lines; ++i) Add(p, "m" + std::to_string(i));
}

}  // namespace

TEST(MessagePane, ClearLeavesTheWelcomeLineInThePostedKind) {
  MessagePane p;
  Add(p, "one");
  Add(p, "two");
  EXPECT_TRUE(Add(p, "CLEAR   ", nuclides::kMessageHighlight));
  EXPECT_EQ(Lines(p), std::vector<std::string>{"Welcome to Vantorel"});
  EXPECT_EQ(p.KindOf(0), nuclides::kMessageHighlight);
  EXPECT_TRUE(Add(p, " CLEAR"));  // a leading blank: an ordinary line
  EXPECT_EQ(Lines(p), (std::vector<std::string>{"Welcome to Vantorel", " CLEAR"}));
  EXPECT_TRUE(Add(p, "CLEAR"));  // a second CLEAR is no repeat: the pane empties again
  EXPECT_TRUE(Add(p, "CLEAR"));
  EXPECT_EQ(p.Count(), 1);
  EXPECT_FALSE(Add(p, "Welcome to Vantorel"));
}

TEST(MessagePane, RepeatsAreDroppedExceptWarningsAndDetectorLines) {
  MessagePane p;
  Fill(p, 14);
  p.Scroll(nuclides::kLineUp, 0);
  const int scrolledTo = p.FirstShown();
  EXPECT_FALSE(Add(p, "m13"));  // not stored, not redrawn: the pane stays scrolled back
  EXPECT_EQ(p.FirstShown(), scrolledTo);
  EXPECT_EQ(p.Count(), 14);
  EXPECT_TRUE(Add(p, "Detector: HPGe"));
  EXPECT_TRUE(Add(p, "Detector: HPGe"));
  // A wrapped message is compared whole.
  EXPECT_TRUE(Add(p, "aaaaaaaaaa bbbbbbbbbb cccccccccc"));
  EXPECT_FALSE(Add(p, "aaaaaaaaaa bbbbbbbbbb cccccccccc"));
  EXPECT_EQ(p.Count(), 19);
}

TEST(MessagePane, KindsAndColours) {
  MessagePane p;
  Add(p, "WARNING> plain");
  Add(p, "WARNING> alert", nuclides::kMessageAlert);
  Add(p, "INFO> note", nuclides::kMessageHighlight);
  EXPECT_EQ(p.KindOf(0), nuclides::kMessageWarning);  // plain "WARNING" on yellow
  EXPECT_EQ(p.KindOf(1), nuclides::kMessageAlert);    // red kept
  EXPECT_EQ(nuclides::ColoursOfKind(p.KindOf(0)).background, 0xFFFF00u);
  EXPECT_EQ(nuclides::ColoursOfKind(p.KindOf(1)).text, 0xFFFFFFu);
  EXPECT_TRUE(nuclides::ColoursOfKind(nuclides::kMessagePlain).onButtonFace);
}

TEST(MessagePane, WrapsAtBlanksWithoutALeadingBlankEachContinuationMarked) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"INFO> one two three four", {"INFO> one two three", "... four"}},
      {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrst", "... uvwxyz"}},  // no blank: between characters
      {"twenty characters!!!   next", {"twenty characters!!!", "... next"}},
      // A name that wraps just before words that read like a message of the program's: the words
      // stay marked as the rest of the message they are part of.
      {"Opened nnnnnnnnnnnnnn INFO> Data saved", {"Opened", "... nnnnnnnnnnnnnn", "... INFO> Data saved"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MessagePane p;
    Add(p, c.text, nuclides::kMessageAlert);
    EXPECT_EQ(Lines(p), c.lines);
    for (int i = 0; i < p.Count(); ++i) EXPECT_EQ(p.KindOf(i), nuclides::kMessageAlert);
  }
}

// Left open by the wrapping rule: a character wider than the pane once stored empty lines forever.
TEST(MessagePane, ACharacterWiderThanThePaneStandsAlone) {
  MessagePane p;
  const auto wideW = [](const std::string& t) {
    int w = 0;
    for (char c : t) w += c == 'W' ? 200 : 6;
    return w;
  };
  p.Add("Wab W", nuclides::kMessagePlain, kWidth, wideW);
  EXPECT_EQ(Lines(p), (std::vector<std::string>{"W", "... ab", "... W"}));
}

TEST(MessagePane, KeepsThe98NewestLines) {
  MessagePane p;
  Fill(p, 98);
  EXPECT_EQ(p.Count(), 98);
  Add(p, "the 99th");
  EXPECT_EQ(p.Count(), 98);
  EXPECT_EQ(p.Line(0), "m1");
  EXPECT_EQ(p.Line(97), "the 99th");
}

TEST(MessagePane, FollowsTheNewestLineAndSetsTheThumb) {
  struct Case {
    int lines;
    bool enabled;
    int thumb;
    int first;
  };
  const Case cases[] = {{10, false, 20, 0}, {11, true, 90, 1}, {20, true, 50, 10}, {60, true, 20, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    MessagePane p;
    Fill(p, c.lines);
    EXPECT_EQ(p.Bar().enabled, c.enabled);
    if (c.enabled) {
      EXPECT_EQ(p.Bar().thumb, c.thumb);
      EXPECT_EQ(p.Bar().position, 100 - c.thumb);
    }
    EXPECT_EQ(p.FirstShown(), c.first);
    EXPECT_EQ(p.EndShown(), c.lines);
  }
}

TEST(MessagePane, ScrollCodes) {
  struct Case {
    int start;  // first shown line before
    int code, position;
    int first;
  };
  // 30 lines: the first shown line runs from 0 to 20; the thumb is 33 %.
  const Case cases[] = {
      {20, nuclides::kLineDown, 0, 20}, {0, nuclides::kLineUp, 0, 0},     {20, nuclides::kLineUp, 0, 19},
      {20, nuclides::kPageUp, 0, 11},   {5, nuclides::kPageUp, 0, 0},     {15, nuclides::kPageDown, 0, 20},
      {20, nuclides::kThumbTrack, 0, 0}, {0, nuclides::kThumbTrack, 67, 20}, {0, nuclides::kThumbTrack, 33, 9},
      {0, nuclides::kThumbTrack, 1000, 20}, {3, 8, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " code " << c.code << " at " << c.position);
    MessagePane p;
    Fill(p, 30);
    EXPECT_EQ(p.Bar().thumb, 33);
    p.Scroll(nuclides::kThumbTrack, 0);
    for (int i = 0; i < c.start; ++i) p.Scroll(nuclides::kLineDown, 0);
    ASSERT_EQ(p.FirstShown(), c.start);
    p.Scroll(c.code, c.position);
    EXPECT_EQ(p.FirstShown(), c.first);
  }
}

TEST(MessagePane, Geometry) {
  const nuclides::PaneGeometry g = nuclides::PaneGeometryFor(100, 20, 200, 150, 1.5, 1.0);
  EXPECT_EQ(g.x0, 107);
  EXPECT_EQ(g.y0, 25);
  EXPECT_EQ(g.width, 185);
  EXPECT_EQ(g.height, 140);
  EXPECT_EQ(g.LineTop(3, 1.0), 25 + 40);
  EXPECT_EQ(g.LineTop(1, 1.0), 25 + 13);
}
