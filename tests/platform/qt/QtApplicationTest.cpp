#include "platform/qt/QtApplication.h"

#include <gtest/gtest.h>

#include <QtWidgets>
#include <clocale>
#include <cstdio>

namespace platform::qt {
namespace {

// Every test of this program runs in an application configured as the program's is.
class ConfiguredApplication : public testing::Environment {
 public:
  void SetUp() override { ConfigureApplication(); }
};
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new ConfiguredApplication);

TEST(QtApplication, ConfigureRestoresCNumbersMapsWindowsFontsAndNamesTheApplication) {
  QFont::removeSubstitutions("Arial");
  QFont::removeSubstitutions("MS Sans Serif");
  std::setlocale(LC_NUMERIC, "C.utf8");
  ConfigureApplication();
  ConfigureApplication();  // twice is harmless

  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char number[16];
  std::snprintf(number, sizeof number, "%.1f", 1.5);
  EXPECT_STREQ(number, "1.5");
  for (const char* face : {"Arial", "MS Sans Serif"}) {
    ASSERT_EQ(QFont::substitutes(face).size(), 1) << face;
    EXPECT_EQ(QFont::substitutes(face)[0].compare("Liberation Sans", Qt::CaseInsensitive), 0) << face;
  }
  EXPECT_EQ(QFontInfo(QFont("MS Sans Serif")).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
  EXPECT_EQ(QCoreApplication::applicationName(), "Vantorel");
}

}  // namespace
}  // namespace platform::qt
