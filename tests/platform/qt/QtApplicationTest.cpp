/*
 * Checks what ConfigureApplication sets up for the whole process: the C number format, substitutes
 * for Windows fonts, the application name, and a helper that keeps one-line boxes showing the
 * start of their text. A global test environment configures the application once before the tests
 * run, and the tests call it again to show that repeating it adds nothing twice.
 */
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
// The static initialiser registers the environment before main runs the tests; googletest then
// owns the object and deletes it.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new ConfiguredApplication);

TEST(QtApplication, ConfigureRestoresCNumbersMapsWindowsFontsAndNamesTheApplication) {
  // The environment has already configured the application, so its effects are undone first;
  // otherwise the checks below could pass on that earlier call.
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
    // One entry after two calls shows that substitutes do not pile up.
    ASSERT_EQ(QFont::substitutes(face).size(), 1) << face;
    EXPECT_EQ(QFont::substitutes(face)[0].compare("Liberation Sans", Qt::CaseInsensitive), 0) << face;
  }
  // QFontInfo reports the font actually chosen, so this needs Liberation Sans to be installed.
  EXPECT_EQ(QFontInfo(QFont("MS Sans Serif")).family(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
  EXPECT_EQ(QCoreApplication::applicationName(), "Vantorel");
}

}  // namespace
}  // namespace platform::qt

namespace platform::qt {
namespace {

TEST(QtApplication, OneLineBoxesShowTheStartOfATextTheProgramSets) {
  const QString longText = QStringLiteral("NAA cave background May 2017 with a long tail.spe");
  QWidget window;
  // A QLineEdit leaves its cursor at the end of a text set by the program, and a box only 60
  // pixels wide would then scroll to show the tail. Cursor position 0 means the start is visible.
  auto* early = new QLineEdit(longText, &window);  // set before the box is first shown
  auto* later = new QLineEdit(&window);
  auto* combo = new QComboBox(&window);
  combo->setEditable(true);
  for (QWidget* w : {static_cast<QWidget*>(early), static_cast<QWidget*>(later), static_cast<QWidget*>(combo)})
    w->resize(60, 20);
  window.show();
  later->setText(longText);
  combo->setEditText(longText);
  EXPECT_EQ(early->cursorPosition(), 0);
  EXPECT_EQ(later->cursorPosition(), 0);
  EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
  // A later change of text must be handled as well, not just the first one.
  later->setText(QStringLiteral("Using File Calibration or Default"));
  EXPECT_EQ(later->cursorPosition(), 0);
  // Only one keeper however often the application is configured.
  ConfigureApplication();
  EXPECT_EQ(qApp->findChildren<QObject*>(QStringLiteral("EditStartKeeper"), Qt::FindDirectChildrenOnly).size(), 1);
}

}  // namespace
}  // namespace platform::qt
