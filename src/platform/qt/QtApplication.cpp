#include "platform/qt/QtApplication.h"

#include <clocale>

namespace platform::qt {

std::unique_ptr<QApplication> InitApplication(int& argc, char** argv) {
  auto app = std::make_unique<QApplication>(argc, argv);
  ConfigureApplication();
  return app;
}

void ConfigureApplication() {
  std::setlocale(LC_NUMERIC, "C");
  for (const char* windowsFace : {"Arial", "MS Sans Serif"}) {
    if (!QFont::substitutes(QString::fromLatin1(windowsFace)).contains(QStringLiteral("Liberation Sans"))) {
      QFont::insertSubstitution(QString::fromLatin1(windowsFace), QStringLiteral("Liberation Sans"));
    }
  }
  QCoreApplication::setApplicationName(QStringLiteral("Vantorel"));
}

}  // namespace platform::qt
