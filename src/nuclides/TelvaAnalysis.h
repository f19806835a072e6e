// The library-matching analysis: every identification library entry with a key line for the
// detector in force is scored against the identification peaks, natural-background rules prune
// the candidates, and the rest are ranked into the result list.
#pragma once

#include <functional>
#include <string>

namespace nuclides {

inline constexpr int kCandidateCapacity = 300;

enum class MatchOutcome {
  NoMatches,  // nothing scored above the threshold, or every candidate was pruned
  Listed,     // g_IdentResults holds the ranked results
};

// Scores the library over g_IdentPeaks (the peaks, continuum and FWHM must be in place) and
// fills g_IdentResults.  `message` shows a box; it is called when the candidates fill up.
MatchOutcome MatchLibrary(const std::function<void(const std::string&)>& message);

}  // namespace nuclides
