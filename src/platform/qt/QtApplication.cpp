#include "platform/qt/QtApplication.h"

#include "platform/qt/ScreenPlacement.h"

#include <QEvent>
#include <QLineEdit>
#include <clocale>
#include <string_view>

namespace platform::qt {

namespace {

// One-line edit boxes show the start of a text the program puts in them, not its end: a long
// file name or web address reads from its first letter, as a Windows edit control shows it.
// The box the user types in is left alone.
class EditStartKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish) {
      if (auto* edit = qobject_cast<QLineEdit*>(watched)) Keep(edit);
    }
    return false;
  }

 private:
  static void Keep(QLineEdit* edit) {
    auto showStart = [edit] {
      if (!edit->hasFocus()) edit->setCursorPosition(0);
    };
    showStart();  // a text set before the box was first shown
    QObject::connect(edit, &QLineEdit::textChanged, edit, showStart);
    // The same text set again changes nothing but puts the cursor at the end.
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit](int, int now) {
      if (now != 0 && !edit->hasFocus() && !edit->hasSelectedText()) edit->setCursorPosition(0);
    });
  }
};

}  // namespace

std::unique_ptr<QApplication> InitApplication(int argc, char** argv, std::vector<std::string>& arguments) {
  static char s_defaultName[] = "vantorel";
  // Qt keeps the count and the list it is given for the application's life.
  static int s_count = 1;
  static char* s_names[2] = {nullptr, nullptr};
  s_names[0] = argc > 0 && argv[0] != nullptr ? argv[0] : s_defaultName;
  arguments.assign(1, s_names[0]);
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (!endOfOptions && std::string_view(argv[i]) == "--") {
      endOfOptions = true;
      continue;
    }
    arguments.emplace_back(argv[i]);
  }
  auto app = std::make_unique<QApplication>(s_count, s_names);
  ConfigureApplication();
  return app;
}

void ConfigureApplication() {
  std::setlocale(LC_NUMERIC, "C");
  // Inserting a substitution that is there already does nothing.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QCoreApplication::setApplicationName(QStringLiteral("Vantorel"));
  auto* app = QCoreApplication::instance();
  const QString keeperName = QStringLiteral("EditStartKeeper");
  if (app != nullptr && app->findChild<QObject*>(keeperName, Qt::FindDirectChildrenOnly) == nullptr) {
    auto* keeper = new EditStartKeeper(app);
    keeper->setObjectName(keeperName);
    app->installEventFilter(keeper);
  }
  KeepEveryWindowOnScreen();
}

}  // namespace platform::qt
