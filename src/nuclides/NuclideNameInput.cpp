#include "nuclides/NuclideNameInput.h"

#include "platform/Text.h"

namespace nuclides {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Mass number first: two or three digits and two or three other characters among the first
// nine.  The element symbol is the last two characters, so it moves to the front.
std::string MassNumberLast(const std::string& text) {
  const std::string head = platform::Left(text, 9);
  int digits = 0;
  int others = 0;
  for (char c : head) (IsDigit(c) ? digits : others)++;
  if (digits < 2 || digits > 3 || others < 2 || others > 3) return {};
  return platform::Right(head, 2) + platform::Left(head, static_cast<int>(head.size()) - 2);
}

}  // namespace

NormalisedNuclideName NormaliseNuclideName(std::string_view typed, const NuclideNameOptions& options) {
  NormalisedNuclideName out;
  std::string text(typed);
  platform::Replace(text, "-", "");
  if (options.trim) platform::Trim(text);
  if (options.cutToNine) text = platform::Left(text, 9);
  platform::MakeUpper(text);
  if (!text.empty() && IsDigit(text[0])) text = MassNumberLast(text);
  if (text == "BACK") {
    text = "BACKGROUND";
    out.expandedBack = true;
  }
  out.text = std::move(text);
  return out;
}

bool ContinuesBackground(std::string_view previousName, std::string_view text, int64_t msSinceCompletion,
                         int64_t windowMs) {
  if (previousName != "BACKGROUND" || msSinceCompletion >= windowMs || text.size() != 1) return false;
  return std::string_view("GROUND").find(text[0]) != std::string_view::npos;
}

}  // namespace nuclides
