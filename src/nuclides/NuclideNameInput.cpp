#include "nuclides/NuclideNameInput.h"

#include <cctype>

std::string NormaliseNuclideName(std::string_view typed) {
  std::string text;
  for (char c : typed)
    if (c != '-') text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return text;
  text = text.substr(0, 9);
  int digits = 0, others = 0;
  for (char c : text) (std::isdigit(static_cast<unsigned char>(c)) ? digits : others)++;
  if (digits < 2 || digits > 3 || others < 2 || others > 3) return {};
  // The element (and a state letter) are the last two characters: 137MBA becomes BA137M.
  return text.substr(text.size() - 2) + text.substr(0, text.size() - 2);
}
