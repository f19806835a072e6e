#include "app/KeyEdit.h"

#include <algorithm>

char KeyEditCharacter(EditKey key, bool controlHeld, bool shiftHeld) {
  switch (key) {
    case EditKey::Up: return controlHeld ? '\\' : '[';
    case EditKey::Down: return controlHeld ? '^' : ']';
    case EditKey::Right: return shiftHeld ? ':' : controlHeld ? '?' : '>';
    case EditKey::Left: return shiftHeld ? ';' : controlHeld ? '=' : '<';
    case EditKey::Delete: return '{';
    case EditKey::Home: return 'H';
    case EditKey::End: return 'I';
    default: return 0;
  }
}

void KeyEditBox::KeyDown(EditKey key, int repeat) {
  if (key == EditKey::Control) controlHeld_ = 1;
  if (key == EditKey::Shift) shiftHeld_ = 1;
  repeat = std::max(repeat, 1);
  pending_ += repeat;
  const char c = KeyEditCharacter(key, controlHeld_ == 1, shiftHeld_ == 1);
  if (c == 0) return;
  // An edit box takes one character per character message, whatever its repeat count.
  text_.push_back(c);
  if (g_KeyEditErasing != 1 && changed_) changed_(c);
}

void KeyEditBox::KeyUp(EditKey key) {
  if (key == EditKey::Control) controlHeld_ = 0;
  if (key == EditKey::Shift) shiftHeld_ = 0;
  Erase();
}

void KeyEditBox::Erase() {
  g_KeyEditErasing = 1;
  pending_ += 2;
  // One backspace per pending character: at least as many as the box holds, so it ends up empty.
  for (; pending_ > 0; --pending_) {
    if (!text_.empty()) text_.pop_back();
  }
  g_KeyEditErasing = 0;
  pending_ = 0;
}
