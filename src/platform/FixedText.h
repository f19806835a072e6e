// A short text held inside its owner, as fixed-width file fields store it: at most N - 1 bytes,
// no heap memory, copied as plain bytes.  Large tables of short texts (tens of thousands of
// library lines) fill and copy in one sweep instead of one string object per field.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <size_t N>
class FixedText {
  static_assert(N >= 1 && N <= 256, "the length is kept in one byte");

 public:
  constexpr FixedText() = default;
  FixedText(std::string_view text) { Assign(text); }  // NOLINT: reads as the text it holds
  FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  // The text, cut to N - 1 bytes.
  void Assign(std::string_view text) {
    size_ = static_cast<unsigned char>(std::min(text.size(), N - 1));
    std::memcpy(bytes_, text.data(), size_);
    bytes_[size_] = '\0';
  }

  std::string_view View() const { return {bytes_, size_}; }
  operator std::string_view() const { return View(); }  // NOLINT
  operator std::string() const { return Str(); }        // NOLINT: lets a line's texts fill string fields
  std::string Str() const { return std::string(View()); }
  const char* CStr() const { return bytes_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const FixedText& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const FixedText& a, const FixedText& b) { return a.View() == b.View(); }
  template <typename Stream>
  friend Stream& operator<<(Stream& out, const FixedText& t) {
    out << t.View();
    return out;
  }

 private:
  char bytes_[N] = {};
  unsigned char size_ = 0;
};

}  // namespace platform
