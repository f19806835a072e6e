#include "load/ReaderTextHelpers.h"

#include <cstring>

#include "platform/Numbers.h"

namespace {

// Control characters, blanks, DEL and every byte above 127: the values 0 to 32 and 127 to 255.
bool IsTrimmed(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= 32 || u >= 127;
}

// Compared as a signed byte, as the readers' C code did: bytes above 127 are below 0.
bool IsNumberCharacter(char c) {
  const signed char s = static_cast<signed char>(c);
  return s > 42 && s < 102 && c != ',';
}

constexpr size_t kLongestExtensionName = 254;

}  // namespace

void TrimSpaces(char* text) {
  if (text == nullptr) return;
  size_t end = std::strlen(text);
  size_t first = 0;
  while (first < end && IsTrimmed(text[first])) ++first;
  while (end > first && IsTrimmed(text[end - 1])) --end;
  std::memmove(text, text + first, end - first);
  text[end - first] = '\0';
}

void TrimSpaces(std::string& text) {
  size_t end = text.size();
  size_t first = 0;
  while (first < end && IsTrimmed(text[first])) ++first;
  while (end > first && IsTrimmed(text[end - 1])) --end;
  text = text.substr(first, end - first);
}

int FindText(std::string_view text, std::string_view pattern, int start) {
  if (text.empty() || pattern.empty() || start < 0) return -1;
  const size_t at = text.find(pattern, static_cast<size_t>(start));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int ParseNumbers(double* values, std::string_view text, int maximum) {
  int count = 0;
  size_t i = 0;
  while (i < text.size() && count < maximum) {
    if (!IsNumberCharacter(text[i])) {
      ++i;
      continue;
    }
    const size_t first = i;
    while (i < text.size() && IsNumberCharacter(text[i])) ++i;
    values[count++] = platform::Atof(text.substr(first, i - first));
  }
  return count;
}

std::string GetFileExtension(std::string_view name) {
  if (name.size() > kLongestExtensionName) return {};
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 >= name.size()) return {};
  return std::string(name.substr(dot + 1));
}
