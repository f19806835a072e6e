#include "platform/qt/QtConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::qt {
namespace {

// An edited text goes back in the encoding of the bytes it came from, and always reads back as
// itself.
TEST(QtConvert, FromQStringKeepsTheEncodingItCameFrom) {
  const struct {
    const char* like;
    const char* text;  // UTF-8
    std::string bytes;
  } cases[] = {
      {"5 \xB5" "Ci", "5 \xC2\xB5" "Ci!", "5 \xB5" "Ci!"},                   // Windows-1252 stays so
      {"5 \xC2\xB5" "Ci", "5 \xC2\xB5" "Ci!", "5 \xC2\xB5" "Ci!"},           // UTF-8 stays so
      {"plain", "\xC2\xB5" "Ci", "\xC2\xB5" "Ci"},                           // ASCII: this system's UTF-8
      {"\xB5", "\xCE\xB3 \xC2\xB5", "\xCE\xB3 \xC2\xB5"},                    // gamma has no 1252 byte
      {"\xB5", "\xC3\x83\xC2\xA9", "\xC3\x83\xC2\xA9"},                      // its 1252 bytes read as UTF-8
      {"\xB5", "\xE2\x82\xAC\xC2\x81", "\x80\x81"},                          // euro and an unassigned byte
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const std::string bytes = FromQString(text, c.like);
    EXPECT_EQ(bytes, c.bytes) << c.text;
    EXPECT_EQ(ToQString(bytes), text) << c.text;
  }
}

}  // namespace
}  // namespace platform::qt
