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
  if (key == EditKey::Control) g_KeyEditControlHeld = 1;
  if (key == EditKey::Shift) g_KeyEditShiftHeld = 1;
  repeat = std::max(repeat, 1);
  g_KeyEditPending += repeat;
  const char c = KeyEditCharacter(key, g_KeyEditControlHeld == 1, g_KeyEditShiftHeld == 1);
  if (c == 0) return;
  // An edit box takes one character per character message, whatever its repeat count.
  text_.push_back(c);
  if (g_KeyEditErasing != 1 && changed_) changed_(c);
}

void KeyEditBox::KeyUp(EditKey key) {
  if (key == EditKey::Control) g_KeyEditControlHeld = 0;
  if (key == EditKey::Shift) g_KeyEditShiftHeld = 0;
  Erase();
}

void KeyEditBox::Erase() {
  g_KeyEditErasing = 1;
  g_KeyEditPending += 2;
  // One backspace per pending character: at least as many as the box holds, so it ends up empty.
  for (; g_KeyEditPending > 0; --g_KeyEditPending) {
    if (!text_.empty()) text_.pop_back();
  }
  g_KeyEditErasing = 0;
  g_KeyEditPending = 0;
}
