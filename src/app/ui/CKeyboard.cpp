#include "app/ui/CKeyboard.h"

#include <QKeyEvent>

namespace {

EditKey EditKeyOf(int key) {
  switch (key) {
    case Qt::Key_Up: return EditKey::Up;
    case Qt::Key_Down: return EditKey::Down;
    case Qt::Key_Right: return EditKey::Right;
    case Qt::Key_Left: return EditKey::Left;
    case Qt::Key_Delete: return EditKey::Delete;
    case Qt::Key_Home: return EditKey::Home;
    case Qt::Key_End: return EditKey::End;
    case Qt::Key_Control: return EditKey::Control;
    case Qt::Key_Shift: return EditKey::Shift;
    default: return EditKey::Other;
  }
}

bool TakesKey(EditKey key) { return KeyEditCharacter(key, false, false) != 0; }

}  // namespace

CKeyboard::CKeyboard(QWidget* parent, std::function<void(char)> changed) : QWidget(parent), box_(std::move(changed)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CKeyboard::keyPressEvent(QKeyEvent* event) {
  const EditKey key = EditKeyOf(event->key());
  box_.KeyDown(key, event->count());
  // Keys the box does not take (Enter, Esc, letters) are the window's.
  if (TakesKey(key)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CKeyboard::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat reports a release before each repeated press on some systems; only the real
  // release of the key empties the box.
  if (event->isAutoRepeat()) {
    event->accept();
    return;
  }
  const EditKey key = EditKeyOf(event->key());
  box_.KeyUp(key);
  if (TakesKey(key)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CKeyboard::paintEvent(QPaintEvent*) {}
