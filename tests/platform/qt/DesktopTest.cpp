/*
 * Checks which addresses and documents get as far as being opened, and how text is percent-encoded
 * for use in an address. The fixture swaps the opener for one that records each address and
 * reports success, so nothing is launched and opened_ shows exactly what got past the checks, in
 * order.
 */
#include "platform/qt/Desktop.h"

#include <gtest/gtest.h>

#include <QtWidgets>

namespace platform::qt {
namespace {

class DesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    // SetAddressOpener returns the opener it replaces. The lambda captures this fixture, so
    // TearDown has to put the old one back before the fixture is destroyed.
    previous_ = SetAddressOpener([this](const std::string& address) {
      opened_.push_back(address);
      return true;
    });
  }
  void TearDown() override { SetAddressOpener(previous_); }

  AddressOpener previous_;
  std::vector<std::string> opened_;
};

TEST_F(DesktopTest, OnlyHttpAndHttpsAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/reachback?id=1", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/file", false},
      {"mailto:someone@example.org", false},
      {"http://", false},
      {"https:///path-only", false},
      {"example.org", false},
      {"http://exa mple.org", false},
      {"", false},
  };
  for (auto [url, allowed] : cases) {
    EXPECT_EQ(IsWebAddress(url), allowed) << url;
    // The recording opener reports success every time, so a false result here means the address
    // was refused before reaching it.
    EXPECT_EQ(OpenUrl(url), allowed) << url;
  }
  EXPECT_EQ(opened_, (std::vector<std::string>{"https://example.org/reachback?id=1", "http://example.org",
                                               "https://example.org/a"}));
}

TEST_F(DesktopTest, DocumentsMustExistAndOpenAsFileAddresses) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The space and the '#' matter: a bare '#' in a file address would start a fragment and cut the
  // name short, so it has to arrive as %23.
  QFile file(folder.filePath("Nuclide Table #1.rtf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(OpenDocument(file.fileName().toStdString()));
  EXPECT_FALSE(OpenDocument(folder.filePath("missing.rtf").toStdString()));
  EXPECT_FALSE(OpenDocument(folder.path().toStdString()));  // a folder is not a document
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "file://" + folder.path().toStdString() + "/Nuclide%20Table%20%231.rtf");
}

TEST(PercentEncode, EncodesEverythingButUnreservedCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"Cs-137_a.b~c", "Cs-137_a.b~c"},
      {"two words", "two%20words"},
      {"a&b=c#d?e/f+g", "a%26b%3Dc%23d%3Fe%2Ff%2Bg"},
      {"\xC2\xB5Sv", "%C2%B5Sv"},  // UTF-8
      {"\xB5Sv", "%C2%B5Sv"},      // Windows-1252 text, encoded as UTF-8
      {"", ""},
  };
  for (auto [text, encoded] : cases) EXPECT_EQ(PercentEncode(text), encoded) << text;
}

}  // namespace
}  // namespace platform::qt
