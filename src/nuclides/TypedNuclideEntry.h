// Names typed into page 1's combo (co60, 60Co, back, Tc-99 then m, Al(n,g), a comma list ended
// by Enter) looked up in the five categories and added to the overlay as if picked.  The times
// are the caller's clock in ms, so that the completion windows can be tested.
#pragma once

#include <cstdint>
#include <string>

// After every edit of the combo's text.
void OnOverlayTextChanged(const std::string& editText, int64_t nowMs);
// Enter in the combo: the typed list replaces the overlay (nothing unless the user typed).
void OnOverlayEnter(const std::string& editText, int64_t nowMs);
// The combo gained or lost the focus.
void OnOverlayComboFocus(bool focused);
