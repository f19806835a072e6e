// The library's message boxes.  The host program shows them when it exports
// int MorvilHostMessage(const char* text, const char* caption) (1 when closed with OK); otherwise
// the text goes to standard error and the answer is 0.  Nothing waits for a person.
#pragma once

#include <string>
#include <vector>

namespace morvil {

int ShowMessage(const std::string& text, const std::string& caption = "Morvil");

// While a list is given, every message shown is also added to it (nullptr stops that): what a
// reader tells the host about the file it read belongs in that read's answer too.
void KeepShownMessages(std::vector<std::string>* into);

}  // namespace morvil
