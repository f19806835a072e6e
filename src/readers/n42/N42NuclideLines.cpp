/*
 * Matches tags against a reader's rules and adds their texts to g_ReadAnalysisText; both Take
 * forms look up the rule, then call Add, which remembers the heading and a held uncertainty
 * between calls.
 */
#include "readers/n42/N42NuclideLines.h"

#include "platform/Text.h"
#include "stores/ReadResultStores.h"

namespace n42 {

namespace {

const NuclideRule* RuleOf(std::span<const NuclideRule> rules, std::string_view raw) {
  // The first match wins, so a longer start must precede any rule that is its prefix.
  for (const NuclideRule& rule : rules) {
    if (platform::StartsWith(raw, rule.start)) return &rule;
  }
  return nullptr;
}

}  // namespace

bool NuclideLines::Take(N42TagScanner& scan) {
  const NuclideRule* rule = RuleOf(rules_, scan.Raw());
  if (rule == nullptr) return false;
  Add(rule->piece, scan.TrimmedText());
  return true;
}

bool NuclideLines::Take(std::string_view raw, const std::string& trimmedText) {
  const NuclideRule* rule = RuleOf(rules_, raw);
  if (rule == nullptr) return false;
  Add(rule->piece, trimmedText);
  return true;
}

void NuclideLines::Add(NuclidePiece piece, const std::string& text) {
  std::string& analysis = g_ReadAnalysisText;
  switch (piece) {
    case NuclidePiece::Name:
      if (!tookName_) analysis = "Analysis Results in File:";
      tookName_ = true;
      analysis += "\r\n" + text;
      return;
    case NuclidePiece::Uncertainty:
      pending_ = "  (" + text + ") ";
      return;
    case NuclidePiece::Confidence:
      // Uncertainty 5, then confidence 90, gives "   Confidence: 90  (5) "; a QFN line omits the
      // uncertainty.
      analysis += (qfn_ ? "   QFN: " : "   Confidence: ") + text + (qfn_ ? "" : pending_);
      break;
    case NuclidePiece::Description:
      analysis += " (" + text + ")";
      break;
    case NuclidePiece::Type:
    case NuclidePiece::Category:
      analysis += "   " + text;
      break;
  }
  // Name and Uncertainty return earlier, so they leave held text alone.
  pending_.clear();
}

}  // namespace n42
