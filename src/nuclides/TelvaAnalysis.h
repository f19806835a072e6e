// The two identification analyses.  The library matching: every identification library entry with a key line for the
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
  Error,      // the gamma-line table evaluation refused the request
};

// Scores the library over g_IdentPeaks (the peaks, continuum and FWHM must be in place) and
// fills g_IdentResults.  `message` shows a box; it is called when the candidates fill up.
MatchOutcome MatchLibrary(const std::function<void(const std::string&)>& message);

// The second analysis: the gamma-line table evaluated against the identification peaks.  Only
// answers named like an entry of the Add Nuclide list are kept, ranked into g_IdentResults.
MatchOutcome MatchGammaLineTable();

}  // namespace nuclides
