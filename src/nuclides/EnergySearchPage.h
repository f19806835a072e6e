// What the start-up sets on the energy search page.  The energy search page fills it; until then
// nothing is shown.
#pragma once

#include <string>

// Shows `text` in both tolerance boxes of the page and refreshes its controls.
void ShowEnergySearchWidths(const std::string& text);
