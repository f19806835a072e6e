// The detector subset of a summed spectrum, as the ICD2 files describe it: the SpectrumSummed tag
// (the full set, or a subset named by the SubsetSampleList elements after it, and the nuclides the
// instrument identified in the sum) and the remark a record of it gets.  The N42 2006 reader and the
// hand-held and portal ICD2 readers take it; the ways they read the tags apart are its rules.
#pragma once

#include <string>
#include <string_view>

#include "readers/common/N42TagScanner.h"

namespace n42 {

// How a reader reads the SpectrumSummed and SubsetSampleList tags.
struct SummedRules {
  // true: a value opens at the first quote of either kind and closes at the next of either kind,
  // and no quote means no nuclides.  false: a double quote, else an apostrophe (closing at its own
  // kind), else the nuclide value starts 19 characters after its attribute name.
  bool eitherQuote;
  // Detector names as written, or upper-cased.
  bool upperNames;
  // Each SubsetSampleList starts the sample range anew, or the ranges of all lists join.
  bool restartRange;
  // Sample numbers cut to whole numbers, or taken as written.
  bool wholeSamples;
};

inline constexpr SummedRules kIcd2SummedRules{false, true, true, true};
inline constexpr SummedRules kN42v2006SummedRules{true, false, false, false};

class SummedSubset {
 public:
  explicit SummedSubset(SummedRules rules = kIcd2SummedRules) : rules_(rules) {}

  // 0 none, 1 a subset of named detectors, 2 the full detector set.
  int Kind() const { return kind_; }
  // "Full", or the detector names joined by " + ".
  const std::string& Text() const { return text_; }
  long FirstSample() const;
  long LastSample() const;

  // A SpectrumSummed start tag: the subset kind, and its NuclidesIdentified value into `nuclides`
  // (emptied first; left empty for "NULL"), quoted as the rules say; without a closing quote the
  // value runs to the tag's end (its last character under ICD2's rules).
  void OnSpectrumSummed(const std::string& raw, const std::string& up, std::string& nuclides);
  // A SubsetSampleList start tag of a subset: its detector name (the first quoted attribute) joins
  // the text, and its samples widen the range.
  void OnSubsetSampleList(N42TagScanner& scan);

  // The remark of an item spectrum: `summedFormat` (with %s for the names, then %ld twice for the
  // sample range) for a subset, `fullText` for the full set, `plain` for none.
  std::string Remark(const char* summedFormat, const char* fullText, const char* plain) const;

 private:
  SummedRules rules_;
  int kind_ = 0;
  std::string text_;
  double lowest_ = 100000, highest_ = 0;
};

}  // namespace n42
