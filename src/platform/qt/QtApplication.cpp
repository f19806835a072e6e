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
  // Inserting a substitution that is there already does nothing.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantorel"));
}

}  // namespace platform::qt
