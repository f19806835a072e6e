#include "platform/qt/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Rect;
using platform::qt::ClearOf;

struct ClearOfCase {
  const char* what;
  Rect window;
  std::vector<Rect> others;
  Rect expected;
};

TEST(ClearOfTest, MovesTheLeastDistanceToAFreePlaceOrStays) {
  const Rect area{0, 0, 1280, 800};
  const ClearOfCase cases[] = {
      {"clear already", {10, 10, 110, 110}, {{200, 200, 300, 300}}, {10, 10, 110, 110}},
      {"touching edges do not overlap", {0, 0, 100, 100}, {{100, 0, 200, 100}}, {0, 0, 100, 100}},
      // A chart across the screen's foot and a results window over its right end: the results go up.
      {"nearest free place", {924, 381, 1280, 697}, {{317, 450, 1280, 800}}, {924, 134, 1280, 450}},
      {"no room: stays", {0, 0, 1280, 500}, {{0, 400, 1280, 800}}, {0, 0, 1280, 500}},
      {"between two windows", {300, 0, 500, 100}, {{0, 0, 350, 100}, {600, 0, 1280, 100}}, {350, 0, 550, 100}},
  };
  for (const ClearOfCase& c : cases) {
    const Rect r = ClearOf(c.window, c.others, area);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.Width(), c.window.Width()) << c.what;
    EXPECT_EQ(r.Height(), c.window.Height()) << c.what;
  }
}

}  // namespace
