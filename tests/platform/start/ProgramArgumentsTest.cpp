// The program's start: Qt gets the program's name alone, and every other argument is a file name,
// one beginning with '-' too.  A program of its own, so that the application object is the one
// the program makes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "platform/qt/QtApplication.h"

TEST(ProgramArguments, NoArgumentBecomesAQtOptionAndADoubleDashOnlyEndsOptions) {
  std::string strings[] = {"vantorel", "-reverse", "run.spe", "-platformpluginpath", "/tmp/theirs", "--", "--", "-b"};
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::vector<std::string> arguments;
  auto app = platform::qt::InitApplication(static_cast<int>(argv.size() - 1), argv.data(), arguments);
  EXPECT_EQ(arguments, (std::vector<std::string>{"vantorel", "-reverse", "run.spe", "-platformpluginpath",
                                                 "/tmp/theirs", "--", "-b"}));
  EXPECT_EQ(QCoreApplication::arguments(), QStringList{"vantorel"});
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);  // "-reverse" was not taken
  EXPECT_EQ(std::string(argv[1]), "-reverse");
}
