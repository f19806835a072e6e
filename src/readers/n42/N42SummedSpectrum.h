// The detector subset of a summed spectrum, as the ICD2 files describe it: the SpectrumSummed tag
// (the full set, or a subset named by the SubsetSampleList elements after it, and the nuclides the
// instrument identified in the sum) and the remark a record of it gets.  The hand-held and the
// portal ICD2 readers take it; their differences are the parameters.
#pragma once

#include <string>
#include <string_view>

#include "readers/n42/N42TagScanner.h"

namespace n42 {

class SummedSubset {
 public:
  // 0 none, 1 a subset of named detectors, 2 the full detector set.
  int Kind() const { return kind_; }
  // "Full", or the detector names joined by " + ".
  const std::string& Text() const { return text_; }
  long FirstSample() const;
  long LastSample() const;

  // A SpectrumSummed start tag: the subset kind, and its NuclidesIdentified value into `nuclides`
  // (emptied first; left empty for "NULL").  The value opens at the first double quote after the
  // attribute name, else the first apostrophe, else 19 characters after the name starts, and
  // closes at the next double quote, else apostrophe, else the tag's last character.
  void OnSpectrumSummed(const std::string& raw, const std::string& up, std::string& nuclides);
  // A SubsetSampleList start tag of a subset: its detector name (the first quoted attribute,
  // upper-cased) joins the text, and its samples give the range (each list starts the range anew).
  void OnSubsetSampleList(N42TagScanner& scan);

  // The remark of an item spectrum: `summedFormat` (with %s for the names, then %ld twice for the
  // sample range) for a subset, `fullText` for the full set, `plain` for none.
  std::string Remark(const char* summedFormat, const char* fullText, const char* plain) const;

 private:
  int kind_ = 0;
  std::string text_;
  double lowest_ = 100000, highest_ = 0;
};

}  // namespace n42
