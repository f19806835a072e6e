// The about box's labels: title, version and maker, the comment lines and the origin lines, in
// the form's order from top to bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramInfo.h"
#include "morvil/About.h"
#include "morvil/Spectrum.h"

namespace {

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

TEST(MorvilAbout, TheLabelsComeInTheFormsOrder) {
  const morvil::AboutModel model = morvil::MakeAboutModel();
  const std::vector<std::string>& lines = model.lines;
  ASSERT_EQ(lines.size(), 10u) << testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "Morvil");
  EXPECT_EQ(lines[1], std::string("Version ") + morvil::kVersion);
  EXPECT_EQ(lines[2], "for Vantorel");
  // The first comment sentence ends with the contact address on a line of its own; the second
  // runs over the next two lines.
  EXPECT_TRUE(StartsWith(lines[3], "Please send comments")) << lines[3];
  EXPECT_EQ(lines[4], std::string(kSupportEmail) + ".");
  EXPECT_EQ(lines[5], "The library, part of Vantorel, is");
  EXPECT_TRUE(StartsWith(lines[6], "available without any restrictions")) << lines[6];
  // Three origin lines name this project as the maker; the title and the middle one are bold.
  EXPECT_NE(lines[8].find("Vantorel"), std::string::npos) << lines[8];
  EXPECT_EQ(model.boldLines, (std::vector<size_t>{0, 8}));
}

}  // namespace
