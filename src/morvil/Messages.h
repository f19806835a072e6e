// The library's message boxes.  The host program shows them when it exports
// int MorvilHostMessage(const char* text, const char* caption) (1 when closed with OK); otherwise
// the text goes to standard error and the answer is 0.  Nothing waits for a person.
#pragma once

#include <string>

namespace morvil {

int ShowMessage(const std::string& text, const std::string& caption = "Morvil");

}  // namespace morvil
