/*
 * Maps Windows virtual keys and MOD_ flags to Qt key sequences and keeps one QShortcut per id on a
 * given window. Registering creates the shortcut, whose activation calls the shared callback with
 * its id; unregistering or destroying the object deletes it. The window owns the shortcuts as
 * their parent, so guarded pointers show when it has already taken them with it.
 */
#include "platform/qt/HotKeys.h"

namespace platform::qt {

struct HotKeys::Shortcuts {
  QPointer<QWidget> window;
  // Children of the window: they die with it, so they are held through guarded pointers.
  std::map<int, QPointer<QShortcut>> byId;
};

int QtKeyOfVirtualKey(unsigned vk) {
  // Letters and digits run consecutively in both sets, so an offset is enough: 'C' is 'A' + 2 and
  // gives Qt::Key_A + 2.
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_OEM_PLUS: return Qt::Key_Equal;  // the key that carries '=' and '+'
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    default: return 0;
  }
}

HotKeys::HotKeys(QWidget* window) : shortcuts_(std::make_unique<Shortcuts>()) {
  shortcuts_->window = window;
}

HotKeys::~HotKeys() {
  // A shortcut that died with the window reads as null here, and deleting null does nothing.
  for (auto& [id, shortcut] : shortcuts_->byId) delete shortcut.data();
}

bool HotKeys::Register(int id, unsigned modifiers, unsigned vk) {
  int key = QtKeyOfVirtualKey(vk);
  if (key == 0 || !shortcuts_->window) return false;
  Qt::KeyboardModifiers mods;
  if (modifiers & MOD_ALT) mods |= Qt::AltModifier;
  if (modifiers & MOD_CONTROL) mods |= Qt::ControlModifier;
  if (modifiers & MOD_SHIFT) mods |= Qt::ShiftModifier;
  if (modifiers & MOD_WIN) mods |= Qt::MetaModifier;
  QKeySequence sequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));

  // Checked before the old shortcut is removed, so a clash with another id leaves this id's
  // registration as it was.
  for (const auto& [other, shortcut] : shortcuts_->byId) {
    if (other != id && shortcut && shortcut->key() == sequence) return false;
  }
  Unregister(id);
  auto* shortcut = new QShortcut(sequence, shortcuts_->window.data());
  shortcut->setContext(Qt::WindowShortcut);
  shortcut->setAutoRepeat((modifiers & MOD_NOREPEAT) == 0);
  // Capturing this is sound because the destructor deletes the shortcuts; callback_ is read at
  // activation, so it may be set after registering.
  QObject::connect(shortcut, &QShortcut::activated, [this, id] {
    if (callback_) callback_(id);
  });
  shortcuts_->byId[id] = shortcut;
  return true;
}

void HotKeys::Unregister(int id) {
  auto it = shortcuts_->byId.find(id);
  if (it == shortcuts_->byId.end()) return;
  delete it->second.data();
  shortcuts_->byId.erase(it);
}

bool HotKeys::IsRegistered(int id) const {
  auto it = shortcuts_->byId.find(id);
  // An entry can outlive its shortcut once the window is gone, so the pointer is tested too.
  return it != shortcuts_->byId.end() && it->second;
}

}  // namespace platform::qt
