// The library's about texts and their one handler.  A library without a window toolkit shows
// them through the message function.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvil {

// The box's labels from top to bottom (the two it empties left out), and which of them are bold.
struct AboutModel {
  std::string caption = "About Morvil";
  std::vector<std::string> lines;
  std::vector<size_t> boldLines;
};

AboutModel MakeAboutModel();
// Shows the about texts; 1 when the host answered OK.
int ShowAbout();
// The minimised about box of the first string test of a load: one line on standard error.
void ShowAboutMinimisedOnce();

}  // namespace morvil
