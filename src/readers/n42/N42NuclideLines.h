// The analysis text the N42 2011 readers and the analysis-only reader build from the nuclide
// elements of a file: "Analysis Results in File:", then one line per nuclide name, with the
// nuclide's type, confidence and description added to its line as they come.  Each reader hands
// its tags to one NuclideLines with a table of the elements it knows; the pieces themselves are
// the same for all of them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "readers/common/N42TagScanner.h"

namespace n42 {

// What an element adds to the analysis text.
enum class NuclidePiece {
  Name,         // a new line: the text
  Type,         // "   " and the text
  Uncertainty,  // held, "  (" text ") ", for the confidence that follows
  Confidence,   // "   Confidence: " (or "   QFN: "), the text and any held uncertainty
  Description,  // " (", the text and ")"
  Category,     // "   " and the text
};

// An element a reader knows: its tag starts with `start`.
struct NuclideRule {
  const char* start;
  NuclidePiece piece;
};

class NuclideLines {
 public:
  // `rules`: the reader's table, which outlives the walk (a constant array of the reader).
  // `qfn`: confidences are quality figures ("   QFN: ") instead of "   Confidence: ".
  explicit NuclideLines(std::span<const NuclideRule> rules, bool qfn = false) : rules_(rules), qfn_(qfn) {}

  // Takes the scanner's current tag when a rule names it (its trimmed text is read); false for
  // any other tag.  The first name taken replaces the whole of g_ReadAnalysisText with the heading.
  bool Take(N42TagScanner& scan);
  // The same for a tag whose text is already known.
  bool Take(std::string_view raw, const std::string& trimmedText);
  bool TookName() const { return tookName_; }

 private:
  void Add(NuclidePiece piece, const std::string& text);

  std::span<const NuclideRule> rules_;
  bool qfn_ = false;
  bool tookName_ = false;
  std::string pending_;
};

}  // namespace n42
