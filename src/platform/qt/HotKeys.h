// Window-level hot keys: key combinations that run a command while their window is active,
// registered and unregistered by id with the Windows modifier flags and virtual-key codes the
// program's tables use.
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace platform::qt {

enum : unsigned { MOD_ALT = 0x1, MOD_CONTROL = 0x2, MOD_SHIFT = 0x4, MOD_WIN = 0x8, MOD_NOREPEAT = 0x4000 };

// The virtual-key codes of the keys that have a Qt key.  Letters and digits are their
// upper-case ASCII codes ('A' .. 'Z', '0' .. '9').
enum : unsigned {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
  VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F24 = 0x87,
  VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
};

// The Qt key (a Qt::Key value) for a virtual-key code; 0 when there is none.
int QtKeyOfVirtualKey(unsigned vk);

class HotKeys {
 public:
  // The keys belong to `window` (its top-level window must be active for them to fire).
  explicit HotKeys(QWidget* window);
  ~HotKeys();
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Called with the id of the key pressed.
  void SetCallback(std::function<void(int id)> callback) { callback_ = std::move(callback); }

  // Registers (or re-registers) `id`.  False when the key has no Qt equivalent, the window is
  // gone, or another id of this window holds the same combination.
  bool Register(int id, unsigned modifiers, unsigned vk);
  void Unregister(int id);
  bool IsRegistered(int id) const;

 private:
  struct Shortcuts;
  std::unique_ptr<Shortcuts> shortcuts_;
  std::function<void(int)> callback_;
};

}  // namespace platform::qt
