// Nuclide names as people type them (co60, 60Co, Cs-137, 99mTc, back) brought into the form the
// nuclide lists are searched with: no dashes, upper case, element before mass number.  The
// pages that take typed names differ a little in how they cut the text, so the differences are
// options; what each page does with time (a late M, the rest of BACKGROUND) stays with the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nuclides {

struct NuclideNameOptions {
  // Trim blanks at both ends before anything else.
  bool trim = false;
  // Keep at most nine characters of every text (otherwise only the mass-number-first rewrite
  // looks at nine characters, and a longer text keeps its length).
  bool cutToNine = false;
};

struct NormalisedNuclideName {
  std::string text;
  // The text was "BACK" and became "BACKGROUND": the page notes the time.
  bool expandedBack = false;
};

// Removes every '-', upper-cases, and rewrites mass-number-first input into library order: a
// text that starts with a digit and holds two or three digits and two or three other
// characters becomes its last two characters followed by the rest (60CO -> CO60, 137CS ->
// CS137, 99MTC -> TC99M, 137MBA -> BA137M); any other text starting with a digit becomes empty.
// "BACK" becomes "BACKGROUND".
NormalisedNuclideName NormaliseNuclideName(std::string_view typed, const NuclideNameOptions& options = {});

// True when the user goes on typing the word after BACK was completed: the previous name was
// "BACKGROUND", the new text is one of its remaining letters G R O U N D, and fewer than
// `windowMs` milliseconds passed since the completion.
bool ContinuesBackground(std::string_view previousName, std::string_view text, int64_t msSinceCompletion,
                         int64_t windowMs = 800);

}  // namespace nuclides
